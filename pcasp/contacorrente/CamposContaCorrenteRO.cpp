// Current-account columns of the RO chart: four sets of types, one per range of exercises (to 2016,
// 2017 to 2020, 2021 to 2023, 2024 on); a type number means something else in each set. The
// exercise is read on every call. Modes "A" and "S"; from 2024 also "G", the same text as "S", for
// every type but 0.
#include "pcasp/contacorrente/CamposContaCorrente.h"

using namespace contacorrente;

namespace {

using enum Forma;

using Respostas = std::array<Resposta, 6>;

// Answers shared by the sets up to 2020.
const Respostas kIsf = {{{"A", Lista, "UG, BALCO, ISF"}, {"S", Select, "UG, BALCO, {ISF}"}}};
// The double quotes mark an SQL expression taken as one entry, which matters here because each
// COALESCE has a comma of its own in a comma-separated list. A null FONCODIGO is selected as '00'
// and a null FONRO as 0. This answer serves type 1 up to 2016 and types 3, 9, 10, 11 and 13 from
// 2017 to 2020, so an edit reaches both sets.
const Respostas kFonte = {
    {{"A", Lista, "UG, BALCO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, ISF"},
     {"S", Select,
      R"~(UG, BALCO, FONGRUPO, "COALESCE(CONDIA_TCE.FONCODIGO,'00')AS FONCODIGO", )~"
      R"~("COALESCE(CONDIA_TCE.FONRO,0)AS FONRO", VINGRUPO, VINCODIGO, {ISF})~"}}};
// Type 2 in both sets up to 2020. From 2021 type 2 has other columns, so this answer must not be
// carried forward.
const Respostas kBanco = {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, ISF"},
                           {"S", Select, "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, {ISF}"}}};
