#pragma once
// Support of the widget tests (QT_QPA_PLATFORM=offscreen): the application object of the test
// executable (named "Velmorask", version 1.0.3.12), answering modal dialogs and running pending
// events.
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <functional>

// Once the next modal widget is up (within `ms` milliseconds), runs `acao` on it (from the event
// loop of its exec).
void AoAbrirModal(std::function<void(QWidget*)> acao, int ms = 2000);
// Presses the message box button with that role's standard button and records the box's text.
void RespondeMensagem(QMessageBox::StandardButton botao, QString* texto = nullptr, QString* titulo = nullptr,
                      QMessageBox::StandardButton* padrao = nullptr);
// Runs deferred deletions and pending events.
void ProcessaEventos();
// Runs the event loop until `condicao` holds or `ms` milliseconds pass; the result of the last check.
bool EsperaAte(const std::function<bool()>& condicao, int ms = 10000);
