#pragma once
// Audit-system predicates: whether the client's state (and year) reports to one particular state
// court system. Each reads the client row of the PCASP data module and records the system's name in
// SistemaTCE when it answers true.
#include <QString>

extern QString SistemaTCE;

bool Usa_PCASP();
bool Usa_ECONTAS();
bool Usa_SIMAM();
bool Usa_SICAP();
bool Usa_SICAP_AL();
bool Usa_SAGRES_PE();
bool Usa_SAGRES_PI();
bool Usa_SAGRES_SE();
bool Usa_SICOM();
bool Usa_APLIC();
bool Usa_SIAPC();
bool Usa_SIGAP();
bool Usa_SIM();
