// The program's start-up as it runs: the real executable ended by SIGTERM at moments spread over
// its start-up, and start-ups that must end (a failing create step, a missing chart-of-accounts
// database) driven in this process through IniciaPrograma.
#include "Apoio.h"
#include "app/FrmPrincipalVelmorask.h"
#include "app/Inicio.h"
#include "data/AppException.h"
#include "data/DmFD.h"
#include "data/DmLog.h"
#include "data/FuncoesGerais.h"
#include "data/Interposers.h"
#include "data/Tdm.h"
#include "pcasp/DmPCASP.h"
#include "reporting/core/EtalvorRequest.h"
#include "tests/data/InstalacaoComBase.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

namespace {

const QStringList kBaseShell = {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql"),
                                QStringLiteral("schema/log.sql"), QStringLiteral("schema/shell.sql")};

// An installation of the program's own: a process of the embedded engine holds its files alone.
struct InstalacaoDoPrograma {
    InstalacaoComBase i{DbMode::Embedded, QStringLiteral("2025"), QString(), kBaseShell, false};
    TestDatabase plano{DbMode::Embedded, {QStringLiteral("schema/tce_pcasp.sql"), QStringLiteral("data/tce_pcasp.sql")},
                       QStringLiteral("TCE_PCASP.FDB")};
    InstalacaoDoPrograma() { QFile::link(plano.folder(), i.inst.pasta() + QStringLiteral("ZOMP_8/TABDEF")); }
};

// The program in a process of its own over the installation of the test (VELMORASK_INI_DIR).
struct Programa {
    QProcess p;
    Programa()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELMORASK_LOGIN"), QStringLiteral("JOAO"));
        env.insert(QStringLiteral("VELMORASK_USUARIO"), QStringLiteral("JOAO"));
        env.insert(QStringLiteral("VELMORASK_CODIGO"), QStringLiteral("7"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(VELMORASK_PROGRAMA), {});
        p.waitForStarted(10000);
    }
    ~Programa()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
    void termina(int depoisMs)
    {
        QThread::msleep(static_cast<unsigned long>(depoisMs));
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    }
};

TEST(InicioPrograma, SigtermAtAnyMomentOfStartUpEndsTheProgram)
{
    InstalacaoDoPrograma instalacao;
    for (const int depois : {0, 60, 120, 180, 250, 350, 500, 800, 1500}) {
        SCOPED_TRACE(depois);
        Programa programa;
        programa.termina(depois);
        ASSERT_TRUE(programa.p.waitForFinished(15000)) << programa.p.readAll().toStdString();
        // Before the program's first step the signal's default action ends it; from then on, the
        // program ends itself.
        if (programa.p.exitStatus() == QProcess::NormalExit) {
            EXPECT_EQ(programa.p.exitCode(), 0) << programa.p.readAll().toStdString();
        }
    }
}

TEST(InicioPrograma, SigtermWhileTheMissingDatabaseBoxWaitsEndsTheProgram)
{
    InstalacaoDoPrograma instalacao;
    instalacao.i.inst.escreveIni(QStringLiteral("[ZOMP]\nano=2031\nSO_Servidor=LINUX\nCaminho_Base_Dados=")
                                 + instalacao.i.inst.pasta() + QStringLiteral("ZOMP_8/\n"));
    Programa programa;
    // Long enough for the box to be up: without a signal the program waits there for the user.
    EXPECT_FALSE(programa.p.waitForFinished(2000));
    programa.termina(0);
    ASSERT_TRUE(programa.p.waitForFinished(15000));
    EXPECT_EQ(programa.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.p.exitCode(), 0);
}

// IniciaPrograma in this process: the globals it sets are put back afterwards, and a start-up that
// went on into the message loop is stopped and reported.
class InicioNoProcesso : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nome = QCoreApplication::applicationName();
        m_versao = QCoreApplication::applicationVersion();
        m_natureza = ServicoNaturezaReceita2018;
        m_mensagemPCASP = dmPCASP().Mensagem;
        m_limite.setSingleShot(true);
        QObject::connect(&m_limite, &QTimer::timeout, [] {
            ADD_FAILURE() << "start-up went on into the message loop";
            QCoreApplication::exit(2);
        });
        m_limite.start(30000);
    }
    void TearDown() override
    {
        m_limite.stop();
        QCoreApplication::setApplicationName(m_nome);
        QCoreApplication::setApplicationVersion(m_versao);
        ServicoNaturezaReceita2018 = m_natureza;
        dmPCASP().Mensagem = m_mensagemPCASP;
        SetMessageSink({});
        SetShowMessageSink({});
        TZOMPEtalvorRequest::SetConfiguracao({});
        ProcessaEventos();
    }

    // The first box of the start-up: text, title and icon; the box is answered with OK.
    struct Caixa {
        QString texto, titulo;
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        int vistas = 0;
    };
    void LeCaixa(Caixa& c)
    {
        AoAbrirModal([&c](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                c.texto = box->text();
                c.titulo = box->windowTitle();
                c.icone = box->icon();
                ++c.vistas;
            }
            w->close();
        });
    }

private:
    QString m_nome, m_versao;
    std::function<bool()> m_natureza;
    std::function<void(const QString&, TipoMensagemPCASP)> m_mensagemPCASP;
    QTimer m_limite;
};

TEST_F(InicioNoProcesso, FailingCreateStepEndsStartUpWithItsMessage)
{
    // The year's database exists but holds no client table: opening the client query fails.
    InstalacaoComBase i(DbMode::Embedded, QStringLiteral("2025"), QString(), {QStringLiteral("schema/log.sql")});
    Caixa caixa;
    LeCaixa(caixa);
    EXPECT_EQ(IniciaPrograma(*qApp), 1);
    EXPECT_EQ(caixa.vistas, 1);
    EXPECT_TRUE(caixa.texto.contains(QStringLiteral("CADCLI"), Qt::CaseInsensitive)) << caixa.texto.toStdString();
    EXPECT_TRUE(FrmPrincipalVelmorask.isNull());
    // Nothing made by start-up is left, and no accessor hands out a missing module.
    EXPECT_EQ(dmPtr(), nullptr);
    EXPECT_EQ(DmFDPtr(), nullptr);
    EXPECT_THROW(dm(), std::logic_error);
    EXPECT_THROW(DmFD(), std::logic_error);
    EXPECT_THROW(dmLog(), std::logic_error);
}

TEST_F(InicioNoProcesso, MissingChartOfAccountsDatabaseShowsItsBoxAndEndsTheProgram)
{
    InstalacaoComBase i(DbMode::Embedded, QStringLiteral("2025"), QString(), kBaseShell, false);
    Caixa caixa;
    LeCaixa(caixa);
    EXPECT_EQ(IniciaPrograma(*qApp), 1);
    EXPECT_EQ(caixa.vistas, 1);
    EXPECT_EQ(caixa.texto, QStringLiteral("Base de Dados do sistema não encontrada TCE_PCASP.FDB!!! O Sistema será finalizado."));
    EXPECT_EQ(caixa.titulo, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(caixa.icone, QMessageBox::Critical);
    EXPECT_TRUE(FrmPrincipalVelmorask.isNull());
    EXPECT_EQ(dmPtr(), nullptr);
}

} // namespace
