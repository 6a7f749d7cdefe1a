// The writer: any tree a builder can make (texts of any bytes, amounts, number texts, nesting past
// the limit) is written as JSON that parses, or refused with NestingError when too deep; the
// indented form is what Format makes of the compact one.
#include "fuzz/FuzzCheck.h"
#include "platform/json/JsonDocument.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>

namespace {

using Json::Value;

// Levels of the deepest object or array, and of the deepest one that holds something.
struct Profundidade {
    int total = 0;
    int comItens = 0;
};

Profundidade profundidade(const Value& v)
{
    Profundidade p;
    if (!v.is_object() && !v.is_array())
        return p;
    p.total = 1;
    for (const Value& item : v) {
        const Profundidade f = profundidade(item);
        p.total = std::max(p.total, f.total + 1);
        p.comItens = std::max(p.comItens, f.comItens + 1);
    }
    if (!v.empty())
        p.comItens = std::max(p.comItens, 1);
    return p;
}

Value folha(FuzzedDataProvider& p)
{
    switch (p.ConsumeIntegralInRange(0, 8)) {
    case 0:
        return nullptr;
    case 1:
        return p.ConsumeBool();
    case 2:
        return Json::Int(p.ConsumeIntegral<std::int64_t>());
    case 3:
        return Value(p.ConsumeIntegral<std::uint64_t>());
    case 4: {
        const double d = p.ConsumeFloatingPoint<double>();
        return std::isfinite(d) ? Value(d) : Value(0.5);
    }
    case 5:
        return Value(p.ConsumeRandomLengthString(24)); // any bytes, invalid UTF-8 too
    case 6:
        return Json::Text(FuzzText(p.ConsumeRandomLengthString(24)));
    case 7: {
        const Decimal d(p.ConsumeIntegral<std::int64_t>(), p.ConsumeIntegralInRange(0, Decimal::kMaxScale));
        return Json::Amount(d, p.ConsumeIntegralInRange(0, 8));
    }
    default: {
        // Left out as numbers: "-0" (Format reads it as the integer 0 and writes "0") and texts
        // beyond a double (written as they stand, but no parser here reads them back).
        const QString texto = FuzzText(p.ConsumeRandomLengthString(12));
        const bool grande = !std::isfinite(std::strtod(texto.toStdString().c_str(), nullptr));
        if (!Json::IsNumberText(texto) || texto == QLatin1String("-0") || grande) {
            try {
                Json::NumberFromText(texto);
                FUZZ_CHECK(Json::IsNumberText(texto));
            } catch (const Json::NumberError&) {
            }
            return Value(texto.toStdString());
        }
        return Json::NumberFromText(texto);
    }
    }
}

// A chain of arrays around the nesting limit, the innermost one empty or holding a leaf.
Value cadeia(FuzzedDataProvider& p)
{
    const int niveis = p.ConsumeIntegralInRange(Json::kMaxDepth - 2, Json::kMaxDepth + 2);
    Value raiz = Value::array();
    Value* interno = &raiz;
    for (int i = 1; i < niveis; ++i) {
        interno->push_back(Value::array());
        interno = &interno->back();
    }
    if (p.ConsumeBool())
        interno->push_back(folha(p));
    return raiz;
}

Value arvore(FuzzedDataProvider& p, int nivel)
{
    if (nivel > 8 || p.remaining_bytes() == 0)
        return folha(p);
    const int tipo = p.ConsumeIntegralInRange(0, 7);
    if (tipo == 0 && nivel == 0)
        return cadeia(p);
    if (tipo <= 3)
        return folha(p);
    const bool lista = tipo <= 5;
    Value v = lista ? Value::array() : Value::object();
    const int n = p.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < n; ++i) {
        if (lista)
            v.push_back(arvore(p, nivel + 1));
        else // keys as text (valid UTF-8), so no two keys are written alike
            v[FuzzText(p.ConsumeRandomLengthString(10)).toStdString()] = arvore(p, nivel + 1);
    }
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider p(data, size);
    Value doc = arvore(p, 0);
    if (p.ConsumeBool())
        Json::NullTextsToNull(doc);
    const Profundidade prof = profundidade(doc);

    std::string compacto;
    try {
        compacto = Json::Dump(doc);
    } catch (const Json::NestingError&) {
        FUZZ_CHECK(prof.comItens > Json::kMaxDepth);
        try {
            Json::Dump(doc, Json::Style::Indented);
            FUZZ_CHECK(false);
        } catch (const Json::NestingError&) {
        }
        return 0;
    }
    FUZZ_CHECK(prof.comItens <= Json::kMaxDepth);
    FUZZ_CHECK(QByteArrayView(compacto.data(), static_cast<qsizetype>(compacto.size())).isValidUtf8());

    std::optional<Value> lido;
    try {
        lido = Json::Parse(compacto);
    } catch (const Json::NestingError&) {
        FUZZ_CHECK(prof.total > Json::kMaxDepth);
        return 0;
    }
    FUZZ_CHECK(lido.has_value());
    // The indented text of a chain near the limit is large and slow to check; unit tests have it.
    if (prof.total > 64)
        return 0;
    const std::string indentado = Json::Dump(doc, Json::Style::Indented);
    FUZZ_CHECK(Json::Parse(indentado) == lido);
    FUZZ_CHECK(Json::Format(QString::fromStdString(compacto)).toStdString() == indentado);
    return 0;
}
