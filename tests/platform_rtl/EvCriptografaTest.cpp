#include "platform/rtl/EvCriptografa.h"

#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

// The default key as the settings fixture holds it.
QString ChavePadraoDoFixture()
{
    const QString ini = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/chaves.ini");
    QSettings s(ini, QSettings::IniFormat);
    return s.value(QStringLiteral("Criptografia/ChaveCriptografiaPadrao")).toString();
}

QString Latin1(std::initializer_list<int> codes)
{
    QString s;
    for (int c : codes)
        s += QChar(ushort(c));
    return s;
}

struct Conhecido {
    const char* key;
    QString text;
    QString bin;
    const char* hex;
};

} // namespace

// Values worked out by hand from the position mask: (code of key[(p mod L) + 1] + p) mod 256.
TEST(EvCriptografa, KnownBinAndHexForms)
{
    const std::vector<Conhecido> casos = {
        {"ABC", Q("xy"), Q(":="), "3A3D"},
        {"!#$%", Q("ab"), Q("FG"), "4647"},
        // one-character key: position p masks with (75 + p)
        {"K", Q("aaaa"), Latin1({'a' ^ 76, 'a' ^ 77, 'a' ^ 78, 'a' ^ 79}), "2D2C2F2E"},
        {"ABC", Q(""), Q(""), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.text.toStdString());
        TEvCriptografa crip(Q(c.key));
        EXPECT_EQ(crip.TextToCriptoBin(c.text), c.bin);
        EXPECT_EQ(crip.TextToCriptoHex(c.text), Q(c.hex));
        EXPECT_EQ(crip.CriptoBinToText(c.bin), c.text);
        EXPECT_EQ(crip.CriptoHexToText(Q(c.hex)), c.text);
        EXPECT_EQ(crip.CriptoHexToText(Q(c.hex).toLower()), c.text);
    }
}

