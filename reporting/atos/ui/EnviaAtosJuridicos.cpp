/*
 * Runs the screen on which the user picks an entity, marks records by kind and starts a run that
 * sends or cancels them. Leaving the entity field looks up the name and reopens both kind lists; a
 * click in a list's selection column opens the record dialog and then refreshes the lists the same
 * way. The send button copies the marked kinds and options to a second controller made for the
 * run, whose end comes back through FimExecucao. m_empresaLista holds the entity the lists were
 * opened for and is empty when they are closed for want of one.
 */
#include "reporting/atos/ui/EnviaAtosJuridicos.h"

#include "data/AppException.h"
#include "data/Caminhos.h"
#include "data/FuncoesGerais.h"
#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "data/ui/ImagensGerais.h"
#include "data/ui/Pesquisar.h"
#include "platform/db/Value.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Paineis.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/atos/DmAtosJuridicos.h"
#include "reporting/atos/ui/SelecaoAtos.h"
#include "reporting/core/DmeTalvor.h"
#include "reporting/core/TextosEnvio.h"
#include "reporting/core/ui/PartesTela.h"
#include "reporting/core/ui/TelaControlador.h"
#include "reporting/core/ui/VisualizarInformacoes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

const QString& TfrmAtosJuridicos::kPerguntaFecharEnviando = TFechamentoComExecucao::kPerguntaFecharExecucao;

TfrmAtosJuridicos::TfrmAtosJuridicos(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAtosJuridicos"));
    RegistraSelecaoAtos();
    _dm = std::make_unique<TDmAtosJuridicos>();
    dmeTalvor = std::make_unique<TdmeTalvor>();
    m_dialogos = std::make_unique<TDialogosTela>(this);
    // The controller gets bare pointers to helpers this screen owns, so they must stay alive for
    // as long as the controller may call them.
    _dm->FMensagens = m_dialogos.get();
    _dm->FMotivoDescricao = m_dialogos.get();
    // Has to come before the lines below, which use the tab widget and the grids created in it.
    MontaTela();
    m_abas = std::make_unique<TAbasTela>(RzPageControl1);
    _dm->FPageControl = m_abas.get();
    gridEnvio->SetDataSet(_dm->qryEnviaAtosJuridicos.get());
    gridCancela->SetDataSet(_dm->qryCancelaAtosJuridicos.get());
}

TfrmAtosJuridicos::~TfrmAtosJuridicos()
{
    // The program ends during a run: it stops between two records and no question waits.
    m_execucao.Aguarda();
    // The grids are child widgets, which QWidget destroys only after the members of this class are
    // gone, the controller and its queries included. Detaching them here keeps them from holding
    // pointers to destroyed queries.
    for (TZOMPDBGridConsulta* g : {gridEnvio, gridCancela})
        g->SetDataSet(nullptr);
}

