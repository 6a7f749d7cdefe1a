/*
 * Lets the user choose an entity and a two-month period, lists that period's reports in a send
 * grid and a cancel grid, and sends the selection on a worker. The entity look-up fills LTipo and
 * m_empresa, which cbBimestreChange needs to check the period and open the list, so the entity
 * comes first. btnenviarClick copies the selection and parameters into a second data module for
 * the worker, and FimExecucao shows the outcome and reopens the list. Both grids share the one
 * query of dmGestaoFiscal, which the worker's own module leaves alone.
 */
#include "reporting/planejamento/ui/EnviaGestaoFiscal.h"

#include "data/DmFD.h"
#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "data/ui/Pesquisar.h"
#include "platform/db/Query.h"
#include "platform/ui/Paineis.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/core/DmeTalvor.h"
#include "reporting/core/TextosEnvio.h"
#include "reporting/core/ui/PartesTela.h"
#include "reporting/core/ui/TelaControlador.h"
#include "reporting/planejamento/DmGestaoFiscal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {
#define Q QStringLiteral

const QString kProgressoRepouso = Q("Progresso Geral de Criação dos Arquivos de Envio ao Tribunal de Contas");

// campoCK is the tick column (ENVIAR or CANCELAR) and situacao the column that tells whether it
// was done. The page must already have a layout, since the grid is added to it without a check.
TZOMPDBGridConsulta* CriaGrade(QWidget* aba, const QString& nome, const QString& campoCK, const QString& situacao,
                               const QString& titulo)
{
    auto* g = new TZOMPDBGridConsulta(aba);
    g->setObjectName(nome);
    g->Modelo()->SetColunas({{campoCK, Q("   ")}, {Q("TIPO"), Q("Registro")}, {situacao, titulo}});
    // Rows striped by record number, the selected or focused cell highlighted.
    ListraGrade(g, campoCK);
    g->CorFoco = QColor(247, 222, 156);
    ColunasAoConteudo(g); // no widths are designed: as wide as the titles and texts
    aba->layout()->addWidget(g);
    return g;
}
} // namespace

