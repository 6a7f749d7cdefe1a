/*
 * Runs a database connection against a real server and compares what comes back, by value and by
 * variant type, with what was sent as named parameters. Most cases use the fixture's shared
 * connection. Others build a second one from the same settings, to change the character set or
 * trimming or to see what another transaction can see. The tests share no rows of their own: they
 * expect PESSOA to start with three rows, IDs 1 and 2 among them, so data written by one test must
 * not reach the next. The suite is instantiated at the end and repeats every case for each mode
 * the test database reports.
 */
#include "DbFixture.h"

#include "platform/db/Query.h"
#include "platform/rtl/Win1252.h"

namespace {

TEST_P(DbTest, TextAndAmountsRoundTripExactlyThroughParameters)
{
    // Decimal takes units and a scale, so Decimal(123450, 2) is 1234.50. The trailing zero is
    // deliberate input: it shows whether the scale survives.
    conn->execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)"),
                  {{QStringLiteral("ID"), 10}, {QStringLiteral("NOME"), kAccented},
                   {QStringLiteral("VALOR"), QVariant::fromValue(Decimal(123450, 2))}});
    // A double has no exact 0.3, so this row checks that the value lands on the column's two
    // places as exactly 30 hundredths.
    conn->execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)"),
                  {{QStringLiteral("ID"), 11}, {QStringLiteral("NOME"), QStringLiteral("trinta")},
                   {QStringLiteral("VALOR"), 0.3}});

    // The byte length and the text cast are computed by the server, so they show what was stored,
    // independently of how the client decodes NOME and VALOR.
    const Row r = conn->selectOne(
        QStringLiteral("SELECT NOME, VALOR, OCTET_LENGTH(NOME) AS BYTES, CAST(VALOR AS VARCHAR(30)) AS TXT "
                       "FROM PESSOA WHERE ID = :ID"),
        {{QStringLiteral("ID"), 10}});
    // The checks below mean nothing on an empty row, so the test stops here if the select found
    // none.
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.value(QStringLiteral("NOME")).toString(), kAccented);
    // Stored as WIN1252: one byte per character, the en dash included.
    EXPECT_EQ(r.value(QStringLiteral("BYTES")).toLongLong(), toWin1252(kAccented).size());
    // The variant must hold a Decimal itself. A double would mean the amount passed through binary
    // floating point on its way back.
    ASSERT_EQ(r.value(QStringLiteral("VALOR")).userType(), qMetaTypeId<Decimal>());
    EXPECT_EQ(r.value(QStringLiteral("VALOR")).value<Decimal>(), Decimal(123450, 2));
    EXPECT_EQ(dbvalue::toString(r.value(QStringLiteral("VALOR"))), QStringLiteral("1234.50"));
    EXPECT_EQ(r.value(QStringLiteral("TXT")).toString(), QStringLiteral("1234.50"));

    const Decimal thirty = scalar(QStringLiteral("SELECT VALOR FROM PESSOA WHERE ID = 11")).value<Decimal>();
    // Units and scale are checked apart to pin the representation: 30 units at scale 2, printed as
    // 0.30 and not as 0.3.
    EXPECT_EQ(thirty.units(), 30);
    EXPECT_EQ(thirty.scale(), 2);
    EXPECT_EQ(thirty.toString(), QStringLiteral("0.30"));
}

