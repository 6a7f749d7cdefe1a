#pragma once
// Keyed text scrambler: a fixed keyed transformation (not a cipher) in three reversible forms.
//   Bin: the reversed text with each 16-bit unit's low byte XOR-ed with a position mask;
//   Hex: the Bin form as two upper-case hex digits per character (one byte per character);
//   128: a random start byte, then one chained byte per character, as hex digits.
// Values stored by other programs in these forms compare equal only under the same key, so the
// key always comes from the caller or from the configured default key; none is built in.
#include <QObject>
#include <QString>
#include <functional>
#include <stdexcept>

// Raised by the decoding functions for a text that is not hexadecimal digits (the conversion error).
class ECriptoConversao : public std::invalid_argument {
public:
    explicit ECriptoConversao(const QString& msg) : std::invalid_argument(msg.toStdString()) {}
};

// Raised by the Hex form for a character above code 255.
class ECriptoFaixa : public std::range_error {
public:
    explicit ECriptoFaixa(const QString& msg) : std::range_error(msg.toStdString()) {}
};

class TEvCriptografa : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Key READ Key WRITE SetKey)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString CriptoBin READ CriptoBin WRITE SetCriptoBin)
    Q_PROPERTY(QString CriptoHex READ CriptoHex WRITE SetCriptoHex)

public:
    // A new component carries the default key (see SetDefaultKey).
    explicit TEvCriptografa(QObject* parent = nullptr);
    TEvCriptografa(const QString& key, QObject* parent = nullptr);

    // The default key is a setting: start-up sets it (or a provider that reads it) from the
    // settings store. Without either, the default key is empty and every form gives "".
    static void SetDefaultKey(const QString& key);
    static void SetDefaultKeyProvider(std::function<QString()> provider);
    static QString DefaultKey();

    const QString& Key() const { return m_key; }
    const QString& Text() const { return m_text; }
    const QString& CriptoBin() const { return m_criptoBin; }
    const QString& CriptoHex() const { return m_criptoHex; }

    // Writing one text recomputes the other two; writing Key empties all three. Writing the value
    // already held changes nothing. A write that fails leaves every property as it was.
    void SetKey(const QString& value);
    void SetText(const QString& value);
    void SetCriptoBin(const QString& value);
    void SetCriptoHex(const QString& value);

    QString TextToCriptoBin(const QString& SText) const;
    QString CriptoBinToText(const QString& SText) const;
    // Throws ECriptoFaixa for a character above code 255.
    QString TextToCriptoHex(const QString& SText) const;
    // Throws ECriptoConversao for a pair that is not hex digits.
    QString CriptoHexToText(const QString& SText) const;
    // Random start value, one whose chain reads back; lets the event loop run before each character
    // (main thread only).
    QString TextToCripto128(const QString& SText) const;
    // Throws ECriptoConversao for non-hex digits and for a non-empty text shorter than 3 characters.
    QString Cripto128ToText(const QString& SText) const;

private:
    QString XorPosicoes(const QString& s) const;
    void Atribui(QString text, QString bin, QString hex);

    QString m_key;
    QString m_text;
    QString m_criptoBin;
    QString m_criptoHex;
};
