/*
 * Runs a caller's SELECT in a modal grid and narrows the rows as the user types. Showing the
 * dialog opens the query and hands it to the model; the focused cell then picks the filter field
 * through CelulaFocada, and a text change runs Filtra, which puts a predicate on the query and
 * reloads the model. Query record and grid row are kept in step, so after OK qryPesquisa stands on
 * the chosen row. VarPesqSQL must be set before the dialog is shown.
 */
#include "data/ui/Pesquisar.h"

#include "data/Tdm.h"
#include "platform/db/Query.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/ZOMPDBGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

QPointer<TFrmPesquisar> FrmPesquisar;
QString TFrmPesquisar::TipoFiltro;

namespace {
class TDelegatePesquisa : public QStyledItemDelegate {
public:
    explicit TDelegatePesquisa(TFrmPesquisar* f) : QStyledItemDelegate(f) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool foco = (option.state & QStyle::State_Selected) || (option.state & QStyle::State_HasFocus);
        // Rows alternate between two shades, the first row counting as odd; selection or focus
        // overrides both.
        QColor fundo = (index.row() + 1) % 2 == 1 ? QColor(239, 239, 230) : QColor(247, 247, 239);
        if (foco)
            fundo = QColor(247, 222, 156);
        PintaCelula(this, p, option, index, fundo, Qt::black);
    }
};

class TTitulo : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(83, 166, 167));
        g.setColorAt(1, Qt::black);
        p.fillRect(rect(), g);
    }
};

} // namespace

bool ComoLike(const QString& texto, const QString& padrao, qint64* passos)
{
    // One pass over the text; on a mismatch the last "%" takes one more character and the pattern
    // resumes after it. Earlier "%"s never need to be retried, so every pattern position meets
    // every text position at most once: at most (text + 1) x (pattern + 1) steps.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype ultimoPorcento = -1;
    qsizetype retomada = 0;
    qint64 n = 0;
    bool casou = true;
    while (t < texto.size()) {
        ++n;
        // Tested before the literal comparison, or a "%" in the text would use up the pattern's
        // "%" as an ordinary character.
        if (p < padrao.size() && padrao.at(p) == u'%') {
            ultimoPorcento = p++;
            retomada = t;
        } else if (p < padrao.size() && (padrao.at(p) == u'_' || padrao.at(p) == texto.at(t))) {
            ++p;
            ++t;
        } else if (ultimoPorcento >= 0) {
            // For "AXAB" and "%AB", the "%" first stands for nothing and "A" matches, but "X" is
            // not "B". The "%" then takes "A", then "X", and "AB" matches at position 2: six steps
            // in all.
            p = ultimoPorcento + 1;
            t = ++retomada;
        } else {
            casou = false;
            break;
        }
    }
    // The text is used up, so what remains of the pattern may only be "%"s, which match nothing;
    // an empty text thus matches "%" but not "_".
    while (casou && p < padrao.size() && padrao.at(p) == u'%') {
        ++n;
        ++p;
    }
    if (passos)
        *passos = n;
    return casou && p == padrao.size();
}