TEST_P(DbTest, NumericParametersTakeTheTargetScaleFromEveryValueKind)
{
    // The expected units are hundredths, because VALOR keeps two decimal places.
    struct Case {
        QVariant value;
        qint64 units;
    };
    // Whatever kind of value is bound, the column's scale decides the result: the text 1234.5
    // becomes 123450 units and the integer 7 becomes 700. Text may use a point or a comma as its
    // decimal separator.
    const std::vector<Case> cases = {
        {QVariant::fromValue(Decimal(3, 1)), 30},        // 0.3 widened to 0.30
        {QVariant::fromValue(Decimal(12345, 3)), 1235},  // 12.345 rounded half away from zero
        {QStringLiteral("1234.5"), 123450},
        {QStringLiteral("-0,30"), -30},
        {0.1 + 0.2, 30},                                  // 0.30000000000000004 -> 0.30
        {7, 700},
        {qint64(-2), -200},
    };
    int id = 100;
    for (const Case& c : cases) {
        // NOME is a required column, so it is filled with the ID turned into text. The parameter
        // appears twice in the statement but is supplied once.
        conn->execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME, VALOR) VALUES (:ID, :ID || '', :V)"),
                      {{QStringLiteral("ID"), id}, {QStringLiteral("V"), c.value}});
        const Decimal got = scalar(QStringLiteral("SELECT VALOR FROM PESSOA WHERE ID = :ID"), {{QStringLiteral("ID"), id}})
                                .value<Decimal>();
        EXPECT_EQ(got.units(), c.units) << c.value.toString().toStdString();
        ++id;
    }
    // FAIL() records the failure and returns from the test, so the catch block only has to deal
    // with the expected exception.
    try {
        // With two commas the text can't be read as a decimal-comma number, so it must be refused
        // before it changes the row.
        conn->execute(QStringLiteral("UPDATE PESSOA SET VALOR = :V WHERE ID = 1"), {{QStringLiteral("V"), QStringLiteral("1,2,3")}});
        FAIL() << "junk text accepted as a number";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Range);
    }
}

TEST_P(DbTest, OtherTypesRoundTrip)
{
    // The samples sit on edges: a leap day, the last minute of a year, and times with milliseconds
    // that a whole-second conversion would lose.
    const QDate date(2024, 2, 29);
    const QDateTime stamp(QDate(2023, 12, 31), QTime(23, 59, 58, 123));
    const QTime time(7, 8, 9, 500);
    const QString longText = kAccented.repeated(5000); // larger than one blob segment
    // The bytes run through all 256 values again and again, zero included, so code that treats the
    // blob as a C string would cut it short. The length of 70000 is also more than a 16-bit count
    // can hold.
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary.append(static_cast<char>(i % 256));
    conn->execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME, GRANDE, NASC, MOMENTO, HORA, OBS, DADOS, ATIVO, TAXA, SIGLA) "
                                 "VALUES (:ID, 'x', :GRANDE, :NASC, :MOMENTO, :HORA, :OBS, :DADOS, :ATIVO, :TAXA, :SIGLA)"),
                  {{QStringLiteral("ID"), 20},
                   {QStringLiteral("GRANDE"), qint64(9007199254740993LL)},
                   {QStringLiteral("NASC"), date},
                   {QStringLiteral("MOMENTO"), stamp},
                   {QStringLiteral("HORA"), time},
                   {QStringLiteral("OBS"), longText},
                   {QStringLiteral("DADOS"), binary},
                   {QStringLiteral("ATIVO"), true},
                   {QStringLiteral("TAXA"), 0.125},
                   {QStringLiteral("SIGLA"), QStringLiteral("ç")}});
    const Row r = conn->selectOne(QStringLiteral("SELECT * FROM PESSOA WHERE ID = 20"));
    // 9007199254740993 is 2^53 + 1, the first positive integer a double can't hold. A detour
    // through floating point would return 9007199254740992.
    EXPECT_EQ(r.value(QStringLiteral("GRANDE")).toLongLong(), 9007199254740993LL);
    EXPECT_EQ(r.value(QStringLiteral("GRANDE")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(r.value(QStringLiteral("NASC")).toDate(), date);
    EXPECT_EQ(r.value(QStringLiteral("MOMENTO")).toDateTime(), stamp);
    EXPECT_EQ(r.value(QStringLiteral("HORA")).toTime(), time);
    EXPECT_EQ(r.value(QStringLiteral("OBS")).toString(), longText);
    EXPECT_EQ(r.value(QStringLiteral("DADOS")).toByteArray(), binary);
    // The type is checked as well as the value, because toBool() would also accept a plain number.
    EXPECT_EQ(r.value(QStringLiteral("ATIVO")).typeId(), QMetaType::Bool);
    EXPECT_TRUE(r.value(QStringLiteral("ATIVO")).toBool());
    // 0.125 is a power of two and exact in binary, so rounding can't excuse a difference.
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("TAXA")).toDouble(), 0.125);
    EXPECT_EQ(r.value(QStringLiteral("SIGLA")).toString(), QStringLiteral("ç")); // CHAR padding trimmed
    // VALOR was left out of the insert and must come back as null, not as zero.
    EXPECT_TRUE(r.value(QStringLiteral("VALOR")).isNull());

    // Text given for typed parameters is converted by the server.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE NASC = :D AND GRANDE = :G"),
                     {{QStringLiteral("D"), QStringLiteral("2024-02-29")}, {QStringLiteral("G"), QStringLiteral("9007199254740993")}})
                  .toLongLong(),
              1);
}

