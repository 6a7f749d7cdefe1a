/*
 * Lays out the planning send window in code and connects its controls to handlers that work
 * through two kinds of controller. The first, m_envio, lives as long as the window and serves the
 * lists, counts, options and look-ups; the second is made for one run and handed to m_execucao.
 * Finding the entity opens the two lists and binds them to the grids, the dialog changes what is
 * marked, and the send button turns the ticked kinds of the front page into a run that ends in
 * FimExecucao. The grids show queries owned by m_envio, so they must be unbound before those
 * queries are reopened or destroyed.
 */
#include "reporting/planejamento/ui/EnviaPlanejamentoOrcamentario.h"

#include "data/AppException.h"
#include "data/DmFD.h"
#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "data/ui/ImagensGerais.h"
#include "data/ui/Pesquisar.h"
#include "platform/db/Query.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/core/SessaoControlador.h"
#include "reporting/core/ui/PartesTela.h"
#include "reporting/core/ui/TelaControlador.h"
#include "reporting/core/ui/VisualizarInformacoes.h"
#include "reporting/planejamento/EnvioPlanejamento.h"
#include "reporting/planejamento/ui/SelecaoPlanejamento.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
#define Q QStringLiteral


} // namespace

// The constructor shows this text, and both endings of a click on the send button put it back: the
// early refusals and FimExecucao.
const QString TfrmPlanejamentoOrcamentario::kProgressoRepouso =
    Q("Progresso Geral de Criação dos Arquivos de Envio ao Tribunal de Contas");

