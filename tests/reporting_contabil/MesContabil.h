#pragma once
// A month of ledger entries made in the database for the accounting tests.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

// n entries of entity 1 in month `mes` of year `ano`, keys from `primeira`: pairs (cash account,
// bank account) of one event each, spread over the month's first 28 days, without control number.
inline void GeraMesContabil(Connection& cnx, int ano, int mes, int n, int primeira)
{
    cnx.execute(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "IF (MOD(I, 2) = 0) THEN "
            "INSERT INTO CONDIA_TCE (SEQUENCIA, DB, DATAE, EMPRESA, UG, BALCO, IE, DEBIT, CREDI, DISCRI, EVENTO, "
            "CHAVE) VALUES (%2 + :I, 1, DATEADD(MOD(:I / 2, 28) DAY TO DATE '%3'), 1, '1', '111110100', '4', "
            "10 + MOD(:I, 90), 0, 'Movimento ' || :I, '4.X.001', 'G' || (:I / 2)); "
            "ELSE "
            "INSERT INTO CONDIA_TCE (SEQUENCIA, DB, DATAE, EMPRESA, UG, BALCO, IE, DEBIT, CREDI, DISCRI, EVENTO, "
            "CHAVE, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONINDUSO, FONGRUPO, FONCODIGO) "
            "VALUES (%2 + :I, 1, DATEADD(MOD(:I / 2, 28) DAY TO DATE '%3'), 1, '1', '111115001', '4', 0, "
            "10 + MOD(:I - 1, 90), 'Movimento ' || :I, '4.X.001', 'G' || (:I / 2), '1', '1234', '5', '6789', "
            "'0', '1', '500', '0000'); "
            "I = I + 1; END END")
            .arg(n)
            .arg(primeira)
            .arg(QDate(ano, mes, 1).toString(QStringLiteral("yyyy-MM-dd"))));
}
