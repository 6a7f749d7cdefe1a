// Current-account columns of the MT chart: one table for the exercise written "2015", one for every
// other exercise text (compared as text, never converted); modes "A" and "S" only.
#include "pcasp/contacorrente/CamposContaCorrente.h"

using namespace contacorrente;

namespace {

using enum Forma;

// In SQL, joining text with NULL gives NULL, so without the COALESCE a missing SUBDESDOBRO would
// lose the whole nature. For example, CDCATEC 339030 with a null SUBDESDOBRO gives 339030.00, and
// with 05 it gives 339030.05. A null CDCATEC still makes the result NULL. The text carries no
// alias of its own; a row that needs the column to keep its name writes {CDCATEC+SUB} AS CDCATEC.
const Item kItens[] = {
    // The expense nature with its sub-detail ('00' when null).
    {"CDCATEC+SUB", "CONDIA_TCE.CDCATEC||'.'||COALESCE(CONDIA_TCE.SUBDESDOBRO, '00')"},
};

// Each row serves one type in one of two exercise groups, and the same number can mean other
// columns in each: type 10 has GRUPO_DES, MES and EXERC_COMPET for "2015" but CODLO, CDFUNCAO and
// DECRETO_TIPOALT otherwise. A change for both groups needs two edits. "2015" has types 0 to 27;
// the other group has 0 to 34, 37, 40 to 44, 47 to 50, 55 to 66 and 68 to 83. Long texts are
// adjacent literals that C++ joins as they stand, so the comma and space ending one piece must
// stay. Raw strings hold the fragments containing double quotes.
const Linha kLinhas[] = {
    // Exercise "2015".
    {0, 0, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, ISF"},
       {"S", Select, R"~(UG, BALCO, "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF")~"}}}},
    {1, 1, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, CONTA_XML, CONTA_TIPO"},
       {"S", Select, "=A"}}}},
    {2, 2, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, CONTA_XML, CONTA_TIPO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "=A"}}}},
    {3, 3, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "UG, BALCO, FORN_IDENT"}}}},
    {4, 4, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "UG, BALCO, FORN_IDENT, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"}}}},
    {5, 5, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, MES, EXERC_COMPET"},
       {"S", Select, "UG, BALCO, FORN_IDENT, MES, EXERC_COMPET"}}}},
    {6, 6, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, ORGAORECEBEDOR, ORGAOCONCESSOR"},
       {"S", Select, R"~(UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, "ORGAORECEBEDOR", "ORGAOCONCESSOR")~"}}}},
    {7, 7, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, GRUPO_DES, MES, EXERC_COMPET"},
       {"S", Select, "=A"}}}},
    {8, 8, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "=A"}}}},
    {9, 9, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, GRUPO_DES"},
       {"S", Select, "=A"}}}},
    {10, 10, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, GRUPO_DES, MES, EXERC_COMPET"},
       {"S", Select, "=A"}}}},
    {11, 11, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO"},
       {"S", Select, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC"}}}},
    {12, 12, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, NDOC, ANO_DOC, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "UG, BALCO, NDOC, ANO_DOC, FORN_IDENT, FORN_TIPO"}}}},
    {13, 13, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, CODRE"},
       {"S", Select, "=A"}}}},
    {14, 14, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "=A"}}}},
    {15, 15, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, GRUPO_PAT, CHAPA_PAT"},
       {"S", Select, "UG, BALCO, CODRE, GRUPO_PAT, CHAPA_PAT"}}}},
    {16, 16, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, NUMCONTRATO, ANO_CONTRATO, CONTRATO_TIPO, CONTRATO_ADIT, CONTRATO_ADIT_ANO"},
       {"S", Select, "=A"}}}},
    {17, 17, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, NUMCONV, ANO_CONV, CONVENIO_ADIT, CONVENIO_ADIT_ANO"},
       {"S", Select, "=A"}}}},
    {18, 18, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, DOC_FIN, DOC_FIN_TIPO, ORDPGSEQ"},
       {"S", Select, "=A"}}}},
    {19, 19, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, CODLO, NDOC, ANO_DOC"},
       {"S", Select, "=A"}}}},
    {20, 20, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, CODLO, NDOC, ANO_DOC, EXERC_COMPET, MES"},
       {"S", Select, "=A"}}}},
    {21, 21, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, GRUPO_PAT, CHAPA_PAT"},
       {"S", Select, "=A"}}}},
    {22, 22, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, EXERC_COMPET"},
       {"S", Select, "=A"}}}},
    {23, 23, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, OBRA_NUMERO, OBRA_ANO"},
       {"S", Select, "=A"}}}},
    {24, 24, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "CDCATEC, SUBDESDOBRO, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB}, FORN_TIPO, FORN_IDENT"}}}},
    {25, 25, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "CDCATEC, SUBDESDOBRO, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FORN_TIPO, FORN_IDENT"}}}},
    {26, 26, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, MES, EXERC_COMPET, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "CDCATEC, SUBDESDOBRO, FORN_TIPO, FORN_IDENT, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "UG, BALCO, MES, EXERC_COMPET, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FORN_TIPO, FORN_IDENT, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"}}}},
    {27, 27, kExercicioIgual, kExercicioIgual,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "UG, BALCO, FORN_IDENT, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"}}}},

    // Every other exercise.
    {0, 0, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, ISF"},
       {"S", Select, R"~(UG, BALCO, "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF")~"}}}},
    {1, 1, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, CONTA_XML, CONTA_TIPO"},
       {"S", Select, "=A"}}}},
    {2, 2, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, CONTA_XML, CONTA_TIPO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "=A"}}}},
    {3, 3, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "=A"}}}},
    {4, 4, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "=A"}}}},
    {5, 5, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, MES, EXERC_COMPET"},
       {"S", Select, "=A"}}}},
    {6, 6, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, ORGAORECEBEDOR, ORGAOCONCESSOR, "
        "FORN_TIPO, FORN_IDENT"},
       {"S", Select, R"~(UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, "ORGAORECEBEDOR", "ORGAOCONCESSOR", )~"
        R"~(FORN_TIPO, FORN_IDENT)~"}}}},
    {7, 7, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, GRUPO_DES, MES, EXERC_COMPET"},
       {"S", Select, "=A"}}}},
    {8, 8, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "=A"}}}},
    {9, 9, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, GRUPO_DES"},
       {"S", Select, "=A"}}}},
    {10, 10, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, DECRETO_TIPOALT"},
       {"S", Select, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, DECRETO_TIPOALT"}}}},
    {11, 11, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"}}}},
    {12, 12, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, NDOC, ANO_DOC"},
       {"S", Select, "=A"}}}},
    {13, 13, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODRE"},
       {"S", Select, "=A"}}}},
    {14, 14, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, MES"},
       {"S", Select, "=A"}}}},
    {15, 15, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, GRUPO_PAT, CHAPA_PAT"},
       {"S", Select, "UG, BALCO, CODRE, GRUPO_PAT, CHAPA_PAT"}}}},
    {16, 16, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, NUMCONTRATO, ANO_CONTRATO, CONTRATO_TIPO, CONTRATO_XML, CONTRATO_ADIT, "
        "CONTRATO_ADIT_ANO"},
       {"S", Select, "UG, BALCO, CONTRATO, NUMCONTRATO, ANO_CONTRATO, CONTRATO_TIPO, CONTRATO_XML, "
        "CONTRATO_ADIT, CONTRATO_ADIT_ANO"}}}},
    {17, 17, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, NUMCONV, ANO_CONV, CONVENIO_ADIT, CONVENIO_ADIT_ANO"},
       {"S", Select, "=A"}}}},
    {18, 18, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, DOC_FIN, DOC_FIN_TIPO, ORDPGSEQ"},
       {"S", Select, "=A"}}}},
    {19, 19, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, NDOC, ANO_DOC"},
       {"S", Select, "=A"}}}},
    {20, 20, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, NDOC, ANO_DOC, EXERC_COMPET, MES"},
       {"S", Select, "=A"}}}},
    {21, 21, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, GRUPO_PAT, CHAPA_PAT"},
       {"S", Select, "=A"}}}},
    {22, 22, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, EXERC_COMPET"},
       {"S", Select, "=A"}}}},
    {23, 23, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, OBRA_NUMERO, OBRA_ANO"},
       {"S", Select, "=A"}}}},
    {24, 24, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "CDCATEC, SUBDESDOBRO, FONINDUSO, FONGRUPO, FONCODIGO, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB}, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, FORN_TIPO, FORN_IDENT"}}}},
    {25, 25, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "CDCATEC, SUBDESDOBRO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, FORN_TIPO, FORN_IDENT"}}}},
    {26, 26, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, MES, EXERC_COMPET, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FORN_TIPO, FORN_IDENT, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "UG, BALCO, MES, EXERC_COMPET, CDFUNCAO, CDSUBFUNCAO, {CDCATEC+SUB} AS CDCATEC, "
        "FORN_TIPO, FORN_IDENT, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"}}}},
    {27, 27, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "=A"}}}},
    {28, 28, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODDIVIDA_FUNDADA, PROCESSO"},
       {"S", Select, "=A"}}}},
    {29, 29, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODDIVIDA_FUNDADA"},
       {"S", Select, "=A"}}}},
    {30, 30, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, NUMEROATO, DECRETO, DECRETO_TIPOALT"},
       {"S", Select, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, NUMEROATO, DECRETO, "
        "DECRETO_TIPOALT"}}}},
    {31, 31, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"}}}},
    {32, 32, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, NDOC, ANO_DOC, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, NDOC, ANO_DOC, "
        "FORN_TIPO, FORN_IDENT"}}}},
    {33, 33, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, NDOC, ANO_DOC"},
       {"S", Select, "=A"}}}},
    {34, 34, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, MES, EXERC_COMPET, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "CDCATEC, SUBDESDOBRO, FORN_TIPO, FORN_IDENT, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "UG, BALCO, MES, EXERC_COMPET, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FORN_TIPO, FORN_IDENT, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"}}}},
    {37, 37, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO"},
       {"S", Select, "=A"}}}},
    {40, 40, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, NUMEROATO, DECRETO, DECRETO_TIPOALT, TIPOATO, "
        "DECRETO_DATA, TIPO_RECURSO, TIPO_ALTERACAO_LOA"},
       {"S", Select, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, NUMEROATO, DECRETO, "
        "DECRETO_TIPOALT, TIPOATO, DECRETO_DATA, TIPO_RECURSO, TIPO_ALTERACAO_LOA"}}}},
    {41, 41, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, MES, NDOC_TIPO"},
       {"S", Select, "=A"}}}},
    {42, 42, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "=A"}}}},
    {43, 43, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODRE"},
       {"S", Select, "=A"}}}},
    {44, 44, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODRE"},
       {"S", Select, "=A"}}}},
    {47, 47, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, R"~(UG, BALCO, "COALESCE(CONDIA_TCE.FONINDUSO, 0) AS FONINDUSO", FONGRUPO, FONCODIGO, FONRO)~"}}}},
    {48, 48, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, NDOC, ANO_DOC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, R"~(UG, BALCO, CODLO, NDOC, ANO_DOC, "COALESCE(CONDIA_TCE.FONINDUSO, 0) AS FONINDUSO", )~"
        R"~(FONGRUPO, FONCODIGO, FONRO)~"}}}},
    {49, 49, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, NDOC, ANO_DOC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, R"~(UG, BALCO, CODLO, NDOC, ANO_DOC, "COALESCE(CONDIA_TCE.FONINDUSO, 0) AS FONINDUSO", )~"
        R"~(FONGRUPO, FONCODIGO, FONRO)~"}}}},
    {50, 50, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, EXERC_COMPET, NUMEROATO"},
       {"S", Select, "=A"}}}},
    {55, 55, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, CONTA_XML, CONTA_TIPO, FONINDUSO, FONGRUPO, FONCODIGO, "
        "FONRO, TIPO_MOV, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "=A"}}}},
    {56, 56, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, TIPO_MOV"},
       {"S", Select, "=A"}}}},
    {57, 57, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, NDOC, ANO_DOC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, R"~(UG, BALCO, CODLO, NDOC, ANO_DOC, "COALESCE(CONDIA_TCE.FONINDUSO, 0) AS FONINDUSO", )~"
        R"~(FONGRUPO, FONCODIGO, FONRO)~"}}}},
    {58, 58, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODRE"},
       {"S", Select, "=A"}}}},
    {59, 59, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODRE"},
       {"S", Select, "=A"}}}},
    {60, 60, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODRE"},
       {"S", Select, "=A"}}}},
    {61, 61, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODRE"},
       {"S", Select, "=A"}}}},
    {62, 62, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, "
        "TIPO_MSC"},
       {"S", Select, "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, {CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, "
        "FONCODIGO, FONRO, TIPO_MSC"}}}},
    {63, 63, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, CDCATEC, DIVIDACONSOLIDADA"},
       {"S", Select, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, {CDCATEC+SUB} AS CDCATEC, "
        "DIVIDACONSOLIDADA"}}}},
    {64, 64, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CDCATEC, DIVIDACONSOLIDADA"},
       {"S", Select, "UG, BALCO, {CDCATEC+SUB} AS CDCATEC, DIVIDACONSOLIDADA"}}}},
    {65, 65, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, NDOC, ANO_DOC"},
       {"S", Select, "=A"}}}},
    {66, 66, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, NUMCONTRATO, ANO_CONTRATO, CONTRATO_TIPO, CONTRATO_XML, CONTRATO_ADIT, "
        "CONTRATO_ADIT_ANO, FORN_TIPO, FORN_IDENT, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONINDUSO, "
        "FONGRUPO, FONCODIGO, FONRO, TIPO_MSC"},
       {"S", Select, "UG, BALCO, CONTRATO, NUMCONTRATO, ANO_CONTRATO, CONTRATO_TIPO, CONTRATO_XML, "
        "CONTRATO_ADIT, CONTRATO_ADIT_ANO, FORN_TIPO, FORN_IDENT, CDFUNCAO, CDSUBFUNCAO, "
        "{CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, TIPO_MSC"}}}},
    {68, 68, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "=A"}}}},
    {69, 69, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, ORGAORECEBEDOR, ORGAOCONCESSOR, "
        "FORN_TIPO, FORN_IDENT"},
       {"S", Select, R"~(UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, "ORGAORECEBEDOR", "ORGAOCONCESSOR", )~"
        R"~(FORN_TIPO, FORN_IDENT)~"}}}},
    {70, 70, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, NUMEROATO, DECRETO, DECRETO_TIPOALT, TIPOATO, "
        "DECRETO_DATA, TIPO_RECURSO, TIPO_ALTERACAO_LOA"},
       {"S", Select, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, NUMEROATO, DECRETO, "
        "DECRETO_TIPOALT, TIPOATO, DECRETO_DATA, TIPO_RECURSO, TIPO_ALTERACAO_LOA"}}}},
    {71, 71, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"}}}},
    {72, 72, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, NDOC, ANO_DOC, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, NDOC, ANO_DOC, "
        "FORN_TIPO, FORN_IDENT"}}}},
    {73, 73, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, CDCATEC, DIVIDACONSOLIDADA"},
       {"S", Select, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, {CDCATEC+SUB} AS CDCATEC, "
        "DIVIDACONSOLIDADA"}}}},
    {74, 74, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "=A"}}}},
    {75, 75, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "CDCATEC, SUBDESDOBRO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, FORN_TIPO, FORN_IDENT"}}}},
    {76, 76, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, TIPO_MOV"},
       {"S", Select, "=A"}}}},
    {77, 77, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, NDOC, ANO_DOC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, R"~(UG, BALCO, CODLO, NDOC, ANO_DOC, "COALESCE(CONDIA_TCE.FONINDUSO, 0) AS FONINDUSO", )~"
        R"~(FONGRUPO, FONCODIGO, FONRO)~"}}}},
    {78, 78, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, MES, NDOC_TIPO"},
       {"S", Select, "=A"}}}},
    {79, 79, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "=A"}}}},
    {80, 80, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, CONTA_XML, CONTA_TIPO, FONINDUSO, FONGRUPO, FONCODIGO, "
        "FONRO, TIPO_MOV, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "=A"}}}},
    {81, 81, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, NUMCONTRATO, ANO_CONTRATO, CONTRATO_TIPO, CONTRATO_XML, CONTRATO_ADIT, "
        "CONTRATO_ADIT_ANO, FORN_TIPO, FORN_IDENT, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONINDUSO, "
        "FONGRUPO, FONCODIGO, FONRO, TIPO_MSC"},
       {"S", Select, "UG, BALCO, CONTRATO, NUMCONTRATO, ANO_CONTRATO, CONTRATO_TIPO, CONTRATO_XML, "
        "CONTRATO_ADIT, CONTRATO_ADIT_ANO, FORN_TIPO, FORN_IDENT, CDFUNCAO, CDSUBFUNCAO, "
        "{CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, TIPO_MSC"}}}},
    {82, 82, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "CDCATEC, SUBDESDOBRO, FONINDUSO, FONGRUPO, FONCODIGO, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB}, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, FORN_TIPO, FORN_IDENT"}}}},
    {83, 83, kExercicioOutro, kExercicioOutro,
     {{{"A", Lista, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, "
        "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, DECRETO_TIPOALT"},
       {"S", Select, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "{CDCATEC+SUB} AS CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, DECRETO_TIPOALT"}}}},
};

// Texto makes "2015" a text to match and not a lower or upper limit: "2014" and "2016" both fall
// under kExercicioOutro and get the same rows. The year ranges of the MS table have no counterpart
// here, so columns that change in a later exercise cannot be told apart by these two markers
// alone.
const Tabela kTabela{Exercicio::Texto, "2015", ", ", kItens, kLinhas};

} // namespace

// The exercise can change the "S" fragment even where the "A" list is the same. Type 3 with "2015"
// selects UG, BALCO and FORN_IDENT, leaving out FORN_TIPO; with "2016" its "=A" brings in UG,
// BALCO, FORN_TIPO and FORN_IDENT. Some types exist on one side only: type 28 has a row for "2016"
// but none for "2015". Unlike the MS table, there is no row covering the whole type range and no
// "G" entry, so a type or mode that is not listed matches nothing in kLinhas.
bool GetCamposContaCorrenteMT(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado)
{
    // The exercise goes in as the caller wrote it, which matters because the table matches it as
    // text. Resultado is handed over as received, and nothing here sets it beforehand.
    return ResolveTabela(kTabela, exercicio, TipoCC, Modo, Resultado);
}
