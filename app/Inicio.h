#pragma once
// The program's start-up: the application object, the message and wait-window hooks, the central
// data module, the main window and the message loop.
#include <QApplication>

// Turns exceptions escaping an event handler over to the application exception handler.
class TVelmoraskApp : public QApplication {
public:
    TVelmoraskApp(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The program's title and version (from the build) on the application object, and its icon.
void ConfiguraAplicacao(QApplication& app);
// Message boxes of the exception handler go through MensagemOK.
void InstalaSinkMensagens();
// Runs the whole program; returns its exit code.
int ExecutaPrograma(int argc, char** argv);