TEST_P(DbTest, TextIsEncodedByTheConnectionCharacterSet)
{
    // WIN1252 connection, UTF8 columns: the server converts, accents survive.
    conn->execute(QStringLiteral("INSERT INTO TEXTO_UTF (ID, TEXTO, FIXO, LONGO, BRUTO) VALUES (1, :T, :F, :L, :B)"),
                  {{QStringLiteral("T"), kAccented}, {QStringLiteral("F"), QStringLiteral("çã")},
                   {QStringLiteral("L"), kAccented}, {QStringLiteral("B"), QByteArray("\x01\x00\xff", 3)}});
    Row r = conn->selectOne(QStringLiteral("SELECT TEXTO, FIXO, LONGO, BRUTO FROM TEXTO_UTF WHERE ID = 1"));
    EXPECT_EQ(r.value(QStringLiteral("TEXTO")).toString(), kAccented);
    EXPECT_EQ(r.value(QStringLiteral("FIXO")).toString(), QStringLiteral("çã"));
    EXPECT_EQ(r.value(QStringLiteral("LONGO")).toString(), kAccented);
    // Three bytes were written and four are read: the fixed-length column pads with a zero byte,
    // and trimming must leave it alone. The explicit lengths are needed because the data contains
    // a zero, which would end a C string.
    EXPECT_EQ(r.value(QStringLiteral("BRUTO")).toByteArray(), QByteArray("\x01\x00\xff\x00", 4)); // OCTETS: bytes

    // UTF8 connection: characters WIN1252 has no byte for round-trip too.
    ConnectionParams p = db->params();
    // The parameters were copied into a local variable, so the new character set affects this
    // connection only.
    p.charset = QStringLiteral("UTF8");
    Connection utf(p);
    const QString greek = QStringLiteral("Ωμέγα €");
    // One value feeds both TEXTO and LONGO. T2 starts with the same letter as T, so a placeholder
    // has to be matched by its whole name.
    utf.execute(QStringLiteral("INSERT INTO TEXTO_UTF (ID, TEXTO, FIXO, LONGO) VALUES (2, :T, :T2, :T)"),
                {{QStringLiteral("T"), greek}, {QStringLiteral("T2"), QStringLiteral("Ωé")}});
    r = utf.selectOne(QStringLiteral("SELECT TEXTO, FIXO, LONGO, CHAR_LENGTH(TEXTO) AS N FROM TEXTO_UTF WHERE ID = 2"));
    EXPECT_EQ(r.value(QStringLiteral("TEXTO")).toString(), greek);
    EXPECT_EQ(r.value(QStringLiteral("FIXO")).toString(), QStringLiteral("Ωé"));
    EXPECT_EQ(r.value(QStringLiteral("LONGO")).toString(), greek);
    // Each of these characters takes one UTF-16 unit, so QString's size equals the server's
    // character count. Text with surrogate pairs would break this comparison.
    EXPECT_EQ(r.value(QStringLiteral("N")).toLongLong(), greek.size());
    EXPECT_EQ(utf.selectOne(QStringLiteral("SELECT NOME FROM PESSOA WHERE ID = 1")).values.at(0).toString(),
              QStringLiteral("Primeira"));
    // A WIN1252 column written through the UTF8 connection keeps its accents.
    utf.execute(QStringLiteral("UPDATE PESSOA SET NOME = :N WHERE ID = 1"), {{QStringLiteral("N"), kAccented}});
    // The value was written by another connection without an explicit transaction, so it is
    // visible here only if execute() committed it by itself.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM PESSOA WHERE ID = 1")).toString(), kAccented);
}

