#pragma once
// In-memory rows with a cursor, Delphi-like states and events, cached updates and client-side
// filters. Query (database rows) and MemDataSet (client dataset) derive from it.
#include "platform/db/DbError.h"
#include "platform/db/Value.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DataSet;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

struct FieldDef {
    QString name;                 // upper case as the database gives it, or as defined
    FieldType type = FieldType::VarChar;
    int size = 0;                 // characters for text
    int scale = 0;                // decimals for Numeric
    bool required = false;        // NOT NULL in the database
    bool readOnly = false;
    bool calculated = false;      // filled by the OnCalcFields handler, never written
    QString origin;               // "TABLE.COLUMN" when the column comes from a table
};

class Field {
public:
    Field(DataSet* owner, int index, FieldDef def);

    const QString& FieldName() const { return m_def.name; }
    DataSet* Owner() const { return m_owner; }  // the dataset the field belongs to
    int Index() const { return m_index; }
    const FieldDef& Def() const { return m_def; }
    FieldType DataType() const { return m_def.type; }

    // Rules that interposers change.
    bool Required = false;        // starts as Def().required; checked by Post
    bool ReadOnly = false;
    bool Visible = true;
    bool InKey = false;           // part of the key that ApplyUpdates writes by
    bool InUpdate = true;         // written by ApplyUpdates
    QString DisplayLabel;

    bool IsNull() const;
    QVariant Value() const;
    QVariant OldValue() const;    // value before the current edit / as last applied
    QString AsString() const;     // null -> ""
    int AsInteger() const;        // null -> 0
    qint64 AsLargeInt() const;
    double AsFloat() const;
    Decimal AsCurrency() const;   // exact for Numeric; null -> 0
    QDateTime AsDateTime() const;
    QDate AsDate() const;
    bool AsBoolean() const;

    // Setters need the dataset in Edit or Insert state (or CalcFields for calculated fields).
    void SetValue(const QVariant& v);
    void SetAsString(const QString& v) { SetValue(v); }
    void SetAsInteger(qint64 v) { SetValue(v); }
    void SetAsFloat(double v) { SetValue(v); }
    void SetAsCurrency(const Decimal& v) { SetValue(QVariant::fromValue(v)); }
    void SetAsDateTime(const QDateTime& v) { SetValue(v); }
    void Clear() { SetValue(QVariant()); }

private:
    friend class DataSet;
    DataSet* m_owner;
    int m_index;
    FieldDef m_def;
};

class DataSet {
public:
    DataSet();
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    // Component name, put in front of "Field 'X' not found" like the class library does.
    QString Name;

    // Field definitions: a Query takes them from the statement on Open; a MemDataSet from
    // AddFieldDef before Open. Calculated fields are added with AddCalcField before Open.
    void AddFieldDef(const FieldDef& def);
    void AddCalcField(const QString& name, FieldType type, int size = 0, int scale = 0);
    void ClearFieldDefs();

    virtual void Open();
    virtual void Close();
    bool Active() const { return m_state != DataSetState::Inactive; }
    DataSetState State() const { return m_state; }

    int FieldCount() const;
    Field& Fields(int index);
    Field& FieldByName(const QString& name);      // throws DbError(Usage) when absent
    Field* FindField(const QString& name);        // nullptr when absent (case-insensitive)
    std::vector<Field*> AllFields();

    // Navigation over the visible (filtered, not deleted) rows.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecordCount() const;
    int RecNo() const;                              // 1-based; 0 when empty
    void SetRecNo(int recNo);
    // Finds the first visible row whose fields equal the values (case-sensitive compare of texts
    // unless caseInsensitive); moves there and returns true, else stays and returns false.
    bool Locate(const QStringList& fieldNames, const QVariantList& values, bool caseInsensitive = false);

    // Editing. Post checks Required fields (DbError RequiredField naming the field).
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();                         // posts a pending edit

