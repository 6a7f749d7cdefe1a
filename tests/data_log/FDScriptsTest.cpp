/*
 * Exercises TFDScripts in three groups: text handling that needs no server, a parameterized suite
 * that repeats its tests for the modes TestDatabase offers, and tests that skip themselves when no
 * local server is available. Settings go into paramsConfig first, and setParamsConfig then splits
 * the database text into server, port and path, so it has to follow the assignments it depends on.
 * An operation answers through its return value, through getParams or through an error text kept
 * in the object. What a script did to the database is read back over a separate connection, which
 * sees only committed work.
 */
#include "Apoio.h"
#include "data/FDScripts.h"
#include "data/Instalacao.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// One input text and the three parts expected from it. An empty servidor means the text names no
// server; porta is then still 3050.
struct CasoTexto {
    const char* texto;
    const char* servidor;
    const char* porta;
    const char* banco;
};

// A TFDScripts pointed at a test database with its login.
void aponta(TFDScripts& s, const TestDatabase& db)
{
    // The database text must be in place before setParamsConfig, because that call derives
    // getServer, getPort and getDatabase from it.
    s.paramsConfig.Server_Port_Database = TFDScripts::TextoBanco(db.params());
    s.paramsConfig.User_Name = db.params().user;
    s.paramsConfig.Password = db.params().password;
    s.setParamsConfig();
}

} // namespace

TEST(FDScriptsTexto, ParsesServerPortAndDatabase)
{
    // The first two rows show why a colon alone does not mark a server: in
    // "srv/3050:C:\\dados\\base.fdb" the first colon ends the server part and the second belongs
    // to the drive, while in "C:\\dados\\base.fdb" the single colon is the drive's and the server
    // stays empty.
    const CasoTexto casos[] = {
        {"srv/3050:C:\\dados\\base.fdb", "srv", "3050", "C:\\dados\\base.fdb"},
        {"C:\\dados\\base.fdb", "", "3050", "C:\\dados\\base.fdb"},
        {"srv/3051:/dados/base.fdb", "srv", "3051", "/dados/base.fdb"},
        {"/dados/base.fdb", "", "3050", "/dados/base.fdb"},
        // A server without a port takes the default port.
        {"srv:C:\\dados\\base.fdb", "srv", "3050", "C:\\dados\\base.fdb"},
        {"localhost:/dados/base.fdb", "localhost", "3050", "/dados/base.fdb"},
        // Two colons without a backslash: the whole text is the database.
        {"a:b:c", "", "3050", "a:b:c"},
    };
    for (const CasoTexto& c : casos) {
        // A new object for each case, so no server or port can carry over from the row before.
        TFDScripts s;
        s.paramsConfig.Server_Port_Database = QString::fromUtf8(c.texto);
        s.setParamsConfig();
        EXPECT_EQ(s.getServer(), QString::fromUtf8(c.servidor)) << c.texto;
        EXPECT_EQ(s.getPort(), QString::fromUtf8(c.porta)) << c.texto;
        EXPECT_EQ(s.getDatabase(), QString::fromUtf8(c.banco)) << c.texto;
    }
}

// TextoBanco writes the port out when a server is named without one, so "localhost:" becomes
// "localhost/3050:". A text that already has a port is kept, and a plain local path gets no server
// prefix.
TEST(FDScriptsTexto, DatabaseTextOfAConnection)
{
    ConnectionParams p;
    p.database = QStringLiteral("localhost:/dados/ZOMP2025.FDB");
    EXPECT_EQ(TFDScripts::TextoBanco(p), QStringLiteral("localhost/3050:/dados/ZOMP2025.FDB"));
    p.database = QStringLiteral("srv/3051:/dados/ZOMP2025.FDB");
    EXPECT_EQ(TFDScripts::TextoBanco(p), QStringLiteral("srv/3051:/dados/ZOMP2025.FDB"));
    p.database = QStringLiteral("/dados/ZOMP2025.FDB");
    EXPECT_EQ(TFDScripts::TextoBanco(p), QStringLiteral("/dados/ZOMP2025.FDB"));
}

// Nothing is assigned and setParamsConfig is not called, so these are the values a caller gets by
// leaving the fields alone.
TEST(FDScriptsTexto, DefaultsOfARun)
{
    TFDScripts s;
    EXPECT_EQ(s.paramsConfig.PageSize, QStringLiteral("8192"));
    EXPECT_EQ(s.paramsConfig.DefaultCharacter, QStringLiteral("WIN1252"));
    EXPECT_EQ(s.paramsConfig.Default_User_Name, QStringLiteral("SYSDBA"));
}

