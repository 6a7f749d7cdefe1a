/*
 * Prepares a statement once and runs it with positional values, moving data through raw message
 * buffers laid out by Firebird metadata. The constructor keeps the statement, its input and output
 * metadata and the column descriptions; run() has buildInput() pack the values, opens a cursor or
 * executes, and unpacks each output row with readValue(). Column offsets fit only a buffer laid
 * out by the same output metadata. Blobs appear in the messages as ids, and their content is read
 * or written separately in the same transaction.
 */
#include "platform/db/FbStatement.h"

#include "platform/db/DataSet.h"

#include <ibase.h>

#include <cmath>
#include <cstring>

using namespace Firebird;

namespace fbdb {

namespace {
std::int64_t pow10i(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Being noreturn, it lets scaledUnits() dereference the parsed value right after the check without
// an else.
[[noreturn]] void rangeError(const QString& what)
{
    throw DbError(DbError::Kind::Range, what);
}

// Exact value of a parameter for a scaled integer column.
std::int64_t scaledUnits(const QVariant& v, int scale)
{
    // With scale 2, the text 12.5 is 125 units at scale 1; the missing factor is 10, so the result
    // is 1250 units.
    Decimal d;
    if (dbvalue::isDecimal(v)) {
        d = v.value<Decimal>();
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double x = v.toDouble();
        // The limit lies just under 2^63 (about 9.223e18), so a double whose scaled value cannot
        // fit is refused before it is converted, as are NaN and the infinities.
        if (!std::isfinite(x) || std::fabs(x) * static_cast<double>(pow10i(scale)) > 9.2e18)
            rangeError(QStringLiteral("Arithmetic overflow: %1").arg(x));
        d = Decimal::fromDouble(x, scale);
    } else if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const auto p = Decimal::parse(v.toString());
        if (!p)
            rangeError(QStringLiteral("'%1' is not a valid numeric value").arg(v.toString()));
        d = *p;
    } else {
        d = Decimal::fromInt(dbvalue::toInt64(v));
    }
    if (d.scale() < scale) {
        const std::int64_t f = pow10i(scale - d.scale());
        // Dividing the limits by the factor tests the coming multiplication without overflowing in
        // the test itself. With a factor of 100, anything above 92233720368547758 units is
        // refused.
        if (d.units() > INT64_MAX / f || d.units() < INT64_MIN / f)
            rangeError(QStringLiteral("Arithmetic overflow: %1").arg(d.toString()));
    }
    return d.rescaled(scale).units();
}

// Text a non-text value takes when bound to a text parameter (the server's literal formats).
QString sqlText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case QMetaType::Double:
    case QMetaType::Float:
        // With 17 significant digits any double reads back as the same value; 0.1 goes out as
        // 0.10000000000000001.
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return dbvalue::toString(v);
    }
}

bool isTextVariant(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

ISC_DATE encodeDate(const QDate& d)
{
    return util()->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                              static_cast<unsigned>(d.day()));
}

ISC_TIME encodeTime(const QTime& t)
{
    // Firebird counts fractions of a second in ten-thousandths, so 250 ms is passed as 2500.
    // decodeTime() divides by 10 again, and a stored 2509 comes back as 250 ms.
    return util()->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                              static_cast<unsigned>(t.second()), static_cast<unsigned>(t.msec()) * 10);
}

QDate decodeDate(ISC_DATE d)
{
    unsigned y, m, day;
    util()->decodeDate(d, &y, &m, &day);
    return QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(day));
}

QTime decodeTime(ISC_TIME t)
{
    unsigned h, m, s, f;
    util()->decodeTime(t, &h, &m, &s, &f);
    return QTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s), static_cast<int>(f / 10));
}

QDate dateOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return dbvalue::toDateTime(v).date();
}

QByteArray readBlob(Status& st, IAttachment* att, ITransaction* tra, ISC_QUAD id)
{
    Handle<IBlob> blob(att->openBlob(&st, tra, &id, 0, nullptr));
    QByteArray data;
    char buffer[32768];
    for (;;) {
        unsigned got = 0;
        // RESULT_SEGMENT means the segment is longer than the buffer and its rest comes with the
        // next call, so these bytes are kept too. Errors do not reach the break: the Status
        // wrapper throws them.
        const int rc = blob->getSegment(&st, sizeof buffer, buffer, &got);
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
            data.append(buffer, static_cast<int>(got));
        else
            break;
    }
    blob.finish([&st](IBlob* b) { b->close(&st); });
    return data;
}

