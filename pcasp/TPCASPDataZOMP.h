#pragma once
// Data access of the rules service over the program's connections: the main accounting database
// and the chart-of-accounts database. The connections are borrowed, never owned.
#include "pcasp/IPCASP.h"

class Connection;

class TPCASPDataZOMP : public IPCASPDataAccess {
public:
    // Either connection may be null: it is then looked up at each call among the session's central
    // connections held by the PCASP data module.
    explicit TPCASPDataZOMP(Connection* Fdconexao = nullptr, Connection* FdconexaoPCASP = nullptr);

    void ConsultaPCASP(const QString& SQL, MemDataSet& Dados) override;
    void Consulta(const QString& SQL, MemDataSet& Dados) override;
    // The connections belong to the central data module and are shared by the whole program, so
    // they are left as they are.
    void Desconecta() override;

private:
    Connection* GetConexao() const;
    Connection* GetConexaoPCASP() const;
    static void Executa(Connection& conexao, const QString& SQL, MemDataSet& Dados);

    Connection* _conexao = nullptr;
    Connection* _conexaoPCASP = nullptr;
};
