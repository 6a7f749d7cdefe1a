/*
 * Asks and tells the user things through modal windows: message boxes, an acknowledgement box,
 * text input, file and folder pickers, and a search-and-pick grid over a dataset. The facade at
 * the end makes a dialog object per call and runs its Show, which blocks until the user answers.
 * The grid is the only part with state: its model holds a copy of the dataset's rows, and row n of
 * the grid stands for record n + 1, so each filter change has to be followed by a reload. The
 * user's pick is handed back as the dataset's current record, not as a return value. Columns,
 * dataset and tick settings must be given before the window is shown, because showing it is what
 * loads the rows.
 */
#include "ui/Dialogs.h"

#include "data/ui/FuncoesGeraisUi.h"
#include "platform/db/DataSet.h"
#include "platform/os/Os.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/DataSetModel.h"
#include "ui/BlockUI.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Ties a file kind to its filter text, a run of label and pattern fields separated by "|". The
// fields must come in pairs, because FiltroQt reads them two at a time and an odd count would
// shift every pair after it.
struct TextoTipo {
    TFileTypes tipo;
    const char* texto;
};

// One kind may bring several pairs: TXT_ZIP has three, so the user gets three choices from a
// single entry. Patterns inside one field are separated by ";".
const TextoTipo kFiltros[] = {
    {TFileTypes::ALL, "Any file|*.*"},
    {TFileTypes::TEXT, "Text file|*.txt"},
    {TFileTypes::IMAGE_ALL,
     "All (*.jpg;*.jpeg;*.bmp;*.png;*.gif)|*.jpg;*.jpeg;*.bmp;*.png;*.gif|JPEG Image File (*.jpeg)|*.jpeg|JPG Image File "
     "(*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp|PNG Image File (*.png)|*.png|GIF (*.gif)|*.gif"},
    {TFileTypes::DATA_BASE, "Firebird|*.fdb"},
    {TFileTypes::EXECUTABLE, "Executable|*.exe"},
    {TFileTypes::DLL, "DLL|*.dll"},
    {TFileTypes::XML, "XML|*.xml"},
    {TFileTypes::TXT_ZIP, "All (*.txt;*.zip)|*.txt;*.zip|Text file|*.txt|ZIP (*.zip)|*.zip"},
    {TFileTypes::EXCEL, "Excel|*.xls;*.xlsx"},
    {TFileTypes::CSV, "CSV|*.csv"},
};

// A message box over the blocked main window.
void caixa(const QString& texto, TMsgDlgType tipo)
{
    // The block lasts as long as this local lives, so it has to be declared before the box opens
    // and stay in scope until the user closes it.
    const IBlockUI bloqueio = TBlockUI::New();
    MensagemOK(texto, tipo, TDialogs::Titulo());
}

// Runs one picker for both opening and saving, and returns the first chosen path, or a null string
// when the user cancels.
QString arquivo(const TFilesTypes& tipos, const QString& titulo, QFileDialog::AcceptMode modo)
{
    QFileDialog d(JanelaPrincipal(), titulo);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(modo);
    // Opening accepts only a file that exists, while saving must also accept a name that does not
    // exist yet.
    d.setFileMode(modo == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The kinds pass through two forms: Filtro joins them into one "|" text, then FiltroQt turns
    // that into the ";;" list Qt expects.
    d.setNameFilter(TDialogs::FiltroQt(TDialogs::Filtro(tipos)));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().first();
}

bool contem(const TSelectDirOptions& opcoes, TSelectDirOption o)
{
    return std::find(opcoes.begin(), opcoes.end(), o) != opcoes.end();
}

} // namespace

// ---- Message boxes ------------------------------------------------------------------------------

