// The README's run command in a test: the demo installation made by tools/make_demo_db with the
// court simulator's address, the simulator (tools/court_simulator) running, and the send screen on
// the demo database sending a commitment to it.
#include "AmbienteTela.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "reporting/core/ui/VisualizarInformacoes.h"
#include "reporting/execucao/ui/EnviaExecucaoOrcamentaria.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/ui/TelaTeste.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A port of 127.0.0.1 that nothing listens on now.
int portaLivre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}

int linhaDe(TZOMPDBGridConsulta* g, const QString& campo, const QString& texto)
{
    const int c = g->Modelo()->ColunaDoCampo(campo);
    for (int r = 0; r < g->Modelo()->rowCount(); ++r)
        if (g->Modelo()->data(g->Modelo()->index(r, c), Qt::DisplayRole).toString() == texto)
            return r;
    return -1;
}
} // namespace

TEST(Demo, ComandoDeExecucaoAbreATelaEOSimuladorRecebeOsEnvios)
{
    InstalacaoTeste inst; // VELMORASK_INI_DIR: the demo folder
    const int porta = portaLivre();
    const QString tribunal = QStringLiteral("http://127.0.0.1:%1").arg(porta);
    QProcess demo;
    demo.start(QStringLiteral(VELMORASK_TOOLS_DIR "/make_demo_db"),
               {QStringLiteral(VELMORASK_FIXTURE_DIR), inst.pasta(), tribunal});
    ASSERT_TRUE(demo.waitForFinished(120000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();

    QProcess simulador;
    simulador.start(QStringLiteral(VELMORASK_TOOLS_DIR "/court_simulator"), {QString::number(porta)});
    ASSERT_TRUE(EsperaAte([&] { return simulador.canReadLine() || simulador.state() == QProcess::NotRunning; }, 10000));
    ASSERT_EQ(QString::fromLocal8Bit(simulador.readLine()).trimmed(), QStringLiteral("court_simulator: ") + tribunal);

    // The program's start-up, as app/Inicio.cpp makes it, for the demo user.
    {
        Tdm d;
        SetDm(&d);
        d.TelaCarregando = MostraCarregando;
        d.DataModuleCreate();
        TDmFD fd;
        SetDmFD(&fd);
        TdmINI ini;
        SetDmINI(&ini);
        InstalaConfiguracaoEtalvor();
        TZOMPEtalvorRequest::SetPausa([](int) {});
        ZOMP_Usuario = QStringLiteral("DEMO");
        {
            TfrmExecucaoOrcamentaria f;
            f.show();
            ProcessaEventos();
            f.EvDataIni->SetDateText(QStringLiteral("01/03/2025"));
            f.evDataFim->SetDateText(QStringLiteral("31/03/2025"));
            f.EdtEmpresa->setText(QStringLiteral("1"));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(f.EdtEmpresa, &enter);
            EXPECT_EQ(f.NomeEmpresa->text(), QStringLiteral("PREFEITURA MUNICIPAL"));
            AoAbrirModal(
                [](QWidget* w) {
                    auto* s = qobject_cast<TfrmVisualizarInformacoes*>(w);
                    ASSERT_TRUE(s);
                    TZOMPDBGridConsulta* g = s->AbaAtual()->grid;
                    g->ClicaCelula(g->Modelo()->index(linhaDe(g, QStringLiteral("NEMPG"), QStringLiteral("101")), 0));
                    s->btnOK->click();
                },
                10000);
            emit f.gridEnvio->clicked(f.gridEnvio->Modelo()->index(0, 2));
            f.gridEnvio->ClicaCelula(f.gridEnvio->Modelo()->index(0, 0));
            f.btnenviar->click();
            EXPECT_TRUE(EsperaAte([&] { return !f.Executando(); }, 60000));
            ProcessaEventos();
            EXPECT_TRUE(f.MEMOLog->toPlainText().contains(QStringLiteral("Empenho 101 enviado com sucesso!")))
                << f.MEMOLog->toPlainText().toStdString();
        }
        TZOMPEtalvorRequest::SetConfiguracao({});
        TZOMPEtalvorRequest::SetPausa({});
        MostraCarregando(false, QString(), 0, 0, 0);
        SetDmINI(nullptr);
        SetDmFD(nullptr);
        SetDm(nullptr);
        ZOMP_Usuario.clear();
    }
    simulador.terminate();
    ASSERT_TRUE(simulador.waitForFinished(10000));
    const QString pedidos = QString::fromLocal8Bit(simulador.readAllStandardOutput());
    EXPECT_TRUE(pedidos.contains(QStringLiteral("POST /execucaoorcamentaria/empenho/enviar -> 200"))) << pedidos.toStdString();
}
