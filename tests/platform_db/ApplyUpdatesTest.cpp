/*
 * Checks how a Query collects edits in its change log and writes them to the database, in every
 * mode the test database offers. Posted edits, appends and deletes wait in the log until
 * ApplyUpdates writes them as one unit and returns how many it wrote; a fresh select, at times on
 * a second connection, then shows what was really stored. A failed batch must leave both the log
 * and a caller's own transaction usable. The cases count on the fixture's three PESSOA rows with
 * IDs 1 to 3.
 */
#include "DbFixture.h"

#include "platform/db/Query.h"

namespace {

using ApplyUpdatesTest = DbTest;

QString nameOf(Connection& c, int id)
{
    const Row r = c.selectOne(QStringLiteral("SELECT NOME FROM PESSOA WHERE ID = :ID"), {{QStringLiteral("ID"), id}});
    return r.isEmpty() ? QStringLiteral("<none>") : r.values.at(0).toString();
}

void openPessoa(Query& q)
{
    // The order matters: after Open the cursor is on the lowest ID, and the tests that call Edit
    // without Locate rely on that being row 1.
    q.SetSQL(QStringLiteral("SELECT ID, NOME, SIGLA, VALOR, OBS, ATIVO FROM PESSOA ORDER BY ID"));
    q.Open();
}

// Three changes in the log: row 1 renamed "alterada", a new row (newId, newName), row 3 deleted.
void threeChanges(Query& q, int newId, const QString& newName)
{
    // A failed ASSERT leaves only this helper, not the test that called it, so callers check
    // HasFatalFailure afterwards.
    ASSERT_TRUE(q.Locate({QStringLiteral("ID")}, {1}));
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("alterada"));
    q.Post();
    q.Append();
    q.FieldByName(QStringLiteral("ID")).SetAsInteger(newId);
    q.FieldByName(QStringLiteral("NOME")).SetAsString(newName);
    q.Post();
    ASSERT_TRUE(q.Locate({QStringLiteral("ID")}, {3}));
    q.Delete();
}

TEST_P(ApplyUpdatesTest, MixedChangesLandTogetherWithExactValues)
{
    Query q(conn.get());
    openPessoa(q);
    // Someone else changes a column we do not touch: the update writes only changed columns.
    auto other = db->connect();
    other->execute(QStringLiteral("UPDATE PESSOA SET SIGLA = 'XY' WHERE ID = 1"));

    ASSERT_TRUE(q.Locate({QStringLiteral("ID")}, {1}));
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).SetAsString(kAccented);
    q.FieldByName(QStringLiteral("VALOR")).SetAsCurrency(Decimal(123450, 2));
    q.FieldByName(QStringLiteral("OBS")).SetAsString(kAccented + QStringLiteral("\nsegunda linha"));
    q.Post();
    EXPECT_EQ(q.RowUpdateStatus(), UpdateStatus::Modified);
    // OldValue still gives the name as loaded, while the field itself already holds the new one.
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).OldValue().toString(), QStringLiteral("Primeira"));

    q.Append();
    q.FieldByName(QStringLiteral("ID")).SetAsInteger(40);
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Nova – ção"));
    // The double sum is slightly above 0.3; the column must give back exactly "0.30", as checked
    // after the write.
    q.FieldByName(QStringLiteral("VALOR")).SetAsFloat(0.1 + 0.2);
    q.FieldByName(QStringLiteral("ATIVO")).SetValue(true);
    q.Post();

    ASSERT_TRUE(q.Locate({QStringLiteral("ID")}, {3}));
    q.Delete();
    // The dataset shows three rows, 3 + 1 appended - 1 deleted, while the log counts one change
    // each for the edit, the append and the delete. The deleted row is gone from view but still
    // has to be written.
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.ChangeCount(), 3);

    EXPECT_EQ(q.ApplyUpdates(), 3);
    EXPECT_FALSE(q.UpdatesPending());

    // Reading on the other connection shows that the batch was committed, not merely visible to
    // the connection that wrote it.
    const Row r1 = other->selectOne(QStringLiteral("SELECT NOME, SIGLA, VALOR, OBS FROM PESSOA WHERE ID = 1"));
    EXPECT_EQ(r1.value(QStringLiteral("NOME")).toString(), kAccented);
    EXPECT_EQ(r1.value(QStringLiteral("SIGLA")).toString(), QStringLiteral("XY"));
    EXPECT_EQ(r1.value(QStringLiteral("VALOR")).value<Decimal>(), Decimal(123450, 2));
    EXPECT_EQ(r1.value(QStringLiteral("OBS")).toString(), kAccented + QStringLiteral("\nsegunda linha"));
    const Row r40 = other->selectOne(QStringLiteral("SELECT NOME, VALOR, ATIVO FROM PESSOA WHERE ID = 40"));
    EXPECT_EQ(r40.value(QStringLiteral("NOME")).toString(), QStringLiteral("Nova – ção"));
    EXPECT_EQ(dbvalue::toString(r40.value(QStringLiteral("VALOR"))), QStringLiteral("0.30"));
    EXPECT_TRUE(r40.value(QStringLiteral("ATIVO")).toBool());
    EXPECT_EQ(nameOf(*other, 3), QStringLiteral("<none>"));
}