// Type 3 up to 2016 and type 6 from 2017 to 2020: the same columns under a different number.
const Respostas kFornecedor = {
    {{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, ISF"}, {"S", Select, "UG, BALCO, FORN_TIPO, FORN_IDENT, {ISF}"}}};
// Type 4 in both sets up to 2020.
const Respostas kReceita = {{{"A", Lista, "UG, BALCO, CODRE, ISF"}, {"S", Select, "UG, BALCO, CODRE, {ISF}"}}};

// From 2024: the field list, and the same columns as "S" and "G".
constexpr Linha De2024(int tipoDe, int tipoAte, int anoDe, const char* nomes)
{
    // "=A" makes the names serve as list, select and grouping at once, which works only for bare
    // columns in the same order in all three. That is why type 0, which needs {ISF}, and type 28,
    // whose fragment has another order, are written out in full. The first year is a parameter
    // because type 25 starts in 2025; the last is always kAnoMax, so a type that ends earlier
    // cannot be built here.
    return {tipoDe, tipoAte, anoDe, kAnoMax, {{{"A", Lista, nomes}, {"S|G", Select, "=A"}}}};
}

// The type number alone does not identify a row; the years must match as well. Type 3 is
// kFornecedor in 2016, kFonte in 2017, a list with CDCATEC and CDPROJATIV in 2021 and one with
// FORN_TIPO, FORN_IDENT and FONGRUPO in 2024. Within a type the ranges must not overlap. They may
// leave gaps: type 12 has no row before 2021, and type 25 has none in 2024 but has one in 2025. A
// new set of types means closing the open ranges at kAnoMax, including the one inside De2024.
const Linha kLinhas[] = {
    // Exercises to 2016: types 0 to 4.
    {0, 0, kAnoMin, 2016, kIsf},
    {1, 1, kAnoMin, 2016, kFonte},
    {2, 2, kAnoMin, 2016, kBanco},
    {3, 3, kAnoMin, 2016, kFornecedor},
    {4, 4, kAnoMin, 2016, kReceita},

    // Exercises 2017 to 2020: types 0 to 4, 6, 9, 10, 11 and 13.
    {0, 1, 2017, 2020, kIsf},
    {2, 2, 2017, 2020, kBanco},
    {3, 3, 2017, 2020, kFonte},
    {4, 4, 2017, 2020, kReceita},
    {6, 6, 2017, 2020, kFornecedor},
    {9, 11, 2017, 2020, kFonte},
    {13, 13, 2017, 2020, kFonte},

    // Exercises 2021 to 2023: types 0 to 17. Types 1, 2, 3 and 8 select ISF without naming it.
    {0, 0, 2021, 2023, kIsf},
    {1, 1, 2021, 2023,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, CODRE"},
       {"S", Select, "UG, BALCO, {ISF}, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, CODRE"}}}},
    {2, 2, 2021, 2023,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "UG, BALCO, {ISF}, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"}}}},
    {3, 3, 2021, 2023,
     {{{"A", Lista, "UG, BALCO, CODLO, CDCATEC, CDPROJATIV, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "UG, BALCO, CODLO, {ISF}, CDCATEC, CDPROJATIV, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"}}}},
    {4, 4, 2021, 2023, {{{"A", Lista, "UG, BALCO, DESALD"}, {"S", Select, "=A"}}}},
    {5, 5, 2021, 2023,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, CONTA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"},
       {"S", Select, "=A"}}}},
    {6, 6, 2021, 2023, {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT"}, {"S", Select, "=A"}}}},
    {7, 7, 2021, 2023, {{{"A", Lista, "UG, BALCO, NDOC, ANO_DOC"}, {"S", Select, "=A"}}}},
    {8, 8, 2021, 2023,
     {{{"A", Lista, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, TIPO_MOV"},
       {"S", Select, "UG, BALCO, {ISF}, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, TIPO_MOV"}}}},
    {9, 9, 2021, 2023, {{{"A", Lista, "UG, BALCO"}, {"S", Select, "=A"}}}},
    {10, 11, 2021, 2023, {{{"A", Lista, "UG, BALCO, DIVIDA"}, {"S", Select, "=A"}}}},
    {12, 12, 2021, 2023,
     {{{"A", Lista, "UG, BALCO, ATO_DATA, NUMEROATO, FORN_TIPO, FORN_IDENT"}, {"S", Select, "=A"}}}},
    {13, 13, 2021, 2023, {{{"A", Lista, "UG, BALCO"}, {"S", Select, "=A"}}}},
    // Type 14: the contract and agreement years under aliases, absent from the field list.
    {14, 14, 2021, 2023,
     {{{"A", Lista, "UG, BALCO, CONTRATO, CONVENIO, FORN_TIPO, FORN_IDENT"},
       {"S", Select,
        R"~(UG, BALCO, CONTRATO, "CONDIA_TCE.ANO_CONTRATO AS ANO_CONTRATO_TCE", CONVENIO, )~"
        R"~("CONDIA_TCE.ANO_CONV AS ANO_CONVENIO_TCE", FORN_TIPO, FORN_IDENT)~"}}}},
    {15, 15, 2021, 2023, {{{"A", Lista, "UG, BALCO"}, {"S", Select, "=A"}}}},
    {16, 16, 2021, 2023, {{{"A", Lista, "UG, BALCO, ANO_DOC, FORN_TIPO, FORN_IDENT"}, {"S", Select, "=A"}}}},
    {17, 17, 2021, 2023, {{{"A", Lista, "UG, BALCO, CDPROJATIV"}, {"S", Select, "=A"}}}},

    // Exercises 2024 on: types 0 to 43 but 10, 16, 21, 22, 23, 31, 33 and 37; 25 and 28 from 2025.
    {0, 0, 2024, kAnoMax, kIsf},
    De2024(1, 1, 2024, "UG, BALCO, FONGRUPO, FONCODIGO, FONINDUSO, FONRO"),
    De2024(2, 2, 2024, "UG, BALCO, BANCO, AGENCIA, CONTA, FONGRUPO, FONCODIGO, FONINDUSO, FONRO"),
    De2024(3, 3, 2024, "UG, BALCO, FORN_TIPO, FORN_IDENT, FONGRUPO, FONCODIGO, FONINDUSO, FONRO"),
    De2024(4, 4, 2024, "UG, BALCO, CODRE"),
    De2024(5, 5, 2024, "UG, BALCO, CODRE, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, MES"),
    De2024(6, 6, 2024, "UG, BALCO, CODRE, FONGRUPO, FONCODIGO, FONINDUSO, FONRO"),
    De2024(7, 7, 2024,
           "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, FONGRUPO, FONCODIGO, "
           "FONINDUSO, FONRO"),
    De2024(8, 8, 2024,
           "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, FONGRUPO, FONCODIGO, "
           "FONINDUSO, FONRO, TIPOATO, TIPO_MOV, DATA_XML, DECRETO, DTREF, TIPO, ATO_DATA, NDOC, DECRETO_DATA"),
    De2024(9, 9, 2024,
           "UG, BALCO, ANO_DOC, NDOC, TPEM_NDOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, "
           "FONGRUPO, FONCODIGO, FONINDUSO, FONRO, FORN_TIPO, FORN_IDENT, DATA_XML, MES, EXERC_COMPET, "
           "REGIMEDESPESA"),
    De2024(11, 11, 2024, "UG, BALCO, NDOC, DATA_XML, ANO_DOC"),
    De2024(12, 12, 2024,
           "UG, BALCO, ANO_DOC, PROCESSO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, "
           "FONGRUPO, FONCODIGO, FONINDUSO, FONRO, DATA_XML"),
    De2024(13, 13, 2024,
           "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, FONGRUPO, FONCODIGO, "
           "FONINDUSO, FONRO"),
    De2024(14, 14, 2024, "UG, BALCO, NDOC, ANO_DOC"),
    De2024(15, 15, 2024, "UG, BALCO, NDOC, NUMLIQ, ANO_DOC, DATA_XML, VENCIMENTO"),
    De2024(17, 17, 2024,
           "UG, BALCO, NDOC, ANO_DOC, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, NUMLIQ, EXERC_COMPET, DATA_XML, "
           "VENCIMENTO"),
    De2024(18, 18, 2024, "UG, BALCO, NDOC, ANO_DOC, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, DATA_XML"),
    De2024(19, 19, 2024, "UG, BALCO, NDOC, ANO_DOC, NUMLIQ, EXERC_COMPET, DTREF, VENCIMENTO, DATA_XML"),
    De2024(20, 20, 2024, "UG, BALCO, NDOC, ANO_DOC, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, DATA_XML"),
    De2024(24, 24, 2024, "UG, BALCO, FORN_TIPO, FORN_IDENT, PROCESSO, ANO_CONV, NUMCONV, DTREF"),
    De2024(25, 25, 2025, "UG, BALCO, FORN_TIPO, FORN_IDENT, PROCESSO, ANO_CONV, NUMCONV, DTREF"),
    De2024(26, 26, 2024, "UG, BALCO, FORN_TIPO, FORN_IDENT, PROCESSO, ANO_CONV, NUMCONV, DTREF"),
    De2024(27, 27, 2024, "UG, BALCO, PROCESSO, ANO_CONV, NUMCONV, DTREF"),
    // Type 28: NUMEROATO before ATO_ANO in the field list, after it in the fragment.
    {28, 28, 2025, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CONTRATO_PNCP, NUMEROATO, ATO_ANO, TIPO_MOV, NUMCONTRATO, ANO_CONTRATO, PROCESSO, FORN_TIPO, "
        "FORN_IDENT"},
       {"S|G", Select,
        "UG, BALCO, CONTRATO_PNCP, ATO_ANO, NUMEROATO, TIPO_MOV, NUMCONTRATO, ANO_CONTRATO, PROCESSO, FORN_TIPO, "
        "FORN_IDENT"}}}},
    De2024(29, 30, 2024, "UG, BALCO, CODLO"),
    De2024(32, 32, 2024,
           "UG, BALCO, FORN_TIPO, FORN_IDENT, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, ANO_DOC, PROCESSO, "
           "ANO_CONTRATO, NUMCONTRATO, DATA_XML"),
    De2024(34, 34, 2024,
           "UG, BALCO, FORN_TIPO, FORN_IDENT, TIPO_RECURSO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, TIPO_MOV, FONGRUPO, "
           "FONCODIGO, FONINDUSO, FONRO, EXERC_COMPET"),
    De2024(35, 35, 2024, "UG, BALCO, FORN_TIPO, FORN_IDENT, FONGRUPO, FONCODIGO, FONINDUSO, FONRO"),
    De2024(36, 36, 2024,
           "UG, BALCO, TIPO_MOV, EXERC_COMPET, MES, ESTORNO, CODCONTRIBUICAO, FONGRUPO, FONCODIGO, FONINDUSO, "
           "FONRO, DIVIDACONSOLIDADA"),
    De2024(38, 38, 2024, "UG, BALCO, EXERC_COMPET, MES, ESTORNO, TIPO_MOV, CODCONTRIBUICAO, CODRE"),
    De2024(39, 39, 2024,
           "UG, BALCO, NDOC, ANO_DOC, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, NUMLIQ, EXERC_COMPET, DTREF, "
           "VENCIMENTO, DATA_XML"),
    De2024(40, 40, 2024, "UG, BALCO, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, DIVIDACONSOLIDADA"),
    De2024(41, 41, 2024,
           "UG, BALCO, TIPO_MOV, FORN_IDENT, FORN_TIPO, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, DIVIDACONSOLIDADA"),
    De2024(42, 42, 2024, "UG, BALCO, CODRE, FONGRUPO, FONCODIGO, FONINDUSO, FONRO"),
    De2024(43, 43, 2024,
           "UG, BALCO, EXERC_COMPET, MES, ESTORNO, TIPO_MOV, CODRE, FONGRUPO, FONCODIGO, FONINDUSO, FONRO"),
};

// With Exercicio::Inteiro the text must be a whole number before a row can be chosen. This holds
// even for type 0, which has the answer kIsf in all four sets. The item list is empty because the
// special expressions are written in quotes inside the rows, apart from {ISF}.
const Tabela kTabela{Exercicio::Inteiro, nullptr, ", ", {}, kLinhas};

} // namespace

// Type 9 with "S" shows how far the exercise changes the answer: 2020 gives the kFonte columns,
// 2021 just UG and BALCO, and 2024 a list that starts with UG, BALCO, ANO_DOC, NDOC. A caller must
// therefore pass the exercise that its type number belongs to, because a wrong year can still find
// a row and return the columns of another set. "G" has no answer for 2023 or earlier.
bool GetCamposContaCorrenteRO(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado)
{
    // A single table is enough because every row depends on the exercise, so no answer has to be
    // given before it is read.
    return ResolveTabela(kTabela, exercicio, TipoCC, Modo, Resultado);
}
