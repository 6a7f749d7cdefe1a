/*
 * Shows the hearings of its own data module in a grid and copies the current row to and from the
 * edit controls by hand. The constructor opens the query, and showEvent fills the drop-down lists
 * and starts in consult mode; after that, each move of the grid's current row refreshes the
 * controls through MostraRegistro. Insert and alter both pass through Edita, which locks the grid.
 * Confirm then writes the controls back with GravaRegistro, posts, applies the updates and reads
 * the data again, while cancel drops the change. The query's state decides what may be shown or
 * saved.
 */
#include "reporting/core/ui/CadastroAudiencia.h"

#include "data/AppException.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "platform/ui/Controles.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/Paineis.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/core/DmeTalvor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// kTipo and kMeio hold the codes that the drop-down lists edit; the grid shows their _DESCRICAO
// companions instead.
const QString kTipo = QStringLiteral("TIPO_AUDIENCIA");
const QString kPrimeira = QStringLiteral("DT_PRIMEIRA_CONVOCACAO");
const QString kData = QStringLiteral("DT_AUDIENCIA");
const QString kLocal = QStringLiteral("LOCAL_AUDIENCIA");
const QString kMeio = QStringLiteral("TIPO_MEIO_COMUNICACAO");
const QString kNome = QStringLiteral("NOME_COMUNICACAO");

// A drop-down list whose items are names stored as codes.
void preenche(TDBComboBox* c, const QStringList& nomes, const QStringList& codigos)
{
    // Clearing and refilling would otherwise report changes of the current item that no user made.
    const QSignalBlocker b(c);
    c->clear();
    // The shorter list sets the number of items: three names with two codes give two items, so no
    // item lacks its code.
    for (int i = 0; i < nomes.size() && i < codigos.size(); ++i)
        c->addItem(nomes.at(i), codigos.at(i));
}

// Codes are compared as text: a field holding 2 selects the item whose data is "2", while an item
// stored as "02" would not match. A null pointer, a null field or an unknown code leaves the list
// with nothing selected.
void mostraCodigo(TDBComboBox* c, const Field* f)
{
    const bool ro = c->ReadOnly();
    // Read-only is lifted just for the change and then put back as found, so showing a record does
    // not alter the mode of the screen.
    c->SetReadOnly(false);
    c->setCurrentIndex(f && !f->IsNull() ? c->findData(QString::number(f->AsInteger())) : -1);
    c->SetReadOnly(ro);
}

// The way back from mostraCodigo: no selection becomes null, otherwise the item's code text is
// stored as an integer. Text that is not a number would be stored as 0.
void gravaCodigo(const TDBComboBox* c, Field& f)
{
    if (c->currentIndex() < 0)
        f.Clear();
    else
        f.SetAsInteger(c->currentData().toString().toInt());
}

// A null date shows as an empty edit, and gravaData stores an empty edit as null, so a missing
// date never turns into a real one.
void mostraData(TEvDateEdit* e, const Field* f)
{
    if (f && !f->IsNull())
        e->SetData(f->AsDate());
    else
        e->SetDateValue(evdate::DataVazia);
}

void gravaData(const TEvDateEdit* e, Field& f)
{
    if (e->EmptyDate())
        f.Clear();
    else
        f.SetValue(e->Data());
}
} // namespace

