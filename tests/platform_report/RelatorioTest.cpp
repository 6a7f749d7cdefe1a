// The report layer: value formats, groups with sums, page bands and page breaks, memos, the blank
// report, the PDF and spreadsheet exports and the preview, checked by the text of what they write.
#include "platform/db/MemDataSet.h"
#include "platform/report/DesenhoRelatorio.h"
#include "platform/report/PlanilhaRelatorio.h"
#include "platform/report/VisualizaRelatorio.h"
#include "tests/support/TextoArquivo.h"
#include "tests/support/ui/TelaTeste.h"

#include <QDate>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row for Preenche. The amount is in hundredths, so 123450 stands for 1234.50, and an invalid
// date means that the row has none.
struct Movimento {
    int empresa;
    const char* nome;
    int numero;
    QDate data;
    qint64 centavos;
};

FieldDef Def(const QString& nome, FieldType tipo, int tamanho = 0, int escala = 0)
{
    FieldDef d;
    d.name = nome;
    d.type = tipo;
    d.size = tamanho;
    d.scale = escala;
    return d;
}

// A data set of amounts of two entities.
void Preenche(MemDataSet& ds, const std::vector<Movimento>& linhas)
{
    // The fields have to be defined before CreateDataSet, and each row is filled between Append
    // and Post.
    ds.AddFieldDef(Def(QStringLiteral("EMPRESA"), FieldType::Integer));
    ds.AddFieldDef(Def(QStringLiteral("EMPRESANOME"), FieldType::VarChar, 60));
    ds.AddFieldDef(Def(QStringLiteral("NUMERO"), FieldType::Integer));
    ds.AddFieldDef(Def(QStringLiteral("DATA"), FieldType::Date));
    ds.AddFieldDef(Def(QStringLiteral("VALOR"), FieldType::Numeric, 0, 2));
    ds.CreateDataSet();
    for (const Movimento& m : linhas) {
        ds.Append();
        ds.FieldByName(QStringLiteral("EMPRESA")).SetAsInteger(m.empresa);
        ds.FieldByName(QStringLiteral("EMPRESANOME")).SetAsString(QString::fromUtf8(m.nome));
        ds.FieldByName(QStringLiteral("NUMERO")).SetAsInteger(m.numero);
        // Without a valid date the field is not set at all, and the report prints nothing in that
        // column.
        if (m.data.isValid())
            ds.FieldByName(QStringLiteral("DATA")).SetValue(m.data);
        ds.FieldByName(QStringLiteral("VALOR")).SetAsCurrency(Decimal(m.centavos, 2));
        ds.Post();
    }
}

// The report that most tests below share: column titles in the page header, one group for each
// EMPRESA, a detail line for each row and a page number in the footer. The expected texts depend
// on its wording and on the order of its cells, so a change here reaches nearly all of them.
TRelatorio Listagem()
{
    TRelatorio r;
    r.nome = QStringLiteral("movimentos");
    r.titulo = QStringLiteral("Movimentos do Período");
    r.papel = TPapel::Carta;
    r.autor = QStringLiteral("Velmorask Testes");
    r.cabecalho.Linha({Texto(QStringLiteral("Movimentos do Período")).Negrito().Alinha(Qt::AlignHCenter)});
    r.cabecalho.Regra();
    r.cabecalho.Linha({Texto(QStringLiteral("Numero"), 30), Texto(QStringLiteral("Data"), 30),
                       Texto(QStringLiteral("Valor"), 40).Alinha(Qt::AlignRight)});
    r.cabecalho.linhaAbaixo = true;
    // Rows of one entity must follow each other in the data, as they do in the tests. The header
    // shows the name of the entity and the footer the sum of VALOR over its rows.
    TGrupo g;
    g.campo = QStringLiteral("EMPRESA");
    g.cabecalho.moldura = true;
    g.cabecalho.Linha({Texto(QStringLiteral("Entidade:"), 25), Campo(QStringLiteral("EMPRESANOME")).Negrito()});
    // The sum gets no format here, yet it is printed as an amount, such as 1.214,00.
    g.rodape.Linha({Texto(QStringLiteral("Total da entidade:"), 60), Soma(QStringLiteral("VALOR"), 40)});
    r.grupos.append(g);
    r.detalhe.Linha({Campo(QStringLiteral("NUMERO"), 30), Campo(QStringLiteral("DATA"), 30).Formato(TFormato::Data),
                     Campo(QStringLiteral("VALOR"), 40).Formato(TFormato::Valor).Alinha(Qt::AlignRight)});
    r.rodape.linhaAcima = true;
    r.rodape.Linha({Texto(QStringLiteral("Rodapé fixo"), 100), Texto(QStringLiteral("Página"), 20),
                    NumeroPagina(15).Alinha(Qt::AlignRight)});
    return r;
}

