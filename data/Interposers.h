#pragma once
// The classes every connection, query and client dataset of the program is declared with. They
// give connections the program's transaction and reconnect behaviour and a last-activity time,
// relax the "required" rule of key ("PK_...") and database-number ("DB") columns, and give client
// datasets the session's database number and temporary negative keys for new rows. Two
// command-line switches, fixed for the run, change part of this for support use.
#include "platform/db/Connection.h"
#include "platform/db/MemDataSet.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

// Command-line switches. Support mode: the second argument is exactly "design"; the third argument
// exactly "ignorapk" keeps the key-column rule in support mode. Read once, on first use, from the
// application's arguments, unless start-up or a test fixed them first.
bool ModoDesign();
bool IgnoraPK();
// The key-column rule applies: support mode off, or both switches given.
bool RegraColunasChave();
// Fixes the switches from an argument list (program name first, as QCoreApplication::arguments()).
void LeChavesLinhaComando(const QStringList& argumentos);
void DefineChavesLinhaComando(bool design, bool ignorapk);

// Plain messages of the data layer (the support-mode check of client datasets, the client load of
// the FireDAC data module). Start-up points the sink at its message box; without one the text
// goes to the log.
using SinkMensagemSimples = std::function<void(const QString& texto)>;
void SetShowMessageSink(SinkMensagemSimples sink);
void ShowMessage(const QString& texto);

// The session's database number for the data layer: DB of the client record of the central data
// module (-1 without the multi-entity structure, or when there is no central data module).
int NumeroDBSessao();

class TIdleMonitorThread;

// Connection with the program's defaults: all rows fetched at once, read committed, commit on
// disconnect, automatic connect on first use and automatic reconnect after a lost connection.
// Settings made after creation (the stored settings of a data module) win over these defaults.
// The last-activity time is the data layer's own (kept under its lock); it changes on creation,
// on each connect, before each query open and each statement.
class TFDConnection : public Connection {
public:
    TFDConnection();
    ~TFDConnection();

    void UpdateActivity();
    QDateTime LastActivity() const;
    // The idle monitor; none unless one is started (no connection of this program starts one).
    TIdleMonitorThread* MonitorThread() const { return FMonitorThread.get(); }

    // Free-use number of the component (the FireDAC data module marks a connect with it).
    int Tag = 0;

private:
    std::unique_ptr<TIdleMonitorThread> FMonitorThread;
};

// Disconnects a connection that has been idle for FIdleTimeoutSeconds, checking every
// FCheckInterval milliseconds; the disconnect itself runs on the main thread. Created, never
// started, by this program; its connection frees it.
class TIdleMonitorThread : public QThread {
public:
    explicit TIdleMonitorThread(TFDConnection* AConnection);
    ~TIdleMonitorThread() override; // wakes the loop and waits for it to end

    // One round of the loop as at the time `agora`: nothing when there is no connection or it is
    // not connected; after FIdleTimeoutSeconds whole seconds of idleness, a connection inside a
    // transaction only gets its activity refreshed, any other is disconnected on the main thread
    // (checked again there, against the same time). Errors are ignored.
    void Rodada(const QDateTime& agora);

    int CheckInterval() const { return FCheckInterval; }
    int IdleTimeoutSeconds() const { return FIdleTimeoutSeconds; }

protected:
    void run() override;

private:
    void DesconectaSeOcioso(const QDateTime& agora);
    bool Ocioso(const QDateTime& agora) const;

    TFDConnection* FConnection;
    int FCheckInterval = 10000;
    int FIdleTimeoutSeconds = 60;
    QSemaphore FSleepEvent;
};

// Query: options from its connection; under the key-column rule, the field definitions of columns
// named "PK_..." or "DB" are not required (the database fills them).
class TFDQuery : public Query {
public:
    explicit TFDQuery(Connection* connection = nullptr);

    using Query::ExecSQL;
    // Runs ASQL (the current text when empty) with the parameter values in order; rows affected.
    long long ExecSQL(const QString& ASQL);
    long long ExecSQL(const QString& ASQL, const QVariantList& AParams);
    // The same with each value converted to its type first.
    long long ExecSQL(const QString& ASQL, const QVariantList& AParams, const std::vector<FieldType>& ATypes);

    // Re-applies the definitions' attributes to the data fields given; under the key-column rule a
    // "PK_..." field leaves the update key. Not called by the program itself.
    void SetFieldAttributes(const std::vector<Field*>& AFields);

protected:
    void InternalOpen() override;
};

// Dataset with the attribute step of the interposed queries.
class TFDDataSet : public DataSet {
public:
    void SetFieldAttributes(const std::vector<Field*>& AFields);
};

// Client dataset: rows in memory, optionally read from a provider query and written back through
// it (MemDataSet); a "DB" parameter always carries the session's database number. The first "PK_..."
// field (not PK_AD_REQ or PK_ORIGEM) is its key and the "DB" field its database number: both join
// the update key; a new row gets the session's database number and a temporary negative key unique
// within the dataset, however the row is started (Append, Insert, Edit on an empty dataset). In
// support mode a post lists the required fields left empty, however the post is reached.
class TClientDataSet : public MemDataSet {
public:
    TClientDataSet() = default;

    const QString& PKField() const { return FPK; }
    const QString& DBField() const { return FDB; }

protected:
    void InternalOpen() override; // before-open step, then the provider's packet
    void DoOpen() override;       // finds the key and database-number fields
    void DoOnNewRecord() override;
    void DoBeforePost() override;
    // Takes a packet of rows as MemDataSet does; a refused packet is logged, never raised.
    bool AddDataPacket(DataSet& pacote) override;

private:
    void EncontraCampos();
    void PreparaCampo(const QString& nome);
    void PassoAntesPost();
    void ChaveTemporaria(Field& chave);

    QString FPK;
    QString FDB;
};

// Sets the query's SQL text; nothing without a query.
void SetQuerySql(Query* query, const QString& text);
