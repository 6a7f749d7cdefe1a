/*
 * Builds the connection settings and the separate connection that a worker thread uses.
 * ConexaoDaSessao copies the central connection's parameters, and NovaConexaoPropria wraps such a
 * set in an unconnected TFDConnection whose afterConnect hook restores the session context on each
 * connect.
 */
#include "reporting/core/ConexaoPropria.h"

#include "data/LogDB.h"
#include "data/Tdm.h"

ConnectionParams ConexaoDaSessao()
{
    // Works on a copy, so the two overrides below leave the central connection's own parameters as
    // they were.
    ConnectionParams p = dm().Conexao->params();
    p.charset = QStringLiteral("WIN1252");
    p.trimChar = true;
    return p;
}

std::unique_ptr<TFDConnection> NovaConexaoPropria(const ConnectionParams& aBase, std::function<QString()> aUsuario)
{
    auto cnx = std::make_unique<TFDConnection>();
    cnx->setParams(aBase);
    const int numeroDB = NumeroDBSessao();
    cnx->afterConnect = [numeroDB, usuario = std::move(aUsuario)](Connection& c) {
        try {
            c.execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', :VALOR)"),
                      {{QStringLiteral("VALOR"), QString::number(numeroDB)}});
        } catch (const DbError&) {
            // databases without the context procedure work without a context
        }
        try {
            // An empty aUsuario is accepted and gives an empty user name.
            TLogDB::GetInstance(&c)->iniciaLog().logNomeUsuarioZOMP(usuario ? usuario() : QString());
        } catch (...) {
            // the audit context never prevents the connection
        }
    };
    return cnx;
}
