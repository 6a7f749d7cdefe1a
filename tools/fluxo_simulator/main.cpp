// Stand-in of the document-flow service and its file store for the demo run:
// fluxo_simulator <port> listens on 127.0.0.1:<port> until SIGINT or SIGTERM and prints one line
// per request. It knows one person, the demo user (CPF 123.456.789-09, login "demo", password
// "demo"), the system "ZOMP" and the city's registration number; registrations, folders and files
// are kept in memory for the run.
#include "tests/doubles/court/Simulador.h"
#include "tests/doubles/fluxo/FluxoDouble.h"

int main(int argc, char** argv)
{
    FluxoDouble fluxo;
    fluxo.addPessoa(QStringLiteral("123.456.789-09"), 1, QStringLiteral("USUÁRIO DE DEMONSTRAÇÃO"), 1, QStringLiteral("demo"),
                    QStringLiteral("demo"));
    fluxo.addSistema(QStringLiteral("ZOMP"), 1, 1);
    fluxo.setCnpjPrefeitura(QStringLiteral("12.345.678/0001-90"));
    return ExecutaSimulador(argc, argv, "fluxo_simulator", fluxo);
}