// Returns the id of a new blob for the caller to put into the input message. 70000 bytes go out in
// pieces of 32768, 32768 and 4464; empty data writes no segment and still yields a blob.
ISC_QUAD writeBlob(Status& st, IAttachment* att, ITransaction* tra, const QByteArray& data)
{
    ISC_QUAD id{};
    Handle<IBlob> blob(att->createBlob(&st, tra, &id, 0, nullptr));
    for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
        const qsizetype n = std::min<qsizetype>(32768, data.size() - pos);
        blob->putSegment(&st, static_cast<unsigned>(n), data.constData() + pos);
    }
    blob.finish([&st](IBlob* b) { b->close(&st); });
    return id;
}

// Input message built from the statement's parameters and the values, coercing text values
// (and non-text values bound to text parameters) to VARCHAR of the exact length.
struct InputMessage {
    // Describes the layout of buffer. Both stay empty when the statement has no parameters, and
    // run() then passes null for each.
    Handle<IMessageMetadata> meta;
    std::vector<unsigned char> buffer;
};

// Works in two passes, because offsets depend on the final types. The first encodes text and
// redeclares those parameters as VARCHAR in a metadata builder; the second writes null flags and
// values at the offsets of the metadata so built. Values match parameters by position, and their
// number must agree exactly. Blob content is written to the database here, before the statement
// runs.
void buildInput(Status& st, IAttachment* att, ITransaction* tra, IMessageMetadata* in,
                const std::vector<QVariant>& values, unsigned connCs, InputMessage& msg)
{
    const unsigned count = in->getCount(&st);
    if (count != values.size())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Statement expects %1 parameters, %2 given")
                                                .arg(count).arg(values.size()));
    if (count == 0)
        return;
    std::vector<QByteArray> texts(count);
    std::vector<bool> asText(count, false);
    Handle<IMetadataBuilder> b(in->getBuilder(&st));
    for (unsigned i = 0; i < count; ++i) {
        const QVariant& v = values[i];
        if (v.isNull() || !v.isValid())
            continue;
        const unsigned type = in->getType(&st, i);
        const int scale = in->getScale(&st, i);
        const int sub = in->getSubType(&st, i);
        const bool scaled = (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64)
                            && (scale < 0 || sub == 1 || sub == 2);
        unsigned cs = in->getCharSet(&st, i) & 0xFF;
        if (type == SQL_TEXT || type == SQL_VARYING) {
            if (v.typeId() == QMetaType::QByteArray)
                texts[i] = v.toByteArray();
            else
                texts[i] = encodeText(v.typeId() == QMetaType::QString ? v.toString() : sqlText(v), cs, connCs);
            asText[i] = true;
        } else if (type == SQL_BLOB || type == SQL_NULL || scaled) {
            // Text for these waits for the second pass: a blob is written as an object of its own,
            // a scaled integer is parsed by scaledUnits(), and SQL_NULL carries no value.
            continue;
        } else if (isTextVariant(v)) {
            // Text for a plain integer, floating-point, date, time or boolean parameter goes out
            // as VARCHAR, and the server converts it.
            cs = connCs;
            texts[i] = encodeText(v.toString(), cs, connCs);
            asText[i] = true;
        }
        if (asText[i]) {
            b->setType(&st, i, SQL_VARYING);
            b->setSubType(&st, i, 0);
            b->setScale(&st, i, 0);
            b->setCharSet(&st, i, cs);
            // An empty text still declares a length of 1, while the length prefix in the buffer
            // says 0.
            b->setLength(&st, i, static_cast<unsigned>(std::max<qsizetype>(1, texts[i].size())));
        }
    }
    // From here on offsets and sizes must come from this metadata: a parameter turned into VARCHAR
    // takes a different amount of room and moves those after it.
    msg.meta.reset(b->getMetadata(&st));
    IMessageMetadata* m = msg.meta.get();
    msg.buffer.assign(m->getMessageLength(&st), 0);
    unsigned char* buf = msg.buffer.data();
    for (unsigned i = 0; i < count; ++i) {
        const QVariant& v = values[i];
        short* nullFlag = reinterpret_cast<short*>(buf + m->getNullOffset(&st, i));
        unsigned char* p = buf + m->getOffset(&st, i);
        if (v.isNull() || !v.isValid()) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        const unsigned type = m->getType(&st, i);
        const int scale = -m->getScale(&st, i);
        if (asText[i]) {
            const auto n = static_cast<unsigned short>(texts[i].size());
            if (texts[i].size() > 32765)
                rangeError(QStringLiteral("Text parameter too long (%1 bytes)").arg(texts[i].size()));
            // A VARCHAR is a two-byte length followed by the bytes, so abc is stored as the number
            // 3 and three bytes. The limit check above makes sure that n has not been cut to 16
            // bits.
            std::memcpy(p, &n, sizeof n);
            std::memcpy(p + 2, texts[i].constData(), n);
            continue;
        }
        switch (type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            std::int64_t units;
            const int sub = m->getSubType(&st, i);
            // For a NUMERIC(9,2), 12.5 becomes 1250 units. A double for a plain integer also takes
            // scaledUnits(), with scale 0, and so gets its checks for finite values and range.
            if (scale > 0 || sub == 1 || sub == 2)
                units = scaledUnits(v, scale);
            else if (dbvalue::isDecimal(v))
                units = v.value<Decimal>().rescaled(0).units();
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                units = scaledUnits(v, 0);
            else
                units = dbvalue::toInt64(v);
            if (type == SQL_SHORT) {
                // The range applies to the units, not the value: 327.68 for a NUMERIC(4,2) held as
                // SMALLINT is 32768 units, one more than fits, and throws.
                if (units < INT16_MIN || units > INT16_MAX)
                    rangeError(QStringLiteral("Arithmetic overflow: %1").arg(dbvalue::toString(v)));
                const auto x = static_cast<std::int16_t>(units);
                std::memcpy(p, &x, sizeof x);
            } else if (type == SQL_LONG) {
                if (units < INT32_MIN || units > INT32_MAX)
                    rangeError(QStringLiteral("Arithmetic overflow: %1").arg(dbvalue::toString(v)));
                const auto x = static_cast<std::int32_t>(units);
                std::memcpy(p, &x, sizeof x);
            } else {
                std::memcpy(p, &units, sizeof units);
            }
            break;
        }
        case SQL_FLOAT: {
            const auto x = static_cast<float>(dbvalue::toDouble(v));
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            const double x = dbvalue::toDouble(v);
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TYPE_DATE: {
            const ISC_DATE d = encodeDate(dateOf(v));
            std::memcpy(p, &d, sizeof d);
            break;
        }
        case SQL_TYPE_TIME: {
            const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : dbvalue::toDateTime(v).time();
            const ISC_TIME x = encodeTime(t);
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = dbvalue::toDateTime(v);
            ISC_TIMESTAMP ts;
            ts.timestamp_date = encodeDate(dt.date());
            ts.timestamp_time = encodeTime(dt.time());
            std::memcpy(p, &ts, sizeof ts);
            break;
        }
        case SQL_BOOLEAN: {
            const FB_BOOLEAN x = dbvalue::toBool(v) ? FB_TRUE : FB_FALSE;
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_BLOB: {
            QByteArray data;
            if (v.typeId() == QMetaType::QByteArray)
                data = v.toByteArray();
            else
                data = encodeText(v.typeId() == QMetaType::QString ? v.toString() : sqlText(v),
                                  m->getCharSet(&st, i), connCs);
            // The blob is created in tra, the transaction the statement itself runs in, since the
            // id of a new blob has meaning only there.
            const ISC_QUAD id = writeBlob(st, att, tra, data);
            std::memcpy(p, &id, sizeof id);
            break;
        }
        // A parameter of this type, as in "? IS NULL", has no data; the null flag already written
        // says it all.
        case SQL_NULL:
            break;
        default:
            throw DbError(DbError::Kind::Usage, QStringLiteral("Unsupported parameter type %1").arg(type));
        }
    }
}

