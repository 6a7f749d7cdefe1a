/*
 * Drives the lookup dialog modally and checks its title, its rows and the code it leaves behind.
 * The list is picked by FormVindo, which mostra sets before exec; the action handed to mostra then
 * presses a button or picks a row from inside the dialog's own event loop. Once exec has returned,
 * the tests read the form object, which still holds the grid model and the current record of
 * qryTipo. Two list keys have content, 3 and 93 rows; any other key tried here gives an empty
 * list.
 */
#include "platform/db/MemDataSet.h"
#include "platform/ui/DataSetModel.h"
#include "tests/support/ui/TelaTeste.h"
#include "ui/PesqGenerica.h"

#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {
// Reads whatever record qryTipo stands on, so the answer depends on the row that was current when
// the dialog closed. Call it after mostra.
QString codigo(TFrmPesqGenerica& f)
{
    return f.qryTipo->FieldByName(QStringLiteral("CodigoString")).AsString();
}

// Shows the dialog for the list, runs `acao` on it while it is up, returns the modal result.
int mostra(TFrmPesqGenerica& f, const QString& lista, std::function<void(TFrmPesqGenerica&)> acao)
{
    f.FormVindo = lista;
    // Queued before exec, because exec does not return until the dialog closes and the action is
    // what closes it. The reference to `f` stays valid, as exec runs inside this call. The widget
    // argument is ignored since the form is already known.
    AoAbrirModal([&f, acao](QWidget*) { acao(f); });
    return f.exec();
}

// The row of the grid whose code is `c` (the n-th of them).
int linhaDe(TFrmPesqGenerica& f, const QString& c, int n = 0)
{
    // The `&&` makes `n--` run only on rows whose code matches, so `n` counts down matches and not
    // rows. For "01.01.22" with n = 1, row 22 matches and lowers n to 0, then row 23 matches with
    // n at 0 and is returned.
    for (int r = 0; r < f.Modelo()->rowCount(); ++r)
        if (f.Modelo()->data(f.Modelo()->index(r, 0), Qt::DisplayRole).toString() == c && n-- == 0)
            return r;
    // Reached when fewer than n + 1 rows carry the code.
    return -1;
}
} // namespace