IDialogModal TDialogModalInfo::New()
{
    return std::make_shared<TDialogModalInfo>();
}
void TDialogModalInfo::Show(const QString& AContent, bool)
{
    caixa(AContent, TMsgDlgType::mtInformation);
}
IDialogModal TDialogModalWarning::New()
{
    return std::make_shared<TDialogModalWarning>();
}
void TDialogModalWarning::Show(const QString& AContent, bool)
{
    caixa(AContent, TMsgDlgType::mtWarning);
}
IDialogModal TDialogModalError::New()
{
    return std::make_shared<TDialogModalError>();
}
void TDialogModalError::Show(const QString& AContent, bool)
{
    caixa(AContent, TMsgDlgType::mtError);
}
IDialogModalConfirm TDialogModalConfirm::New()
{
    return std::make_shared<TDialogModalConfirm>();
}
bool TDialogModalConfirm::Show(const QString& AContent)
{
    const IBlockUI bloqueio = TBlockUI::New();
    // Only an explicit Yes gives true; whatever else the question returns counts as a refusal.
    return Pergunta(AContent, TMsgDlgType::mtConfirmation, mbYesNo, mbYes, TDialogs::Titulo()) == mrYes;
}

// ---- Acknowledgement ----------------------------------------------------------------------------

TFrmCheckDialog::TFrmCheckDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmCheckDialog"));
    setWindowTitle(QStringLiteral("Confirmação"));
    setFont(QFont(QStringLiteral("Segoe UI")));
    setFixedSize(484, 161);
    auto* conteudo = new QWidget(this);
    conteudo->setGeometry(0, 0, 484, 120);
    // Without this the panel would not paint its own background, and the white set in the palette
    // below would not show.
    conteudo->setAutoFillBackground(true);
    QPalette p = conteudo->palette();
    p.setColor(QPalette::Window, Qt::white);
    conteudo->setPalette(p);
    auto* figura = new QLabel(conteudo);
    figura->setObjectName(QStringLiteral("imgAviso"));
    figura->setGeometry(10, 10, 64, 64);
    figura->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));
    lblMensagem = new QLabel(conteudo);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setGeometry(90, 10, 390, 64);
    lblMensagem->setWordWrap(true);
    lblMensagem->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    chkCiente = new QCheckBox(QStringLiteral("Declaro estar ciente dos termos e condições."), conteudo);
    chkCiente->setObjectName(QStringLiteral("chkCiente"));
    chkCiente->move(10, 88);
    chkCiente->adjustSize();
    auto* rodape = new QWidget(this);
    rodape->setGeometry(0, 120, 484, 41);
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), rodape);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnConfirmar->setGeometry(324, 8, 75, 25);
    // Starts disabled to match the unticked box, so the dialog cannot be accepted before the user
    // ticks it.
    btnConfirmar->setEnabled(false);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), rodape);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setGeometry(405, 8, 75, 25);
    // Reads the box's state on each click, so removing the tick disables the button again. The
    // clicked signal comes from user action and not from setChecked, so code that ticks the box
    // itself must enable the button too.
    connect(chkCiente, &QCheckBox::clicked, this, [this] { btnConfirmar->setEnabled(chkCiente->isChecked()); });
    connect(btnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

IDialogCheckConfirm TDialogCheckConfirm::New()
{
    return std::make_shared<TDialogCheckConfirm>();
}

// True only when the user ticked the box and confirmed; Cancel, Esc and closing the window all end
// in reject and give false.
bool TDialogCheckConfirm::Show(const QString& AContent)
{
    TFrmCheckDialog d(JanelaPrincipal());
    d.lblMensagem->setText(AContent);
    return d.exec() == QDialog::Accepted;
}

// ---- Text input ---------------------------------------------------------------------------------

IDialogInputBox TDialogInputBox::New()
{
    return std::make_shared<TDialogInputBox>();
}

// Built on the query dialog, with the default as its starting text. Cancelling returns the
// default, so a caller who must tell a cancel from an unchanged answer needs TDialogInputQuery
// instead.
QString TDialogInputBox::Show(const QString& ADescription, const QString& ADefault)
{
    QString texto = ADefault;
    return TDialogInputQuery().Show(ADescription, texto) ? texto : ADefault;
}

IDialogInputQuery TDialogInputQuery::New()
{
    return std::make_shared<TDialogInputQuery>();
}

// ANewString is both input and output: it fills the edit at the start and is overwritten only on
// acceptance, so after a cancel the caller still has its old text.
bool TDialogInputQuery::Show(const QString& ADescription, QString& ANewString)
{
    const IBlockUI bloqueio = TBlockUI::New();
    QInputDialog d(JanelaPrincipal());
    d.setObjectName(QStringLiteral("InputQuery"));
    d.setWindowTitle(TDialogs::Titulo());
    d.setLabelText(ADescription);
    d.setTextValue(ANewString);
    if (d.exec() != QDialog::Accepted)
        return false;
    ANewString = d.textValue();
    return true;
}

// ---- Files and folders --------------------------------------------------------------------------

IDialogFiles TDialogFileOpen::New()
{
    return std::make_shared<TDialogFileOpen>();
}
QString TDialogFileOpen::Show(const TFilesTypes& AFilesTypes, const QString& ATitle)
{
    return arquivo(AFilesTypes, ATitle, QFileDialog::AcceptOpen);
}
IDialogFiles TDialogFileSave::New()
{
    return std::make_shared<TDialogFileSave>();
}
QString TDialogFileSave::Show(const TFilesTypes& AFilesTypes, const QString& ATitle)
{
    return arquivo(AFilesTypes, ATitle, QFileDialog::AcceptSave);
}

IDialogDirectory TDialogSelectDirectory::New()
{
    return std::make_shared<TDialogSelectDirectory>();
}

// Returns the chosen folder, or a null string on cancel. Each option in the list is looked up
// separately, so their order and any duplicates make no difference.
QString TDialogSelectDirectory::Show(const QString& ADescription, const QString& AInitialDirectory, const TSelectDirOptions& AOptions)
{
    // A start folder that is empty or only blanks is replaced by the program's own folder.
    const QString inicio = AInitialDirectory.trimmed().isEmpty() ? ProgramFolder() : AInitialDirectory;
    QFileDialog d(JanelaPrincipal(), ADescription, inicio);
    d.setObjectName(QStringLiteral("SelectDirectory"));
    // The sidebar setting further down acts on Qt's own dialog, so the native one has to be
    // switched off before it.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::Directory);
    // Qt honours this option only in Directory mode, which is why the file mode is set as well.
    d.setOption(QFileDialog::ShowDirsOnly);
    if (contem(AOptions, TSelectDirOption::sdNoDereferenceLinks))
        d.setOption(QFileDialog::DontResolveSymlinks);
    if (contem(AOptions, TSelectDirOption::sdHidePinnedPlaces))
        d.setSidebarUrls({});
    // Hidden is added to the filter already in force; setting it alone would drop the flags that
    // let folders be listed at all.
    if (contem(AOptions, TSelectDirOption::sdForceShowHidden))
        d.setFilter(d.filter() | QDir::Hidden);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().first();
}

// ---- Search and pick ----------------------------------------------------------------------------

class TFrmDialogSelect::Modelo final : public QAbstractTableModel {
public:
    Modelo(TFrmDialogSelect* dono) : QAbstractTableModel(dono), m_dono(dono) {}

    // Rebuilds the field list and copies the value of each field from each record the dataset
    // currently yields, so an active filter limits the rows. An absent or closed dataset leaves
    // the columns in place with no rows.
    void Recarrega()
    {
        // The view must learn of the reset before the vectors change, or it could use indexes into
        // rows that are gone.
        beginResetModel();
        m_valores.clear();
        m_campos.clear();
        ::DataSet* ds = m_dono->FDataSet;
        // The tick field goes in first, which is what makes it column 0 in the rest of the model.
        if (m_dono->FMultiSelect && m_dono->FMultiSelectField)
            m_campos.push_back(m_dono->FMultiSelectField->FieldName());
        for (const Coluna& c : m_dono->m_colunas)
            m_campos.push_back(c.campo);
        if (ds && ds->Active()) {
            // The walk below moves the current record, so its position is kept here and put back
            // afterwards, before the controls are enabled again. A position of 0 or less means
            // there is no record to return to.
            const int atual = ds->RecNo();
            ds->DisableControls();
            for (ds->First(); !ds->Eof(); ds->Next()) {
                std::vector<QVariant> linha;
                for (const QString& campo : m_campos)
                    linha.push_back(ds->FieldByName(campo).Value());
                m_valores.push_back(std::move(linha));
            }
            if (atual > 0)
                ds->SetRecNo(atual);
            ds->EnableControls();
        }
        endResetModel();
    }

    // Ticking needs both the switch and a field to store it in; with only one of them the grid has
    // no tick column.
    bool TemMarca() const { return m_dono->FMultiSelect && m_dono->FMultiSelectField; }

    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(m_valores.size()); }
    int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(m_campos.size()); }

    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (!i.isValid())
            return {};
        const QVariant& v = m_valores[i.row()][i.column()];
        // The tick column answers only for its check state. Returning nothing for the other roles
        // keeps the raw field value from being drawn beside the box.
        if (TemMarca() && i.column() == 0) {
            if (papel == Qt::CheckStateRole)
                return v.toBool() ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        if (papel == Qt::DisplayRole) {
            const QString texto = TDataSetModel::Texto(v);
            // Model columns are shifted by one when ticks are shown: column 2 is then
            // m_colunas[1], while without ticks it is m_colunas[2].
            const Coluna& c = m_dono->m_colunas[i.column() - (TemMarca() ? 1 : 0)];
            // A column's own callback gets both the raw value and the default text, and its result
            // replaces that text.
            return c.texto ? c.texto(v, texto) : texto;
        }
        if (papel == Qt::BackgroundRole)
            return i.row() % 2 == 0 ? QColor(221, 236, 232) : QColor(Qt::white);
        return {};
    }

    // Stores a tick in the dataset at once, then in the snapshot, so the two agree without a
    // reload. Since each tick is posted here, cancelling the window later does not take it back.
    bool setData(const QModelIndex& i, const QVariant& valor, int papel) override
    {
        if (!TemMarca() || i.column() != 0 || papel != Qt::CheckStateRole)
            return false;
        ::DataSet* ds = m_dono->FDataSet;
        const bool marcado = valor.toInt() == Qt::Checked;
        // Records count from 1 and rows from 0, so a tick in row 4 edits record 5. The dataset
        // stays on that record afterwards.
        ds->SetRecNo(i.row() + 1);
        ds->Edit();
        m_dono->FMultiSelectField->SetValue(marcado);
        ds->Post();
        m_valores[i.row()][0] = marcado;
        emit dataChanged(i, i);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (TemMarca() && i.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        // The vertical header keeps Qt's default, which is the row number.
        if (o != Qt::Horizontal)
            return QAbstractTableModel::headerData(secao, o, papel);
        const bool marca = TemMarca() && secao == 0;
        if (papel == Qt::DisplayRole)
            return marca ? QStringLiteral("...") : m_dono->m_colunas[secao - (TemMarca() ? 1 : 0)].titulo;
        if (papel == Qt::TextAlignmentRole)
            return QVariant::fromValue(m_dono->CabecalhoCentralizado(secao) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }

private:
    TFrmDialogSelect* m_dono;
    // Field names in model column order, tick field first when present; each row of m_valores has
    // its values in this same order.
    std::vector<QString> m_campos;
    std::vector<std::vector<QVariant>> m_valores;
};

// Builds the window and wires its buttons. No dataset is known yet, so the handlers look at
// FDataSet when they run and not here.
TFrmDialogSelect::TFrmDialogSelect(QWidget* parent) : QDialog(parent), m_modelo(new Modelo(this))
{
    setObjectName(QStringLiteral("FrmDialogSelect"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    setFont(QFont(QStringLiteral("Segoe UI")));
    resize(784, 561);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);

    auto* topo = new QWidget(this);
    topo->setFixedHeight(57);
    auto* lt = new QGridLayout(topo);
    auto* rotulo = new QLabel(QStringLiteral("Informe o conteúdo a ser pesquisado:"), topo);
    edtPesquisa = new QLineEdit(topo);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->setToolTip(QStringLiteral("Informe o conteúdo a ser pesquisado"));
    edtPesquisa->setPlaceholderText(QStringLiteral("Será feita uma busca em todos os registros exibidos na grade abaixo..."));
    connect(edtPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end, so its position is saved and restored to let the
        // user type in the middle of the text. The textEdited signal is not sent for setText, so
        // this handler does not call itself.
        const int pos = edtPesquisa->cursorPosition();
        edtPesquisa->setText(t.toUpper());
        edtPesquisa->setCursorPosition(pos);
    });
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar"), topo);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    btnFiltrar->setToolTip(QStringLiteral("Aplicar filtro de busca"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the search edit
    // would then press one of them besides starting the search.
    btnFiltrar->setAutoDefault(false);
    lt->addWidget(rotulo, 0, 0);
    lt->addWidget(edtPesquisa, 1, 0);
    lt->addWidget(btnFiltrar, 1, 1);
    principal->addWidget(topo);

    grdDados = new QTableView(this);
    grdDados->setObjectName(QStringLiteral("grdDados"));
    grdDados->setModel(m_modelo);
    grdDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDados->setSelectionMode(QAbstractItemView::SingleSelection);
    // This stops cell editors from opening; ticks still work, because the delegate handles a click
    // on a checkable cell without an edit trigger.
    grdDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDados->setStyleSheet(QStringLiteral("QTableView::item:selected { background: rgb(197, 218, 218); color: black; }"));
    principal->addWidget(grdDados, 1);

    auto* rodape = new QWidget(this);
    rodape->setFixedHeight(30);
    rodape->setAutoFillBackground(true);
    QPalette p = rodape->palette();
    p.setColor(QPalette::Window, QColor(247, 247, 247));
    rodape->setPalette(p);
    auto* lr = new QHBoxLayout(rodape);
    lr->setContentsMargins(2, 2, 2, 2);
    const auto botao = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, rodape);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        b->setAutoDefault(false);
        lr->addWidget(b);
        return b;
    };
    btnPrimeiro = botao("btnPrimeiro", QStringLiteral("|<"), QStringLiteral("Primeiro registro"));
    btnAnterior = botao("btnAnterior", QStringLiteral("<"), QStringLiteral("Registro anterior"));
    btnProximo = botao("btnProximo", QStringLiteral(">"), QStringLiteral("Próximo registro"));
    btnUltimo = botao("btnUltimo", QStringLiteral(">|"), QStringLiteral("Último registro"));
    lr->addStretch(1);
    btnConfirmar = botao("btnConfirmar", QStringLiteral("Confirmar (F2)"), QStringLiteral("Confirmar operação"));
    btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar (F4)"), QStringLiteral("Cancelar operação"));
    principal->addWidget(rodape);

    connect(btnFiltrar, &QPushButton::clicked, this, &TFrmDialogSelect::Filtrar);
    connect(edtPesquisa, &QLineEdit::returnPressed, btnFiltrar, &QPushButton::click);
    connect(grdDados, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // A double click picks the row, except on the tick column, where it is two quick toggles.
        // With the confirm button hidden there is nothing to pick and the double click does
        // nothing.
        if (!(m_modelo->TemMarca() && i.column() == 0) && btnConfirmar->isVisible())
            btnConfirmar->click();
    });
    connect(btnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The navigation buttons move the dataset first and then let the grid follow. The step is
    // passed as a member pointer so that all four share the same check for a missing or closed
    // dataset.
    const auto move = [this](void (::DataSet::*passo)()) {
        if (!FDataSet || !FDataSet->Active())
            return;
        (FDataSet->*passo)();
        Sincroniza();
    };
    connect(btnPrimeiro, &QPushButton::clicked, this, [move] { move(&::DataSet::First); });
    connect(btnAnterior, &QPushButton::clicked, this, [move] { move(&::DataSet::Prior); });
    connect(btnProximo, &QPushButton::clicked, this, [move] { move(&::DataSet::Next); });
    connect(btnUltimo, &QPushButton::clicked, this, [move] { move(&::DataSet::Last); });
}

