// The keyed scrambler: each form gives the text back under the same key, and decoding any text
// gives a text or the conversion error.
#include "fuzz/FuzzCheck.h"
#include "platform/rtl/EvCriptografa.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Any 16-bit units, lone surrogates too; `limite` caps each unit's code.
QString unidades(FuzzedDataProvider& p, char16_t limite)
{
    QString s;
    const int n = p.ConsumeIntegralInRange(0, 40);
    for (int i = 0; i < n && p.remaining_bytes() > 0; ++i)
        s += QChar(char16_t(p.ConsumeIntegral<char16_t>() % (limite + 1u)));
    return s;
}

bool emBranco(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider p(data, size);
    const bool chaveLatin1 = p.ConsumeBool();
    const QString chave = unidades(p, chaveLatin1 ? 0xFF : 0xFFFF);
    const QString texto = unidades(p, p.ConsumeBool() ? 0xFF : 0xFFFF);
    const TEvCriptografa c(chave);

    if (!chave.isEmpty())
        FUZZ_CHECK(c.CriptoBinToText(c.TextToCriptoBin(texto)) == texto);
    try {
        const QString hex = c.TextToCriptoHex(texto);
        if (!chave.isEmpty())
            FUZZ_CHECK(c.CriptoHexToText(hex) == texto);
    } catch (const ECriptoFaixa&) {
        FUZZ_CHECK(std::any_of(texto.begin(), texto.end(), [](QChar ch) { return ch.unicode() > 0xFF; }));
    }

    // The chained form reads back texts of codes 1 to 254 under a key of codes up to 255.
    const QString cripto = c.TextToCripto128(texto);
    const bool reversivel = chaveLatin1 && !emBranco(chave) && !emBranco(texto)
                            && std::all_of(texto.begin(), texto.end(), [](QChar ch) {
                                   return ch.unicode() >= 1 && ch.unicode() <= 254;
                               });
    if (reversivel)
        FUZZ_CHECK(c.Cripto128ToText(cripto) == texto);

    const QString qualquer = FuzzText(p.ConsumeRemainingBytesAsString());
    try {
        c.CriptoHexToText(qualquer);
    } catch (const ECriptoConversao&) {
    }
    try {
        c.Cripto128ToText(qualquer);
    } catch (const ECriptoConversao&) {
    }
    return 0;
}
