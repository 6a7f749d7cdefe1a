#pragma once
// Support of the widget tests (QT_QPA_PLATFORM=offscreen): the application object of the test
// executable (named "Velmorask", version 1.0.3.12), answering modal dialogs and running pending
// events.
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Once the next modal widget is up (within `ms` milliseconds), runs `acao` on it (from the event
// loop of its exec).
void AoAbrirModal(std::function<void(QWidget*)> acao, int ms = 2000);
// Presses the message box button with that role's standard button and records the box's text
// (the box is awaited `ms` milliseconds).
void RespondeMensagem(QMessageBox::StandardButton botao, QString* texto = nullptr, QString* titulo = nullptr,
                      QMessageBox::StandardButton* padrao = nullptr, int ms = 2000);
// Runs deferred deletions and pending events.
void ProcessaEventos();
// Runs the event loop until `condicao` holds or `ms` milliseconds pass; the result of the last check.
bool EsperaAte(const std::function<bool()>& condicao, int ms = 10000);

// A modal that no test step expected is recorded and closed after ten seconds, so a test fails
// instead of waiting for ever.
class GuardaModais {
public:
    QStringList inesperados;
    GuardaModais();

private:
    QTimer m_timer;
    QPointer<QWidget> m_visto;
    int m_rodadas = 0;
};
