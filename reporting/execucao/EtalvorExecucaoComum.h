#pragma once
// Helpers shared by the budget-execution builders.
#include "platform/db/Connection.h"
#include "reporting/core/ProtocoloTCE.h"

#include <QString>

namespace execucao {

// "O Código da Unidade Orçamentária deve ser preenchido!" with its hint line.
QString MensagemSemUnidade();

// Writes the receipt of the kind named aTipo through the protocol ledger on aCnx; a database
// error is raised again as std::runtime_error "Erro: " + its text.
void GravaReciboProtocolo(Connection& aCnx, const QString& aTipo, const TReciboProtocolo& aRecibo);

} // namespace execucao
