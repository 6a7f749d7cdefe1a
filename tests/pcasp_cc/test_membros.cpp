// Every member against its tables: each exercise band, every type around the table, every mode.
#include "tests/pcasp_cc/RespostasEsperadas.h"
#include "tests/pcasp_cc/TesteComum.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <tuple>

namespace {

// One test parameter: the member to ask, the exercises to ask it with and the last type of the
// sweep. Letting tipoAte run past the last known type also tests that the types beyond it stay
// unanswered.
struct Membro {
    const char* uf;
    std::vector<const char*> exercicios;
    int tipoAte;  // types -2 .. tipoAte are asked
};

// GoogleTest finds this function through the type's namespace and uses it to print the parameter;
// otherwise a failure would show the raw bytes of the struct.
void PrintTo(const Membro& m, std::ostream* os) { *os << m.uf; }

// Besides the modes that members answer, the list holds near misses: lower case, empty text, and a
// blank before or after. They show that modes are compared exactly. A mode used in kEsperados must
// also be listed here, or the final count of the sweep falls short.
const QStringList kModos = {"A", "A2", "AP", "S", "G", "TCES", "TCEG", "L", "a", "s", "g", "tces", "", " S", "S "};

using Chave = std::tuple<QString, QString, int, QString>;

// Maps member, exercise, type and mode to the expected row. The values point into kEsperados
// rather than copying it. If two rows had the same key the later one would win, and the count at
// the end of the sweep would then fail, because both rows are counted but one is found.
std::map<Chave, const Esperado*> Indice()
{
    std::map<Chave, const Esperado*> m;
    for (const Esperado& e : kEsperados)
        m[{QString::fromLatin1(e.uf), QString::fromLatin1(e.exercicio), e.tipo, QString::fromLatin1(e.modo)}] = &e;
    return m;
}

class TabelaDoMembro : public ::testing::TestWithParam<Membro> {};

// Asks each combination of exercise, type and mode, then looks it up in the index. A row found
// means the answer must match in type and value; no row found means the member must stay silent.
// The answers are counted so that expected rows the sweep never reached are noticed too.
TEST_P(TabelaDoMembro, AnswersExactlyTheRowsOfItsTables)
{
    // Static, so the index is built once and shared by the runs of all parameters.
    static const auto indice = Indice();
    const Membro& m = GetParam();
    const QString uf = QString::fromLatin1(m.uf);
    int respostas = 0;
    for (const char* ex : m.exercicios) {
        const QString exercicio = QString::fromLatin1(ex);
        // Starts at -2 so that negative types are seen to stay unanswered.
        for (int tipo = -2; tipo <= m.tipoAte; ++tipo) {
            for (const QString& modo : kModos) {
                // Names the failing combination in each message; without it a failure inside these
                // loops could not be located.
                SCOPED_TRACE(QStringLiteral("%1 %2 tipo %3 modo '%4'").arg(uf, exercicio).arg(tipo).arg(modo)
                                 .toStdString());
                const Chamada c = Pergunta(uf, exercicio, tipo, modo);
                auto it = indice.find({uf, exercicio, tipo, modo});
                // A missing row is an expectation of its own: no answer, and a result that still
                // holds the value it had before the call.
                if (it == indice.end()) {
                    EXPECT_FALSE(c.respondeu);
                    // MS is the exception: from 2024 it clears the result before it looks at type
                    // and mode, so even an unanswered call leaves an empty text behind.
                    if (uf == QLatin1String("MS") && exercicio.toInt() >= 2024)
                        EXPECT_EQ(c.resultado, QVariant(QString(QLatin1String(""))));  // emptied first
                    else
                        EXPECT_EQ(c.resultado, Antes());
                    continue;
                }
                ++respostas;
                const Esperado& e = *it->second;
                EXPECT_TRUE(c.respondeu);
                if (e.lista) {
                    // The stored type is checked first because QVariant converts freely: a plain
                    // text would turn into a list of one entry and hide a wrong type. ASSERT ends
                    // the whole sweep for this member.
                    ASSERT_EQ(c.resultado.typeId(), QMetaType::QStringList);
                    EXPECT_EQ(c.resultado.toStringList(), Lista(e.valor));
                } else {
                    ASSERT_EQ(c.resultado.typeId(), QMetaType::QString);
                    EXPECT_EQ(c.resultado.toString(), QString::fromLatin1(e.valor));
                }
            }
        }
    }
    // Every expected line of the member was asked.
    int linhas = 0;
    // Counts the rows of this member alone. A row with an exercise, type or mode outside the sweep
    // makes this number larger than respostas, which tells the maintainer to extend the parameters
    // or kModos.
    for (const Esperado& e : kEsperados)
        if (QLatin1String(e.uf) == uf)
            ++linhas;
    EXPECT_EQ(respostas, linhas);
}

// One run per member, named by its uf, which must stay unique and free of characters GoogleTest
// forbids in test names. AC needs one exercise because it does not read it. MT needs two: "2015"
// has its own table, and "2016" stands for any other text.
INSTANTIATE_TEST_SUITE_P(
    Membros, TabelaDoMembro,
    ::testing::Values(Membro{"MS", {"2024"}, 22},
                      Membro{"MG", {"2020", "2021", "2022", "2023", "2024", "2025"}, 35},
                      Membro{"AC", {"2024"}, 12},
                      Membro{"AM", {"2024", "2025"}, 36},
                      Membro{"BA", {"2013", "2014", "2015", "2016"}, 101},
                      Membro{"MT", {"2015", "2016"}, 86}),
    [](const ::testing::TestParamInfo<Membro>& i) { return std::string(i.param.uf); });

// ---- MS

TEST(MembroMS, Up_to_2023_every_type_gets_UG_and_BALCO)
{
    for (const char* ex : {"2010", "2023"}) {
        // Includes types outside the table, such as -5 and 500, since the type plays no part in
        // this band.
        for (int tipo : {-5, 0, 13, 19, 20, 500}) {
            EXPECT_EQ(Pergunta("MS", ex, tipo, "A").resultado.toStringList(), Lista("UG, BALCO"));
            EXPECT_EQ(Pergunta("MS", ex, tipo, "S").resultado, QVariant(QStringLiteral("CONDIA_TCE.UG,CONDIA_TCE.BALCO")));
            EXPECT_EQ(Pergunta("MS", ex, tipo, "G").resultado, QVariant(QStringLiteral("CONDIA_TCE.UG,CONDIA_TCE.BALCO")));
            for (const char* modo : {"A2", "L", "a", "TCES"}) {
                const Chamada c = Pergunta("MS", ex, tipo, modo);
                EXPECT_FALSE(c.respondeu);
                // Up to 2023 an unknown mode leaves the old value in place, while from 2024 it is
                // replaced by an empty text.
                EXPECT_EQ(c.resultado, Antes());
            }
        }
    }
}

TEST(MembroMS, From_2024_unknown_types_and_modes_get_the_empty_text)
{
    for (const char* ex : {"2024", "2031"}) {
        // Mixes unknown types in known modes with known types in unknown modes. Type 14 answers
        // "A2" but not "AP", and type 3 does not answer "A2".
        for (auto [tipo, modo] : std::vector<std::pair<int, const char*>>{
                 {20, "S"}, {-1, "A"}, {20, "G"}, {3, "A2"}, {0, "L"}, {14, "a"}, {14, "AP"}}) {
            const Chamada c = Pergunta("MS", ex, tipo, modo);
            EXPECT_FALSE(c.respondeu) << tipo << modo;
            // An untyped QVariant also reads as an empty text, so the type check is what proves
            // that a string was really assigned.
            EXPECT_EQ(c.resultado.typeId(), QMetaType::QString);
            EXPECT_EQ(c.resultado.toString(), QString());
        }
    }
}

TEST(MembroMS, Type_14_has_the_contract_and_agreement_lists_and_one_fragment)
{
    // Nine columns that hold both the contract pair and the agreement pair. They carry no alias,
    // so "S" and "G" share the text, while "A" and "A2" are lists of eight names.
    const QString nove = "CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.ANO_CONTRATO,CONDIA_TCE.ANO_CONV,"
                         "CONDIA_TCE.NUMCONTRATO,CONDIA_TCE.NUMCONV,CONDIA_TCE.FORN_IDENT,CONDIA_TCE.FORN_TIPO,"
                         "CONDIA_TCE.TIPOATO";
    EXPECT_EQ(Pergunta("MS", "2024", 14, "G").resultado.toString(), nove);
    EXPECT_EQ(Pergunta("MS", "2024", 14, "S").resultado.toString(), nove);
    const QStringList a = Pergunta("MS", "2024", 14, "A").resultado.toStringList();
    const QStringList a2 = Pergunta("MS", "2024", 14, "A2").resultado.toStringList();
    // Stops here if the size is wrong, since at() below requires a valid index.
    ASSERT_EQ(a.size(), 8);
    ASSERT_EQ(a2.size(), 8);
    EXPECT_EQ(a.at(4), "FORN_IDENT");
    // FORN_IDENT is expected twice, at positions 4 and 6, so it is not to be removed as a
    // duplicate.
    EXPECT_EQ(a.at(6), "FORN_IDENT");
    // Takes two entries from index 2, the place where "A2" carries the agreement columns.
    EXPECT_EQ(a2.mid(2, 2), QStringList({"ANO_CONV", "NUMCONV"}));
}

TEST(MembroMS, Creditor_name_item_of_types_16_and_19)
{
    // Looks up one name per row in DESFOR by number and type. Several records can match, so ORDER
    // BY X.CODIF with FIRST 1 settles on the one with the lowest CODIF.
    const QString nome = "(SELECT FIRST 1 X.NOME FROM DESFOR X WHERE X.AUDESP_NUMERO = (SELECT Z.NUMERO FROM "
                         "PEGA_NUMERO(CONDIA_TCE.FORN_IDENT) Z) AND X.AUDESP_TIPO = CONDIA_TCE.FORN_TIPO ORDER BY "
                         "X.CODIF)";
    // Type 16 writes the alias with AS and type 19 without it, so each form is checked with its
    // own text. The grouping forms drop the subquery, and type 16 then ends at FORN_TIPO.
    EXPECT_TRUE(Pergunta("MS", "2024", 16, "S").resultado.toString().endsWith("," + nome + " AS NOME"));
    EXPECT_TRUE(Pergunta("MS", "2024", 16, "G").resultado.toString().endsWith(",CONDIA_TCE.FORN_TIPO"));
    const QString s19 = Pergunta("MS", "2024", 19, "S").resultado.toString();
    EXPECT_TRUE(s19.contains(",CONDIA_TCE.FORN_TIPO," + nome + " NOME,CONDIA_TCE.CDFUNCAO,")) << s19.toStdString();
    EXPECT_FALSE(Pergunta("MS", "2024", 19, "G").resultado.toString().contains("DESFOR"));
}

TEST(MembroMS, Type_0_gives_UG_and_BALCO_for_accounts_without_description)
{
    EXPECT_EQ(Pergunta("MS", "2024", 0, "S").resultado, QVariant(QStringLiteral("CONDIA_TCE.UG,CONDIA_TCE.BALCO")));
}

TEST(MembroMS, Non_numeric_exercise_raises_and_assigns_nothing)
{
    // The whole text must be a number: a trailing blank fails just as a letter or an empty text
    // does. The conversion comes before any assignment, even before the clearing done from 2024
    // on.
    for (const char* ex : {"20x4", "", "2024 ", "abcd"}) {
        QVariant r = Antes();
        EXPECT_THROW(GetCamposContaCorrenteMS(ex, 0, "S", r), std::invalid_argument) << ex;
        EXPECT_EQ(r, Antes());
    }
}

// ---- MG

TEST(MembroMG, Edge_cases)
{
    // Type 29 starts in 2021, so the year before must give no answer.
    EXPECT_FALSE(Pergunta("MG", "2020", 29, "S").respondeu);
    EXPECT_EQ(Pergunta("MG", "2021", 29, "S").resultado.toString(),
              "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.VINGRUPO, "
              "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF");

    const QString f22 = FonteMG(2022);
    // In 2022 the source expression is kept for rows whose ISF is 'F' and becomes NULL for the
    // others. In 2020 the same item is selected without that condition.
    EXPECT_TRUE(Pergunta("MG", "2022", 16, "TCES").resultado.toString().endsWith(
        "CASE   WHEN COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'F' THEN " + f22 +
        "  ELSE NULL END AS FONTERECURSO"));
    EXPECT_TRUE(Pergunta("MG", "2020", 16, "TCES").resultado.toString().endsWith(
        "AS ISF, " + FonteMG(2020) + " AS FONTERECURSO"));

    // The two blanks before TIPORECURSO belong to the expected text. Up to 2023 the value is built
    // by a CASE; from 2024 it is a stored column with a bare alias.
    EXPECT_TRUE(Pergunta("MG", "2023", 20, "TCES").resultado.toString().endsWith(
        "ELSE '2'||CONDIA_TCE.ANO_DOC END AS  TIPORECURSO"));
    EXPECT_TRUE(Pergunta("MG", "2024", 20, "TCES").resultado.toString().endsWith(
        ", CONDIA_TCE.TIPO_RECURSO TIPORECURSO"));

    const QStringList a25 = Pergunta("MG", "2025", 29, "A").resultado.toStringList();
    EXPECT_EQ(a25.size(), 13);
    // The four entries from index 3 account for the growth from nine names in 2024 to thirteen in
    // 2025.
    EXPECT_EQ(a25.mid(3, 4), QStringList({"PROCESSO", "DTREF", "NUMEROATO", "ATO_DATA"}));
    EXPECT_EQ(Pergunta("MG", "2024", 29, "A").resultado.toStringList().size(), 9);

    // Mode "AP" of type 17 begins in 2023; in 2022 the result stays untouched.
    EXPECT_EQ(Pergunta("MG", "2023", 17, "AP").resultado.toStringList(), Lista("UG, BALCO, ISF, CONTA"));
    EXPECT_EQ(Pergunta("MG", "2022", 17, "AP").resultado, Antes());

    for (const char* ex : {"2020", "2022", "2025"})
        for (const char* modo : {"A", "S", "G", "TCES", "TCEG", "AP"})
            EXPECT_EQ(Pergunta("MG", ex, 5, modo).resultado, Antes());
    EXPECT_EQ(Pergunta("MG", "2023", 0, "G").resultado, Antes());
    EXPECT_EQ(Pergunta("MG", "2023", 11, "tces").resultado, Antes());

    QVariant r = Antes();
    // The source expression is handed in by the caller, so it can be built for 2023 although the
    // exercise text, with a letter O, cannot be converted.
    EXPECT_THROW(GetCamposContaCorrenteMG("2O23", 11, "S", r, FonteMG(2023)), std::invalid_argument);
    EXPECT_EQ(r, Antes());
}

TEST(MembroMG, Source_expression_and_unit_code_in_the_TCE_modes)
{
    // Types 11 and 30 put TABUNIDADE.CODTCE in place of CODLO; the grouping forms drop the aliases.
    const QString s = Pergunta("MG", "2023", 30, "TCES").resultado.toString();
    const QString g = Pergunta("MG", "2023", 30, "TCEG").resultado.toString();
    EXPECT_TRUE(s.contains("CONDIA_TCE.CDCATEC, TABUNIDADE.CODTCE, CONDIA_TCE.CDFUNCAO"));
    EXPECT_TRUE(s.endsWith("CONDIA_TCE.TIPO_MOV AS TIPOEMP_RPPS"));
    EXPECT_TRUE(g.endsWith(", CONDIA_TCE.TIPO_MOV"));
    EXPECT_FALSE(g.contains(" AS "));
    // Outer blanks of the fragment are trimmed before the search, so the check depends on the
    // expression and not on the spacing around it.
    EXPECT_TRUE(g.contains(FonteMG(2023).trimmed()));
}

// ---- AC

TEST(MembroAC, Edge_cases)
{
    // For type 0 the names are filled, but "S" and "G" answer with an empty text. That counts as
    // an answer, so a caller cannot use emptiness to tell whether the type is known.
    EXPECT_EQ(Pergunta("AC", "2024", 0, "A").resultado.toStringList(), Lista("UG, BALCO"));
    for (const char* modo : {"S", "G"}) {
        const Chamada c = Pergunta("AC", "2024", 0, modo);
        EXPECT_TRUE(c.respondeu);
        EXPECT_EQ(c.resultado, QVariant(QString(QLatin1String(""))));
    }
    const QString dez = "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.DVAGENCIA, "
                        "CONDIA_TCE.CONTA_XML, CONDIA_TCE.DVCONTA_XML, CONDIA_TCE.FONGRUPO, CONDIA_TCE.VINGRUPO, "
                        "CONDIA_TCE.VINCODIGO";
    EXPECT_EQ(Pergunta("AC", "2024", 5, "S").resultado.toString(), dez);
    EXPECT_EQ(Pergunta("AC", "2024", 5, "G").resultado.toString(), dez);
    // Type 10 lies just past the table and -1 just before it.
    for (int tipo : {10, -1})
        for (const char* modo : {"A", "S", "G"})
            EXPECT_EQ(Pergunta("AC", "2024", tipo, modo).resultado, Antes());
    // The exercise is not read: any text, also one that is no number, gives the same answers.
    for (const char* ex : {"2010", "2030", "abc", ""})
        for (int tipo = 0; tipo <= 9; ++tipo)
            EXPECT_EQ(Pergunta("AC", ex, tipo, "S").resultado, Pergunta("AC", "2024", tipo, "S").resultado);
}

// ---- AM

TEST(MembroAM, Edge_cases)
{
    EXPECT_EQ(Pergunta("AM", "2024", 1, "A").resultado.toStringList(), Lista("UG, CODLO, FONCODIGO"));
    EXPECT_EQ(Pergunta("AM", "2025", 1, "A").resultado.toStringList(),
              Lista("UG, CODLO, FONINDUSO, FONGRUPO, FONCODIGO"));
    // An exercise after 2025 keeps the 2025 layout, and the next line makes sure that this layout
    // really differs from 2024.
    EXPECT_EQ(Pergunta("AM", "2030", 19, "S").resultado, Pergunta("AM", "2025", 19, "S").resultado);
    EXPECT_NE(Pergunta("AM", "2024", 19, "S").resultado, Pergunta("AM", "2025", 19, "S").resultado);
    // Grouping has to repeat each COALESCE in full, without aliases. Number, supplier and name
    // each fall back on a second column when the first is NULL.
    EXPECT_EQ(Pergunta("AM", "2024", 13, "G").resultado.toString(),
              "CONDIA_TCE.UG, COALESCE(CONDIA_TCE.CONTRATO, CONDIA_TCE.NUMCONTRATO), CONDIA_TCE.ANO_CONTRATO, "
              "CONDIA_TCE.CONTRATO_ADIT, CONDIA_TCE.CONTRATO_ADIT_ANO, COALESCE(CONDIA_TCE.FORN_IDENT, "
              "DF_CONTR.AUDESP_NUMERO), COALESCE(CONDIA_TCE.FORN_TIPO, DF_CONTR.CODTIP), COALESCE(DESFOR.NOME, "
              "DF_CONTR.NOME)");
    // Takes the third character of CDCATEC. The CASE gives '2' for FICHA_DES from 8000 to 8999;
    // 7999 and 9000 both give '1'.
    EXPECT_EQ(Pergunta("AM", "2024", 19, "G").resultado.toString(),
              "CONDIA_TCE.UG, CONDIA_TCE.FONCODIGO, CONDIA_TCE.CDFUNCAO, CONDIA_TCE.CDSUBFUNCAO, "
              "SUBSTRING(CONDIA_TCE.CDCATEC FROM 3 FOR 1), CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC, "
              "CASE WHEN FICHA_DES >= 8000 AND FICHA_DES < 9000 THEN '2' ELSE '1' END");
    for (const char* ex : {"2024", "2025"}) {
        // Type 0 answers "A" and "S" but has no grouping form.
        EXPECT_EQ(Pergunta("AM", ex, 0, "G").resultado, Antes());
        EXPECT_TRUE(Pergunta("AM", ex, 0, "A").respondeu);
        EXPECT_TRUE(Pergunta("AM", ex, 0, "S").respondeu);
    }
    for (int tipo : {34, -1})
        for (const char* modo : {"A", "S", "G"})
            EXPECT_EQ(Pergunta("AM", "2024", tipo, modo).resultado, Antes());
    for (const char* modo : {"s", "L", ""})
        EXPECT_EQ(Pergunta("AM", "2024", 6, modo).resultado, Antes());
    // A single name still comes back as a list, not as a text.
    EXPECT_EQ(Pergunta("AM", "2024", 5, "A").resultado.toStringList(), QStringList({"CODRE"}));
    QVariant r = Antes();
    EXPECT_THROW(GetCamposContaCorrenteAM("20x5", 5, "A", r), std::invalid_argument);
    EXPECT_EQ(r, Antes());
}

// ---- BA

TEST(MembroBA, Edge_cases)
{
    const QString isf = "CONDIA_TCE.UG, CONDIA_TCE.BALCO, "
                        "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF";
    EXPECT_EQ(Pergunta("BA", "2015", 0, "S").resultado.toString(), isf);
    // The layout of type 0 moves to type 1 in 2016, so the same number must not be carried from
    // one exercise to the next.
    EXPECT_EQ(Pergunta("BA", "2016", 0, "S").resultado, Antes());
    EXPECT_EQ(Pergunta("BA", "2016", 1, "S").resultado.toString(), isf);

    const QStringList a13 = Pergunta("BA", "2013", 8, "A").resultado.toStringList();
    const QStringList a14 = Pergunta("BA", "2014", 8, "A").resultado.toStringList();
    EXPECT_EQ(a13.size(), 14);
    EXPECT_EQ(a13.last(), "DATA_XML");
    EXPECT_EQ(a14.size(), 16);
    // Everything from index 14 on: the two names that 2014 adds after the fourteen of 2013.
    EXPECT_EQ(a14.mid(14), QStringList({"NUMEROATO", "TIPOATO"}));

    // Type 99 answers in exercises far before and after the change, while its neighbour 100 does
    // not.
    for (const char* ex : {"2000", "2015", "2016", "2040"}) {
        EXPECT_EQ(Pergunta("BA", ex, 99, "A").resultado.toStringList(), Lista("UG, BALCO, FICHA_DES"));
        EXPECT_EQ(Pergunta("BA", ex, 100, "A").resultado, Antes());
        for (int tipo : {0, 1, 9, 99})
            EXPECT_EQ(Pergunta("BA", ex, tipo, "G").resultado, Antes());
    }
    EXPECT_EQ(Pergunta("BA", "2015", 26, "A").resultado, Antes());
    // Type 9 takes ISF straight from CONDIA_TCE, without the fallback to CONPLA_TCE used by type
    // 1.
    EXPECT_EQ(Pergunta("BA", "2016", 9, "S").resultado.toString(),
              "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.ISF");
    QVariant r = Antes();
    EXPECT_THROW(GetCamposContaCorrenteBA("2O16", 1, "S", r), std::invalid_argument);
    EXPECT_EQ(r, Antes());
}

// ---- MT

TEST(MembroMT, Edge_cases)
{
    // The 2015 table leaves out FORN_TIPO; the other table puts it before FORN_IDENT.
    EXPECT_EQ(Pergunta("MT", "2015", 3, "S").resultado.toString(),
              "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_IDENT");
    EXPECT_EQ(Pergunta("MT", "2016", 3, "S").resultado.toString(),
              "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT");
    EXPECT_EQ(Pergunta("MT", "2015", 28, "A").resultado, Antes());
    EXPECT_EQ(Pergunta("MT", "2020", 28, "A").resultado.toStringList(),
              Lista("UG, BALCO, CODDIVIDA_FUNDADA, PROCESSO"));
    const QStringList a66 = Pergunta("MT", "2020", 66, "A").resultado.toStringList();
    EXPECT_EQ(a66.size(), 18);
    // Types 66 and 81 share one list of eighteen names, so a change to one must be made to both.
    EXPECT_EQ(Pergunta("MT", "2020", 81, "A").resultado.toStringList(), a66);
    EXPECT_EQ(Pergunta("MT", "2020", 37, "S").resultado.toString(), "CONDIA_TCE.UG, CONDIA_TCE.BALCO");
    // Gaps in the numbering: 67 gives no answer although 66 and 81 do.
    for (int tipo : {35, 67, 84})
        EXPECT_EQ(Pergunta("MT", "2020", tipo, "A").resultado, Antes());
    for (int tipo : {0, 1, 47})
        EXPECT_EQ(Pergunta("MT", "2020", tipo, "G").resultado, Antes());
    // A NULL FONINDUSO is selected as 0, and the alias restores the column name.
    EXPECT_TRUE(Pergunta("MT", "2020", 47, "S").resultado.toString().contains(
        ", COALESCE(CONDIA_TCE.FONINDUSO, 0) AS FONINDUSO, "));
    // The exercise is compared as text: only "2015" itself takes the 2015 table; nothing raises.
    for (const char* ex : {"15", "02015", " 2015", "2015 ", "2014", "x"}) {
        // Types 3 and 28 are used because their answers differ between the two tables, so taking
        // the wrong one would show.
        EXPECT_EQ(Pergunta("MT", ex, 3, "S").resultado, Pergunta("MT", "2016", 3, "S").resultado) << ex;
        EXPECT_EQ(Pergunta("MT", ex, 28, "A").resultado, Pergunta("MT", "2016", 28, "A").resultado) << ex;
    }
}

TEST(MembroMT, Expense_nature_with_sub_detail)
{
    // Joins the nature and its sub-detail with a dot: CDCATEC '339030' with a NULL SUBDESDOBRO
    // gives '339030.00'. Without the COALESCE the NULL would make the whole result NULL.
    const QString cat = "CONDIA_TCE.CDCATEC||'.'||COALESCE(CONDIA_TCE.SUBDESDOBRO, '00')";
    EXPECT_TRUE(Pergunta("MT", "2016", 11, "S").resultado.toString().contains(", " + cat + " AS CDCATEC, "));
    // Types 24 and 82 select it without an alias.
    for (const char* ex : {"2015", "2016"})
        EXPECT_TRUE(Pergunta("MT", ex, 24, "S").resultado.toString().contains(", " + cat + ", ")) << ex;
    // The comma right after the expression is what proves that no alias follows it.
    EXPECT_TRUE(Pergunta("MT", "2016", 82, "S").resultado.toString().contains(", " + cat + ", "));
}

} // namespace