    // Cached updates: Post/Delete keep a change log; ApplyUpdates (Query) writes it; CommitUpdates
    // clears it as applied; CancelUpdates restores the original rows.
    bool CachedUpdates = true;
    bool UpdatesPending() const;
    int ChangeCount() const;
    UpdateStatus RowUpdateStatus() const;           // of the current row
    void CommitUpdates();
    void CancelUpdates();

    // Client-side filter: a predicate over the current row (fields read through the dataset).
    void SetFilter(std::function<bool(DataSet&)> predicate);
    void ClearFilter();
    bool Filtered() const;

    // Sort of the visible rows by one field (grid title sort).
    void SortBy(const QString& fieldName, bool descending = false);

    // Events, Delphi-style.
    std::function<void(DataSet&)> BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    std::function<void(DataSet&)> BeforeInsert, AfterInsert, OnNewRecord;
    std::function<void(DataSet&)> BeforeEdit, AfterEdit;
    std::function<void(DataSet&)> BeforePost, AfterPost, BeforeDelete, AfterDelete;
    std::function<void(DataSet&)> BeforeCancel, AfterCancel, AfterScroll, OnCalcFields;

    // Disables AfterScroll while bulk work runs (DisableControls/EnableControls).
    void DisableControls();
    void EnableControls();

    // Rows held (deleted rows of the change log included), for subclasses and for copying data
    // between datasets. values: current values in definition order; original: the values as read
    // or last applied, kept while the row is Modified or Deleted.
    struct RowData {
        std::vector<QVariant> values;
        std::vector<QVariant> original;
        UpdateStatus status = UpdateStatus::Unmodified;
    };
    const std::vector<std::shared_ptr<RowData>>& Rows() const;
    const std::vector<FieldDef>& FieldDefs() const;
    // Changes whenever the rows, their values or the fields may have changed (open, close, post,
    // delete, new rows, filter, sort, field definitions): what a reader keeps about Rows() (an
    // index, row pointers) holds while the number stays the same.
    std::uint64_t Generation() const;

    // Change log for the writers of changes (Query, a client dataset's provider): rows in log order
    // with their status, new values and old values (nulls for an inserted row).
    struct Change {
        UpdateStatus status;
        std::vector<QVariant> values;
        std::vector<QVariant> oldValues;
        std::shared_ptr<RowData> row;
    };
    std::vector<Change> PendingChanges() const;

protected:
    // Subclasses fill rows (field values in definition order, calculated fields left null).
    void SetRows(std::vector<std::vector<QVariant>> rows);
    void SetState(DataSetState s) { m_state = s; }
    // Replaces the non-calculated field definitions (calculated ones stay, after them).
    void SetDataFieldDefs(const std::vector<FieldDef>& defs);
    // Run by Open after BeforeOpen: a subclass sets its field definitions and rows here.
    virtual void InternalOpen() {}
    // Hook run by Open after the rows are in place and before AfterOpen.
    virtual void DoOpen() {}
    // Steps of Append/Insert and Post that a subclass extends, whoever calls them (a grid, Edit on an
    // empty dataset, a move off an edited row). The new-record step fires OnNewRecord on the new
    // buffer; the before-post step fires BeforePost and runs before the required-field check. An
    // override calls the base step first so that the event keeps its place.
    virtual void DoOnNewRecord();
    virtual void DoBeforePost();
    // Writes a change at once when CachedUpdates is off (Post/Delete); the default merges it.
    virtual void ApplyImmediate() { CommitUpdates(); }
    friend class Field;
    QVariant RawValue(int index) const;
    QVariant RawOldValue(int index) const;
    void SetRawValue(int index, const QVariant& v);

private:
    void checkActive() const;
    void scrolled();
    void calcRow(std::vector<QVariant>& values);
    void rebuildView(const RowData* keep);
    void beginInsert(bool append);
    void syncFields();

    struct Impl;
    std::unique_ptr<Impl> d;
    DataSetState m_state = DataSetState::Inactive;
};
