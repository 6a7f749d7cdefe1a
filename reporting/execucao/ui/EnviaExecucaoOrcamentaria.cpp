/*
 * Runs the screen where an entity and a period are chosen, kinds of record are ticked in three
 * lists, and the ticked ones are processed. Leaving the entity field looks its code up and keeps
 * it in m_empresaLista; once an end date is given, the three lists are reopened with that value as
 * their parameter. A run never uses the screen's own controller: btnenviarClick copies ticks,
 * period and options into a second one, which m_execucao takes to a worker thread. FimExecucao
 * receives the outcome, brings the matching result page forward and enables the controls again.
 */
#include "reporting/execucao/ui/EnviaExecucaoOrcamentaria.h"

#include "data/AppException.h"
#include "data/Caminhos.h"
#include "data/DmIni.h"
#include "data/FuncoesGerais.h"
#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "data/ui/ImagensGerais.h"
#include "data/ui/Pesquisar.h"
#include "platform/db/Query.h"
#include "platform/rtl/Format.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/Paineis.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/core/DmeTalvor.h"
#include "reporting/core/ui/PartesTela.h"
#include "reporting/core/ui/TelaControlador.h"
#include "reporting/core/ui/VisualizarInformacoes.h"
#include "reporting/execucao/DmExecucaoApoio.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"
#include "reporting/execucao/ui/MonitorExecucao.h"
#include "reporting/execucao/ui/SelecaoExecucao.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

const QString TfrmExecucaoOrcamentaria::kSecaoIni = QStringLiteral("frmExecucaoOrcamentaria");
const QString& TfrmExecucaoOrcamentaria::kPerguntaFecharEnviando = TFechamentoComExecucao::kPerguntaFecharExecucao;

namespace {
const QString kArquivoIni = QStringLiteral("Velmorask.ini");
const QString kChaveAnOP = QStringLiteral("ckAnOP");
const QString kPreenchaData = QStringLiteral("Preencha a data das informações!");
} // namespace

// ---------------------------------------------------------------------------------------------

TfrmExecucaoOrcamentaria::TfrmExecucaoOrcamentaria(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmExecucaoOrcamentaria"));
    RegistraSelecaoExecucao();
    dmExecucao = std::make_unique<TDMExecucaoOrcamentaria>();
    dmeTalvor = std::make_unique<TdmeTalvor>();
    // The screen keeps ownership of the dialog, memo and tab adapters; the controller is handed
    // plain pointers to them, so they have to exist before it is put to work.
    m_dialogos = std::make_unique<TDialogosTela>(this);
    dmExecucao->FMensagens = m_dialogos.get();
    dmExecucao->FMotivoDescricao = m_dialogos.get();
    // MontaTela has to come before the adapters and the grid bindings below: until it has run,
    // memoVerifica, PageControl and the three grid pointers hold no widget.
    MontaTela();
    m_memoVerifica = std::make_unique<TMemoTela>(memoVerifica);
    m_abas = std::make_unique<TAbasTela>(PageControl);
    dmExecucao->FPageControl = m_abas.get();
    gridEnvio->SetDataSet(dmExecucao->qryEnvio.get());
    gridAjusta->SetDataSet(dmExecucao->qryEnvioAjuste.get());
    gridCancela->SetDataSet(dmExecucao->qryCancela.get());
}

TfrmExecucaoOrcamentaria::~TfrmExecucaoOrcamentaria()
{
    // The program ends during a run: it stops between two records and no question waits.
    m_execucao.Aguarda();
    // Covers a screen destroyed without having been closed. After a normal close this call does
    // nothing, because m_opcoesSalvas is already set.
    SalvaOpcoes();
    // The grids are child widgets, deleted by the QWidget destructor after the members of this
    // class are gone. Without this loop they would still point at data sets that died with
    // dmExecucao.
    for (TZOMPDBGridConsulta* g : {gridEnvio, gridAjusta, gridCancela})
        g->SetDataSet(nullptr);
}

