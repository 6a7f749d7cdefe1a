/*
 * Converts numbers and dates to and from text by Delphi-style rules, with separators passed in by
 * the caller. Integer and float parsing is built on the Try functions, which return nullopt; the
 * plain variants turn that into ConvertError and the Def variants into a default. Number
 * formatting goes through a decimal digit string: digitsOf makes it from a double or a Decimal,
 * formatDigits picks and analyses a pattern section, rounded shortens the digits, and render lays
 * them out. Date formatting walks its pattern in runs of equal letters, and the TDateTime
 * functions map dates to day counts and back.
 */
#include "platform/rtl/Format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The base class holds the message as UTF-8 for what(); m_message keeps the original QString
// beside it.
ConvertError::ConvertError(const QString& message)
    : std::invalid_argument(message.toStdString()), m_message(message)
{
}

namespace {
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Value of an integer text. maxPositive bounds decimal values (negative ones may reach
// maxPositive + 1); hexMax bounds hexadecimal ones, which are read as the hexBits-bit pattern
// ("$FFFFFFFF" is -1 for a 32-bit integer, as the run-time library reads it).
std::optional<std::int64_t> parseInteger(const QString& text, std::uint64_t maxPositive, std::uint64_t hexMax,
                                         int hexBits)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only leading blanks are skipped; a trailing blank reaches the digit loop and makes the whole
    // text invalid.
    while (i < n && isBlank(text[i]))
        ++i;
    bool neg = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        neg = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Rejects an empty text as well as a lone sign or prefix such as "-", "$" or "0x".
    if (i >= n)
        return std::nullopt;
    std::uint64_t v = 0;
    for (; i < n; ++i) {
        if (hex) {
            const int h = hexValue(text[i]);
            // Tested before multiplying so that v * 16 cannot overflow 64 bits, even when hexMax
            // is the largest 64-bit value.
            if (h < 0 || v > (hexMax >> 4))
                return std::nullopt;
            v = v * 16 + static_cast<unsigned>(h);
            if (v > hexMax)
                return std::nullopt;
        } else {
            if (!isAsciiDigit(text[i]))
                return std::nullopt;
            const unsigned d = text[i].unicode() - u'0';
            const std::uint64_t limit = neg ? maxPositive + 1 : maxPositive;
            // Checks the bound without overflowing. For a 32-bit maximum of 2147483647 and v =
            // 214748364, digit 7 gives a limit of 214748364 and passes, while digit 8 gives
            // 214748363 and fails. With a minus sign the limit is one higher, so "-2147483648" is
            // accepted.
            if (v > (limit - d) / 10)
                return std::nullopt;
            v = v * 10 + d;
        }
    }
    // Sign-extends the 32-bit pattern to 64 bits. A 64-bit pattern needs no such step, since the
    // final cast already reinterprets it.
    if (hex && hexBits == 32)
        v = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v))));
    // Two's complement arithmetic on the magnitude (well defined for the most negative value too).
    if (neg)
        v = 0ull - v;
    return static_cast<std::int64_t>(v);
}

QString invalidInteger(const QString& text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

// ---- Decimal digit strings used by the number formats ----------------------------------------

struct Digits {
    bool negative = false;
    std::string intPart;  // no leading zeros; empty for 0
    std::string fracPart; // no trailing zeros
};

// Brings the digits to the form that isZero, rounded and render rely on: "007" and "50" become "7"
// and "5", and an all-zero part becomes empty. Code that builds Digits must call this before
// passing them on.
void normalize(Digits& d)
{
    const auto firstNonZero = d.intPart.find_first_not_of('0');
    d.intPart = firstNonZero == std::string::npos ? std::string() : d.intPart.substr(firstNonZero);
    const auto lastNonZero = d.fracPart.find_last_not_of('0');
    d.fracPart = lastNonZero == std::string::npos ? std::string() : d.fracPart.substr(0, lastNonZero + 1);
}

bool isZero(const Digits& d)
{
    return d.intPart.empty() && d.fracPart.empty();
}

// 15 significant digits of a finite double.
Digits digitsOf(double value)
{
    Digits d;
    // Negative zero counts as not negative, so it never prints a minus sign.
    d.negative = std::signbit(value) && value != 0.0;
    char buf[64];
    // A precision of 14 digits after the point plus the leading one makes 15, which hides binary
    // noise: 0.1 + 0.2 comes out as 0.3.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    std::string mantissa;
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] >= '0' && s[i] <= '9')
            mantissa += s[i];
    const int exp10 = std::stoi(s.substr(e + 1));
    const int intDigits = exp10 + 1;
    // For 0.05 the exponent is -2 and intDigits is -1, so one zero goes before the mantissa and
    // the fraction becomes "05" after normalizing.
    if (intDigits <= 0) {
        // The mantissa lies wholly behind the point here.
        d.fracPart = std::string(static_cast<std::size_t>(-intDigits), '0') + mantissa;
    } else if (intDigits >= static_cast<int>(mantissa.size())) {
        // Fills the places beyond the 15 known digits with zeros: 1e20 has 21 integer digits, so 6
        // zeros are added.
        d.intPart = mantissa + std::string(static_cast<std::size_t>(intDigits) - mantissa.size(), '0');
    } else {
        // 1234.5 has exponent 3, so the first four digits form the integer part and the rest the
        // fraction.
        d.intPart = mantissa.substr(0, static_cast<std::size_t>(intDigits));
        d.fracPart = mantissa.substr(static_cast<std::size_t>(intDigits));
    }
    normalize(d);
    return d;
}

