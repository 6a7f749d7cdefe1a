/*
 * Settles which connection, client record and document-flow facade a controller uses, preferring
 * those given over the session's. Built from connection parameters, it holds a connection of its
 * own, which CadCli() opens if needed before reading the client record on first call.
 */
#include "reporting/core/SessaoControlador.h"

#include "data/CadCli.h"
#include "data/DmFD.h"
#include "data/Tdm.h"

TSessaoControlador::TSessaoControlador(Connection* aCnx, TCadCli* aCadCli, TFluxoZOMP* aFluxoZOMP)
    : FCnx(aCnx ? aCnx : DmFD().FDCnx.get())
    , FCadCli(aCadCli ? aCadCli : (dmPtr() ? dm().CadCli.get() : nullptr))
{
    UsaFluxo(aFluxoZOMP);
}

TSessaoControlador::TSessaoControlador(const ConnectionParams& aBase, TFluxoZOMP* aFluxoZOMP,
                                       std::function<QString()> aUsuario)
    // Taken now, on the creating thread: the session's database number.
    : FNumeroDB(NumeroDBSessao())
{
    UsaFluxo(aFluxoZOMP);
    FConexaoPropria = ConexaoPropria(aBase, FNumeroDB, std::move(aUsuario));
    FCnx = FConexaoPropria.get();
}

TSessaoControlador::~TSessaoControlador()
{
    // The client record was built on this connection, so it goes first.
    FCadCliPropria.reset();
    FConexaoPropria.reset();
}

void TSessaoControlador::UsaFluxo(TFluxoZOMP* aFluxoZOMP)
{
    // The shared pointer keeps the session's facade alive; a given facade must be kept alive by
    // the caller.
    if (!aFluxoZOMP && dmPtr())
        FFluxoSessao = dm().FluxoZOMP;
    FFluxoZOMP = aFluxoZOMP ? aFluxoZOMP : FFluxoSessao.get();
}

ConnectionParams TSessaoControlador::ConexaoDaSessao()
{
    // Without the leading :: this would call itself.
    return ::ConexaoDaSessao();
}

TCadCli& TSessaoControlador::CadCli()
{
    if (!FCadCli) {
        // The client record is read at once, so the attachment is made first.
        if (!FCnx->connected())
            FCnx->open();
        FCadCliPropria = std::make_unique<TCadCli>(FCnx, FNumeroDB);
        FCadCli = FCadCliPropria.get();
    }
    return *FCadCli;
}
