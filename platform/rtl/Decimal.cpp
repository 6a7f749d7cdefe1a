#include "platform/rtl/Decimal.h"

#include <cmath>
#include <cstdlib>

namespace {
std::int64_t pow10i(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Scales a and b to a common scale.
void align(const Decimal& a, const Decimal& b, std::int64_t& ua, std::int64_t& ub, int& scale)
{
    scale = std::max(a.scale(), b.scale());
    ua = a.units() * pow10i(scale - a.scale());
    ub = b.units() * pow10i(scale - b.scale());
}
} // namespace

Decimal Decimal::fromDouble(double v, int scale)
{
    const double scaled = v * static_cast<double>(pow10i(scale));
    return Decimal(static_cast<std::int64_t>(std::llround(scaled)), scale);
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
        if (c.isDigit()) {
            if (units > (INT64_MAX - 9) / 10)
                return std::nullopt;
            units = units * 10 + (c.unicode() - u'0');
            seenDigit = true;
            if (seenSep)
                ++scale;
        } else if ((c == u'.' || c == u',') && !seenSep) {
            seenSep = true;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    return Decimal(neg ? -units : units, scale);
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale == m_scale)
        return *this;
    if (scale > m_scale)
        return Decimal(m_units * pow10i(scale - m_scale), scale);
    const std::int64_t div = pow10i(m_scale - scale);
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
    const Decimal d = rescaled(decimals);
    const std::uint64_t mag = d.m_units < 0 ? 0ull - static_cast<std::uint64_t>(d.m_units)
                                            : static_cast<std::uint64_t>(d.m_units);
    QString digits = QString::number(mag);
    if (digits.size() <= decimals)
        digits = QString(decimals - digits.size() + 1, u'0') + digits;
    QString intPart = digits.left(digits.size() - decimals);
    const QString frac = digits.right(decimals);
    if (!thousandsSep.isNull()) {
        for (int pos = intPart.size() - 3; pos > 0; pos -= 3)
            intPart.insert(pos, thousandsSep);
    }
    QString out = d.m_units < 0 ? QStringLiteral("-") : QString();
    out += intPart;
    if (decimals > 0) {
        out += decimalSep;
        out += frac;
    }
    return out;
}

Decimal Decimal::operator+(const Decimal& o) const
{
    std::int64_t a, b;
    int s;
    align(*this, o, a, b, s);
    return Decimal(a + b, s);
}

bool Decimal::operator==(const Decimal& o) const
{
    std::int64_t a, b;
    int s;
    align(*this, o, a, b, s);
    return a == b;
}

bool Decimal::operator<(const Decimal& o) const
{
    std::int64_t a, b;
    int s;
    align(*this, o, a, b, s);
    return a < b;
}
