#pragma once
// Number and date texts with explicit separators: nothing here reads or changes the process locale.
#include "platform/rtl/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>

// The conversion error of the run-time library: a text that is not the number or date asked for.
// Messages: "'abc' is not a valid integer value", "'abc' is not a valid floating point value".
class ConvertError : public std::invalid_argument {
public:
    explicit ConvertError(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// ---- Text to number -------------------------------------------------------------------------
// Integers: leading blanks, an optional sign, then decimal digits or hexadecimal digits after
// "$" or "0x"; nothing may follow. Out of range counts as invalid.
std::optional<int> TryStrToInt(const QString& text);
std::optional<qint64> TryStrToInt64(const QString& text);
int StrToInt(const QString& text);        // throws ConvertError
qint64 StrToInt64(const QString& text);   // throws ConvertError
int StrToIntDef(const QString& text, int defaultValue);
qint64 StrToInt64Def(const QString& text, qint64 defaultValue);

// Floats: blanks around, an optional sign, digits with at most one decimalSeparator, an optional
// exponent ("1,5E3" with ','); no thousands separators.
std::optional<double> TryStrToFloat(const QString& text, QChar decimalSeparator = u'.');
double StrToFloat(const QString& text, QChar decimalSeparator = u'.'); // throws ConvertError
double StrToFloatDef(const QString& text, double defaultValue, QChar decimalSeparator = u'.');

// ---- Number to text -------------------------------------------------------------------------
// FormatFloat patterns: up to three sections "positive;negative;zero"; '0' a digit always shown,
// '#' a digit shown when significant, the first '.' the decimal point (decimalSeparator in the
// output), ',' anywhere turns on thousands grouping (thousandSeparator); text in '...' or "..."
// and any other character is copied. The value is rounded half away from zero to the pattern's
// decimals; a double is first taken to 15 significant digits (0.1 + 0.2 -> "0.30", 1.005 -> "1.01").
// A value that rounds to zero never shows a minus sign. An empty pattern gives FloatToStr's text.
// Scientific patterns ("0.00E+00") are not supported (std::invalid_argument).
QString FormatFloat(const QString& format, double value, QChar decimalSeparator = u'.',
                    QChar thousandSeparator = u',');
QString FormatFloat(const QString& format, const Decimal& value, QChar decimalSeparator = u'.',
                    QChar thousandSeparator = u',');
// Shortest text of the value with 15 significant digits: "1234.5", "0.3", "1E20", "1.5E-7".
QString FloatToStr(double value, QChar decimalSeparator = u'.');

// ---- Dates ----------------------------------------------------------------------------------
// Delphi date patterns, letters in any case: d dd, m mm, yy yyyy (yyy = yyyy), h hh, n nn,
// s ss, z zzz; "m"/"mm" right after an hour means minutes. '/' and ':' are copied as they stand;
// text in '...' or "..." and other characters are copied. Locale-dependent specifiers
// (c, t, ddd and longer, mmm and longer, am/pm, e, g) throw std::invalid_argument.
// An invalid (null) date formats as the zero date 1899-12-30 00:00, as a null date field reads.
QString FormatDateTime(const QString& format, const QDateTime& value);
QString FormatDateTime(const QString& format, const QDate& value);

// Delphi TDateTime: days since 1899-12-30 with the time of day as the fraction (for dates before
// it the fraction still counts forward: -1.25 is 1899-12-29 06:00). Date and time fields are
// taken as they stand, without time-zone conversion; milliseconds are rounded. A null date is 0
// (the zero date); a value that is no date (NaN, beyond +-1e8 days) gives a null QDateTime.
double ToTDateTime(const QDateTime& value);
double ToTDateTime(const QDate& value);
QDateTime FromTDateTime(double value, Qt::TimeSpec zona = Qt::LocalTime);
