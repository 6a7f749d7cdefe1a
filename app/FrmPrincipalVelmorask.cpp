/*
 * Builds and drives the main window: a banner, a group bar whose items open work screens in an MDI
 * area, a tab bar, a status bar and a tray icon. Construction lays out the widgets, then starts
 * the scheduled-sending timer and the document-flow login; the first show opens the database
 * connection and fills in the year, city and version. A click on a work-screen item goes through
 * AbreFormMDI, which hands the new screen to AcomodaFilha. The exit button, the window's close and
 * a failed connection all meet in the TerminaPrograma signal, which start-up ties to the
 * application's quit.
 */
#include "app/FrmPrincipalVelmorask.h"

#include "app/InicioFluxo.h"
#include "app/telas/Telas.h"
#include "data/AppException.h"
#include "data/Caminhos.h"
#include "data/FuncoesGerais.h"
#include "data/ui/Aguarde.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "platform/rtl/IniFile.h"
#include "platform/ui/AbasMdi.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/BarraStatus.h"
#include "platform/ui/GrupoBarra.h"
#include "ui/Form.h"

#include <QTimer>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

// Set by the constructor. Being a QPointer, it turns null by itself when the window is destroyed,
// so users must test it.
QPointer<TFrmPrincipalVelmorask> FrmPrincipalVelmorask;

