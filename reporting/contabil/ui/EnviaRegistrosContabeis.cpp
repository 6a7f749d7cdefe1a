/*
 * Runs the send screen: it shows the status of an entity's month, starts a send or cancellation
 * and displays its results. Two controllers are involved: dmRegistros feeds the grids on the
 * window's thread, and each run gets a fresh one, filled from the controls and handed to the
 * worker. Picking a month goes through Reabre, which passes entity and month to dmRegistros and
 * reloads the grids. btnenviarClick copies the ticks and options before starting the worker, and
 * both a finished run and a failed start end in FimExecucao, which restores the controls. The
 * constructor builds the widgets first, since the progress adapter and the datasets are attached
 * to them.
 */
#include "reporting/contabil/ui/EnviaRegistrosContabeis.h"

#include "data/AppException.h"
#include "data/DmIni.h"
#include "data/FuncoesGerais.h"
#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "data/ui/ImagensGerais.h"
#include "data/ui/Pesquisar.h"
#include "platform/ui/Paineis.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/contabil/EnviaRegistrosContabeis.h"
#include "reporting/contabil/ui/SelecaoContabil.h"
#include "reporting/contabil/ui/SituacaoContabil.h"
#include "reporting/core/TextosEnvio.h"
#include "reporting/core/ui/PartesTela.h"
#include "reporting/core/ui/TelaControlador.h"
#include "reporting/core/ui/VisualizarInformacoes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>


#define Q QStringLiteral

const QString TfrmRegistrosContabeis::kSecaoIni = Q("frmRegistrosContabeis");
const QString TfrmRegistrosContabeis::kNaoFecha = Q("Não pode ser fechado até o termino do envio das informações.");

namespace {
const QString kArquivoIni = Q("Velmorask.ini");
const QString kChaveResto = Q("ckResto");
// The same green as the "Já foi enviado" legend that MontaTela writes in its style sheet; change
// both together.
const QColor kVerde(0, 128, 0);

} // namespace

// ---------------------------------------------------------------------------------------------

TfrmRegistrosContabeis::TfrmRegistrosContabeis(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(Q("frmRegistrosContabeis"));
    RegistraSelecaoContabil();
    dmRegistros = std::make_unique<TEnviaRegistrosContabeis>();
    // The screen owns these adapters and the controller receives plain pointers to them, so they
    // must stay alive as long as the controller may call them.
    m_dialogos = std::make_unique<TDialogosTela>(this);
    m_aguarde = std::make_unique<TAguardeTela>();
    dmRegistros->FMensagens = m_dialogos.get();
    dmRegistros->FMotivoDescricao = m_dialogos.get();
    dmRegistros->FAguarde = m_aguarde.get();
    MontaTela();
    // Has to follow MontaTela, because the adapter is given the bar and the label created there.
    m_progresso = std::make_unique<TProgressoTela>(Progresso, lblProgresso);
    dmRegistros->FProgresso = m_progresso.get();
    dmRegistros->FlblProgresso = m_progresso.get();
    GridEnvioAux->SetDataSet(dmRegistros->QryEnvioAux.get());
    gridEnvio->SetDataSet(dmRegistros->qryEnvio.get());
    gridCancela->SetDataSet(dmRegistros->qryCancela.get());
    gridParcial->SetDataSet(dmRegistros->qryEnvioP.get());

    // The aux tab exists from exercise 2026 on; the parts tab is never shown.
    MostraAba(tsParcial, false);
    // Exercise "2025" hides the tab and "2026" shows it; a blank or non-numeric exercise counts as
    // 0 and hides it too.
    MostraAba(tsAuxEnvio, StrToIntDef(dmRegistros->CadCli().Exercicio().trimmed(), 0) > 2025);
}

TfrmRegistrosContabeis::~TfrmRegistrosContabeis()
{
    // The program ends during a run: it stops before its next step and no question waits.
    m_execucao.Aguarda();
    // Needs the checkbox, which still exists here because child widgets are destroyed later, by
    // the QWidget base. If closeEvent has already saved, this call does nothing.
    SalvaOpcoes();
    // The grids are child widgets and outlive dmRegistros, a member destroyed before the QWidget
    // base. Detaching them here keeps them from pointing at datasets that are gone.
    for (TZOMPDBGridConsulta* g : {GridEnvioAux, gridEnvio, gridCancela, gridParcial})
        g->SetDataSet(nullptr);
}