// The 93 rows of the cross-cutting themes in their fixed order, each shown: the headings and the two
// rows of 01.01.22 with their texts, every other item with its code and an empty description.
TEST(PesqGenerica, ListaDeTemasMostraOs93CodigosNaOrdemComAsDescricoesDadas)
{
    // The position in this array is the expected grid row. "01.01.22" stands twice on purpose, at
    // rows 22 and 23, so a code alone does not identify a row.
    const char* const esperados[] = {
        "01.01.00", "01.01.01", "01.01.02", "01.01.03", "01.01.04", "01.01.05", "01.01.06", "01.01.07",
        "01.01.08", "01.01.09", "01.01.10", "01.01.11", "01.01.12", "01.01.13", "01.01.14", "01.01.15",
        "01.01.16", "01.01.17", "01.01.18", "01.01.19", "01.01.20", "01.01.21", "01.01.22", "01.01.22",
        "01.01.23", "01.02.00", "01.02.01", "01.02.02", "01.02.03", "01.02.04", "01.02.05", "01.02.06",
        "01.02.07", "01.02.08", "01.02.09", "01.02.10", "01.02.11", "01.02.12", "01.02.13", "01.02.14",
        "01.02.15", "01.02.16", "01.02.17", "01.03.00", "01.03.01", "01.03.02", "01.03.03", "01.03.04",
        "01.04.00", "01.04.01", "01.04.02", "01.04.03", "01.04.04", "01.04.05", "01.04.06", "01.04.07",
        "01.04.08", "01.04.09", "01.04.10", "01.04.11", "01.04.12", "01.04.13", "01.04.14", "01.04.15",
        "01.04.16", "01.04.17", "01.04.18", "01.04.19", "01.04.20", "01.04.21", "01.05.00", "01.05.01",
        "01.05.02", "01.05.03", "01.05.04", "01.05.05", "01.05.06", "01.05.07", "01.05.08", "01.05.09",
        "01.05.10", "01.05.11", "01.05.12", "01.05.13", "01.05.14", "01.05.15", "01.05.16", "01.05.17",
        "01.05.18", "01.05.19", "01.06.00", "01.06.01", "02.00.00",
    };
    // Holds only the codes that have a heading text. For any other code `value` returns an empty
    // string, which is exactly the description the loop below expects. The texts are compared in
    // full, including the trailing blank of the last one.
    const QMap<QString, QString> cabecalhos = {
        {QStringLiteral("01.01.00"), QStringLiteral("EIXO SAÚDE: Proteção à saúde da criança por meio da atenção e dos "
                                                    "cuidados integrais e integrados desde a gestação até os seis anos de "
                                                    "idade")},
        {QStringLiteral("01.02.00"), QStringLiteral("EIXO EDUCAÇÃO: Educação infantil, como primeira etapa da educação "
                                                    "básica, com a finalidade de promover o desenvolvimento integral da "
                                                    "criança na primeira infância.")},
        {QStringLiteral("01.03.00"), QStringLiteral("EIXO CULTURA: Cultura como fundadora de ações e pensamentos, "
                                                    "compreendida como expressão artística e modo de vida de crianças na "
                                                    "primeira infância.")},
        {QStringLiteral("01.04.00"), QStringLiteral("EIXO ASSISTÊNCIA SOCIAL: Promoção dos direitos humanos de acesso a "
                                                    "serviços e proteção social da vulnerabilidade com crianças na "
                                                    "primeira infância.")},
        {QStringLiteral("01.05.00"), QStringLiteral("EIXO SEGURANÇA E PROTEÇÃO: Acesso pleno à justiça com garantia dos "
                                                    "direitos das crianças na primeira infância e nas ações de promoção de "
                                                    "direitos humanos relacionados à segurança pública.")},
        {QStringLiteral("01.06.00"), QStringLiteral("EIXO: Acompanhamento e monitoramento das políticas públicas "
                                                    "destinadas à infância.")},
        {QStringLiteral("02.00.00"), QStringLiteral("ENFRETAMENTO À VIOLÊNCIA CONTRA AS MULHERES E MENINAS ")},
    };
    // These two texts belong to the same code, so they cannot sit in a map keyed by code; the loop
    // tells them apart by order of appearance.
    const QString drogas1 = QStringLiteral("Promover ações de prevenção ao uso de álcool, tabaco e outras drogas entre "
                                           "gestantes, lactantes e mães de crianças na primeira infância.");
    const QString drogas2 = QStringLiteral("Oportunizar o acolhimento, no âmbito dos serviços de assistência social, às "
                                           "gestantes usuárias de drogas, com vistas à reinserção social por meio da "
                                           "reconstrução e do fortalecimento de seus vínculos com a comunidade e os seus "
                                           "familiares.");
    // The loop below runs to a literal 93, so a list edited to another length has to stop the test
    // here, before it is read past its end.
    ASSERT_EQ(std::size(esperados), 93u);

    TFrmPesqGenerica f;
    // OK is pressed at once; everything below reads the model after the dialog has closed.
    mostra(f, TFrmPesqGenerica::kTemaTransversal, [](TFrmPesqGenerica& d) { d.BtnOk->click(); });
    EXPECT_EQ(f.PnTitulo->text(), QStringLiteral("Temas Transversais"));
    // Fatal on purpose: with fewer rows the loop would only add a failure for each missing one.
    ASSERT_EQ(f.Modelo()->rowCount(), 93);
    EXPECT_EQ(f.Modelo()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Número"));
    EXPECT_EQ(f.Modelo()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Descrição"));
    int vinteDois = 0;
    for (int r = 0; r < 93; ++r) {
        const QString c = QString::fromLatin1(esperados[r]);
        SCOPED_TRACE(c.toStdString());
        EXPECT_EQ(f.Modelo()->data(f.Modelo()->index(r, 0), Qt::DisplayRole).toString(), c);
        QString descricao = cabecalhos.value(c);
        // The post-increment gives the first "01.01.22" (row 22, counter 0) drogas1 and the second
        // (row 23, counter 1) drogas2, replacing the empty text from the map.
        if (c == QStringLiteral("01.01.22"))
            descricao = vinteDois++ == 0 ? drogas1 : drogas2;
        EXPECT_EQ(f.Modelo()->data(f.Modelo()->index(r, 1), Qt::DisplayRole).toString(), descricao);
    }
}

// Runs one table of cases through both ways of confirming: the OK button when no code is chosen, a
// double click otherwise.
TEST(PesqGenerica, ConfirmarDevolveOCodigoDaLinhaAtual)
{
    struct Caso {
        QString lista;
        QString titulo;
        int linhas;
        QString escolhido; // empty: confirm without moving
        // Which of the rows sharing the code to take, counted from 0; it is passed to linhaDe as
        // `n`. Only "01.01.22" needs a value other than 0.
        int ocorrencia;
        QString esperado;
    };
    const QString tema = TFrmPesqGenerica::kTemaTransversal;
    // The cases without a chosen code expect the first code of their list, so the dialog must open
    // with its first row current. Both "01.01.22" cases expect the same code although they pick
    // rows 22 and 23.
    const std::vector<Caso> casos = {
        {TFrmPesqGenerica::kNaturezaPolitica, QStringLiteral("Natureza da Política Pública"), 3, {}, 0, QStringLiteral("01")},
        {TFrmPesqGenerica::kNaturezaPolitica, QStringLiteral("Natureza da Política Pública"), 3, QStringLiteral("03"), 0,
         QStringLiteral("03")},
        {tema, QStringLiteral("Temas Transversais"), 93, {}, 0, QStringLiteral("01.01.00")},
        {tema, QStringLiteral("Temas Transversais"), 93, QStringLiteral("01.01.22"), 0, QStringLiteral("01.01.22")},
        {tema, QStringLiteral("Temas Transversais"), 93, QStringLiteral("01.01.22"), 1, QStringLiteral("01.01.22")},
        {tema, QStringLiteral("Temas Transversais"), 93, QStringLiteral("01.04.07"), 0, QStringLiteral("01.04.07")},
        {tema, QStringLiteral("Temas Transversais"), 93, QStringLiteral("01.06.01"), 0, QStringLiteral("01.06.01")},
        {tema, QStringLiteral("Temas Transversais"), 93, QStringLiteral("02.00.00"), 0, QStringLiteral("02.00.00")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.lista + u' ' + c.escolhido + u' ' + QString::number(c.ocorrencia)).toStdString());
        // A new form for each case, so that no current row is carried over from the case before.
        TFrmPesqGenerica f;
        const int r = mostra(f, c.lista, [&c](TFrmPesqGenerica& d) {
            if (!c.escolhido.isEmpty()) {
                const int linha = linhaDe(d, c.escolhido, c.ocorrencia);
                // The row is made current before the signal is emitted, as a real double click
                // would do. Column 1 is used to show that picking the description cell still
                // yields the code of the row.
                d.gridpesquisa->setCurrentIndex(d.Modelo()->index(linha, 1));
                // A double click confirms like the button.
                emit d.gridpesquisa->doubleClicked(d.Modelo()->index(linha, 1));
            } else {
                d.BtnOk->click();
            }
        });
        EXPECT_EQ(r, QDialog::Accepted);
        EXPECT_EQ(f.PnTitulo->text(), c.titulo);
        EXPECT_EQ(f.Modelo()->rowCount(), c.linhas);
        EXPECT_EQ(codigo(f), c.esperado);
    }
}

// Covers the ways out that choose nothing, then keys that have no list.
TEST(PesqGenerica, FecharOuCaixaDeFechamentoNaoDevolvemNadaEOutraChaveMostraListaVazia)
{
    {
        TFrmPesqGenerica f;
        EXPECT_EQ(mostra(f, TFrmPesqGenerica::kNaturezaPolitica, [](TFrmPesqGenerica& d) { d.BtnCancel->click(); }),
                  QDialog::Rejected);
        // After Cancel the dataset is closed, so a caller has no record to read a code from.
        EXPECT_FALSE(f.qryTipo->Active());
    }
    {
        TFrmPesqGenerica f;
        // `close()` takes the path of the window's close box, which for a QDialog ends in a
        // rejection.
        EXPECT_EQ(mostra(f, TFrmPesqGenerica::kNaturezaPolitica, [](TFrmPesqGenerica& d) { d.close(); }), QDialog::Rejected);
    }
    // With either key the dialog still opens and OK still closes it. The title is then "  Tipos",
    // with its two leading blanks, and both the grid and the dataset are empty.
    for (const QString& chave : {QStringLiteral("frmmanutencao(naturezapolitica)"), QStringLiteral("Outra")}) {
        TFrmPesqGenerica f;
        mostra(f, chave, [](TFrmPesqGenerica& d) { d.BtnOk->click(); });
        EXPECT_EQ(f.PnTitulo->text(), QStringLiteral("  Tipos"));
        EXPECT_EQ(f.Modelo()->rowCount(), 0);
        EXPECT_TRUE(f.qryTipo->IsEmpty());
    }
}

TEST(PesqGenerica, CadaMostraRefazALista)
{
    // The same form is shown twice. If the second show added to the first list, the count would be
    // 96 (93 + 3) and not 3.
    TFrmPesqGenerica f;
    mostra(f, TFrmPesqGenerica::kTemaTransversal, [](TFrmPesqGenerica& d) { d.BtnOk->click(); });
    mostra(f, TFrmPesqGenerica::kNaturezaPolitica, [](TFrmPesqGenerica& d) { d.BtnOk->click(); });
    EXPECT_EQ(f.Modelo()->rowCount(), 3);
    EXPECT_EQ(f.qryTipo->RecordCount(), 3);
    // "01" is the first code of the second list, so the current record has also moved off the
    // themes shown before.
    EXPECT_EQ(codigo(f), QStringLiteral("01"));
}
