// Dataset behaviour on in-memory rows: states, events, cached changes, filters, calculated fields, sort.
#include "platform/db/DbError.h"
#include "platform/db/MemDataSet.h"

#include <gtest/gtest.h>

namespace {

// The defaults describe an optional field without size or scale, so each test spells out only what
// matters to it.
FieldDef def(const QString& name, FieldType type, int size = 0, int scale = 0, bool required = false)
{
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.scale = scale;
    d.required = required;
    return d;
}

// Provides three committed rows whose stored order, banana, Abacate, caju, is neither alphabetical
// nor descending by ID, so that a sort in either direction shows. The last row has a null VALOR
// for the null and filter cases.
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fields have to be defined before CreateDataSet(), and the dataset created before rows
        // are added.
        ds.AddFieldDef(def(QStringLiteral("ID"), FieldType::Integer, 0, 0, true));
        ds.AddFieldDef(def(QStringLiteral("NOME"), FieldType::VarChar, 40));
        ds.AddFieldDef(def(QStringLiteral("VALOR"), FieldType::Numeric, 0, 2));
        ds.CreateDataSet();
        add(1, QStringLiteral("banana"), QStringLiteral("3.50"));
        add(2, QStringLiteral("Abacate"), QStringLiteral("10"));
        add(3, QStringLiteral("caju"), QString());
        // Makes the three rows the baseline. Otherwise they would count as pending inserts, and
        // CancelUpdates() would have no original rows to restore.
        ds.CommitUpdates();
        // Appending leaves the cursor on the last row, while the tests expect to start on the
        // first.
        ds.First();
    }

    // Adds a row by the normal route of append, set and post, so required-field checks and events
    // apply to it too. Empty text for VALOR is stored as null. The cursor stays on the new row,
    // which lets a caller delete it straight away.
    void add(int id, const QString& nome, const QString& valor)
    {
        ds.Append();
        ds.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
        ds.FieldByName(QStringLiteral("NOME")).SetAsString(nome);
        ds.FieldByName(QStringLiteral("VALOR")).SetAsString(valor);
        ds.Post();
    }

    // Collects NOME in view order, so filter and sort both show in the result. It moves the cursor
    // and leaves it at the end; callers that need a position must set it again.
    QStringList names()
    {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << ds.FieldByName(QStringLiteral("NOME")).AsString();
        return r;
    }

    MemDataSet ds;
};

TEST_F(DataSetTest, NavigationAndValues)
{
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("VALOR")).AsCurrency(), Decimal(350, 2));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("VALOR")).AsString(), QStringLiteral("3.50"));
    ds.Next();
    // The text 10 is returned as 10.00, because the field's scale of 2 sets the format.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("VALOR")).AsString(), QStringLiteral("10.00"));
    ds.Next();
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("VALOR")).IsNull());
    // Standing on the last row is not yet Eof. It takes one more Next() that finds nowhere to go,
    // and RecNo() still stays at 3.
    EXPECT_FALSE(ds.Eof());
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    ds.Prior();
    EXPECT_EQ(ds.RecNo(), 2);
    ds.Last();
    // Last() sets Eof at once, unlike arriving on the same row through Next().
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    // Record numbers start at 1, while the field index used below starts at 0.
    ds.SetRecNo(2);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    EXPECT_EQ(ds.Fields(1).FieldName(), QStringLiteral("NOME"));
    EXPECT_EQ(ds.FindField(QStringLiteral("nada")), nullptr);
}

