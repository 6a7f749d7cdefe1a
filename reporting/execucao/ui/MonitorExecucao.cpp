/*
 * Builds the monitor's filter dialog in code and, on print, copies what the widgets hold into the
 * controller, which does the reading and printing. The scope part is delegated to a
 * TEscopoMonitor: the form lays out its panels and keeps pointers to its widgets, so both work on
 * the same objects. Look-ups use the controller's connection, and the controller's messages come
 * back to the form through IMensagens. Nothing is validated here, and the controller sees the
 * user's choices once btnImprimirClick has copied them.
 */
#include "reporting/execucao/ui/MonitorExecucao.h"

#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "data/ui/Pesquisar.h"
#include "platform/db/Query.h"
#include "platform/ui/EvDateEdit.h"
#include "reporting/core/ui/LocalizaEmpGrupo.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"
#include "reporting/execucao/ui/EscopoMonitor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
#define Q QStringLiteral

// A group box of radio buttons, the first one chosen.
QGroupBox* Opcoes(QWidget* pai, const QString& titulo, const QString& nome, const QStringList& itens, QButtonGroup*& grupo)
{
    auto* caixa = new QGroupBox(titulo, pai);
    caixa->setObjectName(nome);
    auto* l = new QVBoxLayout(caixa);
    // grupo is an output parameter: the caller's pointer is set here, while the box stays the
    // owner of the group.
    grupo = new QButtonGroup(caixa);
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], caixa);
        grupo->addButton(b, i);
        l->addWidget(b);
    }
    // itens must hold at least one caption, since button(0) is used without a check.
    grupo->button(0)->setChecked(true);
    return caixa;
}

QCheckBox* Tipo(QWidget* pai, QGridLayout* l, int i, const QString& nome, const QString& texto)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    // Fills a two-column grid row by row: i = 3 lands in row 1, column 1, so even numbers hold a
    // kind and odd ones its reversal.
    l->addWidget(c, i / 2, i % 2);
    return c;
}
} // namespace

TfrmMonitorExecucao::TfrmMonitorExecucao(QWidget* parent, std::unique_ptr<TDMExecucaoOrcamentaria> controle)
    : QDialog(parent)
    , m_controle(controle ? std::move(controle) : std::make_unique<TDMExecucaoOrcamentaria>())
{
    setObjectName(Q("frmMonitorExecucao"));
    setWindowTitle(Q("Monitor de Registros(Execução)"));
    // The controller reports through this form, so the link must be set before anything can make
    // it raise a message.
    m_controle->FMensagens = this;

    auto* geral = new QVBoxLayout(this);
    lblTitulo = new QLabel(Q("Monitor de Registro(Execução)"), this);
    lblTitulo->setObjectName(Q("lblTitulo"));
    geral->addWidget(lblTitulo);

    auto* periodo = new QGroupBox(Q(" Período "), this);
    auto* lp = new QHBoxLayout(periodo);
    EditDataIni = new TEvDateEdit(periodo);
    EditDataIni->setObjectName(Q("EditDataIni"));
    EditDataFim = new TEvDateEdit(periodo);
    EditDataFim->setObjectName(Q("EditDataFim"));
    lp->addWidget(EditDataIni);
    lp->addWidget(new QLabel(Q("Até:"), periodo));
    lp->addWidget(EditDataFim);
    geral->addWidget(periodo);

    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(Opcoes(this, Q("Situação"), Q("rgSituacao"), {Q("Todos"), Q("Enviado"), Q("Não Enviado")}, rgSituacao));
    // The connection is passed as a function, so it is asked of the controller when a look-up
    // needs it and not fixed at construction.
    m_escopo = new TEscopoMonitor(this, [this]() -> Connection& { return m_controle->Conexao(); },
                                  {Q("Consolidado"), Q("Entidade   "), Q("Grupo")}, Q("btnEmpresa"), Q("btnGrupo"));
    opcoes->addWidget(m_escopo->caixa);
    geral->addLayout(opcoes);
    // These fields are second names for the scope's own widgets, not copies; they must be set
    // before the panels are added to the layout below.
    REntidade = m_escopo->REntidade;
    pnlEntidade = m_escopo->pnlEntidade;
    btnEmpresa = m_escopo->btnEmpresa;
    LABELEMPRESA = m_escopo->LABELEMPRESA;
    edtempresa = m_escopo->edtempresa;
    pnlGrupo = m_escopo->pnlGrupo;
    btnGrupo = m_escopo->btnGrupo;
    LBLGRUPO = m_escopo->LBLGRUPO;
    edgrupo = m_escopo->edgrupo;
    geral->addWidget(pnlEntidade);
    geral->addWidget(pnlGrupo);

    auto* tipos = new QGroupBox(Q("Tipo"), this);
    auto* lt = new QGridLayout(tipos);
    chkEmpenho = Tipo(tipos, lt, 0, Q("chkEmpenho"), Q("Empenho"));
    chkEmpenhoAN = Tipo(tipos, lt, 1, Q("chkEmpenhoAN"), Q("Estorno de Empenho"));
    chkLiquidacao = Tipo(tipos, lt, 2, Q("chkLiquidacao"), Q("Liquidação"));
    chkLiquidacaoAN = Tipo(tipos, lt, 3, Q("chkLiquidacaoAN"), Q("Estorno de Liquidação"));
    chkPagamento = Tipo(tipos, lt, 4, Q("chkPagamento"), Q("Pagamentos"));
    chkPagamentoAN = Tipo(tipos, lt, 5, Q("chkPagamentoAN"), Q("Estorno de Pagamentos"));
    geral->addWidget(tipos);

    auto* botoes = new QHBoxLayout;
    btnImprimir = new QPushButton(Q("&Imprimir"), this);
    btnImprimir->setObjectName(Q("btnImprimir"));
    // In a QDialog push buttons are auto-default, so without this Enter in a filter field could
    // press "&Imprimir".
    btnImprimir->setAutoDefault(false);
    btnSair = new QPushButton(Q("Sair (Esc)"), this);
    btnSair->setObjectName(Q("btnSair"));
    btnSair->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnSair);
    geral->addLayout(botoes);

    connect(btnImprimir, &QPushButton::clicked, this, &TfrmMonitorExecucao::btnImprimirClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);

    if (parent)
        move(parent->window()->geometry().center() - rect().center());
    dm().CaptionForm(this);
}

