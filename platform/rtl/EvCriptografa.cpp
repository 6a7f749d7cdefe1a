/*
 * Encodes and decodes text with the key each component holds, and keeps a plain text and its two
 * stored encodings in step. A property write first decodes its input to plain text where needed,
 * derives the remaining forms and hands all three to Atribui. Bin is the base form: Hex encoding
 * runs through it and Hex decoding rebuilds it first. The 128 form is separate, chained from
 * character to character, and is not kept in the component. The default key is shared by the
 * process behind a mutex and is read when a component is built without a key.
 */
#include "platform/rtl/EvCriptografa.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QThread>

namespace {

// Guards the key and the provider together; each setter resets the other variable, so the latest
// call wins.
QMutex g_defaultLock;
QString g_defaultKey;
std::function<QString()> g_defaultProvider;

const char kHexDigits[] = "0123456789ABCDEF";

// Trim as the class library does it: characters up to the blank are cut at both ends.
bool EmBranco(const QString& s)
{
    // An empty string skips the loop and counts as blank, so callers need no separate length test.
    for (QChar c : s) {
        if (c.unicode() > 0x20)
            return false;
    }
    return true;
}

void AppendHex(QString& out, unsigned value)
{
    // At least two upper-case digits, like a "%.2X" format of the value.
    QString digits;
    do {
        digits.prepend(QLatin1Char(kHexDigits[value & 0xF]));
        value >>= 4;
    } while (value != 0);
    // The loop above yields one digit even for 0; padding turns 5 into "05" so that decoding can
    // step through pairs.
    while (digits.size() < 2)
        digits.prepend(QLatin1Char('0'));
    out += digits;
}

int HexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Number of a piece of one or two hex digits; an empty piece or a non-digit is a conversion error.
unsigned HexNumber(const QString& piece)
{
    // Cripto128ToText gets here with a text of only two characters, which has a start value but no
    // data pair.
    if (piece.isEmpty())
        throw ECriptoConversao(QStringLiteral("'' is not a valid integer value"));
    unsigned v = 0;
    for (QChar c : piece) {
        const int d = HexValue(c);
        if (d < 0)
            throw ECriptoConversao(QStringLiteral("'$%1' is not a valid integer value").arg(piece));
        v = v * 16 + unsigned(d);
    }
    return v;
}

void ProcessaMensagensPendentes()
{
    // Without an application object, or on a thread other than the application's, no events are
    // processed.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
}

} // namespace

// The default key is copied here, so changing it later does not reach components already built.
TEvCriptografa::TEvCriptografa(QObject* parent)
    : QObject(parent), m_key(DefaultKey())
{
}

TEvCriptografa::TEvCriptografa(const QString& key, QObject* parent)
    : QObject(parent), m_key(key)
{
}

void TEvCriptografa::SetDefaultKey(const QString& key)
{
    QMutexLocker lock(&g_defaultLock);
    g_defaultKey = key;
    g_defaultProvider = nullptr;
}

void TEvCriptografa::SetDefaultKeyProvider(std::function<QString()> provider)
{
    QMutexLocker lock(&g_defaultLock);
    g_defaultProvider = std::move(provider);
    g_defaultKey.clear();
}

QString TEvCriptografa::DefaultKey()
{
    std::function<QString()> provider;
    {
        QMutexLocker lock(&g_defaultLock);
        if (!g_defaultProvider)
            return g_defaultKey;
        // The provider is copied under the lock but called after its release: QMutex is not
        // recursive, so a provider that itself sets the default key would otherwise deadlock.
        provider = g_defaultProvider;
    }
    return provider();
}

void TEvCriptografa::SetKey(const QString& value)
{
    if (value == m_key)
        return;
    // The stored forms belong to the previous key, so they are dropped rather than re-encoded.
    m_key = value;
    m_text.clear();
    m_criptoBin.clear();
    m_criptoHex.clear();
}

void TEvCriptografa::SetText(const QString& value)
{
    if (value == m_text)
        return;
    Atribui(value, TextToCriptoBin(value), TextToCriptoHex(value));
}

void TEvCriptografa::SetCriptoBin(const QString& value)
{
    if (value == m_criptoBin)
        return;
    const QString text = CriptoBinToText(value);
    Atribui(text, value, TextToCriptoHex(text));
}

void TEvCriptografa::SetCriptoHex(const QString& value)
{
    if (value == m_criptoHex)
        return;
    const QString text = CriptoHexToText(value);
    // The given hex text is stored as written, so lower-case digits stay lower-case although
    // TextToCriptoHex produces upper case.
    Atribui(text, TextToCriptoBin(text), value);
}

// The three forms are computed before any is stored, so a failed write changes nothing.
void TEvCriptografa::Atribui(QString text, QString bin, QString hex)
{
    m_text = std::move(text);
    m_criptoBin = std::move(bin);
    m_criptoHex = std::move(hex);
}

