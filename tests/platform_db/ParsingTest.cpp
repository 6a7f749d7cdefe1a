// Text handling without a database: database texts, parameters, scripts, error kinds.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"

#include <gtest/gtest.h>

namespace {

// Each accepted text is split into host, port and path, then written back and parsed again; each
// refused one must throw with kind Usage.
TEST(DatabaseText, Parse)
{
    struct Case {
        QString text, host, port, path;
    };
    // A single letter before the colon is a drive, so "C:\Dados\ZOMP2024.FDB" is all path, while
    // "host:alias" splits into host and alias. In "servidor:C:\Dados\ZOMP.FDB" the first colon
    // ends the host and the drive stays in the path. An IPv6 host keeps its brackets, which shield
    // its own colons from the split.
    const std::vector<Case> cases = {
        {"/var/db/ZOMP2024.FDB", "", "", "/var/db/ZOMP2024.FDB"},
        {"  /var/db/a.fdb  ", "", "", "/var/db/a.fdb"},
        {"relative.fdb", "", "", "relative.fdb"},
        {"C:\\Dados\\ZOMP2024.FDB", "", "", "C:\\Dados\\ZOMP2024.FDB"},
        {"d:/dados/x.fdb", "", "", "d:/dados/x.fdb"},
        {"\\\\servidor\\dados\\x.fdb", "", "", "\\\\servidor\\dados\\x.fdb"},
        {"localhost:/var/db/a.fdb", "localhost", "", "/var/db/a.fdb"},
        {"servidor:C:\\Dados\\ZOMP.FDB", "servidor", "", "C:\\Dados\\ZOMP.FDB"},
        {"192.168.0.10/3050:/db/a.fdb", "192.168.0.10", "3050", "/db/a.fdb"},
        {"host/1:/a.fdb", "host", "1", "/a.fdb"},
        {"host/30500:/a.fdb", "host", "30500", "/a.fdb"},
        {"srv-01.local/65535:C:\\x.fdb", "srv-01.local", "65535", "C:\\x.fdb"},
        {"[::1]/3051:/a.fdb", "[::1]", "3051", "/a.fdb"},
        {"host:alias", "host", "", "alias"},
    };
    for (const Case& c : cases) {
        const DatabaseText t = DatabaseText::parse(c.text);
        EXPECT_EQ(t.host, c.host) << c.text.toStdString();
        EXPECT_EQ(t.port, c.port) << c.text.toStdString();
        EXPECT_EQ(t.path, c.path) << c.text.toStdString();
        EXPECT_EQ(t.isEmbedded(), c.host.isEmpty());
        // The comparison is with the first result and not with the input, because parsing trims: "
        // /var/db/a.fdb  " does not come back with its spaces. What must hold is that a second
        // pass changes nothing.
        EXPECT_EQ(DatabaseText::parse(t.toString()).toString(), t.toString());
    }
    EXPECT_EQ(DatabaseText::parse("host/3050:/a.fdb").toString(), QStringLiteral("host/3050:/a.fdb"));

    // A port is a whole number from 1 to 65535, so 0 and 65536 are both refused, and "30a" is not
    // read as 30. Host, path and, after a slash, port may not be empty; "C:" fails as a drive
    // without a path.
    const QStringList bad = {"", "   ", "host:", ":path", "host/:path", "host/x:path", "host/30a:/p",
                             "host/0:/p", "host/65536:/p", "host/123456789:/p", "bad host:/p", "C:", "[::1:/p",
                             // A newline ends neither the host nor the port.
                             "srv\n:/db/x.fdb", "srv/3050\n:/db/x.fdb", "[::1]\n:/p", "srv\n/3050:/p"};
    for (const QString& b : bad) {
        try {
            DatabaseText::parse(b);
            // A non-fatal failure, so the remaining texts are still tried after one is wrongly
            // accepted.
            ADD_FAILURE() << "accepted: " << b.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Usage) << b.toStdString();
        }
    }
}

