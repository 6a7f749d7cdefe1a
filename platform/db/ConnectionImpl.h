#pragma once
// The attachment behind a Connection, shared with Query and Script. Not for use outside platform/db.
#include "platform/db/Connection.h"
#include "platform/db/FbHandle.h"
#include "platform/db/FbInternal.h"
#include "platform/db/FbTransaction.h"
#include "platform/db/StatementCache.h"

#include <QRecursiveMutex>
#include <QThread>
#include <atomic>

struct Connection::Impl {
    explicit Impl(Connection* owner);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    Connection* q;
    // Let go in the reverse order: kept statements, then the transaction, then the attachment.
    fbdb::Handle<Firebird::IAttachment> att;
    fbdb::Transaction tra;                      // explicit transaction
    fbdb::StatementCache statements;
    bool metadataChanged = false;               // by a statement of the explicit transaction
    quint64 prepared = 0;                       // statements prepared since the connection was made
    unsigned connectionCharset = fbdb::CS_WIN1252;
    QRecursiveMutex lock;
    std::atomic<Qt::HANDLE> user{nullptr};      // the thread that ran the last statement
    std::atomic<bool> releaseAsked{false};      // by a metadata change on another thread

    bool attached() const { return static_cast<bool>(att); }
    void attach();
    // Lets go of the kept statements and the explicit transaction (rolled back or committed),
    // then detaches. Throws DbError and keeps the attachment when the server refuses.
    void detach(bool commit);
    // Forgets a dead attachment (its statements and transaction) without talking to the server.
    void dropAttachment();
    void endTransaction(bool commit);

    // Runs a statement with positional parameters: in the explicit transaction when one is open,
    // else in its own transaction committed at once (read-only for a SELECT). Reconnects once after
    // a lost connection when no explicit transaction was open.
    fbdb::Result run(const fbdb::Positional& stmt, fbdb::Fetch fetch);
    // Resolves :NAME parameters against a list of values (case-insensitive names).
    static fbdb::Positional resolve(const QString& sql, const ParamList& params);

private:
    // Before a metadata change: lets go of the statements kept here and by the other connections
    // of this process, which would hold the objects it changes (a drop would wait for them) and
    // describe them as they were. Connections last used by this thread let go at once, the others
    // before their next statement.
    void releaseKeptStatements();
    fbdb::Result runOnce(const fbdb::Positional& stmt, fbdb::Fetch fetch);
    // The kept statement of that text, else one prepared now in tra.
    fbdb::StatementCache::Taken statementFor(const QString& sql, Firebird::ITransaction* tra);
    fbdb::Result execute(fbdb::StatementCache::Taken& taken, Firebird::ITransaction* tra,
                         const fbdb::Positional& stmt, fbdb::Fetch fetch);
};