void TfrmExecucaoOrcamentaria::MontaTela()
{
    auto* layout = new QVBoxLayout(this);
    lblTitulo = CriaFaixaTitulo(this, QStringLiteral("lblTitulo"), QStringLiteral("Enviar Informações - Execução"), 30);
    layout->addWidget(lblTitulo);

    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Entidade"), this), 0, 0);
    EdtEmpresa = new QLineEdit(this);
    EdtEmpresa->setObjectName(QStringLiteral("EdtEmpresa"));
    EdtEmpresa->setMaximumWidth(80);
    // The entity and date fields report their keys and loss of focus through eventFilter, so the
    // look-up and the keyboard navigation depend on these filters being installed.
    EdtEmpresa->installEventFilter(this);
    topo->addWidget(EdtEmpresa, 0, 1);
    spEntidade = new QToolButton(this);
    spEntidade->setObjectName(QStringLiteral("spEntidade"));
    spEntidade->setText(QStringLiteral("..."));
    spEntidade->setToolTip(QStringLiteral("Consulta tabela de Entidades"));
    topo->addWidget(spEntidade, 0, 2);
    NomeEmpresa = new QLabel(QStringLiteral("???"), this);
    NomeEmpresa->setObjectName(QStringLiteral("NomeEmpresa"));
    topo->addWidget(NomeEmpresa, 0, 3, 1, 3);
    topo->addWidget(new QLabel(QStringLiteral("Data:"), this), 1, 0);
    EvDataIni = new TEvDateEdit(this);
    EvDataIni->setObjectName(QStringLiteral("EvDataIni"));
    topo->addWidget(EvDataIni, 1, 1, 1, 2);
    topo->addWidget(new QLabel(QStringLiteral("Até"), this), 1, 3);
    evDataFim = new TEvDateEdit(this);
    evDataFim->setObjectName(QStringLiteral("evDataFim"));
    topo->addWidget(evDataFim, 1, 4);
    for (TEvDateEdit* d : {EvDataIni, evDataFim}) {
        d->SetSeparador(u'/');
        d->SetShowButton(true);
        d->installEventFilter(this);
    }
    btnImprimir = CriaBotao(this, QStringLiteral("btnImprimir"), QStringLiteral("&Monitor de Registros"));
    topo->addWidget(btnImprimir, 1, 5);
    topo->setColumnStretch(6, 1);
    layout->addLayout(topo);

    lblProgresso = new QLabel(QStringLiteral("Progresso Geral de Criação dos Arquivos de Envio ao Tribunal de Contas"), this);
    lblProgresso->setObjectName(QStringLiteral("lblProgresso"));
    layout->addWidget(lblProgresso);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    Progresso->setRange(0, 100);
    Progresso->setValue(0);
    layout->addWidget(Progresso);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    tsEnvia = CriaPagina(PageControl, QStringLiteral("tsEnvia"), QStringLiteral("Dados para envio"));
    gridEnvio = CriaGradeTipos(tsEnvia, QStringLiteral("gridEnvio"));
    tsAjuste = CriaPagina(PageControl, QStringLiteral("tsAjuste"), QStringLiteral("Ajuste de Dados Enviados"));
    gridAjusta = CriaGradeTipos(tsAjuste, QStringLiteral("gridAjusta"));
    tsCancela = CriaPagina(PageControl, QStringLiteral("tsCancela"), QStringLiteral("Cancelar Dados Enviados"));
    gridCancela = CriaGradeTipos(tsCancela, QStringLiteral("gridCancela"));
    tsJson = CriaPagina(PageControl, QStringLiteral("tsJson"), QStringLiteral("Analise(Json)"));
    MEMOJson = CriaMemo(tsJson, QStringLiteral("MEMOJson"));
    tsLog = CriaPagina(PageControl, QStringLiteral("tsLog"), QStringLiteral("Log de Envio"));
    MEMOLog = CriaMemo(tsLog, QStringLiteral("MEMOLog"));
    tsVerificacoes = CriaPagina(PageControl, QStringLiteral("tsVerificacoes"), QStringLiteral("Verificações Iniciais"));
    memoVerifica = CriaMemo(tsVerificacoes, QStringLiteral("memoVerifica"));
    btnLimparLog = CriaBotao(tsVerificacoes, QStringLiteral("btnLimparLog"), QStringLiteral("Limpar Log"));
    btnImprimirLog = CriaBotao(tsVerificacoes, QStringLiteral("btnImprimirLog"), QStringLiteral("&Imprimir Log"));
    // The cast is not checked at run time: CriaPagina must have given the page a QVBoxLayout. The
    // buttons go below the memo because they are added after it.
    static_cast<QVBoxLayout*>(tsVerificacoes->layout())->addLayout(LinhaBotoes({btnLimparLog, btnImprimirLog}));
    layout->addWidget(PageControl, 1);

    auto* rodape = new QHBoxLayout;
    ckApenasJson = new QCheckBox(QStringLiteral("Gerar Apenas o Json para analise"), this);
    ckApenasJson->setObjectName(QStringLiteral("ckApenasJson"));
    ckHomologacao = new QCheckBox(QStringLiteral("Enviar para o Ambiente de Homologação"), this);
    ckHomologacao->setObjectName(QStringLiteral("ckHomologacao"));
    ckAnOP = new QCheckBox(QStringLiteral("Não utilizar formatação padrão no estorno da OP"), this);
    ckAnOP->setObjectName(QStringLiteral("ckAnOP"));
    ckAnOP->setToolTip(QStringLiteral("Marcar esta Opção apenas se receber a mensagem de \"Existe outra remessa em Aberto\""));
    for (QCheckBox* c : {ckApenasJson, ckHomologacao, ckAnOP})
        rodape->addWidget(c);
    rodape->addStretch(1);
    btnenviar = CriaBotao(this, QStringLiteral("btnenviar"), QStringLiteral("&Enviar Registros"));
    BtnFechar = CriaBotao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fecha&r"));
    rodape->addWidget(btnenviar);
    rodape->addWidget(BtnFechar);
    layout->addLayout(rodape);

    // Wraps a handler so that it runs inside ExecutaProtegido. The function is captured by value,
    // since the parameter f no longer exists when the signal arrives.
    auto protegido = [this](std::function<void()> f) {
        return [this, f] { ExecutaProtegido(f, this); };
    };
    connect(spEntidade, &QToolButton::clicked, this, protegido([this] { spEntidadeClick(); }));
    connect(evDataFim, &TEvDateEdit::Saiu, this, protegido([this] { evDataFimExit(); }));
    connect(btnImprimir, &QPushButton::clicked, this, protegido([this] { btnImprimirClick(); }));
    connect(btnenviar, &QPushButton::clicked, this, protegido([this] { btnenviarClick(); }));
    connect(btnLimparLog, &QPushButton::clicked, this, protegido([this] { btnLimparLogClick(); }));
    connect(btnImprimirLog, &QPushButton::clicked, this, protegido([this] { btnImprimirLogClick(); }));
    connect(BtnFechar, &QPushButton::clicked, this, [this] { FechaTela(this); });
}

