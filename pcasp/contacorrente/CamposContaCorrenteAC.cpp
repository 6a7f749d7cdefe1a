// Current-account columns of the AC chart (one table, the exercise is not read).
#include "pcasp/contacorrente/CamposContaCorrente.h"

using namespace contacorrente;

namespace {

using enum Forma;

// Rows give a type range, then an exercise range, then one entry for each mode or mode set. Types
// 0 to 9 have one row apiece, so nothing here answers type 10. "=A" reuses the names of the row's
// own "A" entry: a column added to the "A" list of type 2 also reaches its "S" and "G". Types 4
// and 7 hold the same list, as do 8 and 9, but as separate copies, so an edit to one leaves its
// twin unchanged.
const Linha kLinhas[] = {
    // Type 0 answers "S" and "G" with the empty text.
    {0, 0, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO"}, {"S|G", Texto, ""}}}},
    {1, 1, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT"}, {"S|G", Select, "=A"}}}},
    {2, 2, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, CODRE"}, {"S|G", Select, "=A"}}}},
    {3, 3, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, FONGRUPO"},
       {"S|G", Select, "=A"}}}},
    {4, 4, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, FONGRUPO, "
        "FORN_IDENT, FORN_TIPO"},
       {"S|G", Select, "=A"}}}},
    {5, 5, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONGRUPO, VINGRUPO, VINCODIGO"},
       {"S|G", Select, "=A"}}}},
    {6, 6, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO"}, {"S|G", Select, "=A"}}}},
    {7, 7, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, FONGRUPO, "
        "FORN_IDENT, FORN_TIPO"},
       {"S|G", Select, "=A"}}}},
    {8, 8, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, CONTRATO, ANO_CONTRATO"}, {"S|G", Select, "=A"}}}},
    {9, 9, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, CONTRATO, ANO_CONTRATO"}, {"S|G", Select, "=A"}}}},
};

// With Exercicio::Nenhum the exercise text is not converted, so a malformed one raises no error
// here. The rows must keep the open kAnoMin to kAnoMax range; splitting one by year first needs
// Exercicio::Inteiro.
const Tabela kTabela{Exercicio::Nenhum, nullptr, ", ", {}, kLinhas};

} // namespace

// The exercise is accepted only to keep the same leading parameters as the other charts; the type
// and the mode alone pick the answer.
bool GetCamposContaCorrenteAC(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado)
{
    return ResolveTabela(kTabela, exercicio, TipoCC, Modo, Resultado);
}