TEST_P(DbTest, CharPaddingIsKeptWhenTrimIsOff)
{
    ConnectionParams p = db->params();
    p.trimChar = false;
    Connection c(p);
    // The column is five characters wide, so AB comes back with three spaces of padding.
    EXPECT_EQ(c.selectOne(QStringLiteral("SELECT SIGLA FROM PESSOA WHERE ID = 1")).values.at(0).toString(),
              QStringLiteral("AB   "));
}

TEST_P(DbTest, RepeatedParameterNamesAndProcedures)
{
    // The key is given in lower case and the placeholder in upper case, so names match regardless
    // of case. With x = 1 the conditions select IDs 1 and 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE ID = :X OR ID = :X + 1"), {{QStringLiteral("x"), 1}})
                  .toLongLong(),
              2);
    // Executable procedure with outputs.
    const Row r = conn->selectOne(QStringLiteral("EXECUTE PROCEDURE DOBRO(:X)"), {{QStringLiteral("X"), 21}});
    // Output parameters are read like the columns of a single row: 21 goes in and Y returns 42.
    EXPECT_EQ(r.value(QStringLiteral("Y")).toInt(), 42);
    EXPECT_EQ(r.value(QStringLiteral("TEXTO")).toString(), QStringLiteral("dobro: 21"));
    // Selectable procedure.
    const auto rows = conn->selectAll(QStringLiteral("SELECT I, VALOR FROM SERIE(:N)"), {{QStringLiteral("N"), 3}});
    // The size must be asserted first, because rows[2] is undefined on a shorter vector.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(dbvalue::toString(rows[2].value(QStringLiteral("VALOR"))), QStringLiteral("0.30"));
    // EXECUTE BLOCK: parameters in its header, its own variables in the body.
    const Row b = conn->selectOne(QStringLiteral("EXECUTE BLOCK (A INTEGER = :A) RETURNS (R INTEGER) AS "
                                                 "DECLARE T INTEGER; BEGIN T = :A + 1; R = :T * 10; SUSPEND; END"),
                                  {{QStringLiteral("A"), 4}});
    // Only :A in the header is a client parameter. The :A and :T in the body are the block's own
    // variables and must reach the server untouched. With A = 4, T becomes 5 and R becomes 50.
    EXPECT_EQ(b.value(QStringLiteral("R")).toInt(), 50);
    // UPDATE OR INSERT ... MATCHING
    for (int i = 0; i < 2; ++i)
        conn->execute(QStringLiteral("UPDATE OR INSERT INTO PESSOA (ID, NOME) VALUES (:ID, :NOME) MATCHING (ID)"),
                      {{QStringLiteral("ID"), 50}, {QStringLiteral("NOME"), QStringLiteral("v%1").arg(i)}});
    // The first pass inserts v0; the second finds ID 50 and overwrites it with v1 instead of
    // failing on the key.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM PESSOA WHERE ID = 50")).toString(), QStringLiteral("v1"));
    // execute() returns the number of rows affected, here IDs 1 and 2.
    EXPECT_EQ(conn->execute(QStringLiteral("UPDATE PESSOA SET SIGLA = 'Z' WHERE ID <= 2")), 2);
}

