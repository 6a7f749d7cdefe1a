#pragma once
// The JSON document every builder fills: an nlohmann ordered_json tree (keys keep the order in
// which they were added) plus our own writer.
//
// A number that must keep its exact text ("1234.50", a column's text) is held in the tree as a
// binary value with the private subtype kRawNumberSubtype; no parsed or user text can produce
// such a node. Dump() writes it raw. Never call nlohmann's dump() on a document: it would print
// those nodes as byte arrays.
//
// Dump() writes compact or indented by 2 spaces, leaves "/" unescaped, escapes strings through
// nlohmann (UTF-8 kept as is) and writes doubles as nlohmann does (builders use Amount instead).
//
// Nesting is limited to kMaxDepth objects and arrays, far above any real document or answer:
// Parse refuses deeper answers, Dump deeper trees and Format leaves deeper text as it is, so no
// input can exhaust the stack or make the indented text grow without bound.
#include "platform/rtl/Decimal.h"

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Json {

using Value = nlohmann::ordered_json;

enum class Style { Compact, Indented };

// Raised by NumberFromText for a text that is not a JSON number.
class NumberError : public std::runtime_error {
public:
    explicit NumberError(const QString& text);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Raised by Parse for an answer, and by Dump for a tree, nested deeper than kMaxDepth.
class NestingError : public std::runtime_error {
public:
    explicit NestingError(const QString& message);
};

// Most objects and arrays one inside the other.
inline constexpr int kMaxDepth = 512;

// Binary subtype that marks a raw number node.
inline constexpr std::uint8_t kRawNumberSubtype = 0x6e;

// Amount with a fixed number of decimals, "." as the decimal mark, no thousands separator:
// Amount(Decimal(123450, 2)) -> 1234.50, Amount(Decimal::fromInt(7)) -> 7.00.
// Longer values are rounded half away from zero.
Value Amount(const Decimal& value, int decimals = 2);
Value Amount4(const Decimal& value);
// The text as the number, unchanged ("0012" is refused, "1.50" stays "1.50").
// Throws NumberError when the text is not a JSON number (sign, digits, fraction, exponent).
Value NumberFromText(const QString& text);
bool IsNumberText(const QString& text);
Value Int(std::int64_t value);
// A text node (UTF-16 -> UTF-8).
Value Text(const QString& text);

bool IsRawNumber(const Value& v);
// Text of a raw number node; empty for any other node.
QString RawNumberText(const Value& v);

// The writer. Throws std::invalid_argument for binary nodes that are not raw numbers and
// NestingError for a tree nested deeper than kMaxDepth.
std::string Dump(const Value& v, Style style = Style::Compact);
QByteArray DumpUtf8(const Value& v, Style style = Style::Compact);
QString DumpText(const Value& v, Style style = Style::Compact);

// Every string value equal to "null" (exactly, case-sensitive) in every object and array of
// the tree becomes JSON null; keys are not touched.
void NullTextsToNull(Value& v);

// A node as text: strings as they are, numbers (raw too) as written, true/false, "" for null,
// objects and arrays as compact JSON.
QString ValueText(const Value& v);

// Answers of outside services, parsed by nlohmann as they are. nullopt when not JSON; throws
// NestingError ("Resposta JSON com mais de 512 níveis de aninhamento") when nested deeper than
// kMaxDepth.
std::optional<Value> Parse(std::string_view utf8);
std::optional<Value> Parse(const QByteArray& utf8);
std::optional<Value> Parse(const QString& text);

// The text indented by 2 spaces when it is JSON (any value) nested at most kMaxDepth deep,
// unchanged otherwise. Numbers keep the text they had.
QString Format(const QString& text);

} // namespace Json