void TfrmAtosJuridicos::MontaTela()
{
    auto* layout = new QVBoxLayout(this);
    lblTitulo = CriaFaixaTitulo(this, QStringLiteral("lblTitulo"), QStringLiteral("Enviar Informações - Atos Juridicos"), 30);
    layout->addWidget(lblTitulo);

    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Entidade"), this), 0, 0);
    EdtEmpresa = new QLineEdit(this);
    EdtEmpresa->setObjectName(QStringLiteral("EdtEmpresa"));
    EdtEmpresa->setMaximumWidth(80);
    // Restricts what can be typed to digits, as the text is later converted with StrToInt. The
    // star also lets the field be empty, a case EdtEmpresaExit handles.
    EdtEmpresa->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdtEmpresa));
    EdtEmpresa->installEventFilter(this);
    topo->addWidget(EdtEmpresa, 0, 1);
    spEntidade = new QToolButton(this);
    spEntidade->setObjectName(QStringLiteral("spEntidade"));
    spEntidade->setText(QStringLiteral("..."));
    spEntidade->setToolTip(QStringLiteral("Consulta tabela de Entidades"));
    topo->addWidget(spEntidade, 0, 2);
    NomeEmpresa = new QLabel(QStringLiteral("???"), this);
    NomeEmpresa->setObjectName(QStringLiteral("NomeEmpresa"));
    topo->addWidget(NomeEmpresa, 0, 3);
    topo->setColumnStretch(3, 1);
    layout->addLayout(topo);

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    tsEnvia = CriaPagina(RzPageControl1, QStringLiteral("tsEnvia"), QStringLiteral("Dados para envio"));
    gridEnvio = CriaGradeTipos(tsEnvia, QStringLiteral("gridEnvio"), false);
    tsCancela = CriaPagina(RzPageControl1, QStringLiteral("tsCancela"), QStringLiteral("Cancelar Dados Enviados"));
    gridCancela = CriaGradeTipos(tsCancela, QStringLiteral("gridCancela"), true);
    tsJson = CriaPagina(RzPageControl1, QStringLiteral("tsJson"), QStringLiteral("Analise(Json)"));
    MEMOJson = CriaMemo(tsJson, QStringLiteral("MEMOJson"));
    MEMOJson->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tsLog = CriaPagina(RzPageControl1, QStringLiteral("tsLog"), QStringLiteral("Log de Envio"));
    MEMOLog = CriaMemo(tsLog, QStringLiteral("MEMOLog"));
    tsVerificacoes = CriaPagina(RzPageControl1, QStringLiteral("tsVerificacoes"), QStringLiteral("Verificações Iniciais"));
    memoVerifica = CriaMemo(tsVerificacoes, QStringLiteral("memoVerifica"));
    layout->addWidget(RzPageControl1, 1);

    lblProgresso = new QLabel(QStringLiteral("Progresso Geral de Criação dos Arquivos de Envio ao Tribunal de Contas"), this);
    lblProgresso->setObjectName(QStringLiteral("lblProgresso"));
    layout->addWidget(lblProgresso);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    Progresso->setRange(0, 100);
    Progresso->setValue(0);
    layout->addWidget(Progresso);

    auto* rodape = new QHBoxLayout;
    ckApenasJson = new QCheckBox(QStringLiteral("Gerar Apenas o Json para analise"), this);
    ckApenasJson->setObjectName(QStringLiteral("ckApenasJson"));
    ckHomologacao = new QCheckBox(QStringLiteral("Enviar para o Ambiente de Homologação"), this);
    ckHomologacao->setObjectName(QStringLiteral("ckHomologacao"));
    rodape->addWidget(ckApenasJson);
    rodape->addWidget(ckHomologacao);
    rodape->addStretch(1);
    btnenviar = CriaBotao(this, QStringLiteral("btnenviar"), QStringLiteral("&Enviar Registros"));
    BtnFechar = CriaBotao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fecha&r"));
    rodape->addWidget(btnenviar);
    rodape->addWidget(BtnFechar);
    layout->addLayout(rodape);

    // Qt does not support exceptions leaving a slot, so the handlers run inside ExecutaProtegido.
    // The inner lambda copies f because it is called long after this one has returned.
    auto protegido = [this](std::function<void()> f) { return [this, f] { ExecutaProtegido(f, this); }; };
    connect(spEntidade, &QToolButton::clicked, this, protegido([this] { spEntidadeClick(); }));
    connect(btnenviar, &QPushButton::clicked, this, protegido([this] { btnenviarClick(); }));
    connect(BtnFechar, &QPushButton::clicked, this, [this] { FechaTela(this); });
}