// Creates the controls and connects the signals last, so filling the month list and clearing its
// choice does not run cbPeriodoChange while the screen is half built.
void TfrmRegistrosContabeis::MontaTela()
{
    auto* layout = new QVBoxLayout(this);
    lblTitulo = CriaFaixaTitulo(this, Q("lblTitulo"), Q("Enviar Informações - Registros Contábeis"), 30);
    layout->addWidget(lblTitulo);

    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(Q("Entidade"), this), 0, 0);
    EdtEmpresa = new QLineEdit(this);
    EdtEmpresa->setObjectName(Q("EdtEmpresa"));
    EdtEmpresa->setMaximumWidth(80);
    // Accepts digits only, but also an empty text, so the handlers still test for a blank entity.
    EdtEmpresa->setValidator(new QRegularExpressionValidator(QRegularExpression(Q("\\d*")), EdtEmpresa));
    EdtEmpresa->installEventFilter(this);
    topo->addWidget(EdtEmpresa, 0, 1);
    spEntidade = new QToolButton(this);
    spEntidade->setObjectName(Q("spEntidade"));
    spEntidade->setText(Q("..."));
    spEntidade->setToolTip(Q("Consulta tabela de Entidades"));
    topo->addWidget(spEntidade, 0, 2);
    NomeEmpresa = new QLabel(this);
    NomeEmpresa->setObjectName(Q("NomeEmpresa"));
    topo->addWidget(NomeEmpresa, 0, 3, 1, 3);
    topo->addWidget(new QLabel(Q("Mês"), this), 1, 0);
    cbPeriodo = new QComboBox(this);
    cbPeriodo->setObjectName(Q("cbPeriodo"));
    // Each item carries its month number as data, and the handlers read that instead of the list
    // position: the first item, at index 0, gives 1.
    for (int m = 1; m <= 12; ++m)
        cbPeriodo->addItem(TEnviaRegistrosContabeis::CaptionMes(m), QString::number(m));
    // Starts with no month chosen; index -1 is the state the handlers test before using the month.
    cbPeriodo->setCurrentIndex(-1);
    topo->addWidget(cbPeriodo, 1, 1, 1, 2);
    btnImprimir = CriaBotao(this, Q("btnImprimir"), Q("&Monitor de Registros"));
    topo->addWidget(btnImprimir, 1, 5);
    topo->setColumnStretch(6, 1);
    layout->addLayout(topo);

    lblProgresso = new QLabel(Q("Progresso Geral de Criação dos Arquivos de Envio ao Tribunal de Contas"), this);
    lblProgresso->setObjectName(Q("lblProgresso"));
    layout->addWidget(lblProgresso);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(Q("Progresso"));
    Progresso->setRange(0, 100);
    Progresso->setValue(0);
    layout->addWidget(Progresso);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(Q("PageControl"));
    // Appends to the page's existing layout, so it is called after CriaGrade and the legend lands
    // below the grid.
    auto legenda = [](QWidget* aba) {
        auto* l = new QLabel(Q("Já foi enviado"), aba);
        l->setStyleSheet(Q("color: rgb(0, 128, 0); font-weight: bold; font-style: italic;"));
        aba->layout()->addWidget(l);
    };
    tsAuxEnvio = CriaPagina(PageControl, Q("tsAuxEnvio"), Q("Dados Aux para Envio"));
    GridEnvioAux = CriaGrade(tsAuxEnvio, Q("GridEnvioAux"), true);
    // The kColunaVisualizar column is the one GridEnvioAuxCellClick reacts to; a click on the
    // other columns opens nothing.
    GridEnvioAux->Modelo()->SetColunas(
        {{Q("ENVIAR"), QString()}, {Q("TIPO"), Q("Registro")}, {kColunaVisualizar, Q("Selecionar Registros")}});
    tsEnvia = CriaPagina(PageControl, Q("tsEnvia"), Q("Dados para envio"));
    gridEnvio = CriaGrade(tsEnvia, Q("gridEnvio"), false);
    legenda(tsEnvia);
    tsCancela = CriaPagina(PageControl, Q("tsCancela"), Q("Cancelar Dados Enviados"));
    gridCancela = CriaGrade(tsCancela, Q("gridCancela"), false);
    legenda(tsCancela);
    // Both grids need the kColunaVisualizar field in their datasets: besides being a column, its
    // value decides whether CriaGrade's drawing code paints the row green.
    for (TZOMPDBGridConsulta* g : {gridEnvio, gridCancela})
        g->Modelo()->SetColunas({{Q("ENVIAR"), QString()},
                                 {Q("TIPO"), Q("Registro")},
                                 {Q("LIBERADO"), Q("Liberado para envio")},
                                 {kColunaVisualizar, Q("Informações armazenadas")}});
    tsParcial = CriaPagina(PageControl, Q("tsParcial"), Q("Dados Para envio(Parcial)"));
    gridParcial = CriaGrade(tsParcial, Q("gridParcial"), false);
    // The parts are only listed, so this grid gets neither a checkbox nor a field to keep ticks
    // in.
    gridParcial->SetCheckBox(false);
    gridParcial->SetCampoCK(QString());
    gridParcial->Modelo()->SetColunas({{Q("parte_nome"), Q("Parte")},
                                       {Q("primeira_sequencia"), Q("Primeira Sequência")},
                                       {Q("ultima_sequencia"), Q("Última Sequência")},
                                       {Q("total_registros"), Q("Registros")},
                                       {Q("TIPO"), Q("Registro")},
                                       {Q("LIBERADO"), Q("Liberado para envio")},
                                       {Q("VISUALIZA"), Q("Informações armazenadas")},
                                       {Q("CHAVE_CONTABIL"), Q("Chave do Pacote")}});
    // No widths are designed for these grids: each column as wide as its title and texts.
    for (TZOMPDBGridConsulta* g : {GridEnvioAux, gridEnvio, gridCancela})
        ColunasAoConteudo(g);
    ColunasAoConteudo(gridParcial, 0);
    tsJSON = CriaPagina(PageControl, Q("tsJSON"), Q("Analise(Json)"));
    MEMOJson = CriaMemo(tsJSON, Q("MEMOJson"));
    tsLog = CriaPagina(PageControl, Q("tsLog"), Q("Log de Envio"));
    MEMOLog = CriaMemo(tsLog, Q("MEMOLog"));
    layout->addWidget(PageControl, 1);

    auto* rodape = new QHBoxLayout;
    ckApenasJson = new QCheckBox(Q("Gerar Json somente para análise"), this);
    ckApenasJson->setObjectName(Q("ckApenasJson"));
    ckHomologacao = new QCheckBox(Q("Enviar para o Ambiente de Homologação"), this);
    ckHomologacao->setObjectName(Q("ckHomologacao"));
    ckResto = new QCheckBox(Q("Não utilizar formatação padrão nos restos"), this);
    ckResto->setObjectName(Q("ckResto"));
    for (QCheckBox* c : {ckApenasJson, ckHomologacao, ckResto})
        rodape->addWidget(c);
    rodape->addStretch(1);
    btnenviar = CriaBotao(this, Q("btnenviar"), Q("&Enviar Registros"));
    BtnFechar = CriaBotao(this, Q("BtnFechar"), Q("Fecha&r"));
    rodape->addWidget(btnenviar);
    rodape->addWidget(BtnFechar);
    layout->addLayout(rodape);

    // Wraps a handler so that it runs inside ExecutaProtegido, since an exception must not escape
    // from a slot into Qt's event loop. The function is captured by value because the connection
    // outlives this method.
    auto protegido = [this](std::function<void()> f) { return [this, f] { ExecutaProtegido(f, this); }; };
    connect(spEntidade, &QToolButton::clicked, this, protegido([this] { spEntidadeClick(); }));
    connect(cbPeriodo, &QComboBox::currentIndexChanged, this, protegido([this] { cbPeriodoChange(); }));
    connect(ckResto, &QCheckBox::clicked, this, protegido([this] { ckRestoClick(); }));
    connect(btnenviar, &QPushButton::clicked, this, protegido([this] { btnenviarClick(); }));
    connect(BtnFechar, &QPushButton::clicked, this, [this] { BtnFecharClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, protegido([this] { btnImprimirClick(); }));
    connect(GridEnvioAux, &QTableView::clicked, this, [this](const QModelIndex& i) {
        ExecutaProtegido([this, i] { GridEnvioAuxCellClick(i.row(), i.column()); }, this);
    });
}