TfrmCadastroAudiencia::TfrmCadastroAudiencia(QWidget* parent)
    : QWidget(parent)
    , dmeTalvor(std::make_unique<TdmeTalvor>())
{
    setObjectName(QStringLiteral("frmCadastroAudiencia"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CriaFaixaTitulo(this, QStringLiteral("lblTitulo"), QStringLiteral("Cadastro de Audiência"), 30));

    grdAudiencia = new TZOMPDBGridConsulta(this);
    grdAudiencia->setObjectName(QStringLiteral("grdAudiencia"));
    grdAudiencia->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAudiencia->Modelo()->SetColunas({{QStringLiteral("TIPO_AUDIENCIA_DESCRICAO"), QStringLiteral("Tipo")},
                                        {kPrimeira, QStringLiteral("Data da Primeira Convocação")},
                                        {kData, QStringLiteral("Data Audiencia")},
                                        {kLocal, QStringLiteral("Local")},
                                        {QStringLiteral("TIPO_MEIO_COMUNICACAO_DESCRICAO"), QStringLiteral("Meio Comunicação")},
                                        {kNome, QStringLiteral("Nome Comunicação")}});
    layout->addWidget(grdAudiencia, 1);

    auto* campos = new QGridLayout;
    int linha = 0;
    // linha is captured by reference, so each call fills the next row of the form; the order of
    // the calls below is the order on screen.
    auto adiciona = [&](const QString& rotulo, QWidget* w) {
        campos->addWidget(new QLabel(rotulo, this), linha, 0);
        campos->addWidget(w, linha++, 1);
    };
    cbTipoAudiencia = new TDBComboBox(this);
    cbTipoAudiencia->setObjectName(QStringLiteral("cbTipoAudiencia"));
    adiciona(QStringLiteral("Tipo de Audiência :"), cbTipoAudiencia);
    edtDtPrimeiraConvocacao = new TEvDateEdit(this);
    edtDtPrimeiraConvocacao->setObjectName(QStringLiteral("edtDtPrimeiraConvocacao"));
    adiciona(QStringLiteral("Data Primeira Convocação:"), edtDtPrimeiraConvocacao);
    edtDtAudiencia = new TEvDateEdit(this);
    edtDtAudiencia->setObjectName(QStringLiteral("edtDtAudiencia"));
    adiciona(QStringLiteral("Data Audiência :"), edtDtAudiencia);
    edtLocalAudiencia = new TDBEdit(this);
    edtLocalAudiencia->setObjectName(QStringLiteral("edtLocalAudiencia"));
    edtLocalAudiencia->setMaxLength(50);
    adiciona(QStringLiteral("Local Audiência :"), edtLocalAudiencia);
    cbMeioComunicacao = new TDBComboBox(this);
    cbMeioComunicacao->setObjectName(QStringLiteral("cbMeioComunicacao"));
    adiciona(QStringLiteral("Meio Comunicação : "), cbMeioComunicacao);
    edtNomeComunicacao = new TDBEdit(this);
    edtNomeComunicacao->setObjectName(QStringLiteral("edtNomeComunicacao"));
    edtNomeComunicacao->setMaxLength(100);
    adiciona(QStringLiteral("Nome :"), edtNomeComunicacao);
    for (TEvDateEdit* d : {edtDtPrimeiraConvocacao, edtDtAudiencia}) {
        d->SetSeparador(u'/');
        d->SetShowButton(true);
    }
    layout->addLayout(campos);

    auto* botoes = new QHBoxLayout;
    auto botao = [&](const QString& nome, const QString& texto, int tag) {
        QPushButton* b = CriaBotao(this, nome, texto);
        DefineTag(b, tag); // 2: enabled while editing
        botoes->addWidget(b);
        return b;
    };
    btnInserir = botao(QStringLiteral("btnInserir"), QStringLiteral("&Inserir"), 0);
    btnAlterar = botao(QStringLiteral("btnAlterar"), QStringLiteral("&Alterar"), 0);
    btnExcluir = botao(QStringLiteral("btnExcluir"), QStringLiteral("&Excluir"), 0);
    btnConfirmar = botao(QStringLiteral("btnConfirmar"), QStringLiteral("&Confirmar"), 2);
    btnCancelar = botao(QStringLiteral("btnCancelar"), QStringLiteral("Cancela&r"), 2);
    btnSair = botao(QStringLiteral("btnSair"), QStringLiteral("Sair (Esc)"), 0);
    botoes->addStretch(1);
    layout->addLayout(botoes);

    // Turns a handler into a slot that runs inside ExecutaProtegido, because Qt does not support
    // exceptions that leave a slot and travel through its event loop.
    auto protegido = [this](void (TfrmCadastroAudiencia::*f)()) {
        return [this, f] { ExecutaProtegido([this, f] { (this->*f)(); }, this); };
    };
    connect(btnInserir, &QPushButton::clicked, this, protegido(&TfrmCadastroAudiencia::btnInserirClick));
    connect(btnAlterar, &QPushButton::clicked, this, protegido(&TfrmCadastroAudiencia::btnAlterarClick));
    connect(btnExcluir, &QPushButton::clicked, this, protegido(&TfrmCadastroAudiencia::btnExcluirClick));
    connect(btnConfirmar, &QPushButton::clicked, this, protegido(&TfrmCadastroAudiencia::btnConfirmarClick));
    connect(btnCancelar, &QPushButton::clicked, this, protegido(&TfrmCadastroAudiencia::btnCancelarClick));
    connect(btnSair, &QPushButton::clicked, this, protegido(&TfrmCadastroAudiencia::btnSairClick));
    // This listens to the selection model the grid has now. Giving the grid another model would
    // replace it, and the controls would stop following the current row.
    connect(grdAudiencia->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { MostraRegistro(); });

    // Creation: the data module's hearings, open.
    dmeTalvor->qryAudiencia->Open();
    grdAudiencia->SetDataSet(dmeTalvor->qryAudiencia.get());
}

// The grid is a child widget, deleted by the base class after the members. The data module is
// freed before that, so the grid must let go of the query first.
TfrmCadastroAudiencia::~TfrmCadastroAudiencia()
{
    grdAudiencia->SetDataSet(nullptr);
}

void TfrmCadastroAudiencia::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimized window. Going
    // on would put the screen back in consult mode in the middle of an edit.
    if (e->spontaneous())
        return;
    ExecutaProtegido(
        [this] {
            // The lists must be filled before MostraRegistro, which looks up the row's codes among
            // their items.
            preenche(cbTipoAudiencia, dmeTalvor->AudienciaTipo(0), dmeTalvor->AudienciaTipo(1));
            preenche(cbMeioComunicacao, dmeTalvor->TipoMeioComunicacao(0), dmeTalvor->TipoMeioComunicacao(1));
            ModoConsulta(this);
            MostraRegistro();
        },
        this);
}