TZOMPDBGridConsulta* TfrmExecucaoOrcamentaria::CriaGradeTipos(QWidget* aba, const QString& nome)
{
    auto* g = new TZOMPDBGridConsulta(aba);
    g->setObjectName(nome);
    // Striped like the group look-up: odd (239, 239, 230), even (247, 247, 239).
    ListraGrade(g);
    // The column order matters: the widths below are set by position, so 0 is the tick column, 1
    // the kind and 2 the cell that opens the record selection.
    g->Modelo()->SetColunas({{QStringLiteral("ENVIAR"), QString()},
                             {QStringLiteral("TIPO"), QStringLiteral("Registro")},
                             {kColunaVisualizar, QStringLiteral("Selecionar Registros")}});
    g->setColumnWidth(0, 23);
    g->setColumnWidth(1, 320);
    g->setColumnWidth(2, 130);
    g->OnDrawColumnCell = [g](QPainter* p, const QRect& r, int coluna, Field* campo, const QStyleOptionViewItem& opt) {
        DesenhaVisualizar(g, p, r, coluna, campo, opt);
    };
    // The clicked column is recognised by its field name, not its position, so a click on the tick
    // or on the kind opens no dialog.
    connect(g, &QTableView::clicked, this, [this, g](const QModelIndex& i) {
        const Field* f = g->Modelo()->CampoDaColuna(i.column());
        if (f && f->FieldName() == kColunaVisualizar)
            ExecutaProtegido([this, g, i] { ClicaVisualizar(g, i.row()); }, this);
    });
    aba->layout()->addWidget(g);
    return g;
}

