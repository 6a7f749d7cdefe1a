#include "platform/json/JsonDocument.h"

#include <charconv>
#include <vector>

namespace Json {

namespace {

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

// Writes string nodes through nlohmann's own escaping into the output text.
class Writer {
public:
    explicit Writer(std::string& out)
        : m_out(out)
        , m_strings(nlohmann::detail::output_adapter<char>(out), ' ', nlohmann::detail::error_handler_t::replace)
    {
    }

    void string(const Value& node) { m_strings.dump(node, false, false, 0); }

    void key(const std::string& key)
    {
        // Plain keys (the usual case) need no escaping; any other goes through nlohmann.
        for (const char c : key) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') {
                string(Value(key));
                return;
            }
        }
        m_out += '"';
        m_out += key;
        m_out += '"';
    }

private:
    std::string& m_out;
    nlohmann::detail::serializer<Value> m_strings;
};

void appendIndent(std::string& out, int depth)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

template <typename T>
void appendInteger(std::string& out, T v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void write(Writer& w, std::string& out, const Value& v, bool indent, int depth)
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
        out += v.dump();
        return;
    case T::string:
        w.string(v);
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
        out += object ? '{' : '[';
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it != v.begin())
                out += ',';
            if (indent) {
                out += '\n';
                appendIndent(out, depth + 1);
            }
            if (object) {
                w.key(it.key());
                out += indent ? ": " : ":";
            }
            write(w, out, it.value(), indent, depth + 1);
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

// nlohmann's DOM builder, except that decimal numbers keep their text as raw number nodes.
class KeepNumberText {
public:
    explicit KeepNumberText(Value& root) : m_dom(root, false) {}
    bool null() { return m_dom.null(); }
    bool boolean(bool v) { return m_dom.boolean(v); }
    bool number_integer(Value::number_integer_t v) { return m_dom.number_integer(v); }
    bool number_unsigned(Value::number_unsigned_t v) { return m_dom.number_unsigned(v); }
    bool number_float(Value::number_float_t, const std::string& text)
    {
        Value::binary_t bytes(std::vector<std::uint8_t>(text.begin(), text.end()), kRawNumberSubtype);
        return m_dom.binary(bytes);
    }
    bool string(std::string& v) { return m_dom.string(v); }
    bool binary(Value::binary_t& v) { return m_dom.binary(v); }
    bool start_object(std::size_t n) { return m_dom.start_object(n); }
    bool key(std::string& v) { return m_dom.key(v); }
    bool end_object() { return m_dom.end_object(); }
    bool start_array(std::size_t n) { return m_dom.start_array(n); }
    bool end_array() { return m_dom.end_array(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    nlohmann::detail::json_sax_dom_parser<Value> m_dom;
};

} // namespace

NumberError::NumberError(const QString& text)
    : std::runtime_error(QStringLiteral("Número inválido para o JSON: \"%1\"").arg(text).toStdString())
    , m_text(text)
{
}

Value Amount(const Decimal& value, int decimals)
{
    return rawNumber(value.toString(decimals, u'.').toStdString());
}

Value Amount4(const Decimal& value)
{
    return Amount(value, 4);
}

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
    Writer w(out);
    write(w, out, v, style == Style::Indented, 0);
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

std::optional<Value> Parse(std::string_view utf8)
{
    Value v = Value::parse(utf8, nullptr, false);
    if (v.is_discarded())
        return std::nullopt;
    return v;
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
    KeepNumberText handler(root);
    if (!Value::sax_parse(utf8.constData(), utf8.constData() + utf8.size(), &handler))
        return text;
    return DumpText(root, Style::Indented);
}

} // namespace Json