// The order matters: the controls come first because the log sink is built on MEMOLog, then the
// controller with its sinks, then the connections, and last the stored options, whose loading
// already fires the connected handlers.
TfrmPlanejamentoOrcamentario::TfrmPlanejamentoOrcamentario(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(Q("frmPlanejamentoOrcamentario"));
    setWindowTitle(Q("Planejamento Orçamentario"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(Q("Enviar Informações - Planejamento"), this);
    titulo->setObjectName(Q("lblTitulo"));
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    auto* entidade = new QHBoxLayout;
    entidade->addWidget(new QLabel(Q("Entidade:"), this));
    EdtEmpresa = new QLineEdit(this);
    EdtEmpresa->setObjectName(Q("EdtEmpresa"));
    // The pattern also matches an empty text, so QLineEdit still emits editingFinished for a blank
    // edit and EdtEmpresaExit has to deal with that case itself.
    EdtEmpresa->setValidator(new QRegularExpressionValidator(QRegularExpression(Q("[0-9]*")), EdtEmpresa));
    EdtEmpresa->setMaximumWidth(80);
    // The edit starts disabled, as does the search button, so the first entity comes from FormShow
    // and not from typing. This is also why spEntidadeClick asks isEnabled before it moves the
    // focus.
    EdtEmpresa->setEnabled(false);
    spEntidade = new QToolButton(this);
    spEntidade->setObjectName(Q("spEntidade"));
    spEntidade->setToolTip(Q("Consulta tabela de Entidades"));
    spEntidade->setEnabled(false);
    NomeEmpresa = new QLabel(this);
    NomeEmpresa->setObjectName(Q("NomeEmpresa"));
    entidade->addWidget(EdtEmpresa);
    entidade->addWidget(spEntidade);
    entidade->addWidget(NomeEmpresa, 1);
    raiz->addLayout(entidade);

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(Q("RzPageControl1"));
    tsEnvia = CriaPagina(RzPageControl1, Q("tsEnvia"), Q("Dados para Envio"));
    tsCancela = CriaPagina(RzPageControl1, Q("tsCancela"), Q("Cancelar Dados Enviados"));
    tsJSON = CriaPagina(RzPageControl1, Q("tsJSON"), Q("Analise(Json)"));
    tsLog = CriaPagina(RzPageControl1, Q("tsLog"), Q("Log de Envio"));
    tsParam = CriaPagina(RzPageControl1, Q("tsParam"), Q("Parametrizações de Envio"));
    gridEnvio = CriaGrade(tsEnvia, Q("gridEnvio"), false);
    gridCancela = CriaGrade(tsCancela, Q("gridCancela"), true);
    MEMOJson = CriaMemo(tsJSON, Q("MEMOJson"));
    MEMOLog = CriaMemo(tsLog, Q("MEMOLog"));
    ckAteModalidade = new QCheckBox(Q("Enviar Fichas de despesa do orçamento até a Modalidade"), tsParam);
    ckAteModalidade->setObjectName(Q("ckAteModalidade"));
    ckReplicaDesdobramento = new QCheckBox(Q("Replicar Ação no Codigo Desdobramento"), tsParam);
    ckReplicaDesdobramento->setObjectName(Q("ckReplicaDesdobramento"));
    tsParam->layout()->addWidget(ckAteModalidade);
    tsParam->layout()->addWidget(ckReplicaDesdobramento);
    // QLayout has no addStretch, hence the cast. It is unchecked and relies on CriaPagina giving
    // the page a QVBoxLayout.
    static_cast<QVBoxLayout*>(tsParam->layout())->addStretch();
    raiz->addWidget(RzPageControl1, 1);

    auto* rodape = new QHBoxLayout;
    ckApenasJson = new QCheckBox(Q("Gerar Apenas o Json para analise"), this);
    ckApenasJson->setObjectName(Q("ckApenasJson"));
    ckHomologacao = new QCheckBox(Q("Enviar para o Ambiente de Homologação"), this);
    ckHomologacao->setObjectName(Q("ckHomologacao"));
    btnenviar = new QPushButton(Q("&Enviar"), this);
    btnenviar->setObjectName(Q("btnenviar"));
    BtnFechar = new QPushButton(Q("Fecha&r"), this);
    BtnFechar->setObjectName(Q("BtnFechar"));
    rodape->addWidget(ckApenasJson);
    rodape->addWidget(ckHomologacao);
    rodape->addStretch();
    rodape->addWidget(btnenviar);
    rodape->addWidget(BtnFechar);
    raiz->addLayout(rodape);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(Q("Progresso"));
    lblProgresso = new QLabel(kProgressoRepouso, this);
    lblProgresso->setObjectName(Q("lblProgresso"));
    raiz->addWidget(lblProgresso);
    raiz->addWidget(Progresso);

    m_envio = std::make_unique<TEnvioPlanejamento>();
    m_memoTela = std::make_unique<TMemoTela>(MEMOLog);
    m_dialogosTela = std::make_unique<TDialogosTela>(this);
    // The controller receives plain pointers here; the window keeps the ownership of both sinks,
    // so they must not be replaced while the controller still reports to them.
    m_envio->FMEMOLog = m_memoTela.get();
    m_envio->FMensagens = m_dialogosTela.get();

    connect(BtnFechar, &QPushButton::clicked, this, [this] { FechaTela(this); });
    connect(btnenviar, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { btnenviarClick(); }, this); });
    connect(ckAteModalidade, &QCheckBox::toggled, this, [this] { ExecutaProtegido([this] { ckAteModalidadeClick(); }, this); });
    connect(ckReplicaDesdobramento, &QCheckBox::toggled, this,
            [this] { ExecutaProtegido([this] { ckReplicaDesdobramentoClick(); }, this); });
    connect(EdtEmpresa, &QLineEdit::editingFinished, this, [this] { ExecutaProtegido([this] { EdtEmpresaExit(); }, this); });
    connect(spEntidade, &QToolButton::clicked, this, [this] { ExecutaProtegido([this] { spEntidadeClick(); }, this); });

    // The stored options; the modality box neither warns nor stores while they load.
    m_abrindoModulo = true;
    const auto modalidade = m_envio->Dados().ValidaEnvioModalidade();
    ckAteModalidade->setChecked(modalidade.Marcada);
    ckAteModalidade->setEnabled(modalidade.Habilitada);
    // The handler of this box does not look at m_abrindoModulo. A stored tick changes the new box
    // from unticked to ticked, so toggled fires and the value just read is stored again; a stored
    // "off" changes nothing and emits nothing.
    ckReplicaDesdobramento->setChecked(m_envio->Dados().ValidaEnvioDesdobramento().Marcada);
    m_abrindoModulo = false;
}

