// Current-account columns of the PI chart: modes "A" and "S" for types 0 to 21, "G" (the fragment
// without aliases) for types 1 to 21. Only types 2, 15, 16 and 20 read the exercise, in every mode:
// types 15, 16 and 20 before answering, type 2 after its field list.
#include "pcasp/contacorrente/CamposContaCorrenteEtapas.h"

using namespace contacorrente;

namespace {

using enum Forma;

// Two entries give the same output column, CONTA_TIPO, under different names, so that a row picks
// the rule for its years by the name in braces. A stored kind of 5 on an account starting
// 111110100 gives 0 by the first rule and 1 by the second; on another account it gives 5 and 1. A
// null kind matches no test and stays null, except on the 111110100 accounts under the first rule.
// FONGRUPO turns null into 0, so entries without a group are grouped with those that store 0.
const Item kItens[] = {
    // Resource group as an integer, 0 when the entry has none.
    {"FONGRUPO", "CAST(COALESCE(CONDIA_TCE.FONGRUPO,0) AS INTEGER) AS FONGRUPO"},
    // Kind of account up to 2022: "0" for the accounts 111110100..., the stored kind otherwise.
    {"CONTA_TIPO_2022",
     "CASE   WHEN SUBSTRING(CONDIA_TCE.BALCO FROM 1 FOR 9) = '111110100' THEN '0'   ELSE CONDIA_TCE.CONTA_TIPO "
     "END AS CONTA_TIPO"},
    // Kind of account from 2023: 5 becomes 1, 6 becomes 2. Its grouping form keeps the alias.
    {"CONTA_TIPO_2023",
     "CASE     WHEN CONDIA_TCE.CONTA_TIPO = '5' THEN '1'     WHEN CONDIA_TCE.CONTA_TIPO = '6' THEN '2'     "
     "ELSE CONDIA_TCE.CONTA_TIPO   END AS CONTA_TIPO",
     "CASE     WHEN CONDIA_TCE.CONTA_TIPO = '5' THEN '1'     WHEN CONDIA_TCE.CONTA_TIPO = '6' THEN '2'     "
     "ELSE CONDIA_TCE.CONTA_TIPO   END AS CONTA_TIPO"},
};

// Answers that do not depend on the exercise. A bare FONGRUPO or CONTA_TIPO is the stored column.
const Linha kLinhasSemAno[] = {
    {0, 0, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO"}, {"S", Select, "=A"}}}},
    // Type 1: IE in the fragment only.
    {1, 1, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, FONINDUSO, BALCO, FONRO, FONGRUPO, ISF"},
       {"S", Select, "UG, FONINDUSO, BALCO, FONRO, {FONGRUPO}, {ISF}, IE"},
       {"G", Grupo, "=S"}}}},
    // Type 2: the fragment follows below, by exercise.
    {2, 2, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, FONINDUSO, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ISF, FONRO, "
        "FONGRUPO, TIPO_MOV"}}}},
    {3, 3, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, ISF"},
       {"S", Select, "UG, BALCO, FORN_IDENT, {ISF}"},
       {"G", Grupo, "=S"}}}},
    {4, 4, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, FONINDUSO, IE, BALCO, CODRE, FONRO, FONGRUPO, ISF"},
       {"S", Select, "UG, FONINDUSO, IE, BALCO, CODRE, FONRO, {FONGRUPO}, {ISF}"},
       {"G", Grupo, "=S"}}}},
    {5, 6, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, FONINDUSO, BALCO, CODRE, FONRO, FONGRUPO"},
       {"S", Select, "UG, FONINDUSO, BALCO, CODRE, FONRO, {FONGRUPO}"},
       {"G", Grupo, "=S"}}}},
    {7, 7, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONRO, FONGRUPO, FONINDUSO"},
       {"S|G", Select, "=A"}}}},
    {8, 8, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, IE, BALCO, NUMEROATO, CDCATEC, CODLO, UO, FONINDUSO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "FONRO, FONGRUPO, DECRETO_TIPOALT"},
       {"S", Select,
        "UG, IE, BALCO, NUMEROATO, CDCATEC, CODLO, UO, FONINDUSO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
        "FONRO, {FONGRUPO}, DECRETO_TIPOALT"},
       {"G", Grupo, "=S"}}}},
    {9, 9, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, NDOC, ANO_DOC"},
       {"S", Select, "UG, BALCO, CODLO, UO, NDOC"},
       {"G", Grupo, "=S"}}}},
    {10, 10, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NDOCA, TIPO_MOV"},
       {"S", Select, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, NDOCA, TIPO_MOV"},
       {"G", Grupo, "=S"}}}},
    // Types 11 and 12 select GRUPO, which no field list names.
    {11, 11, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NUMLIQ"},
       {"S", Select, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, NUMLIQ, GRUPO"},
       {"G", Grupo, "=S"}}}},
    {12, 12, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CODLO, UO, NDOC, ANO_DOC, ORDPGSEQ, FONRO, FONGRUPO, VINGRUPO, VINCODIGO, DATA_XML, BANCO, "
        "AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, FORN_IDENT, NUMLIQ, CONTA, FONINDUSO"},
       {"S", Select,
        "UG, BALCO, CODLO, UO, NDOC, ORDPGSEQ, FONRO, {FONGRUPO}, VINGRUPO, VINCODIGO, DATA_XML, BANCO, AGENCIA, "
        "DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, FORN_IDENT, NUMLIQ, CONTA, FONINDUSO, GRUPO"},
       {"G", Grupo, "=S"}}}},
    {13, 13, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, DTREF, ANO_DOC, NDOC, NUMLIQ"},
       {"S", Select, "UG, BALCO, CODLO, UO, DTREF, NDOC, ANO_DOC, NDOC_TIPO, NUMLIQ"},
       {"G", Grupo, "=S"}}}},
    {14, 14, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NUMLIQ"},
       {"S", Select, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, ANO_DOC, NDOC_TIPO, NUMLIQ"},
       {"G", Grupo, "=S"}}}},
    {17, 17, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, DATA_XML, DATAE, ANO_DOC, NDOC, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "UG, BALCO, CODLO, UO, DATA_XML, DATAE, NDOC, FORN_IDENT"},
       {"G", Grupo, "=S"}}}},
    {18, 18, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, ORGAORECEBEDOR"}, {"S|G", Select, "=A"}}}},
    {19, 19, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, ORGAOCONCESSOR"}, {"S|G", Select, "=A"}}}},
    {21, 21, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ISF"}, {"S", Select, "UG, BALCO, {ISF}"}, {"G", Grupo, "=S"}}}},
};

// Answers that change with the exercise.
const Linha kLinhasPorAno[] = {
    {2, 2, kAnoMin, 2022,
     {{{"S", Select,
        "UG, FONINDUSO, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA, {CONTA_TIPO_2022}, "
        "{ISF}, FONRO, {FONGRUPO}, TIPO_MOV, IE"},
       {"G", Grupo, "=S"}}}},
    {2, 2, 2023, kAnoMax,
     {{{"S", Select,
        "UG, FONINDUSO, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA, {CONTA_TIPO_2023}, "
        "{ISF}, FONRO, {FONGRUPO}, TIPO_MOV, IE"},
       {"G", Grupo, "=S"}}}},

    {15, 15, kAnoMin, 2015,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NUMLIQ"},
       {"S", Select, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, ANO_DOC"},
       {"G", Grupo, "=S"}}}},
    {15, 15, 2016, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NDOC_TIPO, NUMLIQ"},
       {"S", Select, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, ANO_DOC, NDOC_TIPO, NUMLIQ"},
       {"G", Grupo, "=S"}}}},

    {16, 16, kAnoMin, 2015,
     {{{"A", Lista,
        "UG, BALCO, CODLO, UO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, "
        "CONTA_TIPO, ORDPGSEQ"},
       {"S|G", Select, "=A"}}}},
    // From 2016 the fragment has ATO_DATA and FORN_IDENT, which the field list lacks.
    {16, 16, 2016, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CODLO, UO, NDOC, NDOC_TIPO, ANO_DOC, DATA_XML, BANCO, AGENCIA, DVAGENCIA, NUMLIQ, FONRO, "
        "FONGRUPO, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ORDPGSEQ, CONTA, FONINDUSO"},
       {"S|G", Select,
        "UG, BALCO, CODLO, UO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, DVAGENCIA, NUMLIQ, FONRO, FONGRUPO, "
        "ATO_DATA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ORDPGSEQ, NDOC_TIPO, FORN_IDENT, CONTA, FONINDUSO"}}}},

    {20, 20, kAnoMin, 2021,
     {{{"A", Lista, "UG, BALCO, ISF, ANO_DOC, DATA_XML, NUMLIQ"},
       {"S", Select, "UG, BALCO, {ISF}, NDOC, ANO_DOC, CODLO, DATA_XML, NUMLIQ, IE"},
       {"G", Grupo, "=S"}}}},
    // From 2022 the grouping list has IE before FORN_IDENT, the fragment after it.
    {20, 20, 2022, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ISF, ANO_DOC, DATA_XML, NUMLIQ, TIPO_RECURSO, FORN_IDENT"},
       {"S", Select, "UG, BALCO, {ISF}, NDOC, ANO_DOC, CODLO, DATA_XML, NUMLIQ, FORN_IDENT, IE, TIPO_RECURSO"},
       {"G", Grupo, "UG, BALCO, {ISF}, NDOC, ANO_DOC, CODLO, DATA_XML, NUMLIQ, IE, FORN_IDENT, TIPO_RECURSO"}}}},
};

