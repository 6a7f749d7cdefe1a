/*
 * Runs SQL on a Firebird database through one attachment, opened on first use, with a cache of
 * prepared statements and at most one explicit transaction. A call turns named parameters into
 * positional ones, takes the connection's lock, attaches if needed and runs either in the explicit
 * transaction or in one of its own that is committed at once. Lost connections and objects in use
 * lead to at most one repeat, and only where no earlier work of the caller would be lost. Because
 * kept statements can block metadata changes, the connections of the process are registered so
 * that one can ask the others to let go of theirs.
 */
#include "platform/db/Connection.h"

#include "platform/db/ConnectionImpl.h"
#include "platform/db/Query.h"

#include <ibase.h>

#include <QRegularExpression>

using namespace Firebird;

using namespace fbdb;

// ---------------------------------------------------------------------------------------------
// DatabaseText

namespace {
[[noreturn]] void badDatabaseText(const QString& text)
{
    throw DbError(DbError::Kind::Usage, QStringLiteral("Invalid database text: \"%1\"").arg(text));
}

bool validHost(const QString& host)
{
    // Anchored to the whole text: "$" alone would also match before a final newline.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_.-]+|\\[[0-9A-Fa-f:.]+\\]")));
    return re.match(host).hasMatch();
}
} // namespace

DatabaseText DatabaseText::parse(const QString& input)
{
    const QString text = input.trimmed();
    DatabaseText r;
    if (text.isEmpty())
        badDatabaseText(input);
    // Local paths: absolute or relative Unix paths, UNC names and Windows drive letters.
    const bool driveLetter = text.size() >= 2 && text[1] == u':' && text[0].isLetter() && text[0].unicode() < 128;
    // Tested before any search for a colon, since "C:\data\a.fdb" would otherwise be read as host
    // "C". The price is that a host name of a single letter cannot be given.
    if (text.startsWith(u'/') || text.startsWith(u'\\') || text.startsWith(u'.') || driveLetter) {
        if (driveLetter && text.size() == 2)
            badDatabaseText(input);
        r.path = text;
        return r;
    }
    int colon;
    if (text.startsWith(u'[')) { // [IPv6]
        const int close = text.indexOf(u']');
        if (close < 0)
            badDatabaseText(input);
        // An IPv6 address has colons of its own, so the search starts at the bracket:
        // "[::1]/3051:/data/a.fdb" gives host "[::1]", port "3051" and path "/data/a.fdb".
        colon = text.indexOf(u':', close);
    } else {
        colon = text.indexOf(u':');
    }
    if (colon < 0) { // a bare file name
        r.path = text;
        return r;
    }
    QString hostPart = text.left(colon);
    r.path = text.mid(colon + 1).trimmed();
    if (hostPart.isEmpty() || r.path.isEmpty())
        badDatabaseText(input);
    const int slash = hostPart.lastIndexOf(u'/');
    if (slash >= 0 && !(hostPart.startsWith(u'[') && slash < hostPart.indexOf(u']'))) {
        r.port = hostPart.mid(slash + 1);
        hostPart = hostPart.left(slash);
        static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
        bool ok = false;
        const qlonglong port = r.port.toLongLong(&ok);
        // The digit pattern is needed besides toLongLong, which would accept a sign such as
        // "+3050"; ok turns false for a number too long to hold.
        if (!digits.match(r.port).hasMatch() || !ok || port < 1 || port > 65535)
            badDatabaseText(input);
    }
    if (!validHost(hostPart))
        badDatabaseText(input);
    r.host = hostPart;
    return r;
}

// Gives back the form that parse() reads, without the spaces it trimmed: " srv/3050: /data/a.fdb"
// comes out as "srv/3050:/data/a.fdb". Without a host the result is the bare path.
QString DatabaseText::toString() const
{
    if (host.isEmpty())
        return path;
    return host + (port.isEmpty() ? QString() : QLatin1Char('/') + port) + QLatin1Char(':') + path;
}

