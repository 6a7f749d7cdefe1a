/*
 * Draws and drives two kinds of table grid over a dataset, one for lists and one for editing. The
 * current cell and the dataset's record follow each other: currentChanged sends a cell move to the
 * dataset, Recarrega brings the record position back, and m_sincronizando keeps the second from
 * triggering the first. Clicks and navigation keys meet in ClicaCelula, which writes "S" or "N" to
 * the check field. The delegate and the header paint with the grid's colours and sort state and
 * take glyphs from one shared image set. Rows count from 0 and records from 1, so each crossing
 * converts.
 */
#include "platform/ui/ZOMPDBGrid.h"

#include "platform/db/MemDataSet.h"
#include "platform/ui/Controles.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <memory>

// ---- TdmBPL ------------------------------------------------------------------------------------

namespace {
std::unique_ptr<TdmBPL> g_bpl;

QPixmap desenha(const std::function<void(QPainter&)>& f)
{
    QPixmap p(16, 16);
    // A new pixmap starts with undefined contents, so it is filled before drawing; the transparent
    // fill lets the cell or title colour show around the glyph.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    f(g);
    return p;
}
} // namespace

// The order of the Add calls must match TdmBPL::Glyph, because Image() is called with the enum
// value: the fourth image added is CheckMarcado = 3.
TdmBPL::TdmBPL()
{
    m_imagens.Add(desenha([](QPainter& g) { // ascending arrow
        g.setBrush(Qt::black);
        g.setPen(Qt::NoPen);
        g.drawPolygon(QPolygon({QPoint(8, 4), QPoint(13, 11), QPoint(3, 11)}));
    }));
    m_imagens.Add(desenha([](QPainter& g) { // descending arrow
        g.setBrush(Qt::black);
        g.setPen(Qt::NoPen);
        g.drawPolygon(QPolygon({QPoint(3, 5), QPoint(13, 5), QPoint(8, 12)}));
    }));
    auto caixa = [](QPainter& g) {
        g.setPen(QColor(64, 64, 64));
        g.setBrush(Qt::white);
        g.drawRect(2, 2, 12, 12);
    };
    m_imagens.Add(desenha(caixa));
    m_imagens.Add(desenha([caixa](QPainter& g) {
        caixa(g);
        QPen pen(QColor(0, 128, 0), 2);
        g.setPen(pen);
        g.drawPolyline(QPolygon({QPoint(4, 8), QPoint(7, 11), QPoint(12, 4)}));
    }));
    auto circulo = [](QPainter& g) {
        g.setPen(QColor(64, 64, 64));
        g.setBrush(Qt::white);
        g.drawEllipse(2, 2, 12, 12);
    };
    m_imagens.Add(desenha(circulo));
    m_imagens.Add(desenha([circulo](QPainter& g) {
        circulo(g);
        g.setPen(Qt::NoPen);
        g.setBrush(Qt::black);
        g.drawEllipse(5, 5, 6, 6);
    }));
}

// Builds the images at first use and again after Libera, so ask each time and do not keep the
// reference past a grid's destruction.
TdmBPL& TdmBPL::Obtem()
{
    if (!g_bpl)
        g_bpl.reset(new TdmBPL());
    return *g_bpl;
}

bool TdmBPL::Existe()
{
    return static_cast<bool>(g_bpl);
}

void TdmBPL::Libera()
{
    g_bpl.reset();
}

// ---- delegate ----------------------------------------------------------------------------------

void PintaCelula(const QStyledItemDelegate* d, QPainter* p, const QStyleOptionViewItem& option,
                 const QModelIndex& index, const QColor& fundo, const QColor& texto, bool riscado)
{
    // Works on a copy, so the caller's option keeps its selection flags for the draw hook that
    // runs later.
    QStyleOptionViewItem opt(option);
    p->fillRect(option.rect, fundo);
    opt.font.setStrikeOut(riscado);
    // With these flags left on, the style would paint its own selection and focus look over fundo.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.backgroundBrush = fundo;
    opt.palette.setColor(QPalette::Text, texto);
    // The qualified name skips virtual dispatch; a plain paint() would re-enter
    // TDelegateGrid::paint, which calls this function, and recurse without end.
    d->QStyledItemDelegate::paint(p, opt, index);
}

