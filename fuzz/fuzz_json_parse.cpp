// Answers of outside services: any bytes are parsed or refused (too deep with NestingError), what
// is parsed is written back to the same tree, and Format indents JSON without changing it.
#include "fuzz/FuzzCheck.h"
#include "platform/json/JsonDocument.h"

#include <QByteArrayView>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view texto(reinterpret_cast<const char*>(data), size);
    std::optional<Json::Value> v;
    bool fundo = false;
    try {
        v = Json::Parse(texto);
    } catch (const Json::NestingError&) {
        fundo = true;
    }
    FUZZ_CHECK(!(fundo && v));

    if (QByteArrayView(texto.data(), static_cast<qsizetype>(texto.size())).isValidUtf8()) {
        const QString qtexto = QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
        const QString formatado = Json::Format(qtexto);
        if (!v) {
            FUZZ_CHECK(formatado == qtexto);
        } else {
            const auto denovo = Json::Parse(formatado);
            FUZZ_CHECK(denovo && *denovo == *v);
            FUZZ_CHECK(Json::Format(formatado) == formatado);
        }
    }
    if (!v)
        return 0;

    const std::string compacto = Json::Dump(*v);
    const auto lido = Json::Parse(compacto);
    FUZZ_CHECK(lido && *lido == *v);
    FUZZ_CHECK(Json::Dump(*lido) == compacto);
    FUZZ_CHECK(Json::Parse(Json::Dump(*v, Json::Style::Indented)) == v);
    if (v->is_object() || v->is_array())
        for (const auto& item : *v)
            Json::ValueText(item);
    return 0;
}