TFrmDialogSelect::~TFrmDialogSelect() = default;

// Columns appear in the grid in the order they are added here.
void TFrmDialogSelect::AddColumn(Coluna c)
{
    m_colunas.push_back(std::move(c));
}

// Takes a grid section, not an index into m_colunas. With ticks on, section 0 gives index -1 and
// is centred, and section 1 looks at m_colunas[0]. A width of 80 is centred and 150 is not; the
// width 0 of a column added without one also counts as centred.
bool TFrmDialogSelect::CabecalhoCentralizado(int coluna) const
{
    const int indice = coluna - (m_modelo->TemMarca() ? 1 : 0);
    if (indice < 0)
        return true;
    return indice < static_cast<int>(m_colunas.size()) && m_colunas[indice].largura <= 100;
}

// For the fields NOME and CIDADE and the text d'or the result is " (upper(NOME) like '%D''OR%') or
// (upper(CIDADE) like '%D''OR%')". An empty field list gives an empty string.
QString TFrmDialogSelect::ExpressaoFiltro(const QStringList& campos, const QString& texto)
{
    QString busca = u'%' + texto.toUpper() + u'%';
    busca.replace(u'\'', QStringLiteral("''"));
    QString e;
    for (qsizetype i = 0; i < campos.size(); ++i) {
        if (i > 0)
            e += QStringLiteral(" or");
        e += QStringLiteral(" (upper(") + campos[i] + QStringLiteral(") like '") + busca + QStringLiteral("')");
    }
    return e;
}

