/*
 * Gives the widget tests one QApplication for the whole run and timer-driven helpers that act on
 * modal dialogs. AoAbrirModal and RespondeMensagem must be called before the code that opens the
 * dialog, because exec() blocks the test until an action closes it. GuardaModais catches dialogs
 * left unanswered, while ProcessaEventos and EsperaAte run events for code that is not modal.
 */
#include "tests/support/ui/TelaTeste.h"

#include <QElapsedTimer>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {
class AmbienteQt : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QApplication keeps references to argc and argv, so they must outlive it; hence the
        // statics.
        static int argc = 1;
        static char nome[] = "velmorask_test";
        static char* argv[] = {nome, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Velmorask"));
        QApplication::setApplicationVersion(QStringLiteral("1.0.3.12"));
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

// Registered during static initialisation, before the tests run; googletest owns and deletes the
// environment.
[[maybe_unused]] ::testing::Environment* const g_ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteQt);

void espera(std::function<void(QWidget*)> acao, int tentativas)
{
    QTimer::singleShot(5, [acao, tentativas] {
        QWidget* w = QApplication::activeModalWidget();
        if (w) {
            acao(w);
            return;
        }
        if (tentativas > 0)
            espera(acao, tentativas - 1);
    });
}
} // namespace

void AoAbrirModal(std::function<void(QWidget*)> acao, int ms)
{
    // One try every 5 ms: 2000 ms gives 400 retries. When they run out, the action is dropped
    // without a failure.
    espera(std::move(acao), ms / 5);
}

void RespondeMensagem(QMessageBox::StandardButton botao, QString* texto, QString* titulo,
                      QMessageBox::StandardButton* padrao, int ms)
{
    // The output pointers are copied into the action and written when the box is up, so their
    // targets must still exist then.
    AoAbrirModal([=](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) {
            w->close();
            return;
        }
        if (texto)
            *texto = box->text();
        if (titulo)
            *titulo = box->windowTitle();
        if (padrao)
            *padrao = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        QAbstractButton* b = box->button(botao);
        if (b)
            b->click();
        else
            box->reject();
    }, ms);
}

void ProcessaEventos()
{
    for (int i = 0; i < 3; ++i) {
        // Deferred deletions are sent explicitly because processEvents() alone may leave them
        // pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

bool EsperaAte(const std::function<bool()>& condicao, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > ms)
            return condicao();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

GuardaModais::GuardaModais()
{
    m_timer.setInterval(250);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w != m_visto) {
            m_visto = w;
            m_rodadas = 0;
            return;
        }
        // Forty more ticks of 250 ms on the same widget make the ten seconds.
        if (++m_rodadas < 40)
            return;
        auto* box = qobject_cast<QMessageBox*>(w);
        inesperados << (box ? box->text() : QString::fromLatin1(w->metaObject()->className()));
        w->close();
    });
    m_timer.start();
}