// Works on the integer units, so all digits of the Decimal survive, not just the 15 that a double
// gives.
Digits digitsOf(const Decimal& value)
{
    Digits d;
    d.negative = value.units() < 0;
    // Negating in unsigned arithmetic keeps the most negative 64-bit value well defined.
    const std::uint64_t mag = value.units() < 0 ? 0ull - static_cast<std::uint64_t>(value.units())
                                                : static_cast<std::uint64_t>(value.units());
    std::string all = std::to_string(mag);
    const int scale = std::max(0, value.scale());
    // Pads so that at least one digit stays before the point: 5 units at scale 2 become "005",
    // split into "0" and "05".
    if (static_cast<int>(all.size()) <= scale)
        all = std::string(static_cast<std::size_t>(scale) - all.size() + 1, '0') + all;
    d.intPart = all.substr(0, all.size() - static_cast<std::size_t>(scale));
    d.fracPart = all.substr(all.size() - static_cast<std::size_t>(scale));
    normalize(d);
    return d;
}

// Rounds to `decimals` fraction digits, half away from zero.
Digits rounded(Digits d, int decimals)
{
    // The fraction has no trailing zeros, so one this short is already exact.
    if (static_cast<int>(d.fracPart.size()) <= decimals)
        return d;
    // The first dropped digit alone decides, since the sign is kept apart and rounding acts on the
    // magnitude.
    const bool up = d.fracPart[static_cast<std::size_t>(decimals)] >= '5';
    std::string all = d.intPart + d.fracPart.substr(0, static_cast<std::size_t>(decimals));
    if (up) {
        int i = static_cast<int>(all.size()) - 1;
        // Carries through trailing nines. 9.995 to two decimals starts as "999" and turns into
        // "000"; a '1' is then put in front, giving 10.00. With 0.5 and no decimals the string is
        // empty, and the same insertion yields "1".
        while (i >= 0 && all[static_cast<std::size_t>(i)] == '9')
            all[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            all.insert(all.begin(), '1');
        else
            ++all[static_cast<std::size_t>(i)];
    }
    d.intPart = all.substr(0, all.size() - static_cast<std::size_t>(decimals));
    d.fracPart = all.substr(all.size() - static_cast<std::size_t>(decimals));
    normalize(d);
    return d;
}

// One element of a number pattern section.
struct Elem {
    enum Type { Zero, Hash, Point, Comma, Literal } type;
    QString text;
};

// Splits a pattern at semicolons outside quotes into at most three sections. The quotes stay in
// the text because parseSection needs them to tell literals from placeholders; a further semicolon
// stays in the third section.
std::vector<QString> splitSections(const QString& format)
{
    std::vector<QString> sections(1);
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';' && sections.size() < 3) {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

std::vector<Elem> parseSection(const QString& section)
{
    std::vector<Elem> out;
    bool seenPoint = false;
    // Neighbouring literal characters are merged into one element.
    auto literal = [&](const QString& t) {
        if (!out.empty() && out.back().type == Elem::Literal)
            out.back().text += t;
        else
            out.push_back({Elem::Literal, t});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = section.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the section as literal text.
            const qsizetype end = close < 0 ? section.size() : close;
            literal(section.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == u'0') {
            out.push_back({Elem::Zero, {}});
        } else if (c == u'#') {
            out.push_back({Elem::Hash, {}});
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            out.push_back({Elem::Point, {}});
        } else if (c == u',') {
            out.push_back({Elem::Comma, {}});
        } else if ((c == u'E' || c == u'e') && i + 1 < section.size()
                   && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            throw std::invalid_argument("FormatFloat: scientific patterns are not supported");
        } else {
            literal(QString(c));
        }
    }
    return out;
}

struct SectionInfo {
    std::vector<Elem> elems;
    int intPlaces = 0;     // '0' and '#' before the point
    int minIntDigits = 0;  // from the first '0' before the point
    int fracPlaces = 0;    // '0' and '#' after the point
    int minFracDigits = 0; // up to the last '0' after the point
    bool thousands = false;
};

// Counts the digit places of a section before any value is seen. For "#,##0.00" it finds four
// integer places with at least one digit shown, two decimals both shown, and thousands grouping.
SectionInfo analyse(const QString& section)
{
    SectionInfo s;
    s.elems = parseSection(section);
    bool afterPoint = false, hasPoint = false;
    int firstZero = -1;
    for (const Elem& e : s.elems) {
        switch (e.type) {
        case Elem::Zero:
        case Elem::Hash:
            if (afterPoint) {
                ++s.fracPlaces;
                // Overwritten by each later zero, so "0.0#" requires one decimal but "0.#0"
                // requires two.
                if (e.type == Elem::Zero)
                    s.minFracDigits = s.fracPlaces;
            } else {
                // Only the first zero matters, because every place after it must show a digit:
                // "#0#" has three places and a first zero at index 1, which makes at least two
                // digits.
                if (e.type == Elem::Zero && firstZero < 0)
                    firstZero = s.intPlaces;
                ++s.intPlaces;
            }
            break;
        case Elem::Point:
            afterPoint = hasPoint = true;
            break;
        case Elem::Comma:
            // A comma anywhere in the section turns on grouping; its position has no effect.
            s.thousands = true;
            break;
        case Elem::Literal:
            break;
        }
    }
    if (s.intPlaces == 0) {
        // Integer digits of the value still show: before the point, or after the last digit place.
        auto at = s.elems.end();
        if (hasPoint) {
            for (auto it = s.elems.begin(); it != s.elems.end(); ++it)
                if (it->type == Elem::Point)
                    at = it;
        } else {
            for (auto it = s.elems.begin(); it != s.elems.end(); ++it)
                if (it->type == Elem::Zero || it->type == Elem::Hash)
                    at = it + 1;
        }
        // Without this place a pattern such as ".00" would drop the integer part of 12.5; with it
        // the result keeps the 12 before the point.
        s.elems.insert(at, Elem{Elem::Hash, {}});
        s.intPlaces = 1;
    }
    s.minIntDigits = firstZero < 0 ? 0 : s.intPlaces - firstZero;
    return s;
}

// Expects digits already rounded to the section's fraction places; fraction digits beyond those
// places have no element to print them.
QString render(const SectionInfo& s, const Digits& d, bool minus, QChar decimalSep, QChar thousandSep)
{
    std::string intDigits = d.intPart;
    // Zero padding happens before grouping, so "0,000" with 12 gives 0012 and then a separator
    // after the first zero.
    if (static_cast<int>(intDigits.size()) < s.minIntDigits)
        intDigits.insert(0, static_cast<std::size_t>(s.minIntDigits) - intDigits.size(), '0');
    const int len = static_cast<int>(intDigits.size());
    // Positive when the value has more integer digits than the pattern has places, negative when
    // it has fewer.
    const int extra = len - s.intPlaces;
    std::string frac = d.fracPart;
    const int shownFrac = std::max(s.minFracDigits, static_cast<int>(frac.size()));
    // Filled up to all fraction places so that the index below stays in range; shownFrac still
    // decides how many are printed.
    frac.resize(static_cast<std::size_t>(std::max(shownFrac, s.fracPlaces)), '0');

    QString out;
    // The minus comes before everything, including leading literals, so "$0.00" gives "-$5.00" for
    // -5.
    if (minus)
        out += u'-';
    auto emitDigit = [&](int i) {
        out += QChar(char16_t(intDigits[static_cast<std::size_t>(i)]));
        const int fromRight = len - 1 - i;
        // Looks at the digits still to come: in 1234567 separators follow the 1 and the 4, with
        // six and three digits left. A null separator switches grouping off.
        if (s.thousands && fromRight > 0 && fromRight % 3 == 0 && !thousandSep.isNull())
            out += thousandSep;
    };
    int intIndex = 0, fracIndex = 0;
    bool afterPoint = false;
    for (const Elem& e : s.elems) {
        switch (e.type) {
        case Elem::Zero:
        case Elem::Hash:
            if (afterPoint) {
                if (fracIndex < shownFrac)
                    out += QChar(char16_t(frac[static_cast<std::size_t>(fracIndex)]));
                ++fracIndex;
            } else {
                // The first place also prints the surplus digits. With "0" and 1234, extra is 3
                // and all four digits appear here.
                if (intIndex == 0) {
                    for (int i = 0; i <= extra; ++i)
                        emitDigit(i);
                } else if (intIndex + extra >= 0) {
                    emitDigit(intIndex + extra);
                }
                ++intIndex;
            }
            break;
        case Elem::Point:
            afterPoint = true;
            // With "0.##" and 3 there are no decimals to show, so the mark is left out too.
            if (shownFrac > 0)
                out += decimalSep;
            break;
        case Elem::Comma:
            break;
        case Elem::Literal:
            out += e.text;
            break;
        }
    }
    return out;
}

// Sections stand for positive, negative and zero values; an empty or absent second or third
// section falls back to the first.
QString formatDigits(const QString& format, const Digits& value, QChar decimalSep, QChar thousandSep)
{
    const std::vector<QString> sections = splitSections(format);
    auto has = [&](std::size_t i) { return sections.size() > i && !sections[i].isEmpty(); };
    std::size_t pick = 0;
    if (isZero(value))
        pick = has(2) ? 2 : 0;
    else if (value.negative && has(1))
        pick = 1;
    SectionInfo info = analyse(sections[pick]);
    Digits r = rounded(value, info.fracPlaces);
    // A value that only becomes zero by rounding moves to the zero section. With "0.00;(0.00)",
    // -0.001 first picks the negative section, rounds to zero and is then shown by the first as
    // "0.00". Rounding is repeated because the new section may have other decimals.
    if (isZero(r) && !isZero(value) && pick != (has(2) ? 2u : 0u)) {
        pick = has(2) ? 2 : 0;
        info = analyse(sections[pick]);
        r = rounded(value, info.fracPlaces);
    }
    // The negative section supplies its own sign, such as parentheses, so a minus is added only in
    // the first section and never to a rounded zero.
    const bool minus = pick == 0 && value.negative && !isZero(r);
    return render(info, r, minus, decimalSep, thousandSep);
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}
} // namespace

std::optional<int> TryStrToInt(const QString& text)
{
    const auto v = parseInteger(text, static_cast<std::uint64_t>(std::numeric_limits<int>::max()), 0xFFFFFFFFull, 32);
    if (!v)
        return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<qint64> TryStrToInt64(const QString& text)
{
    return parseInteger(text, static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()),
                        std::numeric_limits<std::uint64_t>::max(), 64);
}

int StrToInt(const QString& text)
{
    const auto v = TryStrToInt(text);
    if (!v)
        throw ConvertError(invalidInteger(text));
    return *v;
}

qint64 StrToInt64(const QString& text)
{
    const auto v = TryStrToInt64(text);
    if (!v)
        throw ConvertError(invalidInteger(text));
    return *v;
}

int StrToIntDef(const QString& text, int defaultValue)
{
    return TryStrToInt(text).value_or(defaultValue);
}

qint64 StrToInt64Def(const QString& text, qint64 defaultValue)
{
    return TryStrToInt64(text).value_or(defaultValue);
}

// Rewrites the text with '.' as the mark and hands it to from_chars, which ignores the locale.
// Thousands separators are not accepted.
std::optional<double> TryStrToFloat(const QString& text, QChar decimalSeparator)
{
    const QString t = text.trimmed();
    std::string s;
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool neg = false;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
        // The sign is kept out of the buffer because from_chars rejects a leading plus.
        neg = t[i] == u'-';
        ++i;
    }
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (isAsciiDigit(c)) {
            s += static_cast<char>(c.unicode());
            ++digits;
        } else if (c == decimalSeparator && !point) {
            point = true;
            s += '.';
        } else {
            break;
        }
    }
    // Counts digits on both sides of the mark, so ",5" and "5," pass with a comma as separator but
    // a lone mark does not.
    if (digits == 0)
        return std::nullopt;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        s += 'e';
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            s += static_cast<char>(t[i++].unicode());
        int expDigits = 0;
        for (; i < n && isAsciiDigit(t[i]); ++i, ++expDigits)
            s += static_cast<char>(t[i].unicode());
        if (expDigits == 0)
            return std::nullopt;
    }
    // Anything left over, such as a second mark or a unit, makes the text invalid instead of being
    // cut off.
    if (i != n)
        return std::nullopt;
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // Also turns a value outside the range of double, such as 1e999, into nullopt.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return std::nullopt;
    return neg ? -v : v;
}