// Creates a grid and adds it to the page's layout, with one of two ways of drawing cells:
// comSelecao leaves the drawing to DesenhaVisualizar, otherwise the rows of sent packages are
// repainted in green. The drawing function keeps copies of g and comSelecao, as it runs long after
// this method returns.
TZOMPDBGridConsulta* TfrmRegistrosContabeis::CriaGrade(QWidget* aba, const QString& nome, bool comSelecao)
{
    auto* g = new TZOMPDBGridConsulta(aba);
    g->setObjectName(nome);
    ListraGrade(g);
    g->OnDrawColumnCell = [g, comSelecao](QPainter* p, const QRect& r, int coluna, Field* campo,
                                          const QStyleOptionViewItem& opt) {
        // The drawing call brings the column but not the row, so the row is found from the centre
        // of the cell's rectangle; it is negative when no row lies there.
        const int linha = g->indexAt(r.center()).row();
        if (linha < 0)
            return;
        if (comSelecao) {
            DesenhaVisualizar(g, p, r, coluna, campo, opt);
            return;
        }
        const QModelIndex i = g->Modelo()->index(linha, coluna);
        // Asks for the background that fits the selected or focused state, so that a repainted
        // cell keeps its highlight.
        const QColor fundo = g->CorDaCelula(i, opt.state & (QStyle::State_Selected | QStyle::State_HasFocus));
        // A package already sent: its text in green.
        const QString enviado = TDataSetModel::Texto(g->Modelo()->ValorCampo(linha, kColunaVisualizar));
        // The test looks at the same field of the row whichever column is being drawn, so the
        // whole row turns green except ENVIAR, whose cell is left alone to keep its tick.
        if (enviado != u"Sim" || !campo || campo->FieldName() == u"ENVIAR")
            return;
        // Covers the cell first, so the green text does not land on top of text already there.
        p->fillRect(r, fundo);
        p->setPen(kVerde);
        p->drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    g->Modelo()->data(i, Qt::DisplayRole).toString());
    };
    aba->layout()->addWidget(g);
    return g;
}