namespace {
// Makes a transparent label for the banner, with its height given in pixels so the text keeps its
// proportion to the banner's fixed 71 pixels whatever the screen's DPI. The caller gives it text
// and a place; the parent owns it.
QLabel* rotuloBanner(QWidget* pai, int px, const QColor& cor)
{
    auto* l = new QLabel(pai);
    QFont f(QStringLiteral("Bookman Old Style"));
    f.setPixelSize(px);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// Command line of the attachments tool from the installation INI file. A missing key, a blank
// value and an INI file that cannot be read all end in kFerramentaPadrao, so the caller always has
// a command to try.
QString comandoFerramenta()
{
    try {
        const IniFile ini(ArquivoIniInstalacao());
        const QString c = ini.ReadString(kSecaoFerramenta, kChaveFerramenta, QString()).trimmed();
        return c.isEmpty() ? kFerramentaPadrao : c;
    } catch (const std::exception&) {
        return kFerramentaPadrao;
    }
}
} // namespace

TFrmPrincipalVelmorask::TFrmPrincipalVelmorask(const ValoresInicio& valores, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmPrincipalVelmorask"));
    TForm::Adota(this, QStringLiteral("TFrmPrincipalVelmorask"));
    // Set before MontaTela and FormCreate, so code they call can already reach the window through
    // the global pointer.
    FrmPrincipalVelmorask = this;
    DefineJanelaPrincipal(this);
    // Has to exist before FormCreate, which starts its timer, and before the destructor, which
    // stops it.
    EnvioAgendado = new TEnvioAgendado(this, this);
    MontaTela();
    try {
        FormCreate(valores);
    } catch (const EFimPrograma&) {
        throw; // a database the program cannot work without is missing: start-up ends
    } catch (...) {
        // Any other error is reported and the window lives on. The steps of FormCreate after the
        // failing one are skipped, but the widgets are complete because MontaTela ran before.
        TrataExcecaoAtual(this);
    }
}

TFrmPrincipalVelmorask::~TFrmPrincipalVelmorask()
{
    // FormDestroy: a scheduled send going on stops between two records and ends first; then the
    // program ends with the main window and the main database is disconnected.
    EnvioAgendado->Para();
    if (Tdm* d = dmPtr()) {
        // An exception leaving a destructor would terminate the process, so a failed disconnect is
        // swallowed.
        try {
            d->Conexao->close();
        } catch (const std::exception&) {
        }
    }
}

// Creates every widget and connects the clicks, without touching the database. The year, city and
// version stay empty here until FormShow fills them. FormCreate relies on the tray icon made here.
void TFrmPrincipalVelmorask::MontaTela()
{
    resize(1024, 700);
    setWindowIcon(QApplication::windowIcon());
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Banner.
    pnlTopo = new QWidget(central);
    pnlTopo->setObjectName(QStringLiteral("pnlTopo"));
    pnlTopo->setFixedHeight(71);
    pnlTopo->setAutoFillBackground(true);
    QPalette pt = pnlTopo->palette();
    pt.setColor(QPalette::Window, Qt::black);
    pnlTopo->setPalette(pt);
    auto* titulo = rotuloBanner(pnlTopo, 30, QColor(128, 255, 0));
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    titulo->setText(QStringLiteral("e-Talvor"));
    titulo->move(16, 16);
    // The title is outside the banner's layout, so nothing else sizes it; its width must be right
    // before the year labels are placed from it below.
    titulo->adjustSize();
    // Created before the white label so that it lies underneath: siblings made later are stacked
    // on top.
    lblExercicioTopoSombra = rotuloBanner(pnlTopo, 43, QColor(60, 60, 60));
    lblExercicioTopoSombra->setObjectName(QStringLiteral("lblExercicioTopoSombra"));
    lblExercicioTopo = rotuloBanner(pnlTopo, 43, Qt::white);
    lblExercicioTopo->setObjectName(QStringLiteral("lblExercicioTopo"));
    for (QLabel* l : {lblExercicioTopoSombra, lblExercicioTopo}) {
        QFont f = l->font();
        f.setBold(true);
        f.setItalic(true);
        l->setFont(f);
    }
    // The shadow sits 3 pixels right of and below the white text. With a title 130 wide, the
    // shadow starts at 16 + 130 + 15 = 161 and the text at 158.
    lblExercicioTopoSombra->move(titulo->x() + titulo->width() + 15, 10);
    lblExercicioTopo->move(titulo->x() + titulo->width() + 12, 7);
    auto* hTopo = new QHBoxLayout(pnlTopo);
    hTopo->setContentsMargins(8, 4, 8, 4);
    hTopo->addStretch(1);
    LblCidade = rotuloBanner(pnlTopo, 19, Qt::white);
    LblCidade->setObjectName(QStringLiteral("LblCidade"));
    LblCidade->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hTopo->addWidget(LblCidade);
    BtnSair = new QPushButton(QStringLiteral("Sai&r"), pnlTopo);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    BtnSair->setMinimumSize(80, 40);
    hTopo->addWidget(BtnSair);
    v->addWidget(pnlTopo);

    // Tab bar of the open screens.
    ftMenu = new TAbasMdi(central);
    // Hidden until AcomodaFilha places the first screen; AtualizaSemFilhas hides it again.
    ftMenu->hide();
    v->addWidget(ftMenu);

    // Group bar and MDI area.
    auto* corpo = new QSplitter(Qt::Horizontal, central);
    RzGroupBar = new TRzGroupBar(corpo);
    RzGroupBar->setMinimumWidth(200);
    RzGroupBar->setMaximumWidth(260);
    grpAuxiliares = RzGroupBar->AdicionaGrupo(QStringLiteral("grpAuxiliares"), QStringLiteral("Auxiliares"));
    BtnConfiguracoes = grpAuxiliares->AdicionaItem(QStringLiteral("BtnConfiguracoes"), QStringLiteral("Configurações &Iniciais  "));
    BtnAudiencias = grpAuxiliares->AdicionaItem(QStringLiteral("BtnAudiencias"), QStringLiteral("&Audiências"));
    btnLeiFiscal = grpAuxiliares->AdicionaItem(QStringLiteral("btnLeiFiscal"), QStringLiteral("&LRF"));
    btnSituacaoTCE = grpAuxiliares->AdicionaItem(QStringLiteral("btnSituacaoTCE"), QStringLiteral("Situação Registros"));
    grpEnviar = RzGroupBar->AdicionaGrupo(QStringLiteral("grpEnviar"), QStringLiteral("Enviar Registros"));
    BtnPlanejamento = grpEnviar->AdicionaItem(QStringLiteral("BtnPlanejamento"), QStringLiteral("&Planejamento Orçamentário"));
    BtnAtosJuridicos = grpEnviar->AdicionaItem(QStringLiteral("BtnAtosJuridicos"), QStringLiteral("&Atos Jurídicos"));
    BtnExecucao = grpEnviar->AdicionaItem(QStringLiteral("BtnExecucao"), QStringLiteral("&Execução Orçamentária"));
    BtnContasAnuais = grpEnviar->AdicionaItem(QStringLiteral("BtnContasAnuais"), QStringLiteral("&Registros Contábeis"));
    BtnGestaoFiscal = grpEnviar->AdicionaItem(QStringLiteral("BtnGestaoFiscal"), QStringLiteral("&Gestão Fiscal"));
    grpAnexos = RzGroupBar->AdicionaGrupo(QStringLiteral("grpAnexos"), QStringLiteral("Anexos"));
    BtnResolucao = grpAnexos->AdicionaItem(QStringLiteral("BtnResolucao"), QStringLiteral("Anexos ") + kSiglaTribunal);
    RzGroupBar->AbreGrupo(grpAuxiliares);
    Mdi = new QMdiArea(corpo);
    Mdi->setObjectName(QStringLiteral("Mdi"));
    Mdi->setBackground(QColor(90, 96, 104));
    corpo->addWidget(RzGroupBar);
    corpo->addWidget(Mdi);
    // Index 1 is the MDI area, so it takes the extra width when the window grows, while the group
    // bar stays between 200 and 260 pixels.
    corpo->setStretchFactor(1, 1);
    v->addWidget(corpo, 1);
    setCentralWidget(central);
    ftMenu->Liga(Mdi);
    connect(ftMenu, &TAbasMdi::Vazia, this, &TFrmPrincipalVelmorask::AtualizaSemFilhas);

    // Status bar.
    StsMain = new TBarraStatus(this);
    StsMain->setObjectName(QStringLiteral("StsMain"));
    pnlTribunal = StsMain->AdicionaRolante(QStringLiteral("pnlTribunal"), kNomeTribunal);
    Exerc = StsMain->AdicionaPainel(QStringLiteral("Exerc"), QString(), 60);
    StsMain->AdicionaRelogio(QStringLiteral("pnlHora"), TPainelRelogio::Tipo::Hora);
    StsMain->AdicionaRelogio(QStringLiteral("pnlData"), TPainelRelogio::Tipo::Data);
    Vrs = StsMain->AdicionaPainel(QStringLiteral("Vrs"), QString(), 80);
    SCliente = StsMain->AdicionaPainel(QStringLiteral("SCliente"), kPublicador);
    setStatusBar(StsMain);

    // Only created here. It stays invisible until MostraIconeBandeja, and changeEvent uses that
    // visibility to decide whether minimising hides the window.
    TrayIcon1 = new QSystemTrayIcon(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this] { TrayIcon1Click(); });