// ---------------------------------------------------------------------------------------------
// Connection::Impl

namespace {
// The connection string's bytes: file names travel as UTF-8 (isc_dpb_utf8_filename).
QByteArray connectString(const ConnectionParams& p)
{
    return DatabaseText::parse(p.database).toString().toUtf8();
}

// Empty user, password and role are left out of the buffer instead of being sent as empty strings.
// An empty character set becomes NONE.
Handle<IXpbBuilder> makeDpb(Status& st, const ConnectionParams& p)
{
    const QString cs = p.charset.isEmpty() ? QStringLiteral("NONE") : p.charset.toUpper();
    charsetId(cs); // rejects character sets the layer cannot encode
    Handle<IXpbBuilder> dpb(util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    if (!p.user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, cs.toLatin1().constData());
    return dpb;
}

// Connections of this process, for releaseKeptStatements().
QMutex registryLock;
// Holds plain pointers and owns nothing: the constructor of Impl adds itself and the destructor
// takes itself out. Hold registryLock for as long as the list is used, so that no entry is
// destroyed meanwhile.
std::vector<Connection::Impl*>& registry()
{
    static std::vector<Connection::Impl*> connections;
    return connections;
}

// A statement that may change metadata: DDL, or a block running dynamic SQL.
bool changesMetadata(const Statement& s, const QString& sql)
{
    // The search looks at the plain text, so the words inside a comment or a literal count too;
    // that only costs a cleared cache. DDL hidden in a called procedure is not seen here and shows
    // up as isc_obj_in_use, which run() and endTransaction() handle.
    return s.isDdl()
           || (s.type() == isc_info_sql_stmt_exec_procedure
               && sql.contains(QLatin1String("EXECUTE STATEMENT"), Qt::CaseInsensitive));
}
} // namespace

Connection::Impl::Impl(Connection* owner)
    : q(owner)
    , statements(owner->m_params.statementCacheSize)
{
    QMutexLocker locker(&registryLock);
    registry().push_back(this);
}

Connection::Impl::~Impl()
{
    QMutexLocker locker(&registryLock);
    std::erase(registry(), this);
}

void Connection::Impl::releaseKeptStatements()
{
    statements.clear();
    const Qt::HANDLE self = QThread::currentThreadId();
    QMutexLocker locker(&registryLock);
    for (Impl* other : registry()) {
        if (other == this)
            continue;
        // Uses tryLock because the caller already holds its own connection's lock and
        // registryLock: waiting here could deadlock with a thread doing the same from the other
        // side. A connection last used by another thread, or busy now, is only marked and clears
        // its cache at its next run().
        if (other->user.load() == self && other->lock.tryLock()) {
            other->statements.clear();
            other->lock.unlock();
        } else {
            other->releaseAsked = true;
        }
    }
}

// Does nothing when already attached, so the two hooks run once per new attachment. beforeConnect
// comes before the parameters are read and can still change them.
void Connection::Impl::attach()
{
    if (att)
        return;
    if (q->beforeConnect)
        q->beforeConnect(*q);
    const ConnectionParams& p = q->m_params;
    const QByteArray db = connectString(p);
    connectionCharset = charsetId(p.charset);
    statements.setCapacity(p.statementCacheSize);
    try {
        Status st;
        const Handle<IXpbBuilder> dpb = makeDpb(st, p);
        att.reset(provider()->attachDatabase(&st, db.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st)));
    } catch (const FbException& e) {
        throw toDbError(e.getStatus(), QString(), DbError::Kind::ConnectFailed);
    }
    q->updateActivity();
    if (q->afterConnect)
        q->afterConnect(*q);
}

