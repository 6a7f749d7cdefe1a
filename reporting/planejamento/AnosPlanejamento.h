#pragma once
// Year rules of the planning documents, in one place (the court layout's own rules, "/v2" and the
// key prefix of an exercise, are in reporting/core/LayoutEtalvor.h).
//
// The multi-year plan runs four years: the plan 2026-2029 lives in the planning tables of the
// second layout (PLA_*, laws in AUTORCAM); the plan 2022-2025 in the tables of that time (PPA_*,
// laws in PPA_CADASTRO). A value of one plan year is the column 1 to 4 of that year.
#include "reporting/core/LayoutEtalvor.h"

inline constexpr int kAnoInicioPPA = 2026;
inline constexpr int kAnoFimPPA = 2029;
// First year of the plan kept in the tables up to 2025.
inline constexpr int kAnoInicioPPAAnterior = 2022;

// The plan column (1 to 4) of an exercise year in the plan of that exercise's layout; 1 for a year
// outside the plan.
constexpr int ColunaAnoPlano(int aExercicio)
{
    const int inicio = LayoutV2(aExercicio) ? kAnoInicioPPA : kAnoInicioPPAAnterior;
    const int coluna = aExercicio - inicio + 1;
    return coluna >= 1 && coluna <= 4 ? coluna : 1;
}

// The first year whose hearings a law's document lists, whatever the exercise.
inline constexpr int kPrimeiroAnoAudiencias = 2025;

// First year of the plan that an exercise belongs to, in the tables of that exercise's layout.
constexpr int AnoInicioPlano(int aExercicio)
{
    return LayoutV2(aExercicio) ? kAnoInicioPPA : kAnoInicioPPAAnterior;
}