bool TfrmRegistrosContabeis::AbaVisivel(QWidget* aba) const
{
    // The leading :: reaches the free function, which the member of the same name would otherwise
    // hide.
    return ::AbaVisivel(PageControl, aba);
}

void TfrmRegistrosContabeis::MostraAba(QWidget* aba, bool visivel, bool frente)
{
    ::MostraAba(PageControl, aba, visivel, frente);
}

void TfrmRegistrosContabeis::showEvent(QShowEvent* e)
{
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored. Stopping there keeps the tab and options the user had; a show made by the program
    // sets them up again.
    QWidget::showEvent(e);
    if (e->spontaneous())
        return;
    PageControl->setCurrentWidget(AbaVisivel(tsAuxEnvio) ? tsAuxEnvio : tsEnvia);
    MostraAba(tsLog, false);
    MostraAba(tsJSON, false);
    ckResto->setChecked(false);
    FValorCkResto = dmINIPtr() ? dmINIPtr()->GET_INI(kArquivoIni, kSecaoIni, kChaveResto) : QString();
    // Only a stored "1" ticks the box; "0", an empty value or no ini object leaves it clear.
    // setChecked does not emit clicked, so the notice of ckRestoClick does not appear here.
    ckResto->setChecked(FValorCkResto == u"1");
}

