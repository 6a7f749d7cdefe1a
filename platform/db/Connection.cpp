#include "platform/db/Connection.h"

#include "platform/db/FbInternal.h"
#include "platform/db/Query.h"
#include "platform/rtl/Win1252.h"

#include <ibase.h>

#include <QRegularExpression>
#include <QStringDecoder>
#include <cstring>

using namespace Firebird;

namespace fbdb {

IMaster* master()
{
    static IMaster* m = fb_get_master_interface();
    return m;
}

IUtil* util()
{
    return master()->getUtilInterface();
}

IProvider* provider()
{
    static IProvider* p = master()->getDispatcher();
    return p;
}

QString decodeMessage(const char* text, int length)
{
    const QByteArray bytes = length < 0 ? QByteArray(text) : QByteArray(text, length);
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString utf8 = decoder(bytes);
    if (!decoder.hasError())
        return utf8;
    return fromWin1252(bytes);
}

DbError toDbError(IStatus* status, const QString& prefix, std::optional<DbError::Kind> forcedKind)
{
    QVector<long> codes;
    const intptr_t* v = status->getErrors();
    for (const intptr_t* p = v; p && *p != isc_arg_end;) {
        const intptr_t type = p[0];
        if (type == isc_arg_gds)
            codes.append(static_cast<long>(p[1]));
        p += (type == isc_arg_cstring) ? 3 : 2;
    }
    const int sqlCode = v ? static_cast<int>(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(v))) : 0;
    char buffer[4096];
    util()->formatStatus(buffer, sizeof buffer, status);
    QString text = decodeMessage(buffer).trimmed();
    if (!prefix.isEmpty())
        text = prefix + text;
    return DbError(forcedKind ? *forcedKind : DbError::kindFor(codes), text, codes, sqlCode);
}

unsigned charsetId(const QString& name)
{
    const QString n = name.trimmed().toUpper();
    if (n.isEmpty() || n == QLatin1String("NONE"))
        return CS_NONE;
    if (n == QLatin1String("OCTETS") || n == QLatin1String("BINARY"))
        return CS_OCTETS;
    if (n == QLatin1String("ASCII"))
        return CS_ASCII;
    if (n == QLatin1String("UNICODE_FSS"))
        return CS_UNICODE_FSS;
    if (n == QLatin1String("UTF8") || n == QLatin1String("UTF-8"))
        return CS_UTF8;
    if (n == QLatin1String("ISO8859_1"))
        return CS_ISO8859_1;
    if (n == QLatin1String("WIN1252"))
        return CS_WIN1252;
    throw DbError(DbError::Kind::Usage, QStringLiteral("Unsupported character set %1").arg(name));
}

int bytesPerChar(unsigned charset)
{
    switch (charset & 0xFF) {
    case CS_UTF8:
        return 4;
    case CS_UNICODE_FSS:
        return 3;
    default:
        return 1;
    }
}

QString decodeText(const char* data, int length, unsigned charset, unsigned connectionCharset)
{
    charset &= 0xFF;
    if (charset == CS_NONE)
        charset = connectionCharset;
    switch (charset) {
    case CS_UTF8:
    case CS_UNICODE_FSS:
        return QString::fromUtf8(data, length);
    case CS_WIN1252:
        return fromWin1252(QByteArray::fromRawData(data, length));
    default:
        return QString::fromLatin1(data, length);
    }
}

QByteArray encodeText(const QString& text, unsigned charset, unsigned connectionCharset)
{
    charset &= 0xFF;
    if (charset == CS_NONE)
        charset = connectionCharset;
    switch (charset) {
    case CS_UTF8:
    case CS_UNICODE_FSS:
        return text.toUtf8();
    case CS_WIN1252:
        return toWin1252(text);
    default:
        return text.toLatin1();
    }
}

