// Statements kept prepared per connection: one prepare per text, the least recently used let go,
// none kept across a reconnect or a metadata change; SELECTs outside a transaction read-only.
#include "DbFixture.h"

#include "platform/db/Query.h"

namespace {

using StatementCacheTest = DbTest;

const QString kByKey = QStringLiteral("SELECT NOME FROM PESSOA WHERE ID = :ID");

QString nameOf(Connection& c, int id)
{
    return c.selectOne(kByKey, {{QStringLiteral("ID"), id}}).value(QStringLiteral("NOME")).toString();
}

TEST_P(StatementCacheTest, TheSameTextIsPreparedOnceWhateverRunsIt)
{
    const quint64 before = conn->statementsPrepared();
    EXPECT_EQ(nameOf(*conn, 1), QStringLiteral("Primeira"));
    EXPECT_EQ(nameOf(*conn, 3), QStringLiteral("Terceira"));
    // A query with the same text, opened for each key, and the explicit transaction use it too.
    Query q(conn.get());
    q.SetSQL(kByKey);
    for (int id : {2, 1}) {
        q.Close();
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.Open();
        EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), id == 2 ? QStringLiteral("Segunda") : QStringLiteral("Primeira"));
    }
    conn->startTransaction();
    EXPECT_EQ(nameOf(*conn, 2), QStringLiteral("Segunda"));
    conn->commit();
    EXPECT_EQ(conn->statementsPrepared() - before, 1u);

    // Each connection keeps its own.
    auto other = db->connect();
    EXPECT_EQ(nameOf(*other, 3), QStringLiteral("Terceira"));
    EXPECT_EQ(nameOf(*other, 1), QStringLiteral("Primeira"));
    EXPECT_EQ(other->statementsPrepared(), 1u);

    // Without a cache every run prepares.
    ConnectionParams p = db->params();
    p.statementCacheSize = 0;
    Connection uncached(p);
    EXPECT_EQ(nameOf(uncached, 1), QStringLiteral("Primeira"));
    EXPECT_EQ(nameOf(uncached, 2), QStringLiteral("Segunda"));
    EXPECT_EQ(uncached.statementsPrepared(), 2u);
    EXPECT_EQ(uncached.statementsKept(), 0);
}

TEST_P(StatementCacheTest, AStatementPreparedBeforeAReconnectRunsAgainAfterIt)
{
    int connects = 0;
    conn->afterConnect = [&connects](Connection&) { ++connects; };
    EXPECT_EQ(nameOf(*conn, 1), QStringLiteral("Primeira"));
    const qint64 first = conn->selectOne(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).values.at(0).toLongLong();
    const quint64 prepared = conn->statementsPrepared();
    db->connect()->execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"),
                           {{QStringLiteral("ID"), first}});

    // The lost attachment took its statements along: prepared anew on the new one, right result.
    EXPECT_EQ(nameOf(*conn, 2), QStringLiteral("Segunda"));
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(conn->statementsPrepared() - prepared, 1u);
    EXPECT_EQ(nameOf(*conn, 3), QStringLiteral("Terceira"));
    EXPECT_EQ(conn->statementsPrepared() - prepared, 1u);

    // An explicit reconnect and a close let every kept statement go as well.
    conn->reconnect();
    EXPECT_EQ(conn->statementsKept(), 0);
    EXPECT_EQ(nameOf(*conn, 1), QStringLiteral("Primeira"));
    conn->close();
    EXPECT_EQ(conn->statementsKept(), 0);
    EXPECT_EQ(nameOf(*conn, 2), QStringLiteral("Segunda"));
    EXPECT_EQ(conn->statementsPrepared() - prepared, 3u);
}

TEST_P(StatementCacheTest, TheLeastRecentlyUsedGoesBeyondTheCapacity)
{
    ConnectionParams p = db->params();
    p.statementCacheSize = 2;
    Connection c(p);
    const QString a = QStringLiteral("SELECT COUNT(*) FROM PESSOA");
    const QString b = QStringLiteral("SELECT COUNT(*) FROM ITEM");
    const QString d = QStringLiteral("SELECT COUNT(*) FROM TEXTO_UTF");
    const struct {
        QString sql;
        quint64 prepared;   // total after the run
    } runs[] = {{a, 1}, {b, 2}, {a, 2}, {d, 3} /* b goes */, {a, 3}, {b, 4} /* d goes */, {a, 4}, {d, 5}};
    for (const auto& r : runs) {
        c.selectOne(r.sql);
        EXPECT_EQ(c.statementsPrepared(), r.prepared) << r.sql.toStdString();
        EXPECT_LE(c.statementsKept(), 2);
    }
    // A failed run keeps nothing of it.
    EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (1, 'repetida')")), DbError);
    EXPECT_EQ(c.statementsKept(), 2);
}