std::vector<Column> describe(Status& st, IMessageMetadata* out, unsigned connCs)
{
    std::vector<Column> cols;
    const unsigned n = out->getCount(&st);
    cols.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        Column c;
        // CS_NONE makes decodeText() fall back to the connection's character set, the one names
        // arrive in.
        const auto name = [connCs](const char* s) {
            return decodeText(s, static_cast<int>(std::strlen(s)), CS_NONE, connCs);
        };
        c.name = name(out->getAlias(&st, i));
        c.relation = name(out->getRelation(&st, i));
        c.field = name(out->getField(&st, i));
        c.sqlType = out->getType(&st, i);
        c.subType = out->getSubType(&st, i);
        c.scale = out->getScale(&st, i);
        c.length = out->getLength(&st, i);
        c.charset = out->getCharSet(&st, i) & 0xFF;
        c.nullable = out->isNullable(&st, i);
        c.offset = out->getOffset(&st, i);
        c.nullOffset = out->getNullOffset(&st, i);
        cols.push_back(c);
    }
    return cols;
}

// Turns one column of a row into a QVariant; a null and a type without a case here both give an
// invalid one. Multi-byte values are copied out with memcpy, which needs no alignment from the
// buffer.
QVariant readValue(Status& st, const Column& c, const unsigned char* buf, IAttachment* att, ITransaction* tra,
                   unsigned connCs, bool trimChar)
{
    short nullFlag;
    std::memcpy(&nullFlag, buf + c.nullOffset, sizeof nullFlag);
    if (nullFlag)
        return QVariant();
    const unsigned char* p = buf + c.offset;
    const bool numeric = c.scale < 0 || c.subType == 1 || c.subType == 2;
    switch (c.sqlType) {
    case SQL_TEXT:
    case SQL_VARYING: {
        const char* data = reinterpret_cast<const char*>(p);
        int len = static_cast<int>(c.length);
        if (c.sqlType == SQL_VARYING) {
            unsigned short n;
            std::memcpy(&n, p, sizeof n);
            len = n;
            data += 2;
        }
        // Binary columns return before the trimming, because a trailing 0x20 may be data there.
        if (c.charset == CS_OCTETS)
            return QByteArray(data, len);
        // Trimming bytes before decoding also works in UTF-8, where 0x20 never occurs inside a
        // longer character.
        if (c.sqlType == SQL_TEXT && trimChar)
            while (len > 0 && data[len - 1] == ' ')
                --len;
        return decodeText(data, len, c.charset, connCs);
    }
    case SQL_SHORT: {
        std::int16_t x;
        std::memcpy(&x, p, sizeof x);
        // A stored 1250 with scale -2 becomes Decimal(1250, 2), that is 12.50.
        return numeric ? QVariant::fromValue(Decimal(x, -c.scale)) : QVariant(static_cast<int>(x));
    }
    case SQL_LONG: {
        std::int32_t x;
        std::memcpy(&x, p, sizeof x);
        return numeric ? QVariant::fromValue(Decimal(x, -c.scale)) : QVariant(static_cast<int>(x));
    }
    case SQL_INT64: {
        std::int64_t x;
        std::memcpy(&x, p, sizeof x);
        return numeric ? QVariant::fromValue(Decimal(x, -c.scale)) : QVariant(static_cast<qint64>(x));
    }
    case SQL_FLOAT: {
        float x;
        std::memcpy(&x, p, sizeof x);
        return QVariant(static_cast<double>(x));
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x;
        std::memcpy(&x, p, sizeof x);
        return QVariant(x);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        return QVariant(decodeDate(d));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        return QVariant(decodeTime(t));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        return QVariant(QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)));
    }
    case SQL_BOOLEAN:
        return QVariant(*p != 0);
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        // The row holds only an id, so the content is fetched now, while the transaction is open;
        // the finished Result no longer depends on it.
        const QByteArray data = readBlob(st, att, tra, id);
        if (c.subType == 1 && c.charset != CS_OCTETS)
            return decodeText(data.constData(), static_cast<int>(data.size()), c.charset, connCs);
        return data;
    }
    default:
        return QVariant();
    }
}
} // namespace

