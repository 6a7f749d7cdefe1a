#pragma once
// errno as a real signal arriving during a blocking call leaves it (SIGTERM interrupting the event
// loop's poll when the program is ended): the last detach of a database must not depend on it.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace interrupted_call {
inline void ignore(int) {}
} // namespace interrupted_call

// SIGUSR1 is made pending while blocked, then sigsuspend returns -1 with EINTR once the handler has
// run; handler and mask are put back and errno is left at EINTR.
inline void interruptACall()
{
    struct sigaction handler {}, previousHandler {};
    handler.sa_handler = interrupted_call::ignore;
    sigemptyset(&handler.sa_mask);
    sigaction(SIGUSR1, &handler, &previousHandler);
    sigset_t usr1, previousMask;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &previousMask);
    raise(SIGUSR1);
    sigset_t waiting = previousMask;
    sigdelset(&waiting, SIGUSR1);
    const int result = sigsuspend(&waiting);
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    sigaction(SIGUSR1, &previousHandler, nullptr);
    if (result != -1 || error != EINTR)
        ADD_FAILURE() << "sigsuspend did not report an interrupted call";
    errno = error;
}
