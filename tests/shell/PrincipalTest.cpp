/*
 * Drives the main window, its MDI work screens, the look-up dialog and the LIKE matcher behind its
 * filter, each test against an installation and database of its own where it needs one. Such a
 * test builds a Sessao first, because the window works through the data modules that Sessao
 * registers globally, and then creates the window from valores(). Clicks go straight to the
 * widgets' members, and the event loop is run before results are read from widgets, globals such
 * as frmLeiFiscal, or database rows. Modal boxes block their caller, so their answers are armed
 * beforehand. The document-flow service and the analytics collector are played by local doubles.
 */
#include "Apoio.h"
#include "app/FrmPrincipalVelmorask.h"
#include "app/telas/Telas.h"
#include "config/ui/LeiFiscal.h"
#include "config/ui/AbaAgendamento.h"
#include "data/DmFD.h"
#include "data/Instalacao.h"
#include "data/Tdm.h"
#include "data/ui/Aguarde.h"
#include "data/ui/Pesquisar.h"
#include "platform/db/Query.h"
#include "platform/ui/AbasMdi.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EvGauge.h"
#include "platform/ui/BarraStatus.h"
#include "platform/ui/GrupoBarra.h"
#include "platform/rtl/IniFile.h"
#include "tests/doubles/analytics/AnalyticsDouble.h"
#include "tests/doubles/fluxo/FluxoDouble.h"
#include "tests/data/InstalacaoComBase.h"
#include "ui/GoogleAnalytics.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QMdiSubWindow>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// Replaces the machine identifier with a known text, so that the INI file of a test can name this
// computer as the one that holds the schedule.
class MaquinaFixa : public Tdm {
public:
    // The schedule tests write this same text as ID_Computador; change both together, or
    // AgendamentoNestaMaquina no longer has a match to find.
    QString id = QStringLiteral("maquina-teste");
    QString GetMachineGuid() override { return id; }
};

// An installation with the year's database (core and shell fixtures) and the chart-of-accounts
// database, and a central data module made as start-up makes it.
struct Sessao {
    // Declared first and therefore destroyed last: the installation and its database are still
    // there while the destructor's body takes the two data modules down.
    InstalacaoComBase inst;
    std::unique_ptr<MaquinaFixa> d;
    std::unique_ptr<TDmFD> fd; // the work screens' connection

    // extraIni is raw INI text with its own line breaks and section headers. The tests use it to
    // turn the installation into the server, set a schedule, name the attachments tool or point
    // analytics at the double.
    explicit Sessao(DbMode mode = DbMode::Embedded, const QString& extraIni = QString())
        : inst(mode, QStringLiteral("2025"), extraIni,
               {QStringLiteral("schema/core.sql"), QStringLiteral("schema/log.sql"), QStringLiteral("schema/fd.sql"),
                QStringLiteral("data/core.sql"), QStringLiteral("schema/shell.sql"), QStringLiteral("schema/fluxo.sql"),
                QStringLiteral("schema/protocolo.sql"), QStringLiteral("schema/configuracoes.sql"),
                QStringLiteral("schema/entidades.sql"), QStringLiteral("schema/execucao_c.sql")},
               true)
    {
        // The order matters: the module is registered and given its wait-window callback before
        // DataModuleCreate(), so that whatever runs in there can already reach both. TDmFD comes
        // last, when the central module is complete.
        d = std::make_unique<MaquinaFixa>();
        SetDm(d.get());
        d->TelaCarregando = MostraCarregando;
        d->DataModuleCreate();
        fd = std::make_unique<TDmFD>();
        SetDmFD(fd.get());
    }
    ~Sessao()
    {
        // A document-flow login of a window's start-up ends on its own; the database goes after it.
        QThreadPool::globalInstance()->waitForDone();
        // Closes a wait window that a test may have left open. It calls the function directly,
        // since a test may have replaced or cleared the module's TelaCarregando callback.
        MostraCarregando(false, QString(), 0, 0, 0);
        // The global pointer is cleared before the object goes, so nothing can reach a destroyed
        // TDmFD through it. The modules then go in the reverse order of their creation.
        SetDmFD(nullptr);
        fd.reset();
        d.reset();
    }
};

// The session values a window is started with. Login and Senha are those of the person
// IntegraFluxo() adds to the service double, so a login with them succeeds; a test of a refused
// login changes just Senha.
ValoresInicio valores()
{
    ValoresInicio v;
    v.Login = QStringLiteral("JOAO");
    v.Senha = QStringLiteral("segredo");
    v.Usuario = QStringLiteral("JOÃO DA SILVA");
    v.Codigo = QStringLiteral("7");
    return v;
}

// Gives the captions in the order of Itens(), accelerator marks and trailing blanks included, so a
// comparison pins both the order of the buttons and their exact text.
QStringList legendas(const TRzGroup* g)
{
    QStringList r;
    for (const QPushButton* b : g->Itens())
        r << b->text();
    return r;
}
} // namespace

TEST(FrmPrincipal, AbreComOsTresGruposSuasLegendasEOsDadosDoCliente)
{
    Sessao s;
    TFrmPrincipalVelmorask w(valores());
    // Read before show(), because the show step moves the open group from "Auxiliares" to "Enviar
    // Registros"; checked later, this would see the second state.
    EXPECT_EQ(w.RzGroupBar->GrupoAberto(), w.grpAuxiliares);
    w.show();
    ProcessaEventos();
    ASSERT_EQ(w.RzGroupBar->GroupCount(), 3);
    EXPECT_EQ(w.RzGroupBar->itemText(0), QStringLiteral("Auxiliares"));
    EXPECT_EQ(w.RzGroupBar->itemText(1), QStringLiteral("Enviar Registros"));
    EXPECT_EQ(w.RzGroupBar->itemText(2), QStringLiteral("Anexos"));
    EXPECT_EQ(legendas(w.grpAuxiliares), (QStringList{QStringLiteral("Configurações &Iniciais  "), QStringLiteral("&Audiências"),
                                                     QStringLiteral("&LRF"), QStringLiteral("Situação Registros")}));
    EXPECT_EQ(legendas(w.grpEnviar),
              (QStringList{QStringLiteral("&Planejamento Orçamentário"), QStringLiteral("&Atos Jurídicos"),
                           QStringLiteral("&Execução Orçamentária"), QStringLiteral("&Registros Contábeis"),
                           QStringLiteral("&Gestão Fiscal")}));
    EXPECT_EQ(legendas(w.grpAnexos), (QStringList{QStringLiteral("Anexos ") + kSiglaTribunal}));
    // The show step opens "Enviar Registros" and fills the banner, the status bar and the caption.
    EXPECT_EQ(w.RzGroupBar->GrupoAberto(), w.grpEnviar);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("e-Talvor 2025 (1.0.3.12)"));
    EXPECT_EQ(w.lblExercicioTopo->text(), QStringLiteral("- 2025"));
    EXPECT_EQ(w.lblExercicioTopoSombra->text(), QStringLiteral("- 2025"));
    EXPECT_EQ(w.LblCidade->text(), QStringLiteral("São João da Serra"));
    EXPECT_EQ(w.Exerc->text(), QStringLiteral("2025"));
    EXPECT_EQ(w.Vrs->text(), QStringLiteral("1.0.3.12"));
    EXPECT_EQ(w.SCliente->text(), kPublicador);
    EXPECT_EQ(w.pnlTribunal->TextoCompleto(), kNomeTribunal);
    EXPECT_EQ(w.BtnSair->text(), QStringLiteral("Sai&r"));
    EXPECT_TRUE(w.ftMenu->isHidden());
    EXPECT_EQ(AnoExercicio, 2025);
    EXPECT_EQ(ZOMP_Empresa, QStringLiteral("1"));
    // The session values given at start-up.
    EXPECT_EQ(ZOMP_Login, QStringLiteral("JOAO"));
    EXPECT_EQ(ZOMP_Usuario, QStringLiteral("JOÃO DA SILVA"));
    EXPECT_EQ(s.d->ZOMP_Codigo, QStringLiteral("7"));
    // The hour has no leading zero while minutes and seconds are padded to two digits: 9 h 5 min 7
    // s gives "9:05:07".
    EXPECT_EQ(TPainelRelogio::Texto(TPainelRelogio::Tipo::Hora, QDateTime(QDate(2025, 1, 2), QTime(9, 5, 7))),
              QStringLiteral("9:05:07"));
}

