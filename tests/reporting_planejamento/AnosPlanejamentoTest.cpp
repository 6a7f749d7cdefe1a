// Year rules of the planning documents at their boundaries.
#include "reporting/planejamento/AnosPlanejamento.h"

#include <gtest/gtest.h>

namespace {

TEST(AnosPlanejamento, PlanColumnOfTheExercise)
{
    const struct {
        int exercicio, coluna;
    } casos[] = {
        {2021, 1}, {2022, 1}, {2023, 2}, {2025, 4}, // the plan 2022-2025
        {2026, 1}, {2027, 2}, {2029, 4}, {2030, 1}, // the plan 2026-2029
    };
    for (const auto& c : casos)
        EXPECT_EQ(ColunaAnoPlano(c.exercicio), c.coluna) << c.exercicio;
}

} // namespace