// Replaces the current search with the text in the edit; a blank text just removes the filter and
// shows all records again. The rows are reloaded before the selection is synchronised, because
// record numbers match grid rows only after the reload.
void TFrmDialogSelect::Filtrar()
{
    if (!FDataSet)
        return;
    FDataSet->ClearFilter();
    m_filtro.clear();
    const QString texto = edtPesquisa->text();
    if (!texto.trimmed().isEmpty()) {
        QStringList campos;
        // The search covers every field of the dataset, including those with no column in the
        // grid, so a row can match on something the user does not see.
        for (Field* f : FDataSet->AllFields())
            campos.append(f->FieldName());
        // The expression is only kept for FiltroAtual; the rows are chosen by the function given
        // to SetFilter below, so a change to the matching has to be made in both.
        m_filtro = ExpressaoFiltro(campos, texto);
        const QString procura = texto.toUpper();
        // The search text is captured by copy because the dataset goes on calling this function
        // after Filtrar has returned.
        FDataSet->SetFilter([procura](::DataSet& ds) {
            for (Field* f : ds.AllFields())
                if (f->AsString().toUpper().contains(procura))
                    return true;
            return false;
        });
    }
    m_modelo->Recarrega();
    Sincroniza();
}

// Selects the grid row of the dataset's current record, the opposite direction to the handler
// connected in showEvent.
void TFrmDialogSelect::Sincroniza()
{
    if (!FDataSet || !FDataSet->Active() || FDataSet->IsEmpty())
        return;
    const int linha = FDataSet->RecNo() - 1;
    // With the signals blocked, selecting the row does not trigger that handler, which would set
    // the record number on the dataset once more.
    const QSignalBlocker b(grdDados->selectionModel());
    grdDados->selectRow(linha);
}