double StrToFloat(const QString& text, QChar decimalSeparator)
{
    const auto v = TryStrToFloat(text, decimalSeparator);
    if (!v)
        throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return *v;
}

double StrToFloatDef(const QString& text, double defaultValue, QChar decimalSeparator)
{
    return TryStrToFloat(text, decimalSeparator).value_or(defaultValue);
}

QString FormatFloat(const QString& format, double value, QChar decimalSeparator, QChar thousandSeparator)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (format.isEmpty())
        return FloatToStr(value, decimalSeparator);
    return formatDigits(format, digitsOf(value), decimalSeparator, thousandSeparator);
}

QString FormatFloat(const QString& format, const Decimal& value, QChar decimalSeparator, QChar thousandSeparator)
{
    // An empty pattern goes through a double and so shows at most 15 significant digits; any other
    // pattern uses the exact digits.
    if (format.isEmpty())
        return FloatToStr(value.toDouble(), decimalSeparator);
    return formatDigits(format, digitsOf(value), decimalSeparator, thousandSeparator);
}

QString FloatToStr(double value, QChar decimalSeparator)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    const Digits d = digitsOf(value);
    if (isZero(d))
        return QStringLiteral("0");
    // Decimal exponent of the first significant digit.
    int exp10;
    std::string mantissa;
    if (!d.intPart.empty()) {
        exp10 = static_cast<int>(d.intPart.size()) - 1;
        mantissa = d.intPart + d.fracPart;
    } else {
        const auto first = d.fracPart.find_first_not_of('0');
        // The value is not zero, so a non-zero digit exists: for 0.05 the fraction "05" has it at
        // index 1, giving exponent -2.
        exp10 = -static_cast<int>(first) - 1;
        mantissa = d.fracPart.substr(first);
    }
    // Drops zeros filled in for large values, so 1.5e20 leaves "15" and prints as 1.5E20 with a
    // point as separator.
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    QString out = d.negative ? QStringLiteral("-") : QString();
    // Fixed notation covers exponents -5 to 14: 0.00001 stays as it is, 0.000001 becomes "1E-6"
    // and 1e15 becomes "1E15".
    if (exp10 >= 15 || exp10 < -5) {
        out += QChar(char16_t(mantissa[0]));
        if (mantissa.size() > 1) {
            out += decimalSeparator;
            out += QString::fromLatin1(mantissa.substr(1));
        }
        out += u'E';
        out += QString::number(exp10);
        return out;
    }
    out += d.intPart.empty() ? QStringLiteral("0") : QString::fromLatin1(d.intPart);
    if (!d.fracPart.empty()) {
        out += decimalSeparator;
        out += QString::fromLatin1(d.fracPart);
    }
    return out;
}