TZOMPDBGridConsulta* TfrmAtosJuridicos::CriaGradeTipos(QWidget* aba, const QString& nome, bool cancela)
{
    auto* g = new TZOMPDBGridConsulta(aba);
    g->setObjectName(nome);
    // Odd rows (239, 239, 230), even rows (247, 247, 239); the focus and current line keep the
    // grid's own (247, 222, 156).
    ListraGrade(g);
    // The widths below go by position in this list, so a column moved or added here needs them
    // changed too. The click handler goes by field name and does not depend on the order.
    g->Modelo()->SetColunas({{QStringLiteral("ENVIAR"), QString()},
                             {QStringLiteral("TIPO"), QStringLiteral("Registro")},
                             {kColunaVisualizar, QStringLiteral("Selecionar Registros")},
                             {QStringLiteral("QTDENVIAR"), QStringLiteral("Qtd. Selecionada")},
                             {QStringLiteral("QTDENVIADO"), QStringLiteral("Qtd. Enviado")},
                             {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição Envio")}});
    g->setColumnWidth(0, 23);
    g->setColumnWidth(1, 321);
    g->setColumnWidth(2, 115);
    g->setColumnWidth(3, 97);
    g->setColumnWidth(4, cancela ? 80 : 81);
    if (cancela)
        g->setColumnWidth(5, 605);
    else
        g->horizontalHeader()->setStretchLastSection(true); // the description takes the rest
    g->OnDrawColumnCell = [g](QPainter* p, const QRect& r, int coluna, Field* campo, const QStyleOptionViewItem& opt) {
        DesenhaVisualizar(g, p, r, coluna, campo, opt);
    };
    connect(g, &QTableView::clicked, this, [this, g](const QModelIndex& i) {
        // Only the selection column reacts. The field can be null, hence the test before its name
        // is read.
        const Field* f = g->Modelo()->CampoDaColuna(i.column());
        if (f && f->FieldName() == kColunaVisualizar)
            ExecutaProtegido([this, g, i] { ClicaVisualizar(g, i.row()); }, this);
    });
    aba->layout()->addWidget(g);
    return g;
}

bool TfrmAtosJuridicos::AbaVisivel(QWidget* aba) const
{
    // The leading :: reaches the free function, which the member of the same name hides inside the
    // class.
    return ::AbaVisivel(RzPageControl1, aba);
}

void TfrmAtosJuridicos::MostraAba(QWidget* aba, bool visivel, bool frente)
{
    ::MostraAba(RzPageControl1, aba, visivel, frente);
}

void TfrmAtosJuridicos::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. The user's page and the result pages then stay as they are; only a show made by
    // the program resets them.
    if (e->spontaneous())
        return;
    RzPageControl1->setCurrentWidget(tsEnvia);
    for (QWidget* a : {tsLog, tsJson, tsVerificacoes})
        MostraAba(a, false);
}

bool TfrmAtosJuridicos::eventFilter(QObject* o, QEvent* e)
{
    if (o == EdtEmpresa) {
        const bool tecla = e->type() == QEvent::KeyPress;
        const int k = tecla ? static_cast<QKeyEvent*>(e)->key() : 0;
        // Leaving it for another control of the screen; a dialog or another window taking the
        // focus is no leaving.
        const bool saiu = e->type() == QEvent::FocusOut
                          && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason
                          && static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason;
        // Return, Enter and the vertical arrows confirm the entity just as leaving the field does.
        if (saiu
            || (tecla && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down || k == Qt::Key_Up))) {
            ExecutaProtegido([this] { EdtEmpresaExit(); }, this);
            // The key is used up here and does not reach the line edit. A focus event has to go
            // on, so that the edit can finish its own handling of losing the focus.
            if (tecla)
                return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------
// Entity

void TfrmAtosJuridicos::EdtEmpresaExit()
{
    // The search dialog and the focus changes made from here can send the field another focus
    // event, which would enter this method again through eventFilter. The flag drops such nested
    // calls, and the guard clears it on every way out, exceptions included.
    if (m_verificandoEmpresa)
        return;
    m_verificandoEmpresa = true;
    const auto sai = qScopeGuard([this] { m_verificandoEmpresa = false; });

    memoVerifica->clear();
    MostraAba(tsVerificacoes, false);
    if (TextoEmBranco(EdtEmpresa->text()))
        return;
    if (const std::optional<QString> nome = dmeTalvor->NomeEntidadeAtiva(EdtEmpresa->text())) {
        NomeEmpresa->setText(*nome);
        // Set only once the name was found, and before ReabreListas, which takes the entity from
        // this member and not from the field.
        m_empresaLista = EdtEmpresa->text().trimmed();
        ReabreListas();
        return;
    }
    // The lists never show the kinds of an entity other than the one typed.
    NomeEmpresa->clear();
    // With the member empty, ReabreListas closes both lists and leaves them closed, so no old rows
    // stand behind the search that opens next.
    m_empresaLista.clear();
    ReabreListas();
    spEntidadeClick();
}

void TfrmAtosJuridicos::spEntidadeClick()
{
    TFrmPesquisar f(this);
    f.LabTitulo->setText(QStringLiteral("Pesquisar Entidade"));
    f.VarPesqSQL = dmeTalvor->SqlPesquisaEntidades();
    // A cancelled search, a query that is not open or one without rows leaves the field and the
    // name as they were. The row is read while f, which owns the query, still exists.
    if (f.exec() == QDialog::Accepted && f.qryPesquisa->Active() && !f.qryPesquisa->IsEmpty()) {
        EdtEmpresa->setText(f.qryPesquisa->FieldByName(QStringLiteral("EMPRESA")).AsString());
        NomeEmpresa->setText(f.qryPesquisa->FieldByName(QStringLiteral("NOME")).AsString());
    }
    // The search fills only the field and the name. With the focus back in the field, Enter or
    // leaving it runs EdtEmpresaExit, which opens the lists for the chosen entity.
    if (EdtEmpresa->isEnabled())
        EdtEmpresa->setFocus();
}

void TfrmAtosJuridicos::ReabreListas()
{
    for (TZOMPDBGridConsulta* g : {gridEnvio, gridCancela}) {
        // The cast relies on the constructor having given both grids kind lists; a grid with
        // another sort of data set must not go through this loop.
        auto& lista = static_cast<TListaAtos&>(*g->GetDataSet());
        lista.Close();
        if (!m_empresaLista.isEmpty()) {
            lista.ParamByName(QStringLiteral("EMPRESA")).SetValue(StrToInt(m_empresaLista));
            lista.Open();
        }
        // Runs for a closed list too, so that the grid drops the rows of the previous entity.
        g->Recarrega();
    }
}

// ---------------------------------------------------------------------------------------------
// Selecting records

void TfrmAtosJuridicos::ClicaVisualizar(TZOMPDBGridConsulta* grid, int linha)
{
    DataSet* lista = grid->GetDataSet();
    // The click can refer to a row that is no longer there, or to a closed list; both are ignored
    // before the record is moved.
    if (!lista || !lista->Active() || linha < 0 || linha >= lista->RecordCount())
        return;
    // Grid rows count from 0 and records from 1: a click on row 0 selects record 1.
    lista->SetRecNo(linha + 1);
    const QString tipo = lista->FieldByName(QStringLiteral("TIPO")).AsString();
    Tdm* central = dmPtr();
    auto aguarde = [central](bool mostra) {
        if (central)
            central->ShowCarregando(mostra, QStringLiteral("Aguarde..."), 0, 0, 12);
    };
    aguarde(true);
    // Takes the notice away on every way out, also when building or running the dialog throws
    // before the timer below has fired.
    const auto fim = qScopeGuard([aguarde] { aguarde(false); });
    {
        TfrmVisualizarInformacoes f(this);
        f.vTipo = tipo;
        f.vEmpresa = EdtEmpresa->text();
        f.vNomeEmpresa = NomeEmpresa->text();
        f.vOrigem = QStringLiteral("Atos");
        if (grid == gridCancela)
            f.FCancela = true;
        else
            f.DataFiltro = dbvalue::toString(QDate::currentDate());
        // A zero timer fires only when an event loop runs, here the one inside exec, so the notice
        // stays while the dialog is being prepared and goes once it is running. With f as context,
        // the call is dropped if f is destroyed first.
        QTimer::singleShot(0, &f, [aguarde] { aguarde(false); });
        f.exec();
    }
    // The counts show the new marks.
    if (EdtEmpresa->isEnabled())
        EdtEmpresaExit();
}

// ---------------------------------------------------------------------------------------------
// Sending

void TfrmAtosJuridicos::HabilitaExecucao(bool habilita)
{
    // The entity field and the check boxes stay usable during a run, since btnenviarClick copies
    // their values into the run's controller. The close button stays usable too; closeEvent deals
    // with a run in progress.
    btnenviar->setEnabled(habilita);
    for (TZOMPDBGridConsulta* g : {gridEnvio, gridCancela})
        g->setEnabled(habilita);
}

void TfrmAtosJuridicos::TestaPastaResposta()
{
    const QString td = RetornaCaminho(QStringLiteral("TD"));
    const QString pasta = td + QStringLiteral("ETALVOR/");
    QFile teste(pasta + QStringLiteral("teste.tmp"));
    // Each step runs only if the one before succeeded. The comma closes the file before it is
    // removed and passes on the result of remove alone, so the folder must allow both creating and
    // deleting.
    const bool ok = QDir().mkpath(pasta) && teste.open(QIODevice::WriteOnly) && (teste.close(), teste.remove());
    // A failure is only reported; the method returns nothing and the caller goes on with the run.
    if (!ok)
        MensagemOK(QStringLiteral("Terminal não possui permissão na Pasta: ") + td, TMsgDlgType::mtInformation);
}

void TfrmAtosJuridicos::btnenviarClick()
{
    if (Executando())
        return;
    MEMOJson->clear();
    MEMOLog->clear();
    HabilitaExecucao(false);
    try {
        if (!_dm->TemArquivos()) {
            MensagemOK(QStringLiteral("Nenhuma informação selecionada para envio!"), TMsgDlgType::mtInformation);
            // The controls were disabled before this test, so each way out that starts no run must
            // enable them again: here directly, in the catch block through FalhaExecucao. After a
            // started run FimExecucao does it.
            HabilitaExecucao(true);
            return;
        }
        TestaPastaResposta();
        // The marks live in the screen's lists, while the run's controller has queries of its own.
        // They are taken out as plain lists of kinds here and set again by MarcaTipos.
        const QStringList envio = TiposMarcados(*_dm->qryEnviaAtosJuridicos);
        const QStringList cancela = TiposMarcados(*_dm->qryCancelaAtosJuridicos);
        // Taken from the entity the lists were opened for, so that it belongs to the marks just
        // read; an invalid QVariant means that no entity is loaded.
        const QVariant empresa = m_empresaLista.isEmpty() ? QVariant() : QVariant(StrToInt(m_empresaLista));

        // TransfereParametros: the run's own controller gets the screen's state.
        auto execucao = std::make_unique<TDmAtosJuridicos>(TSessaoControlador::ConexaoDaSessao());
        m_execucao.Prepara(MEMOLog, MEMOJson, Progresso, lblProgresso, RzPageControl1->currentIndex());
        execucao->FEmpresa = EdtEmpresa->text();
        execucao->FckApenasJson = ckApenasJson->isChecked();
        execucao->FckHomologacao = ckHomologacao->isChecked();
        // Read before the call below, which moves execucao away; the order in which arguments are
        // evaluated is not fixed, so reading it there could meet an empty pointer. The copy also
        // keeps FimExecucao in step with the run if the check box changes meanwhile.
        const bool apenasJson = execucao->FckApenasJson;
        // The first callback uses only the run's controller and captured copies, nothing of the
        // screen. The second updates the widgets and therefore captures this.
        m_execucao.Inicia<TDmAtosJuridicos>(
            std::move(execucao), QStringLiteral("EnvioAtos"),
            [envio, cancela, empresa](TDmAtosJuridicos& dm) {
                // Both lists are marked before EnviaInformacoes starts, so the run's controller
                // has the user's choice of kinds when it begins.
                MarcaTipos(*dm.qryEnviaAtosJuridicos, empresa, envio);
                MarcaTipos(*dm.qryCancelaAtosJuridicos, empresa, cancela);
                dm.EnviaInformacoes();
            },
            [this, apenasJson](const QString& erro) { FimExecucao(erro, apenasJson); });
    } catch (const std::exception& e) {
        // Catches what goes wrong up to the start of the run; an error reported at its end arrives
        // as text in FimExecucao. ExecucaoTerminou is not emitted on this path.
        FalhaExecucao(TextoErro(e));
    }
}

void TfrmAtosJuridicos::FimExecucao(const QString& erro, bool apenasJson)
{
    // An empty text means the run ended without an error.
    if (!erro.isEmpty()) {
        FalhaExecucao(erro);
    } else {
        // An only-JSON run ends on the JSON page, any other on the log page. The page hidden here
        // may still be showing from an earlier run of the other sort.
        MostraAba(apenasJson ? tsLog : tsJson, false);
        MostraAba(apenasJson ? tsJson : tsLog, true, true);
        HabilitaExecucao(true);
    }
    // Emitted after success and failure alike, and last, so that a receiver finds the controls
    // enabled again.
    emit ExecucaoTerminou();
}

void TfrmAtosJuridicos::FalhaExecucao(const QString& erro)
{
    MensagemOK(QStringLiteral("Erro ao enviar informações!\r\r") + erro, TMsgDlgType::mtError);
    // The log comes to the front even after an only-JSON run, so that whatever was logged before
    // the failure can be read.
    MostraAba(tsLog, true, true);
    Progresso->setValue(Progresso->maximum());
    HabilitaExecucao(true);
}

void TfrmAtosJuridicos::closeEvent(QCloseEvent* e)
{
    // The event itself is handed over, so whether the window closes while a run is active is
    // settled in m_execucao and not here.
    m_execucao.PodeFechar(e, kPerguntaFecharEnviando);
}