// Loads the rows and settles what depends on the caller's settings, all of which are in place by
// now. The reload comes first because column widths can only be applied to sections that exist.
void TFrmDialogSelect::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_modelo->Recarrega();
    connect(grdDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        // A row chosen in the grid becomes the current record, which is where the caller reads the
        // choice after Show returns.
        if (atual.isValid() && FDataSet && FDataSet->Active())
            FDataSet->SetRecNo(atual.row() + 1);
    }, Qt::UniqueConnection);
    for (int c = 0; c < static_cast<int>(m_colunas.size()); ++c) {
        const int secao = c + (m_modelo->TemMarca() ? 1 : 0);
        // A width of 0 means none was given, and the section keeps the grid's default size.
        if (m_colunas[c].largura > 0)
            grdDados->setColumnWidth(secao, m_colunas[c].largura);
    }
    if (m_modelo->TemMarca())
        grdDados->setColumnWidth(0, 25);
    // Stretch shares the whole grid width among the columns and so overrides the widths set above;
    // Interactive keeps them and lets the user drag.
    grdDados->horizontalHeader()->setSectionResizeMode(m_autoLargura ? QHeaderView::Stretch : QHeaderView::Interactive);
    // With no record to choose, the button is hidden, and F2 and the double click test that same
    // visibility before they confirm.
    btnConfirmar->setVisible(FDataSet && FDataSet->Active() && !FDataSet->IsEmpty());
    Sincroniza();
}