TEST(FDScriptsTexto, BlankUserGivesNoVersionWithoutContactingTheServer)
{
    TFDScripts s;
    // Names under .invalid are reserved and never resolve, so an attempt to connect could not
    // succeed. User_Name stays blank, which is the condition under test.
    s.paramsConfig.Server_Port_Database = QStringLiteral("nohost.invalid/3050:/x.fdb");
    s.setParamsConfig();
    // A leftover from an earlier query. The blank-user path has to clear it as well, or a caller
    // would read an old version code as the current one.
    s.getParams.GetSiglaFD = QStringLiteral("FB25");
    EXPECT_EQ(s.getVrsFD(), QString());
    EXPECT_EQ(s.getParams.GetSiglaFD, QString());
}

TEST(FDScriptsTexto, BackupAndRestoreWithABlankPathReturnFalse)
{
    TFDScripts s;
    s.paramsConfig.Server_Port_Database = QStringLiteral("nohost.invalid/3050:/x.fdb");
    // With a user filled in, the refusals below cannot be put down to a blank login.
    s.paramsConfig.User_Name = QStringLiteral("SYSDBA");
    s.setParamsConfig();
    QStringList linhas;
    // Two spaces count as blank, just like the null string given to the restore. Both calls return
    // false without throwing, add no lines and leave the backup error text empty, so the return
    // value is the caller's only sign.
    EXPECT_FALSE(s.execBackup(QStringLiteral("  "), false, linhas));
    EXPECT_FALSE(s.execRestore(QString(), false, linhas));
    EXPECT_TRUE(linhas.isEmpty());
    EXPECT_TRUE(s.getErroBackup().isEmpty());
}

// Adds nothing to the gtest base; it exists to carry the DbMode, and the instantiation at the end
// of the file supplies the values.
class FDScriptsBanco : public ::testing::TestWithParam<DbMode> {};

TEST_P(FDScriptsBanco, ServerVersionIsFirebird30)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql")});
    TFDScripts s;
    aponta(s, db);
    // One call does all the work: it returns the server's full text, stores the same text in GetFD
    // and derives the short code and description from it. The server spells "Firebird" and the
    // description "FireBird", so the two comparisons differ in case on purpose.
    const QString versao = s.getVrsFD();
    EXPECT_TRUE(versao.contains(QStringLiteral("Firebird 3.0"))) << versao.toStdString();
    EXPECT_EQ(s.getParams.GetFD, versao);
    EXPECT_EQ(s.getParams.GetSiglaFD, QStringLiteral("FB30"));
    EXPECT_EQ(s.getParams.GetDescFD, QStringLiteral("FireBird 3.0"));
    EXPECT_EQ(s.getParams.GetVrsFBClientRequired, QString());
}

TEST_P(FDScriptsBanco, ServerPathIsReadWithTheAdministratorLogin)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql")});
    TFDScripts s;
    aponta(s, db);
    s.paramsConfig.User_Name = QStringLiteral("NINGUEM"); // the path does not use the run's login
    // Read when getCaminhoFD runs: setParamsConfig is not called again, neither here nor before
    // the wrong password below.
    s.paramsConfig.Default_Password = db.params().password;
    const QString caminho = s.getCaminhoFD();
    // The server runs on this machine: its installation folder holds its configuration file.
    EXPECT_TRUE(QFileInfo::exists(QDir(caminho).filePath(QStringLiteral("firebird.conf")))) << caminho.toStdString();
    // A rejected login is expected only in Server mode; for any other mode the test makes no claim
    // about a wrong password.
    if (GetParam() == DbMode::Server) {
        s.paramsConfig.Default_Password = QStringLiteral("nao-e-a-senha");
        EXPECT_THROW(s.getCaminhoFD(), DbError);
    }
}

TEST_P(FDScriptsBanco, DatabaseStructureVersion)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql")});
    TFDScripts s;
    aponta(s, db);
    // getVrsDB has to run before the getParams fields are read, since it fills them. It describes
    // the file rather than the server: on-disk structure 12.0 is the one Firebird 3.0 creates,
    // hence FB30.
    EXPECT_EQ(s.getVrsDB(), QStringLiteral("FireBird 3.0"));
    EXPECT_EQ(s.getParams.GetODS, QStringLiteral("12.0"));
    EXPECT_EQ(s.getParams.GetSiglaODS, QStringLiteral("FB30"));
    EXPECT_EQ(s.getParams.GetPageSize, QStringLiteral("8192"));
    EXPECT_EQ(s.getParams.GetDescPageSize, QStringLiteral("Pag. 8192"));
}

