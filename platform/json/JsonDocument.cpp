/*
 * Reads and writes JSON so that decimal numbers can keep their exact text, which a double would
 * not preserve. Such a number travels in the tree as a binary node with its own subtype: rawNumber
 * makes it, IsRawNumber recognises it and write puts its bytes out verbatim. Parsing goes through
 * nlohmann's SAX interface into TreeBuilder, which Parse uses with ordinary doubles and Format
 * with kept number text. Both directions limit nesting by kMaxDepth, which bounds the recursion in
 * write.
 */
#include "platform/json/JsonDocument.h"

#include <QByteArrayView>

#include <charconv>
#include <vector>

namespace Json {

namespace {

// The text is not checked here and later goes into the output as it is. "10.50" thus stays
// "10.50", where a double would come out as 10.5.
Value rawNumber(std::string_view text)
{
    return Value::binary(std::vector<std::uint8_t>(text.begin(), text.end()), kRawNumberSubtype);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isNumberText(std::string_view s)
{
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && s[i] == '-')
        ++i;
    if (i >= n || !isDigit(s[i]))
        return false;
    // A leading zero must stand alone: for "01" the scan stops at index 1 and the final i == n
    // refuses it.
    if (s[i] == '0') {
        ++i;
    } else {
        while (i < n && isDigit(s[i]))
            ++i;
    }
    if (i < n && s[i] == '.') {
        ++i;
        if (i >= n || !isDigit(s[i]))
            return false;
        while (i < n && isDigit(s[i]))
            ++i;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (i >= n || !isDigit(s[i]))
            return false;
        while (i < n && isDigit(s[i]))
            ++i;
    }
    return i == n;
}

// Whether nlohmann would write the text other than as it is: a quote, a backslash, a control
// character or invalid UTF-8.
bool needsEscaping(const std::string& text)
{
    bool ascii = true;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '"' || c == '\\')
            return true;
        if (u >= 0x80)
            ascii = false;
    }
    // Pure ASCII is valid UTF-8 by itself, so the full check runs only when a byte of 0x80 or more
    // was seen.
    return !ascii && !QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8();
}

// A string as JSON text through nlohmann's escaping (ensure_ascii off, invalid UTF-8 replaced);
// text it would copy unchanged, the usual case, is copied here without it.
void appendString(std::string& out, const std::string& text, const Value* node)
{
    if (!needsEscaping(text)) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    // An existing node is dumped directly; object keys come without one and need a temporary
    // Value.
    out += node ? node->dump(-1, ' ', false, Value::error_handler_t::replace)
                : Value(text).dump(-1, ' ', false, Value::error_handler_t::replace);
}

void appendIndent(std::string& out, int depth)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

template <typename T>
void appendInteger(std::string& out, T v)
{
    // The longest results, -9223372036854775808 and 18446744073709551615, take 20 characters, so
    // to_chars cannot run out of room.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Appends v to out, calling itself for children with depth + 1. Raw numbers are the only binary
// nodes it accepts. On an exception out holds a partial text, which Dump discards.
void write(std::string& out, const Value& v, bool indent, int depth)
{
    using T = Value::value_t;
    switch (v.type()) {
    case T::null:
        out += "null";
        return;
    case T::boolean:
        out += v.get<bool>() ? "true" : "false";
        return;
    case T::number_integer:
        appendInteger(out, v.get<std::int64_t>());
        return;
    case T::number_unsigned:
        appendInteger(out, v.get<std::uint64_t>());
        return;
    case T::number_float:
        // nlohmann picks a short text that reads back as the same double, and writes null for NaN
        // and infinity.
        out += v.dump();
        return;
    case T::string:
        appendString(out, v.get_ref<const std::string&>(), &v);
        return;
    case T::binary: {
        if (!IsRawNumber(v))
            throw std::invalid_argument("JSON document holds a binary value");
        const auto& bytes = v.get_binary();
        out.append(bytes.begin(), bytes.end());
        return;
    }
    case T::array:
    case T::object: {
        const bool object = v.is_object();
        if (v.empty()) {
            out += object ? "{}" : "[]";
            return;
        }
        // Comes after the empty case, which does not descend any further. The root has depth 0, so
        // kMaxDepth non-empty levels pass and the next one throws.
        if (depth >= kMaxDepth)
            throw NestingError(QStringLiteral("Documento JSON com mais de %1 níveis de aninhamento").arg(kMaxDepth));
        out += object ? '{' : '[';
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it != v.begin())
                out += ',';
            if (indent) {
                out += '\n';
                appendIndent(out, depth + 1);
            }
            if (object) {
                appendString(out, it.key(), nullptr);
                out += indent ? ": " : ":";
            }
            write(out, it.value(), indent, depth + 1);
        }
        if (indent) {
            out += '\n';
            appendIndent(out, depth);
        }
        out += object ? '}' : ']';
        return;
    }
    case T::discarded:
        throw std::invalid_argument("JSON document holds a discarded value");
    }
}

// Builds the tree of a JSON text through nlohmann's SAX interface, as its own parser does, and
// stops at the first container nested deeper than kMaxDepth. With keepNumberText, decimal
// numbers keep their text as raw number nodes.
class TreeBuilder {
public:
    TreeBuilder(Value& root, bool keepNumberText) : m_root(root), m_keepNumberText(keepNumberText) {}

