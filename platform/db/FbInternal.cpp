/*
 * Turns what the Firebird client library reports into the program's own types: status vectors
 * become DbError, bytes become QString, and column metadata becomes FieldType and FieldDef. The
 * util and provider interfaces are both reached through the master interface. Column and parameter
 * text picks its codec in one place, so both directions agree, while library messages are judged
 * by their bytes.
 */
#include "platform/db/FbInternal.h"

#include "platform/rtl/Win1252.h"

#include <ibase.h>

#include <QStringDecoder>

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
    // The decoder converts lazily, so storing the result in a QString is what runs it, and
    // hasError() tells nothing before that. Stateless makes a sequence cut off at the end an error
    // too. A lone 0xE9, for instance, is not valid UTF-8 and is read as WIN1252, giving é.
    const QString utf8 = decoder(bytes);
    if (!decoder.hasError())
        return utf8;
    return fromWin1252(bytes);
}

DbError toDbError(IStatus* status, const QString& prefix, std::optional<DbError::Kind> forcedKind)
{
    QVector<long> codes;
    const intptr_t* v = status->getErrors();
    // The vector is a run of clusters, each a type and its argument; isc_arg_cstring has both a
    // length and a pointer, hence three slots. A wrong step would take an argument for a type. One
    // gds code with a plain string argument is read at slots 0 and 2, and the end marker at 4
    // stops the loop.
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
    static const struct {
        QLatin1String name;
        unsigned id;
    } known[] = {{QLatin1String(""), CS_NONE},           {QLatin1String("NONE"), CS_NONE},
                 {QLatin1String("OCTETS"), CS_OCTETS},   {QLatin1String("BINARY"), CS_OCTETS},
                 {QLatin1String("ASCII"), CS_ASCII},     {QLatin1String("UNICODE_FSS"), CS_UNICODE_FSS},
                 {QLatin1String("UTF8"), CS_UTF8},       {QLatin1String("UTF-8"), CS_UTF8},
                 {QLatin1String("ISO8859_1"), CS_ISO8859_1}, {QLatin1String("WIN1252"), CS_WIN1252}};
    const QString n = name.trimmed().toUpper();
    for (const auto& k : known)
        if (n == k.name)
            return k.id;
    throw DbError(DbError::Kind::Usage, QStringLiteral("Unsupported character set %1").arg(name));
}

int bytesPerChar(unsigned charset)
{
    // The low byte is the character set; the byte above it carries the collation.
    switch (charset & 0xFF) {
    case CS_UTF8:
        return 4;
    case CS_UNICODE_FSS:
        return 3;
    default:
        return 1;
    }
}

namespace {
enum class Codec { Utf8, Win1252, Latin1 };

// How the text of a column or parameter travels; NONE means the attachment's character set.
Codec codecOf(unsigned charset, unsigned connectionCharset)
{
    charset &= 0xFF;
    if (charset == CS_NONE)
        charset = connectionCharset;
    if (charset == CS_UTF8 || charset == CS_UNICODE_FSS)
        return Codec::Utf8;
    return charset == CS_WIN1252 ? Codec::Win1252 : Codec::Latin1;
}
} // namespace

QString decodeText(const char* data, int length, unsigned charset, unsigned connectionCharset)
{
    switch (codecOf(charset, connectionCharset)) {
    case Codec::Utf8:
        return QString::fromUtf8(data, length);
    case Codec::Win1252:
        return fromWin1252(QByteArray::fromRawData(data, length));
    default:
        return QString::fromLatin1(data, length);
    }
}

QByteArray encodeText(const QString& text, unsigned charset, unsigned connectionCharset)
{
    switch (codecOf(charset, connectionCharset)) {
    case Codec::Utf8:
        return text.toUtf8();
    case Codec::Win1252:
        return toWin1252(text);
    default:
        return text.toLatin1();
    }
}

FieldType Column::fieldType() const
{
    // NUMERIC(9,0) has scale 0 like a plain INTEGER, and only the subtype tells them apart.
    // readValue() and buildInput() make the same test, so the three must change together.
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
    // length counts bytes: a VARCHAR(20) in UTF8 reports 80, and 80 / 4 gives 20 characters.
    if (d.type == FieldType::Char || d.type == FieldType::VarChar)
        d.size = static_cast<int>(length) / bytesPerChar(charset);
    // Firebird gives decimal places as a negative scale, so -2 becomes 2.
    d.scale = -scale;
    d.required = !nullable && !relation.isEmpty();
    d.readOnly = relation.isEmpty() || field.isEmpty();
    if (!relation.isEmpty() && !field.isEmpty())
        d.origin = relation + QLatin1Char('.') + field;
    return d;
}

} // namespace fbdb
