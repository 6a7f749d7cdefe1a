/*
 * Runs a SQL text on one of two borrowed connections and leaves the rows in the caller's data set.
 * The two public queries differ only in the connection they choose, and both end in Executa. The
 * choice is made again at each call, so a missing connection shows up as EPCASP at the first
 * query, not at construction.
 */
#include "pcasp/TPCASPDataZOMP.h"

#include "pcasp/DmPCASP.h"
#include "platform/db/MemDataSet.h"
#include "platform/db/Query.h"

TPCASPDataZOMP::TPCASPDataZOMP(Connection* Fdconexao, Connection* FdconexaoPCASP)
    : _conexao(Fdconexao), _conexaoPCASP(FdconexaoPCASP)
{
}

Connection* TPCASPDataZOMP::GetConexao() const
{
    Connection* c = _conexao ? _conexao : dmPCASP().Conexao();
    if (!c)
        throw EPCASP(QStringLiteral("O serviço PCASP não tem conexão com o banco de dados do exercício."));
    return c;
}

Connection* TPCASPDataZOMP::GetConexaoPCASP() const
{
    Connection* c = _conexaoPCASP ? _conexaoPCASP : dmPCASP().ConexaoPCASP();
    if (!c)
        throw EPCASP(QStringLiteral("O serviço PCASP não tem conexão com o banco de dados do plano de contas (TCE_PCASP.FDB)."));
    return c;
}

void TPCASPDataZOMP::Executa(Connection& conexao, const QString& SQL, MemDataSet& Dados)
{
    Query q(&conexao);
    q.SetSQL(SQL);
    q.Open();
    // Closed only after Open has succeeded: a query that throws leaves the caller's previous rows
    // in place.
    Dados.Close();
    Dados.CopyFrom(q);
    q.Close();
}

void TPCASPDataZOMP::ConsultaPCASP(const QString& SQL, MemDataSet& Dados)
{
    Executa(*GetConexaoPCASP(), SQL, Dados);
}

void TPCASPDataZOMP::Consulta(const QString& SQL, MemDataSet& Dados)
{
    Executa(*GetConexao(), SQL, Dados);
}

void TPCASPDataZOMP::Desconecta()
{
}
