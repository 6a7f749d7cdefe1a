#pragma once
// Database steps of the main window's create step.
#include <QString>

class Connection;

// Makes sure the financial-document type "RENDIMENTO APLICAÇÃO RPPS" exists: looks it up and, when
// missing, inserts it with the next code (COALESCE(MAX(CODIGO), 0) + 1) in the same transaction.
// A key violation (another session made it meanwhile) counts as existing. True when a row was made.
bool GaranteTipoDocFinanceiro(Connection& conexao);

inline const QString kTipoDocRendimentoRPPS = QStringLiteral("RENDIMENTO APLICAÇÃO RPPS");
