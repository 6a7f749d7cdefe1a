/*
 * Pins down a fixed-point number kept as a 64-bit count of units and a scale of 0 to 18 decimals,
 * so that 1234.5 is 12345 units at scale 1. Several tests run a table of cases through one
 * operation and compare units, scale or text. The rows near the 64-bit limits fix where a result
 * is still exact and where std::overflow_error is raised instead of a wrapped value.
 */
#include "platform/rtl/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
} // namespace

TEST(Decimal, Parse)
{
    struct Case {
        const char* text;
        std::optional<Decimal> expected;
    } cases[] = {
        {"1234.5", Decimal(12345, 1)},
        {"-0,30", Decimal(-30, 2)},
        {" +7 ", Decimal(7, 0)},
        {".5", Decimal(5, 1)},
        {"5.", Decimal(5, 0)},
        {"9223372036854775807", Decimal(kMax, 0)},
        {"0.000000000000000001", Decimal(1, 18)},
        {"0.0000000000000000001", std::nullopt}, // more than 18 decimals
        {"9223372036854775808", std::nullopt},
        {"1,234.5", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1e3", std::nullopt},
        {"\u0661\u0662", std::nullopt}, // digits of other scripts are not digits here
    };
    for (const Case& c : cases) {
        const auto got = Decimal::parse(QString::fromUtf8(c.text));
        // Ends the test on a mismatch, because the lines below dereference the expected value
        // whenever a result came back.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (got) {
            // Units and scale are compared apart since == goes by value: 30 units at scale 2 equal
            // 3 units at scale 1, so a lost trailing zero would go unnoticed.
            EXPECT_EQ(got->units(), c.expected->units()) << c.text;
            EXPECT_EQ(got->scale(), c.expected->scale()) << c.text;
        }
    }
}

// The dropped digits round by size, not by sign: 12.345 at two decimals leaves 1234 units and a 5,
// giving 1235, and -12.345 gives -1235. A larger scale multiplies the units, so 12 at three
// decimals is 12000. kMax / 10 leaves a 7 and kMin / 10 an 8, hence one unit further from zero in
// those rows.
TEST(Decimal, RescaleRoundsHalfAwayFromZero)
{
    struct Case {
        Decimal in;
        int scale;
        std::int64_t units;
    } cases[] = {
        {Decimal(12345, 3), 2, 1235},  {Decimal(-12345, 3), 2, -1235}, {Decimal(12344, 3), 2, 1234},
        {Decimal(5, 1), 0, 1},         {Decimal(-5, 1), 0, -1},        {Decimal(4, 1), 0, 0},
        {Decimal(12, 0), 3, 12000},    {Decimal(kMax, 0), 0, kMax},    {Decimal(kMax, 1), 0, kMax / 10 + 1},
        {Decimal(kMin, 1), 0, kMin / 10 - 1},
    };
    for (const Case& c : cases) {
        const Decimal r = c.in.rescaled(c.scale);
        EXPECT_EQ(r.units(), c.units) << c.in.toString().toStdString();
        EXPECT_EQ(r.scale(), c.scale);
    }
    EXPECT_THROW(Decimal(kMax, 0).rescaled(1), std::overflow_error);
    // kMin / 10 could still be multiplied by 10, but two more decimals need a factor of 100.
    EXPECT_THROW(Decimal(kMin / 10, 0).rescaled(2), std::overflow_error);
}

TEST(Decimal, ToString)
{
    EXPECT_EQ(Decimal(12345, 1).toString(), "1234.5");
    EXPECT_EQ(Decimal(-30, 2).toString(), "-0.30");
    EXPECT_EQ(Decimal(7, 0).toString(), "7");
    EXPECT_EQ(Decimal(-5, 3).toString(), "-0.005");
    EXPECT_EQ(Decimal(12345, 1).toString(2, u','), "1234,50");
    EXPECT_EQ(Decimal(123456789, 2).toString(2, u',', u'.'), "1.234.567,89");
    // Rounding carries into the grouped digits: -1234567.89 without decimals is -1234568.
    EXPECT_EQ(Decimal(-123456789, 2).toString(0, u'.', u','), "-1,234,568");
    // -0.004 rounds to zero units, and a zero shows no minus sign.
    EXPECT_EQ(Decimal(-4, 3).toString(2, u'.'), "0.00");
    EXPECT_EQ(Decimal(kMax, 0).toString(), "9223372036854775807");
    // The magnitude of kMin is one more than kMax, so this text cannot be made by negating the
    // units in a signed 64-bit integer.
    EXPECT_EQ(Decimal(kMin, 0).toString(), "-9223372036854775808");
    EXPECT_EQ(Decimal(kMin, 18).toString(), "-9.223372036854775808");
    // More decimals than held never overflows.
    EXPECT_EQ(Decimal(kMax, 0).toString(2, u'.'), "9223372036854775807.00");
    EXPECT_EQ(Decimal(kMin, 2).toString(4, u'.', u','), "-92,233,720,368,547,758.0800");
}