bool TfrmExecucaoOrcamentaria::AbaVisivel(QWidget* aba) const
{
    return ::AbaVisivel(PageControl, aba);
}

void TfrmExecucaoOrcamentaria::MostraAba(QWidget* aba, bool visivel, bool frente)
{
    ::MostraAba(PageControl, aba, visivel, frente);
}

bool TfrmExecucaoOrcamentaria::DataPreenchida(const TEvDateEdit* d) const
{
    // An untouched field may still hold its separators, so "/ /" and "//" count as empty along
    // with blank text. This tells filled from empty and does not validate the date itself.
    const QString t = d->text().trimmed();
    return !d->EmptyDate() && !t.isEmpty() && t != u"/ /" && t != u"//";
}

void TfrmExecucaoOrcamentaria::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt marks a show event as spontaneous when the window system caused it, for example on
    // restoring a minimised window. Going on then would hide the result pages of a finished run
    // and overwrite the current state of ckAnOP.
    if (e->spontaneous())
        return;
    PageControl->setCurrentWidget(tsEnvia);
    for (QWidget* a : {tsLog, tsJson, tsVerificacoes})
        MostraAba(a, false);
    // The box is ticked only for a stored "1"; any other value unticks it. Without an ini module
    // it keeps its present state.
    if (TdmINI* ini = dmINIPtr())
        ckAnOP->setChecked(ini->GET_INI(kArquivoIni, kSecaoIni, kChaveAnOP) == u"1");
}