// The run is waited for first, while the controls it reports to still exist. The members are
// destroyed after this body, and the child controls later still, by the QWidget destructor.
TfrmPlanejamentoOrcamentario::~TfrmPlanejamentoOrcamentario()
{
    // The program ends during a run: it stops before its next record and no question waits.
    m_execucao.Aguarda();
    // The window closing with the focus in the entity edit must not run its look-up on freed data.
    EdtEmpresa->disconnect(this);
    // The grids outlive m_envio because they are child widgets, so they are unbound here, before
    // the queries they show go away with the controller.
    gridEnvio->SetDataSet(nullptr);
    gridCancela->SetDataSet(nullptr);
}

// Builds either grid with the same six columns; `cancela` only changes the two count fields and
// their captions. The send grid reads QTDENVIAR and QTDENVIADO, the cancel grid QTDCANCELAR and
// QTDCANCELADO. Clicks are resolved by field name, so gridCellClick does not depend on the column
// order.
TZOMPDBGridConsulta* TfrmPlanejamentoOrcamentario::CriaGrade(QWidget* aba, const QString& nome, bool cancela)
{
    auto* g = new TZOMPDBGridConsulta(aba);
    g->setObjectName(nome);
    ListraGrade(g);
    g->CorFoco = QColor(247, 222, 156);
    g->Modelo()->SetColunas({{Q("ENVIAR"), Q("Enviar")},
                             {Q("TIPO"), Q("Registro")},
                             {kColunaVisualizar, Q("Selecionar Registros")},
                             {cancela ? Q("QTDCANCELAR") : Q("QTDENVIAR"), cancela ? Q("Qtd. Selecinoada") : Q("Qtd. Selecionada")},
                             {cancela ? Q("QTDCANCELADO") : Q("QTDENVIADO"), cancela ? Q("Qtd. Cancelada") : Q("Qtd. Enviado")},
                             {Q("DESCRICAO"), Q("Descrição Envio")}});
    // Unlike the clicks, the widths go by position: 0 is ENVIAR, 1 is TIPO and 2 the selection
    // column. Reordering SetColunas means reordering these lines too.
    g->setColumnWidth(0, 50);
    g->setColumnWidth(1, 300);
    g->setColumnWidth(2, 130);
    g->OnDrawColumnCell = [g](QPainter* p, const QRect& r, int coluna, Field* campo, const QStyleOptionViewItem& opt) {
        DesenhaVisualizar(g, p, r, coluna, campo, opt);
    };
    connect(g, &QTableView::clicked, this,
            [this, g](const QModelIndex& i) { ExecutaProtegido([this, g, i] { gridCellClick(g, i); }, this); });
    aba->layout()->addWidget(g);
    return g;
}

bool TfrmPlanejamentoOrcamentario::AbaVisivel(QWidget* aba) const
{
    // The leading :: reaches the free function. Without it the name would resolve to this
    // one-argument member and the call would not compile; MostraAba below needs it for the same
    // reason.
    return ::AbaVisivel(RzPageControl1, aba);
}

void TfrmPlanejamentoOrcamentario::MostraAba(QWidget* aba, bool visivel, bool frente)
{
    ::MostraAba(RzPageControl1, aba, visivel, frente);
}

void TfrmPlanejamentoOrcamentario::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_mostrada)
        return;
    // Qt sends a show event each time the window appears, also after it was minimised. The flag is
    // set before FormShow runs, so a start that fails or opens a dialog is not repeated by a later
    // show event.
    m_mostrada = true;
    ExecutaProtegido([this] { FormShow(); }, this);
}

void TfrmPlanejamentoOrcamentario::FormShow()
{
    RzPageControl1->setCurrentWidget(tsEnvia);
    MostraAba(tsLog, false);
    MostraAba(tsJSON, false);
    // Runs before the entity is looked up, so the lists opened below are read after the repair.
    m_envio->ReparaProtocolos();
    if (const std::optional<int> principal = m_envio->EntidadePrincipal()) {
        EdtEmpresa->setText(QString::number(*principal));
        // setText does not emit editingFinished, so the look-up has to be called by hand. With no
        // main entity both steps are skipped and no list is opened here.
        EdtEmpresaExit();
    }
}