TEST_P(ApplyUpdatesTest, AFailureRollsBackTheWholeBatchAndKeepsTheLog)
{
    Query q(conn.get());
    openPessoa(q);
    // The clash sits in the middle of the log, between an edit and a delete that would both
    // succeed on their own, so undoing only the failing statement would not be enough.
    threeChanges(q, 2, QStringLiteral("duplicada")); // key of an existing row
    ASSERT_FALSE(testing::Test::HasFatalFailure());

    try {
        q.ApplyUpdates();
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation) << e.message().toStdString();
    }
    EXPECT_EQ(q.ChangeCount(), 3);
    // ApplyUpdates opened this transaction itself, so it must also end it when the batch fails.
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(nameOf(*conn, 1), QStringLiteral("Primeira"));
    EXPECT_EQ(nameOf(*conn, 3), QStringLiteral("Terceira"));

    // Fixing the row and applying again writes everything.
    ASSERT_TRUE(q.Locate({QStringLiteral("NOME")}, {QStringLiteral("duplicada")}));
    q.Edit();
    q.FieldByName(QStringLiteral("ID")).SetAsInteger(41);
    q.Post();
    // Editing a row that is still waiting to be inserted adds no entry to the log: the count stays
    // at 3, and row 41 goes in with its corrected key.
    EXPECT_EQ(q.ApplyUpdates(), 3);
    EXPECT_EQ(nameOf(*conn, 1), QStringLiteral("alterada"));
    EXPECT_EQ(nameOf(*conn, 41), QStringLiteral("duplicada"));
    EXPECT_EQ(nameOf(*conn, 3), QStringLiteral("<none>"));
}

TEST_P(ApplyUpdatesTest, InsideTheCallersTransactionOnlyTheBatchIsUndone)
{
    conn->startTransaction();
    // This row belongs to the caller, not to the batch, and must survive the failure below.
    conn->execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (60, 'antes')"));
    Query q(conn.get());
    openPessoa(q);
    q.Append();
    q.FieldByName(QStringLiteral("ID")).SetAsInteger(61);
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("ok"));
    q.Post();
    q.Append();
    // ID 1 is taken. Row 61 comes earlier in the log and is valid, so its absence afterwards shows
    // that the batch was undone as a whole.
    q.FieldByName(QStringLiteral("ID")).SetAsInteger(1);
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("dup"));
    q.Post();
    EXPECT_THROW(q.ApplyUpdates(), DbError);
    EXPECT_TRUE(conn->inTransaction());
    EXPECT_EQ(nameOf(*conn, 60), QStringLiteral("antes"));
    EXPECT_EQ(nameOf(*conn, 61), QStringLiteral("<none>"));
    // The commit shows that the caller's transaction is still usable after the failed batch.
    conn->commit();
    EXPECT_EQ(nameOf(*conn, 60), QStringLiteral("antes"));
}

