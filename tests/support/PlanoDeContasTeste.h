#pragma once
// The chart-of-accounts database "TCE_PCASP.FDB" that every test installation needs (start-up ends
// without it). The rules engine only reads it, so it is made once per test program and mode from
// the fixture scripts and shared: an installation links its TABDEF folder to it. Dropped when the
// test program ends.
#include "tests/support/TestDatabase.h"

#include <QString>

const TestDatabase& PlanoDeContasTeste(DbMode mode);
// Links the folder <base>TABDEF (base ends with a separator) to the shared database of the mode.
void LigaPlanoDeContas(const QString& base, DbMode mode);