TfrmGestaoFiscal::TfrmGestaoFiscal(QWidget* parent)
    : QWidget(parent)
    , dmGestaoFiscal(std::make_unique<TdmGestaoFiscal>())
    , dmeTalvor(std::make_unique<TdmeTalvor>())
{
    setObjectName(Q("frmGestaoFiscal"));
    setWindowTitle(Q("Gestão Fiscal"));
    m_dialogos = std::make_unique<TDialogosTela>(this);
    // The data module gets a bare pointer; the form keeps ownership, so the dialogs object has to
    // live as long as the module may ask something.
    dmGestaoFiscal->FMensagens = m_dialogos.get();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CriaFaixaTitulo(this, Q("lblTitulo"), Q("Enviar Informações - Gestão Fiscal"), 30));

    auto* filtros = new QGridLayout;
    filtros->addWidget(new QLabel(Q("Entidade"), this), 0, 0);
    EdtEmpresa = new QLineEdit(this);
    EdtEmpresa->setObjectName(Q("EdtEmpresa"));
    // The pattern also accepts an empty text. That matters because QLineEdit emits editingFinished
    // only for acceptable input.
    EdtEmpresa->setValidator(new QRegularExpressionValidator(QRegularExpression(Q("[0-9]*")), EdtEmpresa));
    EdtEmpresa->setMaximumWidth(80);
    EdtEmpresa->installEventFilter(this);
    filtros->addWidget(EdtEmpresa, 0, 1);
    spEntidade = new QToolButton(this);
    spEntidade->setObjectName(Q("spEntidade"));
    spEntidade->setText(Q("..."));
    spEntidade->setToolTip(Q("Consulta tabela de Entidades"));
    filtros->addWidget(spEntidade, 0, 2);
    NomeEmpresa = new QLabel(this);
    NomeEmpresa->setObjectName(Q("NomeEmpresa"));
    filtros->addWidget(NomeEmpresa, 0, 3);
    filtros->addWidget(new QLabel(Q("Período"), this), 1, 0);
    cbBimestre = new QComboBox(this);
    cbBimestre->setObjectName(Q("cbBimestre"));
    // The digit is stored twice: as item data for the queries and as the first character of the
    // text, which btnenviarClick parses. Changing the text's form would break that parsing.
    for (int b = 1; b <= 6; ++b)
        cbBimestre->addItem(Q("%1º Bimestre").arg(b), QString::number(b));
    // Adding the first item selects it, so the choice is cleared to make the user pick a period.
    // The change signal is not connected yet, so no list is opened here.
    cbBimestre->setCurrentIndex(-1);
    filtros->addWidget(cbBimestre, 1, 1, 1, 2);
    filtros->setColumnStretch(3, 1);
    layout->addLayout(filtros);

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(Q("RzPageControl1"));
    tsEnvia = CriaPagina(RzPageControl1, Q("tsEnvia"), Q("Dados para envio"));
    tsCancela = CriaPagina(RzPageControl1, Q("tsCancela"), Q("Cancela Dados Enviados"));
    tsJSON = CriaPagina(RzPageControl1, Q("tsJSON"), Q("Analise(Json)"));
    tsLog = CriaPagina(RzPageControl1, Q("tsLog"), Q("Log de Envio"));
    gridEnvio = CriaGrade(tsEnvia, Q("gridEnvio"), Q("ENVIAR"), Q("ENVIOU"), Q("Enviou"));
    gridCancela = CriaGrade(tsCancela, Q("gridCancela"), Q("CANCELAR"), Q("CANCELOU"), Q("Cancelou"));
    MEMOJson = CriaMemo(tsJSON, Q("MEMOJson"));
    MEMOLog = CriaMemo(tsLog, Q("MEMOLog"));
    layout->addWidget(RzPageControl1, 1);

    ckApenasJson = new QCheckBox(Q("Gerar Json somente para análise"), this);
    ckApenasJson->setObjectName(Q("ckApenasJson"));
    layout->addWidget(ckApenasJson);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(Q("Progresso"));
    Progresso->setValue(0);
    layout->addWidget(Progresso);
    lblProgresso = new QLabel(kProgressoRepouso, this);
    lblProgresso->setObjectName(Q("lblProgresso"));
    layout->addWidget(lblProgresso);
    btnenviar = CriaBotao(this, Q("btnenviar"), Q("&Enviar Registros"));
    BtnFechar = CriaBotao(this, Q("BtnFechar"), Q("Fecha&r"));
    layout->addLayout(LinhaBotoes({btnenviar, BtnFechar}));

    // One query feeds both grids, so a report keeps its send and cancel ticks in the same row.
    gridEnvio->SetDataSet(dmGestaoFiscal->qryEnvio.get());
    gridCancela->SetDataSet(dmGestaoFiscal->qryEnvio.get());

    // Wraps a member function in a slot that shows exceptions as a message, because Qt does not
    // support exceptions leaving a slot. The lambda takes no arguments, so it fits clicked(bool)
    // and currentIndexChanged(int) as well.
    const auto protegido = [this](void (TfrmGestaoFiscal::*f)()) {
        return [this, f] {
            try {
                (this->*f)();
            } catch (const std::exception& e) {
                MensagemOK(QString::fromUtf8(e.what()), TMsgDlgType::mtError);
            }
        };
    };
    connect(EdtEmpresa, &QLineEdit::editingFinished, this, protegido(&TfrmGestaoFiscal::EdtEmpresaExit));
    connect(spEntidade, &QToolButton::clicked, this, protegido(&TfrmGestaoFiscal::spEntidadeClick));
    connect(cbBimestre, &QComboBox::currentIndexChanged, this, protegido(&TfrmGestaoFiscal::cbBimestreChange));
    // Connected without the wrapper because btnenviarClick has its own handling, which must also
    // restore the controls.
    connect(btnenviar, &QPushButton::clicked, this, [this] { btnenviarClick(); });
    connect(BtnFechar, &QPushButton::clicked, this, [this] { BtnFecharClick(); });
    // A tick in one grid shows in the other (both show the one list).
    for (TZOMPDBGridConsulta* g : {gridEnvio, gridCancela})
        connect(g->Modelo(), &QAbstractItemModel::dataChanged, this, [this, g] {
            (g == gridEnvio ? gridCancela : gridEnvio)->Recarrega();
        });
}

TfrmGestaoFiscal::~TfrmGestaoFiscal()
{
    // The program ends during a send: it stops before its next step and no question waits.
    m_execucao.Aguarda();
    // The window closing with the focus in the entity edit must not run its look-up on freed data.
    EdtEmpresa->disconnect(this);
    // The grids are child widgets, destroyed by the QWidget base after this class's members.
    // Without this they would still point to the query when dmGestaoFiscal has already freed it.
    gridEnvio->SetDataSet(nullptr);
    gridCancela->SetDataSet(nullptr);
}

bool TfrmGestaoFiscal::Executando() const
{
    return m_execucao.Ativa();
}

