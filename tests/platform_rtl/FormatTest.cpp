/*
 * Checks the conversions between text and numbers or dates: pattern formatting of doubles and
 * Decimal values, general number text, strict number parsing, and the day count that stands for a
 * date and time. Formatting is compared as exact text, mostly from tables of pattern, value and
 * result. A failed parse shows in one of three ways, depending on the function called: an empty
 * optional, the caller's default, or a ConvertError whose message quotes the input.
 */
#include "platform/rtl/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A pattern has up to three sections, for positive, negative and zero values. The section is
// picked after rounding, so 0.001 under two decimals uses the zero section. A negative section
// supplies its own sign, as in (12.30), while an empty one falls back to the first section with a
// minus. Digits fill the places from the right, so 74000123 in 00000-000 gives 74000-123, and a
// percent sign is plain text that does not multiply by 100.
TEST(FormatFloat, DoublePatterns)
{
    struct Case {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {"0.00", 1234.5, "1234.50"},
        {"0.00", 0.1 + 0.2, "0.30"},
        {"0.00", 1.005, "1.01"},        // 15 significant digits, then half away from zero
        {"0.00", 0.285, "0.29"},
        {"0.00", -1.005, "-1.01"},
        {"0.00", -1234.5, "-1234.50"},
        {"0.00", -0.001, "0.00"},       // rounds to zero: no minus sign
        {"0.00", 0.0, "0.00"},
        {"0.00", -0.0, "0.00"},
        {"0.00", 999.995, "1000.00"},   // carry through every digit
        {"0.0000", 1234.5, "1234.5000"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.##", 5.0, "5"},
        {"0.##", 5.1, "5.1"},
        {"0.0#", 5.0, "5.0"},
        {"#", 0.0, ""},
        {"#.##", 0.5, ".5"},
        {".00", 12.5, "12.50"},
        {"00000", 42, "00042"},
        {"00000-000", 74000123, "74000-123"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", 123.4, "123.40"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0", 1000, "1,000"},
        {"#,##0.00", 0.5, "0.50"},
        {"0.00;(0.00)", -12.3, "(12.30)"},
        {"0.00;(0.00);'zero'", 0.0, "zero"},
        {"0.00;(0.00);'zero'", 0.001, "zero"},
        {"0.00;;'zero'", -5, "-5.00"},
        {"'R$ '#,##0.00", 1500, "R$ 1,500.00"},
        {"0.00 %", 12.345, "12.35 %"},
        {"0.00", 1e15, "1000000000000000.00"},
        {"0.00", 123456789012.345, "123456789012.35"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
}

TEST(FormatFloat, ChosenSeparators)
{
    // In the pattern, ',' and '.' keep their fixed roles of grouping and decimal mark; the
    // arguments only choose the characters written, decimal mark first.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891, u',', u'.'), "1.234.567,89");
    EXPECT_EQ(FormatFloat("0.00", 1234.5, u',', u'.'), "1234,50");
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, u'.', QChar()), "1234.50"); // no thousands separator
}

// A Decimal does not pass through a double, whose 15 reliable digits would spoil the 18-digit and
// 19-digit rows. Rounding is still half away from zero: -12.345 gives -12.35, and
// 922337203685477.5807 gives .58 at the end.
TEST(FormatFloat, DecimalValuesAreFormattedFromTheirDigits)
{
    struct Case {
        const char* format;
        Decimal value;
        const char* expected;
    } cases[] = {
        {"0.00", Decimal(12345, 1), "1234.50"},
        {"0.00", Decimal(3, 1), "0.30"},
        {"0.00", Decimal(-12345, 3), "-12.35"},
        {"0.00", Decimal(-4, 3), "0.00"},
        {"0.0000", Decimal(12345, 1), "1234.5000"},
        {"#,##0.00", Decimal(123456789012345678, 2), "1,234,567,890,123,456.78"},
        {"0.00", Decimal(std::numeric_limits<std::int64_t>::max(), 4), "922337203685477.58"},
        {"0.00", Decimal(std::numeric_limits<std::int64_t>::min(), 4), "-922337203685477.58"},
        {"0", Decimal(std::numeric_limits<std::int64_t>::max(), 0), "9223372036854775807"},
        {"0.000000", Decimal(std::numeric_limits<std::int64_t>::max(), 0), "9223372036854775807.000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected)) << c.format;
    EXPECT_EQ(FormatFloat("#,##0.00", Decimal(123456, 2), u',', u'.'), "1.234,56");
}

TEST(FormatFloat, SpecialValuesAndGeneralFormat)
{
    // NaN and infinity ignore the pattern and give fixed words.
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
    // Exponent patterns are refused with an exception instead of being written out as literal
    // text.
    EXPECT_THROW(FormatFloat("0.00E+00", 1.0), std::invalid_argument);
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {0.0, "0"}, {1234.5, "1234.5"}, {0.1 + 0.2, "0.3"}, {-7, "-7"}, {1e20, "1E20"},
        {1.5e-7, "1.5E-7"}, {0.0001, "0.0001"}, {123456789012345.0, "123456789012345"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromUtf8(c.expected)) << c.value;
    EXPECT_EQ(FloatToStr(1234.5, u','), "1234,5");
    // An empty pattern means the general format, the same text FloatToStr gives.
    EXPECT_EQ(FormatFloat(QString(), 0.5), "0.5");
}

// Leading blanks are accepted but trailing ones are not. Hexadecimal takes a $ or 0x prefix, with
// a sign in front if there is one, and may fill all 32 bits: $FFFFFFFF is -1, while $100000000
// needs a 33rd bit and fails. Decimal text must lie within the signed range, so 2147483648 fails.
TEST(StrToNumber, Integers)
{
    struct Case {
        const char* text;
        std::optional<int> expected;
    } cases[] = {
        {"42", 42}, {"  42", 42}, {"-42", -42}, {"+7", 7}, {"$1F", 31}, {"0x1f", 31}, {"-$10", -16},
        {"$FFFFFFFF", -1}, {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt}, {"42 ", std::nullopt}, {"4 2", std::nullopt}, {"", std::nullopt},
        {"-", std::nullopt}, {"$", std::nullopt}, {"12abc", std::nullopt}, {"1.0", std::nullopt},
        {"$100000000", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(TryStrToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(TryStrToInt64("9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(TryStrToInt64("9223372036854775808"), std::nullopt);
    EXPECT_EQ(TryStrToInt64("4000000000"), 4000000000LL);
    EXPECT_EQ(StrToIntDef("x", -1), -1);
    EXPECT_EQ(StrToInt64Def("12", -1), 12);
    EXPECT_EQ(StrToInt("2024"), 2024);
    try {
        StrToInt("20x5");
        // Reached only if no exception was thrown; without it the test would pass when the
        // conversion wrongly succeeds.
        FAIL() << "no conversion error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), "'20x5' is not a valid integer value");
    }
    // The error can also be caught as the standard std::invalid_argument, so callers need not know
    // the project's own type.
    EXPECT_THROW(StrToInt64("abc"), std::invalid_argument);
}

// Unlike integers, floats may have blanks on both sides. Only the given separator counts as the
// decimal mark and grouping is not accepted, so 1.234,5 fails even with ',' chosen. A value too
// large for a double, such as 1e999, is a failure and not infinity.
TEST(StrToNumber, Floats)
{
    struct Case {
        const char* text;
        QChar sep;
        std::optional<double> expected;
    } cases[] = {
        {"1234.5", u'.', 1234.5}, {" -0.25 ", u'.', -0.25}, {"1234,5", u',', 1234.5}, {"1234,5", u'.', std::nullopt},
        {"1.234,5", u',', std::nullopt}, {".5", u'.', 0.5}, {"5.", u'.', 5.0}, {"1.5E3", u'.', 1500.0},
        {"1e-2", u'.', 0.01}, {"1e", u'.', std::nullopt}, {"", u'.', std::nullopt}, {".", u'.', std::nullopt},
        {"1.2.3", u'.', std::nullopt}, {"abc", u'.', std::nullopt}, {"1e999", u'.', std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), c.sep), c.expected) << c.text;
    EXPECT_DOUBLE_EQ(StrToFloatDef("x", 9.5), 9.5);
    try {
        StrToFloat("1,5");
        FAIL() << "no conversion error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), "'1,5' is not a valid floating point value");
    }
}

// Letters match in either case, and a single letter writes no leading zero: z gives 21 for 21
// milliseconds where zzz gives 021. Text to be copied as it stands goes in single or double
// quotes.
TEST(FormatDateTime, Patterns)
{
    const QDateTime t(QDate(2025, 3, 7), QTime(9, 5, 4, 21));
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        {"yyyy-mm-dd", "2025-03-07"},
        {"YYYY-MM-DD", "2025-03-07"},
        {"dd/mm/yyyy", "07/03/2025"},
        {"dd.mm.yyyy", "07.03.2025"},
        {"dd-mm-yyyy", "07-03-2025"},
        {"d/m/yy", "7/3/25"},
        {"yyyymm", "202503"},
        {"mmyyyy", "032025"},
        {"hh:nn:ss", "09:05:04"},
        {"hh:nn", "09:05"},
        {"HH:MM", "09:05"},         // m right after an hour is minutes
        {"h:n:s.z", "9:5:4.21"},
        {"yyyy-mm-dd'T'hh:nn:ss.zzz'Z'", "2025-03-07T09:05:04.021Z"},
        {"yyyy-mm-dd\"T\"hh:nn:ss'.000Z'", "2025-03-07T09:05:04.000Z"},
        {"'Data: 'dd/mm", "Data: 07/03"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), t), QString::fromUtf8(c.expected)) << c.format;
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", QDate(2024, 12, 31)), "2024-12-31");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", QDate()), "1899-12-30"); // a null date is the zero date
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", QDateTime()), "30/12/1899 00:00");
    // Patterns outside the supported set throw, among them month and day names, am/pm and the
    // unquoted T in the last one, so a mistyped pattern cannot slip wrong text into the output.
    for (const char* f : {"ddd", "mmm", "c", "tt", "hh:nn am/pm", "yyyy-mm-ddThh"})
        EXPECT_THROW(FormatDateTime(QString::fromUtf8(f), t), std::invalid_argument) << f;
}

// The integer part counts days from 1899-12-30 and the fraction is the time of day. For negative
// values the two parts are read separately: -1.25 is one day back, 1899-12-29, and then a quarter
// of a day forward, 06:00. Plain addition would give 18:00 on the 28th.
TEST(TDateTime, KnownValues)
{
    struct Case {
        double value;
        QDateTime expected;
    } cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {45658.0, QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
        {45658.5, QDateTime(QDate(2025, 1, 1), QTime(12, 0))},
        {45658.75, QDateTime(QDate(2025, 1, 1), QTime(18, 0))},
        {2.0, QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},  // the fraction still counts forward
        {-1.75, QDateTime(QDate(1899, 12, 29), QTime(18, 0))},
        {-693593.0, QDateTime(QDate(1, 1, 1), QTime(0, 0))},
        {2958465.0, QDateTime(QDate(9999, 12, 31), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromTDateTime(c.value), c.expected) << c.value;
        // The same row is checked in reverse, so both directions must agree on the rule for
        // negative values.
        EXPECT_DOUBLE_EQ(ToTDateTime(c.expected), c.value) << c.value;
    }
    EXPECT_DOUBLE_EQ(ToTDateTime(QDate(2025, 1, 1)), 45658.0);
    // A value a hair below midnight rounds to the next day, not to 24:00.
    EXPECT_EQ(FromTDateTime(45658.0 - 1e-10), QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    EXPECT_EQ(FromTDateTime(0.0, Qt::UTC).timeSpec(), Qt::UTC);
    EXPECT_DOUBLE_EQ(ToTDateTime(QDateTime()), 0.0);
    EXPECT_DOUBLE_EQ(ToTDateTime(QDate()), 0.0);
    // A value that is not a number or lies far outside the calendar yields an invalid QDateTime,
    // not an exception.
    EXPECT_FALSE(FromTDateTime(std::nan("")).isValid());
    EXPECT_FALSE(FromTDateTime(1e300).isValid());
}

// One millisecond is about 1.2e-8 of a day, well above the spacing of doubles at these day counts,
// but the product is seldom a whole number. The conversion back has to round to the nearest
// millisecond, as truncation could lose one. The 1850 row covers a negative day count with a time.
TEST(TDateTime, RoundTripKeepsMilliseconds)
{
    for (const QDateTime& t : {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)),
                               QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0, 1)),
                               QDateTime(QDate(1850, 6, 15), QTime(13, 14, 15, 160)),
                               QDateTime(QDate(2100, 12, 31), QTime(12, 0, 0, 500))})
        EXPECT_EQ(FromTDateTime(ToTDateTime(t)), t) << t.toString(Qt::ISODateWithMs).toStdString();
}