TEST(ParseParams, NamesOutsideQuotesAndComments)
{
    struct Case {
        QString sql;
        QStringList names;
        // The statement as the engine gets it, with a question mark for each parameter found.
        QString positional;
    };
    // Names come back in upper case, one entry per occurrence in statement order: two uses of :V
    // around :K give V, K, V, matching the three question marks by position. A double colon is not
    // a parameter, and an unclosed comment hides everything to the end. In EXECUTE BLOCK only the
    // header before the body's AS is searched, since :P and :X after it are variables of the
    // block; the AS of a column alias stops nothing.
    const std::vector<Case> cases = {
        {"SELECT * FROM T WHERE A = :A AND B = :b_2", {"A", "B_2"}, "SELECT * FROM T WHERE A = ? AND B = ?"},
        {"SELECT ':X' FROM T WHERE A = :X", {"X"}, "SELECT ':X' FROM T WHERE A = ?"},
        {"SELECT 'it''s :N' FROM T WHERE A=:N", {"N"}, "SELECT 'it''s :N' FROM T WHERE A=?"},
        {"SELECT \"COL:X\" FROM T WHERE A=:Y", {"Y"}, "SELECT \"COL:X\" FROM T WHERE A=?"},
        {"SELECT A -- :C comment\nFROM T WHERE A = :D", {"D"}, "SELECT A -- :C comment\nFROM T WHERE A = ?"},
        {"SELECT /* :E */ A FROM T WHERE A = :F /* :G", {"F"}, "SELECT /* :E */ A FROM T WHERE A = ? /* :G"},
        {"UPDATE T SET A = :V WHERE K = :K OR K2 = :V", {"V", "K", "V"}, "UPDATE T SET A = ? WHERE K = ? OR K2 = ?"},
        {"SELECT A::INTEGER FROM T", {}, "SELECT A::INTEGER FROM T"},
        {"SELECT '10:30' AS H FROM T", {}, "SELECT '10:30' AS H FROM T"},
        {"SELECT A FROM T WHERE B=:B1", {"B1"}, "SELECT A FROM T WHERE B=?"},
        {"EXECUTE BLOCK (P INTEGER = :P) RETURNS (R INTEGER) AS DECLARE X INTEGER; BEGIN X = :P; R = :X; SUSPEND; END",
         {"P"},
         "EXECUTE BLOCK (P INTEGER = ?) RETURNS (R INTEGER) AS DECLARE X INTEGER; BEGIN X = :P; R = :X; SUSPEND; END"},
        {"CREATE PROCEDURE P (X INTEGER) AS BEGIN X = :X; END", {}, "CREATE PROCEDURE P (X INTEGER) AS BEGIN X = :X; END"},
        {"SELECT A AS B FROM T WHERE C = :C", {"C"}, "SELECT A AS B FROM T WHERE C = ?"},
    };
    for (const Case& c : cases) {
        QString positional;
        // The names are the return value; the rewritten statement comes out through the pointer.
        EXPECT_EQ(ParseParams(c.sql, &positional), c.names) << c.sql.toStdString();
        EXPECT_EQ(positional, c.positional) << c.sql.toStdString();
    }

    // A query keeps one parameter per name and the values of names that stay.
    Query q;
    // ParseParams lists each occurrence, but the query merges them by name: A, A, C become two
    // parameters, and one value serves both places of A.
    q.SetSQL(QStringLiteral("SELECT * FROM T WHERE A = :A OR B = :A OR C = :C"));
    ASSERT_EQ(q.ParamCount(), 2);
    q.ParamByName(QStringLiteral("a")).SetAsInteger(5);
    // Changing the text rebuilds the parameters by name: A keeps its 5, D is new and starts null,
    // C is gone.
    q.SetSQL(QStringLiteral("SELECT * FROM T WHERE A = :A AND D = :D"));
    EXPECT_EQ(q.ParamByName(QStringLiteral("A")).AsInteger(), 5);
    EXPECT_TRUE(q.ParamByName(QStringLiteral("D")).IsNull());
    // FindParam reports an unknown name with a null pointer, ParamByName with an exception.
    EXPECT_EQ(q.FindParam(QStringLiteral("C")), nullptr);
    EXPECT_THROW(q.ParamByName(QStringLiteral("C")), DbError);
}