// F2 and F4 click the buttons instead of closing the window directly, so keyboard and mouse take
// the same path. F2 is swallowed even while the confirm button is hidden.
void TFrmDialogSelect::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2) {
        if (btnConfirmar->isVisible())
            btnConfirmar->click();
        return;
    }
    if (e->key() == Qt::Key_F4) {
        btnCancelar->click();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !edtPesquisa->hasFocus())
        return; // Enter presses nothing but in the search edit
    QDialog::keyPressEvent(e);
}

// Accept, reject and closing the window all pass through here, so the dataset is left without the
// search filter whichever way the user leaves.
void TFrmDialogSelect::done(int r)
{
    if (FDataSet && FDataSet->Filtered()) {
        // The filter goes; the chosen row stays the current one.
        QStringList campos;
        QVariantList valores;
        // Under a search that matched nothing there is no chosen row, so no values are read and no
        // Locate follows.
        const bool temLinha = FDataSet->Active() && !FDataSet->IsEmpty();
        for (Field* f : FDataSet->AllFields()) {
            campos.append(f->FieldName());
            valores.append(temLinha ? f->Value() : QVariant());
        }
        // The record's values were read before this call because removing the filter can change
        // both the current record and its number. The row is then found again by the values of all
        // its fields, so among fully identical rows the one reached is whichever Locate finds.
        FDataSet->ClearFilter();
        if (temLinha)
            FDataSet->Locate(campos, valores);
    }
    if (FDataSet) {
        // An edit still open on a tick dataset is posted before the window closes, on cancel as
        // well as on confirm.
        if (FMultiSelect
            && (FDataSet->State() == DataSetState::Edit || FDataSet->State() == DataSetState::Insert))
            FDataSet->Post();
    }
    QDialog::done(r);
}

