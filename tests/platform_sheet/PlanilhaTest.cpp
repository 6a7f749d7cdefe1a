/*
 * Opens .xls workbooks through Planilha and checks cell text, sheet selection and failures, which
 * must surface as PlanilhaErro. The valid workbook is a fixture, while the invalid one is written
 * to a temporary folder. AparaCelula is tested on plain strings, without a workbook.
 */
#include "platform/sheet/Planilha.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString Fixture(const char* nome)
{
    return TestDatabase::fixturePath(QStringLiteral("sheets/") + QString::fromLatin1(nome));
}

TEST(Planilha, CelulasComoTexto)
{
    const Planilha p = Planilha::AbreXls(Fixture("celulas.xls"));
    EXPECT_EQ(p.Linhas(), 2);
    EXPECT_EQ(p.Colunas(), 4);
    // Rows and columns count from 1, so rows 0 and 3 of this two-row sheet fall outside it and
    // read as empty text instead of throwing.
    const struct {
        int linha, coluna;
        const char* texto;
    } casos[] = {
        {1, 1, "42"},             // whole number without decimals
        {1, 2, "3.25"},           // fraction with "."
        {1, 3, "05/01/2026"},     // date as the pt-BR short date
        {1, 4, "Licitação"},      // accented text
        {2, 1, ""},               // empty cell
        {2, 2, "segunda linha"},
        {3, 1, ""},               // outside the used range
        {0, 1, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(p.Texto(c.linha, c.coluna), QString::fromUtf8(c.texto)) << c.linha << "," << c.coluna;
}

TEST(Planilha, OutraFolha)
{
    // The sheet index counts from 0, unlike cells: 1 is the second sheet and 2 already throws.
    const Planilha p = Planilha::AbreXls(Fixture("celulas.xls"), 1);
    EXPECT_EQ(p.Texto(1, 1), QStringLiteral("segunda folha"));
    EXPECT_THROW(Planilha::AbreXls(Fixture("celulas.xls"), 2), PlanilhaErro);
}

TEST(Planilha, ArquivoQueNaoEhPlanilha)
{
    QTemporaryDir dir;
    const QString falso = dir.filePath(QStringLiteral("falso.xls"));
    QFile f(falso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Protocolo;Codigo\n1;2\n");
    // Closing flushes the buffered text to disk before AbreXls opens the path.
    f.close();
    try {
        Planilha::AbreXls(falso);
        FAIL() << "a text file opened as a workbook";
    } catch (const PlanilhaErro& e) {
        EXPECT_TRUE(e.Texto.contains(falso));
    }
    EXPECT_THROW(Planilha::AbreXls(dir.filePath(QStringLiteral("nao-existe.xls"))), PlanilhaErro);
}

TEST(Planilha, AparaCelulaTiraBrancosEControlesDasPontas)
{
    // U+0001 goes along with the surrounding whitespace; the next case shows inner spaces staying.
    EXPECT_EQ(AparaCelula(QString::fromUtf8("\t\x01 P-12 \r\n")), QStringLiteral("P-12"));
    EXPECT_EQ(AparaCelula(QStringLiteral(" 13 / 2025 ")), QStringLiteral("13 / 2025"));
    EXPECT_EQ(AparaCelula(QStringLiteral("  ")), QString());
}

} // namespace
