#pragma once
// The command of a simulator for the demo run: `<nome> <port>` listens with the double on
// 127.0.0.1:<port> until SIGINT or SIGTERM and prints its address, then one line per request.
#include "tests/doubles/court/LoopbackDouble.h"

// Returns the process's exit code (2 for a wrong command line, 1 when it cannot listen).
int ExecutaSimulador(int argc, char** argv, const char* nome, LoopbackDouble& duble);
