#include "reporting/contabil/ui/SituacaoContabil.h"

#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "data/ui/Pesquisar.h"
#include "platform/db/Query.h"
#include "reporting/core/ui/LocalizaEmpGrupo.h"
#include "reporting/execucao/FiltrosMonitor.h"
#include "ui/Form.h"

#include <QButtonGroup>
#include <QComboBox>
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

// A group box of radio buttons in `colunas` columns, the first one chosen.
QGroupBox* Opcoes(QWidget* pai, const QString& titulo, const QString& nome, const QStringList& itens, int colunas,
                  QButtonGroup*& grupo)
{
    auto* caixa = new QGroupBox(titulo, pai);
    caixa->setObjectName(nome);
    auto* l = new QGridLayout(caixa);
    grupo = new QButtonGroup(caixa);
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], caixa);
        grupo->addButton(b, i);
        l->addWidget(b, i / colunas, i % colunas);
    }
    grupo->button(0)->setChecked(true);
    return caixa;
}

// A look-up panel: search button, caption, code field and name label "???"; hidden at start.
QWidget* Painel(QWidget* pai, const QString& nome, const QString& dica, const QString& legenda, const QString& nomeRotulo,
                const QString& nomeCampo, const QString& nomeBotao, QToolButton*& botao, QLabel*& rotulo, QLineEdit*& campo)
{
    auto* p = new QWidget(pai);
    p->setObjectName(nome);
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    botao = new QToolButton(p);
    botao->setObjectName(nomeBotao);
    botao->setText(Q("..."));
    botao->setToolTip(dica);
    l->addWidget(botao);
    l->addWidget(new QLabel(legenda, p));
    campo = new QLineEdit(p);
    campo->setObjectName(nomeCampo);
    l->addWidget(campo);
    rotulo = new QLabel(Q("???"), p);
    rotulo->setObjectName(nomeRotulo);
    l->addWidget(rotulo, 1);
    p->hide();
    return p;
}

const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
} // namespace

TfrmSituacaoContabil::TfrmSituacaoContabil(QWidget* parent, std::unique_ptr<TdmRegistrosContabeis> dm)
    : QDialog(parent)
    , m_dm(dm ? std::move(dm) : std::make_unique<TdmRegistrosContabeis>())
{
    setObjectName(Q("frmSituacaoContabil"));
    TForm::Adota(this, Q("TfrmSituacaoContabil"));
    m_dm->FMensagens = this;

    auto* geral = new QVBoxLayout(this);
    lblTitulo = new QLabel(Q("Monitor de Registro(Contabil)"), this);
    lblTitulo->setObjectName(Q("lblTitulo"));
    geral->addWidget(lblTitulo);

    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(Q("Período"), this));
    cbPeriodo = new QComboBox(this);
    cbPeriodo->setObjectName(Q("cbPeriodo"));
    cbPeriodo->addItem(Q("Todos"), Q("0"));
    for (int m = 1; m <= 12; ++m)
        cbPeriodo->addItem(Q("%1 %2").arg(m, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(kMeses[m - 1])), QString::number(m));
    cbPeriodo->setCurrentIndex(0);
    periodo->addWidget(cbPeriodo, 1);
    geral->addLayout(periodo);

    geral->addWidget(Opcoes(this, Q("Situação"), Q("rgSituacao"), {Q("Todos"), Q("Enviado"), Q("Não Enviado")}, 3, rgSituacao));
    geral->addWidget(Opcoes(this, QString(), Q("REntidade"), {Q("Consolidado"), Q("Entidade"), Q("Grupo")}, 3, REntidade));

    pnlEntidade = Painel(this, Q("pnlEntidade"), Q("Consulta tabela de Entidades"), Q("Entidade"), Q("LABELEMPRESA"),
                         Q("edtempresa"), Q("spEntidade"), spEntidade, LABELEMPRESA, edtempresa);
    pnlGrupo = Painel(this, Q("pnlGrupo"), Q("Consulta tabela de Grupo de Entidades"), Q("Grupo de Entidade"), Q("LBLGRUPO"),
                      Q("edgrupo"), Q("spGrupo"), spGrupo, LBLGRUPO, edgrupo);
    geral->addWidget(pnlEntidade);
    geral->addWidget(pnlGrupo);

    auto* botoes = new QHBoxLayout;
    BtnImprimir = new QPushButton(Q("&Imprimir"), this);
    BtnImprimir->setObjectName(Q("BtnImprimir"));
    BtnImprimir->setAutoDefault(false);
    BtnSair = new QPushButton(Q("Sair (Esc)"), this);
    BtnSair->setObjectName(Q("BtnSair"));
    BtnSair->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(BtnImprimir);
    botoes->addWidget(BtnSair);
    geral->addLayout(botoes);

    connect(REntidade, &QButtonGroup::idClicked, this, [this](int) { REntidadeClick(); });
    connect(spEntidade, &QToolButton::clicked, this, &TfrmSituacaoContabil::spEntidadeClick);
    connect(spGrupo, &QToolButton::clicked, this, &TfrmSituacaoContabil::spGrupoClick);
    connect(BtnImprimir, &QPushButton::clicked, this, &TfrmSituacaoContabil::BtnImprimirClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    edtempresa->installEventFilter(this);
    edgrupo->installEventFilter(this);

    if (parent)
        move(parent->window()->geometry().center() - rect().center());
    ::dm().CaptionForm(this);
}

