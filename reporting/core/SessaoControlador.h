#pragma once
// The connection, client record and document-flow facade a send controller works with: the
// session's (the FireDAC connection FDCnx, the central data module's client record and facade),
// given ones, or an attachment of its own. With an attachment of its own the controller can run on
// a worker thread while the screen stays responsive: the attachment is made on first use, on the
// thread that uses it, with the session's database context and the audit context of the user, and
// the client record is read from it.
#include "data/Interposers.h"

#include <functional>
#include <memory>

class TCadCli;
class TFluxoZOMP;

class TSessaoControlador {
public:
    // Works on aCnx (FDCnx when null), aCadCli (the central data module's when null, else read on
    // first use) and aFluxoZOMP (the session's facade when null).
    TSessaoControlador(Connection* aCnx, TCadCli* aCadCli, TFluxoZOMP* aFluxoZOMP);
    // Works on an attachment of its own to aBase; aUsuario gives the user name the audit context
    // records when the attachment is made.
    TSessaoControlador(const ConnectionParams& aBase, TFluxoZOMP* aFluxoZOMP, std::function<QString()> aUsuario);
    ~TSessaoControlador();
    TSessaoControlador(const TSessaoControlador&) = delete;
    TSessaoControlador& operator=(const TSessaoControlador&) = delete;

    // The current exercise's database as the FireDAC connection reaches it: database text and
    // login of the central data module's connection.
    static ConnectionParams ConexaoDaSessao();

    Connection& Conexao() { return *FCnx; }
    // The client record (read at once when the controller has none: the attachment is made first).
    TCadCli& CadCli();
    TFluxoZOMP* FluxoZOMP() const { return FFluxoZOMP; }

private:
    void UsaFluxo(TFluxoZOMP* aFluxoZOMP);

    std::unique_ptr<TFDConnection> FConexaoPropria;
    std::unique_ptr<TCadCli> FCadCliPropria;
    Connection* FCnx = nullptr;
    TCadCli* FCadCli = nullptr;
    TFluxoZOMP* FFluxoZOMP = nullptr;
    std::shared_ptr<TFluxoZOMP> FFluxoSessao; // the session's facade, kept while the controller lives
    int FNumeroDB = -1;                       // the session's database number, for a client record of its own
};