IDialogSelect TDialogSelect::New()
{
    return std::make_shared<TDialogSelect>();
}

// The window is created together with this object, so each setter can pass its value straight on.
// This object deletes it, so a pointer obtained from Form must not be used after that.
TDialogSelect::TDialogSelect() : FFormSelect(new TFrmDialogSelect(JanelaPrincipal())) {}

TDialogSelect::~TDialogSelect()
{
    delete FFormSelect;
}

IDialogSelectContract& TDialogSelect::AddColumn(const QString& AFieldName, const QString& ATitle)
{
    // Width 0 and an empty callback mean default size and default text.
    return AddColumn(AFieldName, ATitle, 0, {});
}

IDialogSelectContract& TDialogSelect::AddColumn(const QString& AFieldName, const QString& ATitle, int AWidth,
                                                TGetDisplayText AOnGetDisplayText)
{
    FFormSelect->AddColumn({AFieldName, ATitle, AWidth, std::move(AOnGetDisplayText)});
    return *this;
}

IDialogSelectContract& TDialogSelect::Width(int AValue)
{
    FFormSelect->resize(AValue, FFormSelect->height());
    return *this;
}

IDialogSelectContract& TDialogSelect::MultiSelect(bool AValue)
{
    FFormSelect->SetMultiSelect(AValue);
    return *this;
}

IDialogSelectContract& TDialogSelect::MultiSelectField(Field* AField)
{
    FFormSelect->SetMultiSelectField(AField);
    return *this;
}

// Only the pointer is kept. The dataset stays the caller's and has to outlive the window's use of
// it.
IDialogSelectContract& TDialogSelect::DataSet(::DataSet* ADataSet)
{
    FFormSelect->SetDataSet(ADataSet);
    return *this;
}

bool TDialogSelect::Show(const QString& ACaption, bool AColumnAutoWidth)
{
    if (!FFormSelect->GetDataSet())
        throw std::runtime_error("DataSet not assigned!");
    FFormSelect->setWindowTitle(ACaption);
    FFormSelect->SetColumnAutoWidth(AColumnAutoWidth);
    return FFormSelect->exec() == QDialog::Accepted;
}

