// Client datasets over a provider query: parameters on Open, packets, changes written back.
#include "DbFixture.h"

#include "platform/db/MemDataSet.h"

namespace {

using ProviderTest = DbTest;

QString nameOf(Connection& c, int id)
{
    const Row r = c.selectOne(QStringLiteral("SELECT NOME FROM PESSOA WHERE ID = :ID"), {{QStringLiteral("ID"), id}});
    return r.isEmpty() ? QStringLiteral("<none>") : r.values.at(0).toString();
}

TEST_P(ProviderTest, OpenPassesTheParametersAndApplyUpdatesWritesThroughTheProvider)
{
    // Declared before the dataset, which is handed its address and uses it on each Open and
    // ApplyUpdates, so the query is destroyed last.
    Query provider(conn.get());
    MemDataSet cds;
    cds.SetProvider(&provider);
    // The text is set on the dataset, and Open hands it to the provider, which has no SQL of its
    // own here.
    cds.CommandText = QStringLiteral("SELECT ID, NOME, VALOR FROM PESSOA WHERE ID >= :MINIMO ORDER BY ID");
    cds.CreateParam(QStringLiteral("minimo")).SetAsInteger(2);
    cds.CreateParam(QStringLiteral("OUTRO")).SetAsInteger(9); // not in the statement: ignored
    // Creating a parameter that exists returns the same object, whatever the case of the name, so
    // a value set earlier is not lost.
    EXPECT_EQ(&cds.CreateParam(QStringLiteral("MINIMO")), &cds.ParamByName(QStringLiteral("minimo")));
    cds.Open();
    EXPECT_EQ(provider.SQL(), cds.CommandText);
    // The provider is closed again once its rows are in the dataset; from here on, reading and
    // editing happen in memory.
    EXPECT_FALSE(provider.Active());
    ASSERT_EQ(cds.RecordCount(), 2);
    EXPECT_EQ(cds.FieldCount(), 3);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Segunda"));
    EXPECT_EQ(cds.FieldByName(QStringLiteral("VALOR")).AsString(), QStringLiteral("20.50"));

    // One change of each kind goes into the log: row 2 is edited, row 3, the last, is deleted, and
    // row 70 is inserted. That makes the 3 that ApplyUpdates returns.
    cds.Edit();
    cds.FieldByName(QStringLiteral("NOME")).SetAsString(kAccented);
    cds.Post();
    cds.Last();
    cds.Delete();
    cds.Append();
    cds.FieldByName(QStringLiteral("ID")).SetAsInteger(70);
    cds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("nova"));
    cds.FieldByName(QStringLiteral("VALOR")).SetAsString(QStringLiteral("1.25"));
    cds.Post();
    EXPECT_EQ(cds.ApplyUpdates(), 3);
    EXPECT_FALSE(cds.UpdatesPending());
    // A separate connection sees committed data only, so these reads also show that ApplyUpdates
    // committed.
    auto other = db->connect();
    EXPECT_EQ(nameOf(*other, 2), kAccented);
    EXPECT_EQ(nameOf(*other, 3), QStringLiteral("<none>"));
    EXPECT_EQ(dbvalue::toString(other->selectOne(QStringLiteral("SELECT VALOR FROM PESSOA WHERE ID = 70")).values.at(0)),
              QStringLiteral("1.25"));

    // Reopened with another parameter value: the database's rows as they are now.
    cds.Close();
    // With the minimum at 3, row 2 is filtered out and row 3 was deleted, which leaves the
    // inserted row 70 alone.
    cds.ParamByName(QStringLiteral("MINIMO")).SetAsInteger(3);
    cds.Open();
    ASSERT_EQ(cds.RecordCount(), 1);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), 70);
}