    connect(BtnSair, &QPushButton::clicked, this, &TFrmPrincipalVelmorask::btnSairClick);
    connect(BtnResolucao, &QPushButton::clicked, this, &TFrmPrincipalVelmorask::BtnResolucaoClick);
    // Each click makes another instance. After two clicks on the same item there are two child
    // windows, and the screen's global pointer refers to the second.
    connect(BtnConfiguracoes, &QPushButton::clicked, this,
            [this] { AbreFormMDI(frmConfiguracoes, QStringLiteral("Configurações")); });
    connect(BtnAudiencias, &QPushButton::clicked, this,
            [this] { AbreFormMDI(frmCadastroAudiencia, QStringLiteral("Audiências")); });
    connect(btnLeiFiscal, &QPushButton::clicked, this,
            [this] { AbreFormMDI(frmLeiFiscal, QStringLiteral("Lei de Responsabilidade Fiscal")); });
    connect(btnSituacaoTCE, &QPushButton::clicked, this,
            [this] { AbreFormMDI(frmSituacaoRegistros, QStringLiteral("Situação Registros")); });
    connect(BtnPlanejamento, &QPushButton::clicked, this,
            [this] { AbreFormMDI(frmPlanejamentoOrcamentario, QStringLiteral("Planejamento Orçamentário")); });
    connect(BtnAtosJuridicos, &QPushButton::clicked, this,
            [this] { AbreFormMDI(frmAtosJuridicos, QStringLiteral("Atos Jurídicos")); });
    connect(BtnExecucao, &QPushButton::clicked, this,
            [this] { AbreFormMDI(frmExecucaoOrcamentaria, QStringLiteral("Execução Orçamentária")); });
    connect(BtnContasAnuais, &QPushButton::clicked, this,
            [this] { AbreFormMDI(frmRegistrosContabeis, QStringLiteral("Registros Contábeis")); });
    connect(BtnGestaoFiscal, &QPushButton::clicked, this,
            [this] { AbreFormMDI(frmGestaoFiscal, QStringLiteral("Gestão Fiscal")); });
}

