#pragma once
// FireDAC data module: the connections through which the reporting areas reach the accounting
// databases (current exercise FDCnx, previous exercise FDCnxAnt, chart of accounts FDCnxTcePcasp).
// They take their target and login from the central data module's connections each time they
// connect, and every connect of FDCnx and FDCnxAnt sets the database context and the audit context
// of the new session. Beside them: applying cached updates in a transaction, running a statement
// directly, a parameter lookup, copying a dataset, the action-code completion and the wait window.
// One instance per program, reached through DmFD().
#include "data/Interposers.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct TCliente {
    QString CGC;
    QString CLNT1;
    QString CLNT2;
    QString CLNT3;
    QString CID;
    QString ENDERE;
    QString MEXER;
    int EMPRESA = 0;
    int NROSCRIPT = 0;
};

// A Firebird database text host/port:path split into its server, port and database. A text
// without a port ("host:path") has an empty port; a local path has an empty server and port.
// Throws DbError(Usage) for a malformed text.
struct TextoBaseFB {
    QString Server;
    QString Port;
    QString Database;
};
TextoBaseFB SeparaTextoBase(const QString& texto);

class TDmFD {
public:
    TDmFD();
    ~TDmFD();
    TDmFD(const TDmFD&) = delete;
    TDmFD& operator=(const TDmFD&) = delete;

    std::unique_ptr<TFDConnection> FDCnx;
    std::unique_ptr<TFDConnection> FDCnxAnt;
    std::unique_ptr<TFDConnection> FDCnxTcePcasp;
    std::unique_ptr<TFDQuery> qryAux;
    std::unique_ptr<TFDQuery> qryAux2;
    std::unique_ptr<TFDQuery> QRATUALIZA;
    std::unique_ptr<TFDQuery> cdsCliente;
    std::unique_ptr<TFDQuery> cdsEmpresa;
    std::unique_ptr<TFDQuery> cdsLogo;
    std::unique_ptr<TFDQuery> FDQryTabEmpresaCadCli_consulta;

    // Connection events.
    void FDCnxBeforeConnect(Connection& Sender);
    void FDCnxAntBeforeConnect(Connection& Sender);
    void FDCnxTcePcaspBeforeConnect(Connection& Sender);
    void FDCnxAfterConnect(Connection& Sender);
    void FDCnxAntAfterConnect(Connection& Sender);

    // Nothing at creation; the destroy step frees the components from the last to the first.
    void DataModuleCreate() {}
    void DataModuleDestroy();
    void FreeAndNilAllComponents();

    // Connects FDCnxAnt to "ZOMP" + AnoANT + ".FDB" under the path code "BA" + PathAnoANT when that
    // database opens (tested under "DA" + PathAnoANT); False, without a message, when it does not.
    bool AbreConexaoAnoAnterior(const QString& AnoANT, const QString& PathAnoANT, bool MostraMSG);

    // The queries' pending changes applied in one transaction on Conexao; False (all cancelled,
    // rolled back) when any was refused. Other errors raise with a heading.
    bool SalvarQuery(Connection& Conexao, const std::vector<Query*>& Querys, int ApplyUpdates);
    // One query in a transaction of its own. Errors raise (DbError) unless pSilent: then False.
    bool SalvarQuery(Query& pQuery, int pApplyUpdates, bool pSilent);
    // The queries one after the other, each on its own; stops at the first failure.
    bool SalvarQuery(const std::vector<Query*>& pQuerys, int pApplyUpdates, bool pSilent);

    // Runs Comando on FDCnx and commits (in the open transaction, when one is open). A failure
    // rolls back and is raised to the caller.
    void ExecDireto(const QString& Comando, bool gLog);

    // A new query over FDCnx, all rows fetched, cached updates; the caller owns it.
    std::unique_ptr<TFDQuery> CriaFDQuery();

    void AtualizaCliente();
    const TCliente& Cliente() const { return FCliente; }

    // VALOR of the one CONFIG_ZOMP row of the module and parameter (letter case ignored);
    // pPadrao when there is none or more than one.
    QString BuscaParametro(const QString& pModulo, const QString& pParametro, const QString& pPadrao);

    // Copies pFrom (opened when closed) with its structure, calculated fields and rows into pTo,
    // which must be an in-memory dataset. False on any error.
    bool CopyData(DataSet& pFrom, DataSet& pTo);

    // Completes TCEKV_TIPOACAO with every budget action in use (CompletaTipoAcao on FDCnx, rows kept).
    void VerificaTipoAcao();

    // The wait window of the central data module.
    void ShowCarregando(bool Visible, const QString& Titulo, int Parte, int Total, int SizeLabel1);

private:
    void ConfiguraConexao(Connection& alvo, const QString& textoBase, bool trimChar);
    void PosConexao(Connection& Sender);

    TCliente FCliente;
};

// The server-side block that upserts every budget action in use into TCEKV_TIPOACAO (matching on
// EMPRESA, PROGRAMA, FUNCAO, SUBFUNCAO and PROJATIV; other columns untouched).
QString SqlCompletaTipoAcao();
// Runs that block on the connection, after deleting the rows without program or entity when
// removeIncompletas. A failure is not raised and shows no message (whatever was done stays); it is
// written to the log.
void CompletaTipoAcao(Connection* c, bool removeIncompletas);

// The program's FireDAC data module (set by start-up; tests may install their own). DmFD() throws
// std::logic_error while there is none.
TDmFD& DmFD();
TDmFD* DmFDPtr();
void SetDmFD(TDmFD* instancia);

// The current exercise's database as the FireDAC connection reaches it: the database text and
// login of the central data module's connection.
ConnectionParams ConexaoDaSessao();
// A connection of its own to aBase for a run on a worker thread (not yet connected; it connects on
// first use, on the thread that uses it). Each connect sets the database context aNumeroDB and the
// audit context of the user aUsuario gives at that moment, as FDCnx does; a database without the
// context procedure, or an audit failure, never prevents the connection.
std::unique_ptr<TFDConnection> ConexaoPropria(const ConnectionParams& aBase, int aNumeroDB,
                                              std::function<QString()> aUsuario);
