// The table routine that reads every member: item forms, references, grouping forms, bands.
#include "tests/pcasp_cc/TesteComum.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace contacorrente;

namespace {

using enum Forma;

// An item has a name, a select form and, where given, its own grouping form. Without the third
// field the grouping form is the select form with its "AS alias" cut off, as for ROTULADO.
// EXPLICITO labels its column without AS, so it spells out the grouping form itself.
const Item kItens[] = {
    {"NOME", "(SELECT FIRST 1 X.NOME FROM DESFOR X ORDER BY X.CODIF)"},
    {"ROTULADO", "COALESCE(CONDIA_TCE.FONRO,0) AS FONRO"},
    {"EXPLICITO", "CONDIA_TCE.TIPO_RECURSO TIPORECURSO", "CONDIA_TCE.TIPO_RECURSO"},
    {"FONTE", "%FONTE% AS FONTERECURSO"},
};

// A row gives the first and last type, the first and last year (both ends included) and the
// answers by mode. Inside an answer "=A" pulls in another mode's list, {NOME} pulls in an item,
// and quotes keep the comma of COALESCE(A, B) from splitting it in two.
const Linha kLinhas[] = {
    {1, 1, kAnoMin, kAnoMax,
     {{{"A", Lista, " UG ,BALCO,  ISF "},
       {"S", Select, R"~(=A, "COALESCE(A, B) AS X", {NOME} AS NOME, {ROTULADO}, {EXPLICITO})~"},
       {"G", Grupo, "=S"},
       {"SG", Grupo, "UG, {NOME} NOME, {FONTE}"},
       {"T", Texto, "CONDIA_TCE.UG,CONDIA_TCE.BALCO "},
       {"X|Y", Select, "=S, CODRE"}}}},
    // Bands and later rows.
    {2, 3, kAnoMin, 2020, {{{"A", Lista, "ANTES"}}}},
    {2, 3, 2021, kAnoMax, {{{"A", Lista, "DEPOIS"}}}},
    {3, 3, 2021, 2021, {{{"A", Lista, "SO_2021"}}}},
    {4, 4, kAnoMin, kAnoMax, {{{"*", Limpa, ""}}}},
    {5, 5, kAnoMin, kAnoMax, {{{"*", Limpa, ""}, {"S", Texto, ""}}}},
    {6, 8, kAnoMin, kAnoMax, {{{"S", Select, "{FONTE}"}}}},
};

const Tabela kTabela{Exercicio::Inteiro, nullptr, ", ", kItens, kLinhas};

Chamada Resolve(const Tabela& t, const QString& exercicio, int tipo, const QString& modo,
                const QString& fonte = QString())
{
    // Starting from a known value lets the tests tell a result left alone from one that was
    // cleared, as both cases return false.
    QVariant r = Antes();
    const bool ok = ResolveTabela(t, exercicio, tipo, modo, r, fonte);
    return {ok, r};
}

TEST(TabelaDeColunas, Item_forms_in_select_and_grouping)
{
    EXPECT_EQ(Resolve(kTabela, "2020", 1, "A").resultado.toStringList(), QStringList({"UG", "BALCO", "ISF"}));
    // The names pulled in by "=A" gain the CONDIA_TCE. prefix here, though the same list answers
    // mode "A" as plain names. Quoted text and items go in as written.
    EXPECT_EQ(Resolve(kTabela, "2020", 1, "S").resultado.toString(),
              "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.ISF, COALESCE(A, B) AS X, "
              "(SELECT FIRST 1 X.NOME FROM DESFOR X ORDER BY X.CODIF) AS NOME, COALESCE(CONDIA_TCE.FONRO,0) AS FONRO, "
              "CONDIA_TCE.TIPO_RECURSO TIPORECURSO");
    // The list has the same seven expressions as "S" in the same order, without labels:
    // "COALESCE(A, B) AS X" becomes "COALESCE(A, B)", and {NOME} AS NOME leaves just the subquery.
    EXPECT_EQ(Resolve(kTabela, "2020", 1, "G").resultado.toString(),
              "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.ISF, COALESCE(A, B), "
              "(SELECT FIRST 1 X.NOME FROM DESFOR X ORDER BY X.CODIF), COALESCE(CONDIA_TCE.FONRO,0), "
              "CONDIA_TCE.TIPO_RECURSO");
    EXPECT_EQ(Resolve(kTabela, "2020", 1, "SG", "F.X||F.Y").resultado.toString(),
              "CONDIA_TCE.UG, (SELECT FIRST 1 X.NOME FROM DESFOR X ORDER BY X.CODIF), F.X||F.Y");
    // A Texto answer is neither split nor trimmed: the trailing blank stays and no blank is added
    // after the comma.
    EXPECT_EQ(Resolve(kTabela, "2020", 1, "T").resultado.toString(), "CONDIA_TCE.UG,CONDIA_TCE.BALCO ");
    // One answer for two modes; a reference to a Select answer keeps its select form.
    for (const char* m : {"X", "Y"})
        EXPECT_TRUE(Resolve(kTabela, "2020", 1, m).resultado.toString().endsWith("TIPORECURSO, CONDIA_TCE.CODRE"));
}

TEST(TabelaDeColunas, Modes_are_exact_and_unanswered_leaves_the_result)
{
    // Case and blanks count in a mode. "X|Y" answers for X and for Y but is not a mode itself, and
    // "*" asked for by name finds nothing in this row.
    for (const char* m : {"a", "s", "", " S", "S ", "X|Y", "L", "*"}) {
        const Chamada c = Resolve(kTabela, "2020", 1, m);
        EXPECT_FALSE(c.respondeu) << m;
        EXPECT_EQ(c.resultado, Antes()) << m;
    }
    const Chamada c = Resolve(kTabela, "2020", 99, "A");
    EXPECT_FALSE(c.respondeu);
    EXPECT_EQ(c.resultado, Antes());
}

TEST(TabelaDeColunas, Bands_and_later_rows)
{
    struct Caso { const char* exercicio; int tipo; const char* esperado; };
    // Type 3 in 2021 fits both the DEPOIS row and the SO_2021 row, and the later one wins; in 2022
    // only DEPOIS fits. " 2021" and "+2021" show that the band is picked by the converted number,
    // and "-5" that the lowest band reaches below zero.
    for (const Caso& c : {Caso{"2020", 2, "ANTES"}, Caso{"2021", 2, "DEPOIS"}, Caso{"1900", 2, "ANTES"},
                          Caso{"2999", 2, "DEPOIS"}, Caso{"2020", 3, "ANTES"}, Caso{"2021", 3, "SO_2021"},
                          Caso{"2022", 3, "DEPOIS"}, Caso{" 2021", 3, "SO_2021"}, Caso{"+2021", 3, "SO_2021"},
                          Caso{"-5", 3, "ANTES"}})
        EXPECT_EQ(Resolve(kTabela, c.exercicio, c.tipo, "A").resultado.toStringList(), QStringList({c.esperado}))
            << c.exercicio << " " << c.tipo;
}

TEST(TabelaDeColunas, Clearing_is_no_answer_but_an_answer_after_it_is)
{
    for (const char* m : {"A", "L", "", "qualquer"}) {
        const Chamada c = Resolve(kTabela, "2020", 4, m);
        EXPECT_FALSE(c.respondeu);
        // An invalid QVariant also converts to an empty string, so the type check is what shows
        // that a string was stored.
        EXPECT_EQ(c.resultado.typeId(), QMetaType::QString);
        EXPECT_TRUE(c.resultado.toString().isEmpty());
    }
    // The row clears first, then its empty Texto for "S" still counts as an answer, so the call
    // returns true.
    const Chamada c = Resolve(kTabela, "2020", 5, "S");
    EXPECT_TRUE(c.respondeu);
    EXPECT_EQ(c.resultado, QVariant(QString(QLatin1String(""))));
}

TEST(TabelaDeColunas, Source_expression_is_put_into_the_labelled_items)
{
    // The expression goes in untrimmed: its own trailing blank plus the one before AS give two
    // blanks in the result.
    EXPECT_EQ(Resolve(kTabela, "2020", 6, "S", " A||B ").resultado.toString(), " A||B  AS FONTERECURSO");
    EXPECT_EQ(Resolve(kTabela, "2020", 7, "S").resultado.toString(), " AS FONTERECURSO");
}

TEST(TabelaDeColunas, Exercise_reading)
{
    // Integer: converted before anything else, also for a type without a row.
    QVariant r = Antes();
    EXPECT_THROW(ResolveTabela(kTabela, "20x5", 99, "L", r), std::invalid_argument);
    EXPECT_EQ(r, Antes());

    const Linha porTexto[] = {
        {1, 1, kExercicioIgual, kExercicioIgual, {{{"A", Lista, "IGUAL"}}}},
        {1, 1, kExercicioOutro, kExercicioOutro, {{{"A", Lista, "OUTRO"}}}},
    };
    // The year is compared as text with "2015", so "02015" and " 2015" land in the OUTRO row even
    // though an integer reading would take both as 2015.
    const Tabela texto{Exercicio::Texto, "2015", ", ", {}, porTexto};
    EXPECT_EQ(Resolve(texto, "2015", 1, "A").resultado.toStringList(), QStringList({"IGUAL"}));
    for (const char* ex : {"02015", " 2015", "2015 ", "15", "", "abc", "2016"})
        EXPECT_EQ(Resolve(texto, ex, 1, "A").resultado.toStringList(), QStringList({"OUTRO"})) << ex;

    const Linha semAno[] = {{1, 1, kAnoMin, kAnoMax, {{{"A", Lista, "SEMPRE"}}}}};
    // With Nenhum the year is not read at all, so "abc" and the empty string raise no error.
    const Tabela nenhum{Exercicio::Nenhum, nullptr, ", ", {}, semAno};
    for (const char* ex : {"", "abc", "2015"})
        EXPECT_EQ(Resolve(nenhum, ex, 1, "A").resultado.toStringList(), QStringList({"SEMPRE"})) << ex;
}

TEST(TabelaDeColunas, Malformed_tables_are_reported)
{
    // One fault for each type, in order: an unknown item, a reference to a mode the row does not
    // have, an expression without quotes, an unclosed quote, an empty item between two commas, and
    // a reference to a Texto answer.
    const Linha ruins[] = {
        {1, 1, kAnoMin, kAnoMax, {{{"S", Select, "UG, {NAO_EXISTE}"}}}},
        {2, 2, kAnoMin, kAnoMax, {{{"S", Select, "=A"}}}},
        {3, 3, kAnoMin, kAnoMax, {{{"S", Select, "CDCATEC+SUB AS CDCATEC"}}}},
        {4, 4, kAnoMin, kAnoMax, {{{"S", Select, R"~(UG, "aberto)~"}}}},
        {5, 5, kAnoMin, kAnoMax, {{{"S", Select, "UG,, BALCO"}}}},
        {6, 6, kAnoMin, kAnoMax, {{{"T", Texto, "x"}, {"S", Select, "=T"}}}},
    };
    // Nenhum matters here: std::invalid_argument derives from std::logic_error, so a year
    // conversion that failed on the empty string would satisfy the check below for the wrong
    // reason.
    const Tabela t{Exercicio::Nenhum, nullptr, ", ", {}, ruins};
    for (int tipo = 1; tipo <= 6; ++tipo) {
        QVariant r;
        EXPECT_THROW(ResolveTabela(t, QString(), tipo, "S", r), std::logic_error) << tipo;
    }
}

TEST(TabelaDeColunas, Exercise_as_integer)
{
    struct Caso { const char* texto; int valor; };
    for (const Caso& c : {Caso{"2024", 2024}, Caso{"  2024", 2024}, Caso{"+2024", 2024}, Caso{"-1", -1},
                          Caso{"02015", 2015}, Caso{"2147483647", 2147483647}, Caso{"-2147483648", INT_MIN}})
        EXPECT_EQ(ExercicioInteiro(c.texto), c.valor) << c.texto;
    // Blanks may lead but not follow, a tab does not count as a blank, and the values one past
    // either end of the int range are refused, not wrapped.
    for (const char* texto : {"", " ", "2024 ", "20x4", "2024.0", "+", "2147483648", "-2147483649",
                              "99999999999999999999", "\t2024"})
        EXPECT_THROW(ExercicioInteiro(texto), std::invalid_argument) << texto;
    EXPECT_THROW(ExercicioInteiro(QString::fromUtf8("２０２４")), std::invalid_argument);
    try {
        ExercicioInteiro("20x5");
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "'20x5' is not a valid integer value");
    }
}

TEST(TabelaDeColunas, Grouping_form_drops_only_a_trailing_alias)
{
    EXPECT_EQ(SemAlias("DESFOR.NOME AS DESFOR_NOME"), "DESFOR.NOME");
    EXPECT_EQ(SemAlias("CASE WHEN X THEN 1 ELSE 0 END AS  TIPORECURSO"), "CASE WHEN X THEN 1 ELSE 0 END");
    EXPECT_EQ(SemAlias("COALESCE(A,0) as fonro "), "COALESCE(A,0)");
    // The AS inside CAST is followed by "INTEGER)", which is not a bare name at the end of the
    // text, so nothing is cut. In "CONDIA_TCE.BAS" the letters AS only end a longer word.
    EXPECT_EQ(SemAlias("CAST(X AS INTEGER)"), "CAST(X AS INTEGER)");
    EXPECT_EQ(SemAlias("CONDIA_TCE.UG"), "CONDIA_TCE.UG");
    EXPECT_EQ(SemAlias("CONDIA_TCE.BAS"), "CONDIA_TCE.BAS");
}

} // namespace
