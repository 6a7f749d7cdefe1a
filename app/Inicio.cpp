#include "app/Inicio.h"

#include "app/FrmPrincipalVelmorask.h"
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
#include "reporting/core/EtalvorJsonPadrao.h"
#include "ui/GoogleAnalytics.h"

#include <QIcon>
#include <QSocketNotifier>
#include <QPainter>
#include <QPixmap>
#include <cerrno>
#include <csignal>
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
// SIGTERM and SIGINT end the event loop normally. Installed after the first attachment, so these
// handlers take the place of the ones the embedded Firebird engine sets (which only shut the
// engine down and leave the process running).
int g_sinalPipe[2] = {-1, -1};

void aoSinal(int)
{
    const int errnoAnterior = errno; // the interrupted code reads errno after the handler
    const char c = 1;
    [[maybe_unused]] const auto r = ::write(g_sinalPipe[1], &c, 1);
    errno = errnoAnterior;
}

void InstalaFimPorSinal(QCoreApplication& app)
{
    if (::pipe(g_sinalPipe) != 0)
        return;
    auto* aviso = new QSocketNotifier(g_sinalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(aviso, &QSocketNotifier::activated, &app, [&app] {
        char c;
        [[maybe_unused]] const auto r = ::read(g_sinalPipe[0], &c, 1);
        app.quit();
    });
    struct sigaction sa {};
    sa.sa_handler = aoSinal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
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
    TVelmoraskApp app(argc, argv);
    ConfiguraAplicacao(app);
    InstalaSinkMensagens();
    InstalaConfiguracaoEtalvor();
    ServicoNaturezaReceita2018 = [] { return dmPCASP().ServicoPCASP().UtilizaNaturezaReceita2018(); };
    dmPCASP().Mensagem = [](const QString& texto, TipoMensagemPCASP tipo) {
        MensagemOK(texto, tipo == TipoMensagemPCASP::Aviso ? TMsgDlgType::mtWarning : TMsgDlgType::mtInformation);
    };

    LeChavesLinhaComando(QCoreApplication::arguments());
    SetShowMessageSink([](const QString& texto) { MensagemOK(texto, TMsgDlgType::mtInformation); });

    std::unique_ptr<Tdm> central;
    std::unique_ptr<TDmFD> dadosFD;
    try {
        PastaIni();
        central = std::make_unique<Tdm>();
        SetDm(central.get());
        central->TelaCarregando = MostraCarregando;
        central->DataModuleCreate();
        dadosFD = std::make_unique<TDmFD>();
        SetDmFD(dadosFD.get());
    } catch (const EFimPrograma& e) {
        MensagemOK(e.Mensagem, TMsgDlgType::mtError, e.Titulo);
        return 1;
    } catch (const EInstalacao& e) {
        MensagemOK(e.Mensagem(), TMsgDlgType::mtError);
        return 1;
    } catch (...) {
        // Errors of the create step are reported and start-up goes on.
        TrataExcecaoAtual();
        if (!central)
            return 1;
    }

    TFrmPrincipalVelmorask principal(LeValoresInicio());
    // Created after the main window's create step and before its show step.
    TdmLog log;
    SetDmLog(&log);
    TdmINI ini;
    SetDmINI(&ini);
    QObject::connect(&principal, &TFrmPrincipalVelmorask::TerminaPrograma, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    InstalaFimPorSinal(app);
    principal.showMaximized();
    const int r = app.exec();
    MostraCarregando(false, QString(), 0, 0, 0);
    LiberaGoogleAnalytics();
    return r;
}