// Position p (1-based) of s: low byte XOR (code of key[(p mod L) + 1] + p) mod 256.
QString TEvCriptografa::XorPosicoes(const QString& s) const
{
    const qsizetype len = m_key.size();
    if (len == 0)
        return QString();
    QString out(s);
    for (qsizetype i = 0; i < out.size(); ++i) {
        // With key "AB", position 1 uses 'B' (66 + 1 = 67) and position 2 uses 'A' (65 + 2 = 67).
        // The mask never exceeds 0xFF, so the high byte passes through, and applying the same
        // masks twice restores the input.
        const qsizetype p = i + 1;
        const unsigned mask = (unsigned(m_key.at(p % len).unicode()) + unsigned(p)) & 0xFFu;
        out[i] = QChar(ushort(out.at(i).unicode() ^ mask));
    }
    return out;
}

QString TEvCriptografa::TextToCriptoBin(const QString& SText) const
{
    QString reversed;
    reversed.reserve(SText.size());
    for (qsizetype i = SText.size() - 1; i >= 0; --i)
        reversed += SText.at(i);
    return XorPosicoes(reversed);
}

QString TEvCriptografa::CriptoBinToText(const QString& SText) const
{
    const QString x = XorPosicoes(SText);
    QString out;
    out.reserve(x.size());
    for (qsizetype i = x.size() - 1; i >= 0; --i)
        out += x.at(i);
    return out;
}

QString TEvCriptografa::TextToCriptoHex(const QString& SText) const
{
    for (QChar c : SText) {
        if (c.unicode() > 0xFF)
            throw ECriptoFaixa(QStringLiteral("Caractere de código %1 fora da faixa da forma hexadecimal")
                                   .arg(c.unicode()));
    }
    // With key "AB", "Hi" is reversed to "iH", masked with 0x43 twice, and gives "2A0B".
    const QString bin = TextToCriptoBin(SText);
    QString out;
    out.reserve(bin.size() * 2);
    for (QChar c : bin) {
        const unsigned v = c.unicode();
        out += QLatin1Char(kHexDigits[(v >> 4) & 0xF]);
        out += QLatin1Char(kHexDigits[v & 0xF]);
    }
    return out;
}

QString TEvCriptografa::CriptoHexToText(const QString& SText) const
{
    QString bin;
    bin.reserve(SText.size() / 2);
    // Stops before an unpaired last digit, which is ignored. Pairs are parsed even when the key is
    // empty, so bad digits still throw.
    for (qsizetype i = 0; i + 1 < SText.size(); i += 2)
        bin += QChar(ushort(HexNumber(SText.mid(i, 2))));
    return CriptoBinToText(bin);
}

QString TEvCriptografa::TextToCripto128(const QString& SText) const
{
    if (EmBranco(SText) || EmBranco(m_key))
        return QString();
    const qsizetype keyLen = m_key.size();
    // Sums are taken modulo 255: after a value of 255 a character 255 reads back as 0. The random
    // first value is moved on until the chain it starts has no such step (one in 256 chains had).
    const unsigned inicio = QRandomGenerator::global()->bounded(256u);
    QString out;
    for (unsigned tentativa = 0; tentativa < 256; ++tentativa) {
        unsigned previous = (inicio + tentativa) % 256u;
        out.clear();
        out.reserve(SText.size() * 2 + 2);
        AppendHex(out, previous);
        bool legivel = true;
        qsizetype keyPos = 0;   // 1-based index of the key character last used
        for (QChar c : SText) {
            ProcessaMensagensPendentes();
            if (previous == 255u && c.unicode() == 255u)
                legivel = false;
            keyPos = keyPos < keyLen ? keyPos + 1 : 1;
            // From previous 200, 'A' (65) gives 265 % 255 = 10; XOR with key character 'K' (75)
            // gives 65, written as "41". That result then feeds the next character.
            const unsigned value = ((previous + c.unicode()) % 255u) ^ m_key.at(keyPos - 1).unicode();
            AppendHex(out, value);
            previous = value;
        }
        if (legivel)
            break;
    }
    return out;
}

QString TEvCriptografa::Cripto128ToText(const QString& SText) const
{
    if (EmBranco(SText) || EmBranco(m_key))
        return QString();
    const qsizetype keyLen = m_key.size();
    unsigned previous = HexNumber(SText.left(2));
    QString out;
    qsizetype keyPos = 0;
    qsizetype pos = 3;  // 1-based position of the next pair; the first pair is always read
    do {
        const unsigned number = HexNumber(SText.mid(pos - 1, 2));
        keyPos = keyPos < keyLen ? keyPos + 1 : 1;
        const unsigned x = number ^ m_key.at(keyPos - 1).unicode();
        // Undoes the modulo-255 sum: with previous 200 and x = 10 the sum had wrapped, so 255 + 10
        // - 200 = 65. Equality counts as wrapped too, which is how a character 255 comes back.
        const unsigned code = x <= previous ? 255u + x - previous : x - previous;
        out += QChar(ushort(code));
        // The chain continues from the encoded number, not from the decoded character, matching
        // the encoder.
        previous = number;
        pos += 2;
    } while (pos < SText.size());
    return out;
}