Statement::Statement(IAttachment* att, ITransaction* tra, const QString& sql, unsigned connectionCharset)
{
    const QByteArray text = encodeText(sql, connectionCharset, connectionCharset);
    guarded([&] {
        Status st;
        m_statement.reset(att->prepare(&st, tra, static_cast<unsigned>(text.size()), text.constData(), SQL_DIALECT_V6,
                                       IStatement::PREPARE_PREFETCH_METADATA));
        m_type = m_statement->getType(&st);
        // Running these would change the transaction behind the back of whoever holds tra. The
        // type is known only after the prepare, hence the late check. DbError is not an
        // FbException, so it passes through guarded() unchanged.
        if (m_type == isc_info_sql_stmt_commit || m_type == isc_info_sql_stmt_rollback
            || m_type == isc_info_sql_stmt_start_trans)
            throw DbError(DbError::Kind::Usage,
                          QStringLiteral("Use the connection's transaction calls instead of \"%1\"").arg(sql));
        m_input.reset(m_statement->getInputMetadata(&st));
        m_output.reset(m_statement->getOutputMetadata(&st));
        m_outputLength = m_output->getMessageLength(&st);
        m_columns = describe(st, m_output.get(), connectionCharset);
    });
}

bool Statement::isSelect() const
{
    // SELECT ... FOR UPDATE has a type of its own and gives false here, although run() opens a
    // cursor for it as well.
    return m_type == isc_info_sql_stmt_select;
}