    bool tooDeep() const { return m_tooDeep; }

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(Value::number_integer_t v) { return put(v); }
    bool number_unsigned(Value::number_unsigned_t v) { return put(v); }
    // nlohmann also reports integers beyond 64 bits here, so Format keeps their digits too, while
    // Parse gets a double.
    bool number_float(Value::number_float_t v, const std::string& text)
    {
        return m_keepNumberText ? put(rawNumber(text)) : put(v);
    }
    bool string(std::string& v) { return put(std::move(v)); }
    bool binary(Value::binary_t& v) { return put(Value::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(Value::object()); }
    bool start_array(std::size_t) { return open(Value::array()); }
    bool key(std::string& k)
    {
        m_key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // Returning false ends sax_parse without an exception; tooDeep() stays false, which is how
    // Parse tells bad syntax from excess nesting.
    bool parse_error(std::size_t, const std::string&, const Value::exception&) { return false; }

private:
    // The new node's place: the root, the end of the open array or the open object's key.
    Value& slot()
    {
        if (m_open.empty())
            return m_root;
        Value& parent = *m_open.back();
        if (parent.is_array()) {
            parent.push_back(nullptr);
            return parent.back();
        }
        // A repeated key finds the existing member, so the last value wins: {"a":1,"a":2} yields
        // 2.
        return parent[m_key];
    }
    bool put(Value&& v)
    {
        slot() = std::move(v);
        return true;
    }
    bool open(Value&& container)
    {
        if (m_open.size() >= static_cast<std::size_t>(kMaxDepth)) {
            m_tooDeep = true;
            return false;
        }
        Value& s = slot();
        s = std::move(container);
        m_open.push_back(&s);
        return true;
    }
    bool close()
    {
        m_open.pop_back();
        return true;
    }

    Value& m_root;
    bool m_keepNumberText;
    bool m_tooDeep = false;
    // One key is enough: slot() places a nested object before that object's own keys overwrite
    // this.
    std::string m_key;
    // The open containers, outermost first. Only the innermost one grows, so the pointers to
    // the others stay valid.
    std::vector<Value*> m_open;
};

} // namespace

NestingError::NestingError(const QString& message) : std::runtime_error(message.toStdString()) {}

NumberError::NumberError(const QString& text)
    : std::runtime_error(QStringLiteral("Número inválido para o JSON: \"%1\"").arg(text).toStdString())
    , m_text(text)
{
}

// The result holds the text from toString, so the digits are written without passing through a
// double.
Value Amount(const Decimal& value, int decimals)
{
    return rawNumber(value.toString(decimals, u'.').toStdString());
}

Value Amount4(const Decimal& value)
{
    return Amount(value, 4);
}

// Accepts "1.50" and "-2e3"; refuses "1,50", "+1", " 1" and an empty text with a NumberError that
// carries the text.
Value NumberFromText(const QString& text)
{
    const std::string s = text.toStdString();
    if (!isNumberText(s))
        throw NumberError(text);
    return rawNumber(s);
}

bool IsNumberText(const QString& text)
{
    return isNumberText(text.toStdString());
}

Value Int(std::int64_t value)
{
    return Value(value);
}

Value Text(const QString& text)
{
    return Value(text.toStdString());
}

bool IsRawNumber(const Value& v)
{
    return v.is_binary() && v.get_binary().has_subtype() && v.get_binary().subtype() == kRawNumberSubtype;
}

// Gives an empty text for anything else, including ordinary integer and double nodes.
QString RawNumberText(const Value& v)
{
    if (!IsRawNumber(v))
        return {};
    const auto& bytes = v.get_binary();
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

std::string Dump(const Value& v, Style style)
{
    std::string out;
    write(out, v, style == Style::Indented, 0);
    return out;
}

QByteArray DumpUtf8(const Value& v, Style style)
{
    return QByteArray::fromStdString(Dump(v, style));
}

QString DumpText(const Value& v, Style style)
{
    return QString::fromStdString(Dump(v, style));
}

// Changes v in place at every depth. Only the exact text "null" matches, so "NULL" stays, and
// object keys are left alone.
void NullTextsToNull(Value& v)
{
    if (v.is_string()) {
        if (v.get_ref<const std::string&>() == "null")
            v = nullptr;
    } else if (v.is_object() || v.is_array()) {
        for (auto& item : v)
            NullTextsToNull(item);
    }
}

// Strings come back without quotes or escapes. A null and an empty string both give an empty
// result.
QString ValueText(const Value& v)
{
    switch (v.type()) {
    case Value::value_t::string:
        return QString::fromStdString(v.get_ref<const std::string&>());
    case Value::value_t::null:
    case Value::value_t::discarded:
        return {};
    default:
        return DumpText(v);
    }
}

// Bad syntax gives nullopt, while the valid text "null" gives a Value holding null, so callers
// must not take one for the other. Decimal numbers become doubles here, and 10.50 loses its last
// zero.
std::optional<Value> Parse(std::string_view utf8)
{
    Value v;
    TreeBuilder builder(v, false);
    if (Value::sax_parse(utf8.begin(), utf8.end(), &builder))
        return v;
    if (builder.tooDeep())
        throw NestingError(QStringLiteral("Resposta JSON com mais de %1 níveis de aninhamento").arg(kMaxDepth));
    return std::nullopt;
}

std::optional<Value> Parse(const QByteArray& utf8)
{
    return Parse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::optional<Value> Parse(const QString& text)
{
    return Parse(text.toUtf8());
}

QString Format(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    Value root;
    TreeBuilder builder(root, true);
    // Malformed and too deeply nested text alike come back unchanged; no NestingError arises,
    // since write allows every depth the builder accepts.
    if (!Value::sax_parse(utf8.constData(), utf8.constData() + utf8.size(), &builder))
        return text;
    return DumpText(root, Style::Indented);
}

} // namespace Json