// Statements go first, then the transaction, then the attachment they both depend on. close()
// commits what is open, reconnect() rolls it back.
void Connection::Impl::detach(bool commit)
{
    statements.clear();
    metadataChanged = false;
    if (tra) {
        if (commit)
            tra.commit();
        else
            tra.rollback();
    }
    guarded([this] {
        Status st;
        clearInterruptedErrno();
        att.finish([&st](IAttachment* a) { a->detach(&st); });
    });
}

// For an attachment that is lost or could not be closed properly: the transaction is abandoned,
// neither committed nor rolled back by a call. Clearing metadataChanged keeps the next attachment
// from inheriting the mark.
void Connection::Impl::dropAttachment()
{
    statements.clear();
    metadataChanged = false;
    tra.abandon();
    clearInterruptedErrno();
    att.reset();
}

// Without an active transaction this returns quietly, so a stray commit() or rollback() is
// harmless. If the connection is lost the attachment is dropped before the error goes on, and the
// next call attaches anew.
void Connection::Impl::endTransaction(bool commit)
{
    if (!tra)
        return;
    if (metadataChanged) {
        // Statements kept since the change would hold the changed objects.
        releaseKeptStatements();
        metadataChanged = false;
    }
    try {
        if (!commit) {
            tra.rollback();
            return;
        }
        try {
            tra.commit();
        } catch (const DbError& e) {
            // A metadata change inside a procedure: the objects it changes may be held by kept
            // statements. The commit failed without ending the transaction; once more without them.
            if (!e.hasCode(isc_obj_in_use))
                throw;
            releaseKeptStatements();
            tra.commit();
        }
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::ConnectionLost)
            dropAttachment();
        throw;
    }
}

// Values follow the order of the names in the SQL, not that of params: names b, a with params a=1,
// b=2 give 2, 1. Case is ignored, the first of two equal names wins, and parameters the SQL does
// not name are passed over.
Positional Connection::Impl::resolve(const QString& sql, const ParamList& params)
{
    Positional r;
    const QStringList names = ParseParams(sql, &r.sql);
    for (const QString& n : names) {
        const auto it = std::find_if(params.begin(), params.end(), [&n](const auto& p) {
            return p.first.compare(n, Qt::CaseInsensitive) == 0;
        });
        if (it == params.end())
            throw DbError(DbError::Kind::Usage, QStringLiteral("Parameter '%1' not found").arg(n));
        r.values.push_back(it->second);
    }
    return r;
}

// The caller owns the statement until it hands it back with put(). If the run throws, the
// statement is destroyed with taken, so one that failed is not reused.
StatementCache::Taken Connection::Impl::statementFor(const QString& sql, ITransaction* t)
{
    StatementCache::Taken taken = statements.take(sql);
    if (!taken.statement) {
        taken.statement = std::make_unique<Statement>(att.get(), t, sql, connectionCharset);
        ++prepared;
    }
    return taken;
}

Result Connection::Impl::execute(StatementCache::Taken& taken, ITransaction* t, const Positional& stmt, Fetch fetch)
{
    Statement& s = *taken.statement;
    if (changesMetadata(s, stmt.sql)) {
        // The statement itself is not kept either (the clear makes put() refuse it).
        releaseKeptStatements();
        // Later runs in the same transaction can fill the cache again, so endTransaction() has to
        // clear it once more before the commit.
        if (tra)
            metadataChanged = true;
    }
    return s.run(att.get(), t, stmt.values, fetch, {connectionCharset, q->m_params.trimChar});
}

