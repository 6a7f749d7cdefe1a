/*
 * Drives Firebird's service manager and multi-statement scripts against a real database in each
 * test mode. A service request is a block of bytes: a request object's Spb() builds it, and
 * Services::Run sends it and hands back the output lines. One test compares those blocks byte for
 * byte without any server; another sends them for a real backup, restore, validation and sweep.
 * The script test checks where RunScript splits the text and what stays in the database when a
 * statement fails.
 */
#include "DbFixture.h"

#include "platform/db/Script.h"
#include "platform/db/Services.h"

#include <QDir>
#include <QFileInfo>
#include <ibase.h>

namespace {

using ServicesScriptTest = DbTest;

// The service has to belong to the engine that holds the test database, so the mode decides:
// Server mode takes the host from the environment and the fixture's login, the other case passes
// an empty host and password.
std::unique_ptr<Services> servicesFor(const TestDatabase& db)
{
    if (db.mode() == DbMode::Server) {
        const ConnectionParams login = TestDatabase::serverLogin();
        return std::make_unique<Services>(qEnvironmentVariable("VELMORASK_TEST_SERVER"), login.user, login.password);
    }
    return std::make_unique<Services>(QString(), QStringLiteral("SYSDBA"), QString());
}

// A text item is the tag, the length in two bytes with the low one first, then the bytes without a
// terminator. "/copias/a.fbk" has 13 bytes, so its length goes as 0D 00. The length counts bytes
// and must fit in 16 bits.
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
    // Run gives each line to the callback and also returns them all; both must agree in content
    // and order.
    const QStringList lines = svc->Run(spb, [&seen](const QString& line) { seen << line; });
    EXPECT_EQ(seen, lines);
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("Database header page information")))
        << lines.join(u'\n').toStdString();
}

TEST_P(ServicesScriptTest, ServerRootPathIsTheServersInstallationFolder)
{
    const QString root = servicesFor(*db)->ServerRootPath();
    ASSERT_FALSE(root.isEmpty());
    // The server runs on this machine: its folder holds its configuration file.
    EXPECT_TRUE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("firebird.conf")))) << root.toStdString();
}

// The expected blocks are put together by hand from the ibase.h constants, so the order of the
// items is checked too: a backup names the database first, a restore the backup file.
TEST(ServiceRequests, ParameterBlocksCarryTheActionAndItsItems)
{
    // Turns appendItem into an expression, so that an expected block can be written as a sum of
    // its items.
    const auto text = [](char tag, const QByteArray& value) {
        QByteArray b;
        appendItem(b, tag, value);
        return b;
    };
    // A number has no length in front: the tag is followed by four bytes, lowest first. The page
    // size 16384 is 0x4000 and goes as 00 40 00 00.
    const auto integer = [](char tag, quint32 value) {
        QByteArray b(1, tag);
        for (int i = 0; i < 4; ++i)
            b.append(static_cast<char>((value >> (8 * i)) & 0xFF));
        return b;
    };
    const char dbname = static_cast<char>(isc_spb_dbname);
    const char options = static_cast<char>(isc_spb_options);
    // A bare tag without a value: verbose output is asked for by its presence alone.
    const char verbose = static_cast<char>(isc_spb_verbose);
    // The accented letters take two bytes each in UTF-8, so these 15 characters need a length of
    // 17. Counting characters would cut the path short.
    const QByteArray path = QStringLiteral("/dados/ação.fdb").toUtf8();

    BackupRequest backup;
    backup.database = QStringLiteral("/dados/ação.fdb");
    backup.backupFile = QStringLiteral("/copias/a.fbk");
    RestoreRequest restore;
    restore.backupFile = backup.backupFile;
    restore.database = backup.database;
    restore.options = RestoreRequest::Replace | RestoreRequest::UseAllSpace;
    restore.pageSize = 16384;
    RestoreRequest quiet = restore;
    quiet.verbose = false;
    // A page size of 0 means that none was chosen: the expected block has no page size item rather
    // than one holding zero.
    quiet.pageSize = 0;
    quiet.options = RestoreRequest::Create;

    const struct {
        const char* name;
        QByteArray spb;
        QByteArray expected;
    } cases[] = {
        {"backup", backup.Spb(),
         char(isc_action_svc_backup) + text(dbname, path) + text(isc_spb_bkp_file, "/copias/a.fbk") + verbose},
        {"backup with options",
         [&] {
             // Works on a copy, so the shared request keeps its defaults. With options set a
             // number item appears; the plain backup above has none.
             BackupRequest b = backup;
             b.options = BackupRequest::IgnoreLimbo | BackupRequest::NoGarbageCollect;
             b.verbose = false;
             return b.Spb();
         }(),
         char(isc_action_svc_backup) + text(dbname, path) + text(isc_spb_bkp_file, "/copias/a.fbk")
             + integer(options, isc_spb_bkp_ignore_limbo | isc_spb_bkp_no_garbage_collect)},
        {"restore", restore.Spb(),
         char(isc_action_svc_restore) + text(isc_spb_bkp_file, "/copias/a.fbk") + text(dbname, path)
             + integer(options, isc_spb_res_replace | isc_spb_res_use_all_space)
             + integer(isc_spb_res_page_size, 16384) + verbose},
        {"restore quiet", quiet.Spb(),
         char(isc_action_svc_restore) + text(isc_spb_bkp_file, "/copias/a.fbk") + text(dbname, path)
             + integer(options, isc_spb_res_create)},
        {"sweep", RepairRequest::Sweep(backup.database).Spb(),
         char(isc_action_svc_repair) + text(dbname, path) + integer(options, isc_spb_rpr_sweep_db)},
        {"full validation", RepairRequest::Validate(backup.database, true).Spb(),
         char(isc_action_svc_repair) + text(dbname, path) + integer(options, isc_spb_rpr_validate_db | isc_spb_rpr_full)},
        {"page validation", RepairRequest::Validate(backup.database, false).Spb(),
         char(isc_action_svc_repair) + text(dbname, path) + integer(options, isc_spb_rpr_validate_db)},
    };
    // Hex text shows the differing byte when a case fails, and EXPECT lets the remaining cases
    // run.
    for (const auto& c : cases)
        EXPECT_EQ(c.spb.toHex(' '), c.expected.toHex(' ')) << c.name;
}

