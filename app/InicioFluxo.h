#pragma once
// The document-flow start-up task of the main window.
#include "attachments/FluxoZOMP.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Starts the creation of the session's document-flow facade on a task of the thread pool and
// returns at once. When the task ends, `aoTerminar` runs on the main thread with the facade (null
// when the creation raised; the error is dropped). A failed service login shows its box on the main
// thread, its markup as plain text. Both are dropped when `dono` (a main-thread object) is
// destroyed first: nothing waits for the task.
void IniciaFluxoZOMP(QObject* dono, const QString& StringConexao, const QString& Login, const QString& Senha,
                     std::function<void(std::shared_ptr<TFluxoZOMP>)> aoTerminar);

// The failed-login box's markup as the plain text the box shows.
QString TextoCaixaFalhaLogin(const QString& html);