// A blank number leaves the name and lists as they are. A number that is found shows its name and
// reopens both lists; one that is not found clears the name and goes on to the search dialog.
void TfrmPlanejamentoOrcamentario::EdtEmpresaExit()
{
    if (EdtEmpresa->text().trimmed().isEmpty())
        return;
    if (const std::optional<QString> nome = m_envio->NomeEntidade(EdtEmpresa->text())) {
        NomeEmpresa->setText(*nome);
        // Both grids let go of their queries before AbreListas works on them. The pointers are
        // fetched again afterwards, so the binding holds even if the query objects were replaced.
        gridEnvio->SetDataSet(nullptr);
        gridCancela->SetDataSet(nullptr);
        m_envio->AbreListas(EdtEmpresa->text().trimmed().toInt());
        gridEnvio->SetDataSet(m_envio->qryEnvio.get());
        gridCancela->SetDataSet(m_envio->qryCancela.get());
    } else {
        NomeEmpresa->clear();
        spEntidadeClick();
    }
}

// Fills in only the number and the name; opening the lists is left to EdtEmpresaExit. If the
// dialog is cancelled or its query has no row, both texts stay as they were, so after an unknown
// number the number remains beside an empty name.
void TfrmPlanejamentoOrcamentario::spEntidadeClick()
{
    TFrmPesquisar f(this, &m_envio->Conexao());
    f.setWindowTitle(Q("Pesquisar Entidade"));
    f.LabTitulo->setText(Q("Pesquisar Entidade"));
    f.VarPesqSQL = m_envio->SqlPesquisaEntidades();
    if (f.exec() == QDialog::Accepted && f.qryPesquisa && f.qryPesquisa->Active() && !f.qryPesquisa->IsEmpty()) {
        EdtEmpresa->setText(f.qryPesquisa->FieldByName(Q("EMPRESA")).AsString());
        NomeEmpresa->setText(f.qryPesquisa->FieldByName(Q("NOME")).AsString());
    }
    if (EdtEmpresa->isEnabled())
        EdtEmpresa->setFocus();
}

void TfrmPlanejamentoOrcamentario::gridCellClick(TZOMPDBGridConsulta* grid, const QModelIndex& index)
{
    const Field* campo = grid->Modelo()->CampoDaColuna(index.column());
    // Clicks on every column arrive here, and only the selection column goes further. A click
    // during a run is dropped, so the dialog cannot change the marks while the run works on them.
    if (!campo || campo->FieldName() != kColunaVisualizar || Executando())
        return;
    const bool cancela = grid == gridCancela;
    if (cancela)
        m_envio->Dados().CarregaDadosANO(m_envio->Exercicio());
    const QString tipo = grid->Modelo()->ValorCampo(index.row(), Q("TIPO")).toString().trimmed();
    RegistraSelecaoPlanejamento();
    {
        // The inner block ends before the recount: the dialog is destroyed first, then the waiting
        // window.
        TJanelaAguarde aguarde;
        TfrmVisualizarInformacoes f(this);
        f.FCancela = cancela;
        f.vTipo = tipo;
        f.vEmpresa = EdtEmpresa->text();
        f.vNomeEmpresa = NomeEmpresa->text();
        // The same text as the area name in RegistraSelecaoPlanejamento; the two have to be
        // changed together.
        f.vOrigem = Q("Planejamento");
        f.exec();
    }
    Recontagem();
}

// The counts are renewed for both lists before either grid reloads, so the grids show the new
// numbers. It is needed after the dialog and after a run, since both work outside this window's
// lists.
void TfrmPlanejamentoOrcamentario::Recontagem()
{
    m_envio->QtdMarcado();
    m_envio->QtdMarcadoCancela();
    gridEnvio->Recarrega();
    gridCancela->Recarrega();
}