TfrmSituacaoContabil::~TfrmSituacaoContabil() = default;

bool TfrmSituacaoContabil::eventFilter(QObject* objeto, QEvent* evento)
{
    // Leaving a field by focus: its look-up runs after the focus has moved.
    if (evento->type() == QEvent::FocusOut) {
        if (objeto == edtempresa && pnlEntidade->isVisible())
            QMetaObject::invokeMethod(this, &TfrmSituacaoContabil::edtempresaExit, Qt::QueuedConnection);
        else if (objeto == edgrupo && pnlGrupo->isVisible())
            QMetaObject::invokeMethod(this, &TfrmSituacaoContabil::edgrupoExit, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmSituacaoContabil::REntidadeClick()
{
    const int escopo = REntidade->checkedId();
    pnlEntidade->setVisible(escopo == 1);
    pnlGrupo->setVisible(escopo == 2);
    if (escopo != 1)
        edtempresa->clear();
    if (escopo != 2)
        edgrupo->clear();
}

void TfrmSituacaoContabil::edtempresaExit()
{
    if (const std::optional<QString> nome = execucao::NomeEntidadeMonitor(m_dm->Conexao(), edtempresa->text())) {
        LABELEMPRESA->setText(*nome);
        return;
    }
    LABELEMPRESA->clear();
    spEntidadeClick();
}

void TfrmSituacaoContabil::spEntidadeClick()
{
    TFrmPesquisar pesquisa(this, &m_dm->Conexao());
    pesquisa.LabTitulo->setText(Q("Pesquisar Entidade"));
    pesquisa.VarPesqSQL = execucao::SqlPesquisaEntidadeMonitor();
    if (pesquisa.exec() == QDialog::Accepted && pesquisa.qryPesquisa->Active() && !pesquisa.qryPesquisa->IsEmpty()) {
        edtempresa->setText(pesquisa.qryPesquisa->FieldByName(Q("EMPRESA")).AsString());
        LABELEMPRESA->setText(pesquisa.qryPesquisa->FieldByName(Q("NOME")).AsString());
    }
    if (edtempresa->isEnabled())
        edtempresa->setFocus();
}

void TfrmSituacaoContabil::edgrupoExit()
{
    if (edgrupo->text().trimmed().isEmpty())
        return;
    if (const std::optional<QString> descricao = execucao::DescricaoGrupoMonitor(m_dm->Conexao(), edgrupo->text())) {
        LBLGRUPO->setText(*descricao);
        return;
    }
    edgrupo->clear();
    LBLGRUPO->clear();
    spGrupoClick();
}

void TfrmSituacaoContabil::spGrupoClick()
{
    TFLocalizaEmpGrupo busca(this);
    if (busca.exec() == QDialog::Accepted && !busca.cdsLocGrupo().IsEmpty()) {
        edgrupo->setText(busca.cdsLocGrupo().FieldByName(Q("grupo")).AsString());
        LBLGRUPO->setText(busca.cdsLocGrupo().FieldByName(Q("descricao")).AsString());
    }
    if (edgrupo->isEnabled())
        edgrupo->setFocus();
}

void TfrmSituacaoContabil::BtnImprimirClick()
{
    TdmRegistrosContabeis& d = *m_dm;
    d.FcbPeriodo = cbPeriodo->currentIndex();
    d.FcbPeriodoTexto = cbPeriodo->currentText();
    d.FrgSituacao = rgSituacao->checkedId();
    d.FedtEmpresa = edtempresa->text();
    d.FedtGrupo = edgrupo->text();
    // A group's report is headed by the group, never by an entity name left from before.
    d.Monitor.lblPrefeitura = REntidade->checkedId() == 2 && !edgrupo->text().trimmed().isEmpty() ? LBLGRUPO->text()
                                                                                                    : LABELEMPRESA->text();
    d.PreparaImpressao();
}

void TfrmSituacaoContabil::Mensagem(const QString& texto, TTipoMensagem tipo)
{
    MensagemOK(texto, tipo == TTipoMensagem::Erro    ? TMsgDlgType::mtError
                      : tipo == TTipoMensagem::Aviso ? TMsgDlgType::mtWarning
                                                     : TMsgDlgType::mtInformation);
}

bool TfrmSituacaoContabil::Pergunta(const QString& texto)
{
    return ::Pergunta(texto, TMsgDlgType::mtConfirmation, mbYesNo, mbYes) == mrYes;
}