TEST(EvCriptografa, BinKeepsTheUpperByteOfEachUnit)
{
    TEvCriptografa crip(Q("ABC"));
    const QString text = Q("€ação☃");
    const QString bin = crip.TextToCriptoBin(text);
    ASSERT_EQ(bin.size(), text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        EXPECT_EQ(bin.at(i).unicode() & 0xFF00, text.at(text.size() - 1 - i).unicode() & 0xFF00);
    EXPECT_EQ(crip.CriptoBinToText(bin), text);
}

TEST(EvCriptografa, RoundTripsOfEveryForm)
{
    QString longo;
    for (int i = 0; i < 700; ++i)
        longo += QChar(ushort(32 + (i * 7) % 224));
    const std::vector<QString> textos = {Q("a"), Q("Senha123"), Q("José da Conceição"), Q(" com blanks "),
                                         Latin1({1, 127, 128, 254, 255}), longo};
    const std::vector<QString> chaves = {Q("K"), Q("!#$%"), Q("ABCDEFGH"), Q("chave com várias letras")};
    for (const QString& key : chaves) {
        TEvCriptografa crip(key);
        for (const QString& t : textos) {
            SCOPED_TRACE(key.toStdString() + " / length " + std::to_string(t.size()));
            const QString bin = crip.TextToCriptoBin(t);
            EXPECT_EQ(bin.size(), t.size());
            EXPECT_EQ(crip.CriptoBinToText(bin), t);
            const QString hex = crip.TextToCriptoHex(t);
            EXPECT_EQ(hex.size(), 2 * t.size());
            EXPECT_EQ(hex, hex.toUpper());
            EXPECT_EQ(crip.CriptoHexToText(hex), t);
            EXPECT_EQ(crip.CriptoHexToText(hex.toLower()), t);
            const QString c128 = crip.TextToCripto128(t);
            EXPECT_EQ(c128.size(), 2 * t.size() + 2);
            EXPECT_EQ(c128, c128.toUpper());
            EXPECT_EQ(crip.Cripto128ToText(c128), t);
            EXPECT_EQ(crip.Cripto128ToText(c128.toLower()), t);
        }
    }
}

// The random start value never makes a chain that loses a character 255 (one start in 256 did).
TEST(EvCriptografa, Cripto128ReadsBackACharacter255WhateverTheStart)
{
    TEvCriptografa crip(Q("K"));
    const QString t = Latin1({1, 127, 128, 254, 255});
    for (int i = 0; i < 3000; ++i) {
        const QString c128 = crip.TextToCripto128(t);
        ASSERT_EQ(crip.Cripto128ToText(c128), t) << c128.toStdString();
    }
}

// A key index wraps after the key length and the position past 255 wraps the mask byte.
// In the 128 form a character 0 and a character 255 write the same pair; it reads back as 255.
// The Bin and Hex forms keep it.
TEST(EvCriptografa, CharacterZero)
{
    TEvCriptografa crip(Q("ABC"));
    const QString t = Latin1({'a', 0, 'b'});
    EXPECT_EQ(crip.CriptoBinToText(crip.TextToCriptoBin(t)), t);
    EXPECT_EQ(crip.CriptoHexToText(crip.TextToCriptoHex(t)), t);
    EXPECT_EQ(crip.Cripto128ToText(crip.TextToCripto128(t)), Latin1({'a', 255, 'b'}));
}

TEST(EvCriptografa, MaskWrapsPast255Characters)
{
    TEvCriptografa crip(Q("ABC"));
    const QString text(300, QLatin1Char('x'));
    const QString bin = crip.TextToCriptoBin(text);
    ASSERT_EQ(bin.size(), 300);
    EXPECT_EQ(bin.at(255).unicode(), 'x' ^ 'B');              // p = 256: key[256 mod 3 + 1] = 'B', 66 + 256 -> 66
    EXPECT_EQ(bin.at(256).unicode(), 'x' ^ (('C' + 257) % 256)); // p = 257: 'C'
    EXPECT_EQ(bin.at(2).unicode(), 'x' ^ ('A' + 3));           // p = L uses the first key character
    EXPECT_EQ(crip.CriptoBinToText(bin), text);
}

TEST(EvCriptografa, Cripto128DecodesHandMadeValues)
{
    TEvCriptografa crip(Q("ABC"));
    // start 0x10; 'a': ((16 + 97) mod 255) xor 'A' = 0x30; 'b': ((48 + 98) mod 255) xor 'B' = 0xD0
    EXPECT_EQ(crip.Cripto128ToText(Q("1030D0")), Q("ab"));
    EXPECT_EQ(crip.Cripto128ToText(Q("1030d0")), Q("ab"));
    EXPECT_EQ(crip.Cripto128ToText(Q("1030D")), Q("a"));     // a last odd digit is not read
    EXPECT_EQ(crip.Cripto128ToText(Q("   ")), Q(""));
}

TEST(EvCriptografa, Cripto128FollowsTheChainFromItsRandomStart)
{
    TEvCriptografa crip(Q("!#$%"));
    const QString text = Q("Velmorask 2025");
    const QString a = crip.TextToCripto128(text);
    bool ok = false;
    unsigned previous = a.left(2).toUInt(&ok, 16);
    ASSERT_TRUE(ok);
    const QString key = crip.Key();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned expected = ((previous + text.at(i).unicode()) % 255) ^ key.at(i % key.size()).unicode();
        EXPECT_EQ(a.mid(2 + 2 * i, 2).toUInt(nullptr, 16), expected) << "character " << i;
        previous = expected;
    }
    // The start value is random: among a few calls at least two differ, and all read back.
    QStringList vistos{a};
    for (int i = 0; i < 8; ++i)
        vistos << crip.TextToCripto128(text);
    vistos.removeDuplicates();
    EXPECT_GT(vistos.size(), 1);
    for (const QString& v : vistos)
        EXPECT_EQ(crip.Cripto128ToText(v), text);
}

TEST(EvCriptografa, BlankTextOrKey)
{
    TEvCriptografa crip(Q("ABC"));
    EXPECT_EQ(crip.TextToCripto128(Q("   ")), Q(""));
    EXPECT_EQ(crip.TextToCripto128(Q("")), Q(""));
    EXPECT_EQ(crip.TextToCriptoBin(Q("   ")).size(), 3);
    EXPECT_FALSE(crip.TextToCriptoHex(Q("   ")).isEmpty());

    TEvCriptografa semChave(Q(""));
    EXPECT_EQ(semChave.TextToCriptoBin(Q("abc")), Q(""));
    EXPECT_EQ(semChave.CriptoBinToText(Q("abc")), Q(""));
    EXPECT_EQ(semChave.TextToCriptoHex(Q("abc")), Q(""));
    EXPECT_EQ(semChave.CriptoHexToText(Q("4142")), Q(""));
    EXPECT_EQ(semChave.TextToCripto128(Q("abc")), Q(""));
    EXPECT_EQ(semChave.Cripto128ToText(Q("104142")), Q(""));

    TEvCriptografa chaveEmBranco(Q("  "));
    EXPECT_EQ(chaveEmBranco.TextToCripto128(Q("abc")), Q(""));
    EXPECT_EQ(chaveEmBranco.TextToCriptoBin(Q("abc")).size(), 3); // only the 128 form trims the key
}