TEST(FrmPrincipal, CadaBotaoAbreSuaTelaMaximizadaComAbaENovaInstancia)
{
    Sessao s;
    TFrmPrincipalVelmorask w(valores());
    w.show();
    ProcessaEventos();
    struct Caso {
        QPushButton* botao;
        QString caption;
        std::function<QWidget*()> referencia;
    };
    // The screen's global is read through a function after the click. Read while this table is
    // built, it would give the value from before the screen existed.
    const std::vector<Caso> casos = {
        {w.BtnConfiguracoes, QStringLiteral("Configurações"), [] { return frmConfiguracoes.data(); }},
        {w.BtnAudiencias, QStringLiteral("Audiências"), [] { return frmCadastroAudiencia.data(); }},
        {w.btnLeiFiscal, QStringLiteral("Lei de Responsabilidade Fiscal"), [] { return frmLeiFiscal.data(); }},
        {w.btnSituacaoTCE, QStringLiteral("Situação Registros"), [] { return frmSituacaoRegistros.data(); }},
        {w.BtnPlanejamento, QStringLiteral("Planejamento Orçamentário"), [] { return frmPlanejamentoOrcamentario.data(); }},
        {w.BtnAtosJuridicos, QStringLiteral("Atos Jurídicos"), [] { return frmAtosJuridicos.data(); }},
        {w.BtnExecucao, QStringLiteral("Execução Orçamentária"), [] { return frmExecucaoOrcamentaria.data(); }},
        {w.BtnContasAnuais, QStringLiteral("Registros Contábeis"), [] { return frmRegistrosContabeis.data(); }},
        {w.BtnGestaoFiscal, QStringLiteral("Gestão Fiscal"), [] { return frmGestaoFiscal.data(); }},
    };
    int abertas = 0;
    for (const Caso& c : casos) {
        c.botao->click();
        ProcessaEventos();
        ++abertas;
        // Screens stay open from one case to the next, so the count grows by one per click. It is
        // an ASSERT because the checks below rely on the current subwindow being the one just
        // opened.
        ASSERT_EQ(w.Mdi->subWindowList().size(), abertas) << c.caption.toStdString();
        QMdiSubWindow* sub = w.Mdi->currentSubWindow();
        ASSERT_TRUE(sub);
        EXPECT_TRUE(sub->isMaximized()) << c.caption.toStdString();
        // The screen's global must point to the very widget inside the active subwindow, not just
        // to some instance of the same class.
        EXPECT_EQ(sub->widget(), c.referencia());
        EXPECT_EQ(sub->widget()->windowTitle(), c.caption);
        EXPECT_EQ(w.ftMenu->Titulos().size(), abertas);
        // A new tab is appended at the end and becomes the current one, so the last title and the
        // title at the current index are both the caption just opened.
        EXPECT_EQ(w.ftMenu->Titulos().last(), c.caption);
        EXPECT_EQ(w.ftMenu->Barra()->tabText(w.ftMenu->Barra()->currentIndex()), c.caption);
        EXPECT_FALSE(w.ftMenu->isHidden());
        EXPECT_EQ(w.BtnSair->text(), QStringLiteral("Fecha&r"));
    }
    // A second click makes a second instance.
    QWidget* primeira = frmExecucaoOrcamentaria.data();
    w.BtnExecucao->click();
    ProcessaEventos();
    EXPECT_EQ(w.Mdi->subWindowList().size(), abertas + 1);
    // The global follows the newest instance. The first one stays open without it, which is why
    // the window count rises and the tab bar holds the same caption twice.
    EXPECT_NE(frmExecucaoOrcamentaria.data(), primeira);
    EXPECT_EQ(w.ftMenu->Titulos().count(QStringLiteral("Execução Orçamentária")), 2);
}

TEST(FrmPrincipal, FecharAUltimaFilhaEscondeAsAbasESairEncerra)
{
    Sessao s;
    TFrmPrincipalVelmorask w(valores());
    int terminou = 0;
    // Counts the emissions instead of setting a flag, so that ending the program twice would show
    // as well.
    QObject::connect(&w, &TFrmPrincipalVelmorask::TerminaPrograma, [&] { ++terminou; });
    w.show();
    ProcessaEventos();
    // Two clicks in a row give two instances of the same screen, enough to see the state with one
    // child left and then with none.
    w.BtnExecucao->click();
    w.BtnExecucao->click();
    ProcessaEventos();
    ASSERT_EQ(w.Mdi->subWindowList().size(), 2);

    w.BtnSair->click(); // "Fecha&r" closes the active child
    ProcessaEventos();
    EXPECT_EQ(w.Mdi->subWindowList().size(), 1);
    EXPECT_FALSE(w.ftMenu->isHidden());
    EXPECT_EQ(w.BtnSair->text(), QStringLiteral("Fecha&r"));
    EXPECT_EQ(w.ftMenu->Quantidade(), 1);

    w.BtnSair->click();
    ProcessaEventos();
    EXPECT_TRUE(w.Mdi->subWindowList().isEmpty());
    EXPECT_TRUE(w.ftMenu->isHidden());
    EXPECT_EQ(w.BtnSair->text(), QStringLiteral("Sai&r"));
    // Closing the last child must not end the program: the same button first returns to "Sai&r",
    // and it takes one more click to emit TerminaPrograma.
    EXPECT_EQ(terminou, 0);

    w.BtnSair->click(); // no child: the program ends at once
    EXPECT_EQ(terminou, 1);

    // A child closed from its tab hides the bar as well.
    w.BtnAtosJuridicos->click();
    ProcessaEventos();
    EXPECT_FALSE(w.ftMenu->isHidden());
    // Emits the signal that the tab's close button would send. Index 0 is valid because the screen
    // just opened has the single tab.
    emit w.ftMenu->Barra()->tabCloseRequested(0);
    ProcessaEventos();
    EXPECT_TRUE(w.ftMenu->isHidden());
    EXPECT_EQ(w.BtnSair->text(), QStringLiteral("Sai&r"));
}

