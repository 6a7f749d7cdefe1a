#pragma once
// The Firebird client library, on its first use, puts a SIGINT/SIGTERM handler of its own in front
// of the program's (which it still calls). On a signal that handler shuts the whole engine down and
// leaves the process running, so a program that ends itself in order on a signal would find every
// attachment gone, and the engine's shutdown thread would race the program's own end.
#include <QString>

// From this call on the library refuses a shutdown asked for by a signal; any other shutdown (the
// end of the process) goes on. Safe to call more than once. Throws DbError when the library
// refuses the request.
void KeepEngineOnSignals();
