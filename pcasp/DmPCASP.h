#pragma once
// Data module of the PCASP rules engine: holds the session's rules service (PCASP_OBJ), the
// session's central connections that the engine borrows, chart-of-accounts checks and lookups for
// the reporting screens, and the datasets of valid expense natures and of the court's chart.
#include "pcasp/IPCASP.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Connection;
class DataSet;
class Query;
struct Row;

enum class TipoMensagemPCASP { Aviso, Informacao };

class TdmPCASP {
public:
    TdmPCASP();
    ~TdmPCASP();
    TdmPCASP(const TdmPCASP&) = delete;
    TdmPCASP& operator=(const TdmPCASP&) = delete;

    // The session's rules service; empty until start-up made it, or when making it failed.
    std::shared_ptr<IPCASP> PCASP_OBJ;
    // Why PCASP_OBJ is empty after a failed creation.
    QString ErroServico;
    // The rules service; raises EPCASP with a clear message when the session has none.
    IPCASP& ServicoPCASP();

    // Session values: the central connections (main and chart of accounts) and the database number
    // (-1: no database condition). Closes the cached client row.
    void DefineSessao(Connection* conexao, Connection* conexaoPCASP, int db);
    Connection* Conexao() const { return m_conexao; }
    Connection* ConexaoPCASP() const { return m_conexaoPCASP; }
    int DB() const { return m_db; }
    // Database condition of the session (see FiltraDBTexto).
    QString FiltraDB(const QString& Alias, const QString& TpFiltro) const;

    // A column of the client row ("select * from cadcli" with the database condition), read on the
    // first call and kept until FechaCliente; empty when the row or the column is missing.
    QString CampoCliente(const QString& campo);
    void FechaCliente();

    // Hooks given by the program: the parameter lookup of the client record (module, parameter),
    // the message dialog, and the translation of a database error for the user.
    std::function<QString(const QString&, const QString&)> RetornaParametro;
    std::function<void(const QString&, TipoMensagemPCASP)> Mensagem;
    std::function<void(const QString&)> TrataErroBanco;

    // Whether the revenue-source columns (FONRO) are in use for the client.
    bool Usa_Fonro();
    // Whether the detailed level applies to a budget line (MT only).
    bool AtivaNivelDetalha(const QString& varFicha);
    // Whether the database scripts and the chart-of-accounts events are recent enough; MSG shows
    // the warnings.
    bool TABDEF_OK_PCASP(bool MSG);
    // Account condition of a revenue ("R") or expense ("D") code; empty when none or on error.
    QString RETORNA_FILTRO_PCASP(const QString& Tipo, const QString& tpfiltro, const QString& Codigo,
                                 const QString& _FichaReceitaDedutora);

    // Valid expense natures (CATEC, NOME, TIPO_CAT) and the court's chart of accounts (CONPLA_TCE),
    // both on the main connection, with cached updates. Opened by the caller; the text is set by
    // the before-open steps.
    Query& CdsValidaCatec();
    Query& CDSCONPLA_TCE();
    void AbreCdsValidaCatec();
    void AbreCDSCONPLA_TCE();
    void QrValidaCatecBeforeOpen(Query& ds);
    void SQLCDSCONPLA_TCEBeforeOpen(Query& ds);
    // Writes the cached changes; a failure is shown through TrataErroBanco, the changes stay
    // pending for correction and 0 is returned.
    int AplicaCdsValidaCatec();
    int AplicaCDSCONPLA_TCE();

    // Drops the service, the datasets and the session values (end of the central data module).
    void Libera();

private:
    void MostraMensagem(const QString& texto, TipoMensagemPCASP tipo);
    int AplicaAtualizacoes(Query& ds);
    Connection& ConexaoPrincipal() const;
    Connection& ConexaoPlano() const;

    Connection* m_conexao = nullptr;
    Connection* m_conexaoPCASP = nullptr;
    int m_db = -1;
    std::unique_ptr<Row> m_cliente;
    std::unique_ptr<Query> m_cdsValidaCatec;
    std::unique_ptr<Query> m_cdsConplaTce;
};

// The program's PCASP data module.
TdmPCASP& dmPCASP();

// Start-up of the rules service for the session: records the central connections and the database
// number in dmPCASP(), then makes the service from the client's state `est` and exercise `mexer`
// over a data access on those connections and stores it in PCASP_OBJ. `cnpjFonteMG` is the
// installation setting that selects the oldest MG source expression; `retornaParametro` is the
// client record's parameter lookup. When the service refuses to be made, PCASP_OBJ stays empty,
// ErroServico tells why and the error is raised again.
void CriaServicoPCASP(Connection* conexao, Connection* conexaoPCASP, const QString& est, const QString& mexer,
                      int db, const QString& cnpjFonteMG,
                      std::function<QString(const QString&, const QString&)> retornaParametro = {});
// End of the session: drops the service and forgets the connections.
void LiberaServicoPCASP();
