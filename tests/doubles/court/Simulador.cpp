/*
 * Runs a given double as a foreground process: it checks the port argument, starts listening,
 * prints the address and sleeps until a stop signal, then calls stop() and returns normally.
 */
#include "tests/doubles/court/Simulador.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <pthread.h>

int ExecutaSimulador(int argc, char** argv, const char* nome, LoopbackDouble& duble)
{
    char* end = nullptr;
    const long port = argc == 2 ? std::strtol(argv[1], &end, 10) : -1;
    // end may be read only after the argc test, since strtol sets it only then; "80x" leaves it on
    // the x and is refused.
    if (argc != 2 || *end != '\0' || port <= 0 || port > 65535) {
        std::fprintf(stderr, "usage: %s <port>\n", nome);
        return 2;
    }

    // The server threads inherit the blocked stopSignals; only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    duble.setLogger([](const QString& line) {
        std::printf("%s\n", line.toLocal8Bit().constData());
        // Flushed per line so that a pipe or log file shows each request at once.
        std::fflush(stdout);
    });
    try {
        duble.start(static_cast<int>(port));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s (port %ld)\n", nome, e.what(), port);
        return 1;
    }
    std::printf("%s: %s\n", nome, duble.baseUrl().toLocal8Bit().constData());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    duble.stop();
    return 0;
}