TFrmPesquisar::TFrmPesquisar(QWidget* parent, Connection* conexao)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , qryPesquisa(std::make_unique<Query>(conexao ? conexao : dm().Conexao.get()))
    , m_modelo(new TDataSetModel(this))
{
    setObjectName(QStringLiteral("FrmPesquisar"));
    resize(780, 402);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(236, 233, 216));
    setPalette(pal);
    qryPesquisa->Name = QStringLiteral("qryPesquisa");
    // Only an initial text: showEvent replaces it with VarPesqSQL before the query is opened.
    qryPesquisa->SetSQL(QStringLiteral("SELECT * FROM TABEMPRESA"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* titulo = new TTitulo(this);
    titulo->setFixedHeight(34);
    auto* lt = new QHBoxLayout(titulo);
    LabTitulo = new QLabel(QStringLiteral("Pesquisar "), titulo);
    LabTitulo->setObjectName(QStringLiteral("LabTitulo"));
    QFont ft(QStringLiteral("Tahoma"));
    ft.setPixelSize(15);
    ft.setBold(true);
    LabTitulo->setFont(ft);
    LabTitulo->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lt->addWidget(LabTitulo);
    layout->addWidget(titulo);

    auto* filtro = new QWidget(this);
    auto* lf = new QVBoxLayout(filtro);
    lf->setContentsMargins(8, 4, 8, 4);
    lf->addWidget(new QLabel(QStringLiteral("Digite abaixo para Filtrar... (Para pesquisar outras colunas basta clicar "
                                            "na coluna desejada e digitar)"),
                             filtro));
    EdtFiltro = new QLineEdit(filtro);
    EdtFiltro->setObjectName(QStringLiteral("EdtFiltro"));
    lf->addWidget(EdtFiltro);
    layout->addWidget(filtro);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    DBGrid1->setItemDelegate(new TDelegatePesquisa(this));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    layout->addWidget(DBGrid1, 1);

    auto* rodape = new QWidget(this);
    auto* lr = new QHBoxLayout(rodape);
    LabCampo = new QLabel(rodape);
    LabCampo->setObjectName(QStringLiteral("LabCampo"));
    BtnConfirmar = new QPushButton(QStringLiteral("Confirmar"), rodape);
    BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), rodape);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // QDialog would otherwise let Enter in the filter box press one of these buttons.
    BtnConfirmar->setAutoDefault(false);
    BtnCancelar->setAutoDefault(false);
    lr->addWidget(LabCampo, 1);
    lr->addWidget(BtnConfirmar);
    lr->addWidget(BtnCancelar);
    layout->addWidget(rodape);

    connect(BtnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { BtnConfirmar->click(); });
    // textEdited fires only for the user's typing, so the setText below doesn't call this handler
    // again, though its textChanged does run the filter. setText moves the cursor to the end,
    // hence the restored position.
    connect(EdtFiltro, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString maiusculo = t.toUpper();
        if (maiusculo != t) {
            const int pos = EdtFiltro->cursorPosition();
            EdtFiltro->setText(maiusculo);
            EdtFiltro->setCursorPosition(pos);
        }
    });
    connect(EdtFiltro, &QLineEdit::textChanged, this, [this] { Filtra(); });
    // Connected after setModel, which creates the selection model. Records count from 1 and rows
    // from 0: row 4 is record 5. An invalid index, as when no cell is current, leaves record and
    // filter field unchanged.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& atual) {
        if (!atual.isValid())
            return;
        if (qryPesquisa->Active() && qryPesquisa->RecNo() != atual.row() + 1)
            qryPesquisa->SetRecNo(atual.row() + 1);
        CelulaFocada(atual.column());
    });
}

TFrmPesquisar::~TFrmPesquisar()
{
    // The query is a member and is destroyed before the child widgets, which go with the base
    // class; detaching the model first keeps the grid from reading rows of a query already gone.
    DBGrid1->setModel(nullptr);
}

void TFrmPesquisar::showEvent(QShowEvent* e)
{
    qryPesquisa->Close();
    qryPesquisa->SetSQL(VarPesqSQL);
    qryPesquisa->Open();
    m_modelo->SetDataSet(qryPesquisa.get());
    // The grid paints its current cell at once: the first column is the filter field.
    if (m_modelo->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_modelo->index(0, 0));
    else if (m_modelo->columnCount() > 0)
        CelulaFocada(0);
    DBGrid1->setFocus();
    QDialog::showEvent(e);
}

void TFrmPesquisar::CelulaFocada(int coluna)
{
    Field* f = m_modelo->CampoDaColuna(coluna);
    if (!f)
        return;
    // Field and type are set together, because Filtra chooses its comparison by TipoFiltro.
    VarCampoFiltro = f->FieldName();
    TipoFiltro = f->DataType() == FieldType::Integer ? QStringLiteral("I") : QStringLiteral("S");
    LabCampo->setText(QStringLiteral("Pesquisando por ") + VarCampoFiltro);
}

void TFrmPesquisar::Filtra()
{
    if (!qryPesquisa->Active())
        return;
    qryPesquisa->ClearFilter();
    const QString texto = EdtFiltro->text();
    Field* campo = VarCampoFiltro.isEmpty() ? nullptr : qryPesquisa->FindField(VarCampoFiltro);
    if (!texto.trimmed().isEmpty() && campo) {
        const QString nome = campo->FieldName();
        if (TipoFiltro == u"S") {
            // Typing AB gives "%AB%", which finds the text anywhere in the field. A "%" or "_"
            // typed by the user also acts as a wildcard.
            const QString padrao = QStringLiteral("%") + texto + QStringLiteral("%");
            qryPesquisa->SetFilter([nome, padrao](DataSet& ds) {
                return ComoLike(ds.FieldByName(nome).AsString(), padrao);
            });
        } else if (const std::optional<int> v = TryStrToInt(texto)) {
            // An integer field compared with a text that is no number is a filter error: no filter.
            const int valor = *v;
            qryPesquisa->SetFilter([nome, valor](DataSet& ds) {
                const Field& f = ds.FieldByName(nome);
                // A null field doesn't match, not even a typed 0. The comparison is exact: 12
                // doesn't find 120.
                return !f.IsNull() && f.AsInteger() == valor;
            });
        }
    }
    // Read before the reload, which can drop the current cell. Going back to the same column keeps
    // the filter field while the user types; with no current cell, -1 becomes column 0.
    const int coluna = qMax(0, DBGrid1->currentIndex().column());
    m_modelo->Recarrega();
    if (m_modelo->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_modelo->index(qMax(0, qryPesquisa->RecNo() - 1), coluna));
}