// "Sair (Esc)" of the fiscal-law register, as every screen's own close button, takes its window and
// its tab away.
TEST(FrmPrincipal, SairDaLeiFiscalFechaAJanelaEAAba)
{
    Sessao s;
    TFrmPrincipalVelmorask w(valores());
    w.show();
    ProcessaEventos();
    w.btnLeiFiscal->click();
    ProcessaEventos();
    // Must hold before the next steps, which go through this pointer to reach the screen's own
    // button.
    ASSERT_TRUE(frmLeiFiscal);
    ASSERT_EQ(w.Mdi->subWindowList().size(), 1);
    frmLeiFiscal->btnSair->click();
    ProcessaEventos();
    // The global is empty once the close has been processed, so code that tests it sees no open
    // screen rather than a stale one.
    EXPECT_FALSE(frmLeiFiscal);
    EXPECT_TRUE(w.Mdi->subWindowList().isEmpty());
    EXPECT_TRUE(w.ftMenu->isHidden());
    EXPECT_EQ(w.ftMenu->Quantidade(), 0);
    EXPECT_EQ(w.BtnSair->text(), QStringLiteral("Sai&r"));
}

// Without a window manager to honour the maximize, the window still covers the available screen.
TEST(FrmPrincipal, OcupaATelaDisponivel)
{
    Sessao s;
    TFrmPrincipalVelmorask w(valores());
    // Goes through the window's own method instead of show(), because the method also has to work
    // where nothing answers the maximize request.
    w.MostraMaximizada();
    ProcessaEventos();
    ASSERT_TRUE(w.screen());
    // Compared with the frame, title bar and borders included, and with the available area, which
    // leaves out space reserved for a task bar.
    EXPECT_EQ(w.frameGeometry(), w.screen()->availableGeometry());
    EXPECT_TRUE(w.isMaximized());
}

