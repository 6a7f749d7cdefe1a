#pragma once
// Small pieces shared by the rule tables of the rules service: year bands, code sets written as
// blank-separated texts, and the check of the table aliases that callers put into the conditions.
#include <QString>

#include <climits>

namespace regras {

inline constexpr int kAnoMin = INT_MIN;
inline constexpr int kAnoMax = INT_MAX;

// Whether `valor` is one of the codes of `lista` (codes separated by single blanks: "500 502 711").
// A null list holds every value; an empty value is in no list.
bool EstaEm(const char* lista, const QString& valor);

// Whether `texto` begins with one of the prefixes of `lista` (blank-separated).
bool ComecaCom(const char* lista, const QString& texto);

// A table alias as it goes into a condition: the text trimmed, which must be empty or an SQL
// identifier (a letter or '_', then letters, digits, '_' or '$'); anything else raises EPCASP.
QString Apelido(const QString& alias);

} // namespace regras