// Called from both closeEvent and the destructor; the flag lets only the first call write.
void TfrmRegistrosContabeis::SalvaOpcoes()
{
    if (m_opcoesSalvas)
        return;
    m_opcoesSalvas = true;
    if (TdmINI* ini = dmINIPtr())
        ini->SET_INI(kArquivoIni, kSecaoIni, kChaveResto, ckResto->isChecked() ? Q("1") : Q("0"));
}

// Leaving the entity field, or pressing Enter, Up or Down in it, triggers the look-up. A focus
// loss caused by a popup, such as the field's context menu, does not count as leaving.
bool TfrmRegistrosContabeis::eventFilter(QObject* o, QEvent* e)
{
    if (o == EdtEmpresa) {
        const bool tecla = e->type() == QEvent::KeyPress;
        const int k = tecla ? static_cast<QKeyEvent*>(e)->key() : 0;
        if ((e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
            || (tecla && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down || k == Qt::Key_Up))) {
            ExecutaProtegido([this] { EdtEmpresaExit(); }, this);
            // The key is consumed once handled, while a focus change goes on to the field, which
            // needs it for its own state.
            if (tecla)
                return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---- Entity and month --------------------------------------------------------------------------

void TfrmRegistrosContabeis::EdtEmpresaExit()
{
    // The search takes the focus away: no second look-up meanwhile.
    if (m_verificandoEmpresa || TextoEmBranco(EdtEmpresa->text()))
        return;
    m_verificandoEmpresa = true;
    // Clears the flag on every way out, including an exception; left set, it would block all later
    // look-ups.
    const auto sai = qScopeGuard([this] { m_verificandoEmpresa = false; });
    // No value means the code was not found: the old name is cleared and the search dialog opens
    // instead.
    if (const std::optional<QString> nome = dmRegistros->LocalizaEmpresa(EdtEmpresa->text())) {
        NomeEmpresa->setText(*nome);
    } else {
        NomeEmpresa->clear();
        spEntidadeClick();
    }
}

void TfrmRegistrosContabeis::spEntidadeClick()
{
    TFrmPesquisar f(this);
    f.LabTitulo->setText(Q("Pesquisar Entidade"));
    f.VarPesqSQL = dmRegistros->SqlPesquisaEmpresa();
    // Fields are read only after an accepted dialog with an open, non-empty result, so cancelling
    // leaves the entity and its name as they were.
    if (f.exec() == QDialog::Accepted && f.qryPesquisa->Active() && !f.qryPesquisa->IsEmpty()) {
        EdtEmpresa->setText(f.qryPesquisa->FieldByName(Q("EMPRESA")).AsString());
        NomeEmpresa->setText(f.qryPesquisa->FieldByName(Q("NOME")).AsString());
        // Setting the text by code does not run EdtEmpresaExit, so the controller is told of the
        // chosen entity here.
        dmRegistros->LocalizaEmpresa(EdtEmpresa->text());
    }
    // The field is disabled during a run, and then the focus is left where it is.
    if (EdtEmpresa->isEnabled())
        EdtEmpresa->setFocus();
}

void TfrmRegistrosContabeis::cbPeriodoChange()
{
    // Without an entity or a month there is nothing to look up, so the grids keep their present
    // rows.
    if (EdtEmpresa->text().trimmed().isEmpty() || cbPeriodo->currentIndex() < 0)
        return;
    PageControl->setCurrentWidget(tsEnvia);
    Reabre(true);
}

void TfrmRegistrosContabeis::Reabre(bool progresso)
{
    // The controller takes both values from its own fields, so they are set before AbreStatus.
    dmRegistros->FEmpresa = EdtEmpresa->text();
    dmRegistros->FMes = cbPeriodo->currentData().toString().toInt();
    // After a run the bar and label keep what the run left.
    dmRegistros->FProgresso = progresso ? m_progresso.get() : nullptr;
    dmRegistros->FlblProgresso = progresso ? m_progresso.get() : nullptr;
    // Puts the adapters back even if AbreStatus throws; otherwise one quiet reopening would leave
    // later ones without a progress display.
    const auto repoe = qScopeGuard([this] {
        dmRegistros->FProgresso = m_progresso.get();
        dmRegistros->FlblProgresso = m_progresso.get();
    });
    dmRegistros->AbreStatus();
    // Reloaded only after AbreStatus has reopened the rows. The parts grid is not among them:
    // FimExecucao reloads it after CarregaPartes.
    for (TZOMPDBGridConsulta* g : {GridEnvioAux, gridEnvio, gridCancela})
        g->Recarrega();
}

void TfrmRegistrosContabeis::ckRestoClick()
{
    // The notice needs a stored "0": with "1" or nothing stored, ticking the box shows no message.
    if (ckResto->isChecked() && FValorCkResto == u"0")
        MensagemOK(Q("Ative esta opção apenas se os lançamentos de exercícios anteriores não foram processados via "
                     "sistema Brantova."),
                   TMsgDlgType::mtInformation);
}

void TfrmRegistrosContabeis::GridEnvioAuxCellClick(int linha, int coluna)
{
    const Field* f = GridEnvioAux->Modelo()->CampoDaColuna(coluna);
    DataSet* lista = GridEnvioAux->GetDataSet();
    // Ignores clicks outside the selection column and rows the dataset does not have, before the
    // record is moved.
    if (!f || f->FieldName() != kColunaVisualizar || !lista || !lista->Active() || linha < 0 || linha >= lista->RecordCount())
        return;
    // Grid rows count from 0 and records from 1, so a click on row 0 goes to record 1. The TIPO
    // and EMPRESA read below are those of this record.
    lista->SetRecNo(linha + 1);
    auto aguarde = [](bool mostra) {
        if (Tdm* d = dmPtr())
            d->ShowCarregando(mostra, Q("Aguarde..."), 0, 0, 12);
    };
    aguarde(true);
    // Also hides the wait window if creating or filling the dialog throws before the timer has
    // run.
    const auto esconde = qScopeGuard([aguarde] { aguarde(false); });
    TfrmVisualizarInformacoes dialogo(this);
    dialogo.vTipo = lista->FieldByName(Q("TIPO")).AsString();
    dialogo.vEmpresa = lista->FieldByName(Q("EMPRESA")).AsString();
    // The wait window covers the loading only: it goes once the dialog is up.
    QTimer::singleShot(0, &dialogo, [aguarde] { aguarde(false); });
    // The zero-delay timer set above fires from the event loop that exec starts, not before it.
    dialogo.exec();
}

// ---- Run ---------------------------------------------------------------------------------------

void TfrmRegistrosContabeis::Habilita(bool habilita)
{
    // The other controls stay enabled: the run works on values copied at its start, so changing
    // them does not alter it.
    EdtEmpresa->setEnabled(habilita);
    btnenviar->setEnabled(habilita);
}

void TfrmRegistrosContabeis::btnenviarClick()
{
    // One run at a time: a further call while the worker is busy does nothing.
    if (Executando())
        return;
    MEMOJson->clear();
    MEMOLog->clear();
    QWidget* atual = PageControl->currentWidget();
    int aba = -1;
    // The open tab decides what is run, and the parts tab counts as the send tab. Any other page,
    // such as the log, leaves aba at -1 and ends in the message below.
    if (atual == tsEnvia || atual == tsParcial)
        aba = TEnviaRegistrosContabeis::tsEnvia;
    else if (atual == tsAuxEnvio)
        aba = TEnviaRegistrosContabeis::tsAuxEnvio;
    else if (atual == tsCancela)
        aba = TEnviaRegistrosContabeis::tsCancela;
    if (aba < 0) {
        MensagemOK(Q("Selecione a aba de envio de dados!!!"), TMsgDlgType::mtInformation);
        return;
    }
    // Every path from here on must reach FimExecucao, which enables the controls again.
    Habilita(false);
    try {
        // The run's controller, with an attachment of its own opened on the worker; it sees the
        // entity, month, options and ticks of the screen as they are now.
        auto c = std::make_unique<TEnviaRegistrosContabeis>(TEnviaRegistrosContabeis::ConexaoDaSessao());
        c->FAguarde = &m_execucao.Prepara(MEMOLog, MEMOJson, Progresso, lblProgresso, aba).Aguarde();
        c->FEmpresa = EdtEmpresa->text();
        // A month of 0 stands for none chosen, and the worker then skips AbreStatus.
        c->FMes = cbPeriodo->currentIndex() < 0 ? 0 : cbPeriodo->currentData().toString().toInt();
        c->FckApenasJson = ckApenasJson->isChecked();
        c->FckHomologacao = ckHomologacao->isChecked();
        c->FckResto = ckResto->isChecked();
        // Copied now because c is moved into Inicia, while the closing callback still needs the
        // value.
        const bool apenasJson = c->FckApenasJson;
        // The ticks live in the screen's datasets, which the worker must not touch. They are read
        // here and travel as lists of types, to be marked again in the worker's own datasets.
        const QStringList envio = TiposMarcados(*dmRegistros->qryEnvio);
        const QStringList cancela = TiposMarcados(*dmRegistros->qryCancela);
        const QStringList aux = TiposMarcados(*dmRegistros->QryEnvioAux);
        m_execucao.Inicia<TEnviaRegistrosContabeis>(
            std::move(c), Q("EnvioRegistrosContabeis"),
            [envio, cancela, aux](TEnviaRegistrosContabeis& c) {
                // The order matters: the entity is located, AbreStatus opens the rows, MarcaTipos
                // ticks them, and only then does EnviaRegistros run. A blank entity or month skips
                // its step but still reaches EnviaRegistros.
                if (!c.FEmpresa.trimmed().isEmpty())
                    c.LocalizaEmpresa(c.FEmpresa);
                if (c.FMes > 0)
                    c.AbreStatus();
                MarcaTipos(*c.qryEnvio, envio);
                MarcaTipos(*c.qryCancela, cancela);
                MarcaTipos(*c.QryEnvioAux, aux);
                c.EnviaRegistros();
            },
            [this, aba, apenasJson](const QString& erro) { FimExecucao(erro, aba, apenasJson); });
    } catch (const std::exception& e) {
        // Errors raised while preparing or starting the run take the same ending as a finished
        // one, so the controls do not stay disabled.
        FimExecucao(TextoErro(e), aba, false);
    }
}

// Closes a run: it reports the error if there is one, shows the result page, refreshes the grids,
// enables the controls and then emits ExecucaoTerminou. The refresh also follows a failed run.
void TfrmRegistrosContabeis::FimExecucao(const QString& erro, int aba, bool apenasJson)
{
    m_aguarde->Esconde();

    if (!erro.isEmpty())
        MensagemOK(erro, TMsgDlgType::mtError);
    // Only one result page is left visible: the JSON page after an only-JSON run, the log page
    // otherwise.
    MostraAba(apenasJson ? tsLog : tsJSON, false);
    MostraAba(apenasJson ? tsJSON : tsLog, true, true);
    // The status reflects the run; the parts list its parts (a cancellation removes them).
    ExecutaProtegido(
        [this, aba] {
            if (cbPeriodo->currentIndex() < 0 || TextoEmBranco(EdtEmpresa->text()))
                return;
            Reabre(false);
            // A run from the aux tab leaves the parts list as it is.
            if (aba == TEnviaRegistrosContabeis::tsEnvia || aba == TEnviaRegistrosContabeis::tsCancela) {
                dmRegistros->CarregaPartes();
                gridParcial->Recarrega();
            }
        },
        this);
    // Comes before the signal, so that whoever listens finds the entity field and the send button
    // enabled.
    Habilita(true);
    emit ExecucaoTerminou();
}

void TfrmRegistrosContabeis::btnImprimirClick()
{
    TfrmSituacaoContabil f(this);
    f.exec();
}

void TfrmRegistrosContabeis::BtnFecharClick()
{
    FechaTela(this);
}

void TfrmRegistrosContabeis::closeEvent(QCloseEvent* e)
{
    // Refuses the close while the worker is busy. Destroying the screen does not pass through this
    // refusal, which is why the destructor waits for the run itself.
    if (Executando()) {
        e->ignore();
        MensagemOK(kNaoFecha, TMsgDlgType::mtInformation);
        return;
    }
    SalvaOpcoes();
    e->accept();
}
