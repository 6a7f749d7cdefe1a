/*
 * Fixed-point decimal arithmetic: a value is a 64-bit count of units at a scale of 0 to 18
 * decimals, so 12.34 is 1234 units at scale 2. Sums, differences and comparisons first bring both
 * operands to the larger scale in 128 bits through align, and a result is narrowed after fits has
 * accepted it. Arithmetic overflow throws, while parse answers bad or oversized text with nullopt.
 * Rounding, in fromDouble and rescaled, takes halves away from zero.
 */
#include "platform/rtl/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// Wide enough for any units at any scale of the other operand: |units| * 10^18 < 2^127.
__extension__ typedef __int128 Wide;

// n must not exceed 18, since 10^19 no longer fits in 64 bits; callers check or bound it first.
// Zero or less gives 1.
std::int64_t pow10i(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// a and b as units of their common (larger) scale, exactly.
void align(const Decimal& a, const Decimal& b, Wide& ua, Wide& ub, int& scale)
{
    // 1.5 and 0.25 become 150 and 25 at scale 2. The wide type leaves room for the sum or
    // difference of the two as well.
    scale = std::max(a.scale(), b.scale());
    ua = static_cast<Wide>(a.units()) * pow10i(scale - a.scale());
    ub = static_cast<Wide>(b.units()) * pow10i(scale - b.scale());
}

bool fits(Wide v)
{
    return v >= INT64_MIN && v <= INT64_MAX;
}
} // namespace

void Decimal::badScale(int scale)
{
    throw std::out_of_range("Decimal: scale " + std::to_string(scale) + " outside 0..18");
}

Decimal Decimal::fromDouble(double v, int scale)
{
    // The double is read as its 15 significant decimal digits (what it reliably holds), then
    // rounded exactly: 1.005 -> 1.01, 0.285 -> 0.29, as the stored decimal text rounds.
    if (!std::isfinite(v))
        throw std::overflow_error("Decimal::fromDouble: not a finite number");
    if (v == 0.0)
        return Decimal(0, scale);
    char buf[64];
    // One digit before the point and 14 after it make the 15. For 1.005 at scale 2 the mantissa is
    // 100500000000000 and shift is -12: the division gives 100, the remainder is exactly half, and
    // the result is 101 units, or 1.01.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    std::int64_t mantissa = 0; // 15 digits
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] >= '0' && text[i] <= '9')
            mantissa = mantissa * 10 + (text[i] - '0');
    const int shift = std::stoi(text.substr(e + 1)) - 14 + scale;
    std::int64_t units;
    if (shift >= 0) {
        // Tested by division beforehand, because the product itself would overflow.
        if (shift > 18 || mantissa > INT64_MAX / pow10i(shift))
            throw std::overflow_error("Decimal::fromDouble: value out of range");
        units = mantissa * pow10i(shift);
    } else if (-shift > 18) {
        // A mantissa below 10^15 divided by 10^19 or more is far under one half.
        units = 0;
    } else {
        const std::int64_t div = pow10i(-shift);
        units = mantissa / div;
        if ((mantissa % div) * 2 >= div)
            ++units;
    }
    return Decimal(v < 0 ? -units : units, scale);
}