TEST_P(DbTest, MissingParameterValueIsAUsageError)
{
    try {
        // A missing value has to raise an error. Bound as null, the condition would match nothing
        // and the delete would quietly do nothing.
        conn->execute(QStringLiteral("DELETE FROM PESSOA WHERE ID = :ID"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Usage);
    }
}

TEST_P(DbTest, ErrorsCarryCodesAndKinds)
{
    // A code of 0 means that only the kind is checked for that statement, not one particular
    // server code.
    struct Case {
        QString sql;
        DbError::Kind kind;
        long code;
    };
    // The data cases rest on existing content: ID 1 is already taken, no PESSOA has ID 999, and
    // the 16-character text exceeds SIGLA's five. Text that is too long shares the Range kind with
    // unreadable numbers.
    const std::vector<Case> cases = {
        {QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (1, 'dup')"), DbError::Kind::KeyViolation, 335544665},
        {QStringLiteral("INSERT INTO ITEM (PEDIDO, SEQ, PESSOA_ID) VALUES (1, 1, 999)"), DbError::Kind::ForeignKey, 335544466},
        {QStringLiteral("INSERT INTO PESSOA (ID) VALUES (77)"), DbError::Kind::RequiredField, 0},
        {QStringLiteral("UPDATE PESSOA SET SIGLA = 'longer than five' WHERE ID = 1"), DbError::Kind::Range, 335544321},
        {QStringLiteral("SELECT NADA FROM PESSOA"), DbError::Kind::UnknownObject, 335544578},
        {QStringLiteral("SELECT * FROM NAO_EXISTE"), DbError::Kind::UnknownObject, 335544580},
        {QStringLiteral("EXECUTE PROCEDURE NAO_EXISTE"), DbError::Kind::UnknownObject, 0},
        {QStringLiteral("SELEC * FROM PESSOA"), DbError::Kind::Syntax, 0},
    };
    for (const Case& c : cases) {
        try {
            conn->execute(c.sql);
            // ADD_FAILURE() doesn't return, so the remaining statements still run after one of
            // them fails to raise an error.
            ADD_FAILURE() << "no error: " << c.sql.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.sql.toStdString() << "\n" << e.message().toStdString();
            EXPECT_FALSE(e.iscCodes().isEmpty());
            EXPECT_NE(e.sqlCode(), 0);
            EXPECT_FALSE(e.message().isEmpty());
            if (c.code) {
                EXPECT_TRUE(e.hasCode(c.code)) << e.message().toStdString();
            }
        }
    }
}

TEST_P(DbTest, ExplicitTransactionCommitsAndRollsBack)
{
    conn->startTransaction();
    conn->execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (30, 'tx')"));
    auto other = db->connect();
    // The other connection has its own transaction and must not see the uncommitted row.
    EXPECT_EQ(other->selectOne(QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE ID = 30")).values.at(0).toLongLong(), 0);
    conn->rollback();
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE ID = 30")).toLongLong(), 0);

    conn->startTransaction();
    conn->execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (31, 'tx')"));
    conn->commit();
    // The other connection already counted rows before this commit. That earlier read must not
    // hold it to an old snapshot, or the new row would stay hidden.
    EXPECT_EQ(other->selectOne(QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE ID = 31")).values.at(0).toLongLong(), 1);

    // Closing commits an open transaction.
    conn->startTransaction();
    conn->execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (32, 'tx')"));
    conn->close();
    // conn is closed by now, so the result has to be read through the other connection.
    EXPECT_EQ(other->selectOne(QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE ID = 32")).values.at(0).toLongLong(), 1);
}

TEST_P(DbTest, ConnectsOnFirstUseAndRecordsActivity)
{
    Connection c(db->params());
    int before = 0, after = 0;
    // The hooks are attached before the first statement, because that statement is what opens the
    // connection.
    c.beforeConnect = [&before](Connection&) { ++before; };
    c.afterConnect = [&after](Connection&) { ++after; };
    EXPECT_FALSE(c.connected());
    const QDateTime start = c.lastActivity();
    // Three is the starting content of the table, so this count fails if rows from another test
    // are left behind.
    EXPECT_EQ(c.selectAll(QStringLiteral("SELECT ID FROM PESSOA ORDER BY ID")).size(), 3u);
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    // Equality is allowed because both readings may fall within the same clock tick.
    EXPECT_GE(c.lastActivity(), start);
}

// The lambda turns each mode into the suffix of the test name. GoogleTest needs these suffixes to
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, DbTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