TEST_P(ApplyUpdatesTest, AKeptLogOutlivesTheCallersRollbackUntilCommitUpdates)
{
    Query q(conn.get());
    openPessoa(q);
    threeChanges(q, 50, QStringLiteral("nova"));
    ASSERT_FALSE(testing::Test::HasFatalFailure());

    // Written in the caller's transaction, which is then rolled back: the log restores the rows.
    conn->startTransaction();
    // KeepUntilCommit writes the rows but leaves the log and the row states as they were, because
    // the caller may still roll back.
    EXPECT_EQ(q.ApplyUpdates(ChangeLog::KeepUntilCommit), 3);
    EXPECT_EQ(nameOf(*conn, 50), QStringLiteral("nova"));
    EXPECT_EQ(q.ChangeCount(), 3);
    ASSERT_TRUE(q.Locate({QStringLiteral("ID")}, {1}));
    EXPECT_EQ(q.RowUpdateStatus(), UpdateStatus::Modified);
    conn->rollback();
    // The rollback restores only the database. CancelUpdates does the same for the rows in memory:
    // the old name returns, row 3 comes back and row 50 disappears.
    q.CancelUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(q.RecordCount(), 3);
    ASSERT_TRUE(q.Locate({QStringLiteral("ID")}, {1}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Primeira"));
    EXPECT_TRUE(q.Locate({QStringLiteral("ID")}, {3}));
    EXPECT_FALSE(q.Locate({QStringLiteral("ID")}, {50}));
    EXPECT_EQ(nameOf(*conn, 1), QStringLiteral("Primeira"));
    EXPECT_EQ(nameOf(*conn, 50), QStringLiteral("<none>"));

    // After a rollback the same log is written again; CommitUpdates then makes the rows unmodified.
    ASSERT_TRUE(q.Locate({QStringLiteral("ID")}, {1}));
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("de novo"));
    q.Post();
    conn->startTransaction();
    EXPECT_EQ(q.ApplyUpdates(ChangeLog::KeepUntilCommit), 1);
    conn->rollback();
    conn->startTransaction();
    // The rollback took back the first write, so the same single change is written once more and
    // counted as 1 again.
    EXPECT_EQ(q.ApplyUpdates(ChangeLog::KeepUntilCommit), 1);
    conn->commit();
    // CommitUpdates belongs after the commit: it empties the log, and with it gone a later
    // rollback could no longer be followed by a new write or a cancel.
    q.CommitUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(q.RowUpdateStatus(), UpdateStatus::Unmodified);
    EXPECT_EQ(nameOf(*conn, 1), QStringLiteral("de novo"));
    EXPECT_EQ(q.ApplyUpdates(ChangeLog::KeepUntilCommit), 0);
}

TEST_P(ApplyUpdatesTest, KeysFromInKeyFromThePrimaryKeyAndFromTheDatabase)
{
    conn->execute(QStringLiteral("INSERT INTO ITEM (PEDIDO, SEQ, DESCRICAO, QTDE) VALUES (1, 1, 'a', 1.5)"));
    conn->execute(QStringLiteral("INSERT INTO ITEM (PEDIDO, SEQ, DESCRICAO, QTDE) VALUES (1, 2, 'b', 2.5)"));
    // Composite primary key read from the system tables; joined columns of other tables stay untouched.
    Query items(conn.get());
    items.SetSQL(QStringLiteral("SELECT I.PEDIDO, I.SEQ, I.DESCRICAO, I.QTDE, P.NOME FROM ITEM I "
                                "LEFT JOIN PESSOA P ON P.ID = I.PESSOA_ID ORDER BY I.PEDIDO, I.SEQ"));
    items.Open();
    EXPECT_EQ(items.UpdateTable(), QStringLiteral("ITEM"));
    // Moves to the item with SEQ 2. Both items share PEDIDO 1, so a key of PEDIDO alone would also
    // change the first item, whose 1.500 is checked below.
    items.Next();
    items.Edit();
    // The text uses a decimal comma, and the stored value reads back as 7.125.
    items.FieldByName(QStringLiteral("QTDE")).SetAsString(QStringLiteral("7,125"));
    items.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("not written"));
    items.Post();
    EXPECT_EQ(items.ApplyUpdates(), 1);
    const auto rows = conn->selectAll(QStringLiteral("SELECT SEQ, QTDE FROM ITEM ORDER BY SEQ"));
    EXPECT_EQ(dbvalue::toString(rows[0].value(QStringLiteral("QTDE"))), QStringLiteral("1.500"));
    EXPECT_EQ(dbvalue::toString(rows[1].value(QStringLiteral("QTDE"))), QStringLiteral("7.125"));

    // InKey overrides the primary key: delete by NOME.
    Query byName(conn.get());
    byName.SetSQL(QStringLiteral("SELECT ID, NOME FROM PESSOA WHERE ID = 3"));
    byName.Open();
    byName.FieldByName(QStringLiteral("NOME")).InKey = true;
    // The change comes after Open, so the query still holds ID 3 while the table has 33. A delete
    // by primary key would find no row; only the name still matches.
    conn->execute(QStringLiteral("UPDATE PESSOA SET ID = 33 WHERE ID = 3"));
    byName.Delete();
    EXPECT_EQ(byName.ApplyUpdates(), 1);
    EXPECT_EQ(nameOf(*conn, 33), QStringLiteral("<none>"));

    // A key the trigger fills comes back into the row.
    Query autoId(conn.get());
    autoId.SetSQL(QStringLiteral("SELECT ID, NOME FROM AUTO_ID"));
    autoId.Open();
    // The ID stays null until the trigger fills it during the insert, so the field must not be
    // required when the row is posted.
    autoId.FieldByName(QStringLiteral("ID")).Required = false;
    autoId.Append();
    autoId.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("gerado"));
    autoId.Post();
    EXPECT_TRUE(autoId.FieldByName(QStringLiteral("ID")).IsNull());
    // The insert brings the generated key back into the row; without it, later changes to this row
    // could not be matched by ID.
    autoId.ApplyUpdates();
    EXPECT_EQ(autoId.FieldByName(QStringLiteral("ID")).AsLargeInt(), 1);
}

