#include "DbFixture.h"

#include "platform/db/Script.h"
#include "platform/db/Services.h"

#include <ibase.h>

namespace {

using ServicesScriptTest = DbTest;

std::unique_ptr<Services> servicesFor(const TestDatabase& db)
{
    if (db.mode() == DbMode::Server) {
        const ConnectionParams login = TestDatabase::serverLogin();
        return std::make_unique<Services>(qEnvironmentVariable("VELMORASK_TEST_SERVER"), login.user, login.password);
    }
    return std::make_unique<Services>(QString(), QStringLiteral("SYSDBA"), QString());
}

void appendItem(QByteArray& spb, char tag, const QByteArray& value)
{
    spb.append(tag);
    spb.append(static_cast<char>(value.size() & 0xFF));
    spb.append(static_cast<char>((value.size() >> 8) & 0xFF));
    spb.append(value);
}

TEST_P(ServicesScriptTest, ServerVersionAndServiceOutput)
{
    auto svc = servicesFor(*db);
    const QString version = svc->ServerVersion();
    EXPECT_TRUE(version.contains(QStringLiteral("3.0"))) << version.toStdString();

    // Header page statistics of the test database, collected line by line.
    QByteArray spb;
    spb.append(static_cast<char>(isc_action_svc_db_stats));
    appendItem(spb, static_cast<char>(isc_spb_dbname), db->filePath().toUtf8());
    spb.append(static_cast<char>(isc_spb_options));
    const int options = isc_spb_sts_hdr_pages;
    spb.append(reinterpret_cast<const char*>(&options), sizeof options);
    QStringList seen;
    const QStringList lines = svc->Run(spb, [&seen](const QString& line) { seen << line; });
    EXPECT_EQ(seen, lines);
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("Database header page information")))
        << lines.join(u'\n').toStdString();
}

TEST(ServicesLogin, AServiceOnAMissingHostCannotAttach)
{
    Services svc(QStringLiteral("host.invalid"), QStringLiteral("SYSDBA"), QStringLiteral("x"));
    try {
        svc.ServerVersion();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::ConnectFailed);
    }
}

TEST_P(ServicesScriptTest, ScriptsRunStatementByStatement)
{
    RunScript(*conn, QStringLiteral("/* setup */\n"
                                    "CREATE TABLE NOTA (ID INTEGER NOT NULL PRIMARY KEY, TEXTO VARCHAR(40));\n"
                                    "SET TERM ^ ;\n"
                                    "CREATE PROCEDURE CONTA RETURNS (N INTEGER) AS BEGIN SELECT COUNT(*) FROM NOTA INTO :N; END^\n"
                                    "SET TERM ; ^\n"
                                    "INSERT INTO NOTA VALUES (1, '%1; com ponto e vírgula');\n"
                                    "COMMIT WORK;\n"
                                    "SET SQL DIALECT 3;\n"
                                    "INSERT INTO NOTA VALUES (2, 'x');\n")
                                .arg(kAccented));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TEXTO FROM NOTA WHERE ID = 1")).toString(),
              kAccented + QStringLiteral("; com ponto e vírgula"));
    EXPECT_EQ(conn->selectOne(QStringLiteral("EXECUTE PROCEDURE CONTA")).values.at(0).toInt(), 2);

    try {
        RunScript(*conn, QStringLiteral("INSERT INTO NOTA VALUES (3, 'ok');\nINSERT INTO NOTA\n VALUES (1, 'dup');\nINSERT INTO NOTA VALUES (4, 'never');"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("INSERT INTO NOTA\n"))) << e.message().toStdString();
    }
    // Statements before the failing one stay committed, the ones after it never ran.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NOTA")).toLongLong(), 3);
}

INSTANTIATE_TEST_SUITE_P(Modes, ServicesScriptTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
