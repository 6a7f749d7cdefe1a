#include "app/Inicio.h"

#include "app/FrmPrincipalVelmorask.h"
#include "attachments/ui/FileManagerJanela.h"
#include "data/AppException.h"
#include "data/Caminhos.h"
#include "data/FuncoesGerais.h"
#include "data/Tdm.h"
#include "data/Interposers.h"
#include "data/DmIni.h"
#include "data/DmLog.h"
#include "data/DmFD.h"
#include "data/ui/Aguarde.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "pcasp/DmPCASP.h"
#include "platform/ui/Idioma.h"
#include "platform/db/EngineSignals.h"
#include "platform/report/VisualizaRelatorio.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "ui/GoogleAnalytics.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#ifndef VELMORASK_VERSAO
#define VELMORASK_VERSAO "0.0.0.0"
#endif

TVelmoraskApp::TVelmoraskApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TVelmoraskApp::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const EFimPrograma& e) {
        // A database the program cannot work without went missing: its box, then the end.
        MensagemOK(e.Mensagem, TMsgDlgType::mtError, e.Titulo);
        QCoreApplication::exit(1);
        return false;
    } catch (...) {
        TrataExcecaoAtual(receiver);
        return false;
    }
}

void ConfiguraAplicacao(QApplication& app)
{
    app.setApplicationName(QStringLiteral("Velmorask"));
    app.setApplicationDisplayName(QStringLiteral("e-Talvor"));
    app.setApplicationVersion(QStringLiteral(VELMORASK_VERSAO));
    UsaPortuguesDoBrasil(app);
    QPixmap p(32, 32);
    p.fill(Qt::black);
    QPainter g(&p);
    g.setPen(QColor(128, 255, 0));
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(16);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("eT"));
    g.end();
    app.setWindowIcon(QIcon(p));
}