TEST_P(ProviderTest, KeysTheDatabaseFillsComeBackAndFailuresKeepTheLog)
{
    Query provider(conn.get());
    provider.SetSQL(QStringLiteral("SELECT ID, NOME FROM AUTO_ID"));
    MemDataSet cds;
    cds.SetProvider(&provider);
    cds.Open();
    EXPECT_TRUE(cds.IsEmpty());
    // Lets the row be posted while its key is still empty; the database supplies it on insert.
    cds.FieldByName(QStringLiteral("ID")).Required = false;
    cds.Append();
    cds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("gerado"));
    cds.Post();
    EXPECT_EQ(cds.ApplyUpdates(), 1);
    // The generated key is written back into the current row, without a re-open.
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsLargeInt(), 1);

    // A refused change: nothing written, the log kept for another try.
    cds.Append();
    // Key 1 is already taken by the row above. The log now gets this insert first and then the
    // edit of row 1, two changes in all.
    cds.FieldByName(QStringLiteral("ID")).SetAsInteger(1);
    cds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("repetida"));
    cds.Post();
    cds.First();
    cds.Edit();
    cds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("mudou"));
    cds.Post();
    try {
        cds.ApplyUpdates();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation);
    }
    EXPECT_EQ(cds.ChangeCount(), 2);
    // The edit was valid by itself, yet it is not in the table: the changes of one ApplyUpdates go
    // in together or not at all.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM AUTO_ID WHERE ID = 1")).toString(), QStringLiteral("gerado"));
    // The refused row is the last one. Deleting a row that was never written cancels its insert,
    // so one change is left, the edit, and it now goes through.
    cds.Last();
    cds.Delete();
    EXPECT_EQ(cds.ApplyUpdates(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM AUTO_ID WHERE ID = 1")).toString(), QStringLiteral("mudou"));
}

TEST_P(ProviderTest, WithoutCachedUpdatesEachPostGoesThroughTheProvider)
{
    Query provider(conn.get());
    provider.SetSQL(QStringLiteral("SELECT ID, NOME FROM PESSOA ORDER BY ID"));
    MemDataSet cds;
    cds.SetProvider(&provider);
    // Each Post or Delete is written at once, so no log builds up and ApplyUpdates is not called.
    cds.CachedUpdates = false;
    cds.Open();
    cds.Edit();
    cds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("direto"));
    cds.Next(); // moving off the row posts it
    EXPECT_FALSE(cds.UpdatesPending());
    EXPECT_EQ(nameOf(*conn, 1), QStringLiteral("direto"));
    // Next left the cursor on row 2, so that is the row deleted.
    cds.Delete();
    EXPECT_EQ(nameOf(*conn, 2), QStringLiteral("<none>"));
}

TEST_P(ProviderTest, PacketsByFieldNameAndTheirRefusal)
{
    Query provider(conn.get());
    provider.SetSQL(QStringLiteral("SELECT ID, NOME, SIGLA FROM PESSOA ORDER BY ID"));

    // Fields of the dataset's own are filled by name; the others of the packet are left out.
    MemDataSet own;
    FieldDef nome;
    nome.name = QStringLiteral("NOME");
    nome.size = 60;
    own.AddFieldDef(nome);
    own.SetProvider(&provider);
    own.Open();
    ASSERT_EQ(own.RecordCount(), 3);
    // The packet carries three fields, but only NOME is defined here.
    EXPECT_EQ(own.FieldCount(), 1);
    EXPECT_EQ(own.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Primeira"));

    // A packet without a field of the dataset is refused.
    MemDataSet missing;
    // The name becomes the prefix of the error text checked below.
    missing.Name = QStringLiteral("cdsFalta");
    FieldDef cidade;
    cidade.name = QStringLiteral("CIDADE");
    missing.AddFieldDef(nome);
    missing.AddFieldDef(cidade);
    missing.SetProvider(&provider);
    try {
        missing.Open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Usage);
        EXPECT_EQ(e.message(), QStringLiteral("cdsFalta: Field 'CIDADE' not found in the data packet"));
    }
    // The refusal leaves both ends closed, the provider included, though it had to be read to find
    // the field missing.
    EXPECT_FALSE(missing.Active());
    EXPECT_FALSE(provider.Active());

    // CreateDataSet opens empty without reading the provider; ApplyUpdates needs a provider.
    MemDataSet created;
    // The structure comes from the field definitions alone, so the three rows of PESSOA do not
    // appear.
    created.AddFieldDef(nome);
    created.SetProvider(&provider);
    created.CreateDataSet();
    EXPECT_TRUE(created.IsEmpty());
    MemDataSet alone;
    alone.Name = QStringLiteral("cdsSozinho");
    alone.AddFieldDef(nome);
    alone.CreateDataSet();
    alone.Append();
    alone.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("x"));
    alone.Post();
    try {
        alone.ApplyUpdates();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("cdsSozinho: Missing data provider"));
    }
    // The posted row stays in the log after the refused call.
    EXPECT_TRUE(alone.UpdatesPending());
}

// Each test runs once per mode; DbModeName must give unique names of letters, digits and
// underscores, as GoogleTest requires of a suffix.
INSTANTIATE_TEST_SUITE_P(Modes, ProviderTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