FieldType Column::fieldType() const
{
    const bool numeric = scale < 0 || subType == 1 || subType == 2;
    switch (sqlType) {
    case SQL_TEXT:
        return FieldType::Char;
    case SQL_VARYING:
        return FieldType::VarChar;
    case SQL_SHORT:
        return numeric ? FieldType::Numeric : FieldType::SmallInt;
    case SQL_LONG:
        return numeric ? FieldType::Numeric : FieldType::Integer;
    case SQL_INT64:
        return numeric ? FieldType::Numeric : FieldType::BigInt;
    case SQL_FLOAT:
        return FieldType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Double;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_TIMESTAMP:
        return FieldType::Timestamp;
    case SQL_BLOB:
        return subType == 1 ? FieldType::TextBlob : FieldType::BinaryBlob;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    default:
        return FieldType::Unknown;
    }
}

FieldDef Column::fieldDef() const
{
    FieldDef d;
    d.name = name;
    d.type = fieldType();
    if (d.type == FieldType::Char || d.type == FieldType::VarChar)
        d.size = static_cast<int>(length) / bytesPerChar(charset);
    d.scale = -scale;
    d.required = !nullable && !relation.isEmpty();
    d.readOnly = relation.isEmpty() || field.isEmpty();
    if (!relation.isEmpty() && !field.isEmpty())
        d.origin = relation + QLatin1Char('.') + field;
    return d;
}

} // namespace fbdb

using namespace fbdb;

// ---------------------------------------------------------------------------------------------
// DatabaseText

namespace {
[[noreturn]] void badDatabaseText(const QString& text)
{
    throw DbError(DbError::Kind::Usage, QStringLiteral("Invalid database text: \"%1\"").arg(text));
}

bool validHost(const QString& host)
{
    // Anchored to the whole text: "$" alone would also match before a final newline.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_.-]+|\\[[0-9A-Fa-f:.]+\\]")));
    return re.match(host).hasMatch();
}
} // namespace

DatabaseText DatabaseText::parse(const QString& input)
{
    const QString text = input.trimmed();
    DatabaseText r;
    if (text.isEmpty())
        badDatabaseText(input);
    // Local paths: absolute or relative Unix paths, UNC names and Windows drive letters.
    const bool driveLetter = text.size() >= 2 && text[1] == u':' && text[0].isLetter() && text[0].unicode() < 128;
    if (text.startsWith(u'/') || text.startsWith(u'\\') || text.startsWith(u'.') || driveLetter) {
        if (driveLetter && text.size() == 2)
            badDatabaseText(input);
        r.path = text;
        return r;
    }
    int colon;
    if (text.startsWith(u'[')) { // [IPv6]
        const int close = text.indexOf(u']');
        if (close < 0)
            badDatabaseText(input);
        colon = text.indexOf(u':', close);
    } else {
        colon = text.indexOf(u':');
    }
    if (colon < 0) { // a bare file name
        r.path = text;
        return r;
    }
    QString hostPart = text.left(colon);
    r.path = text.mid(colon + 1).trimmed();
    if (hostPart.isEmpty() || r.path.isEmpty())
        badDatabaseText(input);
    const int slash = hostPart.lastIndexOf(u'/');
    if (slash >= 0 && !(hostPart.startsWith(u'[') && slash < hostPart.indexOf(u']'))) {
        r.port = hostPart.mid(slash + 1);
        hostPart = hostPart.left(slash);
        static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
        bool ok = false;
        const qlonglong port = r.port.toLongLong(&ok);
        if (!digits.match(r.port).hasMatch() || !ok || port < 1 || port > 65535)
            badDatabaseText(input);
    }
    if (!validHost(hostPart))
        badDatabaseText(input);
    r.host = hostPart;
    return r;
}

QString DatabaseText::toString() const
{
    if (host.isEmpty())
        return path;
    return host + (port.isEmpty() ? QString() : QLatin1Char('/') + port) + QLatin1Char(':') + path;
}

// ---------------------------------------------------------------------------------------------
// Connection::Impl