TEST(FrmPrincipal, AgendamentoAtivoPerguntaAntesDeFechar)
{
    // Two conditions are set here: Tipo=SERVIDOR makes this the installation server, and
    // ID_Computador equal to the identifier of MaquinaFixa places the schedule on this machine.
    Sessao s(DbMode::Embedded, QStringLiteral("Tipo=SERVIDOR\n[ETALVOR_CONFIG]\nID_Computador=maquina-teste\n"));
    TFrmPrincipalVelmorask w(valores());
    int terminou = 0;
    QObject::connect(&w, &TFrmPrincipalVelmorask::TerminaPrograma, [&] { ++terminou; });
    w.show();
    ProcessaEventos();
    ASSERT_TRUE(AgendamentoNestaMaquina);
    ASSERT_TRUE(InstalacaoServidor);
    QString texto;
    QMessageBox::StandardButton padrao = QMessageBox::NoButton;
    // Armed before close(), which does not return while the question is open. The answer is No,
    // and the text and the default button are kept for the checks below.
    RespondeMensagem(QMessageBox::No, &texto, nullptr, &padrao);
    // A refused close returns false, leaves the window visible and does not emit TerminaPrograma,
    // so a caller can rely on the return value.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(terminou, 0);
    EXPECT_EQ(texto, QStringLiteral("Há um agendamento automático ativo neste computador.\n"
                                    "Se você fechar, ele não será executado no horário definido.\n"
                                    "Deseja fechar mesmo assim?"));
    EXPECT_EQ(padrao, QMessageBox::Yes);
    // The second close asks again, so it needs an answer of its own; an earlier No is not
    // remembered as the choice.
    RespondeMensagem(QMessageBox::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(terminou, 1);
}

TEST(FrmPrincipal, AgendamentoNoServidorTemOTickEAAbaDeConfiguracoes)
{
    Sessao s(DbMode::Embedded,
             QStringLiteral("Tipo=SERVIDOR\n[ETALVOR_CONFIG]\nID_Computador=maquina-teste\nEnvia_Semana=SEG;\nEnvia_Hora=08:00;\n"));
    TFrmPrincipalVelmorask w(valores());
    w.show();
    ProcessaEventos();
    EXPECT_TRUE(w.EnvioAgendado->TimerAg->isActive());
    // The timer's interval is in milliseconds, so 60000 is one tick a minute. An active timer
    // means just that the schedule is being watched: Enviando() is still false.
    EXPECT_EQ(w.EnvioAgendado->TimerAg->interval(), 60000);
    EXPECT_FALSE(w.Enviando());
    EXPECT_EQ(w.EnvioAgendado->Confdb.FAgendaEnvio.TextoHora(), QStringLiteral("08:00;"));

    // The settings screen offers the schedule tab with the stored schedule ticked.
    w.BtnConfiguracoes->click();
    ProcessaEventos();
    ASSERT_TRUE(frmConfiguracoes);
    // The page is looked up by its widget, so the test does not depend on the order of the tabs.
    const int aba = frmConfiguracoes->pgcConfiguracoes->indexOf(frmConfiguracoes->tsAgendamento);
    EXPECT_EQ(frmConfiguracoes->pgcConfiguracoes->tabText(aba), QStringLiteral("Agendamento"));
    EXPECT_TRUE(frmConfiguracoes->pgcConfiguracoes->isTabVisible(aba));
    // The stored SEG corresponds to index 1 of the weekday list, its second entry.
    EXPECT_EQ(frmConfiguracoes->tsAgendamento->chkSemana->item(1)->checkState(), Qt::Checked);
}

TEST(FrmPrincipal, SemAgendamentoFechaSemPerguntarEMinimizaNormalmente)
{
    Sessao s;
    TFrmPrincipalVelmorask w(valores());
    w.show();
    ProcessaEventos();
    // Without Tipo=SERVIDOR the installation is not the server. The missing tray icon, the plain
    // minimize and the hidden schedule tab checked below go with that state.
    EXPECT_FALSE(InstalacaoServidor);
    EXPECT_FALSE(w.TrayIcon1->isVisible());
    w.showMinimized();
    ProcessaEventos();
    EXPECT_TRUE(w.isVisible()); // no tray icon: stays on the task bar
    w.showNormal();
    // Not the installation server: the settings screen does not offer the schedule tab.
    w.BtnConfiguracoes->click();
    ProcessaEventos();
    ASSERT_TRUE(frmConfiguracoes);
    EXPECT_FALSE(frmConfiguracoes->pgcConfiguracoes->isTabVisible(
        frmConfiguracoes->pgcConfiguracoes->indexOf(frmConfiguracoes->tsAgendamento)));
    // No answer is armed here, so the close has to succeed without asking anything.
    EXPECT_TRUE(w.close());
}

TEST(FrmPrincipal, FerramentaDeAnexosQueNaoIniciaEAvisada)
{
    // The command holds a path that does not exist and an argument. The message expected below
    // quotes the path alone, without "--abrir", so the two have to be split before the start is
    // tried.
    Sessao s(DbMode::Embedded, QStringLiteral("[ETALVOR_CONFIG]\nFerramentaAnexos=/nao/existe/tcekv2024.exe --abrir\n"));
    TFrmPrincipalVelmorask w(valores());
    w.show();
    ProcessaEventos();
    QString texto;
    RespondeMensagem(QMessageBox::Ok, &texto);
    w.BtnResolucao->click();
    // Compared right after click() without running the event loop again: the warning is shown
    // within the click itself, when the start fails.
    EXPECT_EQ(texto, QStringLiteral("Não foi possível iniciar o programa de anexos do TCE (programa do próprio Tribunal) "
                                    "\"/nao/existe/tcekv2024.exe\": indique o comando em FerramentaAnexos de "
                                    "[ETALVOR_CONFIG] no ZOMP.INI."));
    // The text is one running paragraph; line breaks are left to the message box.
    EXPECT_FALSE(texto.contains(u'\n'));
}

namespace {
// Writes one integration setting. MATCHING names the pair SISTEMA and CAMPO as the key, so a
// second call for the same pair replaces the value; a test can thus turn INTEGRADO from S to N
// halfway through.
void Integracao(Sessao& s, const QString& sistema, const QString& campo, const QString& valor)
{
    s.d->Conexao->execute(
        QStringLiteral("UPDATE OR INSERT INTO INTEGRACAO (SISTEMA, CAMPO, VALOR) VALUES (:S, :C, :V) MATCHING (SISTEMA, CAMPO)"),
        {{QStringLiteral("S"), sistema}, {QStringLiteral("C"), campo}, {QStringLiteral("V"), valor}});
}

// The user JOAO of the year's database and of the document-flow double, and the settings that make
// the installation use the service.
void IntegraFluxo(Sessao& s, FluxoDouble& fluxo)
{
    // The double is started before its addresses are read for the URLAPI and URLBASE settings
    // below.
    fluxo.start();
    fluxo.addPessoa(QStringLiteral("12345678909"), 7, QStringLiteral("JOAO"), 70, QStringLiteral("joao"), QStringLiteral("segredo"));
    Connection& c = *s.d->Conexao;
    // The user's CPF and login are the ones given to the double's person above, so the local user
    // and the service's person agree.
    c.execute(QStringLiteral("INSERT INTO SENHA (PK_SENHA, LOGIN, NOME, CPF, BLOQUEADO) VALUES (1, 'JOAO', 'JOAO', '12345678909', 'F')"));
    Integracao(s, QStringLiteral("FLUXO"), QStringLiteral("INTEGRADO"), QStringLiteral("S"));
    Integracao(s, QStringLiteral("FLUXO"), QStringLiteral("URLAPI"), fluxo.apiUrl());
    Integracao(s, QStringLiteral("FLUXO"), QStringLiteral("URLBASE"), fluxo.webUrl());
}

// The login of the create step ends on a pool thread; the window learns of it through the loop.
bool LoginTerminou(Sessao& s)
{
    // The facade turning non-null is the sign that the login has ended, whether accepted or
    // refused. A test that waits for another login must reset FluxoZOMP first, or this returns at
    // once because of the earlier one. The limit is 60000 ms.
    return EsperaAte([&] { return s.d->FluxoZOMP != nullptr; }, 60000);
}
} // namespace

// The document-flow login of the create step: the session's facade, the attachment mode and the
// caption's suffix when it ends; a failed login shows its box, as text, once the event loop runs.
TEST(FrmPrincipal, LoginNoFluxoDeDocumentosDefineOModoDeAnexosEALegenda)
{
    Sessao s;
    FluxoDouble fluxo;
    IntegraFluxo(s, fluxo);
    Connection& c = *s.d->Conexao;
    {
        // Each window lives in a block of its own, so it is gone before the settings change and
        // the next window starts a new login.
        TFrmPrincipalVelmorask w(valores());
        w.show();
        ASSERT_TRUE(LoginTerminou(s));
        EXPECT_TRUE(s.d->FluxoZOMP->Integrado());
        EXPECT_EQ(w.FModoAnexo, TModoTrabalhoAnexo::DocumentoAPIviaPravenix);
        EXPECT_TRUE(s.d->AnexosAPI);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("e-Talvor 2025 (1.0.3.12) (integrado ao Pravenix)"));
        // One start of the window means one login at the service: a second access token would show
        // that it was repeated.
        EXPECT_EQ(fluxo.accessTokens().size(), 1);
        EXPECT_FALSE(c.selectOne(QStringLiteral("SELECT VALOR FROM INTEGRACAO WHERE CAMPO = 'CANCEL_ID_ANEXOS'")).isEmpty());
    }

    // The file API: no service login, the file store's fallback login.
    s.d->FluxoZOMP.reset();
    // FLUXO off and DB_ANEXOS on selects the other attachment mode, with its own caption suffix.
    // The credentials then come from the installation's settings, not from the window's start
    // values, and the double is told to accept that same pair.
    Integracao(s, QStringLiteral("FLUXO"), QStringLiteral("INTEGRADO"), QStringLiteral("N"));
    Integracao(s, QStringLiteral("DB_ANEXOS"), QStringLiteral("INTEGRADO"), QStringLiteral("S"));
    Instalacao::Grava(QStringLiteral("AnexosUsuario"), QStringLiteral("integracao"), false);
    Instalacao::Grava(QStringLiteral("AnexosSenha"), QStringLiteral("s3nh@"), true);
    fluxo.setBasico(QStringLiteral("integracao"), QStringLiteral("s3nh@"));
    {
        TFrmPrincipalVelmorask w(valores());
        w.show();
        ASSERT_TRUE(LoginTerminou(s));
        EXPECT_EQ(w.FModoAnexo, TModoTrabalhoAnexo::DocumentoAPIviaZOMP);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("e-Talvor 2025 (1.0.3.12) (integrado com API de Arquivos)"));
    }

    // A refused login: the box comes through the event loop as plain text; the session keeps its
    // facade.
    s.d->FluxoZOMP.reset();
    Integracao(s, QStringLiteral("FLUXO"), QStringLiteral("INTEGRADO"), QStringLiteral("S"));
    ValoresInicio errado = valores();
    errado.Senha = QStringLiteral("errada");
    // The window is not shown at all: the login belongs to the create step, so building the window
    // is enough to start it.
    TFrmPrincipalVelmorask w(errado);
    QString texto;
    // Armed after the window is built but still in time, since the box comes through the event
    // loop and that first runs in LoginTerminou() below.
    RespondeMensagem(QMessageBox::Ok, &texto);
    ASSERT_TRUE(LoginTerminou(s));
    // The facade may be set before the box has been shown and answered, so the text needs a wait
    // of its own.
    EXPECT_TRUE(EsperaAte([&] { return !texto.isEmpty(); }));
    // The attachment mode follows from the settings and not from the login's success, so it is set
    // even after a refusal.
    EXPECT_EQ(w.FModoAnexo, TModoTrabalhoAnexo::DocumentoAPIviaPravenix);
    EXPECT_TRUE(texto.startsWith(QStringLiteral("FALHA NO LOGIN!\n"))) << texto.toStdString();
    for (const QString& parte : {QStringLiteral("Falha ao fazer login na API do Pravenix! Recursos relacionados"),
                                 QStringLiteral("Seção: Token de acesso do usuário"), QStringLiteral("Mensagem de erro"),
                                 QStringLiteral("NÂO AUTORIZADO!Usuário ou senha inválidos (401)")})
        EXPECT_TRUE(texto.contains(parte)) << parte.toStdString() << "\n" << texto.toStdString();
    // A "<" would mean that markup of the service's answer or of the message had reached the user
    // as raw text.
    EXPECT_FALSE(texto.contains(u'<')) << texto.toStdString();
}

