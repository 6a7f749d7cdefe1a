/*
 * Runs statements against the fixture's database and checks what a query makes of the results:
 * rows, field details, cursor, search, counts, events and calculated fields. Each test builds its
 * queries on the fixture's connection and sets the text first, because that creates the
 * parameters, which must have values before the statement runs. The expected counts and texts rest
 * on the three rows PESSOA starts with, so changing those rows breaks them. Changes made past an
 * open query are seen only after a refresh.
 */
#include "DbFixture.h"

#include "platform/db/MemDataSet.h"
#include "platform/db/Query.h"

namespace {

using QueryTest = DbTest;

TEST_P(QueryTest, OpenFetchesRowsWithFieldsAndOrigins)
{
    Query q(conn.get());
    q.SetSQL(QStringLiteral("SELECT P.ID, P.NOME, P.SIGLA, P.VALOR, P.VALOR * 2 AS DOBRO FROM PESSOA P "
                            "WHERE P.ID >= :MINIMO ORDER BY P.ID"));
    ASSERT_EQ(q.ParamCount(), 1);
    q.ParamByName(QStringLiteral("minimo")).SetAsInteger(1);
    q.Open();
    ASSERT_TRUE(q.Active());
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldCount(), 5);
    // The table to update is found from the selected columns; it and the origins carry the real
    // table name, not the alias P.
    EXPECT_EQ(q.UpdateTable(), QStringLiteral("PESSOA"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("nome")).Def().origin, QStringLiteral("PESSOA.NOME"));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("NOME")).Required);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).Def().size, 60);
    // DOBRO is computed by the statement and has no column to write to.
    EXPECT_TRUE(q.FieldByName(QStringLiteral("DOBRO")).Def().readOnly);
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR")).DataType(), FieldType::Numeric);
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR")).Def().scale, 2);

    QStringList names;
    QStringList amounts;
    // The third row's VALOR is null and reads as a plain "0", while stored amounts keep their two
    // decimals, as in "10.00".
    for (q.First(); !q.Eof(); q.Next()) {
        names << q.FieldByName(QStringLiteral("NOME")).AsString();
        amounts << q.FieldByName(QStringLiteral("VALOR")).AsCurrency().toString();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Primeira"), QStringLiteral("Segunda"), QStringLiteral("Terceira")}));
    EXPECT_EQ(amounts, (QStringList{QStringLiteral("10.00"), QStringLiteral("20.50"), QStringLiteral("0")}));
    // Running into the end leaves the cursor on the last row, not past it.
    EXPECT_EQ(q.RecNo(), 3);

    // A match moves the cursor: row 2 becomes current, and its DOBRO is 20.50 * 2 = 41.00.
    EXPECT_TRUE(q.Locate({QStringLiteral("SIGLA")}, {QStringLiteral("CD")}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("DOBRO")).AsString(), QStringLiteral("41.00"));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("SIGLA")).Value().typeId() == QMetaType::QString);
    // The search respects case unless the third argument is true.
    EXPECT_FALSE(q.Locate({QStringLiteral("SIGLA")}, {QStringLiteral("cd")}));
    EXPECT_TRUE(q.Locate({QStringLiteral("SIGLA")}, {QStringLiteral("cd")}, true));
    // All listed fields must match, and an invalid QVariant matches a null, here the SIGLA of row
    // 3.
    EXPECT_TRUE(q.Locate({QStringLiteral("ID"), QStringLiteral("SIGLA")}, {3, QVariant()}));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("VALOR")).IsNull());
    // A null reads as zero, so only IsNull tells it from a stored 0.
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR")).AsFloat(), 0.0);

    q.Name = QStringLiteral("qryPessoa");
    try {
        q.FieldByName(QStringLiteral("EST"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Usage);
        EXPECT_EQ(e.message(), QStringLiteral("qryPessoa: Field 'EST' not found"));
    }
    q.Close();
    EXPECT_FALSE(q.Active());
    try {
        q.Next();
        FAIL();
    } catch (const DbError& e) {
        // Unlike the message for an unknown field, this one has no dataset name in front, although
        // Name is set.
        EXPECT_EQ(e.message(), QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
}

TEST_P(QueryTest, ExecSqlWithParamsAndRefresh)
{
    Query q(conn.get());
    // One parameter fills both uses of :VALOR; the colon inside the quotes and the one in the
    // trailing comment are not counted.
    q.SetSQL(QStringLiteral("UPDATE PESSOA SET VALOR = :VALOR WHERE SIGLA IS NOT NULL AND 'a:b' <> :VALOR || '' -- :IGNORED"));
    ASSERT_EQ(q.ParamCount(), 1);
    q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(Decimal(5, 1));
    // One of the three rows has a null SIGLA, so the condition leaves two.
    EXPECT_EQ(q.ExecSQL(), 2);
    EXPECT_EQ(q.RowsAffected(), 2);

    Query s(conn.get());
    s.SetSQL(QStringLiteral("SELECT ID, VALOR FROM PESSOA ORDER BY ID"));
    s.Open();
    s.Next();
    // Decimal(5, 1) is 0.5; the column's scale of 2 makes it read as "0.50".
    EXPECT_EQ(s.FieldByName(QStringLiteral("VALOR")).AsString(), QStringLiteral("0.50"));
    conn->execute(QStringLiteral("UPDATE PESSOA SET VALOR = 1 WHERE ID = 2"));
    // Refresh reads the rows again but returns to the same position, so the new value is checked
    // on row 2.
    s.Refresh();
    EXPECT_EQ(s.RecNo(), 2);
    EXPECT_EQ(s.FieldByName(QStringLiteral("VALOR")).AsString(), QStringLiteral("1.00"));
}

TEST_P(QueryTest, OpenEventsCalculatedFieldsAndCopies)
{
    Query q(conn.get());
    q.SetSQL(QStringLiteral("SELECT ID, NOME, VALOR FROM PESSOA WHERE ID <= :ATE ORDER BY ID"));
    // Added before opening; it brings the three selected columns to four fields.
    q.AddCalcField(QStringLiteral("ROTULO"), FieldType::VarChar, 80);
    QStringList seen;
    // Runs before the parameter values are sent, so the 2 set here limits this very Open to two
    // rows.
    q.BeforeOpen = [&seen](DataSet& d) {
        seen << QStringLiteral("BeforeOpen");
        static_cast<Query&>(d).ParamByName(QStringLiteral("ATE")).SetAsInteger(2);
    };
    q.AfterOpen = [&seen](DataSet&) { seen << QStringLiteral("AfterOpen"); };
    q.AfterScroll = [&seen](DataSet&) { seen << QStringLiteral("AfterScroll"); };
    q.OnCalcFields = [](DataSet& d) {
        d.FieldByName(QStringLiteral("ROTULO"))
            .SetAsString(d.FieldByName(QStringLiteral("ID")).AsString() + QStringLiteral(" - ")
                         + d.FieldByName(QStringLiteral("NOME")).AsString());
    };
    q.Open();
    // Open places the cursor on the first row, which fires one AfterScroll, after AfterOpen.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("BeforeOpen"), QStringLiteral("AfterOpen"), QStringLiteral("AfterScroll")}));
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldCount(), 4);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ROTULO")).AsString(), QStringLiteral("1 - Primeira"));

    // Editing a calculated row, posting and applying: the calculated field is never written.
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Mudou"));
    // The calculation runs again as soon as a field is set, before Post.
    EXPECT_EQ(q.FieldByName(QStringLiteral("ROTULO")).AsString(), QStringLiteral("1 - Mudou"));
    q.Post();
    EXPECT_EQ(q.ApplyUpdates(), 1);

    // The filter can read calculated fields, and RecordCount then counts only the rows that pass
    // it.
    q.SetFilter([](DataSet& d) { return d.FieldByName(QStringLiteral("ROTULO")).AsString().startsWith(u'2'); });
    EXPECT_EQ(q.RecordCount(), 1);
    MemDataSet copy;
    // The copy takes the filtered rows only, with calculated values as they stand; Decimal(2050,
    // 2) below is 20.50.
    copy.CopyFrom(q);
    EXPECT_EQ(copy.RecordCount(), 1);
    EXPECT_EQ(copy.FieldByName(QStringLiteral("ROTULO")).AsString(), QStringLiteral("2 - Segunda"));
    EXPECT_EQ(copy.FieldByName(QStringLiteral("VALOR")).AsCurrency(), Decimal(2050, 2));

    // Settings made on the fields survive a re-open.
    q.FieldByName(QStringLiteral("NOME")).InKey = true;
    q.Refresh();
    EXPECT_TRUE(q.FieldByName(QStringLiteral("NOME")).InKey);
    // The filter is still in force after the refresh, so row 2 is current and its label has been
    // calculated anew.
    EXPECT_EQ(q.FieldByName(QStringLiteral("ROTULO")).AsString(), QStringLiteral("2 - Segunda"));
}

// Tests declared with TEST_P run only through an instantiation, with modes() supplying the values
// GetParam returns.
INSTANTIATE_TEST_SUITE_P(Modes, QueryTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