std::optional<Decimal> Decimal::parse(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool neg = false;
    if (t[0] == u'-' || t[0] == u'+') {
        neg = t[0] == u'-';
        i = 1;
    }
    std::int64_t units = 0;
    int scale = 0;
    bool seenSep = false, seenDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            const int digit = c.unicode() - u'0';
            // Checks before multiplying, so units never passes INT64_MAX: after 922337203685477580
            // a 7 is accepted and an 8 refused, with a minus sign too.
            if (units > (INT64_MAX - digit) / 10)
                return std::nullopt;
            units = units * 10 + digit;
            seenDigit = true;
            // Digits after the separator set the scale, trailing zeros included: "1,50" is 150 at
            // scale 2. Too many decimals are refused, not rounded.
            if (seenSep && ++scale > kMaxScale)
                return std::nullopt;
        } else if ((c == u'.' || c == u',') && !seenSep) {
            // Point and comma both count as the decimal separator, once: "1.234" is 1234 at scale
            // 3, and a second separator is refused.
            seenSep = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses a lone sign or separator; "5," and ",5" are accepted.
    if (!seenDigit)
        return std::nullopt;
    return Decimal(neg ? -units : units, scale);
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale == m_scale)
        return *this;
    if (scale > m_scale) {
        const int up = scale - m_scale;
        if (up > kMaxScale)
            throw std::overflow_error("Decimal::rescaled: value out of range");
        const Wide units = static_cast<Wide>(m_units) * pow10i(up);
        if (!fits(units))
            throw std::overflow_error("Decimal::rescaled: value out of range");
        return Decimal(static_cast<std::int64_t>(units), scale);
    }
    if (m_scale - scale > kMaxScale)
        return Decimal(0, scale);
    const std::int64_t div = pow10i(m_scale - scale);
    // Division truncates towards zero and the remainder keeps the sign: -1.25 to scale 1 gives q =
    // -12 and r = -5, then -13. The step below takes its sign from m_units because q may be 0, as
    // for -0.6 rounded to scale 0.
    std::int64_t q = m_units / div;
    const std::int64_t r = m_units % div;
    if (std::llabs(r) * 2 >= div)
        q += (m_units < 0 ? -1 : 1);
    return Decimal(q, scale);
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_units) / static_cast<double>(pow10i(m_scale));
}

QString Decimal::toString() const
{
    return toString(m_scale, u'.');
}

QString Decimal::toString(int decimals, QChar decimalSep, QChar thousandsSep) const
{
    // More decimals than held: zeros are appended to the text, so no scaling can overflow.
    const Decimal d = decimals < m_scale ? rescaled(decimals) : *this;
    // Negating as unsigned gives the right magnitude even for INT64_MIN, whose positive value has
    // no signed form.
    const std::uint64_t mag = d.m_units < 0 ? 0ull - static_cast<std::uint64_t>(d.m_units)
                                            : static_cast<std::uint64_t>(d.m_units);
    QString digits = QString::number(mag) + QString(std::max(0, decimals - d.m_scale), u'0');
    // Pads so that one integer digit remains: 5 units with 2 decimals become "005", printed as
    // 0.05.
    if (digits.size() <= decimals)
        digits = QString(decimals - digits.size() + 1, u'0') + digits;
    QString intPart = digits.left(digits.size() - decimals);
    const QString frac = digits.right(decimals);
    if (!thousandsSep.isNull()) {
        // Goes from right to left so that insertions don't move the positions still to come:
        // 1234567 becomes 1234.567, then 1.234.567.
        for (int pos = intPart.size() - 3; pos > 0; pos -= 3)
            intPart.insert(pos, thousandsSep);
    }
    // The sign comes from the rounded value, so -0.004 with 2 decimals prints as 0.00 without a
    // minus.
    QString out = d.m_units < 0 ? QStringLiteral("-") : QString();
    out += intPart;
    if (decimals > 0) {
        out += decimalSep;
        out += frac;
    }
    return out;
}

Decimal Decimal::operator-() const
{
    if (m_units == INT64_MIN)
        throw std::overflow_error("Decimal: negation out of range");
    return Decimal(-m_units, m_scale);
}

Decimal Decimal::operator+(const Decimal& o) const
{
    Wide a, b;
    int s;
    align(*this, o, a, b, s);
    if (!fits(a + b))
        throw std::overflow_error("Decimal: sum out of range");
    // The result keeps the larger scale: 1.5 + 0.25 is 175 at scale 2.
    return Decimal(static_cast<std::int64_t>(a + b), s);
}

Decimal Decimal::operator-(const Decimal& o) const
{
    Wide a, b;
    int s;
    align(*this, o, a, b, s);
    if (!fits(a - b))
        throw std::overflow_error("Decimal: difference out of range");
    return Decimal(static_cast<std::int64_t>(a - b), s);
}

// Compares values, not representations: 1.5 equals 1.50.
bool Decimal::operator==(const Decimal& o) const
{
    Wide a, b;
    int s;
    align(*this, o, a, b, s);
    return a == b;
}

bool Decimal::operator<(const Decimal& o) const
{
    Wide a, b;
    int s;
    align(*this, o, a, b, s);
    return a < b;
}