// A slow service: the window is shown and answers while the login goes on; its result comes when it
// ends; a window closed before that does not wait for it and never hears of it.
TEST(FrmPrincipal, LoginLentoNaoPrendeAJanela)
{
    Sessao s;
    FluxoDouble fluxo;
    IntegraFluxo(s, fluxo);
    // The delay of 3000 ms is longer than the 2000 ms limits used below, so a window that waited
    // for the service would exceed them.
    fluxo.setServiceDelay(3000);
    {
        TFrmPrincipalVelmorask w(valores());
        w.show();
        ProcessaEventos();
        bool atendeu = false;
        // A zero timer fires as soon as the event loop turns. If the login held the interface
        // thread, atendeu would stay false past the limit.
        QTimer::singleShot(0, &w, [&] { atendeu = true; });
        EXPECT_TRUE(EsperaAte([&] { return atendeu; }, 2000));
        w.RzGroupBar->AbreGrupo(w.grpAuxiliares);
        EXPECT_EQ(w.RzGroupBar->GrupoAberto(), w.grpAuxiliares);
        // Shows that the login is still under way at this point; otherwise the responsiveness
        // checked above would prove nothing.
        EXPECT_FALSE(s.d->FluxoZOMP);
        EXPECT_TRUE(fluxo.accessTokens().isEmpty());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("e-Talvor 2025 (1.0.3.12)"));
        fluxo.setServiceDelay(0);
        ASSERT_TRUE(LoginTerminou(s));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("e-Talvor 2025 (1.0.3.12) (integrado ao Pravenix)"));
        EXPECT_EQ(w.FModoAnexo, TModoTrabalhoAnexo::DocumentoAPIviaPravenix);
    }

    s.d->FluxoZOMP.reset();
    fluxo.setServiceDelay(3000);
    QElapsedTimer relogio;
    {
        TFrmPrincipalVelmorask w(valores());
        w.show();
        ProcessaEventos();
        // Timed from here to the end of the block, which is the window's destructor. A destructor
        // that waited for the login would take close to the full 3000 ms.
        relogio.start();
    }
    EXPECT_LT(relogio.elapsed(), 2000);
    fluxo.setServiceDelay(0);
    // Lets the abandoned login finish and then runs the event loop, so a late result would have
    // had its chance to arrive. The facade is still null, so it was dropped along with the window.
    QThreadPool::globalInstance()->waitForDone();
    ProcessaEventos();
    EXPECT_FALSE(s.d->FluxoZOMP);
}

class TipoDocFinanceiroTest : public ::testing::TestWithParam<DbMode> {};

TEST_P(TipoDocFinanceiroTest, CriaUmaVezComOProximoCodigo)
{
    Sessao s(GetParam());
    Connection& c = *s.d->Conexao;
    // Empty table: the first code is 1 (MAX of nothing is null).
    EXPECT_TRUE(s.d->GaranteTipoDocFinanceiro());
    EXPECT_FALSE(s.d->GaranteTipoDocFinanceiro());
    auto linhas = c.selectAll(QStringLiteral("SELECT CODIGO, DESCR, REGPADRAO FROM TIPO_DOC_FINANCEIRO"));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].value(QStringLiteral("CODIGO")).toInt(), 1);
    EXPECT_EQ(linhas[0].value(QStringLiteral("DESCR")).toString(), QStringLiteral("RENDIMENTO APLICAÇÃO RPPS"));
    EXPECT_EQ(linhas[0].value(QStringLiteral("REGPADRAO")).toString(), QStringLiteral("N"));

    // Leaves a foreign row with code 7 as the highest, so the next code has to be MAX + 1 = 8 and
    // not the number of rows plus one, which would be 2.
    c.execute(QStringLiteral("DELETE FROM TIPO_DOC_FINANCEIRO"));
    c.execute(QStringLiteral("INSERT INTO TIPO_DOC_FINANCEIRO (CODIGO, DESCR, REGPADRAO) VALUES (7, 'OUTRO', 'S')"));
    // The main window's create step makes it.
    { TFrmPrincipalVelmorask w(valores()); }
    const Row r = c.selectOne(QStringLiteral("SELECT CODIGO FROM TIPO_DOC_FINANCEIRO WHERE DESCR = :D"),
                              {{QStringLiteral("D"), kTipoDocRendimentoRPPS}});
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.value(QStringLiteral("CODIGO")).toInt(), 8);
    // The creation must finish its transaction; one left open would take in the later work on this
    // shared connection.
    EXPECT_FALSE(c.inTransaction());
}

// Repeats the test for every mode that TestDatabase::modes() offers and names each run after its
// mode, so a failure tells which one it was.
INSTANTIATE_TEST_SUITE_P(Modos, TipoDocFinanceiroTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const ::testing::TestParamInfo<DbMode>& i) { return DbModeName(i.param); });

TEST(TdmTela, ShowCarregandoEJanelaDeEspera)
{
    Sessao s;
    // With position and total both 0 there is nothing to measure, so the progress bar and the
    // record label stay hidden. The next call, with 3 and 10, shows both in the same window.
    s.d->ShowCarregando(true, QStringLiteral("Aguarde..."), 0, 0, 12);
    ASSERT_TRUE(FrmAguarde);
    EXPECT_TRUE(FrmAguarde->progresso->isHidden());
    EXPECT_TRUE(FrmAguarde->LbRecNo->isHidden());
    s.d->ShowCarregando(true, QStringLiteral("Aguarde..."), 3, 10, 12);
    EXPECT_FALSE(FrmAguarde->progresso->isHidden());
    EXPECT_EQ(FrmAguarde->LbRecNo->text(), QStringLiteral("3 de 10"));
    s.d->ShowCarregando(false, QString(), 0, 0, 12);
    // Hiding empties the global instead of just concealing the window, and a later show makes the
    // window available again.
    EXPECT_FALSE(FrmAguarde);
    s.d->ShowCarregando(true, QStringLiteral("Outra"), 0, 0, 12);
    EXPECT_TRUE(FrmAguarde);
    s.d->ShowCarregando(false, QString(), 0, 0, 12);

    // The wait window never raises.
    s.d->TelaCarregando = [](bool, const QString&, int, int, int) { throw std::runtime_error("falhou"); };
    EXPECT_NO_THROW(s.d->ShowCarregando(true, QStringLiteral("x"), 1, 2, 12));
    s.d->TelaCarregando = nullptr;
    EXPECT_NO_THROW(s.d->ShowCarregando(true, QStringLiteral("x"), 1, 2, 12));
}