namespace {
// The connection string's bytes: file names travel as UTF-8 (isc_dpb_utf8_filename).
QByteArray connectString(const ConnectionParams& p)
{
    return DatabaseText::parse(p.database).toString().toUtf8();
}

IXpbBuilder* makeDpb(Status& st, const ConnectionParams& p)
{
    IXpbBuilder* dpb = util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    if (!p.user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    const QString cs = p.charset.isEmpty() ? QStringLiteral("NONE") : p.charset.toUpper();
    charsetId(cs); // rejects character sets the layer cannot encode
    dpb->insertString(&st, isc_dpb_lc_ctype, cs.toLatin1().constData());
    return dpb;
}

} // namespace

void Connection::Impl::attach()
{
    if (att)
        return;
    if (q->beforeConnect)
        q->beforeConnect(*q);
    const ConnectionParams& p = q->m_params;
    const QByteArray db = connectString(p);
    connectionCharset = charsetId(p.charset);
    Status st;
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = makeDpb(st, p);
        att = provider()->attachDatabase(&st, db.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
    } catch (const FbException& e) {
        if (dpb)
            dpb->dispose();
        att = nullptr;
        throw toDbError(e.getStatus(), QString(), DbError::Kind::ConnectFailed);
    }
    q->updateActivity();
    if (q->afterConnect)
        q->afterConnect(*q);
}

void Connection::Impl::dropAttachment()
{
    clearInterruptedErrno();
    if (tra) {
        tra->release();
        tra = nullptr;
    }
    if (att) {
        att->release();
        att = nullptr;
    }
}

ITransaction* Connection::Impl::startTransactionHandle()
{
    Status st;
    IXpbBuilder* tpb = util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&st, isc_tpb_write);
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    const int timeout = q->m_params.lockTimeout;
    if (timeout == 0) {
        tpb->insertTag(&st, isc_tpb_nowait);
    } else {
        tpb->insertTag(&st, isc_tpb_wait);
        if (timeout > 0)
            tpb->insertInt(&st, isc_tpb_lock_timeout, timeout);
    }
    ITransaction* t = nullptr;
    try {
        t = att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    } catch (...) {
        tpb->dispose();
        throw;
    }
    tpb->dispose();
    return t;
}

Positional Connection::Impl::resolve(const QString& sql, const ParamList& params)
{
    Positional r;
    const QStringList names = ParseParams(sql, &r.sql);
    for (const QString& n : names) {
        const auto it = std::find_if(params.begin(), params.end(), [&n](const auto& p) {
            return p.first.compare(n, Qt::CaseInsensitive) == 0;
        });
        if (it == params.end())
            throw DbError(DbError::Kind::Usage, QStringLiteral("Parameter '%1' not found").arg(n));
        r.values.push_back(it->second);
    }
    return r;
}