// Statements come back without their terminator and without comments before or after them. A
// terminator inside quotes or a comment does not split.
TEST(SplitScript, TerminatorsCommentsAndQuotes)
{
    struct Case {
        QString script;
        QStringList statements;
    };
    // SET TERM is consumed by the splitter: "SET TERM ^ ;" still ends with the old terminator, and
    // from there on only ^ splits, so the semicolons in a procedure body survive. A terminator may
    // be longer than one character, as !! is. Empty statements are dropped, and a last one without
    // a terminator is kept. SET SQL DIALECT and COMMIT are passed on as ordinary statements, for
    // the caller to recognise.
    const std::vector<Case> cases = {
        {"CREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1);", {"CREATE TABLE A (X INTEGER)", "INSERT INTO A VALUES (1)"}},
        {"INSERT INTO A VALUES ('a;b');", {"INSERT INTO A VALUES ('a;b')"}},
        {"INSERT INTO A VALUES ('it''s; ok');", {"INSERT INTO A VALUES ('it''s; ok')"}},
        {"-- a comment; with a terminator\nSELECT 1 FROM RDB$DATABASE;", {"SELECT 1 FROM RDB$DATABASE"}},
        {"/* block; comment */ SELECT 2 FROM RDB$DATABASE; /* trailing */", {"SELECT 2 FROM RDB$DATABASE"}},
        {"SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN X = 1; Y = 2; END^\nSET TERM ; ^\nSELECT 3 FROM RDB$DATABASE;",
         {"CREATE PROCEDURE P AS BEGIN X = 1; Y = 2; END", "SELECT 3 FROM RDB$DATABASE"}},
        {"set term !! ;\nEXECUTE BLOCK AS BEGIN END!!\nset term ; !!", {"EXECUTE BLOCK AS BEGIN END"}},
        {"SET SQL DIALECT 3;\nCOMMIT;\n;;", {"SET SQL DIALECT 3", "COMMIT"}},
        {"SELECT 4 FROM RDB$DATABASE", {"SELECT 4 FROM RDB$DATABASE"}},
        {"SELECT \"a;b\" FROM T;", {"SELECT \"a;b\" FROM T"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitScript(c.script), c.statements) << c.script.toStdString();
}

// Both checks take one statement as SplitScript returns it, without terminator, and ignore case.
TEST(SplitScript, IsqlCommandsAndTransactionControl)
{
    // Whole words count, so SETTINGS and COMMITTED match neither check. SET alone does not make an
    // isql command, as SET GENERATOR and SET STATISTICS belong to the server. COMMIT RETAIN and
    // ROLLBACK TO SAVEPOINT are not matched either, as they do not end the transaction the way a
    // plain COMMIT or ROLLBACK does.
    const struct {
        const char* stmt;
        bool isql;
        bool commitOrRollback;
    } cases[] = {
        {"SET SQL DIALECT 3", true, false},
        {"set names WIN1252", true, false},
        {"SET AUTODDL ON", true, false},
        {"SET TERM ^", true, false},
        {"SET STATISTICS INDEX IDX_A", false, false}, // SQL, not an isql command
        {"SET GENERATOR G TO 5", false, false},
        {"SETTINGS", false, false},
        {"COMMIT", false, true},
        {"commit work", false, true},
        {"ROLLBACK", false, true},
        {"Rollback  Work", false, true},
        {"COMMIT RETAIN", false, false},
        {"ROLLBACK TO SAVEPOINT S", false, false},
        {"COMMITTED", false, false},
        {"INSERT INTO A VALUES (1)", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsIsqlCommand(QString::fromUtf8(c.stmt)), c.isql) << c.stmt;
        EXPECT_EQ(IsCommitOrRollback(QString::fromUtf8(c.stmt)), c.commitOrRollback) << c.stmt;
    }
}

TEST(DbErrorKind, FromIscCodes)
{
    struct Case {
        QVector<long> codes;
        DbError::Kind kind;
    };
    // The whole list decides, not its first code: 335544569 followed by 335544436 starts both an
    // UnknownObject and a Syntax case, and only the third code separates them. An empty list, or a
    // code with no kind of its own such as 335544382, gives Generic.
    const std::vector<Case> cases = {
        {{335544665, 335544436}, DbError::Kind::KeyViolation},
        {{335544349}, DbError::Kind::KeyViolation},
        {{335544466}, DbError::Kind::ForeignKey},
        {{335544347}, DbError::Kind::RequiredField},
        {{335544880}, DbError::Kind::RequiredField},
        {{335544345, 335544336}, DbError::Kind::LockConflict},
        {{335544451}, DbError::Kind::LockConflict},
        {{335544321, 335544914}, DbError::Kind::Range},
        {{335544569, 335544436, 335544578}, DbError::Kind::UnknownObject},
        {{335544580}, DbError::Kind::UnknownObject},
        {{335544581}, DbError::Kind::UnknownObject},
        {{335544396}, DbError::Kind::UnknownObject},
        {{335544569, 335544436, 335544634}, DbError::Kind::Syntax},
        {{335544721}, DbError::Kind::ConnectionLost},
        {{335544726}, DbError::Kind::ConnectionLost},
        {{335544727}, DbError::Kind::ConnectionLost},
        {{335544856}, DbError::Kind::ConnectionLost},
        {{335544528}, DbError::Kind::ConnectionLost},
        {{335544741}, DbError::Kind::ConnectionLost},
        {{335544344}, DbError::Kind::ConnectFailed},
        {{335544472}, DbError::Kind::ConnectFailed},
        {{335544375}, DbError::Kind::ConnectFailed},
        {{335544382}, DbError::Kind::Generic},
        {{}, DbError::Kind::Generic},
    };
    // The failure text prints 0 for the empty list, because last() needs at least one element.
    for (const Case& c : cases)
        EXPECT_EQ(DbError::kindFor(c.codes), c.kind) << (c.codes.isEmpty() ? 0 : c.codes.last());
}

} // namespace