namespace {
// SIGTERM and SIGINT end the program: the handler notes the signal and wakes the event loop through
// a pipe; start-up looks at the note between its steps, the event loop quits every loop it runs (a
// modal box's too). The Firebird library puts a handler of its own in front on its first use; it is
// kept from shutting the engine down (KeepEngineOnSignals) and ours is taken back once the year's
// database is attached.
int g_sinalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_sinal = 0;

void aoSinal(int sinal)
{
    const int errnoAnterior = errno; // the interrupted code reads errno after the handler
    g_sinal = sinal;
    const char c = 1;
    [[maybe_unused]] const auto r = ::write(g_sinalPipe[1], &c, 1);
    errno = errnoAnterior;
}

void TomaSinais()
{
    struct sigaction sa {};
    sa.sa_handler = aoSinal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void InstalaFimPorSinal()
{
    if (g_sinalPipe[0] < 0 && ::pipe2(g_sinalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_sinalPipe[0] = g_sinalPipe[1] = -1; // the note alone still ends start-up
    TomaSinais();
    try {
        KeepEngineOnSignals();
    } catch (const std::exception& e) {
        qWarning("%s", e.what()); // a signal then shuts the engine down first; the program still ends
    }
}

// A signal asked for the end.
bool FimPedido()
{
    return g_sinal != 0;
}

void LigaFimPorSinal(QCoreApplication& app)
{
    if (g_sinalPipe[0] < 0)
        return;
    auto* aviso = new QSocketNotifier(g_sinalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(aviso, &QSocketNotifier::activated, &app, [] {
        char c;
        while (::read(g_sinalPipe[0], &c, 1) > 0) {
        }
        QCoreApplication::exit(0);
    });
}

// Start-up ends with a box of its own kind, unless a signal ended it.
int Encerra(const QString& titulo, const QString& texto)
{
    TomaSinais();
    if (!FimPedido())
        MensagemOK(texto, TMsgDlgType::mtError, titulo);
    return FimPedido() ? 0 : 1;
}

// Start-up ends with the exception handler's message for the current exception.
int EncerraComErroAtual()
{
    try {
        throw;
    } catch (const EFimPrograma& e) {
        return Encerra(e.Titulo, e.Mensagem);
    } catch (const EInstalacao& e) {
        return Encerra(QString(), e.Mensagem());
    } catch (...) {
        TomaSinais();
        if (!FimPedido())
            TrataExcecaoAtual();
        return FimPedido() ? 0 : 1;
    }
}
} // namespace

void InstalaSinkMensagens()
{
    SetMessageSink([](const QString& caption, const QString& text, MsgKind kind) {
        TMsgDlgType tipo = TMsgDlgType::mtInformation;
        if (kind == MsgKind::Warning)
            tipo = TMsgDlgType::mtWarning;
        else if (kind == MsgKind::Error)
            tipo = TMsgDlgType::mtError;
        MensagemOK(text, tipo, caption);
    });
}

int ExecutaPrograma(int argc, char** argv)
{
    InstalaFimPorSinal();
    TVelmoraskApp app(argc, argv);
    return IniciaPrograma(app);
}

int IniciaPrograma(QApplication& app)
{
    LigaFimPorSinal(app);
    ConfiguraAplicacao(app);
    InstalaSinkMensagens();
    InstalaMotorTela();
    InstalaConfiguracaoEtalvor();
    InstalaJanelaFileManager();
    ServicoNaturezaReceita2018 = [] { return dmPCASP().ServicoPCASP().UtilizaNaturezaReceita2018(); };
    dmPCASP().Mensagem = [](const QString& texto, TipoMensagemPCASP tipo) {
        MensagemOK(texto, tipo == TipoMensagemPCASP::Aviso ? TMsgDlgType::mtWarning : TMsgDlgType::mtInformation);
    };
    LeChavesLinhaComando(QCoreApplication::arguments());
    SetShowMessageSink([](const QString& texto) { MensagemOK(texto, TMsgDlgType::mtInformation); });

    // The data modules in the program's order; any of them failing ends start-up.
    std::unique_ptr<Tdm> central;
    std::unique_ptr<TDmFD> dadosFD;
    const auto liberaModulos = qScopeGuard([&] {
        SetDmFD(nullptr);
        dadosFD.reset();
        SetDm(nullptr);
        central.reset();
    });
    try {
        if (FimPedido())
            return 0;
        PastaIni();
        central = std::make_unique<Tdm>();
        central->TelaCarregando = MostraCarregando;
        SetDm(central.get());
        central->DataModuleCreate();
        TomaSinais();
        if (FimPedido())
            return 0;
        dadosFD = std::make_unique<TDmFD>();
        SetDmFD(dadosFD.get());
    } catch (...) {
        return EncerraComErroAtual();
    }

    // The main window's create step; its errors are reported and start-up goes on, except a
    // missing database.
    std::unique_ptr<TFrmPrincipalVelmorask> principal;
    const auto fim = qScopeGuard([] {
        MostraCarregando(false, QString(), 0, 0, 0);
        LiberaGoogleAnalytics();
    });
    try {
        principal = std::make_unique<TFrmPrincipalVelmorask>(LeValoresInicio());
    } catch (...) {
        return EncerraComErroAtual();
    }
    if (FimPedido())
        return 0;
    // Created after the main window's create step and before its show step.
    std::unique_ptr<TdmLog> log;
    std::unique_ptr<TdmINI> ini;
    const auto liberaLogIni = qScopeGuard([&] {
        SetDmINI(nullptr);
        ini.reset();
        SetDmLog(nullptr);
        log.reset();
    });
    try {
        log = std::make_unique<TdmLog>();
        SetDmLog(log.get());
        ini = std::make_unique<TdmINI>();
        SetDmINI(ini.get());
    } catch (...) {
        return EncerraComErroAtual();
    }
    QObject::connect(principal.get(), &TFrmPrincipalVelmorask::TerminaPrograma, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // The work screens go first, while the data modules they save into still exist.
    const auto fechaTelas = qScopeGuard([&] { qDeleteAll(principal->Mdi->subWindowList()); });
    TomaSinais();
    if (FimPedido())
        return 0;
    principal->MostraMaximizada();
    // A signal during the show step has already asked every loop to end; the message loop would
    // start afresh.
    return FimPedido() ? 0 : app.exec();
}