TEST(TdmTela, CaptionFormComAnoEVersao)
{
    Sessao s;
    // Closed on purpose: CaptionForm() needs the client's query and has to open it by itself,
    // which the last check confirms.
    s.d->qrCliente->Close();
    QWidget form;
    s.d->CaptionForm(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("e-Talvor 2025 (1.0.3.12)"));
    EXPECT_TRUE(s.d->qrCliente->Active());
}

namespace {
// Adds three entities with the codes 10, 11 and 12, in the order of the list. One name holds an
// apostrophe, to show that neither the query nor the filter trips over it.
void acrescentaEntidades(Connection& c)
{
    const QStringList nomes = {QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"), QStringLiteral("FUNDO D'ÁVILA"),
                               QStringLiteral("INSTITUTO DE PREVIDÊNCIA")};
    int empresa = 10;
    for (const QString& n : nomes)
        c.execute(QStringLiteral("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME, TIPO) VALUES (-1, 1, :E, :N, 3)"),
                  {{QStringLiteral("E"), empresa++}, {QStringLiteral("N"), n}});
}

QStringList nomesVisiveis(TFrmPesquisar& f)
{
    QStringList r;
    // The column is found by its field name, so the helper does not depend on the order of the
    // SELECT. The rows read are those the model still shows, that is, after the filter.
    const int col = f.Modelo()->ColunaDoCampo(QStringLiteral("NOME"));
    for (int i = 0; i < f.Modelo()->rowCount(); ++i)
        r << f.Modelo()->data(f.Modelo()->index(i, col), Qt::DisplayRole).toString();
    return r;
}
} // namespace

TEST(FrmPesquisar, DevolveALinhaEscolhida)
{
    Sessao s;
    acrescentaEntidades(*s.d->Conexao);
    FrmPesquisar = new TFrmPesquisar();
    FrmPesquisar->LabTitulo->setText(QStringLiteral("Pesquisar Entidade"));
    FrmPesquisar->VarPesqSQL = QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA");
    // Registered before exec(), which blocks until the dialog closes; the function then acts as
    // the user inside it.
    AoAbrirModal([](QWidget* w) {
        auto* f = qobject_cast<TFrmPesquisar*>(w);
        ASSERT_TRUE(f);
        // Row 3 is the entity with code 11: ordered by EMPRESA, the two entities of the base data
        // come first, followed by 10 at row 2 and 11 at row 3. Column 1 is NOME, which also makes
        // it the filter field.
        f->DBGrid1->setCurrentIndex(f->Modelo()->index(3, 1));
        f->BtnConfirmar->click();
    });
    EXPECT_EQ(FrmPesquisar->exec(), QDialog::Accepted);
    // ModalResult() has its own codes, 1 for confirm and 2 for cancel. They are not those of
    // exec(), where QDialog::Rejected is 0.
    EXPECT_EQ(FrmPesquisar->ModalResult(), 1);
    // After the dialog closes, its query still stands on the chosen row. This is how a caller gets
    // the result, so it must read the fields before the dialog is deleted.
    EXPECT_EQ(FrmPesquisar->qryPesquisa->FieldByName(QStringLiteral("EMPRESA")).AsInteger(), 11);
    EXPECT_EQ(FrmPesquisar->qryPesquisa->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("FUNDO D'ÁVILA"));
    EXPECT_EQ(FrmPesquisar->VarCampoFiltro, QStringLiteral("NOME"));
    EXPECT_EQ(FrmPesquisar->LabCampo->text(), QStringLiteral("Pesquisando por NOME"));

    AoAbrirModal([](QWidget* w) { qobject_cast<TFrmPesquisar*>(w)->BtnCancelar->click(); });
    EXPECT_EQ(FrmPesquisar->exec(), QDialog::Rejected);
    EXPECT_EQ(FrmPesquisar->ModalResult(), 2);
    delete FrmPesquisar.data();
    EXPECT_FALSE(FrmPesquisar);
}

