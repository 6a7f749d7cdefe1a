#pragma once
// Values that cross the data layer: QVariant holding one of
//   null (QVariant()), bool, int, qint64, double, Decimal (NUMERIC/DECIMAL, exact),
//   QDate, QTime, QDateTime, QString (CHAR/VARCHAR/text BLOB), QByteArray (binary BLOB/OCTETS).
#include "platform/rtl/Decimal.h"

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

using ParamList = std::vector<std::pair<QString, QVariant>>; // {{"NAME", value}, ...}

enum class FieldType { Unknown, Boolean, SmallInt, Integer, BigInt, Numeric, Float, Double, Date, Time,
                       Timestamp, Char, VarChar, TextBlob, BinaryBlob };

// One row of a direct select: column names (aliases, upper case as Firebird gives them) and values.
struct Row {
    std::vector<QString> names;
    std::vector<QVariant> values;
    bool isEmpty() const { return names.empty(); }
    int indexOf(const QString& name) const;  // case-insensitive; -1 when absent
    QVariant value(const QString& name) const; // throws DbError(Usage) when absent
};

// Conversions used by fields and rows. AsString of a Decimal keeps its scale ("1234.50"); dates
// are written dd/MM/yyyy, date-times dd/MM/yyyy hh:mm:ss (the time left out at midnight), booleans
// "True"/"False". Null gives "", 0, false or an invalid QDateTime.
namespace dbvalue {
inline bool isDecimal(const QVariant& v) { return v.userType() == qMetaTypeId<Decimal>(); }
QString toString(const QVariant& v);
qint64 toInt64(const QVariant& v);       // Decimal truncates; text parsed; throws on junk
double toDouble(const QVariant& v);
Decimal toDecimal(const QVariant& v, int scaleIfDouble = 4);
QDateTime toDateTime(const QVariant& v);
bool toBool(const QVariant& v);          // bool, non-zero number, "S"/"T"/"1"/"True"
// Orders two values: nulls first, numbers by value (exactly for Decimal), dates by time, texts by
// code units (optionally ignoring case). 0 when equal.
int compare(const QVariant& a, const QVariant& b, bool caseInsensitive = false);
} // namespace dbvalue
