// Current-account columns of the SE chart: modes "A" and "S" for types 0 to 21, "G" (the fragment
// without its aliases) for types 1 to 21. The exercise is not read.
#include "pcasp/contacorrente/CamposContaCorrente.h"

using namespace contacorrente;

namespace {

using enum Forma;

// Each row gives the first and last type it serves, the first and last year, then the answers by
// mode. The types run from 0 to 21 without a gap or an overlap, and the years span everything, so
// the type and the mode alone choose. Type 6 in mode "G", for example, falls in row 5 to 6, where
// "S|G" answers "=A": UG, BALCO, CODRE, FONRO. Rows whose fragment holds {ISF} or the CASE keep
// "S" and "G" apart, because an alias belongs in a select list but not in a grouping list.
const Linha kLinhas[] = {
    {0, 0, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO"}, {"S", Select, "=A"}}}},
    // Type 1: IE in the fragment only.
    {1, 1, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FONRO, ISF"},
       {"S", Select, "UG, BALCO, FONRO, {ISF}, IE"},
       {"G", Grupo, "=S"}}}},
    // Type 2: CONTA and IE in the fragment only; the kind of account is "0" for the accounts
    // 111110100..., the stored kind otherwise.
    {2, 2, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ISF"},
       {"S", Select,
        R"~(UG, BALCO, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, CONTA, )~"
        R"~("CASE   WHEN SUBSTRING(CONDIA_TCE.BALCO FROM 1 FOR 9) = '111110100' THEN '0'   )~"
        R"~(ELSE CONDIA_TCE.CONTA_TIPO END AS CONTA_TIPO", {ISF}, IE)~"},
       {"G", Grupo, "=S"}}}},
    {3, 3, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_IDENT, ISF"}, {"S", Select, "UG, BALCO, FORN_IDENT, {ISF}"}, {"G", Grupo, "=S"}}}},
    {4, 4, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, IE, BALCO, CODRE, FONRO, ISF"},
       {"S", Select, "UG, IE, BALCO, CODRE, FONRO, {ISF}"},
       {"G", Grupo, "=S"}}}},
    {5, 6, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, CODRE, FONRO"}, {"S|G", Select, "=A"}}}},
    {7, 7, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONRO"},
       {"S|G", Select, "=A"}}}},
    {8, 8, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, IE, BALCO, NUMEROATO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, DECRETO_TIPOALT, "
        "FONRO"},
       {"S|G", Select, "=A"}}}},
    {9, 9, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, CODLO, NDOC"}, {"S|G", Select, "=A"}}}},
    {10, 10, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, CODLO, DATA_XML, NDOC, PKEMP"}, {"S|G", Select, "=A"}}}},
    {11, 11, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, DATA_XML, NDOC, PKEMP, NUMLIQ"}, {"S|G", Select, "=A"}}}},
    // Type 12 selects CONTA_TIPO as stored.
    {12, 12, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CODLO, NDOC, ORDPGSEQ, DATA_XML, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, CONTA, "
        "FONRO, PKEMP, CDCATEC"},
       {"S|G", Select, "=A"}}}},
    // Types 13 to 16: NDOC_TIPO in the fragment only.
    {13, 13, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, DTREF, NDOC, ANO_DOC"},
       {"S|G", Select, "UG, BALCO, CODLO, DTREF, NDOC, ANO_DOC, NDOC_TIPO"}}}},
    {14, 14, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, DATA_XML, NDOC, ANO_DOC"},
       {"S|G", Select, "UG, BALCO, CODLO, DATA_XML, NDOC, ANO_DOC, NDOC_TIPO"}}}},
    {15, 15, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, DATA_XML, NDOC, ANO_DOC, PKEMP, NUMLIQ"},
       {"S|G", Select, "UG, BALCO, CODLO, DATA_XML, NDOC, ANO_DOC, PKEMP, NUMLIQ, NDOC_TIPO"}}}},
    {16, 16, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CODLO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ORDPGSEQ, "
        "CONTA, PKEMP, CDCATEC"},
       {"S|G", Select,
        "UG, BALCO, CODLO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ORDPGSEQ, "
        "CONTA, NDOC_TIPO, PKEMP, CDCATEC"}}}},
    {17, 17, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, CODLO, DATAE, NDOC, FORN_IDENT"}, {"S|G", Select, "=A"}}}},
    {18, 18, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, ORGAORECEBEDOR"}, {"S|G", Select, "=A"}}}},
    {19, 19, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, ORGAOCONCESSOR"}, {"S|G", Select, "=A"}}}},
    {20, 20, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, ISF, NDOC"}, {"S", Select, "UG, BALCO, CODLO, {ISF}, NDOC"}, {"G", Grupo, "=S"}}}},
    {21, 21, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ISF"}, {"S", Select, "UG, BALCO, {ISF}"}, {"G", Grupo, "=S"}}}},
};

// Exercicio::Nenhum goes with rows that span all years: a row limited to certain years would need
// a table that reads the exercise, as kDe2019 of the RR chart does. The item list is empty; a
// placeholder of this chart's own would be defined there, the way RR defines FONGRUPO_TCE.
const Tabela kTabela{Exercicio::Nenhum, nullptr, ", ", {}, kLinhas};

} // namespace

// One table answers everything, so no later step can replace an answer, unlike the RR chart with
// its steps for 2019. Type 0 has no entry for "G", so a caller that groups must not count on a
// fragment for it.
bool GetCamposContaCorrenteSE(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado)
{
    // The exercise is handed on only because the resolver takes it. With Exercicio::Nenhum it has
    // no say: "2018" and "2024" give the same columns for the same type and mode.
    return ResolveTabela(kTabela, exercicio, TipoCC, Modo, Resultado);
}
