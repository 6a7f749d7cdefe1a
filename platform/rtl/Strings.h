#pragma once
// Small text helpers of the data layer.
#include <QString>
#include <QStringList>

// The SQL string literal of a text: enclosed in single quotes, every single quote doubled
// ("D'Ávila" -> "'D''Ávila'"). The one way this system writes a literal into SQL text.
QString QuotedStr(const QString& text);

// The ASCII digits '0'..'9' of the text, in order.
QString OnlyDigits(const QString& text);

// Characters up to ' ' (blanks and control characters) removed from both ends / the start / the end.
QString Trim(const QString& text);
QString TrimLeft(const QString& text);
QString TrimRight(const QString& text);

// Comparison without regard to case: 0 when equal, <0 / >0 by order.
int CompareText(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);

// The text cut at every character of delimiters; empty pieces are kept ("a;;b" -> "a", "", "b"),
// an empty text gives one empty piece.
QStringList SplitString(const QString& text, const QString& delimiters);