bool Statement::isDdl() const
{
    return m_type == isc_info_sql_stmt_ddl || m_type == isc_info_sql_stmt_set_generator;
}

Result Statement::run(IAttachment* att, ITransaction* tra, const std::vector<QVariant>& values, Fetch fetch,
                      const Options& options)
{
    return guarded([&] {
        Status st;
        Result r;
        r.columns = m_columns;
        InputMessage msg;
        buildInput(st, att, tra, m_input.get(), values, options.connectionCharset, msg);
        unsigned char* in = msg.buffer.empty() ? nullptr : msg.buffer.data();
        // Sized by m_output, the metadata that also supplied the column offsets. Each fetch
        // overwrites it, so readRow() must copy a row out before the next one.
        std::vector<unsigned char> outBuf(m_outputLength);
        const auto readRow = [&] {
            std::vector<QVariant> row;
            row.reserve(r.columns.size());
            for (const Column& c : r.columns)
                row.push_back(readValue(st, c, outBuf.data(), att, tra, options.connectionCharset, options.trimChar));
            r.rows.push_back(std::move(row));
        };
        if (m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd) {
            Handle<IResultSet> cursor(m_statement->openCursor(&st, tra, msg.meta.get(), in, m_output.get(), 0));
            // fetch is tested first: with Fetch::None the cursor is opened and closed without
            // reading a row.
            while (fetch != Fetch::None && cursor->fetchNext(&st, outBuf.data()) == IStatus::RESULT_OK) {
                readRow();
                if (fetch == Fetch::One)
                    break;
            }
            cursor.finish([&st](IResultSet* c) { c->close(&st); });
        } else {
            // Output without a cursor, as from INSERT ... RETURNING, is a single row that
            // execute() writes straight into outBuf. With Fetch::None the buffer is still
            // supplied, but the row is dropped.
            const bool hasOut = !r.columns.empty();
            m_statement->execute(&st, tra, msg.meta.get(), in, hasOut ? m_output.get() : nullptr,
                                 hasOut ? outBuf.data() : nullptr);
            if (hasOut && fetch != Fetch::None)
                readRow();
            // For other types, DDL among them, affected stays 0; so it does for a SELECT, which
            // takes the branch above.
            if (m_type == isc_info_sql_stmt_insert || m_type == isc_info_sql_stmt_update
                || m_type == isc_info_sql_stmt_delete || m_type == isc_info_sql_stmt_exec_procedure)
                r.affected = static_cast<long long>(m_statement->getAffectedRecords(&st));
        }
        return r;
    });
}

} // namespace fbdb
