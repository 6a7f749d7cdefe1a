#include "platform/db/MemDataSet.h"
#include "platform/ui/DataSetModel.h"
#include "tests/support/ui/TelaTeste.h"
#include "ui/PesqGenerica.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {
QString codigo(TFrmPesqGenerica& f)
{
    return f.qryTipo->FieldByName(QStringLiteral("CodigoString")).AsString();
}

// Shows the dialog for the list, runs `acao` on it while it is up, returns the modal result.
int mostra(TFrmPesqGenerica& f, const QString& lista, std::function<void(TFrmPesqGenerica&)> acao)
{
    f.FormVindo = lista;
    AoAbrirModal([&f, acao](QWidget*) { acao(f); });
    return f.exec();
}

// The row of the grid whose code is `c` (the n-th of them).
int linhaDe(TFrmPesqGenerica& f, const QString& c, int n = 0)
{
    for (int r = 0; r < f.Modelo()->rowCount(); ++r)
        if (f.Modelo()->data(f.Modelo()->index(r, 0), Qt::DisplayRole).toString() == c && n-- == 0)
            return r;
    return -1;
}
} // namespace

TEST(PesqGenerica, ListaDeTemasTemOs93CodigosNaOrdemEMostraSoOsDescritos)
{
    const auto& l = TFrmPesqGenerica::ListaTemaTransversal();
    ASSERT_EQ(l.size(), 93u);
    QStringList codigos;
    for (const auto& i : l)
        codigos << i.codigo;
    EXPECT_EQ(codigos.first(), QStringLiteral("01.01.00"));
    EXPECT_EQ(codigos.count(QStringLiteral("01.01.22")), 2);
    EXPECT_EQ(codigos.indexOf(QStringLiteral("01.01.23")), 24);
    EXPECT_EQ(codigos.indexOf(QStringLiteral("01.02.00")), 25);
    EXPECT_EQ(codigos.indexOf(QStringLiteral("01.03.00")), 43);
    EXPECT_EQ(codigos.indexOf(QStringLiteral("01.04.00")), 48);
    EXPECT_EQ(codigos.indexOf(QStringLiteral("01.05.00")), 70);
    EXPECT_EQ(codigos.indexOf(QStringLiteral("01.06.01")), 91);
    EXPECT_EQ(codigos.last(), QStringLiteral("02.00.00"));

    TFrmPesqGenerica f;
    mostra(f, TFrmPesqGenerica::kTemaTransversal, [](TFrmPesqGenerica& d) { d.BtnOk->click(); });
    EXPECT_EQ(f.PnTitulo->text(), QStringLiteral("Temas Transversais"));
    ASSERT_EQ(f.Modelo()->rowCount(), 9);
    EXPECT_EQ(f.Modelo()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Número"));
    EXPECT_EQ(f.Modelo()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Descrição"));
    const int r = linhaDe(f, QStringLiteral("02.00.00"));
    ASSERT_GE(r, 0);
    EXPECT_EQ(f.Modelo()->data(f.Modelo()->index(r, 1), Qt::DisplayRole).toString(),
              QStringLiteral("ENFRETAMENTO À VIOLÊNCIA CONTRA AS MULHERES E MENINAS "));
}

TEST(PesqGenerica, ConfirmarDevolveOCodigoDaLinhaAtual)
{
    struct Caso {
        QString lista;
        QString titulo;
        int linhas;
        QString escolhido; // empty: confirm without moving
        int ocorrencia;
        QString esperado;
    };
    const QString tema = TFrmPesqGenerica::kTemaTransversal;
    const std::vector<Caso> casos = {
        {TFrmPesqGenerica::kNaturezaPolitica, QStringLiteral("Natureza da Política Pública"), 3, {}, 0, QStringLiteral("01")},
        {TFrmPesqGenerica::kNaturezaPolitica, QStringLiteral("Natureza da Política Pública"), 3, QStringLiteral("03"), 0,
         QStringLiteral("03")},
        {tema, QStringLiteral("Temas Transversais"), 9, {}, 0, QStringLiteral("01.01.00")},
        {tema, QStringLiteral("Temas Transversais"), 9, QStringLiteral("01.01.22"), 0, QStringLiteral("01.01.22")},
        {tema, QStringLiteral("Temas Transversais"), 9, QStringLiteral("01.01.22"), 1, QStringLiteral("01.01.22")},
        {tema, QStringLiteral("Temas Transversais"), 9, QStringLiteral("02.00.00"), 0, QStringLiteral("02.00.00")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.lista + u' ' + c.escolhido + u' ' + QString::number(c.ocorrencia)).toStdString());
        TFrmPesqGenerica f;
        const int r = mostra(f, c.lista, [&c](TFrmPesqGenerica& d) {
            if (!c.escolhido.isEmpty()) {
                const int linha = linhaDe(d, c.escolhido, c.ocorrencia);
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

TEST(PesqGenerica, FecharOuCaixaDeFechamentoNaoDevolvemNadaEOutraChaveMostraListaVazia)
{
    {
        TFrmPesqGenerica f;
        EXPECT_EQ(mostra(f, TFrmPesqGenerica::kNaturezaPolitica, [](TFrmPesqGenerica& d) { d.BtnCancel->click(); }),
                  QDialog::Rejected);
        EXPECT_FALSE(f.qryTipo->Active());
    }
    {
        TFrmPesqGenerica f;
        EXPECT_EQ(mostra(f, TFrmPesqGenerica::kNaturezaPolitica, [](TFrmPesqGenerica& d) { d.close(); }), QDialog::Rejected);
    }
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
    TFrmPesqGenerica f;
    mostra(f, TFrmPesqGenerica::kTemaTransversal, [](TFrmPesqGenerica& d) { d.BtnOk->click(); });
    mostra(f, TFrmPesqGenerica::kNaturezaPolitica, [](TFrmPesqGenerica& d) { d.BtnOk->click(); });
    EXPECT_EQ(f.Modelo()->rowCount(), 3);
    EXPECT_EQ(f.qryTipo->RecordCount(), 3);
    EXPECT_EQ(codigo(f), QStringLiteral("01"));
}
