// Current-account columns of the RR chart: modes "A" and "S" for types 0 to 21, "G" (the fragment
// without aliases) for types 1 to 21. Up to 2018 the resource part is the court code of the
// resource group (table FONGRUPO), from 2019 the entry's FONINDUSO, FONGRUPO, FONCODIGO, FONRO.
// Types 1, 4 to 8 and 12 first answer as up to 2018 and then read the exercise ("A", "S", "G"):
// from 2019 the later answer replaces it; a text that is no whole number leaves the first answer.
#include "pcasp/contacorrente/CamposContaCorrenteEtapas.h"

using namespace contacorrente;

namespace {

using enum Forma;

const Item kItens[] = {
    // Court code of the resource group, else the group's own code, else 0, as an integer.
    {"FONGRUPO_TCE",
     "CAST(COALESCE(NULLIF(FONGRUPO.FONGRUPOTCE, ''), NULLIF(FONGRUPO.FONGRUPO, ''), 0) AS INTEGER) AS FONGRUPO"},
};

// Every type, with the answers up to 2018 of the types that change in 2019.
const Linha kLinhasAte2018[] = {
    {0, 0, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO"}, {"S", Select, "=A"}}}},
    {1, 1, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FONGRUPO, ISF"},
       {"S", Select, "UG, BALCO, {FONGRUPO_TCE}, {ISF}"},
       {"G", Grupo, "=S"}}}},
    // Type 2: the field list names BALCO fifth, the fragment second.
    {2, 2, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, FONINDUSO, FONGRUPO, FONCODIGO, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, "
        "CONTA_TIPO, ISF"},
       {"S", Select,
        "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, "
        "CONTA_TIPO, {ISF}"},
       {"G", Grupo, "=S"}}}},
    {3, 3, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, ISF"},
       {"S", Select, "UG, BALCO, FORN_IDENT, {ISF}"},
       {"G", Grupo, "=S"}}}},
    {4, 4, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE, FONGRUPO, ISF"},
       {"S", Select, "UG, BALCO, CODRE, {FONGRUPO_TCE}, {ISF}"},
       {"G", Grupo, "=S"}}}},
    {5, 6, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE, FONGRUPO"},
       {"S", Select, "UG, BALCO, CODRE, {FONGRUPO_TCE}"},
       {"G", Grupo, "=S"}}}},
    {7, 7, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO"},
       {"S", Select,
        "UG, BALCO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {FONGRUPO_TCE}"},
       {"G", Grupo, "=S"}}}},
    {8, 8, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, NUMEROATO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
        "DECRETO_TIPOALT"},
       {"S", Select,
        "UG, BALCO, NUMEROATO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{FONGRUPO_TCE}, DECRETO_TIPOALT"},
       {"G", Grupo, "=S"}}}},
    {9, 9, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, NDOC, ANO_DOC"},
       {"S", Select, "UG, BALCO, CODLO, UO, NDOC"},
       {"G", Grupo, "=S"}}}},
    // Types 10 and 17: ANO_DOC twice in the field list.
    {10, 10, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, ANO_DOC"},
       {"S", Select, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, ANO_DOC"},
       {"G", Grupo, "=S"}}}},
    {11, 11, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NUMLIQ"},
       {"S", Select, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, NUMLIQ"},
       {"G", Grupo, "=S"}}}},
    {12, 12, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CODLO, UO, NDOC, ANO_DOC, ORDPGSEQ, FONGRUPO, VINGRUPO, VINCODIGO, DATA_XML, BANCO, "
        "AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO"},
       {"S", Select,
        "UG, BALCO, CODLO, UO, NDOC, ORDPGSEQ, {FONGRUPO_TCE}, VINGRUPO, VINCODIGO, DATA_XML, BANCO, AGENCIA, "
        "DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO"},
       {"G", Grupo, "=S"}}}},
    // Type 13: the last name is written with its table.
    {13, 13, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, DTREF, ANO_DOC, NDOC, CONDIA_TCE.NDOC_TIPO"},
       {"S", Select, "UG, BALCO, CODLO, UO, DTREF, NDOC, ANO_DOC, NDOC_TIPO"},
       {"G", Grupo, "=S"}}}},
    {14, 14, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC"},
       {"S", Select, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, ANO_DOC, TPEM_NDOC"},
       {"G", Grupo, "=S"}}}},
    // Type 15: the grouping list orders the resource columns FONGRUPO, FONCODIGO, FONINDUSO.
    {15, 15, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CODLO, UO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, DVAGENCIA, FORN_IDENT, FONINDUSO, "
        "FONGRUPO, FONCODIGO, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ORDPGSEQ, NDOC_TIPO"},
       {"S", Select, "=A"},
       {"G", Grupo,
        "UG, BALCO, CODLO, UO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, DVAGENCIA, FORN_IDENT, FONGRUPO, "
        "FONCODIGO, FONINDUSO, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ORDPGSEQ, NDOC_TIPO"}}}},
    {16, 16, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NUMLIQ, NDOC_TIPO"},
       {"S", Select, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, ANO_DOC, NUMLIQ, NDOC_TIPO"},
       {"G", Grupo, "=S"}}}},
    {17, 17, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, FORN_TIPO, FORN_IDENT, ANO_DOC"},
       {"S", Select, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, FORN_IDENT, ANO_DOC"},
       {"G", Grupo, "=S"}}}},
    {18, 18, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, ORGAORECEBEDOR"}, {"S|G", Select, "=A"}}}},
    {19, 19, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, ORGAOCONCESSOR"}, {"S|G", Select, "=A"}}}},
    {20, 21, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ISF"}, {"S", Select, "UG, BALCO, {ISF}"}, {"G", Grupo, "=S"}}}},
};

// From 2019, in place of the answers above.
const Linha kLinhasDe2019[] = {
    {1, 1, 2019, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, ISF"},
       {"S", Select, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, {ISF}"},
       {"G", Grupo, "=S"}}}},
    {4, 4, 2019, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, ISF"},
       {"S", Select, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, {ISF}"},
       {"G", Grupo, "=S"}}}},
    {5, 6, 2019, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"}, {"S|G", Select, "=A"}}}},
    {7, 7, 2019, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONINDUSO, FONGRUPO, "
        "FONCODIGO, FONRO"},
       {"S|G", Select, "=A"}}}},
    {8, 8, 2019, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, NUMEROATO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONINDUSO, "
        "FONGRUPO, FONCODIGO, FONRO, DECRETO_TIPOALT"},
       {"S|G", Select, "=A"}}}},
    {12, 12, 2019, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CODLO, UO, NDOC, ANO_DOC, ORDPGSEQ, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, "
        "VINCODIGO, DATA_XML, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, NUMLIQ, FORN_IDENT"},
       {"S|G", Select,
        "UG, BALCO, CODLO, UO, NDOC, ORDPGSEQ, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, "
        "DATA_XML, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, NUMLIQ, FORN_IDENT"}}}},
};

const Tabela kAte2018{Exercicio::Nenhum, nullptr, ", ", kItens, kLinhasAte2018};
const Tabela kDe2019{Exercicio::Inteiro, nullptr, ", ", kItens, kLinhasDe2019};

const Etapa kEtapas[] = {
    {kTipoMin, kTipoMax, "*", &kAte2018},
    {1, 1, "A|S|G", &kDe2019},
    {4, 8, "A|S|G", &kDe2019},
    {12, 12, "A|S|G", &kDe2019},
};

} // namespace

bool GetCamposContaCorrenteRR(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado)
{
    return ResolveEtapas(kEtapas, exercicio, TipoCC, Modo, Resultado);
}
