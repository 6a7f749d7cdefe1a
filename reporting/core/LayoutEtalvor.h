#pragma once
// Year rules of the court's layouts, in one place.
//
// Exercise layout: up to exercise 2025 the court's service takes its paths as first published;
// from 2026 on it takes them under "/v2" (the accounting package's paths also move under
// "municipais"), and the documents of that layout carry the keys added with it. Every path and
// key that depends on the exercise asks LayoutV2 or builds its path through CaminhoEtalvor.
//
// Court numbering: contracts, bids and commitments of 2025 on are known to the court by the
// numbers given in the court's own system ("15/25", the bid's process, the commitment's number
// alone); earlier ones by their former codes. NumeracaoEtalvor answers for a record's own year.
#include <QString>

// Last exercise of the first layout.
inline constexpr int kUltimoExercicioLayoutV1 = 2025;
// First year of the court's own numbering of contracts, bids and commitments.
inline constexpr int kPrimeiroAnoNumeracaoEtalvor = 2025;

// True for exercises 2026 and later.
constexpr bool LayoutV2(int aExercicio)
{
    return aExercicio > kUltimoExercicioLayoutV1;
}

// True for records of 2025 and later.
constexpr bool NumeracaoEtalvor(int aAno)
{
    return aAno >= kPrimeiroAnoNumeracaoEtalvor;
}

// Keys of the rows of an exercise begin with the exercise's last two digits ("26" for 2026): the
// prefix that tells them from the rows carried over from the exercise before.
QString PrefixoChaveExercicio(int aExercicio);

// aCaminho with "/v2" in front for exercises 2026 and later.
QString CaminhoEtalvor(int aExercicio, const QString& aCaminho);
// The path of the exercise's layout where the second layout's path differs beyond the prefix.
QString CaminhoEtalvor(int aExercicio, const QString& aCaminhoV1, const QString& aCaminhoV2);