// Create step, run once by the constructor after MontaTela. EFimPrograma passes out of the
// constructor and ends start-up; other errors are reported there.
void TFrmPrincipalVelmorask::FormCreate(const ValoresInicio& valores)
{
    Tdm& d = dm();
    // The schedule holder loaded the schedule when it was made; the flags are read here.
    d.GetAgendamento();
    if (AgendamentoNestaMaquina && InstalacaoServidor)
        MostraIconeBandeja();
    EnvioAgendado->TimerAg->start();
    d.AssumeValoresInicio(valores);
    // The document-flow login runs on a pool thread while start-up goes on; the attachment mode and
    // the caption's suffix follow when it ends.
    IniciaFluxoZOMP(this, d.Conexao->params().database, ZOMP_Login, ZOMP_Senha, [this](std::shared_ptr<TFluxoZOMP> fluxo) {
        // Runs on the main thread through a queued call, so it may touch widgets. The receiver of
        // that call is a child of this window, so the captured pointer cannot outlive it. A failed
        // login delivers a null pointer.
        dm().FluxoZOMP = std::move(fluxo);
        EscolheModoAnexo();
        // Before the first show the title is left alone, because FormShow sets the caption and
        // appends the suffix itself. Once shown, FormShow will not run again and the suffix has to
        // be added here.
        if (m_mostrada && !TextoModoAnexo.isEmpty())
            setWindowTitle(windowTitle() + u' ' + TextoModoAnexo);
    });
    d.GaranteTipoDocFinanceiro();
}

// Derives the attachment mode from the session's facade. Integrado is asked first and wins when
// both kinds of integration apply. With neither, or without a facade, the text stays empty and
// AnexosAPI is not touched.
void TFrmPrincipalVelmorask::EscolheModoAnexo()
{
    Tdm& d = dm();
    TextoModoAnexo.clear();
    if (!d.FluxoZOMP)
        return;
    try {
        if (d.FluxoZOMP->Integrado()) {
            FModoAnexo = TModoTrabalhoAnexo::DocumentoAPIviaPravenix;
            TextoModoAnexo = QStringLiteral("(integrado ao Pravenix)");
        } else if (d.FluxoZOMP->IntegradoAPIArquivos()) {
            FModoAnexo = TModoTrabalhoAnexo::DocumentoAPIviaZOMP;
            TextoModoAnexo = QStringLiteral("(integrado com API de Arquivos)");
        }
    } catch (...) {
        // The settings could not be read: the handler shows why; the session has no mode.
        TrataExcecaoAtual();
    }
    if (!TextoModoAnexo.isEmpty())
        d.AnexosAPI = true;
}

void TFrmPrincipalVelmorask::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Show events come again when the window returns from the tray; the flag keeps FormShow to the
    // first one.
    if (m_mostrada)
        return;
    m_mostrada = true;
    ExecutaProtegido([this] { FormShow(); }, this);
}