namespace {
std::int64_t pow10i(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

[[noreturn]] void rangeError(const QString& what)
{
    throw DbError(DbError::Kind::Range, what);
}

// Exact value of a parameter for a scaled integer column.
std::int64_t scaledUnits(const QVariant& v, int scale)
{
    Decimal d;
    if (dbvalue::isDecimal(v)) {
        d = v.value<Decimal>();
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double x = v.toDouble();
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
    IBlob* blob = att->openBlob(&st, tra, &id, 0, nullptr);
    QByteArray data;
    char buffer[32768];
    try {
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&st, sizeof buffer, buffer, &got);
            if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
                data.append(buffer, static_cast<int>(got));
            else
                break;
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return data;
}

ISC_QUAD writeBlob(Status& st, IAttachment* att, ITransaction* tra, const QByteArray& data)
{
    ISC_QUAD id{};
    IBlob* blob = att->createBlob(&st, tra, &id, 0, nullptr);
    try {
        for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
            const qsizetype n = std::min<qsizetype>(32768, data.size() - pos);
            blob->putSegment(&st, static_cast<unsigned>(n), data.constData() + pos);
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

// Input message built from the statement's parameters and the values, coercing text values
// (and non-text values bound to text parameters) to VARCHAR of the exact length.
struct InputMessage {
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buffer;
    ~InputMessage()
    {
        if (meta)
            meta->release();
    }
};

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
    IMetadataBuilder* b = in->getBuilder(&st);
    try {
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
                continue;
            } else if (isTextVariant(v)) {
                cs = connCs;
                texts[i] = encodeText(v.toString(), cs, connCs);
                asText[i] = true;
            }
            if (asText[i]) {
                b->setType(&st, i, SQL_VARYING);
                b->setSubType(&st, i, 0);
                b->setScale(&st, i, 0);
                b->setCharSet(&st, i, cs);
                b->setLength(&st, i, static_cast<unsigned>(std::max<qsizetype>(1, texts[i].size())));
            }
        }
        msg.meta = b->getMetadata(&st);
        b->release();
    } catch (...) {
        b->release();
        throw;
    }
    IMessageMetadata* m = msg.meta;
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
            if (scale > 0 || sub == 1 || sub == 2)
                units = scaledUnits(v, scale);
            else if (dbvalue::isDecimal(v))
                units = v.value<Decimal>().rescaled(0).units();
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                units = scaledUnits(v, 0);
            else
                units = dbvalue::toInt64(v);
            if (type == SQL_SHORT) {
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
            const ISC_QUAD id = writeBlob(st, att, tra, data);
            std::memcpy(p, &id, sizeof id);
            break;
        }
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
        if (c.charset == CS_OCTETS)
            return QByteArray(data, len);
        if (c.sqlType == SQL_TEXT && trimChar)
            while (len > 0 && data[len - 1] == ' ')
                --len;
        return decodeText(data, len, c.charset, connCs);
    }
    case SQL_SHORT: {
        std::int16_t x;
        std::memcpy(&x, p, sizeof x);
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

Result Connection::Impl::runIn(ITransaction* t, const Positional& stmtText, Fetch fetch)
{
    Status st;
    Result r;
    const QByteArray sql = encodeText(stmtText.sql, connectionCharset, connectionCharset);
    IStatement* stmt = nullptr;
    IResultSet* cursor = nullptr;
    IMessageMetadata* out = nullptr;
    IMessageMetadata* in = nullptr;
    try {
        stmt = att->prepare(&st, t, static_cast<unsigned>(sql.size()), sql.constData(), SQL_DIALECT_V6,
                            IStatement::PREPARE_PREFETCH_METADATA);
        const unsigned type = stmt->getType(&st);
        if (type == isc_info_sql_stmt_commit || type == isc_info_sql_stmt_rollback
            || type == isc_info_sql_stmt_start_trans)
            throw DbError(DbError::Kind::Usage,
                          QStringLiteral("Use the connection's transaction calls instead of \"%1\"").arg(stmtText.sql));
        in = stmt->getInputMetadata(&st);
        InputMessage msg;
        buildInput(st, att, t, in, stmtText.values, connectionCharset, msg);
        out = stmt->getOutputMetadata(&st);
        r.columns = describe(st, out, connectionCharset);
        std::vector<unsigned char> outBuf(out->getMessageLength(&st));
        const bool trim = q->m_params.trimChar;
        if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
            cursor = stmt->openCursor(&st, t, msg.meta, msg.buffer.empty() ? nullptr : msg.buffer.data(), out, 0);
            while (fetch != Fetch::None && cursor->fetchNext(&st, outBuf.data()) == IStatus::RESULT_OK) {
                std::vector<QVariant> row;
                row.reserve(r.columns.size());
                for (const Column& c : r.columns)
                    row.push_back(readValue(st, c, outBuf.data(), att, t, connectionCharset, trim));
                r.rows.push_back(std::move(row));
                if (fetch == Fetch::One)
                    break;
            }
            cursor->close(&st);
            cursor = nullptr;
        } else {
            const bool hasOut = !r.columns.empty();
            stmt->execute(&st, t, msg.meta, msg.buffer.empty() ? nullptr : msg.buffer.data(), hasOut ? out : nullptr,
                          hasOut ? outBuf.data() : nullptr);
            if (hasOut && fetch != Fetch::None) {
                std::vector<QVariant> row;
                for (const Column& c : r.columns)
                    row.push_back(readValue(st, c, outBuf.data(), att, t, connectionCharset, trim));
                r.rows.push_back(std::move(row));
            }
            if (type == isc_info_sql_stmt_insert || type == isc_info_sql_stmt_update
                || type == isc_info_sql_stmt_delete || type == isc_info_sql_stmt_exec_procedure)
                r.affected = static_cast<long long>(stmt->getAffectedRecords(&st));
        }
        out->release();
        out = nullptr;
        in->release();
        in = nullptr;
        stmt->free(&st);
        stmt = nullptr;
    } catch (const FbException& e) {
        const DbError err = toDbError(e.getStatus());
        if (cursor)
            cursor->release();
        if (out)
            out->release();
        if (in)
            in->release();
        if (stmt)
            stmt->release();
        throw err;
    } catch (...) {
        if (cursor)
            cursor->release();
        if (out)
            out->release();
        if (in)
            in->release();
        if (stmt)
            stmt->release();
        throw;
    }
    return r;
}

Result Connection::Impl::runOnce(const Positional& stmt, Fetch fetch)
{
    guarded([this] { attach(); });
    if (tra)
        return runIn(tra, stmt, fetch);
    ITransaction* own = guarded([this] { return startTransactionHandle(); });
    Result r;
    try {
        r = runIn(own, stmt, fetch);
    } catch (...) {
        try {
            Status st;
            own->rollback(&st);
        } catch (...) {
            own->release();
        }
        throw;
    }
    guarded([own] {
        Status st;
        try {
            own->commit(&st);
        } catch (...) {
            own->release();
            throw;
        }
    });
    return r;
}

Result Connection::Impl::run(const Positional& stmt, Fetch fetch)
{
    QMutexLocker locker(&lock);
    q->updateActivity();
    const bool retryAllowed = !tra && q->m_params.autoReconnect;
    try {
        return runOnce(stmt, fetch);
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::ConnectionLost)
            throw;
        dropAttachment();
        if (!retryAllowed)
            throw;
    }
    return runOnce(stmt, fetch);
}

// ---------------------------------------------------------------------------------------------
// Connection

Connection::Connection(ConnectionParams params)
    : m_params(std::move(params))
    , m_impl(std::make_unique<Impl>(this))
{
    updateActivity();
}

Connection::~Connection()
{
    try {
        close();
    } catch (...) {
        m_impl->dropAttachment();
    }
}

void Connection::setParams(const ConnectionParams& p)
{
    m_params = p;
}

void Connection::open()
{
    QMutexLocker locker(&m_impl->lock);
    m_impl->attach();
}

void Connection::close()
{
    QMutexLocker locker(&m_impl->lock);
    Impl& d = *m_impl;
    if (!d.att)
        return;
    try {
        guarded([&d] {
            Status st;
            if (d.tra) {
                d.tra->commit(&st);
                d.tra = nullptr;
            }
            clearInterruptedErrno();
            d.att->detach(&st);
            d.att = nullptr;
        });
    } catch (const DbError& e) {
        d.dropAttachment();
        if (e.kind() != DbError::Kind::ConnectionLost)
            throw;
    }
}

bool Connection::connected() const
{
    return m_impl->att != nullptr;
}

void Connection::reconnect()
{
    QMutexLocker locker(&m_impl->lock);
    if (m_impl->att) {
        try {
            Status st;
            if (m_impl->tra) {
                m_impl->tra->rollback(&st);
                m_impl->tra = nullptr;
            }
            clearInterruptedErrno();
            m_impl->att->detach(&st);
            m_impl->att = nullptr;
        } catch (const FbException&) {
            m_impl->dropAttachment();
        }
    }
    m_impl->attach();
}

void Connection::startTransaction()
{
    QMutexLocker locker(&m_impl->lock);
    Impl& d = *m_impl;
    if (d.tra)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Transaction is already active"));
    updateActivity();
    for (int attempt = 0;; ++attempt) {
        try {
            guarded([&d] {
                d.attach();
                d.tra = d.startTransactionHandle();
            });
            return;
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::ConnectionLost)
                throw;
            d.dropAttachment();
            if (attempt > 0 || !m_params.autoReconnect)
                throw;
        }
    }
}

