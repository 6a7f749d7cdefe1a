/*
 * Tells which state court system applies by comparing the client row's state, and for some systems
 * the year, anew on each call. A system predicate that answers true also writes the shared
 * SistemaTCE, and one that answers false leaves the earlier name in place. Usa_PCASP does not
 * touch it.
 */
#include "pcasp/TCE_verifica.h"

#include "pcasp/DmPCASP.h"
#include "pcasp/contacorrente/CamposContaCorrente.h"

QString SistemaTCE;

namespace {

QString Estado()
{
    return dmPCASP().CampoCliente(QStringLiteral("EST")).toUpper();
}

int Exercicio()
{
    return contacorrente::ExercicioInteiro(dmPCASP().CampoCliente(QStringLiteral("MEXER")));
}

// True when the client's state is `uf`; then records `sistema`.
bool EstadoUsa(const char* uf, const char* sistema)
{
    if (Estado() != QLatin1String(uf))
        return false;
    SistemaTCE = QString::fromLatin1(sistema);
    return true;
}

} // namespace

bool Usa_PCASP()
{
    return dmPCASP().CampoCliente(QStringLiteral("PCASP")) == QLatin1String("S");
}

bool Usa_ECONTAS() { return EstadoUsa("PA", "ECONTAS"); }

bool Usa_SIMAM()
{
    // The state is tested first, so the year is converted for PR clients only and a bad year
    // cannot raise an error for the others.
    if (Estado() != QLatin1String("PR") || Exercicio() < 2012)
        return false;
    SistemaTCE = QStringLiteral("SIMAM");
    return true;
}

bool Usa_SICAP() { return EstadoUsa("TO", "SICAP"); }

bool Usa_SICAP_AL()
{
    if (Estado() != QLatin1String("AL"))
        return false;
    // 2021 gives SICAP and 2022 gives SIAP. TO also records SICAP, so the name alone does not
    // identify the state.
    SistemaTCE = Exercicio() < 2022 ? QStringLiteral("SICAP") : QStringLiteral("SIAP");
    return true;
}

bool Usa_SAGRES_PE() { return EstadoUsa("PE", "SAGRES"); }
bool Usa_SAGRES_PI() { return EstadoUsa("PI", "SAGRES"); }
bool Usa_SAGRES_SE() { return EstadoUsa("SE", "SAGRES"); }

bool Usa_SICOM()
{
    // The state is compared as stored, without upper-casing.
    if (dmPCASP().CampoCliente(QStringLiteral("EST")) != QLatin1String("MG"))
        return false;
    SistemaTCE = QStringLiteral("SICOM");
    return true;
}

bool Usa_APLIC() { return EstadoUsa("MT", "APLIC"); }
bool Usa_SIAPC() { return EstadoUsa("RS", "SIAPC"); }
bool Usa_SIGAP() { return EstadoUsa("RO", "SIGAP"); }
bool Usa_SIM() { return EstadoUsa("CE", "SIM"); }
