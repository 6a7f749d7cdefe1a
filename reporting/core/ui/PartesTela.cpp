/*
 * Small helpers that build and adjust the parts of tabbed screens: pages, read-only text boxes,
 * tab visibility and the look and column widths of grids.
 */
#include "reporting/core/ui/PartesTela.h"

#include "data/ui/FuncoesGeraisUi.h"
#include "data/ui/ImagensGerais.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ZOMPDBGrid.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

QWidget* CriaPagina(QTabWidget* abas, const QString& nome, const QString& caption)
{
    auto* p = new QWidget(abas);
    p->setObjectName(nome);
    new QVBoxLayout(p);
    abas->addTab(p, caption);
    return p;
}

// The page must already have a layout, as CriaPagina gives it.
QPlainTextEdit* CriaMemo(QWidget* aba, const QString& nome)
{
    auto* m = new QPlainTextEdit(aba);
    m->setObjectName(nome);
    m->setReadOnly(true);
    aba->layout()->addWidget(m);
    return m;
}

// Only the tab is hidden; the page stays in the widget and the other indexes do not shift. frente
// has no effect when the tab is being hidden.
void MostraAba(QTabWidget* abas, QWidget* aba, bool visivel, bool frente)
{
    abas->setTabVisible(abas->indexOf(aba), visivel);
    if (visivel && frente)
        abas->setCurrentWidget(aba);
}

bool AbaVisivel(const QTabWidget* abas, QWidget* aba)
{
    return abas->isTabVisible(abas->indexOf(aba));
}

void ListraGrade(TZOMPDBGridConsulta* g, const QString& campoCK)
{
    g->CorImpar = QColor(239, 239, 230);
    g->CorPar = QColor(247, 247, 239);
    g->SetCampoCK(campoCK);
    g->SetCheckBox(true);
    g->CampoCKEditar = true;
}

// Columns before primeira keep their width: with 1, column 0 is left alone. Qt fits a column just
// once per call, so the fit is repeated when the model is reset, sorted, given rows or retitled;
// an edited cell does not trigger it.
void ColunasAoConteudo(TZOMPDBGridConsulta* g, int primeira)
{
    const auto ajusta = [g, primeira] {
        for (int c = primeira; c < g->Modelo()->columnCount(); ++c)
            g->resizeColumnToContents(c);
    };
    QObject::connect(g->Modelo(), &QAbstractItemModel::modelReset, g, ajusta);
    QObject::connect(g->Modelo(), &QAbstractItemModel::layoutChanged, g, ajusta);
    QObject::connect(g->Modelo(), &QAbstractItemModel::rowsInserted, g, ajusta);
    QObject::connect(g->Modelo(), &QAbstractItemModel::headerDataChanged, g, ajusta);
    ajusta();
}

// True means the cell has been drawn here; false leaves every other column to the caller.
bool DesenhaVisualizar(TZOMPDBGridConsulta* g, QPainter* p, const QRect& r, int coluna, const Field* campo,
                       const QStyleOptionViewItem& opt)
{
    if (!campo || campo->FieldName() != kColunaVisualizar)
        return false;
    // No row is passed in, so it is found from the centre of the cell's rectangle.
    const QModelIndex i = g->Modelo()->index(g->indexAt(r.center()).row(), coluna);
    DesenhaImagemGrid(p, r, campo->FieldName(), g->CorDaCelula(i, opt.state & (QStyle::State_Selected | QStyle::State_HasFocus)),
                      kImagemPesquisa, imgGeral(), kColunaVisualizar);
    return true;
}