namespace {
// Commits or rolls back the explicit transaction; a lost connection forgets the attachment.
void endTransaction(Connection::Impl& d, bool commit)
{
    QMutexLocker locker(&d.lock);
    if (!d.tra)
        return;
    try {
        guarded([&d, commit] {
            Status st;
            if (commit)
                d.tra->commit(&st);
            else
                d.tra->rollback(&st);
            d.tra = nullptr;
        });
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::ConnectionLost)
            d.dropAttachment();
        throw;
    }
}
} // namespace

void Connection::commit()
{
    endTransaction(*m_impl, true);
}

void Connection::rollback()
{
    endTransaction(*m_impl, false);
}

bool Connection::inTransaction() const
{
    return m_impl->tra != nullptr;
}

long long Connection::execute(const QString& sql, const ParamList& params)
{
    return m_impl->run(Impl::resolve(sql, params), Fetch::None).affected;
}

namespace {
std::vector<Row> toRows(Result&& r)
{
    std::vector<QString> names;
    names.reserve(r.columns.size());
    for (const Column& c : r.columns)
        names.push_back(c.name);
    std::vector<Row> rows;
    rows.reserve(r.rows.size());
    for (auto& values : r.rows)
        rows.push_back(Row{names, std::move(values)});
    return rows;
}
} // namespace

