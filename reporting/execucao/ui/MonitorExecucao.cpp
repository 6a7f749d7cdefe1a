#include "reporting/execucao/ui/MonitorExecucao.h"

#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "data/ui/Pesquisar.h"
#include "platform/db/Query.h"
#include "platform/ui/EvDateEdit.h"
#include "reporting/core/ui/LocalizaEmpGrupo.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"
#include "reporting/execucao/FiltrosMonitor.h"
#include "ui/Form.h"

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
    grupo = new QButtonGroup(caixa);
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], caixa);
        grupo->addButton(b, i);
        l->addWidget(b);
    }
    grupo->button(0)->setChecked(true);
    return caixa;
}

// A look-up panel: search button, caption, name label "???" and code field.
QWidget* Painel(QWidget* pai, const QString& nome, const QString& dica, const QString& legenda, const QString& nomeRotulo,
                const QString& nomeCampo, QToolButton*& botao, QLabel*& rotulo, QLineEdit*& campo)
{
    auto* p = new QWidget(pai);
    p->setObjectName(nome);
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(legenda, p));
    campo = new QLineEdit(p);
    campo->setObjectName(nomeCampo);
    l->addWidget(campo);
    botao = new QToolButton(p);
    botao->setText(Q("..."));
    botao->setToolTip(dica);
    l->addWidget(botao);
    rotulo = new QLabel(Q("???"), p);
    rotulo->setObjectName(nomeRotulo);
    l->addWidget(rotulo, 1);
    p->hide();
    return p;
}

QCheckBox* Tipo(QWidget* pai, QGridLayout* l, int i, const QString& nome, const QString& texto)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    l->addWidget(c, i / 2, i % 2);
    return c;
}
} // namespace

TfrmMonitorExecucao::TfrmMonitorExecucao(QWidget* parent, std::unique_ptr<TDMExecucaoOrcamentaria> controle)
    : QDialog(parent)
    , m_controle(controle ? std::move(controle) : std::make_unique<TDMExecucaoOrcamentaria>())
{
    setObjectName(Q("frmMonitorExecucao"));
    TForm::Adota(this, Q("TfrmMonitorExecucao"));
    setWindowTitle(Q("Monitor de Registros(Execução)"));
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
    opcoes->addWidget(Opcoes(this, QString(), Q("REntidade"), {Q("Consolidado"), Q("Entidade   "), Q("Grupo")}, REntidade));
    geral->addLayout(opcoes);

    pnlEntidade = Painel(this, Q("pnlEntidade"), Q("Consulta tabela de Entidades"), Q("Entidade"), Q("LABELEMPRESA"),
                         Q("edtempresa"), btnEmpresa, LABELEMPRESA, edtempresa);
    pnlGrupo = Painel(this, Q("pnlGrupo"), Q("Consulta tabela de Grupo de Entidades"), Q("Grupo de Entidade"), Q("LBLGRUPO"),
                      Q("edgrupo"), btnGrupo, LBLGRUPO, edgrupo);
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
    btnImprimir->setAutoDefault(false);
    btnSair = new QPushButton(Q("Sair (Esc)"), this);
    btnSair->setObjectName(Q("btnSair"));
    btnSair->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnSair);
    geral->addLayout(botoes);

    connect(REntidade, &QButtonGroup::idClicked, this, [this](int) { REntidadeClick(); });
    connect(btnEmpresa, &QToolButton::clicked, this, &TfrmMonitorExecucao::PesquisaEntidade);
    connect(btnGrupo, &QToolButton::clicked, this, &TfrmMonitorExecucao::PesquisaGrupo);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmMonitorExecucao::btnImprimirClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    edtempresa->installEventFilter(this);
    edgrupo->installEventFilter(this);

    if (parent)
        move(parent->window()->geometry().center() - rect().center());
    dm().CaptionForm(this);
}

TfrmMonitorExecucao::~TfrmMonitorExecucao() = default;

