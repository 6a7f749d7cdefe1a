// Year rules of the court's layouts at their boundaries.
#include "reporting/core/LayoutEtalvor.h"

#include <gtest/gtest.h>

namespace {

// Checks the year-dependent rules as plain functions of the exercise, comparing their results with
// literals for years around each boundary. The boundaries differ: the second layout and its paths
// start in 2026, the court's numbering in 2025, so 2025 combines the new numbering with the first
// layout's paths.
TEST(LayoutEtalvor, SecondLayoutFromExercise2026)
{
    struct Caso {
        int exercicio;
        bool v2;
        const char* caminho;
        const char* contabil;
    };
    const Caso casos[] = {
        {2024, false, "/execucaoorcamentaria/empenho/enviar", "/registroscontabeis/finalizarEnvio"},
        {2025, false, "/execucaoorcamentaria/empenho/enviar", "/registroscontabeis/finalizarEnvio"},
        {2026, true, "/v2/execucaoorcamentaria/empenho/enviar", "/v2/registroscontabeis/municipais/finalizarEnvio"},
        {2027, true, "/v2/execucaoorcamentaria/empenho/enviar", "/v2/registroscontabeis/municipais/finalizarEnvio"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.exercicio);
        EXPECT_EQ(LayoutV2(c.exercicio), c.v2);
        EXPECT_EQ(CaminhoEtalvor(c.exercicio, QStringLiteral("/execucaoorcamentaria/empenho/enviar")),
                  QString::fromLatin1(c.caminho));
        // The third argument gives the second layout's path where it is not just "/v2" plus the
        // first one: here "municipais" is inserted too.
        EXPECT_EQ(CaminhoEtalvor(c.exercicio, QStringLiteral("/registroscontabeis/finalizarEnvio"),
                                 QStringLiteral("/v2/registroscontabeis/municipais/finalizarEnvio")),
                  QString::fromLatin1(c.contabil));
    }
}

TEST(LayoutEtalvor, CourtNumberingFromRecordsOf2025)
{
    EXPECT_FALSE(NumeracaoEtalvor(0));
    EXPECT_FALSE(NumeracaoEtalvor(2024));
    EXPECT_TRUE(NumeracaoEtalvor(2025));
    EXPECT_TRUE(NumeracaoEtalvor(2026));
}

TEST(LayoutEtalvor, KeysOfAnExerciseBeginWithItsLastTwoDigits)
{
    EXPECT_EQ(PrefixoChaveExercicio(2025), QStringLiteral("25"));
    EXPECT_EQ(PrefixoChaveExercicio(2026), QStringLiteral("26"));
    EXPECT_EQ(PrefixoChaveExercicio(2027), QStringLiteral("27"));
    // The leading zero is kept, so the prefix stays two characters wide: 2105 gives "05", not "5".
    EXPECT_EQ(PrefixoChaveExercicio(2105), QStringLiteral("05"));
}

} // namespace