// ---- The facade ---------------------------------------------------------------------------------

QString TDialogs::Titulo()
{
    return QGuiApplication::applicationDisplayName();
}

// Gives an empty string for a kind that has no entry in the table.
QString TDialogs::TextoFiltro(TFileTypes AFileType)
{
    for (const TextoTipo& t : kFiltros)
        if (t.tipo == AFileType)
            return QString::fromUtf8(t.texto);
    return QString();
}

QString TDialogs::Filtro(const TFilesTypes& AFilesTypes)
{
    QString f;
    for (TFileTypes t : AFilesTypes)
        f += TextoFiltro(t) + u'|';
    return f;
}

// "Text file|*.txt|CSV|*.csv|" splits into five parts, the last one empty because of the closing
// "|". The loop takes the pairs at 0 and 2 and stops at 4, which has no partner.
QString TDialogs::FiltroQt(const QString& AFiltro)
{
    const QStringList partes = AFiltro.split(u'|');
    QStringList filtros;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        // A kind without filter text leaves only its "|" behind, which can show up here as an
        // empty pair and must not become an empty choice.
        if (partes[i].isEmpty() && partes[i + 1].isEmpty())
            continue;
        QString padroes = partes[i + 1];
        // Qt separates the patterns of one choice with blanks, so "*.xls;*.xlsx" becomes "*.xls
        // *.xlsx".
        padroes.replace(u';', u' ');
        filtros.append(partes[i] + QStringLiteral(" (") + padroes + u')');
    }
    return filtros.join(QStringLiteral(";;"));
}

void TDialogs::Info(const QString& AContent, bool InException)
{
    // The temporary pointer from New lives until the end of this statement, so the dialog object
    // exists for as long as its box is open. The other one-line calls below rely on the same rule.
    TDialogModalInfo::New()->Show(AContent, InException);
}
void TDialogs::Warning(const QString& AContent, bool InException)
{
    TDialogModalWarning::New()->Show(AContent, InException);
}
void TDialogs::Error(const QString& AContent, bool InException)
{
    TDialogModalError::New()->Show(AContent, InException);
}
bool TDialogs::Confirm(const QString& AContent)
{
    return TDialogModalConfirm::New()->Show(AContent);
}
bool TDialogs::ConfirmCheck(const QString& AContent)
{
    return TDialogCheckConfirm::New()->Show(AContent);
}
QString TDialogs::InputBox(const QString& ADescription, const QString& ADefault)
{
    return TDialogInputBox::New()->Show(ADescription, ADefault);
}
bool TDialogs::InputQuery(const QString& ADescription, QString& ANewString)
{
    return TDialogInputQuery::New()->Show(ADescription, ANewString);
}
QString TDialogs::OpenFile(TFileTypes AFileType, const QString& ATitle)
{
    return OpenFile(TFilesTypes{AFileType}, ATitle);
}
QString TDialogs::OpenFile(const TFilesTypes& AFilesTypes, const QString& ATitle)
{
    return TDialogFileOpen::New()->Show(AFilesTypes, ATitle);
}
QString TDialogs::SaveFile(const TFilesTypes& AFilesTypes, const QString& ATitle)
{
    return TDialogFileSave::New()->Show(AFilesTypes, ATitle);
}
QString TDialogs::SelectDirectory(const QString& ADescription, const QString& AInitialDirectory, const TSelectDirOptions& AOptions)
{
    return TDialogSelectDirectory::New()->Show(ADescription, AInitialDirectory, AOptions);
}
IDialogSelect TDialogs::Select()
{
    // Unlike the other calls, this one shows nothing yet. The setters return plain references that
    // do not keep the object alive, so the caller must either hold this pointer or chain
    // everything up to Show in a single statement.
    return TDialogSelect::New();
}
void TDialogs::TimerInfo(const QString& AContent)
{
    TDialogTimerInfo::New()->Show(AContent);
}
void TDialogs::TimerWarning(const QString& AContent)
{
    TDialogTimerWarning::New()->Show(AContent);
}
