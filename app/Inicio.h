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
// Runs the whole program; returns its exit code. Its first step makes SIGTERM and SIGINT end the
// program from then on, at any moment of start-up or of the message loop.
int ExecutaPrograma(int argc, char** argv);
// Everything ExecutaPrograma does once the application object exists: the data modules and the
// main window in the program's order, then the message loop. A create step that fails ends
// start-up with its message (1); a missing database ends it with its box (1); a signal ends it
// quietly (0).
int IniciaPrograma(QApplication& app);
