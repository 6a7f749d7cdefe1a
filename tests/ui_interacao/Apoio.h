#pragma once
// Support of the interaction-kit and file-manager widget tests (QT_QPA_PLATFORM=offscreen): the
// application object, answering modal dialogs, waiting on the event loop and a main window.
#include <QMainWindow>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// Once a modal widget for which `qual` holds is up (any when empty), runs `acao` on it from the
// event loop of its exec.
void AoAbrirModal(std::function<void(QWidget*)> acao, std::function<bool(QWidget*)> qual = {});
// Answerers still waiting stop (a test's end does so too, through JanelaTeste).
void EsqueceModais();
// Runs the event loop until `condicao` holds or `ms` milliseconds pass; the last check's result.
bool EsperaAte(const std::function<bool()>& condicao, int ms = 10000);
// Runs deferred deletions and pending events.
void ProcessaEventos();

// A shown main window of 1000 x 700, installed as the application's main window while it lives.
struct JanelaTeste {
    JanelaTeste();
    ~JanelaTeste();
    std::unique_ptr<QMainWindow> janela;
};
