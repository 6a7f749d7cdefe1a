// Stand-in of the court's e-reporting service for the demo run (homologation environment):
// court_simulator <port> listens on 127.0.0.1:<port> until SIGINT or SIGTERM and prints one
// line per request. Every entity code and environment token, and every representative login,
// is accepted; documents, cancellations and accounting packages behave as the service's do.
#include "tests/doubles/court/CourtDouble.h"
#include "tests/doubles/court/Simulador.h"

int main(int argc, char** argv)
{
    CourtDouble court;
    return ExecutaSimulador(argc, argv, "court_simulator", court);
}
