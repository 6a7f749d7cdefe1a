/*
 * Collects the filters of the accounting monitor and passes them to the data module that prints
 * it. The constructor builds the period and situation choices itself and leaves the scope (all,
 * one entity or a group) to TEscopoMonitor, whose widgets it also exposes through its own
 * pointers. Nothing reaches the module while the user is choosing; BtnImprimirClick copies the
 * whole state at once and then starts the printing.
 */
#include "reporting/contabil/ui/SituacaoContabil.h"

#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "reporting/execucao/ui/EscopoMonitor.h"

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
        // The button id is the position in the list, which is what checkedId returns later. With 3
        // columns, item 4 lands in row 1, column 1.
        grupo->addButton(b, i);
        l->addWidget(b, i / colunas, i % colunas);
    }
    // Needs at least one item, since button(0) is null for an empty group.
    grupo->button(0)->setChecked(true);
    return caixa;
}

const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
} // namespace

// A module passed in is moved into m_dm, so the body has to use m_dm and not the parameter. The
// parameter also hides the global function dm, hence the leading :: in the last call.
TfrmSituacaoContabil::TfrmSituacaoContabil(QWidget* parent, std::unique_ptr<TdmRegistrosContabeis> dm)
    : QDialog(parent)
    , m_dm(dm ? std::move(dm) : std::make_unique<TdmRegistrosContabeis>())
    , m_dialogos(this)
{
    setObjectName(Q("frmSituacaoContabil"));
    m_dm->FMensagens = &m_dialogos;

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
    m_escopo = new TEscopoMonitor(this, [this]() -> Connection& { return m_dm->Conexao(); },
                                  {Q("Consolidado"), Q("Entidade"), Q("Grupo")}, Q("spEntidade"), Q("spGrupo"));
    geral->addWidget(m_escopo->caixa);
    REntidade = m_escopo->REntidade;
    pnlEntidade = m_escopo->pnlEntidade;
    spEntidade = m_escopo->btnEmpresa;
    LABELEMPRESA = m_escopo->LABELEMPRESA;
    edtempresa = m_escopo->edtempresa;
    pnlGrupo = m_escopo->pnlGrupo;
    spGrupo = m_escopo->btnGrupo;
    LBLGRUPO = m_escopo->LBLGRUPO;
    edgrupo = m_escopo->edgrupo;
    geral->addWidget(pnlEntidade);
    geral->addWidget(pnlGrupo);

    auto* botoes = new QHBoxLayout;
    BtnImprimir = new QPushButton(Q("&Imprimir"), this);
    BtnImprimir->setObjectName(Q("BtnImprimir"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an entity or
    // group field could then start the printing.
    BtnImprimir->setAutoDefault(false);
    BtnSair = new QPushButton(Q("Sair (Esc)"), this);
    BtnSair->setObjectName(Q("BtnSair"));
    BtnSair->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(BtnImprimir);
    botoes->addWidget(BtnSair);
    geral->addLayout(botoes);

    connect(BtnImprimir, &QPushButton::clicked, this, &TfrmSituacaoContabil::BtnImprimirClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);

    if (parent)
        move(parent->window()->geometry().center() - rect().center());
    ::dm().CaptionForm(this);
}

TfrmSituacaoContabil::~TfrmSituacaoContabil() = default;

// This handler and the four after it only forward; the scope rules live in m_escopo, which owns
// the state they change.
void TfrmSituacaoContabil::REntidadeClick()
{
    m_escopo->REntidadeClick();
}

void TfrmSituacaoContabil::edtempresaExit()
{
    m_escopo->edtempresaExit();
}

void TfrmSituacaoContabil::spEntidadeClick()
{
    m_escopo->PesquisaEntidade();
}

void TfrmSituacaoContabil::edgrupoExit()
{
    m_escopo->edgrupoExit();
}

void TfrmSituacaoContabil::spGrupoClick()
{
    m_escopo->PesquisaGrupo();
}

// Every filter is written anew on each click, so nothing from an earlier print remains.
// PreparaImpressao has to come last, as it takes no arguments and works from these fields.
void TfrmSituacaoContabil::BtnImprimirClick()
{
    TdmRegistrosContabeis& d = *m_dm;
    d.FcbPeriodo = cbPeriodo->currentIndex();
    d.FcbPeriodoTexto = cbPeriodo->currentText();
    d.FrgSituacao = rgSituacao->checkedId();
    d.FedtEmpresa = edtempresa->text();
    d.FedtGrupo = edgrupo->text();
    d.Monitor.lblPrefeitura = m_escopo->Cabecalho();
    d.PreparaImpressao();
}