TEST_F(DataSetTest, EditingStatesAndMessages)
{
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    try {
        ds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("x"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Dataset not in edit or insert mode"));
    }
    ds.Edit();
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    ds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("laranja"));
    // During an edit the value from before it stays readable beside the new one.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).OldValue().toString(), QStringLiteral("banana"));
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("banana"));
    // A cancelled edit must leave no entry in the change log.
    EXPECT_FALSE(ds.UpdatesPending());

    ds.Insert(); // before the current row
    try {
        ds.Post();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::RequiredField);
        EXPECT_EQ(e.message(), QStringLiteral("Field 'ID' must have a value"));
    }
    // A refused Post() keeps the row open in Insert state, so its fields can be corrected and the
    // post repeated, as happens next.
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    ds.FieldByName(QStringLiteral("ID")).SetAsString(QStringLiteral("9"));
    ds.FieldByName(QStringLiteral("VALOR")).SetAsFloat(0.1 + 0.2);
    ds.Post();
    // 0.1 + 0.2 is 0.30000000000000004 as a double; the field's scale rounds it to 30 hundredths.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("VALOR")).Value().value<Decimal>(), Decimal(30, 2));
    // The row was inserted before the current one, which was the first, so it takes record number
    // 1.
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.RowUpdateStatus(), UpdateStatus::Inserted);
    EXPECT_EQ(ds.RecordCount(), 4);

    // Moving posts a pending edit.
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("novo"));
    ds.Next();
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("novo"));

    // The state is checked before the value: outside an edit even unreadable text reports the
    // wrong mode. The same call after Edit() gets as far as the conversion and fails with Range.
    try {
        ds.FieldByName(QStringLiteral("ID")).SetValue(QStringLiteral("abc"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Dataset not in edit or insert mode"));
    }
    ds.Edit();
    try {
        ds.FieldByName(QStringLiteral("ID")).SetValue(QStringLiteral("abc"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Range);
    }
}

TEST_F(DataSetTest, ChangeLogCancelAndCommit)
{
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("alterado"));
    ds.Post();
    ds.Next();
    ds.Delete();
    add(4, QStringLiteral("novo"), QStringLiteral("1"));
    add(5, QStringLiteral("apagado"), QStringLiteral("1"));
    ds.Delete(); // an inserted row that is deleted leaves no trace
    // The three changes are the edited banana, the deleted Abacate and the inserted row 4. Row 5
    // was added and deleted within the same log and cancels out.
    EXPECT_EQ(ds.ChangeCount(), 3);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("alterado"), QStringLiteral("caju"), QStringLiteral("novo")}));

    ds.CancelUpdates();
    EXPECT_FALSE(ds.UpdatesPending());
    // Cancelling puts the deleted row back in its old position, not at the end.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("banana"), QStringLiteral("Abacate"), QStringLiteral("caju")}));

    ds.Last();
    ds.Delete();
    ds.CommitUpdates();
    // After the commit both the stored rows and the visible count are down to two, so no deleted
    // row is held back for undoing.
    EXPECT_EQ(ds.Rows().size(), 2u);
    EXPECT_EQ(ds.RecordCount(), 2);
    // Delete() needs a current row and throws when there is none. The check after it shows that
    // the emptying itself took effect.
    EXPECT_THROW(([this] {
                     ds.EmptyDataSet();
                     ds.Delete();
                 }()),
                 DbError);
    EXPECT_TRUE(ds.IsEmpty());
}