TEST_P(ApplyUpdatesTest, RowsGoneFromTheDatabaseAreReported)
{
    Query q(conn.get());
    openPessoa(q);
    // The row goes only after the query has loaded it, so the pending edit has a key that no
    // longer matches anything.
    conn->execute(QStringLiteral("DELETE FROM PESSOA WHERE ID = 1"));
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("x"));
    q.Post();
    try {
        q.ApplyUpdates();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::RecordDeleted);
        EXPECT_EQ(e.message(), QStringLiteral("Record/Key deleted"));
    }
    // The change stays in the log after the error, so the caller can still decide what to do with
    // it.
    EXPECT_EQ(q.ChangeCount(), 1);
}

TEST_P(ApplyUpdatesTest, WithoutCachedUpdatesPostWritesAtOnce)
{
    Query q(conn.get());
    // Set before Open, so each Post and Delete in this test goes to the database without a call to
    // ApplyUpdates.
    q.CachedUpdates = false;
    openPessoa(q);
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("direto"));
    q.Post();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(nameOf(*conn, 1), QStringLiteral("direto"));

    // A failing post stays in edit mode with the values typed.
    q.Edit();
    // ID 2 already exists, so the database refuses the post.
    q.FieldByName(QStringLiteral("ID")).SetAsInteger(2);
    EXPECT_THROW(q.Post(), DbError);
    EXPECT_EQ(q.State(), DataSetState::Edit);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    // Cancel drops the typed key and returns to the last stored values, leaving nothing pending.
    q.Cancel();
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    EXPECT_FALSE(q.UpdatesPending());

    q.Delete();
    EXPECT_EQ(nameOf(*conn, 1), QStringLiteral("<none>"));
}

// Runs the tests once for each database mode, with the mode's name in the test name.
INSTANTIATE_TEST_SUITE_P(Modes, ApplyUpdatesTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