// "S|G" with "=A" is used for types 7, 18 and 19, whose columns are all bare: with no alias to
// drop, one text serves both modes. Where a name is in braces, "G" is a Grupo answer built from
// "S", so a column added to "S" reaches the grouping too. The field list has to be kept by hand,
// and its order is not that of the fragment: in type 3, FORN_IDENT is fifth counting from ISF
// backwards in neither, but fourth in the list and third in the fragment, which leaves out
// FORN_TIPO.
const Tabela kSemAno{Exercicio::Nenhum, nullptr, ", ", kItens, kLinhasSemAno};
// Type 2 changes in 2023, types 15 and 16 in 2016 and type 20 in 2022. The two type 2 rows differ
// in the CONTA_TIPO rule alone, so any other change to that fragment belongs in both. They also
// select CONTA and IE, which the type 2 field list in the other table does not name. Type 16 uses
// bare FONGRUPO and CONTA_TIPO in both of its rows, so a null group stays null there instead of
// becoming 0.
const Tabela kPorAno{Exercicio::Inteiro, nullptr, ", ", kItens, kLinhasPorAno};

// Type 2 draws on both tables: its field list comes from the first step and its "S" and "G" from
// the second. As the second step covers every mode, a type 2 field list needs a valid exercise
// too, although the list itself is the same for every year. Types 15, 16 and 20 have no row in
// kSemAno, so their answers come from the later steps alone. Types 17 to 19 and 21 are left out of
// those steps and need no exercise.
const Etapa kEtapas[] = {
    {kTipoMin, kTipoMax, "*", &kSemAno},
    {2, 2, "*", &kPorAno},
    {15, 16, "*", &kPorAno},
    {20, 20, "*", &kPorAno},
};

} // namespace

// For type 1, "S" gives the FONGRUPO expression with its alias and "G" the same expression without
// it, so the two match when used in one grouped query. Type 20 with "G" has its own list from
// 2022, so a column added to its "S" must be added there as well. Type 0 has no "G" in either
// table.
bool GetCamposContaCorrentePI(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado)
{
    // Both tables use the same kItens, so a change to an expression there reaches the fixed and
    // the yearly answers alike.
    return ResolveEtapas(kEtapas, exercicio, TipoCC, Modo, Resultado);
}