Result Connection::Impl::runOnce(const Positional& stmt, Fetch fetch)
{
    guarded([this] { attach(); });
    if (tra) {
        StatementCache::Taken taken = statementFor(stmt.sql, tra.get());
        Result r = execute(taken, tra.get(), stmt, fetch);
        statements.put(stmt.sql, std::move(taken));
        return r;
    }
    // A transaction of its own, committed at once: read-only (cheap: nothing written when it starts
    // or ends) for a SELECT, read-write for anything else.
    const int lockTimeout = q->m_params.lockTimeout;
    StatementCache::Taken taken = statements.take(stmt.sql);
    Transaction own;
    // Preparing needs a transaction, but only the prepared statement tells whether it reads. An
    // unknown statement therefore starts read-only: a new INSERT is prepared there and then run in
    // the read-write transaction below, while a kept one skips straight to it.
    if (!taken.statement || taken.statement->readOnly()) {
        own = Transaction::start(att.get(), Access::ReadOnly, lockTimeout);
        if (!taken.statement)
            taken = statementFor(stmt.sql, own.get());
    }
    if (taken.statement->readOnly()) {
        try {
            Result r = execute(taken, own.get(), stmt, fetch);
            own.commit();
            statements.put(stmt.sql, std::move(taken));
            return r;
        } catch (const DbError& e) {
            if (!e.hasCode(isc_read_only_trans))
                throw;
            // A SELECT that writes (a selectable procedure): nothing of it was kept; from now on it
            // runs read-write.
            taken.statement->markWrites();
        }
    }
    own = Transaction::start(att.get(), Access::ReadWrite, lockTimeout);
    Result r = execute(taken, own.get(), stmt, fetch);
    own.commit();
    statements.put(stmt.sql, std::move(taken));
    return r;
}

Result Connection::Impl::run(const Positional& stmt, Fetch fetch)
{
    QMutexLocker locker(&lock);
    q->updateActivity();
    user = QThread::currentThreadId();
    if (releaseAsked.exchange(false))
        statements.clear();
    // Noted before the run because dropAttachment() clears tra. Inside an explicit transaction
    // nothing is repeated: the earlier statements are gone with the connection, and this one alone
    // would be committed without them.
    const bool ownTransaction = !tra;
    try {
        return runOnce(stmt, fetch);
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::ConnectionLost) {
            dropAttachment();
            if (!ownTransaction || !q->m_params.autoReconnect)
                throw;
        } else if (ownTransaction && e.hasCode(isc_obj_in_use)) {
            // The object a metadata change needs may be held by kept statements: once more without
            // them (the failed run was rolled back).
            releaseKeptStatements();
        } else {
            throw;
        }
    }
    return runOnce(stmt, fetch);
}

// ---------------------------------------------------------------------------------------------
// Connection

Connection::Connection(ConnectionParams params)
    : m_params(std::move(params))
    , m_impl(std::make_unique<Impl>(this))
{
    updateActivity();
}

// Destroying the object commits an open transaction, by way of close(). A failure is swallowed
// since a destructor must not throw; call close() first to learn of it.
Connection::~Connection()
{
    try {
        close();
    } catch (...) {
        m_impl->dropAttachment();
    }
}

// Only stores the values. Database, user, character set and cache size count from the next attach,
// while lockTimeout, trimChar and autoReconnect are read at each use and apply at once.
void Connection::setParams(const ConnectionParams& p)
{
    m_params = p;
}

void Connection::open()
{
    QMutexLocker locker(&m_impl->lock);
    m_impl->attach();
}

void Connection::close()
{
    QMutexLocker locker(&m_impl->lock);
    Impl& d = *m_impl;
    if (!d.att)
        return;
    try {
        d.detach(true);
    } catch (const DbError& e) {
        d.dropAttachment();
        if (e.kind() != DbError::Kind::ConnectionLost)
            throw;
    }
}

bool Connection::connected() const
{
    return m_impl->attached();
}

void Connection::reconnect()
{
    QMutexLocker locker(&m_impl->lock);
    if (m_impl->att) {
        try {
            m_impl->detach(false);
        } catch (const DbError&) {
            m_impl->dropAttachment();
        }
    }
    m_impl->attach();
}

