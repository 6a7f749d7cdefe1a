#pragma once
// Exact decimal: a scaled 64-bit integer (units / 10^scale), as Firebird NUMERIC/DECIMAL holds it,
// with a scale from 0 to 18. Text conversions never pass through a binary double. Comparisons
// are exact across scales; a sum or difference that does not fit at the larger scale raises
// std::overflow_error instead of wrapping.
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <optional>

class Decimal {
public:
    static constexpr int kMaxScale = 18;

    Decimal() = default;
    // Throws std::out_of_range for a scale outside 0..kMaxScale.
    Decimal(std::int64_t units, int scale) : m_units(units), m_scale(scale)
    {
        if (scale < 0 || scale > kMaxScale)
            badScale(scale);
    }
    static Decimal fromInt(std::int64_t v) { return Decimal(v, 0); }
    // Nearest value with the given number of decimals (half away from zero), the double taken as
    // its 15 significant digits (1.005 -> 1.01). Throws std::overflow_error for NaN, infinities and
    // values that do not fit.
    static Decimal fromDouble(double v, int scale);
    // "1234.5", "-0,30" (',' or '.' as decimal mark, no thousands separators); nullopt when not a
    // number, beyond 18 digits or with more than 18 decimals.
    static std::optional<Decimal> parse(const QString& text);

    std::int64_t units() const { return m_units; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    // Same value with another number of decimals (rounded half away from zero when shortening);
    // throws std::overflow_error when more decimals do not fit.
    Decimal rescaled(int scale) const;
    double toDouble() const;
    // Plain text with '.' and exactly scale() decimals: "1234.50", "-0.30", "7".
    QString toString() const;
    // Text with the given decimal count and separators, e.g. toString(2, ',', '.') -> "1.234,50".
    QString toString(int decimals, QChar decimalSep, QChar thousandsSep = QChar()) const;

    // The arithmetic throws std::overflow_error when the exact result does not fit.
    Decimal operator-() const;
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    bool operator==(const Decimal& o) const;
    bool operator<(const Decimal& o) const;
    bool operator!=(const Decimal& o) const { return !(*this == o); }

private:
    [[noreturn]] static void badScale(int scale);

    std::int64_t m_units = 0;
    int m_scale = 0;
};

Q_DECLARE_METATYPE(Decimal)