// Show step: opens the connection if needed, then copies the client record into the banner, the
// status bar and the globals AnoExercicio and ZOMP_Empresa. On a failed connection it returns
// before reading anything.
void TFrmPrincipalVelmorask::FormShow()
{
    Tdm& d = dm();
    // The handlers go from the specific to the general: EFimPrograma brings its own title and
    // text, DbError its own message, and the last one takes what other standard exceptions say.
    try {
        if (!d.Conexao->connected())
            d.Conexao->open();
    } catch (const EFimPrograma& e) {
        MensagemOK(e.Mensagem, TMsgDlgType::mtError, e.Titulo);
        // This runs inside MostraMaximizada, before the message loop has started. Start-up
        // connects the signal to quit as a queued call, so the request waits for that loop instead
        // of being lost.
        emit TerminaPrograma();
        return;
    } catch (const DbError& e) {
        MensagemOK(QStringLiteral("Erro ao Conectar!!!") + QuebraLinha() + QStringLiteral("Erro: ") + e.message(),
                   TMsgDlgType::mtError);
        emit TerminaPrograma();
        return;
    } catch (const std::exception& e) {
        MensagemOK(QStringLiteral("Erro ao Conectar!!!") + QuebraLinha() + QStringLiteral("Erro: ")
                       + QString::fromUtf8(e.what()),
                   TMsgDlgType::mtError);
        emit TerminaPrograma();
        return;
    }
    // Closed first so that the Open runs the query afresh even if the dataset was already open.
    d.qrCliente->Close();
    d.qrCliente->Open();
    const QString mexer = d.qrCliente->FieldByName(QStringLiteral("MEXER")).AsString();
    Exerc->setText(mexer);
    lblExercicioTopo->setText(QStringLiteral("- ") + mexer);
    lblExercicioTopoSombra->setText(QStringLiteral("- ") + mexer);
    // These labels are placed by hand, not by a layout, so they must be resized after the text
    // changes or it would be cut off.
    lblExercicioTopo->adjustSize();
    lblExercicioTopoSombra->adjustSize();
    LblCidade->setText(d.qrCliente->FieldByName(QStringLiteral("CID")).AsString());
    // toInt gives 0 when the field is empty or not a whole number.
    AnoExercicio = mexer.toInt();
    ZOMP_Empresa = d.qrCliente->FieldByName(QStringLiteral("EMPRESA")).AsString();
    Vrs->setText(VersaoSistema(QString()));
    d.CaptionForm(this);
    // Covers a login that ended before the window was shown; a later one adds the suffix from its
    // own callback.
    if (!TextoModoAnexo.isEmpty())
        setWindowTitle(windowTitle() + u' ' + TextoModoAnexo);
    RzGroupBar->AbreGrupo(grpEnviar);
}

// Second half of AbreFormMDI, kept out of the template because it does not depend on the screen's
// type. Expects updates to be switched off by the caller and switches them on again.
void TFrmPrincipalVelmorask::AcomodaFilha(QWidget* tela, const QString& caption)
{
    tela->setWindowTitle(caption);
    tela->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = Mdi->addSubWindow(tela, Qt::SubWindow | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                                                     | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Set on both the screen and its frame, so closing destroys the pair and the screen's QPointer
    // becomes null.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(tela->windowIcon().isNull() ? windowIcon() : tela->windowIcon());
    sub->showMaximized();
    ftMenu->Acompanha(sub);
    // Updates come back only after the child is maximized, so the user does not see it first at
    // its small size.
    setUpdatesEnabled(true);
    ftMenu->show();
    // Handles the pending events, painting among them, before AbreFormMDI returns the screen to
    // its caller.
    QCoreApplication::processEvents();
    BtnSair->setText(QStringLiteral("Fecha&r"));
}

void TFrmPrincipalVelmorask::AtualizaSemFilhas()
{
    ftMenu->hide();
    BtnSair->setText(QStringLiteral("Sai&r"));
}

// The button has two roles: with a visible child it closes the current one, otherwise it asks for
// the program's end. With two screens open, the first click closes the current screen and leaves
// the program running.
void TFrmPrincipalVelmorask::btnSairClick()
{
    QMdiSubWindow* ativa = Mdi->currentSubWindow();
    if (!ativa || !ativa->isVisible()) {
        emit TerminaPrograma();
        return;
    }
    ativa->close();
    bool resta = false;
    for (QMdiSubWindow* s : Mdi->subWindowList())
        resta = resta || (s != ativa && s->isVisible());
    if (!resta)
        AtualizaSemFilhas();
}

void TFrmPrincipalVelmorask::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Goes through closeEvent, so Escape meets the same question and the same closing of
        // screens as the window's close button. It arrives here only if no focused child used the
        // key.
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// Closing passes two gates in order: the confirmation when this server machine holds the schedule,
// then the closing of the work screens. Refusing either ignores the event and TerminaPrograma is
// not emitted.
void TFrmPrincipalVelmorask::closeEvent(QCloseEvent* e)
{
    if (AgendamentoNestaMaquina && InstalacaoServidor) {
        const int r = Pergunta(QStringLiteral("Há um agendamento automático ativo neste computador.\r\n"
                                              "Se você fechar, ele não será executado no horário definido.\r\n"
                                              "Deseja fechar mesmo assim?"),
                               TMsgDlgType::mtConfirmation, mbYesNo, mbYes);
        if (r != mrYes) {
            e->ignore();
            return;
        }
    }
    // The work screens close first: one that is sending asks, and the program stays while it stops.
    Mdi->closeAllSubWindows();
    // A screen still listed has not closed, so the main window must stay for it.
    if (!Mdi->subWindowList().isEmpty()) {
        e->ignore();
        return;
    }
    e->accept();
    emit TerminaPrograma();
}

void TFrmPrincipalVelmorask::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // The visible icon is a condition because it is the way back: a window hidden without it could
    // not be restored by the user. The state is tested because this event also comes when
    // maximizing or restoring.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && TrayIcon1->isVisible()) {
        hide();
        TrayIcon1->showMessage(QStringLiteral("Executando em segundo plano"), QStringLiteral("Dê um duplo clique para restaurar"));
    }
}