namespace {
// Paints in layers, later ones over earlier: cell with text, raised edges, the owner's hook, then
// the check glyph.
class TDelegateGrid : public QStyledItemDelegate {
public:
    explicit TDelegateGrid(TZOMPDBGridBase* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selecionada = (option.state & QStyle::State_Selected) || (option.state & QStyle::State_HasFocus);
        const QColor fundo = m_grid->CorDaCelula(index, selecionada);
        QColor texto = Qt::black;
        bool riscado = false;
        // Only the editing grid colours text by pending change; CorStatus gives an invalid colour
        // for an unchanged row, which leaves the text black.
        if (auto* uso = qobject_cast<TZOMPDBGridUso*>(m_grid)) {
            const QColor c = uso->CorStatus(index.row());
            if (c.isValid())
                texto = c;
            riscado = m_grid->Modelo()->StatusLinha(index.row()) == UpdateStatus::Deleted;
        }
        PintaCelula(this, p, option, index, fundo, texto, riscado);
        if (m_grid->Consulta()) {
            // Raised inner edge on the right and bottom of data cells.
            p->setPen(QColor(255, 255, 255));
            p->drawLine(option.rect.topRight(), option.rect.bottomRight());
            p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        }
        Field* campo = m_grid->Modelo()->CampoDaColuna(index.column());
        if (m_grid->OnDrawColumnCell)
            m_grid->OnDrawColumnCell(p, option.rect, index.column(), campo, option);
        if (campo && !m_grid->CampoCK().isEmpty() && campo->FieldName().compare(m_grid->CampoCK(), Qt::CaseInsensitive) == 0) {
            // Covers the "S" or "N" text drawn above, and with it the edges and whatever the hook
            // drew in this cell.
            p->fillRect(option.rect, fundo);
            // Exactly "S" counts as ticked; "N", an empty value or "s" show the empty glyph.
            const bool marcado = m_grid->Modelo()->Valor(index.row(), index.column()).toString() == u"S";
            int g;
            // The radio glyphs are also the result when neither mode was set, since both flags
            // start false.
            if (m_grid->CheckBox())
                g = marcado ? TdmBPL::CheckMarcado : TdmBPL::CheckVazio;
            else
                g = marcado ? TdmBPL::RadioMarcado : TdmBPL::RadioVazio;
            p->drawPixmap(TZOMPDBGridBase::PosicaoGlyph(option.rect), TdmBPL::Obtem().Imagens().Image(g));
        }
    }

private:
    TZOMPDBGridBase* m_grid;
};
} // namespace

// ---- TZOMPDBGridBase ---------------------------------------------------------------------------

TZOMPDBGridBase::TZOMPDBGridBase(bool consulta, QWidget* parent)
    : QTableView(parent)
    , m_model(new TDataSetModel(this))
    , m_consulta(consulta)
{
    TdmBPL::Obtem();
    setHorizontalHeader(new TCabecalhoGrid(this));
    setModel(m_model);
    setItemDelegate(new TDelegateGrid(this));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(font().pointSize());
    setFont(f);
    setFrameShape(QFrame::Box);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Read after setFont, so the row height follows the new font: a font height of 15 gives rows
    // of 19 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(this, &QTableView::clicked, this, &TZOMPDBGridBase::ClicaCelula);
}

// The images are shared, so this also drops them for other grids still open; their next paint
// makes them again through Obtem.
TZOMPDBGridBase::~TZOMPDBGridBase()
{
    TdmBPL::Libera();
}

void TZOMPDBGridBase::SetDataSet(DataSet* ds)
{
    m_model->SetDataSet(ds);
    if (ds && ds->Active() && ds->RecNo() > 0)
        setCurrentIndex(m_model->index(ds->RecNo() - 1, 0));
}

void TZOMPDBGridBase::Recarrega()
{
    // The column is remembered before the model reloads; with no current cell it is -1 and qMax
    // turns it into 0.
    const QModelIndex atual = currentIndex();
    m_model->Recarrega();
    DataSet* ds = GetDataSet();
    if (ds && ds->Active() && ds->RecNo() > 0) {
        m_sincronizando = true;
        setCurrentIndex(m_model->index(ds->RecNo() - 1, qMax(0, atual.column())));
        m_sincronizando = false;
    }
    viewport()->update();
}

int TZOMPDBGridBase::ColunaCK() const
{
    return m_campoCK.isEmpty() ? -1 : m_model->ColunaDoCampo(m_campoCK);
}

QPoint TZOMPDBGridBase::PosicaoGlyph(const QRect& celula)
{
    // Centres the 16 pixel glyph: a cell 60 wide gives 30 - 8 = 22 pixels from the left edge.
    return QPoint(celula.left() + ArredondaPar(celula.width() / 2.0 - 8.0), celula.top() + 1);
}