// Escape works through the exit button, so it leaves the screen only while that button is enabled;
// otherwise the key goes to the base class.
void TfrmCadastroAudiencia::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && btnSair->isEnabled()) {
        btnSair->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Shows the row only when the query is open, has rows and is in Browse state; in every other case
// the controls are blanked. Edita relies on this to empty them for a new record.
void TfrmCadastroAudiencia::MostraRegistro()
{
    DataSet& q = *dmeTalvor->qryAudiencia;
    const bool comLinha = q.Active() && !q.IsEmpty() && q.State() == DataSetState::Browse;
    mostraCodigo(cbTipoAudiencia, comLinha ? q.FindField(kTipo) : nullptr);
    mostraData(edtDtPrimeiraConvocacao, comLinha ? q.FindField(kPrimeira) : nullptr);
    mostraData(edtDtAudiencia, comLinha ? q.FindField(kData) : nullptr);
    edtLocalAudiencia->setText(comLinha ? q.FieldByName(kLocal).AsString() : QString());
    mostraCodigo(cbMeioComunicacao, comLinha ? q.FindField(kMeio) : nullptr);
    edtNomeComunicacao->setText(comLinha ? q.FieldByName(kNome).AsString() : QString());
}

// The query must already be in Insert or Edit state. Codes and dates left empty become null.
void TfrmCadastroAudiencia::GravaRegistro()
{
    DataSet& q = *dmeTalvor->qryAudiencia;
    gravaCodigo(cbTipoAudiencia, q.FieldByName(kTipo));
    gravaData(edtDtPrimeiraConvocacao, q.FieldByName(kPrimeira));
    gravaData(edtDtAudiencia, q.FieldByName(kData));
    q.FieldByName(kLocal).SetAsString(edtLocalAudiencia->text());
    gravaCodigo(cbMeioComunicacao, q.FieldByName(kMeio));
    q.FieldByName(kNome).SetAsString(edtNomeComunicacao->text());
}

void TfrmCadastroAudiencia::Edita(bool novo)
{
    ModoEdicao(this);
    // The current row must not move during an edit: currentChanged would call MostraRegistro,
    // which blanks the controls outside Browse state.
    grdAudiencia->setEnabled(false);
    DataSet& q = *dmeTalvor->qryAudiencia;
    if (novo) {
        q.Append();
        // Append has left Browse state, so this call clears the controls. The Edit branch must not
        // make it, since the controls already show the row to be changed.
        MostraRegistro();
    } else {
        q.Edit();
    }
    cbTipoAudiencia->setFocus();
}

void TfrmCadastroAudiencia::btnInserirClick()
{
    Edita(true);
}

void TfrmCadastroAudiencia::btnAlterarClick()
{
    // Without a row there is nothing to edit, and returning here keeps the screen in consult mode.
    if (dmeTalvor->qryAudiencia->IsEmpty())
        return;
    Edita(false);
}

// Closing and opening reads the rows again, so the description columns match codes just saved. The
// position is not kept.
void TfrmCadastroAudiencia::Reabre()
{
    dmeTalvor->qryAudiencia->Close();
    dmeTalvor->qryAudiencia->Open();
    grdAudiencia->Recarrega();
    MostraRegistro();
}

// Post only finishes the row inside the query; ApplyUpdates sends the pending changes to the
// database. If either throws, ModoConsulta is not reached and the screen stays in edit mode.
void TfrmCadastroAudiencia::btnConfirmarClick()
{
    TFDQuery& q = *dmeTalvor->qryAudiencia;
    if (q.State() == DataSetState::Insert || q.State() == DataSetState::Edit) {
        GravaRegistro();
        q.Post();
    }
    if (q.ChangeCount() > 0)
        q.ApplyUpdates();
    ModoConsulta(this);
    Reabre();
}

// The query must be back in Browse state before MostraRegistro, or the controls would come out
// blank. Nothing was sent, so reloading the grid is enough and the query stays open.
void TfrmCadastroAudiencia::btnCancelarClick()
{
    DataSet& q = *dmeTalvor->qryAudiencia;
    if (q.State() == DataSetState::Insert || q.State() == DataSetState::Edit)
        q.Cancel();
    ModoConsulta(this);
    grdAudiencia->Recarrega();
    MostraRegistro();
}

void TfrmCadastroAudiencia::btnExcluirClick()
{
    TFDQuery& q = *dmeTalvor->qryAudiencia;
    if (q.IsEmpty())
        return;
    // No is the default button, and any answer but Yes keeps the row.
    if (Pergunta(QStringLiteral("Deseja realmente a Audiência ?"), TMsgDlgType::mtConfirmation, mbYesNo, mbNo) != mrYes)
        return;
    q.Delete();
    // A deletion is sent at once; it does not wait for the confirm button.
    q.ApplyUpdates();
    Reabre();
}

// The query is closed and the grid detached before any window closes. window() only serves to tell
// whether the screen is embedded: it would be the top-level window, so the direct parent is what
// gets closed.
void TfrmCadastroAudiencia::btnSairClick()
{
    dmeTalvor->qryAudiencia->Close();
    grdAudiencia->SetDataSet(nullptr);
    // The screen lives in a child window of the main window: closing that frees both.
    if (QWidget* janela = window(); janela != this && parentWidget())
        parentWidget()->close();
    else
        close();
}
