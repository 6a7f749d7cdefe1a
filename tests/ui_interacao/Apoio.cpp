/*
 * Supplies the one QApplication of the test program and the means to test modal code on a single
 * thread. An answerer queued by AoAbrirModal polls with timers, so it fires inside the nested
 * event loop of the dialog opened afterwards. All answerers share g_geracao: raising it retires
 * those still waiting, which JanelaTeste does on destruction.
 */
#include "Apoio.h"

#include "platform/ui/Aplicacao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class AmbienteQt : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Static because QApplication keeps references to argc and argv for as long as it lives.
        static int argc = 1;
        static char nome[] = "test_ui_interacao";
        static char* argv[] = {nome, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Velmorask"));
        QApplication::setApplicationDisplayName(QStringLiteral("e-Talvor"));
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const g_ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteQt);

int g_geracao = 0; // answerers of an earlier test stop waiting

void espera(std::function<void(QWidget*)> acao, std::function<bool(QWidget*)> qual, int tentativas, int geracao)
{
    // Retries every 10 ms; the 1000 tries given by AoAbrirModal add up to roughly 10 seconds
    // before it gives up quietly.
    QTimer::singleShot(10, [acao, qual, tentativas, geracao] {
        if (geracao != g_geracao)
            return;
        QWidget* w = QApplication::activeModalWidget();
        if (w && (!qual || qual(w))) {
            acao(w);
            return;
        }
        if (tentativas > 0)
            espera(acao, qual, tentativas - 1, geracao);
    });
}
} // namespace

void AoAbrirModal(std::function<void(QWidget*)> acao, std::function<bool(QWidget*)> qual)
{
    espera(std::move(acao), std::move(qual), 1000, g_geracao);
}

bool EsperaAte(const std::function<bool()>& condicao, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > ms)
            return condicao();
        // Deferred deletions are sent explicitly, since processEvents called outside a running
        // event loop does not deliver them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void ProcessaEventos()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

JanelaTeste::JanelaTeste() : janela(std::make_unique<QMainWindow>())
{
    janela->setObjectName(QStringLiteral("JanelaTeste"));
    janela->resize(1000, 700);
    janela->show();
    DefineJanelaPrincipal(janela.get());
    ProcessaEventos();
}

void EsqueceModais()
{
    ++g_geracao;
}

JanelaTeste::~JanelaTeste()
{
    // Answerers are retired first, so none can act on a later test's dialog.
    EsqueceModais();
    DefineJanelaPrincipal(nullptr);
    janela.reset();
    ProcessaEventos();
}