TfrmMonitorExecucao::~TfrmMonitorExecucao() = default;

// This method and the next four only pass the call on; the rules for panels, fields and look-ups
// live in TEscopoMonitor.
void TfrmMonitorExecucao::REntidadeClick()
{
    m_escopo->REntidadeClick();
}

void TfrmMonitorExecucao::edtempresaExit()
{
    m_escopo->edtempresaExit();
}

void TfrmMonitorExecucao::PesquisaEntidade()
{
    m_escopo->PesquisaEntidade();
}

void TfrmMonitorExecucao::edgrupoExit()
{
    m_escopo->edgrupoExit();
}

void TfrmMonitorExecucao::PesquisaGrupo()
{
    m_escopo->PesquisaGrupo();
}

// Every filter is copied again on each click, so a second print from the open form carries nothing
// over from the first. PreparaImpressao must stay last because it works from these fields.
void TfrmMonitorExecucao::btnImprimirClick()
{
    TDMExecucaoOrcamentaria& c = *m_controle;
    c.FrgSituacao = rgSituacao->checkedId();
    // An empty date field goes over as an empty string, a filled one as day/month/year text: 5
    // March 2026 becomes "05/03/2026".
    c.FEditDataIni = EditDataIni->EmptyDate() ? QString() : EditDataIni->Data().toString(Q("dd/MM/yyyy"));
    c.FEditDataFim = EditDataFim->EmptyDate() ? QString() : EditDataFim->Data().toString(Q("dd/MM/yyyy"));
    c.FedtEmpresa = edtempresa->text();
    c.FedtGrupo = edgrupo->text();
    c.FchkEmpenho = chkEmpenho->isChecked();
    c.FchkEmpenhoAN = chkEmpenhoAN->isChecked();
    c.FchkLiquidacao = chkLiquidacao->isChecked();
    c.FchkLiquidacaoAN = chkLiquidacaoAN->isChecked();
    c.FchkPagamento = chkPagamento->isChecked();
    c.FchkPagamentoAN = chkPagamentoAN->isChecked();
    c.Monitor.lblPrefeitura = m_escopo->Cabecalho();
    c.PreparaImpressao();
}

void TfrmMonitorExecucao::Mensagem(const QString& texto, TTipoMensagem tipo)
{
    // A kind other than Erro or Aviso is shown as plain information.
    MensagemOK(texto, tipo == TTipoMensagem::Erro    ? TMsgDlgType::mtError
                      : tipo == TTipoMensagem::Aviso ? TMsgDlgType::mtWarning
                                                     : TMsgDlgType::mtInformation);
}

bool TfrmMonitorExecucao::Pergunta(const QString& texto)
{
    // The leading :: picks the global function; without it the name would find this member
    // instead. Any answer other than Yes counts as a refusal.
    return ::Pergunta(texto, TMsgDlgType::mtConfirmation, mbYesNo, mbYes) == mrYes;
}
