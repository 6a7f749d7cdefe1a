// The last attachment to a database goes after a system call of this thread was interrupted by a
// signal, as SIGTERM interrupts the event loop's poll when the program is ended. The embedded engine
// used to spin in the detach then; a regression hangs here until ctest's timeout.
#include "InterruptedCall.h"

#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QString sigla(TestDatabase& db)
{
    auto c = db.connect();
    const QString s = c->selectOne(QStringLiteral("SELECT SIGLA FROM PESSOA WHERE ID = 1")).values.at(0).toString();
    interruptACall();
    c->close();
    return s;
}

using LastDetachTest = ::testing::TestWithParam<DbMode>;

// As the program ends: the central connection with an open transaction and open queries, a second
// connection to the same file (the audit log's) with its own query; the second goes first.
TEST_P(LastDetachTest, TwoConnectionsToOneFileCloseInTheProgramsOrder)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/dbtest.sql")});
    auto central = db.connect();
    auto log = db.connect();
    Query pessoas(central.get());
    pessoas.SetSQL(QStringLiteral("SELECT ID, NOME FROM PESSOA ORDER BY ID"));
    pessoas.Open();
    Query contagem(log.get());
    contagem.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM PESSOA"));
    contagem.Open();
    central->startTransaction();
    central->execute(QStringLiteral("UPDATE PESSOA SET SIGLA = 'FIM' WHERE ID = 1"));

    interruptACall();
    log->close();
    interruptACall();
    central->close(); // commits, then the file's last detach

    EXPECT_FALSE(log->connected());
    EXPECT_FALSE(central->connected());
    EXPECT_EQ(sigla(db), QStringLiteral("FIM"));
}

// Every way the last attachment to a file goes, one after the other on one file; the drop last.
TEST_P(LastDetachTest, EveryWayTheLastAttachmentGoesReturns)
{
    struct Case {
        const char* name;
        std::function<void(TestDatabase&)> run;
    };
    const Case cases[] = {
        {"destructor commits and detaches",
         [](TestDatabase& d) {
             auto c = d.connect();
             c->startTransaction();
             c->execute(QStringLiteral("UPDATE PESSOA SET SIGLA = 'DTOR' WHERE ID = 1"));
             interruptACall();
             c.reset();
             EXPECT_EQ(sigla(d), QStringLiteral("DTOR"));
         }},
        {"reconnect",
         [](TestDatabase& d) {
             auto c = d.connect();
             interruptACall();
             c->reconnect();
             EXPECT_EQ(c->selectAll(QStringLiteral("SELECT ID FROM PESSOA")).size(), 3u);
             interruptACall();
         }},
        {"a lost attachment forgotten before the retry",
         [](TestDatabase& d) {
             auto c = d.connect();
             const qint64 id =
                 c->selectOne(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).values.at(0).toLongLong();
             auto killer = d.connect();
             killer->execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"),
                             {{QStringLiteral("ID"), id}});
             killer.reset();
             interruptACall();
             EXPECT_EQ(c->selectAll(QStringLiteral("SELECT ID FROM PESSOA")).size(), 3u);
             interruptACall();
         }},
        {"create",
         [](TestDatabase& d) {
             ConnectionParams p = d.params();
             p.database = d.databaseText().replace(QStringLiteral("test.fdb"), QStringLiteral("novo.fdb"));
             interruptACall();
             Connection::createDatabase(p);
             Connection c(p);
             c.open();
             interruptACall();
             c.dropDatabase();
         }},
        {"drop",
         [](TestDatabase& d) {
             auto c = d.connect();
             interruptACall();
             c->dropDatabase();
             EXPECT_FALSE(c->connected());
             EXPECT_THROW(d.connect(), DbError);
         }},
    };
    TestDatabase db(GetParam(), {QStringLiteral("schema/dbtest.sql")});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.run(db);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, LastDetachTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
