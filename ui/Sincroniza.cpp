/*
 * Moves procedures between threads while keeping their exceptions. NaThreadPrincipal carries an
 * exception back to the waiting caller; ExecutaEmSegundoPlano builds on it to report failures and
 * run the closing step on the main thread.
 */
#include "ui/Sincroniza.h"

#include "data/AppException.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include <exception>

bool NaThreadPrincipalAgora()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void NaThreadPrincipal(const std::function<void()>& procedimento)
{
    if (!procedimento)
        return;
    // A blocking queued call to the caller's own thread would deadlock, so the main thread runs
    // the procedure directly.
    if (NaThreadPrincipalAgora()) {
        procedimento();
        return;
    }
    std::exception_ptr erro;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            // Exceptions must not travel through Qt's event loop. The local erro stays valid
            // because the caller is blocked until the lambda ends.
            try {
                procedimento();
            } catch (...) {
                erro = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (erro)
        std::rethrow_exception(erro);
}

void ExecutaEmSegundoPlano(std::function<void()> trabalho, std::function<void()> final)
{
    QThreadPool::globalInstance()->start([trabalho = std::move(trabalho), final = std::move(final)] {
        std::exception_ptr erro;
        try {
            if (trabalho)
                trabalho();
        } catch (...) {
            erro = std::current_exception();
        }
        NaThreadPrincipal([&] {
            if (erro) {
                // Rethrown so that the handler finds it as the current exception.
                try {
                    std::rethrow_exception(erro);
                } catch (...) {
                    TrataExcecaoAtual();
                }
            }
            if (!final)
                return;
            try {
                final();
            } catch (...) {
                TrataExcecaoAtual();
            }
        });
    });
}