// Brings the window back from the tray. It is hidden as well as minimised, so it must be shown and
// have the minimised state removed before it can be raised and given focus. The icon stays, so the
// next minimise hides the window again.
void TFrmPrincipalVelmorask::TrayIcon1Click()
{
    show();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    showNormal();
    raise();
    activateWindow();
}

// Can be called repeatedly: an icon already visible is left as it is. Part of the
// IAvisosAgendamento interface, besides being called by FormCreate.
void TFrmPrincipalVelmorask::MostraIconeBandeja()
{
    // Without a system tray the window minimises as usual.
    if (TrayIcon1->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // The icon image goes in before the icon is made visible, since Qt has nothing to display
    // without one.
    TrayIcon1->setIcon(QApplication::windowIcon());
    TrayIcon1->setVisible(true);
    TrayIcon1->setToolTip(QApplication::applicationDisplayName());
}

void TFrmPrincipalVelmorask::MostraCarregando(bool visivel, const QString& titulo)
{
    // The data module may not exist, as when start-up is releasing it; the notice is then dropped.
    if (Tdm* d = dmPtr())
        d->ShowCarregando(visivel, titulo, 0, 0, 12);
}

void TFrmPrincipalVelmorask::Balao(const QString& titulo, const QString& texto)
{
    TrayIcon1->showMessage(titulo, texto);
}

void TFrmPrincipalVelmorask::MostraMaximizada()
{
    // The geometry is set first, so the window already fills the area without panels if the
    // maximize below has no effect.
    if (QScreen* tela = screen())
        setGeometry(tela->availableGeometry());
    showMaximized();
}

// For programa tcekv2024.exe the text quotes that name and points to FerramentaAnexos de
// [ETALVOR_CONFIG], so the user knows which setting to change.
QString TFrmPrincipalVelmorask::TextoFerramentaNaoIniciou(const QString& programa)
{
    return QStringLiteral("Não foi possível iniciar o programa de anexos do ") + kSiglaTribunal
           + QStringLiteral(" (programa do próprio Tribunal) \"") + programa + QStringLiteral("\": indique o comando em ")
           + kChaveFerramenta + QStringLiteral(" de [") + kSecaoFerramenta + QStringLiteral("] no ZOMP.INI.");
}

void TFrmPrincipalVelmorask::BtnResolucaoClick()
{
    auto* espera = new TfrmAguardeVista();
    espera->show();
    // Painted at once, because the launch below runs before control returns to the event loop.
    espera->repaint();
    // Splits with quotes respected: "anexos tce.exe" /a 1 gives the program anexos tce.exe and the
    // arguments /a and 1. A path containing spaces therefore needs quotes in the INI file.
    QStringList partes = QProcess::splitCommand(comandoFerramenta());
    const QString programa = partes.isEmpty() ? QString() : partes.takeFirst();
    // Detached, so the tool keeps running after this program ends. The result tells only whether
    // it started, not how it finished.
    const bool iniciou = !programa.isEmpty() && QProcess::startDetached(programa, partes);
    // Removed before the error box, so the wait window does not remain on screen while the box is
    // waiting for an answer.
    delete espera;
    if (!iniciou)
        MensagemOK(TextoFerramentaNaoIniciou(programa), TMsgDlgType::mtError);
}
