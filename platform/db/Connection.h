#pragma once
// A Firebird attachment over the client's OO API, with FireDAC-like behaviour:
// connect on first use, one default transaction (read committed, record versions), statements in
// an automatic transaction committed at once when no explicit transaction is open (read-only for a
// SELECT), one automatic reconnect after a lost connection. Statements stay prepared for reuse,
// keyed by their text; they go when the connection detaches, reconnects or changes metadata.
// A connection belongs to one thread at a time.
#include "platform/db/DbError.h"
#include "platform/db/Value.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct DatabaseText {
    QString host;   // empty: embedded engine on a local file
    QString port;   // empty: default port
    QString path;
    // "host/port:path", "host:path", "/path/file.fdb", "C:\\dir\\file.fdb" (a drive letter is not a host).
    // Throws DbError(Usage) for malformed text ("", "host:", ":path", "host/:path", "host/x:path").
    static DatabaseText parse(const QString& text);
    QString toString() const;
    bool isEmbedded() const { return host.isEmpty(); }
};

struct ConnectionParams {
    QString database;              // database text as DatabaseText::parse takes it
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
    QString charset = QStringLiteral("WIN1252"); // lc_ctype of the attachment
    bool trimChar = true;          // trim the padding of CHAR columns
    int lockTimeout = -1;          // seconds: -1 wait forever, 0 no wait
    bool autoReconnect = true;
    int statementCacheSize = 64;   // statements kept prepared, the least recently used go first; 0: none
};

class Connection {
public:
    explicit Connection(ConnectionParams params = {});
    ~Connection();                 // commits an open transaction, then detaches
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ConnectionParams& params() { return m_params; }
    const ConnectionParams& params() const { return m_params; }
    void setParams(const ConnectionParams& p);

    // Called before each attach (may change params) and after each successful attach.
    std::function<void(Connection&)> beforeConnect;
    std::function<void(Connection&)> afterConnect;

    void open();                   // attach now; throws DbError(ConnectFailed, ...)
    void close();                  // commit an open transaction and detach
    bool connected() const;
    // Detach whatever is left and attach again (used after a lost connection).
    void reconnect();

    // Explicit transaction; without one, every statement runs in its own committed transaction.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Runs a statement that returns no rows (DDL, DML, EXECUTE BLOCK, EXECUTE PROCEDURE) with
    // named parameters (:NAME). Returns the affected row count where Firebird reports one.
    long long execute(const QString& sql, const ParamList& params = {});
    // Runs a singleton SELECT or an EXECUTE PROCEDURE with outputs; the first row, empty when none.
    Row selectOne(const QString& sql, const ParamList& params = {});
    // All rows of a SELECT.
    std::vector<Row> selectAll(const QString& sql, const ParamList& params = {});

    // Statements prepared on this connection since it was made, and those kept prepared now.
    quint64 statementsPrepared() const;
    int statementsKept() const;

    // Time of the last statement run on this connection (kept under a lock).
    QDateTime lastActivity() const;
    void updateActivity();

    // Creates a new database with this connection's params; SQL dialect 3, default character set.
    static void createDatabase(const ConnectionParams& params,
                               const QString& defaultCharset = QStringLiteral("WIN1252"),
                               int pageSize = 8192);
    // Drops the database this connection is attached to (attaches first when needed).
    void dropDatabase();

    // Internals shared with Query and Services; not for domain code.
    struct Impl;
    Impl* impl() const { return m_impl.get(); }

private:
    ConnectionParams m_params;
    std::unique_ptr<Impl> m_impl;
    mutable QMutex m_activityLock;
    QDateTime m_lastActivity;
};