bool TfrmMonitorExecucao::eventFilter(QObject* objeto, QEvent* evento)
{
    // Leaving a field by focus: its look-up runs after the focus has moved.
    if (evento->type() == QEvent::FocusOut) {
        if (objeto == edtempresa && pnlEntidade->isVisible())
            QMetaObject::invokeMethod(this, &TfrmMonitorExecucao::edtempresaExit, Qt::QueuedConnection);
        else if (objeto == edgrupo && pnlGrupo->isVisible())
            QMetaObject::invokeMethod(this, &TfrmMonitorExecucao::edgrupoExit, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmMonitorExecucao::REntidadeClick()
{
    const int escopo = REntidade->checkedId();
    pnlEntidade->setVisible(escopo == 1);
    pnlGrupo->setVisible(escopo == 2);
    if (escopo != 1)
        edtempresa->clear();
    if (escopo != 2)
        edgrupo->clear();
}

void TfrmMonitorExecucao::edtempresaExit()
{
    if (const std::optional<QString> nome = execucao::NomeEntidadeMonitor(m_controle->Conexao(), edtempresa->text())) {
        LABELEMPRESA->setText(*nome);
        return;
    }
    LABELEMPRESA->clear();
    PesquisaEntidade();
}

void TfrmMonitorExecucao::PesquisaEntidade()
{
    TFrmPesquisar pesquisa(this, &m_controle->Conexao());
    pesquisa.LabTitulo->setText(Q("Pesquisar Entidade"));
    pesquisa.VarPesqSQL = execucao::SqlPesquisaEntidadeMonitor();
    if (pesquisa.exec() == QDialog::Accepted && pesquisa.qryPesquisa->Active() && !pesquisa.qryPesquisa->IsEmpty()) {
        edtempresa->setText(pesquisa.qryPesquisa->FieldByName(Q("EMPRESA")).AsString());
        LABELEMPRESA->setText(pesquisa.qryPesquisa->FieldByName(Q("NOME")).AsString());
    }
    edtempresa->setFocus();
}

void TfrmMonitorExecucao::edgrupoExit()
{
    if (edgrupo->text().trimmed().isEmpty())
        return;
    if (const std::optional<QString> descricao = execucao::DescricaoGrupoMonitor(m_controle->Conexao(), edgrupo->text())) {
        LBLGRUPO->setText(*descricao);
        return;
    }
    edgrupo->clear();
    LBLGRUPO->clear();
    PesquisaGrupo();
}

void TfrmMonitorExecucao::PesquisaGrupo()
{
    TFLocalizaEmpGrupo busca(this);
    if (busca.exec() == QDialog::Accepted && !busca.cdsLocGrupo().IsEmpty()) {
        edgrupo->setText(busca.cdsLocGrupo().FieldByName(Q("grupo")).AsString());
        LBLGRUPO->setText(busca.cdsLocGrupo().FieldByName(Q("descricao")).AsString());
    }
    edgrupo->setFocus();
}

void TfrmMonitorExecucao::btnImprimirClick()
{
    TDMExecucaoOrcamentaria& c = *m_controle;
    c.FrgSituacao = rgSituacao->checkedId();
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
    // A group's report is headed by the group, never by an entity name left from before.
    c.Monitor.lblPrefeitura = REntidade->checkedId() == 2 ? LBLGRUPO->text() : LABELEMPRESA->text();
    c.PreparaImpressao();
}

void TfrmMonitorExecucao::Mensagem(const QString& texto, TTipoMensagem tipo)
{
    MensagemOK(texto, tipo == TTipoMensagem::Erro    ? TMsgDlgType::mtError
                      : tipo == TTipoMensagem::Aviso ? TMsgDlgType::mtWarning
                                                     : TMsgDlgType::mtInformation);
}

bool TfrmMonitorExecucao::Pergunta(const QString& texto)
{
    return ::Pergunta(texto, TMsgDlgType::mtConfirmation, mbYesNo, mbYes) == mrYes;
}
