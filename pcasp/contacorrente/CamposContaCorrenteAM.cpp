// Current-account columns of the AM chart: exercises before 2025 and from 2025. The field lists and
// the fragments are independent lists; "G" is the fragment without aliases (none for type 0).
#include "pcasp/contacorrente/CamposContaCorrente.h"

using namespace contacorrente;

namespace {

using enum Forma;

// Last exercise of the older layout of types 1, 2, 17 and 19. It must stay exactly one below
// k2025: with a gap an exercise would match no row for these types, and with an overlap two rows
// would claim it.
constexpr int k2024 = 2024;
// First exercise of the newer layout, which puts FONINDUSO and FONGRUPO in front of FONCODIGO. For
// type 1 in mode "S", 2024 gives UG, FONCODIGO while 2025 gives UG, FONINDUSO, FONGRUPO,
// FONCODIGO.
constexpr int k2025 = 2025;

// Types 0 to 33 are covered without a gap. Double quotes enclose a whole SQL expression, so the
// comma inside a COALESCE does not end the element, and the raw strings let those quotes stand
// unescaped. Adjacent literals are joined by the compiler, so a piece that continues must end with
// its own comma. In type 19, CATEC_GRUPO is the third character of CDCATEC ('339030' gives '9'),
// and TIPO_RECURSO is '2' for FICHA_DES 8000 to 8999 but '1' for 7999, 9000 or null, because a
// null comparison falls to ELSE.
const Linha kLinhas[] = {
    {0, 0, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, CODLO, ISF"}, {"S", Select, "UG, BALCO, CODLO, {ISF}"}}}},
    {1, 1, kAnoMin, k2024,
     {{{"A", Lista, "UG, CODLO, FONCODIGO"}, {"S", Select, "UG, FONCODIGO"}, {"G", Grupo, "=S"}}}},
    {1, 1, k2025, kAnoMax,
     {{{"A", Lista, "UG, CODLO, FONINDUSO, FONGRUPO, FONCODIGO"},
       {"S", Select, "UG, FONINDUSO, FONGRUPO, FONCODIGO"},
       {"G", Grupo, "=S"}}}},
    {2, 2, kAnoMin, k2024,
     {{{"A", Lista, "FONCODIGO, BANCO, AGENCIA, CONTA"},
       {"S", Select, "UG, FONCODIGO, BANCO, AGENCIA, CONTA"},
       {"G", Grupo, "=S"}}}},
    {2, 2, k2025, kAnoMax,
     {{{"A", Lista, "FONINDUSO, FONGRUPO, FONCODIGO, BANCO, AGENCIA, CONTA"},
       {"S", Select, "UG, FONINDUSO, FONGRUPO, FONCODIGO, BANCO, AGENCIA, CONTA"},
       {"G", Grupo, "=S"}}}},
    {3, 3, kAnoMin, kAnoMax,
     {{{"A", Lista, "BANCO, AGENCIA, CONTA"}, {"S", Select, "UG, BANCO, AGENCIA, CONTA"}, {"G", Grupo, "=S"}}}},
    {4, 4, kAnoMin, kAnoMax, {{{"A", Lista, "CODLO, CDCATEC"}, {"S", Select, "UG, CDCATEC"}, {"G", Grupo, "=S"}}}},
    {5, 5, kAnoMin, kAnoMax, {{{"A", Lista, "CODRE"}, {"S", Select, "UG, CODRE"}, {"G", Grupo, "=S"}}}},
    {6, 6, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, FORN_TIPO, FORN_IDENT, CODIF"},
       {"S", Select, R"~(UG, FORN_IDENT, FORN_TIPO, "DESFOR.NOME AS DESFOR_NOME", CODIF)~"},
       {"G", Grupo, "=S"}}}},
    {7, 7, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, FORN_TIPO, FORN_IDENT, CODIF, NUMLIC, LICIT"},
       {"S", Select,
        R"~(UG, FORN_IDENT, FORN_TIPO, "DESFOR.NOME AS DESFOR_NOME", LICIT, NUMLIC, ANO_DOC, NDOC, CODIF)~"},
       {"G", Grupo, "=S"}}}},
    {8, 8, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, FORN_TIPO, FORN_IDENT, CODIF, DATA_XML"},
       {"S", Select, R"~(UG, FORN_IDENT, FORN_TIPO, "DESFOR.NOME AS DESFOR_NOME", CODIF, DATA_XML)~"},
       {"G", Grupo, "=S"}}}},
    {9, 9, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, FORN_TIPO, FORN_IDENT, CODIF, DATA_XML"},
       {"S", Select, R"~(UG, FORN_IDENT, FORN_TIPO, "DESFOR.NOME AS DESFOR_NOME", DATA_XML)~"},
       {"G", Grupo, "=S"}}}},
    {10, 11, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, CODIF"},
       {"S", Select, R"~(UG, FORN_IDENT, FORN_TIPO, "DESFOR.NOME AS DESFOR_NOME")~"},
       {"G", Grupo, "=S"}}}},
    {12, 12, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, CODLO, NDOC"},
       {"S", Select, R"~(UG, FORN_IDENT, FORN_TIPO, "DESFOR.NOME AS DESFOR_NOME", ANO_DOC, NDOC, CODIF, CODLO)~"},
       {"G", Grupo, "=S"}}}},
    {13, 13, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CONTRATO, ANO_CONTRATO, CONTRATO_ADIT, CONTRATO_ADIT_ANO, CODIF"},
       {"S", Select,
        R"~(UG, "COALESCE(CONDIA_TCE.CONTRATO, CONDIA_TCE.NUMCONTRATO) AS CONTRATO", ANO_CONTRATO, CONTRATO_ADIT, )~"
        R"~(CONTRATO_ADIT_ANO, "COALESCE(CONDIA_TCE.FORN_IDENT, DF_CONTR.AUDESP_NUMERO) AS FORN_IDENT", )~"
        R"~("COALESCE(CONDIA_TCE.FORN_TIPO, DF_CONTR.CODTIP) AS FORN_TIPO", )~"
        R"~("COALESCE(DESFOR.NOME, DF_CONTR.NOME) AS DESFOR_NOME")~"},
       {"G", Grupo, "=S"}}}},
    {14, 14, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CONTRATO, ANO_CONTRATO, CONTRATO_TIPO, CONTRATO_ADIT, CONTRATO_ADIT_ANO"},
       {"S", Select,
        R"~(UG, "COALESCE(CONDIA_TCE.CONTRATO, CONDIA_TCE.NUMCONTRATO) AS CONTRATO", ANO_CONTRATO, CONTRATO_TIPO, )~"
        R"~(CONTRATO_ADIT, CONTRATO_ADIT_ANO)~"},
       {"G", Grupo, "=S"}}}},
    {15, 15, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE"},
       {"S", Select, R"~(UG, CODRE, "RECTAB.NOMRE AS RECTAB_NOME")~"},
       {"G", Grupo, "=S"}}}},
    {16, 16, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, CODIF"},
       {"S", Select, R"~(UG, FORN_TIPO, FORN_IDENT, "DESFOR.NOME AS DESFOR_NOME", CODIF)~"},
       {"G", Grupo, "=S"}}}},
    {17, 17, kAnoMin, k2024,
     {{{"A", Lista, "UG, BALCO, CODLO, FORN_TIPO, FORN_IDENT, CODIF, FONCODIGO"},
       {"S", Select, "UG, FORN_IDENT, CODIF, FONCODIGO"},
       {"G", Grupo, "=S"}}}},
    {17, 17, k2025, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, FORN_TIPO, FORN_IDENT, CODIF, FONINDUSO, FONGRUPO, FONCODIGO"},
       {"S", Select, "UG, FORN_IDENT, CODIF, FONINDUSO, FONGRUPO, FONCODIGO"},
       {"G", Grupo, "=S"}}}},
    {18, 18, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, CODIF"},
       {"S", Select, "UG, FORN_IDENT, CODIF"},
       {"G", Grupo, "=S"}}}},
    {19, 19, kAnoMin, k2024,
     {{{"A", Lista, "UG, BALCO, CODLO, FONCODIGO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, ANO_DOC, NDOC"},
       {"S", Select,
        R"~(UG, FONCODIGO, CDFUNCAO, CDSUBFUNCAO, "SUBSTRING(CONDIA_TCE.CDCATEC FROM 3 FOR 1) AS CATEC_GRUPO", )~"
        R"~(ANO_DOC, NDOC, "CASE WHEN FICHA_DES >= 8000 AND FICHA_DES < 9000 THEN '2' ELSE '1' END AS TIPO_RECURSO")~"},
       {"G", Grupo, "=S"}}}},
    {19, 19, k2025, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, FONINDUSO, FONGRUPO, FONCODIGO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, ANO_DOC, NDOC"},
       {"S", Select,
        R"~(UG, FONINDUSO, FONGRUPO, FONCODIGO, CDFUNCAO, CDSUBFUNCAO, )~"
        R"~("SUBSTRING(CONDIA_TCE.CDCATEC FROM 3 FOR 1) AS CATEC_GRUPO", ANO_DOC, NDOC, )~"
        R"~("CASE WHEN FICHA_DES >= 8000 AND FICHA_DES < 9000 THEN '2' ELSE '1' END AS TIPO_RECURSO")~"},
       {"G", Grupo, "=S"}}}},
    {20, 21, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ANO_CONV, NUMCONV, FORN_TIPO, FORN_IDENT"},
       {"S", Select, R"~(UG, ANO_CONV, NUMCONV, "DESFOR.NOME AS DESFOR_NOME")~"},
       {"G", Grupo, "=S"}}}},
    {22, 22, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ANO_CONV, NUMCONV, FORN_TIPO, FORN_IDENT"},
       {"S", Select, R"~(UG, ANO_CONV, NUMCONV, "COALESCE(DESFOR.NOME, DF_CONC.NOME) AS DESFOR_NOME")~"},
       {"G", Grupo, "=S"}}}},
    {23, 25, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ANO_CONV, NUMCONV, FORN_TIPO, FORN_IDENT"},
       {"S", Select, R"~(UG, ANO_CONV, NUMCONV, "DESFOR.NOME AS DESFOR_NOME")~"},
       {"G", Grupo, "=S"}}}},
    {26, 27, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT"},
       {"S", Select, R"~(UG, FORN_TIPO, FORN_IDENT, "DESFOR.NOME AS DESFOR_NOME")~"},
       {"G", Grupo, "=S"}}}},
    {28, 28, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, CODLO, NDOC"},
       {"S", Select, R"~(UG, "DESFOR.NOME AS DESFOR_NOME", ANO_DOC, NDOC)~"},
       {"G", Grupo, "=S"}}}},
    {29, 29, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT"},
       {"S", Select, R"~(UG, FORN_TIPO, FORN_IDENT, "DESFOR.NOME AS DESFOR_NOME")~"},
       {"G", Grupo, "=S"}}}},
    {30, 30, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE"},
       {"S", Select, R"~(UG, CODRE, "RECTAB.NOMRE AS RECTAB_NOME")~"},
       {"G", Grupo, "=S"}}}},
    {31, 32, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE"},
       {"S", Select, R"~(UG, "RECTAB.NOMRE AS RECTAB_NOME")~"},
       {"G", Grupo, "=S"}}}},
    {33, 33, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, CDPROGRAMA, CDPROJATIV, CDACAO"},
       {"S", Select, "UG, CDPROGRAMA, CDPROJATIV, CDACAO"},
       {"G", Grupo, "=S"}}}},
};

// The exercise is converted to an integer because four types choose their row by year; the
// conversion applies to the whole table, so types with a single open row go through it too. The
// item list is empty: computed columns are written inline as quoted expressions, and {ISF} in type
// 0 is the one braced name, which therefore has to be resolved outside this table. An expression
// used by several types, such as the one for DESFOR_NOME, is repeated in each row and has to be
// changed in each.
const Tabela kTabela{Exercicio::Inteiro, nullptr, ", ", {}, kLinhas};

} // namespace

// "A" cannot be derived from "S" or the reverse: type 4 lists CODLO, CDCATEC for "A" but selects
// UG, CDCATEC. A new column therefore has to be added to both entries, while "G" follows "S"
// through "=S". Type 0 has no "G" entry, so callers need to look at the returned flag before using
// Resultado.
bool GetCamposContaCorrenteAM(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado)
{
    // Nothing is caught here, so an exercise text that fails the integer conversion leaves this
    // function as an exception and not as a false result.
    return ResolveTabela(kTabela, exercicio, TipoCC, Modo, Resultado);
}
