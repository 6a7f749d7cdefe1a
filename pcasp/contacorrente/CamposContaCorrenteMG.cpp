// Current-account columns of the MG chart: exercises up to 2020, 2021 and 2022, and from 2023.
// Modes "TCES"/"TCEG" put the client's resource-source expression (FFiltroFonte, %FONTE%) in place
// of the source columns; type 17 has the second field list "AP" from 2023.
#include "pcasp/contacorrente/CamposContaCorrente.h"

using namespace contacorrente;

namespace {

using enum Forma;

// Named expressions that the rows insert by writing the name in braces. The two CDACAO items
// differ on empty text: null becomes '0000' in both, but '' stays '' with CDACAO-0 and becomes
// '0000' with CDACAO-00. FONRO-K keeps 3110 and turns 3111 or null into 0. In TR-DOC, with MEXER
// at 2023, ANO_DOC 2023 or null gives '10000' and 2021 gives '22021'. SRC-F looks at CONPLA_TCE
// only when the ISF of CONDIA_TCE is null. A third text, where present, is the same expression
// without its alias.
const Item kItens[] = {
    {"CDACAO-0", "COALESCE(CONDIA_TCE.CDACAO, '0000') AS CDACAO"},
    {"CDACAO-00", "COALESCE(NULLIF(CONDIA_TCE.CDACAO, ''), '0000') AS CDACAO"},
    {"FONRO-0", "COALESCE(CONDIA_TCE.FONRO,0) AS FONRO"},
    // FONRO only when it is one of these six codes, else 0.
    {"FONRO-K",
     "CASE WHEN COALESCE(CONDIA_TCE.FONRO,0) not IN (3110,3120,3210,3220,7000,7001) THEN 0 ELSE "
     "COALESCE(CONDIA_TCE.FONRO,0) end AS FONRO"},
    {"SRC", "%FONTE% AS FONTERECURSO"},
    // The source only for financial entries.
    {"SRC-F",
     "CASE   WHEN COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'F' THEN %FONTE%  ELSE NULL "
     "END AS FONTERECURSO"},
    {"CODTCE", "TABUNIDADE.CODTCE"},
    {"RPPS", "CONDIA_TCE.TIPO_MOV AS TIPOEMP_RPPS", "CONDIA_TCE.TIPO_MOV"},
    // '10000' for a document of the client's exercise or without year, else '2' and the year.
    {"TR-DOC",
     "CASE WHEN ((CONDIA_TCE.ANO_DOC = (SELECT FIRST 1 CADCLI.MEXER FROM CADCLI)) OR (CONDIA_TCE.ANO_DOC IS NULL)) "
     "THEN '10000' ELSE '2'||CONDIA_TCE.ANO_DOC END AS  TIPORECURSO"},
    {"TR-COL", "CONDIA_TCE.TIPO_RECURSO TIPORECURSO", "CONDIA_TCE.TIPO_RECURSO"},
};

// Types 1 to 10 have no row in any exercise; type 0 answers "A" and "S" only.
const Linha kLinhas[] = {
    {0, 0, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ISF"},
       {"S", Select, "UG, BALCO, {ISF}"}}}},
    {11, 11, kAnoMin, 2022,
     {{{"A", Lista, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "FONCODIGO, VINGRUPO, VINCODIGO"},
       {"S", Select, "=A"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CDCATEC, {CODTCE}, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "{SRC}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {11, 11, 2023, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO"},
       {"S", Select, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, VINCODIGO"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CDCATEC, {CODTCE}, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "{SRC}, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {12, 12, kAnoMin, 2022,
     {{{"A", Lista, "UG, BALCO, CODRE, FONCODIGO, VINGRUPO, VINCODIGO"},
       {"S", Select, "=A"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CODRE, {SRC}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {12, 12, 2023, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO"},
       {"S", Select, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, VINCODIGO"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, {SRC}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {13, 13, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CDPROGRAMA, CDPROJATIV, CDACAO"},
       {"S", Select, "=A"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "=S"},
       {"TCEG", Grupo, "=G"}}}},
    {14, 14, kAnoMin, 2022,
     {{{"A", Lista, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "FONCODIGO, VINGRUPO, VINCODIGO, NDOC, ANO_DOC"},
       {"S", Select, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-0}, "
        "FONCODIGO, VINGRUPO, VINCODIGO, NDOC, ANO_DOC"},
       {"G", Grupo, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-0}, "
        "VINGRUPO, VINCODIGO, FONCODIGO, NDOC, ANO_DOC"},
       {"TCES", Select, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-0}, "
        "{SRC}, NDOC, ANO_DOC"},
       {"TCEG", Grupo, "=TCES"}}}},
    {14, 14, 2023, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, NDOC, ANO_DOC"},
       {"S", Select, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-0}, "
        "FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, VINCODIGO, NDOC, ANO_DOC"},
       {"G", Grupo, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-0}, "
        "VINGRUPO, VINCODIGO, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, NDOC, ANO_DOC"},
       {"TCES", Select, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-0}, "
        "FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO, {FONRO-0}, {SRC}, NDOC, ANO_DOC"},
       {"TCEG", Grupo, "=TCES"}}}},
    {15, 15, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ISF"},
       {"S", Select, "UG, BALCO, {ISF}, IE"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "=S"},
       {"TCEG", Grupo, "=G"}}}},
    {16, 16, kAnoMin, 2020,
     {{{"A", Lista, "UG, BALCO, ISF, FONCODIGO, VINGRUPO, VINCODIGO"},
       {"S", Select, "UG, BALCO, {ISF}, VINGRUPO, VINCODIGO, FONCODIGO"},
       {"G", Grupo, "UG, BALCO, {ISF}, FONCODIGO, VINCODIGO, VINGRUPO"},
       {"TCES", Select, "UG, BALCO, {ISF}, {SRC}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {16, 16, 2021, 2022,
     {{{"A", Lista, "UG, BALCO, ISF, FONCODIGO, VINGRUPO, VINCODIGO"},
       {"S", Select, "UG, BALCO, {ISF}, VINGRUPO, VINCODIGO, FONCODIGO"},
       {"G", Grupo, "UG, BALCO, {ISF}, FONCODIGO, VINCODIGO, VINGRUPO"},
       {"TCES", Select, "UG, BALCO, {ISF}, {SRC-F}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {16, 16, 2023, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ISF, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO"},
       {"S", Select, "UG, BALCO, {ISF}, VINGRUPO, VINCODIGO, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}"},
       {"G", Grupo, "UG, BALCO, {ISF}, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINCODIGO, VINGRUPO"},
       {"TCES", Select, "UG, BALCO, {ISF}, {SRC-F}, FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO, {FONRO-K}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {17, 17, kAnoMin, 2020,
     {{{"A", Lista, "UG, BALCO, ISF, FONCODIGO, VINGRUPO, VINCODIGO, CONTA"},
       {"S", Select, "UG, BALCO, {ISF}, FONCODIGO, VINGRUPO, VINCODIGO, CONTA"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, {ISF}, {SRC}, CONTA"},
       {"TCEG", Grupo, "=TCES"}}}},
    {17, 17, 2021, 2022,
     {{{"A", Lista, "UG, BALCO, ISF, FONCODIGO, VINGRUPO, VINCODIGO, CONTA"},
       {"S", Select, "UG, BALCO, {ISF}, FONCODIGO, VINGRUPO, VINCODIGO"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, {ISF}, {SRC}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {17, 17, 2023, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ISF, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, CONTA"},
       {"AP", Lista, "UG, BALCO, ISF, CONTA"},
       {"S", Select, "UG, BALCO, {ISF}, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, VINCODIGO, CONTA"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, {ISF}, {SRC}, FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO, {FONRO-K}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {18, 18, kAnoMin, 2022,
     {{{"A", Lista, "UG, BALCO, FONCODIGO, VINGRUPO, VINCODIGO"},
       {"S", Select, "=A"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, {SRC}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {18, 18, 2023, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO"},
       {"S", Select, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, VINCODIGO"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO, {FONRO-0}, {SRC}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {19, 19, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_IDENT, FORN_TIPO"},
       {"S", Select, "UG, BALCO, FORN_IDENT"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "=S"},
       {"TCEG", Grupo, "=G"}}}},
    {20, 20, kAnoMin, 2020,
     {{{"A", Lista, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "FONCODIGO, VINGRUPO, VINCODIGO, FORN_IDENT, FORN_TIPO, ANO_DOC"},
       {"S", Select, "=A"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "{SRC}, FORN_IDENT, FORN_TIPO, {TR-DOC}"},
       {"TCEG", Grupo, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "{SRC}, FORN_IDENT, FORN_TIPO, ANO_DOC"}}}},
    {20, 20, 2021, 2022,
     {{{"A", Lista, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "FONCODIGO, VINGRUPO, VINCODIGO, FORN_IDENT, FORN_TIPO, ANO_DOC"},
       {"S", Select, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-00}, "
        "FONCODIGO, VINGRUPO, VINCODIGO, FORN_IDENT, FORN_TIPO, ANO_DOC"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-00}, "
        "{SRC}, FORN_IDENT, FORN_TIPO, {TR-DOC}"},
       {"TCEG", Grupo, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-00}, "
        "{SRC}, FORN_IDENT, FORN_TIPO, ANO_DOC"}}}},
    {20, 20, 2023, 2023,
     {{{"A", Lista, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FORN_IDENT, FORN_TIPO, "
        "ANO_DOC, TIPO_RECURSO"},
       {"S", Select, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-00}, "
        "FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, VINCODIGO, FORN_IDENT, FORN_TIPO, "
        "ANO_DOC, TIPO_RECURSO"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-00}, "
        "{SRC}, FORN_IDENT, FORN_TIPO, FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO, {FONRO-0}, "
        "ANO_DOC, {TR-DOC}"},
       {"TCEG", Grupo, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-00}, "
        "{SRC}, FORN_IDENT, FORN_TIPO, FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO, {FONRO-0}, "
        "ANO_DOC, TIPO_RECURSO"}}}},
    {20, 20, 2024, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FORN_IDENT, FORN_TIPO, "
        "ANO_DOC, TIPO_RECURSO"},
       {"S", Select, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-00}, "
        "FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, VINCODIGO, FORN_IDENT, FORN_TIPO, "
        "ANO_DOC, TIPO_RECURSO"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-00}, "
        "{SRC}, FORN_IDENT, FORN_TIPO, FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO, {FONRO-0}, "
        "ANO_DOC, {TR-COL}"},
       {"TCEG", Grupo, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, {CDACAO-00}, "
        "{SRC}, FORN_IDENT, FORN_TIPO, FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO, {FONRO-0}, "
        "ANO_DOC, TIPO_RECURSO"}}}},
    {21, 21, kAnoMin, 2022,
     {{{"A", Lista, "UG, BALCO, FONCODIGO, VINGRUPO, FORN_IDENT, FORN_TIPO"},
       {"S", Select, "UG, BALCO, FORN_IDENT, FORN_TIPO, FONCODIGO, VINGRUPO"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, FORN_IDENT, FORN_TIPO, {SRC}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {21, 21, 2023, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, FORN_IDENT, FORN_TIPO"},
       {"S", Select, "UG, BALCO, FORN_IDENT, FORN_TIPO, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, FORN_IDENT, FORN_TIPO, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, {SRC}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {22, 22, kAnoMin, 2020,
     {{{"A", Lista, "UG, BALCO, ISF, CONTA"},
       {"S", Select, "UG, BALCO, {ISF}, CONTA"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "=S"},
       {"TCEG", Grupo, "=G"}}}},
    {22, 22, 2021, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ISF, CONTA"},
       {"S", Select, "UG, BALCO, {ISF}"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "=S"},
       {"TCEG", Grupo, "=G"}}}},
    {23, 23, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE"},
       {"S", Select, "=A"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "=S"},
       {"TCEG", Grupo, "=G"}}}},
    {24, 24, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO"},
       {"S", Select, "=A"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "=S"},
       {"TCEG", Grupo, "=G"}}}},
    {25, 25, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE, ISF"},
       {"S", Select, "UG, BALCO, CODRE, {ISF}"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "=S"},
       {"TCEG", Grupo, "=G"}}}},
    {26, 26, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, ISF"},
       {"S", Select, "UG, BALCO, FORN_TIPO, FORN_IDENT, {ISF}"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "=S"},
       {"TCEG", Grupo, "=G"}}}},
    {27, 27, kAnoMin, 2022,
     {{{"A", Lista, "UG, BALCO, CODLO, FONCODIGO, VINGRUPO, ISF"},
       {"S", Select, "UG, BALCO, CODLO, FONCODIGO, VINGRUPO, {ISF}"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CODLO, {SRC}, {ISF}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {27, 27, 2023, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, ISF"},
       {"S", Select, "UG, BALCO, CODLO, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, {ISF}"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CODLO, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, {SRC}, {ISF}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {28, 28, kAnoMin, 2020,
     {{{"A", Lista, "UG, BALCO, CONTA, FONCODIGO, VINGRUPO"},
       {"S", Select, "=A"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CONTA, {SRC}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {28, 28, 2021, 2022,
     {{{"A", Lista, "UG, BALCO, CONTA, FONCODIGO, VINGRUPO"},
       {"S", Select, "UG, BALCO, FONCODIGO, VINGRUPO"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, {SRC}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {28, 28, 2023, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CONTA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO"},
       {"S", Select, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, {SRC}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {29, 29, 2021, 2022,
     {{{"A", Lista, "UG, BALCO, FONCODIGO, VINGRUPO, ISF"},
       {"S", Select, "UG, BALCO, FONCODIGO, VINGRUPO, {ISF}"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, {SRC}, {ISF}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {29, 29, 2023, 2024,
     {{{"A", Lista, "UG, BALCO, DIVIDACONSOLIDADA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, ISF"},
       {"S", Select, "UG, BALCO, DIVIDACONSOLIDADA, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, {ISF}"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, {SRC}, {ISF}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {29, 29, 2025, kAnoMax,
     {{{"A", Lista, "UG, BALCO, DIVIDACONSOLIDADA, PROCESSO, DTREF, NUMEROATO, ATO_DATA, FONINDUSO, "
        "FONGRUPO, FONCODIGO, FONRO, VINGRUPO, ISF"},
       {"S", Select, "UG, BALCO, DIVIDACONSOLIDADA, PROCESSO, DTREF, NUMEROATO, ATO_DATA, FONINDUSO, "
        "FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, {ISF}"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, PROCESSO, DTREF, NUMEROATO, ATO_DATA, FONINDUSO, FONGRUPO, FONCODIGO, "
        "{FONRO-0}, VINGRUPO, {SRC}, {ISF}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {30, 30, 2021, 2022,
     {{{"A", Lista, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "FONCODIGO, VINGRUPO, VINCODIGO, TIPO_MOV"},
       {"S", Select, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "FONCODIGO, VINGRUPO, VINCODIGO, {RPPS}"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CDCATEC, {CODTCE}, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "{SRC}, {RPPS}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {30, 30, 2023, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, TIPO_MOV"},
       {"S", Select, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, VINCODIGO, {RPPS}"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CDCATEC, {CODTCE}, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, "
        "{SRC}, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, {RPPS}"},
       {"TCEG", Grupo, "=TCES"}}}},
    {31, 31, 2021, 2022,
     {{{"A", Lista, "UG, BALCO, CODRE, FONCODIGO, VINGRUPO, VINCODIGO, COMPFR_STN"},
       {"S", Select, "=A"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CODRE, NUMCONTRATO, ANO_CONTRATO, CONTRATO, {SRC}, COMPFR_STN"},
       {"TCEG", Grupo, "=TCES"}}}},
    {31, 31, 2023, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, COMPFR_STN"},
       {"S", Select, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, VINCODIGO, "
        "COMPFR_STN"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO, {FONRO-K}, NUMCONTRATO, "
        "ANO_CONTRATO, CONTRATO, {SRC}, COMPFR_STN"},
       {"TCEG", Grupo, "=TCES"}}}},
    {32, 32, 2023, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ISF, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, CONTA"},
       {"S", Select, "UG, BALCO, {ISF}, FONINDUSO, FONGRUPO, FONCODIGO, {FONRO-0}, VINGRUPO, VINCODIGO"},
       {"G", Grupo, "=S"},
       {"TCES", Select, "UG, BALCO, {ISF}, {SRC}, FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO, {FONRO-K}"},
       {"TCEG", Grupo, "=TCES"}}}},
};

// The items must be passed along with the rows, since the braced names other than {ISF} are
// defined there. Year limits are plain numbers in the rows, so the ranges of one type have to be
// kept adjacent by hand. Type 20 has four: up to 2020, 2021 to 2022, 2023 alone, and from 2024,
// when "TCES" changes from {TR-DOC} to {TR-COL}. Types 29, 30 and 31 begin in 2021 and type 32 in
// 2023, so earlier exercises have no row for them.
const Tabela kTabela{Exercicio::Inteiro, nullptr, ", ", kItens, kLinhas};

} // namespace

// References chain inside a row: for type 23 "TCEG" is "=G", "G" is "=S" and "S" is "=A", so one
// edit to "A" changes all five modes. Types 14 and 16 write "G" out in an order of its own, so a
// column added to their "S" must be added to "G" as well. For type 20 "TCEG" is also written out,
// with ANO_DOC, and from 2023 TIPO_RECURSO, in place of the computed TIPORECURSO. filtroFonte
// matters only for rows that use {SRC} or {SRC-F}; type 19, for example, ignores it in every mode.
bool GetCamposContaCorrenteMG(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado,
                              const QString& filtroFonte)
{
    // filtroFonte supplies the text for the %FONTE% marker, which occurs once in SRC and once in
    // SRC-F. The AC, AM and BA charts leave this argument out because their tables do not contain
    // the marker. It has to be an SQL expression that is valid both before "AS FONTERECURSO" and
    // as the THEN value of a CASE, since those are the two places where it lands. As with the
    // other charts that read the exercise, a failed conversion is not caught here.
    return ResolveTabela(kTabela, exercicio, TipoCC, Modo, Resultado, filtroFonte);
}
