/*
 * Ends a connection's attachment from a second connection and checks what the next statement on
 * the first one does. Outside an explicit transaction it attaches again and runs; inside one, or
 * with autoReconnect off, a DbError of kind ConnectionLost comes out, and a later statement
 * attaches anew. The remaining tests cover connections that cannot be made at all, for a missing
 * database file or a wrong password.
 */
#include "DbFixture.h"

#include "platform/db/Query.h"

namespace {

using ReconnectTest = DbTest;

// Two different ids show that a reconnect took place in between. Asking is itself a statement, so
// the id has to be read before the kill, not after it.
qint64 attachmentId(Connection& c)
{
    return c.selectOne(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).values.at(0).toLongLong();
}

// Deleting a row of MON$ATTACHMENTS makes Firebird end that attachment. A separate connection does
// it, so the victim learns of the loss only at its next statement.
void kill(TestDatabase& db, qint64 id)
{
    auto killer = db.connect();
    killer->execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"), {{QStringLiteral("ID"), id}});
}

TEST_P(ReconnectTest, AKilledAttachmentIsReconnectedOnceAndTheStatementRuns)
{
    int connects = 0;
    // The fixture's connection is already attached when the hook is set, so the count covers
    // reconnects only.
    conn->afterConnect = [&connects](Connection&) { ++connects; };
    const qint64 first = attachmentId(*conn);
    kill(*db, first);

    Query q(conn.get());
    q.SetSQL(QStringLiteral("SELECT ID FROM PESSOA ORDER BY ID"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(connects, 1);
    EXPECT_NE(attachmentId(*conn), first);

    // Also for a statement without rows, and for an explicit transaction about to start.
    kill(*db, attachmentId(*conn));
    EXPECT_EQ(conn->execute(QStringLiteral("UPDATE PESSOA SET SIGLA = 'R' WHERE ID = 1")), 1);
    kill(*db, attachmentId(*conn));
    conn->startTransaction();
    conn->execute(QStringLiteral("UPDATE PESSOA SET SIGLA = 'S' WHERE ID = 1"));
    conn->commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SIGLA FROM PESSOA WHERE ID = 1")).toString(), QStringLiteral("S"));
    // One reconnect for each of the three kills; the statements in between ran on a live
    // attachment and added none.
    EXPECT_EQ(connects, 3);
}

TEST_P(ReconnectTest, InsideAnExplicitTransactionTheLossIsReported)
{
    conn->startTransaction();
    conn->execute(QStringLiteral("UPDATE PESSOA SET SIGLA = 'T' WHERE ID = 1"));
    kill(*db, attachmentId(*conn));
    try {
        // The update of row 1 went with the attachment. Running this one on a new attachment would
        // keep half of the transaction's work, so the error must reach the caller.
        conn->execute(QStringLiteral("UPDATE PESSOA SET SIGLA = 'U' WHERE ID = 2"));
        FAIL() << "statement ran on a lost connection";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::ConnectionLost) << e.message().toStdString();
    }
    EXPECT_FALSE(conn->inTransaction());
    conn->rollback(); // nothing left to roll back: no error
    // The next statement outside a transaction attaches again; the lost work is gone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SIGLA FROM PESSOA WHERE ID = 1")).toString(), QStringLiteral("AB"));
}

TEST_P(ReconnectTest, WithoutAutoReconnectTheLossIsReported)
{
    conn->params().autoReconnect = false;
    kill(*db, attachmentId(*conn));
    try {
        conn->selectAll(QStringLiteral("SELECT * FROM PESSOA"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::ConnectionLost);
    }
    EXPECT_FALSE(conn->connected());
    // autoReconnect governs the statement that meets the loss; a connection known to be closed
    // still opens for the next one.
    EXPECT_EQ(conn->selectAll(QStringLiteral("SELECT * FROM PESSOA")).size(), 3u);
}

TEST_P(ReconnectTest, AMissingDatabaseFileCannotBeOpened)
{
    ConnectionParams p = db->params();
    p.database = db->databaseText().replace(QStringLiteral("test.fdb"), QStringLiteral("missing.fdb"));
    Connection c(p);
    try {
        c.open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::ConnectFailed) << e.message().toStdString();
        // The error carries the database's own status codes as well as the kind.
        EXPECT_FALSE(e.iscCodes().isEmpty());
    }
    EXPECT_FALSE(c.connected());
    // The same through the first statement.
    try {
        c.execute(QStringLiteral("DELETE FROM PESSOA"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::ConnectFailed);
    }
}

TEST(ServerLogin, AWrongPasswordCannotConnect)
{
    // Only a server checks the password, so this is no test over the modes.
    if (!TestDatabase::serverAvailable())
        GTEST_SKIP() << "VELMORASK_TEST_SERVER not set";
    TestDatabase db(DbMode::Server, {});
    ConnectionParams p = db.params();
    p.password += QStringLiteral("-wrong");
    Connection c(p);
    try {
        c.open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::ConnectFailed);
        EXPECT_TRUE(e.hasCode(335544472)) << e.message().toStdString(); // isc_login
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ReconnectTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
