// Stand-in of the court's e-reporting service for the demo run (homologation environment):
// court_simulator <port> listens on 127.0.0.1:<port> until SIGINT or SIGTERM and prints one
// line per request. Every entity code and environment token, and every representative login,
// is accepted; documents, cancellations and accounting packages behave as the service's do.
#include "tests/doubles/court/CourtDouble.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <pthread.h>

int main(int argc, char** argv)
{
    char* end = nullptr;
    const long port = argc == 2 ? std::strtol(argv[1], &end, 10) : -1;
    if (argc != 2 || *end != '\0' || port <= 0 || port > 65535) {
        std::fprintf(stderr, "usage: court_simulator <port>\n");
        return 2;
    }

    // The server threads inherit the blocked stopSignals; only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    CourtDouble court;
    court.setLogger([](const QString& line) {
        std::printf("%s\n", line.toLocal8Bit().constData());
        std::fflush(stdout);
    });
    try {
        court.start(static_cast<int>(port));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "court_simulator: %s (port %ld)\n", e.what(), port);
        return 1;
    }
    std::printf("court_simulator: %s\n", court.baseUrl().toLocal8Bit().constData());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    court.stop();
    return 0;
}
