/*
 * Finds row values by column name and converts field values between the types that cross the data
 * layer. The conversions share one pattern: null first, then Decimal where it applies, then a
 * switch on the type, with a DbError of kind Range for unusable input. compare() builds on them,
 * bringing both values to a common type before ordering them. Row throws a Usage error for an
 * unknown name.
 */
#include "platform/db/Value.h"

#include "platform/db/DbError.h"

#include <QDateTime>
#include <cmath>

int Row::indexOf(const QString& name) const
{
    // With duplicate column names the first one wins.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QVariant Row::value(const QString& name) const
{
    const int i = indexOf(name);
    // Throws instead of returning null, so that a misspelt name is not taken for a null field.
    if (i < 0)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Field '%1' not found").arg(name));
    return values[static_cast<size_t>(i)];
}

namespace dbvalue {
namespace {
// Being noreturn, it can end a switch branch in the converters without a return value.
[[noreturn]] void conversionError(const QString& text, const char* what)
{
    throw DbError(DbError::Kind::Range, QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

bool isNumber(const QVariant& v)
{
    // Decimal is a registered type whose id is known at run time, so it cannot be a case label.
    if (isDecimal(v))
        return true;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isTemporal(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime;
}

std::int64_t pow10i(int n)
{
    // Zero or a negative n gives 1. Up to n = 18 the result fits in 64 bits.
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}
} // namespace

QString toString(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (isDecimal(v))
        return v.value<Decimal>().toString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        // 15 significant digits hide binary rounding: 0.1 + 0.2 is written "0.3".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QByteArray:
        // Latin-1 maps each byte to one character, so no byte is lost or merged.
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

qint64 toInt64(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    if (isDecimal(v)) {
        const Decimal d = v.value<Decimal>();
        // Integer division drops the fraction towards zero: 1299 units at scale 2 give 12, and
        // -1299 give -12.
        return d.scale() <= 0 ? d.units() : d.units() / pow10i(d.scale());
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return static_cast<qint64>(std::trunc(v.toDouble()));
    case QMetaType::QString: {
        bool ok = false;
        // Text must be a whole number: "12.5" throws, although the double 12.5 gives 12.
        const qint64 r = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            conversionError(v.toString(), "integer value");
        return r;
    }
    default:
        conversionError(toString(v), "integer value");
    }
}

double toDouble(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0.0;
    if (isDecimal(v))
        return v.value<Decimal>().toDouble();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QMetaType::QString: {
        QString t = v.toString().trimmed();
        // Accepts a decimal comma, so "1,5" gives 1.5. Grouped digits fail: "1.234,5" becomes
        // "1.234.5" and throws.
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double r = t.toDouble(&ok);
        if (!ok)
            conversionError(v.toString(), "floating point value");
        return r;
    }
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QByteArray:
        conversionError(toString(v), "floating point value");
    default: {
        bool ok = false;
        const double r = v.toDouble(&ok);
        if (!ok)
            conversionError(toString(v), "floating point value");
        return r;
    }
    }
}

Decimal toDecimal(const QVariant& v, int scaleIfDouble)
{
    if (v.isNull() || !v.isValid())
        return Decimal();
    if (isDecimal(v))
        return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // A double has no scale of its own, so the caller's is used; for other types scaleIfDouble
        // has no effect.
        return Decimal::fromDouble(v.toDouble(), scaleIfDouble);
    case QMetaType::QString: {
        const auto d = Decimal::parse(v.toString());
        if (!d)
            conversionError(v.toString(), "BCD value");
        return *d;
    }
    default:
        // Integers and booleans get here, and dates too, which toInt64 rejects with its own
        // message.
        return Decimal::fromInt(toInt64(v));
    }
}

QDateTime toDateTime(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QDateTime();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // 30 December 1899 is day zero of OLE dates, used here as the date of a bare time.
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        static const char* const formats[] = {"yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss",
                                              "yyyy-MM-dd hh:mm:ss.zzz", "dd/MM/yyyy", "dd/MM/yyyy hh:mm:ss",
                                              "dd/MM/yyyy hh:mm", "dd.MM.yyyy"};
        // The first format that fits the whole text wins. With slashes the day comes first:
        // "03/04/2024" is 3 April. A format without a time gives midnight.
        for (const char* f : formats) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
            if (dt.isValid())
                return dt;
        }
        conversionError(v.toString(), "date");
    }
    default:
        conversionError(toString(v), "date");
    }
}

bool toBool(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    if (isDecimal(v))
        return !v.value<Decimal>().isZero();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        // Other text is false and does not throw, even "yes" or "10".
        return t.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0
               || t.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")
               || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble() != 0.0;
    default:
        return v.toLongLong() != 0;
    }
}
// Orders two field values: nulls first, numbers by value (exactly for Decimal), dates by time,
// texts by code units (optionally ignoring case).
int compare(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    // Two nulls are equal, and a null comes before any value.
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        // One double is enough to compare both sides as doubles. Otherwise both become Decimal,
        // which keeps 9007199254740992 and 9007199254740993 apart, where a double would merge
        // them.
        const bool dbl = a.typeId() == QMetaType::Double || a.typeId() == QMetaType::Float
                         || b.typeId() == QMetaType::Double || b.typeId() == QMetaType::Float;
        if (dbl) {
            const double x = toDouble(a), y = toDouble(b);
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        const Decimal x = toDecimal(a), y = toDecimal(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (isTemporal(a) && isTemporal(b)) {
        // Two times are compared directly. In a mixed pair a date counts as midnight, so it equals
        // a date-time at 00:00 of that day, and a bare time falls on 30 December 1899.
        if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime) {
            const QTime x = a.toTime(), y = b.toTime();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        const QDateTime x = toDateTime(a), y = toDateTime(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray) {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Pairs of different kinds are compared as displayed text: the number 10 comes before the text
    // "9", because "1" sorts before "9".
    const int c = QString::compare(toString(a), toString(b),
                                   caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // QString::compare may return any magnitude; callers get -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace dbvalue
