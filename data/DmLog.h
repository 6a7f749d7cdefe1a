#pragma once
// Audit log: entries (user, CPF, action, text, program) in LOG_DB of the current exercise's
// database over a connection of its own, or through the database's ADDLOG by way of the audit
// context when the database logs by triggers (it has the trigger TLOG_CADCLI).
#include "data/LogDB.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>
#include <QVariant>
#include <memory>

// The actions a caller can name.
enum class TAcao {
    acIncluiu, acAlterou, acExcluiu, acExecutou, acEntrou, acSaiu, acSQL, acErro, acMsg,
    acLayout, acImplanta, acTermo, acAutoriza, acBackup
};

// Text written in LOG_DB.ACAO ("INCLUIU" ...).
QString TextoAcao(TAcao acao);
// The database log's code of the same name.
TAcaoLogDB CodigoTrigger(TAcao acao);

class TdmLog {
public:
    // Creates BDLog (not connected) and the queries, and builds sqlLog.
    TdmLog();
    ~TdmLog();                                        // disconnects BDLog
    TdmLog(const TdmLog&) = delete;
    TdmLog& operator=(const TdmLog&) = delete;

    static QString Nome() { return QStringLiteral("dmLog"); }

    // Connection to the current exercise's database "ZOMP" + ano + ".FDB" (installation login,
    // WIN1252); connects on first use; its before-connect step checks that the file opens.
    std::unique_ptr<Connection> BDLog;
    std::unique_ptr<Query> sqlLog;   // the insert into LOG_DB
    std::unique_ptr<Query> sqlAux;   // user look-ups
    std::unique_ptr<Query> cdsPesq;  // LOG_DB for viewing
    std::unique_ptr<Query> qrPK;     // primary-key columns of table :TABELA
    std::unique_ptr<Query> qrUnqIXU; // columns of the IXU_% unique constraints of table :TABELA

    // Points qrPK, qrUnqIXU, sqlAux, sqlLog and cdsPesq at the connection.
    void setConexaoProjeto(Connection* conexao);
    Connection* ConexaoProjeto() const { return FConexaoProjeto; }

    // Cached user.
    QString vUsuarioAtivo;
    QString vUsuarioCPF;
    // Trigger detection: the database path last examined, its answer, and the central connection
    // on which trigger-mode entries are written.
    QString vCamCnxDataBase;
    bool vLogPorTriggers = false;
    Connection* dmConexaoLogPorTriggers = nullptr;

    void BDLogBeforeConnect(Connection& c);
    void BDLogAfterConnect(Connection& c);

    // Whether the current database logs by triggers; when it does, the audit context is set on the
    // central connection and BDLog is disconnected.
    bool logPorTriggers();
    // Rebuilds sqlLog for the database's structure (multi-entity or not).
    void logEstruturaDB();
    // The CPF of the user (given, cached, or looked up in SENHA); Null when none is found.
    QVariant getUsuarioCPF(const QString& usuario, const QString& cpf);
    // Fills the cached user from whichever of login, name and CPF is known.
    void setUsuarioCPF(const QString& login, const QString& nome, const QString& cpf);
    // The client record's entity condition, "" without a client record.
    QString FiltraDB(const QString& alias, const QString& conector);
    QString GetEnvVarValue(const QString& nome);
    // Folder of the user's copy of "system.ini": the program folder, or under terminal services
    // (program path with "ZOMP", ZOMP/TERMINAL_SERVICES "S") the per-user folder, to which the
    // program folder's "system.ini" is copied when missing.
    QString camIniUsr();

private:
    bool estruturaDB();
    int dbSessao();
    Row buscaSenha(const QString& colunas, const QString& condicao, const ParamList& params);

    Connection* FConexaoProjeto = nullptr;
};

// Writes an audit entry (does nothing before the audit data module exists). Errors of the insert
// and of the audit context reach the caller.
void RegistraLog(const QString& usuario, const QString& cpf, const QString& texto, TAcao acao);
void RegistraLog(const QString& usuario, const QString& texto, TAcao acao);

// The program's audit data module (set by start-up; tests may install their own). dmLog() throws
// std::logic_error while there is none.
TdmLog* dmLogPtr();
TdmLog& dmLog();
void SetDmLog(TdmLog* instancia);
