#pragma once
// Helpers of the shell tests: the application object and answering modal dialogs.
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <functional>

// Once the next modal widget is up, runs `acao` on it (from the event loop of its exec).
void AoAbrirModal(std::function<void(QWidget*)> acao);
// Presses the message box button with that role's standard button and records the box's text.
void RespondeMensagem(QMessageBox::StandardButton botao, QString* texto = nullptr, QString* titulo = nullptr,
                      QMessageBox::StandardButton* padrao = nullptr);
// Runs deferred deletions and pending events.
void ProcessaEventos();