// The button is switched off at once and has to be switched on again on each way out: the two
// refusals call `fim`, while a started run leaves it off until FimExecucao.
void TfrmPlanejamentoOrcamentario::btnenviarClick()
{
    if (Executando())
        return;
    MEMOJson->clear();
    MEMOLog->clear();
    btnenviar->setEnabled(false);
    const auto fim = [this] {
        lblProgresso->setText(kProgressoRepouso);
        btnenviar->setEnabled(true);
        Recontagem();
    };
    if (!m_envio->qryEnvio->Active()) {
        MensagemOK(Q("Não existem informações disponíveis para envio!"), TMsgDlgType::mtInformation);
        fim();
        return;
    }
    // The front page decides between sending and cancelling. With the log, JSON or options page in
    // front the result is -1, the list of kinds stays empty and the click ends in the "nothing
    // selected" message.
    const int aba = RzPageControl1->currentWidget() == tsEnvia     ? TEnvioPlanejamento::kAbaEnvio
                    : RzPageControl1->currentWidget() == tsCancela ? TEnvioPlanejamento::kAbaCancela
                                                                   : -1;
    const QStringList tipos = aba < 0 ? QStringList() : m_envio->TiposMarcados(aba);
    if (tipos.isEmpty()) {
        MensagemOK(Q("Nenhuma informação selecionada para envio!"), TMsgDlgType::mtInformation);
        fim();
        return;
    }

    // The run's controller, with an attachment of its own opened on the worker; the reason dialog
    // of the planning cancellations takes its caption in the title panel.
    auto execucao = std::make_unique<TEnvioPlanejamento>(TSessaoControlador::ConexaoDaSessao());
    m_execucao.Prepara(MEMOLog, MEMOJson, Progresso, lblProgresso, aba).Dialogos().MotivoNoPainel(true);
    // The choices are copied into the run's controller before it starts, so changing the controls
    // later does not affect a run already going on.
    execucao->FEmpresa = EdtEmpresa->text();
    execucao->FckApenasJson = ckApenasJson->isChecked();
    execucao->FckHomologacao = ckHomologacao->isChecked();
    // Taken out beforehand because the controller is moved away in the call below. The work
    // function likewise holds its own copy of `tipos` and touches no control of the window.
    const bool apenasJson = execucao->FckApenasJson;
    m_execucao.Inicia<TEnvioPlanejamento>(
        std::move(execucao), Q("EnvioPlanejamento"), [tipos](TEnvioPlanejamento& envio) { envio.Executa(tipos); },
        [this, apenasJson](const QString& erro) { FimExecucao(erro, apenasJson); });
}

// An empty `erro` means success. A failure brings the log page to the front and leaves the JSON
// page as it is; a success shows one result page and hides the other, so with apenasJson true the
// log is hidden and the JSON page comes forward.
void TfrmPlanejamentoOrcamentario::FimExecucao(const QString& erro, bool apenasJson)
{
    if (!erro.isEmpty()) {
        MensagemOK(Q("Erro ao enviar informações!\r\r") + erro, TMsgDlgType::mtError);
        MostraAba(tsLog, true, true);
        AtualizaBarra(Progresso, 1, 1, Q("Falha durante o envio do Planejamento para o TCE!"), lblProgresso);
    } else {
        MostraAba(apenasJson ? tsLog : tsJSON, false);
        MostraAba(apenasJson ? tsJSON : tsLog, true, true);
    }
    lblProgresso->setText(kProgressoRepouso);
    btnenviar->setEnabled(true);
    Recontagem();
    // Emitted last, so a listener finds the button enabled and the counts already renewed.
    emit ExecucaoTerminou();
}

void TfrmPlanejamentoOrcamentario::closeEvent(QCloseEvent* e)
{
    // m_execucao settles whether the event is accepted, so the base class is not called.
    m_execucao.PodeFechar(e);
}

void TfrmPlanejamentoOrcamentario::ckAteModalidadeClick()
{
    if (m_abrindoModulo)
        return;
    // Shown on ticking and on unticking alike. It only informs: the message offers no way back,
    // and the new state is stored once it is closed.
    MensagemOK(Q("Esta configuração não poderá ser alterada após o envio da LOA para o e-TALVOR."),
               TMsgDlgType::mtInformation);
    m_envio->Dados().SalvaEnvioModalidade(ckAteModalidade->isChecked());
}

void TfrmPlanejamentoOrcamentario::ckReplicaDesdobramentoClick()
{
    m_envio->Dados().SalvaEnvioDesdobramento(ckReplicaDesdobramento->isChecked());
}