TEST_P(StatementCacheTest, MetadataChangesLetTheKeptStatementsGo)
{
    // A drop that waits for a kept statement fails after this instead of hanging the test.
    conn->params().lockTimeout = 10;
    auto other = db->connect();
    conn->execute(QStringLiteral("CREATE TABLE TEMPORARIA (A INTEGER)"));
    conn->execute(QStringLiteral("INSERT INTO TEMPORARIA VALUES (1)"));
    const QString all = QStringLiteral("SELECT * FROM TEMPORARIA");
    EXPECT_EQ(conn->selectOne(all).values.size(), 1u);
    // A kept statement would still describe the table as it was.
    conn->execute(QStringLiteral("ALTER TABLE TEMPORARIA ADD B INTEGER"));
    EXPECT_EQ(conn->selectOne(all).values.size(), 2u);
    conn->execute(QStringLiteral("DROP TABLE TEMPORARIA"));

    // Each way of dropping a table that kept statements read and write: they would hold it. A
    // change inside a procedure is seen only when it fails for statements kept by its own
    // connection.
    conn->execute(QStringLiteral("CREATE PROCEDURE APAGA AS BEGIN EXECUTE STATEMENT 'DROP TABLE TEMPORARIA'; END"));
    const struct {
        const char* name;
        bool otherKeeps;
        std::function<void()> drop;
    } cases[] = {
        {"DDL", true, [&] { conn->execute(QStringLiteral("DROP TABLE TEMPORARIA")); }},
        {"block with dynamic SQL", true,
         [&] { conn->execute(QStringLiteral("EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'DROP TABLE TEMPORARIA'; END")); }},
        {"DDL in a transaction", true,
         [&] {
             conn->startTransaction();
             conn->execute(QStringLiteral("DROP TABLE TEMPORARIA"));
             conn->commit();
         }},
        {"procedure", false, [&] { conn->execute(QStringLiteral("EXECUTE PROCEDURE APAGA")); }},
        {"procedure in a transaction", false,
         [&] {
             conn->startTransaction();
             conn->execute(QStringLiteral("EXECUTE PROCEDURE APAGA"));
             conn->commit();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        conn->execute(QStringLiteral("CREATE TABLE TEMPORARIA (A INTEGER)"));
        Connection& writer = c.otherKeeps ? *other : *conn;
        writer.execute(QStringLiteral("INSERT INTO TEMPORARIA VALUES (7)"));
        EXPECT_EQ(writer.selectOne(all).values.at(0).toInt(), 7);
        EXPECT_EQ(conn->selectOne(all).values.at(0).toInt(), 7);
        ASSERT_NO_THROW(c.drop());
        EXPECT_FALSE(conn->inTransaction());
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TEMPORARIA'")).toInt(), 0);
    }
    // The other connection describes the table anew.
    conn->execute(QStringLiteral("CREATE TABLE TEMPORARIA (A INTEGER, B VARCHAR(5))"));
    conn->execute(QStringLiteral("INSERT INTO TEMPORARIA VALUES (8, 'oito')"));
    EXPECT_EQ(other->selectOne(all).values.size(), 2u);
}

TEST_P(StatementCacheTest, SelectsOutsideATransactionReadOnlyAndAWritingOneRunsReadWrite)
{
    const QString readOnly = QStringLiteral("SELECT MON$READ_ONLY FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION");
    EXPECT_EQ(scalar(readOnly).toInt(), 1);
    conn->startTransaction();
    EXPECT_EQ(scalar(readOnly).toInt(), 0);
    conn->commit();

    // A selectable procedure that writes: its rows and its writes, every time, prepared once.
    conn->execute(QStringLiteral("CREATE TABLE REGISTRO (N INTEGER)"));
    conn->execute(QStringLiteral("CREATE PROCEDURE REGISTRA (N INTEGER) RETURNS (TOTAL INTEGER) AS BEGIN "
                                 "INSERT INTO REGISTRO VALUES (:N); SELECT COUNT(*) FROM REGISTRO INTO TOTAL; SUSPEND; END"));
    const quint64 before = conn->statementsPrepared();
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(scalar(QStringLiteral("SELECT TOTAL FROM REGISTRA(:N)"), {{QStringLiteral("N"), n}}).toInt(), n);
    EXPECT_EQ(conn->statementsPrepared() - before, 1u);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(N) FROM REGISTRO")).toInt(), 6);
}

INSTANTIATE_TEST_SUITE_P(Modes, StatementCacheTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