Row Connection::selectOne(const QString& sql, const ParamList& params)
{
    auto rows = toRows(m_impl->run(Impl::resolve(sql, params), Fetch::One));
    return rows.empty() ? Row() : std::move(rows.front());
}

std::vector<Row> Connection::selectAll(const QString& sql, const ParamList& params)
{
    return toRows(m_impl->run(Impl::resolve(sql, params), Fetch::All));
}

QDateTime Connection::lastActivity() const
{
    QMutexLocker locker(&m_activityLock);
    return m_lastActivity;
}

void Connection::updateActivity()
{
    QMutexLocker locker(&m_activityLock);
    m_lastActivity = QDateTime::currentDateTime();
}

void Connection::createDatabase(const ConnectionParams& params, const QString& defaultCharset, int pageSize)
{
    const QByteArray db = connectString(params);
    guarded([&] {
        Status st;
        IXpbBuilder* dpb = makeDpb(st, params);
        try {
            dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
            dpb->insertInt(&st, isc_dpb_page_size, pageSize);
            if (!defaultCharset.isEmpty())
                dpb->insertString(&st, isc_dpb_set_db_charset, defaultCharset.toUpper().toLatin1().constData());
            IAttachment* att =
                provider()->createDatabase(&st, db.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
            dpb->dispose();
            dpb = nullptr;
            clearInterruptedErrno();
            att->detach(&st);
        } catch (...) {
            if (dpb)
                dpb->dispose();
            throw;
        }
    });
}

void Connection::dropDatabase()
{
    QMutexLocker locker(&m_impl->lock);
    Impl& d = *m_impl;
    guarded([&d] {
        d.attach();
        Status st;
        if (d.tra) {
            d.tra->rollback(&st);
            d.tra = nullptr;
        }
        clearInterruptedErrno();
        d.att->dropDatabase(&st);
        d.att = nullptr;
    });
}
