#pragma once
// Firebird maintenance beyond ordinary queries: server and database versions, the server's root
// folder, SQL scripts in one transaction, backup, restore, sweep and validation through the
// Services API, the other processes attached to the database and the configured database user.
#include <QString>
#include <QStringList>
#include <memory>

class Connection;
class Services;
struct ConnectionParams;

// Settings of one run.
struct TParamsConfig {
    // "server/port:path", or a plain path for a local database.
    QString Server_Port_Database;
    QString User_Name;
    QString Password;
    QString ClientLib;                                   // kept with the settings only
    QString PageSize = QStringLiteral("8192");           // page size of a restore
    QString DefaultCharacter = QStringLiteral("WIN1252");
    // The server administrator's login (server configuration, users).
    QString Default_User_Name = QStringLiteral("SYSDBA");
    QString Default_Password;                            // protected setting kSenhaAdministrador
};

// Results of the version queries.
struct TGetParams {
    QString GetFD;                  // the server's version string
    QString GetDescFD;
    QString GetSiglaFD;
    QString GetVrsFBClientRequired;
    QString GetODS;
    QString GetDescODS;
    QString GetSiglaODS;
    QString GetPageSize;
    QString GetDescPageSize;        // "Pag. " + page size
};

class TFDScripts {
public:
    // Defaults above, the administrator password from the protected settings, then setParamsConfig.
    TFDScripts();
    ~TFDScripts();
    TFDScripts(const TFDScripts&) = delete;
    TFDScripts& operator=(const TFDScripts&) = delete;

    TParamsConfig paramsConfig;
    TGetParams getParams;

    // Parses Server_Port_Database into server, port and database and configures the connection
    // and the services from paramsConfig.
    void setParamsConfig();

    // Reconnects; true on success. On failure disconnects and raises, or returns false.
    bool testCnx(bool levantaErro);
    void closeCnx();

    // Server version through the Services API; fills the four FD results. "" for a blank user.
    QString getVrsFD();
    // The server's root folder (its installation path) through the Services API with the
    // administrator login; service errors are raised.
    QString getCaminhoFD();
    // On-disk structure and page size of the database; returns the description.
    QString getVrsDB();
    // Other processes attached to the database: "IP process" lines joined by "\r" (at most 20,
    // "..." after the 20th).
    QString getListaProcessosConectados();
    // Runs a script (one transaction when usaTransacao); true on success. Never raises: errors go
    // to getErroScript(). With a user name the audit context is set on the script's connection;
    // without logLigado the database log is switched off for it.
    bool execScripts(const QString& script, int nroScript, bool usaTransacao, bool logLigado,
                     const QString& usuarioLog);
    // Backup / restore of the configured database to / from a server-side file; progress lines are
    // appended to `linhas` (user names masked unless mostraUsuarios). A blank path returns false
    // without contacting the server. Service errors are raised (and kept in the error text).
    bool execBackup(const QString& arquivo, bool mostraUsuarios, QStringList& linhas);
    bool execRestore(const QString& arquivo, bool mostraUsuarios, QStringList& linhas);
    // Sweep, or full validation of records and pages.
    bool execSweep(bool mostraUsuarios, QStringList& linhas);
    bool execAnalyze(bool mostraUsuarios, QStringList& linhas);
    // Makes sure User_Name exists on the server (administrator login); true when the user list
    // could be read.
    bool verifFD_addUsrDB();

    // Parsed parts of Server_Port_Database.
    const QString& getServer() const { return m_server; }
    const QString& getPort() const { return m_port; }
    const QString& getDatabase() const { return m_database; }

    Connection& getConexao() const { return *m_conexao; }
    int getNroScript() const { return m_nroScript; }
    const QString& getScript() const { return m_script; }
    const QString& getErroScript() const { return m_erroScript; }
    const QString& getErroValidacao() const { return m_erroValidacao; }
    const QString& getErroBackup() const { return m_erroBackup; }
    const QString& getErroRestore() const { return m_erroRestore; }

    // The Server_Port_Database text of a connection's database text ("host/port:path" or the path).
    static QString TextoBanco(const ConnectionParams& params);

    // Names of the protected settings.
    static constexpr const char* kSenhaAdministrador = "FirebirdSenhaAdministrador";  // secret
    static constexpr const char* kExecutaveisFabricante = "ExecutaveisFabricante";    // "a.exe;b.exe"

private:
    void configuraConexao();
    QString mascara(const QString& linha, bool mostraUsuarios) const;
    std::unique_ptr<Services> servicos(const QString& usuario, const QString& senha) const;
    QStringList executaServico(const QByteArray& spb, bool mostraUsuarios, QStringList& linhas, QString& erro);

    std::unique_ptr<Connection> m_conexao;
    QString m_server; // blank: a local database (the embedded engine)
    QString m_port = QStringLiteral("3050");
    QString m_database;
    int m_nroScript = 0;
    QString m_script;
    QString m_erroScript;
    QString m_erroValidacao;
    QString m_erroBackup;
    QString m_erroRestore;
};