TEST(EvCriptografa, ConversionErrors)
{
    TEvCriptografa crip(Q("ABC"));
    EXPECT_THROW(crip.TextToCriptoHex(Q("preço €")), ECriptoFaixa);
    EXPECT_THROW(crip.CriptoHexToText(Q("3G")), ECriptoConversao);
    EXPECT_THROW(crip.CriptoHexToText(Q("3A 3")), ECriptoConversao);
    EXPECT_THROW(crip.Cripto128ToText(Q("10ZZ")), ECriptoConversao);
    EXPECT_THROW(crip.Cripto128ToText(Q("1")), ECriptoConversao);
    EXPECT_THROW(crip.Cripto128ToText(Q("10")), ECriptoConversao);
    // conversion errors are the standard invalid-argument errors
    EXPECT_THROW(crip.CriptoHexToText(Q("xx")), std::invalid_argument);
    EXPECT_EQ(crip.CriptoHexToText(Q("3A3")), crip.CriptoHexToText(Q("3A"))); // odd digit ignored
}

TEST(EvCriptografa, PropertiesStayInAgreement)
{
    TEvCriptografa crip(Q("ABC"));
    crip.SetText(Q("xy"));
    EXPECT_EQ(crip.CriptoBin(), Q(":="));
    EXPECT_EQ(crip.CriptoHex(), Q("3A3D"));

    crip.SetKey(Q("ABC")); // same value: nothing changes
    EXPECT_EQ(crip.Text(), Q("xy"));

    crip.SetKey(Q("K"));
    EXPECT_EQ(crip.Text(), Q(""));
    EXPECT_EQ(crip.CriptoBin(), Q(""));
    EXPECT_EQ(crip.CriptoHex(), Q(""));
    crip.SetText(Q("aaaa"));
    EXPECT_EQ(crip.CriptoHex(), Q("2D2C2F2E"));

    crip.SetCriptoHex(Q("2d2c2f2e")); // another text of the same value: recomputed
    EXPECT_EQ(crip.Text(), Q("aaaa"));
    EXPECT_EQ(crip.CriptoHex(), Q("2d2c2f2e"));
    EXPECT_EQ(crip.CriptoBin(), crip.TextToCriptoBin(Q("aaaa")));

    crip.SetCriptoBin(crip.TextToCriptoBin(Q("senha")));
    EXPECT_EQ(crip.Text(), Q("senha"));
    EXPECT_EQ(crip.CriptoHex(), crip.TextToCriptoHex(Q("senha")));

    // A write that fails leaves all three as they were.
    EXPECT_THROW(crip.SetText(Q("€")), ECriptoFaixa);
    EXPECT_THROW(crip.SetCriptoHex(Q("ZZ")), ECriptoConversao);
    EXPECT_EQ(crip.Text(), Q("senha"));
    EXPECT_EQ(crip.CriptoBin(), crip.TextToCriptoBin(Q("senha")));

    // Qt property access reaches the same setters.
    crip.setProperty("Text", Q("xyz"));
    EXPECT_EQ(crip.property("CriptoHex").toString(), crip.TextToCriptoHex(Q("xyz")));
}

TEST(EvCriptografa, DefaultKeyComesFromTheSetting)
{
    const QString chave = ChavePadraoDoFixture();
    ASSERT_EQ(chave.size(), 4);
    TEvCriptografa::SetDefaultKey(chave);
    TEvCriptografa crip;
    EXPECT_EQ(crip.Key(), chave);
    crip.SetText(Q("ab"));
    EXPECT_EQ(crip.CriptoBin(), Q("FG"));

    int leituras = 0;
    TEvCriptografa::SetDefaultKeyProvider([&] { ++leituras; return Q("ABC"); });
    TEvCriptografa outro;
    EXPECT_EQ(outro.Key(), Q("ABC"));
    EXPECT_EQ(leituras, 1);
    EXPECT_EQ(crip.Key(), chave); // an existing component keeps its key

    TEvCriptografa::SetDefaultKey(QString());
    TEvCriptografa semConfiguracao;
    EXPECT_EQ(semConfiguracao.Key(), Q(""));
    EXPECT_EQ(semConfiguracao.TextToCriptoBin(Q("abc")), Q(""));
}