TEST(Decimal, FromDoubleUsesTheDecimalTextOfTheDouble)
{
    struct Case {
        double v;
        int scale;
        std::int64_t units;
    } cases[] = {
        {1234.5, 2, 123450}, {0.1 + 0.2, 2, 30}, {1.005, 2, 101}, {-1.005, 2, -101}, {0.285, 2, 29},
        {2.675, 2, 268},     {0.0, 4, 0},       {1e-20, 2, 0},    {123456789.123456, 4, 1234567891235},
        {5e-3, 2, 1},        {-4e-3, 2, 0},     {1e18, 0, 1000000000000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decimal::fromDouble(c.v, c.scale).units(), c.units) << c.v;
    EXPECT_THROW(Decimal::fromDouble(std::nan(""), 2), std::overflow_error);
    EXPECT_THROW(Decimal::fromDouble(1e300, 2), std::overflow_error);
    EXPECT_THROW(Decimal::fromDouble(-std::numeric_limits<double>::infinity(), 0), std::overflow_error);
}

TEST(Decimal, ArithmeticAndComparison)
{
    EXPECT_EQ(Decimal(1, 1) + Decimal(2, 1), Decimal(3, 1));
    EXPECT_EQ(Decimal(30, 2), Decimal(3, 1));
    // The operands are brought to the larger scale first: 100 - 25 = 75 units at scale 2.
    EXPECT_EQ((Decimal(1, 0) - Decimal(25, 2)).toString(), "0.75");
    EXPECT_LT(Decimal(-1, 0), Decimal(1, 3));
    EXPECT_NE(Decimal(1, 2), Decimal(1, 3));
    EXPECT_TRUE(Decimal(0, 4).isZero());
    EXPECT_TRUE(Decimal(-1, 4).isNegative());
    EXPECT_DOUBLE_EQ(Decimal(12345, 2).toDouble(), 123.45);
    EXPECT_EQ(Decimal::fromInt(-7).toString(), "-7");
}

TEST(Decimal, ComparisonsAcrossScalesAreExact)
{
    const Decimal dez = Decimal::fromInt(10);
    const Decimal fracao = *Decimal::parse("0.123456789012345678"); // 18 decimals
    // Aligning 10 to 18 decimals does not fit in 64 bits; it once wrapped and made 10 the smaller.
    EXPECT_FALSE(dez < fracao);
    EXPECT_TRUE(fracao < dez);
    EXPECT_NE(dez, fracao);
    struct Case {
        Decimal a, b;
        bool less, equal;
    } cases[] = {
        {Decimal(kMax, 0), Decimal(kMax, 18), false, false},
        {Decimal(kMin, 0), Decimal(kMin, 18), true, false},
        {Decimal(kMax, 17), Decimal(kMax, 18), false, false},
        {Decimal(1, 0), Decimal(1000000000000000000, 18), false, true},
        {Decimal(-1, 0), Decimal(-999999999999999999, 18), true, false},
        {Decimal(0, 0), Decimal(0, 18), false, true},
    };
    for (const Case& c : cases) {
        const std::string nome = c.a.toString().toStdString() + " ? " + c.b.toString().toStdString();
        EXPECT_EQ(c.a < c.b, c.less) << nome;
        EXPECT_EQ(c.a == c.b, c.equal) << nome;
        // With the operands swapped, less must hold exactly when the row is neither less nor
        // equal, so each row checks both directions.
        EXPECT_EQ(c.b < c.a, !c.less && !c.equal) << nome;
    }
}

TEST(Decimal, SumsThatDoNotFitRaise)
{
    const Decimal dez = Decimal::fromInt(10);
    const Decimal fracao = *Decimal::parse("0.123456789012345678");
    // Once a negative sum.
    EXPECT_THROW(dez + fracao, std::overflow_error);
    // The difference, 9.876543210987654322, needs about 9.88e18 units at scale 18, above the limit
    // of about 9.22e18.
    EXPECT_THROW(dez - fracao, std::overflow_error);
    EXPECT_THROW(Decimal(kMax, 2) + Decimal(1, 2), std::overflow_error);
    EXPECT_THROW(Decimal(kMin, 2) - Decimal(1, 2), std::overflow_error);
    EXPECT_THROW(-Decimal(kMin, 0), std::overflow_error);
    EXPECT_THROW(Decimal(kMin, 0).rescaled(1), std::overflow_error);

    // What fits is exact, at the larger scale.
    const Decimal soma = Decimal::fromInt(1) + fracao;
    EXPECT_EQ(soma.toString(), "1.123456789012345678");
    // -1 + 2^63 is exactly kMax, although negating kMin alone raises. Subtraction therefore cannot
    // be written as adding the negated operand.
    EXPECT_EQ((Decimal(-1, 0) - Decimal(kMin, 0)).units(), kMax);
    EXPECT_EQ((Decimal(kMax, 2) + Decimal(kMin, 2)).units(), -1);
}

// 10^18 is the largest power of ten a signed 64-bit integer holds, which bounds the scale. A bad
// scale raises std::out_of_range, distinct from the std::overflow_error for units that do not fit.
TEST(Decimal, ScaleOutsideZeroToEighteenIsRefused)
{
    for (const int scale : {-1, 19, 1000})
        EXPECT_THROW(Decimal(1, scale), std::out_of_range) << scale;
    EXPECT_THROW(Decimal(1, 2).rescaled(-1), std::out_of_range);
    EXPECT_NO_THROW(Decimal(1, 18));
}
