// Current-account columns of the PA chart: one table for every exercise, modes "A" and "S".
// Every field list but those of types 6 and 7 ends with EVTCE, HISTOTCE, which no fragment selects.
#include "pcasp/contacorrente/CamposContaCorrenteEtapas.h"

using namespace contacorrente;

namespace {

using enum Forma;

const Item kItens[] = {
    // Expense nature, a point and the sub-detail ("00" when the entry has none).
    {"CDCATEC", "CONDIA_TCE.CDCATEC||'.'||COALESCE(CONDIA_TCE.SUBDESDOBRO, '00') AS CDCATEC"},
};

using Respostas = std::array<Resposta, 6>;

// Shared by types 0 and 12, so an edit here changes both.
const Respostas kTipo0 = {{{"A", Lista, "UG, BALCO, EVTCE, HISTOTCE"}, {"S", Select, "UG, BALCO"}}};
// Shared by types 1, 15, 17 and 18; the braces ask for the ISF expression instead of the bare
// column.
const Respostas kTipo1 = {{{"A", Lista, "UG, BALCO, ISF, EVTCE, HISTOTCE"}, {"S", Select, "UG, BALCO, {ISF}"}}};
// Shared by types 10 and 11 through a single row.
const Respostas kTipo10 = {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, EVTCE, HISTOTCE"},
                            {"S", Select, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO"}}};

// Each row gives a range of types, a range of exercises and the answers by mode. Type 16 has no
// row. "S" is written out wherever the list ends with EVTCE, HISTOTCE, because "=A" would select
// those two as well. List and fragment need not match by position: type 4 lists 14 names but
// selects 11 columns, as {CDCATEC} already holds SUBDESDOBRO.
const Linha kLinhas[] = {
    {0, 0, kAnoMin, kAnoMax, kTipo0},
    {1, 1, kAnoMin, kAnoMax, kTipo1},
    {2, 2, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, CONTA_XML, EVTCE, HISTOTCE"},
       {"S", Select, "UG, BALCO, BANCO, AGENCIA, CONTA_XML"}}}},
    {3, 3, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, CONTA_XML, FONINDUSO, FONGRUPO, FONCODIGO, EVTCE, HISTOTCE"},
       {"S", Select, "UG, BALCO, BANCO, AGENCIA, CONTA_XML, FONINDUSO, FONGRUPO, FONCODIGO"}}}},
    {4, 4, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, FONINDUSO, "
        "FONGRUPO, FONCODIGO, EVTCE, HISTOTCE"},
       {"S", Select,
        "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDCATEC}, FONINDUSO, FONGRUPO, "
        "FONCODIGO"}}}},
    {5, 5, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, EVTCE, HISTOTCE"},
       {"S", Select, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO"}}}},
    {6, 6, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT"}, {"S", Select, "=A"}}}},
    // Type 7: the fragment has no FORN_TIPO; its field list (two empty names) is a step below.
    {7, 7, kAnoMin, kAnoMax, {{{"S", Select, "UG, BALCO, FORN_IDENT"}}}},
    {8, 8, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONINDUSO, FONGRUPO, "
        "FONCODIGO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, FORN_TIPO, FORN_IDENT, "
        "EVTCE, HISTOTCE"},
       {"S", Select,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONINDUSO, FONGRUPO, "
        "FONCODIGO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, FORN_TIPO, FORN_IDENT"}}}},
    {9, 9, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, ISF, EVTCE, HISTOTCE"},
       {"S", Select, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, {ISF}"}}}},
    {10, 11, kAnoMin, kAnoMax, kTipo10},
    {12, 12, kAnoMin, kAnoMax, kTipo0},
    {13, 13, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, MES, EXERC_COMPET, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, "
        "SUBDESDOBRO, FONINDUSO, FONGRUPO, FONCODIGO, EVTCE, HISTOTCE"},
       {"S", Select,
        "UG, BALCO, MES, EXERC_COMPET, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDCATEC}, "
        "FONINDUSO, FONGRUPO, FONCODIGO"}}}},
    {14, 14, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, EXERC_COMPET, EVTCE, HISTOTCE"},
       {"S", Select, "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, EXERC_COMPET"}}}},
    {15, 15, kAnoMin, kAnoMax, kTipo1},
    {17, 18, kAnoMin, kAnoMax, kTipo1},
};

// No exercise is needed to choose a row, which is why the rows above all run from kAnoMin to
// kAnoMax.
const Tabela kTabela{Exercicio::Nenhum, nullptr, ", ", kItens, kLinhas};

// FORN_IDENT is fourth here but third in the type 7 fragment, so the two cannot be paired by
// position.
const char* const kNomesTipo7[] = {"UG", "BALCO", "FORN_TIPO", "FORN_IDENT", "", ""};

// The table has only "S" for type 7, so the second step supplies its "A".
const Etapa kEtapas[] = {
    {kTipoMin, kTipoMax, "*", &kTabela},
    {7, 7, "A", nullptr, kNomesTipo7},
};

} // namespace

// Type 6 "S" repeats its field list, giving UG, BALCO, FORN_TIPO, FORN_IDENT.
bool GetCamposContaCorrentePA(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado)
{
    // The answer leaves through Resultado, and the resolver's bool is returned unchanged.
    return ResolveEtapas(kEtapas, exercicio, TipoCC, Modo, Resultado);
}
