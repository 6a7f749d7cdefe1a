#pragma once
// The application's main window (the class library's Application.MainForm): set by the main
// window when it is made; dialogs, blocks and toasts place themselves over it. Empty while there is
// none (or after it was destroyed).
#include <QPointer>
#include <QWidget>

QWidget* JanelaPrincipal();
void DefineJanelaPrincipal(QWidget* janela);