TEST_P(ServicesScriptTest, BackupAndRestoreThroughTheRequests)
{
    // Run outside an explicit transaction, so the row is committed before the backup starts to
    // read the database.
    conn->execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (90, :NOME)"), {{QStringLiteral("NOME"), kAccented}});
    auto svc = servicesFor(*db);
    BackupRequest backup;
    backup.database = db->filePath();
    // The service writes this file itself, so the folder must be one that both the server and this
    // test can reach.
    backup.backupFile = db->folder() + QStringLiteral("/copia.fbk");
    const QStringList lines = svc->Run(backup.Spb());
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(backup.backupFile));

    // Restored into a new file with another page size.
    RestoreRequest restore;
    restore.backupFile = backup.backupFile;
    restore.database = db->folder() + QStringLiteral("/restaurada.fdb");
    restore.pageSize = 16384;
    restore.verbose = false;
    // With verbose off a successful restore has nothing to say, while the backup above, verbose by
    // default, returned lines.
    EXPECT_TRUE(svc->Run(restore.Spb()).isEmpty());
    ConnectionParams p = db->params();
    // A connection in Server mode needs the host in front of the path. The service requests take
    // the bare path, since they already run on the server.
    p.database = db->mode() == DbMode::Server ? QStringLiteral("localhost:") + restore.database : restore.database;
    Connection restored(p);
    EXPECT_EQ(restored.selectOne(QStringLiteral("SELECT NOME FROM PESSOA WHERE ID = 90")).values.at(0).toString(), kAccented);
    EXPECT_EQ(restored.selectOne(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")).values.at(0).toInt(), 16384);
    // Removes the restored database through its own connection; the steps below use the original
    // one.
    restored.dropDatabase();

    // Validation needs the database to itself: refused while this test's connection is attached;
    // once it is closed, the same service object validates and sweeps.
    try {
        svc->Run(RepairRequest::Validate(db->filePath(), true).Spb());
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("cannot validate"))) << e.message().toStdString();
    }
    conn->close();
    EXPECT_NO_THROW(svc->Run(RepairRequest::Validate(db->filePath(), true).Spb()));
    EXPECT_NO_THROW(svc->Run(RepairRequest::Sweep(db->filePath()).Spb()));
}

TEST(ServicesLogin, AServiceOnAMissingHostCannotAttach)
{
    // The .invalid domain is reserved and never resolves. The constructor stands outside the try
    // block, so the failure has to come from the first call that needs the service.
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
    // The semicolons inside the procedure must not split it, which is why SET TERM makes ^ the
    // terminator for a while. The one inside the quoted text must not split the INSERT either.
    // Comments, COMMIT WORK and SET SQL DIALECT have to pass without an error.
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
    // Two rows counted means that the INSERT after SET SQL DIALECT ran as well and that the
    // procedure was created whole.
    EXPECT_EQ(conn->selectOne(QStringLiteral("EXECUTE PROCEDURE CONTA")).values.at(0).toInt(), 2);

    try {
        // Row 1 exists from the first script, so the second statement breaks the primary key. Row
        // 3 stays and row 4 is never tried: 2 + 1 = 3 rows at the end.
        RunScript(*conn, QStringLiteral("INSERT INTO NOTA VALUES (3, 'ok');\nINSERT INTO NOTA\n VALUES (1, 'dup');\nINSERT INTO NOTA VALUES (4, 'never');"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation);
        // The message opens with the failing statement as written, line break included, so the
        // reader can find it in a long script.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("INSERT INTO NOTA\n"))) << e.message().toStdString();
    }
    // Statements before the failing one stay committed, the ones after it never ran.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NOTA")).toLongLong(), 3);
}

INSTANTIATE_TEST_SUITE_P(Modes, ServicesScriptTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
