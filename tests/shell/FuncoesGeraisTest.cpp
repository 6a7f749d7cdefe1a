/*
 * Checks the general text, date and version helpers with fixed inputs, then the 2018
 * revenue-nature question, which is passed on to a replaceable global function. Most helpers
 * depend on their arguments alone. The version text also reads the application version, and the
 * last test swaps the global function, so both tests put shared process state back before they
 * end.
 */
#include "data/FuncoesGerais.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(FuncoesGerais, TextoEmBranco)
{
    EXPECT_TRUE(TextoEmBranco(QString()));
    // Only spaces count as blank, whatever their number; a tab or a line break is content.
    EXPECT_TRUE(TextoEmBranco(QString(300, u' ')));
    EXPECT_FALSE(TextoEmBranco(QStringLiteral(" a")));
    EXPECT_FALSE(TextoEmBranco(QStringLiteral("\t")));
    EXPECT_FALSE(TextoEmBranco(QStringLiteral(" \r\n ")));
}

TEST(FuncoesGerais, ZerosEsquerdaESomenteNumeros)
{
    EXPECT_EQ(ZerosEsquerda(4, QStringLiteral("7")), QStringLiteral("0007"));
    // The width is a minimum: a longer text comes back whole, never cut, and an empty one becomes
    // all zeros.
    EXPECT_EQ(ZerosEsquerda(2, QStringLiteral("123")), QStringLiteral("123"));
    EXPECT_EQ(ZerosEsquerda(3, QString()), QStringLiteral("000"));
    EXPECT_EQ(SomenteNumeros(QStringLiteral("12.345.678/0001-90")), QStringLiteral("12345678000190"));
    EXPECT_EQ(SomenteNumeros(QStringLiteral("abc")), QString());
    EXPECT_EQ(SomenteNumeros(QStringLiteral("²3")), QStringLiteral("3")); // only ASCII digits
}

TEST(FuncoesGerais, UltimoDiaMesEDiasDoMes)
{
    struct Caso {
        quint16 mes, ano, dias;
    };
    // 1900 and 2100 divide by 100 but not by 400, so February has 28 days; 2000 divides by 400 and
    // has 29.
    for (const Caso c : {Caso{2, 2024, 29}, Caso{2, 2023, 28}, Caso{12, 2025, 31}, Caso{4, 2025, 30},
                         Caso{2, 1900, 28}, Caso{2, 2000, 29}, Caso{2, 2100, 28}})
        EXPECT_EQ(UltimoDiaMes(c.mes, c.ano), c.dias) << c.mes << "/" << c.ano;

    struct CasoTexto {
        const char* texto;
        const char* dias;
    };
    // The text form is two digits of month followed by four of year, so "022024" means February
    // 2024 and gives "29".
    for (const CasoTexto c : {CasoTexto{"022024", "29"}, CasoTexto{"022023", "28"}, CasoTexto{"112025", "30"},
                              CasoTexto{"012025", "31"}, CasoTexto{"082025", "31"}, CasoTexto{"092025", "30"},
                              CasoTexto{"022000", "29"}, CasoTexto{"022100", "28"}, CasoTexto{"021900", "28"}})
        EXPECT_EQ(DiasDoMes(QString::fromLatin1(c.texto)), QString::fromLatin1(c.dias)) << c.texto;
}

TEST(FuncoesGerais, VersaoSistemaVemDaVersaoDoPrograma)
{
    const QString antes = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.3.12"));
    EXPECT_EQ(VersaoSistema(QString()), QStringLiteral("1.0.3.12"));
    EXPECT_EQ(VersaoSistema(QStringLiteral("   ")), QStringLiteral("1.0.3.12"));
    EXPECT_EQ(VersaoSistema(QStringLiteral("e-Talvor 2025")), QStringLiteral("e-Talvor 2025 (1.0.3.12)"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1"));
    EXPECT_EQ(VersaoSistema(QString()), QStringLiteral("2.1.0.0"));
    QCoreApplication::setApplicationVersion(antes);
}

TEST(FuncoesGerais, QuebraLinhaEIif)
{
    // The line break is a lone carriage return, without a line feed.
    EXPECT_EQ(QuebraLinha(), QString(QChar(13)));
    EXPECT_EQ(IifVariant(true, 1, QStringLiteral("b")).toInt(), 1);
    EXPECT_EQ(IifVariant(false, 1, QStringLiteral("b")).toString(), QStringLiteral("b"));
}

TEST(FuncoesGerais, UsaNaturezaReceita2018PerguntaAoServicoDaSessao)
{
    ServicoNaturezaReceita2018 = nullptr;
    EXPECT_THROW(UsaNaturezaReceita2018(), std::runtime_error);
    bool resposta = true;
    int chamadas = 0;
    // The lambda captures by reference, so changing resposta changes the next answer; two calls
    // counted for two questions show that the answer is not cached.
    ServicoNaturezaReceita2018 = [&] {
        ++chamadas;
        return resposta;
    };
    EXPECT_TRUE(UsaNaturezaReceita2018());
    resposta = false;
    EXPECT_FALSE(UsaNaturezaReceita2018());
    EXPECT_EQ(chamadas, 2);
    // The function refers to locals of this test, so it must not stay in the global after they are
    // gone.
    ServicoNaturezaReceita2018 = nullptr;
}
