#include "reporting/core/SessaoControlador.h"

#include "data/CadCli.h"
#include "data/DmFD.h"
#include "data/LogDB.h"
#include "data/Tdm.h"

TSessaoControlador::TSessaoControlador(Connection* aCnx, TCadCli* aCadCli, TFluxoZOMP* aFluxoZOMP)
    : FCnx(aCnx ? aCnx : DmFD().FDCnx.get())
    , FCadCli(aCadCli ? aCadCli : (dmPtr() ? dm().CadCli.get() : nullptr))
{
    UsaFluxo(aFluxoZOMP);
}

TSessaoControlador::TSessaoControlador(const ConnectionParams& aBase, TFluxoZOMP* aFluxoZOMP,
                                       std::function<QString()> aUsuario)
    : FConexaoPropria(std::make_unique<TFDConnection>())
{
    UsaFluxo(aFluxoZOMP);
    FConexaoPropria->setParams(aBase);
    FCnx = FConexaoPropria.get();
    // Taken now, on the creating thread: the session's database number.
    const int numeroDB = NumeroDBSessao();
    FConexaoPropria->afterConnect = [numeroDB, usuario = std::move(aUsuario)](Connection& c) {
        try {
            c.execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', :VALOR)"),
                      {{QStringLiteral("VALOR"), QString::number(numeroDB)}});
        } catch (const DbError&) {
            // databases without the context procedure work without a context
        }
        try {
            TLogDB::GetInstance(&c)->iniciaLog().logNomeUsuarioZOMP(usuario ? usuario() : QString());
        } catch (...) {
            // the audit context never prevents the connection
        }
    };
    FNumeroDB = numeroDB;
}

TSessaoControlador::~TSessaoControlador()
{
    FCadCliPropria.reset();
    FConexaoPropria.reset();
}

void TSessaoControlador::UsaFluxo(TFluxoZOMP* aFluxoZOMP)
{
    if (!aFluxoZOMP && dmPtr())
        FFluxoSessao = dm().FluxoZOMP;
    FFluxoZOMP = aFluxoZOMP ? aFluxoZOMP : FFluxoSessao.get();
}

ConnectionParams TSessaoControlador::ConexaoDaSessao()
{
    ConnectionParams p = dm().Conexao->params();
    p.charset = QStringLiteral("WIN1252");
    p.trimChar = true;
    return p;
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