// Selection wins, then the current record's row in list grids, then the stripes: row 0 is odd (0 +
// 1 = 1) and takes CorImpar, row 1 takes CorPar.
QColor TZOMPDBGridBase::CorDaCelula(const QModelIndex& index, bool selecionada) const
{
    if (selecionada)
        return CorFoco;
    DataSet* ds = GetDataSet();
    if (ds && ds->Active()) {
        if (m_consulta && index.row() == ds->RecNo() - 1)
            return CorLinha;
        return (index.row() + 1) % 2 == 1 ? CorImpar : CorPar;
    }
    return palette().color(QPalette::Base);
}

void TZOMPDBGridBase::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    DataSet* ds = GetDataSet();
    if (m_sincronizando || !ds || !ds->Active() || !current.isValid())
        return;
    if (ds->RecNo() != current.row() + 1) {
        ds->SetRecNo(current.row() + 1);
        // CorLinha fills the whole current row, while Qt repaints just the two cells that changed,
        // so everything is redrawn.
        viewport()->update();
    }
}

// Runs the owner's hook first, even when no check field is set; then a tick needs CampoCKEditar,
// an active dataset with rows, and either the check column or AutoCheck.
void TZOMPDBGridBase::ClicaCelula(const QModelIndex& index)
{
    if (OnCellClick && index.isValid() && !OnCellClick(index))
        return;
    DataSet* ds = GetDataSet();
    if (m_campoCK.isEmpty() || !CampoCKEditar || !ds || !ds->Active() || ds->IsEmpty() || !index.isValid())
        return;
    if (index.column() != ColunaCK() && !AutoCheck)
        return;
    Field* campo = ds->FindField(m_campoCK);
    if (!campo)
        return;
    if (ds->RecNo() != index.row() + 1)
        ds->SetRecNo(index.row() + 1);
    if (m_checkBox) {
        // Toggles this record alone: "S" becomes "N", anything else, empty included, becomes "S".
        const QString novo = campo->AsString() == u"S" ? QStringLiteral("N") : QStringLiteral("S");
        ds->Edit();
        campo->SetAsString(novo);
        ds->Post();
        m_model->RecarregaLinhaAtual();
    } else {
        // Radio mode: the previous choice is the only pending change; dropping it clears it.
        const int linha = index.row() + 1;
        ds->CancelUpdates();
        // CancelUpdates may have moved the dataset, so the clicked record is found again before
        // editing.
        if (ds->RecNo() != linha)
            ds->SetRecNo(linha);
        ds->Edit();
        campo->SetAsString(QStringLiteral("S"));
        ds->Post();
        Recarrega();
    }
    viewport()->update();
}

void TZOMPDBGridBase::keyPressEvent(QKeyEvent* e)
{
    // Qt moves the cell first, so the tick falls on the cell arrived at, not the one left.
    QTableView::keyPressEvent(e);
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        ClicaCelula(currentIndex());
        break;
    default:
        break;
    }
}

// ---- TZOMPDBGridConsulta -----------------------------------------------------------------------

TZOMPDBGridConsulta::TZOMPDBGridConsulta(QWidget* parent)
    : TZOMPDBGridBase(true, parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TZOMPDBGridConsulta::ClicaTitulo);
}

// Title clicks on one column alternate: for NOME the first gives idxNOMEAsc, the second
// idxNOMEDec, the third Asc again, and another column starts at Asc. Calculated and blob fields
// are ignored, as is a dataset that is not a MemDataSet.
void TZOMPDBGridConsulta::ClicaTitulo(int coluna)
{
    auto* cds = dynamic_cast<MemDataSet*>(GetDataSet());
    Field* f = m_model->CampoDaColuna(coluna);
    if (!cds || !cds->Active() || !f || f->Def().calculated || f->DataType() == FieldType::TextBlob
        || f->DataType() == FieldType::BinaryBlob)
        return;
    const QString nome = f->FieldName();
    const QString asc = QStringLiteral("idx") + nome + QStringLiteral("Asc");
    const QString dec = QStringLiteral("idx") + nome + QStringLiteral("Dec");
    if (m_campoOrdem.compare(nome, Qt::CaseInsensitive) == 0 && !m_indice.isEmpty()) {
        m_indice = m_indice == asc ? dec : asc;
    } else {
        m_defs.clear();
        m_defs << asc << dec;
        m_indice = asc;
        m_campoOrdem = nome;
    }
    // m_indice must be set by now, because OrdemDescendente reads its ending.
    cds->SortBy(nome, OrdemDescendente());
    Recarrega();
    horizontalHeader()->viewport()->update();
    // The sorted column keeps 16 pixels free for its arrow.
    const int livre = horizontalHeader()->sectionSize(coluna)
                      - horizontalHeader()->fontMetrics().horizontalAdvance(m_model->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString());
    // With 100 pixels and an 80 pixel title 20 are free, under 24, so the section grows to 116;
    // the next click finds 36 and leaves it.
    if (livre < 16 + 8)
        horizontalHeader()->resizeSection(coluna, horizontalHeader()->sectionSize(coluna) + 16);
}

