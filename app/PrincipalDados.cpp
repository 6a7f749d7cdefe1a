/*
 * Finds or creates one row of a lookup table, inside a transaction of its own only when the caller
 * has none open.
 */
#include "app/PrincipalDados.h"

#include "platform/db/Connection.h"

bool GaranteTipoDocFinanceiro(Connection& conexao)
{
    const ParamList descr{{QStringLiteral("DESCR"), kTipoDocRendimentoRPPS}};
    // A transaction that is already open belongs to the caller: it is neither committed nor rolled
    // back here, even on an error.
    const bool propria = !conexao.inTransaction();
    if (propria)
        conexao.startTransaction();
    try {
        const Row existente =
            conexao.selectOne(QStringLiteral("SELECT CODIGO FROM TIPO_DOC_FINANCEIRO WHERE DESCR = :DESCR"), descr);
        bool criou = false;
        if (existente.isEmpty()) {
            // With a highest code of 7 the new row gets 8; an empty table gives 1.
            conexao.execute(QStringLiteral("INSERT INTO TIPO_DOC_FINANCEIRO (CODIGO, DESCR, REGPADRAO) VALUES "
                                           "((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM TIPO_DOC_FINANCEIRO), :DESCR, 'N')"),
                            descr);
            criou = true;
        }
        if (propria)
            conexao.commit();
        return criou;
    } catch (const DbError& e) {
        if (propria && conexao.inTransaction())
            conexao.rollback();
        if (e.kind() == DbError::Kind::KeyViolation)
            return false;
        throw;
    }
}