// GoogleTest builds a new fixture for each test, so each has its own folder, removed with its
// files at the end. Fixed file names therefore do not clash between tests.
class RelatorioTest : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    QString Arquivo(const QString& nome) const { return pasta.filePath(nome); }
};

} // namespace

TEST(FormataValorTest, AmountsDatesAndTextsInThePtBrForm)
{
    struct Caso {
        QVariant valor;
        TFormato formato;
        const char* esperado;
    };
    // Ties round away from zero, so -0.005 gives -0,01. A number held as text is read with a dot
    // as decimal point, whatever the output uses. A null value gives an empty text and not 0,00,
    // and the date 30/12/1899 counts as no date. A date in the Texto format comes out as it does
    // in Data.
    const Caso casos[] = {
        {QVariant::fromValue(Decimal(123450, 2)), TFormato::Valor, "1.234,50"},
        {QVariant::fromValue(Decimal(-123450, 2)), TFormato::Valor, "-1.234,50"},
        {QVariant::fromValue(Decimal(-5, 3)), TFormato::Valor, "-0,01"},
        {QVariant::fromValue(Decimal(0, 2)), TFormato::Valor, "0,00"},
        {QVariant::fromValue(Decimal(123456789012, 2)), TFormato::Valor, "1.234.567.890,12"},
        {QVariant(0.1 + 0.2), TFormato::Valor, "0,30"},
        {QVariant(7), TFormato::Valor, "7,00"},
        {QVariant(QStringLiteral("-1234.5")), TFormato::Valor, "-1.234,50"},
        {QVariant(), TFormato::Valor, ""},
        {QVariant(QDate(2025, 3, 4)), TFormato::Data, "04/03/2025"},
        {QVariant(QDate(1899, 12, 30)), TFormato::Data, ""},
        {QVariant(), TFormato::Data, ""},
        {QVariant(QDate(2025, 3, 4)), TFormato::Texto, "04/03/2025"},
        {QVariant(QStringLiteral("Não")), TFormato::Texto, "Não"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormataValor(c.valor, c.formato), QString::fromUtf8(c.esperado)) << c.esperado;
}

TEST_F(RelatorioTest, GroupsWithSumsBetweenThePageBands)
{
    MemDataSet ds;
    Preenche(ds, {{1, "PREFEITURA", 10, QDate(2025, 1, 2), 123450},
                  {1, "PREFEITURA", 11, QDate(), -2050},
                  {2, "CÂMARA", 20, QDate(2025, 2, 3), 100000000}});
    // The cursor is moved off the first row to show that the export covers the whole data set and
    // not just the rows from the cursor on.
    ds.SetRecNo(2);
    const QString pdf = Arquivo(QStringLiteral("grupos.pdf"));
    ExportaPDF(Listagem(), &ds, pdf);
    EXPECT_EQ(ds.RecNo(), 2); // the cursor is put back

    const QStringList linhas = LinhasPDF(pdf);
    // The first total is 1.234,50 - 20,50 = 1.214,00, and the second starts again from zero. Row
    // 11 has no date, so its amount follows its number directly.
    const QStringList esperadas = {QStringLiteral("Movimentos do Período"),
                                   QStringLiteral("Numero Data Valor"),
                                   QStringLiteral("Entidade: PREFEITURA"),
                                   QStringLiteral("10 02/01/2025 1.234,50"),
                                   QStringLiteral("11 -20,50"),
                                   QStringLiteral("Total da entidade: 1.214,00"),
                                   QStringLiteral("Entidade: CÂMARA"),
                                   QStringLiteral("20 03/02/2025 1.000.000,00"),
                                   QStringLiteral("Total da entidade: 1.000.000,00"),
                                   QStringLiteral("Rodapé fixo Página 1")};
    EXPECT_EQ(linhas, esperadas);
    EXPECT_EQ(PaginasPDF(pdf), 1);
}

TEST_F(RelatorioTest, RowsRunOverPagesWithTheBandsOnEveryPage)
{
    std::vector<Movimento> muitos;
    // The first 100 rows belong to one entity and the other 50 to the next, each with 1,00. The
    // totals must then be 100,00 and 50,00 even though the groups run over page breaks.
    for (int i = 1; i <= 150; ++i)
        muitos.push_back({i <= 100 ? 1 : 2, i <= 100 ? "PREFEITURA" : "CÂMARA", i, QDate(2025, 1, 1), 100});
    MemDataSet ds;
    Preenche(ds, muitos);
    const QString pdf = Arquivo(QStringLiteral("paginas.pdf"));
    ExportaPDF(Listagem(), &ds, pdf);

    // The extracted text has a form feed between pages, and empty parts are skipped so that one at
    // the end does not count as a page.
    const QStringList paginas = TextoPDF(pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(paginas.size(), 3);
    int detalhes = 0;
    for (int p = 0; p < paginas.size(); ++p) {
        const QStringList l = LinhasTexto(paginas[p]);
        ASSERT_FALSE(l.isEmpty());
        EXPECT_EQ(l.first(), QStringLiteral("Movimentos do Período")) << p;
        EXPECT_EQ(l.last(), QStringLiteral("Rodapé fixo Página %1").arg(p + 1));
        // The pattern covers the whole line, so headers, totals and footers are not counted. The
        // count over all pages must come to the 150 rows put in.
        detalhes += static_cast<int>(l.filter(QRegularExpression(QStringLiteral("^\\d+ 01/01/2025 1,00$"))).size());
    }
    EXPECT_EQ(detalhes, 150);
    const QString texto = TextoPDF(pdf);
    // This text is searched as it was extracted, with the blanks of the layout, hence \s+ between
    // the label and the sum.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Total da entidade:\\s+100,00"))));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Total da entidade:\\s+50,00"))));
}

TEST_F(RelatorioTest, WithoutRowsTheReportIsBlank)
{
    MemDataSet vazio;
    Preenche(vazio, {});
    // An empty data set and no data set at all must give the same page: the page bands alone, with
    // no group header and no total of zero. The casts give both elements the one type that the
    // list needs.
    for (DataSet* dados : {static_cast<DataSet*>(&vazio), static_cast<DataSet*>(nullptr)}) {
        const QString pdf = Arquivo(QStringLiteral("vazio.pdf"));
        ExportaPDF(Listagem(), dados, pdf);
        EXPECT_EQ(LinhasPDF(pdf), (QStringList{QStringLiteral("Movimentos do Período"),
                                                      QStringLiteral("Numero Data Valor"),
                                                      QStringLiteral("Rodapé fixo Página 1")}));
    }
}

TEST_F(RelatorioTest, MemoGrowsKeepsItsLinesAndGoesOnTheNextPage)
{
    MemDataSet ds;
    ds.AddFieldDef(Def(QStringLiteral("MENSAGEM"), FieldType::TextBlob));
    ds.CreateDataSet();
    QStringList texto;
    // Each numbered line is followed by an empty one, which makes 240 lines, too many for a single
    // page.
    for (int i = 1; i <= 120; ++i)
        texto << QStringLiteral("linha %1").arg(i) << QString();
    // One word of 300 letters without a space, so wrapping has to break inside it. No other text
    // of this report has an x, so counting that letter over all lines at the end tells whether a
    // piece was lost.
    texto << QString(300, u'x');
    ds.Append();
    ds.FieldByName(QStringLiteral("MENSAGEM")).SetAsString(texto.join(QStringLiteral("\r\n")));
    ds.Post();
    TRelatorio r;
    r.cabecalho.Linha({Texto(QStringLiteral("Log"))});
    r.detalhe.Linha({Campo(QStringLiteral("MENSAGEM")).Memo()});
    const QString pdf = Arquivo(QStringLiteral("memo.pdf"));
    ExportaPDF(r, &ds, pdf);

    EXPECT_GE(PaginasPDF(pdf), 3);
    const QString saida = TextoPDF(pdf);
    QStringList numeradas = LinhasTexto(saida).filter(QRegularExpression(QStringLiteral("^linha \\d+$")));
    ASSERT_EQ(numeradas.size(), 120);
    // Checks the order as well as the number, so a line repeated or moved at a page break is
    // noticed.
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(numeradas[i], QStringLiteral("linha %1").arg(i + 1));
    // The empty line after each line of text is kept.
    EXPECT_TRUE(saida.contains(QRegularExpression(QStringLiteral("linha 7\\n\\s*\\n\\s*linha 8"))));
    // A line longer than the width is wrapped, not cut.
    EXPECT_EQ(LinhasTexto(saida).join(QString()).count(u'x'), 300);
}

TEST_F(RelatorioTest, SpreadsheetHoldsTheTextsAndTheAmountsAsNumbers)
{
    MemDataSet ds;
    Preenche(ds, {{1, "PREFEITURA", 10, QDate(2025, 1, 2), 123450}, {1, "PREFEITURA", 11, QDate(2025, 1, 3), -2050}});
    TRelatorio r = Listagem();
    // Only the title changes. The page header keeps its own text, which is why "Movimentos do
    // Período" is still expected among the cells.
    r.titulo = QStringLiteral("Movimentos");
    const QString xlsx = Arquivo(QStringLiteral("movimentos.xlsx"));
    ExportaXLSX(r, &ds, xlsx);

    // An xlsx file is a zip archive. Texts of cells are looked up in its shared strings, while
    // numbers stand in the sheet itself.
    const QString textos = QString::fromUtf8(MembroZip(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    for (const char* t : {"Movimentos do Período", "Entidade:", "PREFEITURA", "02/01/2025", "Total da entidade:",
                          "Rodapé fixo"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    // An amount stored as formatted text would turn up here, and a spreadsheet could not calculate
    // with it.
    EXPECT_FALSE(textos.contains(QStringLiteral("1.234,50")));
    const QString folha = QString::fromUtf8(MembroZip(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Amounts are written as plain numbers without trailing zeros, and 1214 is the sum from the
    // group footer.
    for (const char* n : {"<v>1234.5</v>", "<v>-20.5</v>", "<v>1214</v>", "<v>10</v>"})
        EXPECT_TRUE(folha.contains(QLatin1String(n))) << n;
    // The look of an amount comes from the cell style. The part after the semicolon is for
    // negative numbers, and the comma and dot are the separators of the file format, which the
    // spreadsheet program shows in the user's own form.
    const QString estilos = QString::fromUtf8(MembroZip(xlsx, QStringLiteral("xl/styles.xml")));
    EXPECT_TRUE(estilos.contains(QStringLiteral("#,##0.00;-#,##0.00")));
    const QString propriedades = QString::fromUtf8(MembroZip(xlsx, QStringLiteral("docProps/core.xml")));
    EXPECT_TRUE(propriedades.contains(QStringLiteral("Velmorask Testes")));
}

TEST_F(RelatorioTest, PrintingWithoutAnEngineFailsLoudly)
{
    // An empty engine removes the installed one, so the result does not depend on which tests ran
    // before.
    InstalaMotorRelatorio({});
    EXPECT_FALSE(MotorRelatorioInstalado());
    EXPECT_THROW(Imprime(Listagem(), nullptr), std::logic_error);
}

TEST_F(RelatorioTest, PreviewShowsEveryPageAtTheZoomAndExports)
{
    std::vector<Movimento> muitos;
    for (int i = 1; i <= 80; ++i)
        muitos.push_back({1, "PREFEITURA", i, QDate(2025, 1, 1), 100});
    MemDataSet ds;
    Preenche(ds, muitos);
    TRelatorio r = Listagem();
    r.zoom = 100;
    r.exportaPlanilha = true;
    InstalaMotorTela();
    // These starting values fail the checks at the end, so the test cannot pass if the preview
    // never opens.
    int paginas = 0;
    double zoom = 0;
    bool continuo = false;
    bool planilha = false;
    const QString pdf = Arquivo(QStringLiteral("visualizado.pdf"));
    // Has to be registered before Imprime, which shows the preview as a modal window and returns
    // only after it is closed. The results are copied into locals because they are checked after
    // that.
    AoAbrirModal([&](QWidget* w) {
        auto* v = qobject_cast<TVisualizaRelatorio*>(w);
        if (v) {
            // Lets the preview handle its pending events before the page count and the zoom are
            // read.
            ProcessaEventos();
            paginas = v->Visualizacao()->pageCount();
            zoom = v->Visualizacao()->zoomFactor();
            continuo = v->Visualizacao()->viewMode() == QPrintPreviewWidget::SinglePageView;
            planilha = v->acExportaPlanilha->isVisible();
            v->ExportaPDF(pdf);
        }
        // Closed whatever kind of window it is. Otherwise Imprime would wait forever.
        w->close();
    });
    Imprime(r, &ds);
    // The engine is shared by the whole program, so it is taken out again for the tests that
    // follow.
    InstalaMotorRelatorio({});
    EXPECT_GE(paginas, 2);
    EXPECT_DOUBLE_EQ(zoom, 1.0);
    EXPECT_TRUE(continuo);
    EXPECT_TRUE(planilha);
    // The file exported from within the preview must have as many pages as the preview showed.
    EXPECT_EQ(PaginasPDF(pdf), paginas);
}