void TfrmExecucaoOrcamentaria::SalvaOpcoes()
{
    // Both closeEvent and the destructor call this. The first call writes the option and sets the
    // flag, and later calls on the same screen return at once.
    if (m_opcoesSalvas)
        return;
    m_opcoesSalvas = true;
    if (TdmINI* ini = dmINIPtr())
        ini->SET_INI(kArquivoIni, kSecaoIni, kChaveAnOP, ckAnOP->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TfrmExecucaoOrcamentaria::eventFilter(QObject* o, QEvent* e)
{
    const bool tecla = e->type() == QEvent::KeyPress;
    const int k = tecla ? static_cast<QKeyEvent*>(e)->key() : 0;
    if (o == EdtEmpresa) {
        // Losing the focus to a popup, such as the field's own context menu, does not count as
        // leaving the field. Enter, Up and Down start the same look-up without waiting for the
        // focus to move.
        if ((e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
            || (tecla && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down || k == Qt::Key_Up))) {
            ExecutaProtegido([this] { EdtEmpresaExit(); }, this);
            // The keys are consumed here, but a focus event goes on to the line edit, which needs
            // it for its own state, such as the cursor.
            if (tecla)
                return true;
        }
    } else if ((o == EvDataIni || o == evDataFim) && tecla) {
        // In the date fields Enter and Down go forward and Up goes back. Returning true keeps the
        // date editor from handling the key as well.
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (k == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---- Entity and period -----------------------------------------------------------------------

void TfrmExecucaoOrcamentaria::EdtEmpresaExit()
{
    // Its questions and the search take the focus away: no second look-up meanwhile.
    if (m_verificandoEmpresa)
        return;
    // The scope guard resets the flag on each way out, including an exception from the look-up;
    // otherwise the field would never be checked again.
    m_verificandoEmpresa = true;
    const auto sai = qScopeGuard([this] { m_verificandoEmpresa = false; });

    m_memoVerifica->Clear();
    MostraAba(tsVerificacoes, false);
    if (!TextoEmBranco(EdtEmpresa->text())) {
        // An empty optional means that no active entity has this code. The name and m_empresaLista
        // are cleared before the search opens, so cancelling it leaves the lists without an entity
        // instead of with the previous one.
        if (const std::optional<QString> nome = dmeTalvor->NomeEntidadeAtiva(EdtEmpresa->text())) {
            NomeEmpresa->setText(*nome);
            m_empresaLista = EdtEmpresa->text().trimmed();
        } else {
            NomeEmpresa->clear();
            m_empresaLista.clear();
            spEntidadeClick();
        }
    }
    if (DataPreenchida(evDataFim)) {
        // An end date alone means a period of one day: the start takes the same date. A start date
        // that is already filled is left as it is.
        if (!DataPreenchida(EvDataIni))
            EvDataIni->SetDateText(evDataFim->text());
        ReabreListas();
        // The check writes its findings into the memo cleared above. When it returns true, the
        // page with them is shown and brought to the front.
        if (dmExecucao->VerificaRegistros(EdtEmpresa->text(), m_memoVerifica.get()))
            MostraAba(tsVerificacoes, true, true);
    }
}

void TfrmExecucaoOrcamentaria::spEntidadeClick()
{
    TFrmPesquisar f(this);
    f.LabTitulo->setText(QStringLiteral("Pesquisar Entidade"));
    f.VarPesqSQL = dmeTalvor->SqlPesquisaEntidades();
    // Accepting the dialog is not enough: the query must also be open and have a row, because the
    // fields are read from its current record.
    if (f.exec() == QDialog::Accepted && f.qryPesquisa->Active() && !f.qryPesquisa->IsEmpty()) {
        EdtEmpresa->setText(f.qryPesquisa->FieldByName(QStringLiteral("EMPRESA")).AsString());
        NomeEmpresa->setText(f.qryPesquisa->FieldByName(QStringLiteral("NOME")).AsString());
        // Set here because setText does not run EdtEmpresaExit. The lists are not reopened at this
        // point: EdtEmpresaExit does it after this returns, or when the user later leaves the
        // field that receives the focus below.
        m_empresaLista = EdtEmpresa->text().trimmed();
    }
    if (EdtEmpresa->isEnabled())
        EdtEmpresa->setFocus();
}

void TfrmExecucaoOrcamentaria::evDataFimExit()
{
    // Leaving the end date repeats the whole entity check, as the verification depends on the
    // period too. It waits until both dates and the entity are filled.
    if (DataPreenchida(EvDataIni) && DataPreenchida(evDataFim) && !TextoEmBranco(EdtEmpresa->text()))
        EdtEmpresaExit();
}

void TfrmExecucaoOrcamentaria::ReabreLista(TZOMPDBGridConsulta* grid)
{
    // The cast is unchecked, so a grid passed here must be bound to a MemDataSet, as the
    // constructor does for all three.
    auto& lista = static_cast<MemDataSet&>(*grid->GetDataSet());
    lista.Close();
    // The parameter is set between Close and Open so that the new opening uses it. With no entity
    // looked up it is null; otherwise the code goes in as a number, so the text "007" becomes 7.
    lista.CreateParam(QStringLiteral("EMPRESA"))
        .SetValue(m_empresaLista.isEmpty() ? QVariant() : QVariant(StrToInt(m_empresaLista)));
    lista.Open();
    grid->Recarrega();
}

void TfrmExecucaoOrcamentaria::ReabreListas()
{
    for (TZOMPDBGridConsulta* g : {gridEnvio, gridAjusta, gridCancela})
        ReabreLista(g);
}

// ---- Selection of records --------------------------------------------------------------------

void TfrmExecucaoOrcamentaria::ClicaVisualizar(TZOMPDBGridConsulta* grid, int linha)
{
    if (!DataPreenchida(EvDataIni)) {
        MensagemOK(kPreenchaData, TMsgDlgType::mtInformation);
        EvDataIni->setFocus();
        return;
    }
    DataSet* lista = grid->GetDataSet();
    // The row comes from the view, so it is checked against the data set before use: a closed
    // list, a negative row or one past the end is ignored.
    if (!lista || !lista->Active() || linha < 0 || linha >= lista->RecordCount())
        return;
    // View rows count from 0 and record numbers from 1, so a click on the first row (0) selects
    // record 1. The kind is then read from that record.
    lista->SetRecNo(linha + 1);
    const QString tipo = lista->FieldByName(QStringLiteral("TIPO")).AsString();
    Tdm* central = dmPtr();
    // The central module may be absent; the selection then works the same, just without a wait
    // window.
    auto aguarde = [central](bool mostra) {
        if (central)
            central->ShowCarregando(mostra, QStringLiteral("Aguarde..."), 0, 0, 12);
    };
    aguarde(true);
    try {
        TfrmVisualizarInformacoes f(this);
        f.vTipo = tipo;
        f.vEmpresa = EdtEmpresa->text();
        f.vNomeEmpresa = NomeEmpresa->text();
        f.DataFiltro = EvDataIni->TextoData();
        f.DataFiltro2 = evDataFim->TextoData();
        f.vOrigem = QStringLiteral("Execucao");
        f.FCancela = grid == gridCancela;
        // The wait window covers the loading only: it goes once the dialog is up.
        QTimer::singleShot(0, &f, [aguarde] { aguarde(false); });
        f.exec();
    } catch (...) {
        // If the dialog fails while loading, the timer may never have fired. The wait window is
        // taken down here before the error goes on to ExecutaProtegido.
        aguarde(false);
        throw;
    }
    // The adjustment list has its marks recounted by the controller and is only repainted, while
    // the send and cancel lists are closed and opened again.
    if (grid == gridAjusta) {
        dmExecucao->QtdMarcadoAjuste();
        grid->Recarrega();
    } else {
        ReabreLista(grid);
    }
    aguarde(false);
}

// ---- Run ---------------------------------------------------------------------------------------

void TfrmExecucaoOrcamentaria::HabilitaExecucao(bool habilita)
{
    // Locks the start button and the lists during a run. The entity, the dates and the check boxes
    // stay usable, which does not affect the run because it works on copies of their values.
    btnenviar->setEnabled(habilita);
    for (TZOMPDBGridConsulta* g : {gridEnvio, gridAjusta, gridCancela})
        g->setEnabled(habilita);
}

void TfrmExecucaoOrcamentaria::TestaPastaResposta()
{
    try {
        // Creates the answer folder with any missing parents, then tries it by creating and
        // removing a small file. Qt's file calls report failure by returning false, so a folder
        // that cannot be written does not stop the run here.
        const QString pasta = RetornaCaminho(QStringLiteral("TD")) + QStringLiteral("ETALVOR/");
        QDir().mkpath(pasta);
        QFile teste(pasta + QStringLiteral("teste.tmp"));
        if (teste.open(QIODevice::WriteOnly))
            teste.close();
        teste.remove();
    } catch (...) {
        // the run goes on: the loops report what they cannot write
    }
}

void TfrmExecucaoOrcamentaria::btnenviarClick()
{
    // One run at a time: m_execucao holds a single one, and the pages cleared below belong to the
    // run in progress.
    if (Executando())
        return;
    MEMOJson->clear();
    MEMOLog->clear();
    if (!DataPreenchida(EvDataIni)) {
        MensagemOK(kPreenchaData, TMsgDlgType::mtInformation);
        EvDataIni->setFocus();
        return;
    }
    try {
        // From here on each way out has to enable the controls again: the early return below does
        // it itself, FalhaExecucao does it for errors, and FimExecucao at the end of a run.
        HabilitaExecucao(false);
        TestaPastaResposta();
        if (!dmExecucao->TemArquivos()) {
            HabilitaExecucao(true);
            MensagemOK(QStringLiteral("Nenhuma informação selecionada para envio!"), TMsgDlgType::mtInformation);
            return;
        }
        // The ticks are taken as plain lists of kinds on the screen's thread. The worker gets
        // these copies and never touches the data sets the grids are showing.
        const QStringList envio = TiposMarcados(*dmExecucao->qryEnvio);
        const QStringList ajuste = TiposMarcados(*dmExecucao->qryEnvioAjuste);
        const QStringList cancela = TiposMarcados(*dmExecucao->qryCancela);
        // Uses the looked-up entity, as ReabreLista does, so the worker's lists are marked for the
        // entity on screen; null stands for none.
        const QVariant empresa = m_empresaLista.isEmpty() ? QVariant() : QVariant(StrToInt(m_empresaLista));

        // The run's controller, with an attachment of its own opened on the worker.
        auto execucao = std::make_unique<TDMExecucaoOrcamentaria>(TDMExecucaoOrcamentaria::ConexaoDaSessao());
        m_execucao.Prepara(MEMOLog, MEMOJson, Progresso, lblProgresso, PageControl->currentIndex());
        execucao->FEmpresa = EdtEmpresa->text();
        execucao->FDataInicial = EvDataIni->TextoData();
        execucao->FDataFinal = evDataFim->TextoData();
        execucao->FckApenasJson = ckApenasJson->isChecked();
        execucao->FckHomologacao = ckHomologacao->isChecked();
        execucao->FPadraoBrantova = ckAnOP->isChecked();
        // Copied out because execucao is moved into Inicia and is null afterwards, while the
        // closing callback still needs to know which page to show.
        const bool apenasJson = execucao->FckApenasJson;
        m_execucao.Inicia<TDMExecucaoOrcamentaria>(
            std::move(execucao), QStringLiteral("EnvioExecucao"),
            [envio, ajuste, cancela, empresa](TDMExecucaoOrcamentaria& dm) {
                // This part runs on the worker. The new controller's lists know nothing of the
                // user's ticks, so they are marked again before EnviaInformacoes reads them.
                MarcaTipos(*dm.qryEnvio, empresa, envio);
                MarcaTipos(*dm.qryEnvioAjuste, empresa, ajuste);
                MarcaTipos(*dm.qryCancela, empresa, cancela);
                dm.EnviaInformacoes();
            },
            [this, apenasJson](const QString& erro) { FimExecucao(erro, apenasJson); });
    } catch (const std::exception& e) {
        // Catches failures while the run is being prepared or started. Errors during the run
        // itself reach FimExecucao as text instead.
        FalhaExecucao(execucao::TextoErro(e));
    }
}

void TfrmExecucaoOrcamentaria::FimExecucao(const QString& erro, bool apenasJson)
{
    // An empty text means success. A run that only generates JSON hides the log page and brings
    // the JSON page forward; any other run does the reverse, so a page left over from an earlier
    // run does not stay.
    if (!erro.isEmpty()) {
        FalhaExecucao(erro);
    } else {
        MostraAba(apenasJson ? tsLog : tsJson, false);
        MostraAba(apenasJson ? tsJson : tsLog, true, true);
        HabilitaExecucao(true);
    }
    // Emitted last, after success and failure alike, so a listener finds the pages switched and
    // the controls enabled.
    emit ExecucaoTerminou();
}

void TfrmExecucaoOrcamentaria::FalhaExecucao(const QString& erro)
{
    // The message is modal, so the controls stay locked until the user has answered it; the log
    // page then comes forward with whatever the run wrote before failing.
    MensagemOK(QStringLiteral("Erro ao enviar informações!\r\r") + erro, TMsgDlgType::mtError);
    MostraAba(tsLog, true, true);
    AtualizaBarra(Progresso, 1, 1, QStringLiteral("Falha durante o envio dos empenhos para o TCE!"), lblProgresso);
    HabilitaExecucao(true);
}

void TfrmExecucaoOrcamentaria::closeEvent(QCloseEvent* e)
{
    // PodeFechar is given the event and settles it when the screen may not close yet. The option
    // is saved only once closing goes ahead, so changes made until then are included.
    if (!m_execucao.PodeFechar(e, kPerguntaFecharEnviando))
        return;
    SalvaOpcoes();
}

// ---- Log page and monitor ----------------------------------------------------------------------

void TfrmExecucaoOrcamentaria::btnLimparLogClick()
{
    // The log is cleared per entity, so a blank code is refused before anything is deleted.
    if (TextoEmBranco(EdtEmpresa->text())) {
        MensagemOK(QStringLiteral("Informe uma entidade"), TMsgDlgType::mtInformation);
        return;
    }
    dmExecucao->LogEnvioAut.lblEmpresa = NomeEmpresa->text();
    dmExecucao->LimpaLog(EdtEmpresa->text());
    // Recorded after the clearing, so an exception in LimpaLog leaves no entry for a deletion that
    // did not happen, and the memo keeps its text.
    dmExecucao->Log_Manual(ZOMP_Usuario, QStringLiteral("EXCLOG"), EdtEmpresa->text(), QString());
    m_memoVerifica->Clear();
}

void TfrmExecucaoOrcamentaria::btnImprimirLogClick()
{
    // The report takes the entity name from this label, so it is refreshed before each printing;
    // the name on screen may have changed since the last one.
    dmExecucao->LogEnvioAut.lblEmpresa = NomeEmpresa->text();
    dmExecucao->ImprimeLogAut(m_memoVerifica.get());
}

void TfrmExecucaoOrcamentaria::btnImprimirClick()
{
    // The monitor is modal and receives neither the entity nor the period of this screen.
    TfrmMonitorExecucao f(this);
    f.exec();
}