TEST_P(FDScriptsBanco, ScriptKeepsExclamationAndAmpersand)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql")});
    TFDScripts s;
    aponta(s, db);
    // The COMMIT after CREATE TABLE is needed because Firebird does not let a statement use a new
    // table before its creation is committed. Both spellings, COMMIT WORK and COMMIT, have to be
    // accepted inside a script.
    const QString script = QStringLiteral("CREATE TABLE T_SCRIPT (S VARCHAR(40));\nCOMMIT WORK;\n"
                                          "INSERT INTO T_SCRIPT (S) VALUES ('Atenção! A & B');\nCOMMIT;\n");
    // The second argument is the script's number, which getNroScript returns afterwards and which
    // a failure adds to its error text.
    ASSERT_TRUE(s.execScripts(script, 12, true, true, QString())) << s.getErroScript().toStdString();
    EXPECT_EQ(s.getNroScript(), 12);
    EXPECT_EQ(s.getScript(), script);
    EXPECT_TRUE(s.getErroScript().isEmpty());
    auto c = db.connect();
    EXPECT_EQ(c->selectOne(QStringLiteral("SELECT S FROM T_SCRIPT")).value(QStringLiteral("S")).toString(),
              QStringLiteral("Atenção! A & B"));
    // A script of blanks has nothing to run and counts as a success.
    EXPECT_TRUE(s.execScripts(QStringLiteral("   "), 13, true, true, QString()));
}

TEST_P(FDScriptsBanco, FailedScriptInATransactionIsRolledBack)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql")});
    TFDScripts s;
    aponta(s, db);
    // The first insert is valid and the second names an unknown table. A count of 0 at the end
    // therefore proves that the first row was undone and that the third statement left nothing
    // behind.
    const QString script = QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (1);\n"
                                          "INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (1);\n"
                                          "INSERT INTO VERSAO (NROSCRIPT) VALUES (2);\n");
    EXPECT_FALSE(s.execScripts(script, 7, true, true, QString()));
    EXPECT_TRUE(s.getErroScript().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"))) << s.getErroScript().toStdString();
    // The number passed to execScripts closes the message after a carriage return, so a reader of
    // the text can tell which script failed.
    EXPECT_TRUE(s.getErroScript().endsWith(QStringLiteral("\rErro script 7"))) << s.getErroScript().toStdString();
    auto c = db.connect();
    EXPECT_EQ(c->selectOne(QStringLiteral("SELECT COUNT(*) AS N FROM VERSAO")).value(QStringLiteral("N")).toInt(), 0);
}

TEST_P(FDScriptsBanco, FailedStatementWithoutTransactionFailsTheRun)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql")});
    TFDScripts s;
    aponta(s, db);
    // With false as the third argument the run goes on past the failure: row 1 is stored, the
    // insert into NADA fails, row 2 is stored. The result is still false, so false does not mean
    // that the database is unchanged.
    EXPECT_FALSE(s.execScripts(QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (1);\nINSERT INTO NADA (X) VALUES (1);\n"
                                              "INSERT INTO VERSAO (NROSCRIPT) VALUES (2);"),
                               8, false, true, QString()));
    EXPECT_TRUE(s.getErroScript().contains(QStringLiteral("NADA")));
    // The statements that ran were committed one by one.
    auto c = db.connect();
    EXPECT_EQ(c->selectOne(QStringLiteral("SELECT COUNT(*) AS N FROM VERSAO")).value(QStringLiteral("N")).toInt(), 2);
}

TEST_P(FDScriptsBanco, ScriptSetsTheAuditContextOfItsConnection)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql")});
    TFDScripts s;
    aponta(s, db);
    // USER_SESSION variables belong to one attachment and cannot be read from another. The script
    // therefore copies its own values into a table, and the test reads them there.
    const QString script = QStringLiteral(
        "CREATE TABLE T_CTX (USUARIO VARCHAR(60), LOGLIGADO VARCHAR(1), PROCESSO VARCHAR(100));\nCOMMIT;\n"
        "INSERT INTO T_CTX SELECT RDB$GET_CONTEXT('USER_SESSION', 'SESSION_USER'), "
        "RDB$GET_CONTEXT('USER_SESSION', 'SESSION_LOG'), RDB$GET_CONTEXT('USER_SESSION', 'SESSION_PROCESSO_NOME') "
        "FROM RDB$DATABASE;\n");
    // The fourth argument, false here, arrives as SESSION_LOG "N", and the last one becomes
    // SESSION_USER.
    ASSERT_TRUE(s.execScripts(script, 1, true, false, QStringLiteral("MARIA")));
    auto c = db.connect();
    const Row r = c->selectOne(QStringLiteral("SELECT USUARIO, LOGLIGADO, PROCESSO FROM T_CTX"));
    EXPECT_EQ(r.value(QStringLiteral("USUARIO")).toString(), QStringLiteral("MARIA"));
    EXPECT_EQ(r.value(QStringLiteral("LOGLIGADO")).toString(), QStringLiteral("N"));
    EXPECT_FALSE(r.value(QStringLiteral("PROCESSO")).toString().isEmpty());
}