// ---- TZOMPDBGridUso ----------------------------------------------------------------------------

TZOMPDBGridUso::TZOMPDBGridUso(QWidget* parent)
    : TZOMPDBGridBase(false, parent)
{
    m_model->Editavel = true;
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setShowGrid(true);
    horizontalHeader()->setHighlightSections(true);
}

QColor TZOMPDBGridUso::CorStatus(int linha) const
{
    switch (m_model->StatusLinha(linha)) {
    case UpdateStatus::Modified:
        return QColor(0, 0, 255);
    case UpdateStatus::Inserted:
        return QColor(0, 128, 0);
    case UpdateStatus::Deleted:
        return QColor(255, 0, 0);
    default:
        return QColor();
    }
}

void TZOMPDBGridUso::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState) {
        // Focus to the next visible column that is not read only.
        const QModelIndex atual = currentIndex();
        for (int c = atual.column() + 1; c < m_model->columnCount(); ++c) {
            Field* f = m_model->CampoDaColuna(c);
            if (!isColumnHidden(c) && f && !f->ReadOnly) {
                // The base handler called below then runs ClicaCelula on this new cell, so Enter
                // can also tick it.
                setCurrentIndex(m_model->index(atual.row(), c));
                break;
            }
        }
    }
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) {
        DataSet* ds = GetDataSet();
        if (ds && ds->Active() && !ds->IsEmpty()
            && QMessageBox::question(this, QStringLiteral("Confirmação"), QStringLiteral("Excluir registro?"))
                   == QMessageBox::Yes) {
            ds->Delete();
            Recarrega();
        }
        return;
    }
    TZOMPDBGridBase::keyPressEvent(e);
}

void TZOMPDBGridUso::focusOutEvent(QFocusEvent* e)
{
    // Cancel on exit: an unposted edit is dropped.
    DataSet* ds = GetDataSet();
    // Opening a cell editor takes the focus from the grid itself; without the EditingState test,
    // starting an edit would cancel it at once.
    if (ds && ds->Active() && (ds->State() == DataSetState::Edit || ds->State() == DataSetState::Insert)
        && state() != QAbstractItemView::EditingState) {
        ds->Cancel();
        Recarrega();
    }
    TZOMPDBGridBase::focusOutEvent(e);
}

// ---- TCabecalhoGrid ----------------------------------------------------------------------------

TCabecalhoGrid::TCabecalhoGrid(TZOMPDBGridBase* grid)
    : QHeaderView(Qt::Horizontal, grid)
    , m_grid(grid)
{
    setSectionsClickable(true);
}

void TCabecalhoGrid::paintSection(QPainter* p, const QRect& r, int logicalIndex) const
{
    p->save();
    const QString texto = model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    auto* consulta = qobject_cast<TZOMPDBGridConsulta*>(m_grid);
    Field* f = m_grid->Modelo()->CampoDaColuna(logicalIndex);
    // In an editing grid consulta is null, so its titles are never drawn as sorted.
    const bool ordenada = consulta && f && !consulta->IndiceAtual().isEmpty()
                          && f->FieldName().compare(consulta->CampoOrdem(), Qt::CaseInsensitive) == 0;
    if (ordenada) {
        p->fillRect(r, QColor(192, 220, 192));
        p->setPen(Qt::black);
    } else {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(64, 128, 128));
        g.setColorAt(1, QColor(83, 166, 167));
        p->fillRect(r, g);
        p->setPen(Qt::white);
    }
    const QRect t = r.adjusted(3, 0, -3, 0);
    p->drawText(t, Qt::AlignVCenter | Qt::AlignLeft, texto);
    if (ordenada) {
        const int x = t.left() + p->fontMetrics().horizontalAdvance(texto) + 5;
        const int g = consulta->OrdemDescendente() ? TdmBPL::SetaDesc : TdmBPL::SetaAsc;
        p->drawPixmap(x, r.top() + (r.height() - 16) / 2, TdmBPL::Obtem().Imagens().Image(g));
    }
    // Raised 3-D frame of fixed cells.
    p->setPen(QColor(255, 255, 255));
    p->drawLine(r.topLeft(), r.topRight());
    p->drawLine(r.topLeft(), r.bottomLeft());
    // Drawn after the white lines, so the shared corners end up dark.
    p->setPen(QColor(0, 80, 80));
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomRight());
    p->restore();
}