void TfrmGestaoFiscal::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Show events come again when the window is hidden and shown. The tabs are set up the first
    // time only, so a later show does not hide the results of a send.
    if (m_mostrado)
        return;
    m_mostrado = true;
    RzPageControl1->setCurrentIndex(0);
    MostraAba(tsLog, false);
    MostraAba(tsJSON, false);
}

bool TfrmGestaoFiscal::eventFilter(QObject* o, QEvent* e)
{
    // Enter in the entity edit runs the look-up (editingFinished covers it and the focus leaving).
    if (o == EdtEmpresa && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            EdtEmpresaExit();
            // The key is consumed, so the edit does not emit editingFinished for it and run the
            // look-up twice.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// The member hides the free function of the same name, hence the leading :: in the call.
void TfrmGestaoFiscal::MostraAba(QWidget* aba, bool visivel, bool ativa)
{
    ::MostraAba(RzPageControl1, aba, visivel, ativa);
}

void TfrmGestaoFiscal::EdtEmpresaExit()
{
    // Leaving the edit empty is not an error: no search opens and the entity found last is kept.
    if (EdtEmpresa->text().trimmed().isEmpty())
        return;
    const std::optional<TdmGestaoFiscal::TEntidadeLRF> entidade = dmGestaoFiscal->LocalizaEntidade(EdtEmpresa->text());
    if (entidade) {
        NomeEmpresa->setText(entidade->Nome);
        LTipo = entidade->Tipo;
        m_empresa = entidade->Empresa;
        return;
    }
    // An unknown number leads to the search dialog instead of an error message; the typed number
    // stays in the edit if the user cancels.
    NomeEmpresa->clear();
    spEntidadeClick();
}

void TfrmGestaoFiscal::spEntidadeClick()
{
    TFrmPesquisar pesquisa(this, dmGestaoFiscal->ConexaoDados());
    pesquisa.LabTitulo->setText(Q("Pesquisar Entidade"));
    pesquisa.VarPesqSQL = dmGestaoFiscal->SqlPesquisaEntidades();
    // The order counts: the result is tested for rows only once the dialog was accepted and its
    // query is known to be open.
    if (pesquisa.exec() != QDialog::Accepted || !pesquisa.qryPesquisa->Active() || pesquisa.qryPesquisa->IsEmpty())
        return;
    // setText does not emit editingFinished, so EdtEmpresaExit will not run; that is why LTipo and
    // m_empresa are looked up again below.
    EdtEmpresa->setText(pesquisa.qryPesquisa->FieldByName(Q("EMPRESA")).AsString());
    NomeEmpresa->setText(pesquisa.qryPesquisa->FieldByName(Q("NOME")).AsString());
    if (EdtEmpresa->isEnabled())
        EdtEmpresa->setFocus();
    // The chosen entity's type and code, as the look-up gives them.
    if (const auto entidade = dmGestaoFiscal->LocalizaEntidade(EdtEmpresa->text())) {
        LTipo = entidade->Tipo;
        m_empresa = entidade->Empresa;
    }
}

void TfrmGestaoFiscal::cbBimestreChange()
{
    // An index of -1 means no period is chosen. Without both choices there is nothing to list.
    if (EdtEmpresa->text().trimmed().isEmpty() || cbBimestre->currentIndex() < 0)
        return;
    const QString bimestre = cbBimestre->currentData().toString();
    // When the check refuses the period, the list and the current tab stay as they were.
    if (!dmGestaoFiscal->VerificaLRF(LTipo, EdtEmpresa->text(), bimestre))
        return;
    RzPageControl1->setCurrentWidget(tsEnvia);
    dmGestaoFiscal->AbreEnvio(m_empresa, bimestre.toInt());
    gridEnvio->Recarrega();
    gridCancela->Recarrega();
    // The total becomes the number of listed rows with the bar at 0; the label is given its own
    // text so that it does not change.
    AtualizaBarra(Progresso, dmGestaoFiscal->qryEnvio->RecordCount(), 0, lblProgresso->text(), lblProgresso);
    TransfereParametros(*dmGestaoFiscal);
}

// Used for the screen's module and for the worker's, on the GUI thread, so that the worker need
// not read widgets. FMes is not included and is set separately.
void TfrmGestaoFiscal::TransfereParametros(TdmGestaoFiscal& dm)
{
    dm.FEmpresa = EdtEmpresa->text();
    dm.FckApenasJson = ckApenasJson->isChecked();
}

void TfrmGestaoFiscal::btnenviarClick()
{
    if (Executando())
        return;
    MEMOJson->clear();
    MEMOLog->clear();
    // Turned off before the checks, so each way out must turn it on again: the early return below,
    // Falha, or FimExecucao after a good run.
    HabilitaEnvio(false);
    try {
        const QString item = cbBimestre->currentIndex() < 0 ? QString() : cbBimestre->currentText();
        // "3º Bimestre" gives 3, so FMes carries the period's number from 1 to 6. No selection
        // gives an empty text, then 0, and the test below rejects it before calling VerificaLRF.
        const int mes = item.left(1).toInt();
        const QString bimestre = cbBimestre->currentData().toString();
        if (mes < 1 || !dmGestaoFiscal->VerificaLRF(LTipo, EdtEmpresa->text(), bimestre)) {
            MensagemOK(Q("Nenhuma informação selecionada para envio!"), TMsgDlgType::mtInformation);
            HabilitaEnvio(true);
            return;
        }
        // Taken on the GUI thread and captured by value, so the worker uses its own copy of what
        // was selected at the click.
        const TdmGestaoFiscal::TSelecao selecao = dmGestaoFiscal->Selecao();
        dmGestaoFiscal->FMes = mes;
        TransfereParametros(*dmGestaoFiscal);

        // The send's data module, with an attachment of its own opened on the worker.
        auto dm = std::make_unique<TdmGestaoFiscal>(ConexaoDaSessao());
        m_execucao.Prepara(MEMOLog, MEMOJson, Progresso, lblProgresso, RzPageControl1->currentIndex());
        TransfereParametros(*dm);
        dm->FMes = mes;
        // Read before dm is moved into the worker, after which the pointer is empty. Keeping the
        // value also means that ticking the box during the send does not change which tab
        // FimExecucao shows.
        const bool apenasJson = dm->FckApenasJson;
        m_execucao.Inicia<TdmGestaoFiscal>(
            std::move(dm), Q("EnvioGestaoFiscal"), [selecao](TdmGestaoFiscal& dm) {
                dm.UsaSelecao(selecao);
                dm.EnviaJson();
            },
            [this, apenasJson](const QString& erro) { FimExecucao(erro, apenasJson); });
    } catch (const std::exception& e) {
        // Covers failures while preparing or starting; an error of the send itself arrives as the
        // text given to FimExecucao.
        Falha(TextoErro(e));
    }
}

void TfrmGestaoFiscal::FimExecucao(const QString& erro, bool apenasJson)
{
    // An empty text means success. Falha turns the controls on by itself, so HabilitaEnvio is
    // needed only in the other branch.
    if (!erro.isEmpty()) {
        Falha(erro);
    } else {
        // One result tab is shown at a time: the JSON for an analysis run, the log for a real
        // send.
        MostraAba(apenasJson ? tsLog : tsJSON, false);
        MostraAba(apenasJson ? tsJSON : tsLog, true, true);
        HabilitaEnvio(true);
    }
    // The list shows the report's state after the send (its ticks start again).
    try {
        if (dmGestaoFiscal->qryEnvio->Active()) {
            // Entity and period come from the open list, not from the edits, which stay enabled
            // during a send and may hold another choice by now.
            const TdmGestaoFiscal::TSelecao s = dmGestaoFiscal->Selecao();
            dmGestaoFiscal->AbreEnvio(s.Empresa, s.Bimestre);
            gridEnvio->Recarrega();
            gridCancela->Recarrega();
        }
    } catch (const std::exception& e) {
        // Caught here so that a failed reload cannot keep ExecucaoTerminou from being emitted.
        MensagemOK(QString::fromUtf8(e.what()), TMsgDlgType::mtError);
    }
    emit ExecucaoTerminou();
}

void TfrmGestaoFiscal::Falha(const QString& erro)
{
    MensagemOK(Q("Erro ao enviar informações!\r\r") + erro, TMsgDlgType::mtError);
    MostraAba(tsLog, true, true);
    AtualizaBarra(Progresso, 1, 1, Q("Falha durante o envio da Gestão Fiscal para o TCE!"), lblProgresso);
    // The shared data module may not exist, so the pointer is tested before dm() is used to take
    // down the waiting display.
    if (dmPtr())
        dm().ShowCarregando(false, QString(), 0, 0, 12);
    HabilitaEnvio(true);
}

// The send button and the lists, off while a send runs.
void TfrmGestaoFiscal::HabilitaEnvio(bool aHabilita)
{
    btnenviar->setEnabled(aHabilita);
    gridEnvio->setEnabled(aHabilita);
    gridCancela->setEnabled(aHabilita);
}

void TfrmGestaoFiscal::BtnFecharClick()
{
    FechaTela(this);
}

void TfrmGestaoFiscal::closeEvent(QCloseEvent* e)
{
    // The running send decides whether the event is accepted; the form adds no condition of its
    // own.
    m_execucao.PodeFechar(e);
}