TEST_P(FDScriptsBanco, BackupRestoreSweepAndValidation)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql")});
    TFDScripts s;
    aponta(s, db);
    const QString copia = db.folder() + QStringLiteral("/copia.fbk");
    QStringList linhas;
    ASSERT_TRUE(s.execBackup(copia, false, linhas));
    EXPECT_TRUE(QFileInfo::exists(copia));
    EXPECT_FALSE(linhas.isEmpty());
    EXPECT_TRUE(s.getErroBackup().isEmpty());
    // The lines are handed to the caller, so the login name must not appear in them in any letter
    // case.
    for (const QString& l : linhas)
        EXPECT_FALSE(l.contains(db.params().user, Qt::CaseInsensitive)) << l.toStdString();

    // Restore into a new file of the same folder.
    TFDScripts r;
    ConnectionParams destino = db.params();
    destino.database = db.databaseText();
    // Swaps the file name and keeps the server prefix and folder: "localhost:/tmp/x/test.fdb"
    // would become "localhost:/tmp/x/restaurada.fdb". This relies on TestDatabase naming its file
    // test.fdb.
    destino.database.chop(QStringLiteral("test.fdb").size());
    destino.database += QStringLiteral("restaurada.fdb");
    // The restore has its own object, so s still points at the original database for the sweep and
    // validation below.
    r.paramsConfig.Server_Port_Database = TFDScripts::TextoBanco(destino);
    r.paramsConfig.User_Name = destino.user;
    r.paramsConfig.Password = destino.password;
    r.setParamsConfig();
    QStringList linhasRestore;
    ASSERT_TRUE(r.execRestore(copia, true, linhasRestore));
    EXPECT_FALSE(linhasRestore.isEmpty());
    {
        // Reading a known value shows that the data came back and not just the structure. The test
        // drops this database itself, because db was not what created it.
        Connection c(destino);
        EXPECT_EQ(c.selectOne(QStringLiteral("SELECT EST FROM CADCLI")).value(QStringLiteral("EST")).toString(),
                  QStringLiteral("MS"));
        c.dropDatabase();
    }

    QStringList linhasSweep;
    EXPECT_TRUE(s.execSweep(false, linhasSweep));
    QStringList linhasAnalise;
    EXPECT_TRUE(s.execAnalyze(false, linhasAnalise));
    EXPECT_TRUE(s.getErroValidacao().isEmpty());
}

TEST_P(FDScriptsBanco, ServiceErrorsAreRaisedAndKept)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql")});
    TFDScripts s;
    aponta(s, db);
    QStringList linhas;
    // A missing file differs from a blank path: the error is thrown as DbError and also kept in
    // getErroRestore. Callers have to handle both the exception and the false result.
    EXPECT_THROW(s.execRestore(db.folder() + QStringLiteral("/nao-existe.fbk"), false, linhas), DbError);
    EXPECT_FALSE(s.getErroRestore().isEmpty());
}

TEST_P(FDScriptsBanco, OwnAttachmentsAreNotListed)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql")});
    // Held open for the whole test; without a second attachment an empty list would prove nothing.
    auto outra = db.connect();
    TFDScripts s;
    aponta(s, db);
    // The only other attachment is this program's own, from this computer.
    EXPECT_EQ(s.getListaProcessosConectados(), QString());
}