// ---- Dates ----------------------------------------------------------------------------------

namespace {
// Day 0 of the TDateTime count; an invalid date is also formatted as this day.
const QDate kDelphiEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

QString pad(int v, int width)
{
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

// Ignores case, so "Yyyy" is one run. The result is at least 1, which keeps the loop in
// FormatDateTime moving.
int runLength(const QString& f, qsizetype i)
{
    const QChar c = f[i].toLower();
    int n = 0;
    while (i + n < f.size() && f[i + n].toLower() == c)
        ++n;
    return n;
}

[[noreturn]] void unsupported(const QString& what)
{
    throw std::invalid_argument("FormatDateTime: unsupported specifier " + what.toStdString());
}
} // namespace

QString FormatDateTime(const QString& format, const QDateTime& value)
{
    const QDateTime v = value.isValid() ? value : QDateTime(kDelphiEpoch, QTime(0, 0));
    const QDate date = v.date();
    const QTime time = v.time();
    QString out;
    // Tells minutes from months: in "dd/mm/yyyy hh:mm" the first mm is the month and the second,
    // after hh, the minutes. Separators and quoted text leave the flag alone, so the ':' between
    // them does not matter.
    bool lastWasHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        if (c == u'\'' || c == u'"') {
            const qsizetype close = format.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? format.size() : close;
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // Tested before the general run handling, which would otherwise copy the 'a' as plain text
        // and read the 'm' as a month or minute.
        if (lc == u'a' && (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0
                           || format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0
                           || format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0))
            unsupported(QStringLiteral("am/pm"));
        const int n = runLength(format, i);
        if (lc == u'y') {
            out += n <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
            lastWasHour = false;
        } else if (lc == u'm') {
            if (n > 2)
                unsupported(format.mid(i, n));
            const int v2 = lastWasHour ? time.minute() : date.month();
            out += n == 2 ? pad(v2, 2) : QString::number(v2);
            lastWasHour = false;
        } else if (lc == u'd') {
            if (n > 2)
                unsupported(format.mid(i, n));
            out += n == 2 ? pad(date.day(), 2) : QString::number(date.day());
            lastWasHour = false;
        } else if (lc == u'h') {
            out += n >= 2 ? pad(time.hour(), 2) : QString::number(time.hour());
            lastWasHour = true;
        } else if (lc == u'n') {
            out += n >= 2 ? pad(time.minute(), 2) : QString::number(time.minute());
            lastWasHour = false;
        } else if (lc == u's') {
            out += n >= 2 ? pad(time.second(), 2) : QString::number(time.second());
            lastWasHour = false;
        } else if (lc == u'z') {
            out += n >= 2 ? pad(time.msec(), 3) : QString::number(time.msec());
            lastWasHour = false;
        } else if (lc == u'c' || lc == u't' || lc == u'e' || lc == u'g') {
            // These letters raise an error instead of being copied, so a pattern that needs them
            // does not silently yield wrong text.
            unsupported(format.mid(i, n));
        } else {
            // Other characters are copied as they stand; '/' and ':' are not replaced by regional
            // separators.
            out += format.mid(i, n);
        }
        i += n;
    }
    return out;
}

QString FormatDateTime(const QString& format, const QDate& value)
{
    return FormatDateTime(format, value.isValid() ? QDateTime(value, QTime(0, 0)) : QDateTime());
}

double ToTDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return 0.0;
    const double days = static_cast<double>(kDelphiEpoch.daysTo(value.date()));
    const double frac = static_cast<double>(value.time().msecsSinceStartOfDay()) / kMsPerDay;
    // Before day 0 the time is a magnitude added away from zero: 29 December 1899 at 06:00 is
    // -1.25, not -0.75.
    return days < 0 ? days - frac : days + frac;
}

double ToTDateTime(const QDate& value)
{
    if (!value.isValid())
        return 0.0;
    return static_cast<double>(kDelphiEpoch.daysTo(value));
}

// Reverses ToTDateTime to the nearest millisecond. NaN, infinities and values beyond 1e8 days give
// an invalid QDateTime.
QDateTime FromTDateTime(double value, Qt::TimeSpec zona)
{
    if (!std::isfinite(value) || std::fabs(value) > 1e8)
        return QDateTime();
    const double days = std::trunc(value);
    // Taking the magnitude makes the time run forward for negative values too: -1.25 is day -1 at
    // 06:00.
    const double frac = std::fabs(value - days);
    const auto ms = static_cast<qint64>(std::llround(frac * kMsPerDay));
    QDate date = kDelphiEpoch.addDays(static_cast<qint64>(days));
    qint64 msOfDay = ms;
    // Rounding can reach a full 86400000 ms, which is no valid QTime, so it becomes midnight of
    // the next day.
    if (msOfDay >= kMsPerDay) {
        date = date.addDays(1);
        msOfDay -= kMsPerDay;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msOfDay)), zona);
}