void Connection::startTransaction()
{
    QMutexLocker locker(&m_impl->lock);
    Impl& d = *m_impl;
    if (d.tra)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Transaction is already active"));
    updateActivity();
    // A lost connection allows one more attempt, and only with autoReconnect. Repeating is
    // possible because nothing has run in the new transaction yet.
    for (int attempt = 0;; ++attempt) {
        try {
            guarded([&d] { d.attach(); });
            d.tra = Transaction::start(d.att.get(), Access::ReadWrite, m_params.lockTimeout);
            return;
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::ConnectionLost)
                throw;
            d.dropAttachment();
            if (attempt > 0 || !m_params.autoReconnect)
                throw;
        }
    }
}

void Connection::commit()
{
    QMutexLocker locker(&m_impl->lock);
    m_impl->endTransaction(true);
}

void Connection::rollback()
{
    QMutexLocker locker(&m_impl->lock);
    m_impl->endTransaction(false);
}

bool Connection::inTransaction() const
{
    return static_cast<bool>(m_impl->tra);
}

quint64 Connection::statementsPrepared() const
{
    QMutexLocker locker(&m_impl->lock);
    return m_impl->prepared;
}

int Connection::statementsKept() const
{
    QMutexLocker locker(&m_impl->lock);
    return m_impl->statements.size();
}

long long Connection::execute(const QString& sql, const ParamList& params)
{
    return m_impl->run(Impl::resolve(sql, params), Fetch::None).affected;
}

namespace {
std::vector<Row> toRows(Result&& r)
{
    std::vector<QString> names;
    names.reserve(r.columns.size());
    for (const Column& c : r.columns)
        names.push_back(c.name);
    std::vector<Row> rows;
    rows.reserve(r.rows.size());
    for (auto& values : r.rows)
        rows.push_back(Row{names, std::move(values)});
    return rows;
}
} // namespace

Row Connection::selectOne(const QString& sql, const ParamList& params)
{
    auto rows = toRows(m_impl->run(Impl::resolve(sql, params), Fetch::One));
    return rows.empty() ? Row() : std::move(rows.front());
}

std::vector<Row> Connection::selectAll(const QString& sql, const ParamList& params)
{
    return toRows(m_impl->run(Impl::resolve(sql, params), Fetch::All));
}

QDateTime Connection::lastActivity() const
{
    QMutexLocker locker(&m_activityLock);
    return m_lastActivity;
}

// Has a lock of its own so that lastActivity() can answer while a long statement holds the
// connection's lock. run() calls this before executing, so the time marks the start of a
// statement, not its end.
void Connection::updateActivity()
{
    QMutexLocker locker(&m_activityLock);
    m_lastActivity = QDateTime::currentDateTime();
}

// Detaches as soon as the database exists; to work with it, open a Connection. The character set
// in params is that of this attachment, defaultCharset that of the new database, and an empty one
// is not sent.
void Connection::createDatabase(const ConnectionParams& params, const QString& defaultCharset, int pageSize)
{
    const QByteArray db = connectString(params);
    guarded([&] {
        Status st;
        Handle<IAttachment> att;
        {
            const Handle<IXpbBuilder> dpb = makeDpb(st, params);
            dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
            dpb->insertInt(&st, isc_dpb_page_size, pageSize);
            if (!defaultCharset.isEmpty())
                dpb->insertString(&st, isc_dpb_set_db_charset, defaultCharset.toUpper().toLatin1().constData());
            att.reset(provider()->createDatabase(&st, db.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st)));
        }
        clearInterruptedErrno();
        att.finish([&st](IAttachment* a) { a->detach(&st); });
    });
}

void Connection::dropDatabase()
{
    QMutexLocker locker(&m_impl->lock);
    Impl& d = *m_impl;
    guarded([&d] {
        // A database can only be dropped through an attachment, so one is opened if needed, hooks
        // included. Kept statements and the open transaction, which is rolled back, must be gone
        // before the drop.
        d.attach();
        d.statements.clear();
        d.metadataChanged = false;
        if (d.tra)
            d.tra.rollback();
        Status st;
        clearInterruptedErrno();
        d.att.finish([&st](IAttachment* a) { a->dropDatabase(&st); });
    });
}
