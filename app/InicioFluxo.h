#pragma once
// The document-flow start-up task of the main window.
#include "attachments/FluxoZOMP.h"

#include <QString>
#include <memory>

// Creates the session's document-flow facade on a task of the thread pool and waits for it: the
// calling thread never runs the login itself and the task never waits on the calling thread (the
// failed-login box is queued to the main thread and shows once the event loop runs). Null when
// the creation raised; the error is dropped.
std::shared_ptr<TFluxoZOMP> CriaFluxoZOMP(const QString& StringConexao, const QString& Login, const QString& Senha);
