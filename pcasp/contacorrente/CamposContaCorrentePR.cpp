// Current-account columns of the PR chart: types 0, 2, 3, 9, 14 and 15, modes "A" and "S", and "G"
// (exact texts) for types 0 and 3 only. The exercise is not read.
#include "pcasp/contacorrente/CamposContaCorrente.h"

using namespace contacorrente;

namespace {

using enum Forma;

// The "G" texts repeat the columns of "S" in the same order with the ISF expression spelled out
// and no alias, so a column added to one must be added to the other by hand. Types 14 and 15
// differ by CODLO alone.
const Linha kLinhas[] = {
    // Type 0: the field list has no VINGRUPO, VINCODIGO.
    {0, 0, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ISF"},
       {"S", Select, "UG, BALCO, VINGRUPO, VINCODIGO, {ISF}"},
       {"G", Texto,
        R"~(CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO, )~"
        R"~(COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN))~"}}}},
    {2, 2, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, BANCO, AGENCIA, CONTA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONGRUPO, VINGRUPO, VINCODIGO"},
       {"S", Select, "=A"}}}},
    {3, 3, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, VINGRUPO, VINCODIGO, ISF"},
       {"S", Select, "UG, BALCO, FORN_TIPO, FORN_IDENT, VINGRUPO, VINCODIGO, {ISF}"},
       {"G", Texto,
        R"~(CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT, )~"
        R"~(CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN))~"}}}},
    {9, 9, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "=A"}}}},
    {14, 14, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, UO, UE, DATA_XML, ANO_DOC, NDOC"}, {"S", Select, "=A"}}}},
    {15, 15, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC"}, {"S", Select, "=A"}}}},
};

// One table answers everything, so there are no steps. The item list is empty, although types 0
// and 3 still use {ISF}.
const Tabela kTabela{Exercicio::Nenhum, nullptr, ", ", {}, kLinhas};

} // namespace

// The exercise is accepted so that the signature matches those of the other charts, but its text
// has no effect on the answer.
bool GetCamposContaCorrentePR(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado)
{
    // Resultado is handed straight to the resolver, whose bool becomes the return value.
    return ResolveTabela(kTabela, exercicio, TipoCC, Modo, Resultado);
}