TEST(FDScriptsServidor, OtherProcessesAreListedUnlessTheMakersOwn)
{
    if (!TestDatabase::serverAvailable())
        GTEST_SKIP() << "needs the local server";
    InstalacaoTeste inst;
    TestDatabase db(DbMode::Server, {QStringLiteral("schema/core.sql")});
    // A separate program is needed here, since attachments of the test's own process are left out
    // of the list.
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), db.params().user,
                                           QStringLiteral("-password"), db.params().password, db.databaseText()});
    ASSERT_TRUE(isql.waitForStarted());
    // An answer to a query means the other process is attached.
    isql.write("SELECT 'PRONTO' FROM RDB$DATABASE;\n");
    QByteArray saida;
    // Output can arrive in pieces, so it is collected until the marker appears. waitForReadyRead
    // returns false after 30 seconds or when the process ends, which stops the loop and lets the
    // assertion below report it.
    while (!saida.contains("PRONTO") && isql.waitForReadyRead(30000))
        saida += isql.readAllStandardOutput();
    ASSERT_TRUE(saida.contains("PRONTO"));

    TFDScripts s;
    aponta(s, db);
    // An entry is the client's address, a space and the program's name.
    EXPECT_EQ(s.getListaProcessosConectados(), QStringLiteral("127.0.0.1 isql-fb"));

    ::Instalacao::Grava(QString::fromLatin1(TFDScripts::kExecutaveisFabricante), QStringLiteral("outro.exe;ISQL-FB"), false);
    // The setting holds names separated by semicolons and is compared without regard to case, so
    // ISQL-FB hides isql-fb. The same object sees the change, so the setting is read again on a
    // later call.
    EXPECT_EQ(s.getListaProcessosConectados(), QString());

    isql.write("QUIT;\n");
    // Waiting for the end of the process releases its attachment before db is destroyed.
    isql.closeWriteChannel();
    isql.waitForFinished();
}

TEST(FDScriptsServidor, ConfiguredUserIsCreatedOnce)
{
    if (!TestDatabase::serverAvailable())
        GTEST_SKIP() << "needs the local server";
    InstalacaoTeste inst;
    TestDatabase db(DbMode::Server, {QStringLiteral("schema/core.sql")});
    ::Instalacao::Grava(QString::fromLatin1(TFDScripts::kSenhaAdministrador), db.params().password, true);
    TFDScripts s;
    aponta(s, db);
    // aponta does not set this field; the value comes from the installation setting, which is why
    // that is written before s is created.
    EXPECT_EQ(s.paramsConfig.Default_Password, db.params().password);
    s.paramsConfig.User_Name = QStringLiteral("VMLOG_TESTE");
    // The apostrophe would end an SQL string literal early, so creating the user works only if the
    // password is quoted correctly.
    s.paramsConfig.Password = QStringLiteral("s3nh'a");
    s.setParamsConfig();
    auto admin = db.connect();
    // Counts over the administrator's connection, because SEC$USERS shows an ordinary user no
    // account but its own.
    const auto existe = [&] {
        return admin->selectOne(QStringLiteral("SELECT COUNT(*) AS N FROM SEC$USERS WHERE SEC$USER_NAME = 'VMLOG_TESTE'"))
            .value(QStringLiteral("N"))
            .toInt();
    };
    // An account left by an interrupted run would make the creation below prove nothing, so the
    // test stops here.
    ASSERT_EQ(existe(), 0);
    EXPECT_TRUE(s.verifFD_addUsrDB());
    EXPECT_EQ(existe(), 1);
    // The new user logs in with the configured password.
    ConnectionParams p = db.params();
    p.user = QStringLiteral("VMLOG_TESTE");
    p.password = QStringLiteral("s3nh'a");
    EXPECT_NO_THROW(Connection(p).open());
    // A second call finds the account, still returns true and does not add or fail on a duplicate.
    EXPECT_TRUE(s.verifFD_addUsrDB());
    EXPECT_EQ(existe(), 1);
    // Accounts live in the server's security database, so they outlast the test database. Without
    // this drop the next run would stop at the expected count of 0.
    admin->execute(QStringLiteral("DROP USER VMLOG_TESTE"));
}

TEST(FDScriptsServidor, WrongAdministratorPasswordCannotReadTheUsers)
{
    if (!TestDatabase::serverAvailable())
        GTEST_SKIP() << "needs the local server";
    InstalacaoTeste inst;
    TestDatabase db(DbMode::Server, {QStringLiteral("schema/core.sql")});
    TFDScripts s;
    aponta(s, db);
    s.paramsConfig.Default_Password = QStringLiteral("nao-e-a-senha");
    // Here a refused login gives false, whereas getCaminhoFD throws DbError for the same wrong
    // password.
    EXPECT_FALSE(s.verifFD_addUsrDB());
}

// gtest needs these suffixes to be unique and free of spaces and punctuation, so DbModeName must
// keep to that.
INSTANTIATE_TEST_SUITE_P(Modos, FDScriptsBanco, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
