// Current-account columns of the MS chart.
#include "pcasp/contacorrente/CamposContaCorrente.h"

using namespace contacorrente;

namespace {

using enum Forma;

// Types 16 and 19 pull this text into their "S" fragment as {NOME}. FIRST 1 keeps the subquery to
// a single value when several DESFOR rows match, and ORDER BY X.CODIF makes that pick repeatable;
// no match gives NULL. It reads FORN_IDENT and FORN_TIPO from CONDIA_TCE, so the query that
// receives the fragment must have CONDIA_TCE in scope under that name.
const Item kItens[] = {
    // Name of the first creditor (by code) whose court number and type match the entry's.
    {"NOME",
     "(SELECT FIRST 1 X.NOME FROM DESFOR X WHERE X.AUDESP_NUMERO = (SELECT Z.NUMERO FROM "
     "PEGA_NUMERO(CONDIA_TCE.FORN_IDENT) Z) AND X.AUDESP_TIPO = CONDIA_TCE.FORN_TIPO ORDER BY X.CODIF)"},
};

// Each row gives a type range, then a year range, both ends included, then the texts per mode.
// Order matters from 2024: the Limpa row covers the same types and years as the rows below it, so
// it has to stay above them. A type such as 25 meets only that row and ends with the empty text,
// and so does mode "A2" for a type other than 14. In types 16 and 19 "G" repeats "A" and not "S",
// which keeps the {NOME} subquery out of the grouping.
const Linha kLinhas[] = {
    // Up to 2023: every type.
    {kTipoMin, kTipoMax, kAnoMin, 2023, {{{"A", Lista, "UG, BALCO"}, {"S|G", Select, "=A"}}}},

    // From 2024: the empty text first, then the row of the type.
    {kTipoMin, kTipoMax, 2024, kAnoMax, {{{"*", Limpa, ""}}}},
    {0, 0, 2024, kAnoMax, {{{"A", Lista, "UG, BALCO"}, {"S|G", Select, "=A"}}}},
    {1, 1, 2024, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, TIPO_MOV"}, {"S|G", Select, "=A"}}}},
    {2, 2, 2024, kAnoMax, {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO"}, {"S|G", Select, "=A"}}}},
    {3, 3, 2024, kAnoMax,
     {{{"A", Lista, "UG, BALCO, UE, CDPROJATIV, CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO"},
       {"S|G", Select, "=A"}}}},
    {4, 4, 2024, kAnoMax, {{{"A", Lista, "UG, BALCO, TIPO_RECURSO, FONGRUPO"}, {"S|G", Select, "=A"}}}},
    {5, 5, 2024, kAnoMax,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONINDUSO, FONGRUPO, FONCODIGO"},
       {"S|G", Select, "=A"}}}},
    {6, 6, 2024, kAnoMax, {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT"}, {"S|G", Select, "=A"}}}},
    {7, 7, 2024, kAnoMax,
     {{{"A", Lista, "UG, BALCO, UE, ANO_DOC, NDOC, FONINDUSO, FONGRUPO, FONCODIGO"}, {"S|G", Select, "=A"}}}},
    {8, 8, 2024, kAnoMax,
     {{{"A", Lista, "UG, BALCO, TIPO_MOV, FONINDUSO, FONGRUPO, FONCODIGO"}, {"S|G", Select, "=A"}}}},
    {9, 9, 2024, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ORGAO_TIPO, FONINDUSO, FONGRUPO, FONCODIGO"}, {"S|G", Select, "=A"}}}},
    {10, 10, 2024, kAnoMax,
     {{{"A", Lista, "UG, BALCO, DIVIDA_ANO, DIVIDA, ORIGEM, NATUREZA, FORN_TIPO, FORN_IDENT"},
       {"S|G", Select, "=A"}}}},
    {11, 11, 2024, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ATO_ANO, NUMEROATO, ANO_CONTRATO, NUMCONTRATO, CODCONTRIBUICAO"},
       {"S|G", Select, "=A"}}}},
    // 12 and 13: FORN_TIPO before FORN_IDENT in the list, after it in the fragment.
    {12, 12, 2024, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ANO_DOC, PROCESSO, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "UG, BALCO, ANO_DOC, PROCESSO, FORN_IDENT, FORN_TIPO"},
       {"G", Grupo, "=S"}}}},
    {13, 13, 2024, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, ANO_CONTRATO, NUMCONTRATO, FORN_TIPO, FORN_IDENT, CDFUNCAO, CDSUBFUNCAO, CDCATEC, "
        "FONINDUSO, FONGRUPO, FONCODIGO"},
       {"S", Select,
        "UG, BALCO, ANO_CONTRATO, NUMCONTRATO, FORN_IDENT, FORN_TIPO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, "
        "FONINDUSO, FONGRUPO, FONCODIGO"},
       {"G", Grupo, "=S"}}}},
    // 14: contract list ("A"), agreement list ("A2"), both pairs in the fragment.
    {14, 14, 2024, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ANO_CONTRATO, NUMCONTRATO, FORN_IDENT, FORN_TIPO, FORN_IDENT, TIPOATO"},
       {"A2", Lista, "UG, BALCO, ANO_CONV, NUMCONV, FORN_IDENT, FORN_TIPO, FORN_IDENT, TIPOATO"},
       {"S", Select, "UG, BALCO, ANO_CONTRATO, ANO_CONV, NUMCONTRATO, NUMCONV, FORN_IDENT, FORN_TIPO, TIPOATO"},
       {"G", Grupo, "=S"}}}},
    {15, 15, 2024, kAnoMax, {{{"A", Lista, "UG, BALCO, ATO_ANO, NUMEROATO"}, {"S|G", Select, "=A"}}}},
    {16, 16, 2024, kAnoMax,
     {{{"A", Lista, "UG, BALCO, EXERC_COMPET, FORN_IDENT, FORN_TIPO"},
       {"S", Select, "=A, {NOME} AS NOME"},
       {"G", Grupo, "=A"}}}},
    {17, 17, 2024, kAnoMax, {{{"A", Lista, "UG, BALCO, CDPROJATIV"}, {"S|G", Select, "=A"}}}},
    {18, 18, 2024, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_IDENT, FORN_TIPO, FONINDUSO, FONGRUPO, FONCODIGO"}, {"S|G", Select, "=A"}}}},
    {19, 19, 2024, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, ANO_DOC, FORN_IDENT, FORN_TIPO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO"},
       {"S", Select,
        "UG, BALCO, ANO_DOC, FORN_IDENT, FORN_TIPO, {NOME} NOME, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONINDUSO, "
        "FONGRUPO, FONCODIGO"},
       {"G", Grupo, "=A"}}}},
};

// Inteiro goes with the numeric year limits in the rows, so there is no text to compare with and
// the second field is null. The MT table is the opposite case, with Texto and "2015". The comma
// here has no space after it, unlike the one in MT.
const Tabela kTabela{Exercicio::Inteiro, nullptr, ",", kItens, kLinhas};

} // namespace

// Exercise 2024, type 16, mode "G" leads through the {16, 16} row and its "=A" to UG, BALCO,
// EXERC_COMPET, FORN_IDENT and FORN_TIPO, while mode "S" adds the NOME subquery to the same
// columns. For 2023 the type makes no difference: the single early row gives UG and BALCO.
bool GetCamposContaCorrenteMS(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado)
{
    // The return value is passed on untouched, so a change to the columns of this chart belongs in
    // the rows above and not here.
    return ResolveTabela(kTabela, exercicio, TipoCC, Modo, Resultado);
}