TEST(FrmPesquisar, FiltraPelaColunaFocada)
{
    Sessao s;
    acrescentaEntidades(*s.d->Conexao);
    TFrmPesquisar f;
    f.VarPesqSQL = QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA");
    f.show();
    ProcessaEventos();
    EXPECT_EQ(f.VarCampoFiltro, QStringLiteral("EMPRESA")); // the first column at once
    // TipoFiltro belongs to the class and not to one dialog. It is "I" for an integer column and
    // "S" for text, and it decides between equality and "contains".
    EXPECT_EQ(TFrmPesquisar::TipoFiltro, QStringLiteral("I"));
    // The three entities added above and the two of the base data; the later checks use 5 as the
    // sign of an unfiltered list.
    EXPECT_EQ(f.Modelo()->rowCount(), 5);

    // Integer column: equality; a letter is a filter error and leaves the rows unfiltered.
    f.EdtFiltro->setText(QStringLiteral("11"));
    EXPECT_EQ(nomesVisiveis(f), (QStringList{QStringLiteral("FUNDO D'ÁVILA")}));
    f.EdtFiltro->setText(QStringLiteral("X"));
    EXPECT_EQ(f.Modelo()->rowCount(), 5);

    // A text column: contains, in upper case as the edit turns it.
    f.DBGrid1->setCurrentIndex(f.Modelo()->index(0, 1));
    EXPECT_EQ(f.VarCampoFiltro, QStringLiteral("NOME"));
    EXPECT_EQ(TFrmPesquisar::TipoFiltro, QStringLiteral("S"));
    f.EdtFiltro->clear();
    f.EdtFiltro->setFocus();
    f.EdtFiltro->insert(QStringLiteral("fundo"));
    emit f.EdtFiltro->textEdited(f.EdtFiltro->text());
    EXPECT_EQ(f.EdtFiltro->text(), QStringLiteral("FUNDO"));
    EXPECT_EQ(nomesVisiveis(f), (QStringList{QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"), QStringLiteral("FUNDO D'ÁVILA")}));
    // The typed apostrophe must count as an ordinary character of the filter, not as the end of a
    // quoted text.
    f.EdtFiltro->setText(QStringLiteral("D'Á"));
    EXPECT_EQ(nomesVisiveis(f), (QStringList{QStringLiteral("FUNDO D'ÁVILA")}));
    f.EdtFiltro->setText(QStringLiteral("CÂMARA"));
    EXPECT_EQ(nomesVisiveis(f), (QStringList{QStringLiteral("CÂMARA MUNICIPAL")}));
    // Blanks alone count as no filter. Taken literally they would ask for three blanks in a row
    // and hide all five rows.
    f.EdtFiltro->setText(QStringLiteral("   "));
    EXPECT_EQ(f.Modelo()->rowCount(), 5);
    EXPECT_TRUE(ComoLike(QStringLiteral("ABC"), QStringLiteral("%B%")));
    EXPECT_TRUE(ComoLike(QStringLiteral("ABC"), QStringLiteral("A_C")));
    EXPECT_FALSE(ComoLike(QStringLiteral("ABC"), QStringLiteral("%D%")));
}

namespace {
// LIKE by the book, as a table of every text prefix against every pattern prefix.
bool likeReferencia(const QString& t, const QString& p)
{
    // c[i][j] tells whether the first i characters of the text match the first j symbols of the
    // pattern; the extra row and column stand for the empty prefixes.
    std::vector<std::vector<char>> c(t.size() + 1, std::vector<char>(p.size() + 1, 0));
    c[0][0] = 1;
    // An empty text is matched just by a pattern made of "%" signs, so the first row stays true up
    // to the first other symbol.
    for (qsizetype j = 1; j <= p.size(); ++j)
        c[0][j] = p[j - 1] == u'%' && c[0][j - 1];
    // A "%" either covers nothing, c[i][j-1], or one more character, c[i-1][j]; "_" or an equal
    // letter moves on in both. For "AB" against "%B", c[1][1] is true through the "%", and the
    // equal B then makes c[2][2] true.
    for (qsizetype i = 1; i <= t.size(); ++i)
        for (qsizetype j = 1; j <= p.size(); ++j)
            c[i][j] = p[j - 1] == u'%' ? (c[i][j - 1] || c[i - 1][j])
                                       : ((p[j - 1] == u'_' || p[j - 1] == t[i - 1]) && c[i - 1][j - 1]);
    return c[t.size()][p.size()];
}
} // namespace

TEST(ComoLike, CasosDoFiltroDaPesquisa)
{
    // Besides the simple forms, the table has cases where a first hit for the text after "%" must
    // be given up for a later one: "ABAB" against "%AB" matches with its second AB. The comparison
    // is case-sensitive, so "abc" fails against "%B%".
    const struct {
        const char* texto;
        const char* padrao;
        bool casa;
    } casos[] = {
        {"ABC", "%B%", true},   {"ABC", "A_C", true},   {"ABC", "%D%", false},     {"", "%", true},
        {"", "", true},         {"A", "", false},       {"", "_", false},          {"AB", "%B", true},
        {"AB", "%A", false},    {"ABAB", "%AB", true},  {"ABAC", "%AB", false},    {"MISSISSIPPI", "M%ISS%P_I", true},
        {"abc", "%B%", false},  {"AB", "%%%", true},    {"ABCABD", "%AB_", true},  {"ABCABD", "%ABC", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ComoLike(QString::fromLatin1(c.texto), QString::fromLatin1(c.padrao)), c.casa) << c.texto << " LIKE " << c.padrao;
    // Kept out of the table because its strings go through fromLatin1(), which would turn the
    // accented letter of a UTF-8 source into two characters.
    EXPECT_TRUE(ComoLike(QStringLiteral("FUNDO D'ÁVILA"), QStringLiteral("%D'Á%")));

    // Every text of up to 7 letters over A and B against every pattern of up to 5 symbols over
    // A, B, % and _: the same answer as the table by the book.
    const auto todas = [](const QString& alfabeto, int maximo) {
        QStringList r{QString()};
        // The list grows while it is walked: each text shorter than the limit appends itself
        // extended by every letter. It is walked by index because appending may move the elements.
        // Two letters up to length 7 give 255 texts, four symbols up to length 5 give 1365
        // patterns, so 348075 pairs are compared.
        for (qsizetype i = 0; i < r.size(); ++i)
            if (r[i].size() < maximo)
                for (const QChar c : alfabeto)
                    r << r[i] + c;
        return r;
    };
    const QStringList textos = todas(QStringLiteral("AB"), 7);
    const QStringList padroes = todas(QStringLiteral("AB%_"), 5);
    // Counts all differences, but the && in the loop reports just the first five, so a broken
    // matcher does not flood the output.
    int divergencias = 0;
    for (const QString& t : textos)
        for (const QString& p : padroes)
            if (ComoLike(t, p) != likeReferencia(t, p) && ++divergencias <= 5)
                ADD_FAILURE() << t.toStdString() << " LIKE " << p.toStdString();
    EXPECT_EQ(divergencias, 0);
}

// The filter of the look-up is "%" + typed text + "%". A typed "a%a%a%a%a%a%a%a%a%a%b" (nine "%")
// against long values of "a": at most (text + 1) x (pattern + 1) steps, whatever the pattern.
TEST(ComoLike, PadraoHostilEmValoresLongosTerminaEmPassosDoTamanhoDoTextoVezesOPadrao)
{
    const QString padrao = QStringLiteral("%a%a%a%a%a%a%a%a%a%a%b%");
    // None of these texts holds a "b", so each must fail, and after the longest search. The last
    // one also ends in a letter the pattern does not have.
    for (const QString& texto : {QString(2000, u'a'), QString(20000, u'a'), QString(20000, u'a') + u'c'}) {
        qint64 passos = 0;
        EXPECT_FALSE(ComoLike(texto, padrao, &passos));
        // The bound is on counted steps and not on time, so the result does not depend on the
        // speed of the machine. A text ten times as long may take about ten times the steps, not a
        // power of that.
        EXPECT_LE(passos, (texto.size() + 1) * (padrao.size() + 1)) << texto.size();
    }
    qint64 passos = 0;
    // The same pattern with the "b" at the very end of the text: it must be found, within the same
    // bound.
    EXPECT_TRUE(ComoLike(QString(20000, u'a') + u'b', padrao, &passos));
    EXPECT_LE(passos, (20001 + 1) * (padrao.size() + 1));
}

TEST(FrmPrincipal, CadaMostraEnviaSuaPaginaComOLugarDoCliente)
{
    AnalyticsDouble coleta;
    coleta.start();
    // Answers the connection check with yes, so that sending does not depend on a real network.
    // The empty function at the end of the test takes this answer away again.
    SetVerificaConexao([] { return true; });
    LiberaGoogleAnalytics(); // settings are read once per run
    Sessao s(DbMode::Embedded, QStringLiteral("[analytics]\nAnalyticsPropertyID=G-TESTE12345\nAnalyticsBaseURL=")
                                   + coleta.baseUrl() + u'\n');
    {
        TFrmPrincipalVelmorask w(valores());
        w.show();
        ProcessaEventos();
        GetGoogleAnalytics()->StartSession(QStringLiteral("inicio"), QString());
        // Hiding and showing again makes a second show of the same window, which has to send a
        // page view of its own.
        w.hide();
        w.show();
        ProcessaEventos();
        // The hits are read after the release has reported success. Four are expected: the first
        // show, the session start with its first visit, and the second show.
        ASSERT_TRUE(LiberaGoogleAnalytics());
    }
    QList<AnalyticsHit> hits = coleta.hits();
    ASSERT_EQ(hits.size(), 4);
    QStringList eventos;
    for (const AnalyticsHit& h : hits)
        eventos << h.param(QStringLiteral("en"));
    EXPECT_EQ(eventos, (QStringList{QStringLiteral("page_view"), QStringLiteral("session_start"),
                                    QStringLiteral("first_visit"), QStringLiteral("page_view")}));
    // Positions 0 and 3 are the two page views in the order checked above; both carry the window's
    // class name as location and title.
    for (const int i : {0, 3}) {
        EXPECT_EQ(hits.at(i).param(QStringLiteral("dl")), QStringLiteral("TFrmPrincipalVelmorask"));
        EXPECT_EQ(hits.at(i).param(QStringLiteral("dt")), QStringLiteral("TFrmPrincipalVelmorask"));
    }
    // The client record's city and state, written to the INI file on the first run; the blanks of
    // the city travel percent-encoded.
    EXPECT_EQ(hits.at(0).param(QStringLiteral("uid")), QStringLiteral("JOAO"));
    EXPECT_EQ(hits.at(0).param(QStringLiteral("geoid")), QStringLiteral("São João da Serra,MS,Brasil"));
    // Checked in the raw query, since param() returns the decoded text. The letter "ã" is the two
    // UTF-8 bytes C3 A3, and a blank becomes %20 rather than a plus sign.
    EXPECT_TRUE(hits.at(0).query.contains(QStringLiteral("geoid=S%C3%A3o%20Jo%C3%A3o%20da%20Serra"))) << hits.at(0).query.toStdString();
    const QString arquivo = s.inst.inst.pasta() + QStringLiteral("ZOMP.INI");
    {
        // The inner block ends this IniFile before the next session reads the same file.
        IniFile ini(arquivo);
        const QString secao = QStringLiteral("analytics");
        EXPECT_EQ(ini.ReadString(secao, QStringLiteral("cidade"), QString()), QStringLiteral("São João da Serra"));
        EXPECT_EQ(ini.ReadString(secao, QStringLiteral("estado"), QString()), QStringLiteral("MS"));
        EXPECT_EQ(ini.ReadString(secao, QStringLiteral("pais"), QString()), QStringLiteral("Brasil"));
        EXPECT_EQ(ini.ReadString(secao, QStringLiteral("first_open"), QString()), QStringLiteral("N"));
        // A city other than the one in the client record, so the next session shows whether it
        // takes the value from the file or from the database.
        ini.WriteString(secao, QStringLiteral("cidade"), QStringLiteral("Campo Azul"));
    }

    // The next run reads the keys back and is no first visit.
    GetGoogleAnalytics()->StartSession(QStringLiteral("inicio"), QString());
    ASSERT_TRUE(LiberaGoogleAnalytics());
    hits = coleta.hits();
    // One hit more than before: with first_open stored as N the session start comes without a
    // first_visit.
    ASSERT_EQ(hits.size(), 5);
    EXPECT_EQ(hits.at(4).param(QStringLiteral("en")), QStringLiteral("session_start"));
    EXPECT_EQ(hits.at(4).param(QStringLiteral("ep.user_city")), QStringLiteral("Campo Azul"));
    // The client id is new for each run and not kept in the installation.
    EXPECT_NE(hits.at(4).param(QStringLiteral("cid")), hits.at(0).param(QStringLiteral("cid")));
    SetVerificaConexao({});
}

namespace {
// The visible controls of a screen that lie outside it or are narrower than their text needs.
QStringList ForaOuCortados(QWidget* tela)
{
    QStringList r;
    // The screen's own rectangle, with its origin at 0,0; every control is mapped into these
    // coordinates before it is compared.
    const QRect area = tela->rect();
    for (QWidget* w : tela->findChildren<QWidget*>()) {
        // Visibility is asked relative to the screen, so controls on a hidden tab page are
        // skipped. Separate windows are left out because they are not laid out inside the screen.
        if (!w->isVisibleTo(tela) || w->isWindow() || !w->parentWidget() || !w->parentWidget()->isVisibleTo(tela))
            continue;
        // Inner parts of composite controls and pages of tab controls not on top are drawn clipped by
        // their owner.
        if (qobject_cast<QAbstractScrollArea*>(w->parentWidget()) || w->objectName().startsWith(u"qt_"))
            continue;
        const QRect g(w->mapTo(tela, QPoint(0, 0)), w->size());
        const QString nome = QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
        // A control outside the area is reported as such and not also as cut. The width check
        // applies to buttons with a text, against their minimum size hint. The numbers are filled
        // into their own literal before it is joined, so a "%" in a control's name cannot disturb
        // them.
        if (!area.contains(g))
            r << nome + QStringLiteral(" fora ") + QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty() && b->width() < b->minimumSizeHint().width())
            r << nome + QStringLiteral(" cortado: ") + b->text();
    }
    return r;
}
} // namespace

// A common laptop screen: every work screen, maximized in the work area, shows all its controls whole.
TEST(FrmPrincipal, CadaTelaCabeEm1366x768)
{
    Sessao s;
    TFrmPrincipalVelmorask w(valores());
    // This is the size of the whole window. The work area measured below is the viewport of the
    // MDI area, which has to share it with the group bar and the banner.
    w.setGeometry(0, 0, 1366, 768);
    w.show();
    ProcessaEventos();
    for (QPushButton* b : {w.BtnConfiguracoes, w.BtnAudiencias, w.btnLeiFiscal, w.btnSituacaoTCE, w.BtnPlanejamento,
                           w.BtnAtosJuridicos, w.BtnExecucao, w.BtnContasAnuais, w.BtnGestaoFiscal}) {
        b->click();
        ProcessaEventos();
        QMdiSubWindow* sub = w.Mdi->currentSubWindow();
        ASSERT_TRUE(sub);
        QWidget* tela = sub->widget();
        ASSERT_TRUE(tela);
        const QString nome = tela->windowTitle();
        // Does not fail the test by itself: it names the controls that need too much room, to
        // explain a failure of the width check that follows.
        QStringList largos; // the controls that ask for more than the work area
        for (QWidget* c : tela->findChildren<QWidget*>())
            if (c->minimumSizeHint().width() > w.Mdi->viewport()->width() || c->minimumSizeHint().height() > w.Mdi->viewport()->height())
                largos << c->metaObject()->className() + (u' ' + c->objectName())
                              + QStringLiteral(" %1x%2").arg(c->minimumSizeHint().width()).arg(c->minimumSizeHint().height());
        EXPECT_LE(tela->minimumSizeHint().width(), w.Mdi->viewport()->width()) << nome.toStdString() << " " << largos.join(u'|').toStdString();
        EXPECT_LE(tela->minimumSizeHint().height(), w.Mdi->viewport()->height()) << nome.toStdString();
        EXPECT_LE(tela->width(), w.Mdi->viewport()->width()) << nome.toStdString();
        EXPECT_LE(tela->height(), w.Mdi->viewport()->height()) << nome.toStdString();
        // Compared with an empty list rather than tested for emptiness, so a failure prints the
        // name and measurements of each control found.
        EXPECT_EQ(ForaOuCortados(tela), QStringList()) << nome.toStdString();
        // Closed before the next click, so that each screen is measured as the only open child.
        sub->close();
        ProcessaEventos();
    }
}