TEST_F(DataSetTest, EventsInOrder)
{
    QStringList seen;
    // Builds a handler that records its event name. It keeps a pointer to the name, which is fine
    // for string literals, and a reference to the list, which must outlive the handlers' use.
    const auto log = [&seen](const char* name) { return [&seen, name](DataSet&) { seen << QLatin1String(name); }; };
    ds.BeforeInsert = log("BeforeInsert");
    // Runs between BeforeInsert and AfterInsert, when fields can already be written. The ID set
    // here also satisfies the required check in the later Post().
    ds.OnNewRecord = [&seen](DataSet& d) {
        seen << QStringLiteral("OnNewRecord");
        d.FieldByName(QStringLiteral("ID")).SetAsInteger(99);
    };
    ds.AfterInsert = log("AfterInsert");
    ds.BeforePost = log("BeforePost");
    ds.AfterPost = log("AfterPost");
    ds.BeforeEdit = log("BeforeEdit");
    ds.AfterEdit = log("AfterEdit");
    ds.BeforeDelete = log("BeforeDelete");
    ds.AfterDelete = log("AfterDelete");
    ds.AfterScroll = log("AfterScroll");
    ds.BeforeCancel = log("BeforeCancel");
    ds.AfterCancel = log("AfterCancel");

    ds.Append();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 99);
    ds.Post();
    ds.Edit();
    ds.Cancel();
    ds.Delete();
    // AfterScroll comes once after the insert and once after the delete, where the current row
    // changes. Post, edit and cancel stay on the row and don't raise it.
    EXPECT_EQ(seen, (QStringList{"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost", "AfterPost",
                                 "BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeDelete", "AfterDelete",
                                 "AfterScroll"}));
    seen.clear();
    ds.DisableControls();
    ds.First();
    ds.Next();
    ds.EnableControls();
    // Moves made while controls are disabled raise no AfterScroll, and enabling them again doesn't
    // replay it.
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(DataSetTest, FiltersSortAndLocate)
{
    // The filter is called with the dataset itself and reads the row under test through the usual
    // field access. Row 3 has a null VALOR and drops out.
    ds.SetFilter([](DataSet& d) { return !d.FieldByName(QStringLiteral("VALOR")).IsNull(); });
    EXPECT_TRUE(ds.Filtered());
    EXPECT_EQ(ds.RecordCount(), 2);
    // Locate() searches only visible rows: ID 3 exists but is filtered out.
    EXPECT_FALSE(ds.Locate({QStringLiteral("ID")}, {3}));
    // The key 10 at scale 0 finds the stored 10.00, so amounts are compared by value and not by
    // representation.
    EXPECT_TRUE(ds.Locate({QStringLiteral("VALOR")}, {QVariant::fromValue(Decimal(10, 0))}));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    // A posted row that no longer passes the filter leaves the view.
    ds.Edit();
    ds.FieldByName(QStringLiteral("VALOR")).Clear();
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
    ds.ClearFilter();
    // Clearing the filter brings back all three rows, so leaving the view did not delete anything.
    EXPECT_EQ(ds.RecordCount(), 3);

    ds.SortBy(QStringLiteral("NOME"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Abacate"), QStringLiteral("banana"), QStringLiteral("caju")}));
    // The second argument asks for descending order: IDs 3, 2, 1.
    ds.SortBy(QStringLiteral("ID"), true);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("caju"), QStringLiteral("Abacate"), QStringLiteral("banana")}));
    // An empty field name drops the sort and restores the stored order.
    ds.SortBy(QString());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("banana"), QStringLiteral("Abacate"), QStringLiteral("caju")}));
}

// A dataset whose new-record and before-post steps fill the required ID and record their place.
class StampedDataSet : public MemDataSet {
public:
    // Both steps write through this pointer without checking it, so it must be set before the
    // first row is started or posted.
    QStringList* seen = nullptr;
    int next = 100;

protected:
    void DoOnNewRecord() override
    {
        // The base call raises OnNewRecord, so it comes first. An ID chosen by the handler is then
        // kept, since a number is handed out only while the field is null.
        MemDataSet::DoOnNewRecord();
        *seen << QStringLiteral("new-record step");
        if (FieldByName(QStringLiteral("ID")).IsNull())
            FieldByName(QStringLiteral("ID")).SetAsInteger(next++);
    }
    void DoBeforePost() override
    {
        // The base call raises BeforePost with the text as typed; upper-casing follows it. A null
        // NOME is left null so that the required-field check can still refuse it.
        MemDataSet::DoBeforePost();
        *seen << QStringLiteral("before-post step");
        Field& nome = FieldByName(QStringLiteral("NOME"));
        if (!nome.IsNull())
            nome.SetAsString(nome.AsString().toUpper());
    }
};

TEST(DataSetSteps, SubclassStepsRunAfterTheEventsWhoeverStartsTheRowOrThePost)
{
    QStringList seen;
    StampedDataSet stamped;
    stamped.seen = &seen;
    stamped.AddFieldDef(def(QStringLiteral("ID"), FieldType::Integer, 0, 0, true));
    stamped.AddFieldDef(def(QStringLiteral("NOME"), FieldType::VarChar, 40, 0, true));
    stamped.OnNewRecord = [&seen](DataSet&) { seen << QStringLiteral("OnNewRecord"); };
    stamped.BeforePost = [&seen](DataSet& d) {
        seen << QStringLiteral("BeforePost");
        // The step comes after the event: the event sees the text as typed.
        EXPECT_EQ(d.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("ana"));
    };
    stamped.CreateDataSet();
    // Calling through the base reference shows that the overridden steps are reached by virtual
    // dispatch.
    DataSet& ds = stamped; // the way a grid or a shared routine reaches it

    // Edit on an empty dataset starts a new row; the step fills the required ID before the check.
    ds.Edit();
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 100);
    ds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("ana"));
    // Moving off the row posts it through the before-post step.
    ds.First();
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("ANA"));
    // Each event precedes its step and runs once, although neither the insert nor the post was
    // requested by name.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("OnNewRecord"), QStringLiteral("new-record step"),
                                 QStringLiteral("BeforePost"), QStringLiteral("before-post step")}));

    // Insert and CheckBrowseMode of the base class.
    seen.clear();
    // The handler expects the text "ana" and would fail on the next row, so it is removed.
    stamped.BeforePost = {};
    ds.Insert();
    ds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("bia"));
    // Leaving edit mode this way posts the pending row, again through the before-post step.
    ds.CheckBrowseMode();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 101);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("BIA"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("OnNewRecord"), QStringLiteral("new-record step"),
                                 QStringLiteral("before-post step")}));

    // The required-field check still follows the step: a row without NOME is refused.
    ds.Append();
    try {
        ds.Post();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::RequiredField);
        EXPECT_EQ(e.message(), QStringLiteral("Field 'NOME' must have a value"));
    }
    // Drops the refused row, which is still open, so the final count stays at 2.
    ds.Cancel();

    // An edit of an existing row goes through the before-post step only.
    seen.clear();
    // BIA was inserted before ANA, so the last row is ANA. Prior() below then has a row to move
    // to, and that move posts the edit.
    ds.Last();
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("ana maria"));
    ds.Prior();
    EXPECT_EQ(seen, QStringList{QStringLiteral("before-post step")});
    ds.Last();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("ANA MARIA"));
    EXPECT_EQ(ds.RecordCount(), 2);
}

TEST(DataSetCalc, CalculatedFieldsFollowTheRow)
{
    MemDataSet ds;
    ds.AddFieldDef(def(QStringLiteral("QTDE"), FieldType::Integer));
    ds.AddFieldDef(def(QStringLiteral("PRECO"), FieldType::Numeric, 0, 2));
    ds.AddCalcField(QStringLiteral("TOTAL"), FieldType::Numeric, 0, 2);
    int calls = 0;
    ds.OnCalcFields = [&calls](DataSet& d) {
        ++calls;
        // Handlers run in a state of their own, which lets them write TOTAL even when the dataset
        // is only being browsed.
        EXPECT_EQ(d.State(), DataSetState::CalcFields);
        const Decimal preco = d.FieldByName(QStringLiteral("PRECO")).AsCurrency();
        const qint64 qtde = d.FieldByName(QStringLiteral("QTDE")).AsLargeInt();
        // Multiplies whole units and keeps the scale, so no floating point is involved: 10 units
        // times 3 gives 30 at scale 2, or 0.30.
        d.FieldByName(QStringLiteral("TOTAL")).SetAsCurrency(Decimal(preco.units() * qtde, preco.scale()));
    };
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("QTDE")).SetAsInteger(3);
    ds.FieldByName(QStringLiteral("PRECO")).SetAsString(QStringLiteral("0.10"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("TOTAL")).AsString(), QStringLiteral("0.30")); // while editing
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("TOTAL")).AsString(), QStringLiteral("0.30"));
    // Only a lower bound is checked, because the number of recalculations is not part of the
    // contract.
    EXPECT_GT(calls, 0);
    EXPECT_EQ(ds.FieldCount(), 3);

    // A copy takes the visible rows, calculated values as data.
    MemDataSet copy;
    // The copy has no OnCalcFields handler, so TOTAL must arrive as a stored value in an ordinary
    // field. The copied rows form the baseline and leave nothing pending.
    copy.CopyFrom(ds);
    EXPECT_EQ(copy.RecordCount(), 1);
    EXPECT_EQ(copy.FieldByName(QStringLiteral("TOTAL")).AsString(), QStringLiteral("0.30"));
    EXPECT_FALSE(copy.FieldByName(QStringLiteral("TOTAL")).Def().calculated);
    EXPECT_FALSE(copy.UpdatesPending());
}

} // namespace
