/*
 * Holds a table of rows in memory behind a cursor, with typed field access, one edit buffer and a
 * log of changes not yet applied. Opening loads the rows, fills calculated fields and builds a
 * view of the visible ones, filtered and sorted, and the cursor is an index into that view. A
 * Field keeps no value of its own: it reads and writes through the dataset, which picks the source
 * from its state. Editing works on a copy that Post moves into the row and the log, after which
 * the changes are applied at once or wait as cached updates. Navigation posts an open edit first,
 * so any move can fail with the errors of a post.
 */
#include "platform/db/DataSet.h"

#include "platform/db/DbError.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>

namespace {
[[noreturn]] void usage(const QString& text)
{
    throw DbError(DbError::Kind::Usage, text);
}

// A value in the representation of the field's type; empty text clears non-text fields.
QVariant coerce(const FieldDef& def, const QVariant& v)
{
    // Null stays null for every type, text included, so the conversions below see real values
    // only.
    if (v.isNull() || !v.isValid())
        return QVariant();
    const bool text = v.typeId() == QMetaType::QString;
    switch (def.type) {
    case FieldType::Char:
    case FieldType::VarChar:
    case FieldType::TextBlob:
        // Bytes given to a text field are stored as they are, without decoding them to text.
        if (v.typeId() == QMetaType::QByteArray)
            return v;
        return dbvalue::toString(v);
    case FieldType::BinaryBlob:
        if (text)
            return v.toString().toUtf8();
        return v.toByteArray();
    default:
        break;
    }
    // Text fields have returned by now, so blanks are kept there but mean null here: "  " clears
    // an Integer field and stays "  " in a VarChar.
    if (text && v.toString().trimmed().isEmpty())
        return QVariant();
    switch (def.type) {
    case FieldType::Boolean:
        return dbvalue::toBool(v);
    case FieldType::SmallInt:
    case FieldType::Integer: {
        // The range is checked in 64 bits before narrowing: 40000 throws for a SmallInt, whose
        // upper limit is 32767, and passes for an Integer.
        const qint64 x = dbvalue::toInt64(v);
        const qint64 lo = def.type == FieldType::SmallInt ? -32768 : INT32_MIN;
        const qint64 hi = def.type == FieldType::SmallInt ? 32767 : INT32_MAX;
        if (x < lo || x > hi)
            throw DbError(DbError::Kind::Range, QStringLiteral("%1 is not a valid value for field '%2'. "
                                                               "The allowed range is %3 to %4")
                                                    .arg(x).arg(def.name).arg(lo).arg(hi));
        return static_cast<int>(x);
    }
    case FieldType::BigInt:
        return dbvalue::toInt64(v);
    case FieldType::Numeric: {
        // Brings the number to the scale of the field, so that stored values of one field all
        // share it.
        Decimal d = dbvalue::toDecimal(v, def.scale);
        if (d.scale() != def.scale)
            d = d.rescaled(def.scale);
        return QVariant::fromValue(d);
    }
    case FieldType::Float:
    case FieldType::Double:
        return dbvalue::toDouble(v);
    case FieldType::Date:
        // A plain date is taken directly; other values go through a timestamp, whose time part is
        // dropped.
        return v.typeId() == QMetaType::QDate ? v.toDate() : dbvalue::toDateTime(v).date();
    case FieldType::Time:
        return v.typeId() == QMetaType::QTime ? v.toTime() : dbvalue::toDateTime(v).time();
    case FieldType::Timestamp:
        return dbvalue::toDateTime(v);
    default:
        return v;
    }
}

const QString kClosed = QStringLiteral("Cannot perform this operation on a closed dataset");
const QString kNotEditing = QStringLiteral("Dataset not in edit or insert mode");
const QString kEmpty = QStringLiteral("Cannot perform this operation on an empty dataset");
} // namespace

// ---------------------------------------------------------------------------------------------
// Field

Field::Field(DataSet* owner, int index, FieldDef def)
    : Required(def.required)
    , m_owner(owner)
    , m_index(index)
    , m_def(std::move(def))
{
}

bool Field::IsNull() const
{
    const QVariant v = Value();
    return v.isNull() || !v.isValid();
}

// What this returns depends on the state of the dataset: the edit buffer, the row being filtered
// or calculated, or the current row.
QVariant Field::Value() const
{
    return m_owner->RawValue(m_index);
}

QVariant Field::OldValue() const
{
    return m_owner->RawOldValue(m_index);
}

QString Field::AsString() const
{
    return dbvalue::toString(Value());
}

// Narrows to int without a range check, so values of a BigInt field beyond that range need
// AsLargeInt.
int Field::AsInteger() const
{
    return static_cast<int>(dbvalue::toInt64(Value()));
}

qint64 Field::AsLargeInt() const
{
    return dbvalue::toInt64(Value());
}

double Field::AsFloat() const
{
    return dbvalue::toDouble(Value());
}

Decimal Field::AsCurrency() const
{
    // Only a Numeric field has a scale of its own to use; the other types are read with 4
    // decimals.
    return dbvalue::toDecimal(Value(), m_def.type == FieldType::Numeric ? m_def.scale : 4);
}

QDateTime Field::AsDateTime() const
{
    return dbvalue::toDateTime(Value());
}

QDate Field::AsDate() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return dbvalue::toDateTime(v).date();
}

bool Field::AsBoolean() const
{
    return dbvalue::toBool(Value());
}

void Field::SetValue(const QVariant& v)
{
    // A closed dataset is tested first to get its own message. Calculated fields are written in
    // CalcFields state, where ReadOnly does not apply, so the calculation can fill fields that are
    // locked for editing.
    const DataSetState state = m_owner->State();
    if (state == DataSetState::Inactive)
        usage(kClosed);
    if (state != DataSetState::Edit && state != DataSetState::Insert && state != DataSetState::CalcFields)
        usage(kNotEditing);
    if (ReadOnly && m_owner->State() != DataSetState::CalcFields)
        usage(QStringLiteral("Field '%1' cannot be modified").arg(m_def.name));
    // Converting before storing keeps the buffer in the representation of the field types, and a
    // failed conversion leaves the old value in place.
    m_owner->SetRawValue(m_index, coerce(m_def, v));
}

// ---------------------------------------------------------------------------------------------
// DataSet

struct DataSet::Impl {
    // One index serves the definitions, the fields and the values of a row, so a change in the
    // order of one has to reach the others.
    std::vector<FieldDef> defs;
    std::vector<std::unique_ptr<Field>> fields;
    QHash<QString, int> byName;   // upper-case name -> index

    // Owns the rows together with the log. A deleted row stays here until its deletion is
    // committed or cancelled.
    std::vector<std::shared_ptr<RowData>> rows; // storage order, deleted rows included
    // Plain pointers into rows, so the view has to be rebuilt after rows are removed or replaced.
    std::vector<RowData*> view;                  // visible rows in order
    // Index into view, not into rows; -1 when there is no current row.
    int cur = -1;
    bool eof = true;
    bool bof = true;

    // A full copy of the record, calculated fields included; the stored row stays untouched until
    // Post.
    std::vector<QVariant> buffer;                // Edit / Insert record
    std::shared_ptr<RowData> editing;            // row under Edit
    RowData* insertBefore = nullptr;             // Insert: row the new one goes before (null: end)
    // While this is set, field reads come from it instead of the buffer or the current row.
    std::vector<QVariant>* probe = nullptr;      // row read by filter and calculated fields

    std::vector<std::shared_ptr<RowData>> log;   // change log, in order of first change
    std::function<bool(DataSet&)> filter;
    int sortField = -1;
    bool sortDescending = false;
    // Nesting count of DisableControls; AfterScroll is held back while it is above zero.
    int disabled = 0;
    // Goes up when the fields, the rows or the view are rebuilt and on Close. A cursor move by
    // itself leaves it alone.
    std::uint64_t generation = 0;

    // The bounds check turns an empty view or a cursor outside it into a null pointer, which
    // callers test for.
    RowData* current() const { return cur >= 0 && cur < static_cast<int>(view.size()) ? view[cur] : nullptr; }
    bool hasCalc() const
    {
        return std::any_of(defs.begin(), defs.end(), [](const FieldDef& d) { return d.calculated; });
    }
    void removeFromLog(const RowData* r)
    {
        log.erase(std::remove_if(log.begin(), log.end(), [r](const auto& p) { return p.get() == r; }), log.end());
    }
    void removeRow(const RowData* r)
    {
        rows.erase(std::remove_if(rows.begin(), rows.end(), [r](const auto& p) { return p.get() == r; }), rows.end());
    }
    bool inLog(const RowData* r) const
    {
        return std::any_of(log.begin(), log.end(), [r](const auto& p) { return p.get() == r; });
    }
};

DataSet::DataSet()
    : d(std::make_unique<Impl>())
{
}

DataSet::~DataSet() = default;

// Keeps the Field objects of names that stay (with the settings made on them), adds new ones.
void DataSet::syncFields()
{
    ++d->generation;
    DataSet* owner = this;
    std::vector<FieldDef>& defs = d->defs;
    std::vector<std::unique_ptr<Field>>& fields = d->fields;
    QHash<QString, int>& byName = d->byName;
    // The same names in the same order (a query opened again): the fields and the name index stay,
    // only their definitions change.
    if (fields.size() == defs.size()
        && std::equal(fields.begin(), fields.end(), defs.begin(),
                      [](const auto& f, const FieldDef& def) { return f && f->FieldName() == def.name; })) {
        // Updating the fields in place keeps Field pointers held by callers valid when the same
        // query is opened again.
        for (size_t i = 0; i < defs.size(); ++i) {
            Field& f = *fields[i];
            // Required may have been changed on the Field itself. That setting survives unless the
            // flag in the definition has changed too.
            if (f.m_def.required != defs[i].required)
                f.Required = defs[i].required;
            f.m_def = defs[i];
        }
        return;
    }
    // Fields not taken over from here are destroyed on return, so pointers to fields whose names
    // are gone become invalid.
    std::vector<std::unique_ptr<Field>> old = std::move(fields);
    fields.clear();
    byName.clear();
    // The old fields by upper-case name, in their order (a name may stand more than once).
    QHash<QString, std::vector<size_t>> oldByName;
    for (size_t j = 0; j < old.size(); ++j)
        if (old[j])
            oldByName[old[j]->FieldName().toUpper()].push_back(j);
    for (size_t i = 0; i < defs.size(); ++i) {
        const QString key = defs[i].name.toUpper();
        std::unique_ptr<Field> f;
        auto it = oldByName.find(key);
        if (it != oldByName.end() && !it->empty()) {
            // Fields of equal name are matched in order: with A, A before and A, A, B now, both
            // old fields are reused and only B is new.
            f = std::move(old[it->front()]);
            it->erase(it->begin());
            // Copied before the definition is overwritten, because the comparison of the required
            // flags below needs the old one.
            FieldDef previous = f->Def();
            f->m_def = defs[i];
            f->m_index = static_cast<int>(i);
            if (previous.required != defs[i].required)
                f->Required = defs[i].required;
        } else {
            f = std::make_unique<Field>(owner, static_cast<int>(i), defs[i]);
        }
        // When a name occurs twice the first field keeps it, and the later one can be reached by
        // index only.
        if (!byName.contains(key))
            byName.insert(key, static_cast<int>(i));
        fields.push_back(std::move(f));
    }
}

void DataSet::AddFieldDef(const FieldDef& def)
{
    if (Active())
        usage(QStringLiteral("Cannot perform this operation on an open dataset"));
    // Data fields come before calculated ones so that row values line up with the definitions.
    if (def.calculated) {
        d->defs.push_back(def);
    } else {
        // With ID and a calculated TOTAL defined, adding NAME gives ID, NAME, TOTAL. Inserting
        // before the first calculated field keeps the data fields in the order they were added.
        const auto firstCalc = std::find_if(d->defs.begin(), d->defs.end(), [](const FieldDef& x) { return x.calculated; });
        d->defs.insert(firstCalc, def);
    }
    syncFields();
}

void DataSet::AddCalcField(const QString& name, FieldType type, int size, int scale)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.scale = scale;
    def.calculated = true;
    def.readOnly = true;
    // Going through AddFieldDef brings the check for an open dataset and the rebuilding of the
    // fields.
    AddFieldDef(def);
}

void DataSet::ClearFieldDefs()
{
    if (Active())
        usage(QStringLiteral("Cannot perform this operation on an open dataset"));
    d->defs.clear();
    syncFields();
}

void DataSet::SetDataFieldDefs(const std::vector<FieldDef>& defs)
{
    // The same data fields again (a query opened once more): nothing to redo.
    const auto same = [](const FieldDef& a, const FieldDef& b) {
        return a.name == b.name && a.type == b.type && a.size == b.size && a.scale == b.scale
               && a.required == b.required && a.readOnly == b.readOnly && !a.calculated && !b.calculated
               && a.origin == b.origin;
    };
    // The data fields form the front part of the definitions, so its length and content are
    // compared alone. On a match the generation stays unchanged as well.
    const auto firstCalc = std::find_if(d->defs.begin(), d->defs.end(), [](const FieldDef& x) { return x.calculated; });
    if (static_cast<size_t>(firstCalc - d->defs.begin()) == defs.size()
        && std::equal(defs.begin(), defs.end(), d->defs.begin(), same))
        return;
    std::vector<FieldDef> all = defs;
    // The calculated fields were added by the program and are not part of the new list, so they
    // are carried over behind the data fields.
    for (const FieldDef& x : d->defs)
        if (x.calculated)
            all.push_back(x);
    d->defs = std::move(all);
    syncFields();
}

const std::vector<FieldDef>& DataSet::FieldDefs() const
{
    return d->defs;
}

std::uint64_t DataSet::Generation() const
{
    return d->generation;
}

void DataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    // Leftovers go before InternalOpen, which supplies the new rows and may also set the field
    // definitions.
    d->rows.clear();
    d->log.clear();
    InternalOpen();
    // Read only after InternalOpen, when the definitions are final. Resizing adds null places for
    // the calculated fields: 3 loaded values and 2 calculated fields give rows of 5.
    const size_t width = d->defs.size();
    for (auto& r : d->rows)
        r->values.resize(width);
    d->buffer.clear();
    d->editing.reset();
    // The state has to change before the view is built, because a filter reads its values through
    // RawValue, which gives null on a closed dataset.
    m_state = DataSetState::Browse;
    // Calculated before the view is built, since the filter and the sort may use calculated
    // fields.
    if (OnCalcFields && d->hasCalc())
        for (auto& r : d->rows)
            calcRow(r->values);
    rebuildView(nullptr);
    d->cur = d->view.empty() ? -1 : 0;
    // rebuildView sets this flag only for an empty view, so the start position is stated here.
    d->bof = true;
    d->eof = d->view.empty();
    DoOpen();
    if (AfterOpen)
        AfterOpen(*this);
    scrolled();
}

void DataSet::Close()
{
    if (!Active())
        return;
    // The last point at which the rows can be read. An unposted edit and pending changes are
    // discarded by what follows, without posting or applying them.
    if (BeforeClose)
        BeforeClose(*this);
    m_state = DataSetState::Inactive;
    ++d->generation;
    d->rows.clear();
    d->view.clear();
    d->log.clear();
    d->buffer.clear();
    d->editing.reset();
    d->cur = -1;
    d->eof = d->bof = true;
    if (AfterClose)
        AfterClose(*this);
}

int DataSet::FieldCount() const
{
    return static_cast<int>(d->fields.size());
}

Field& DataSet::Fields(int index)
{
    if (index < 0 || index >= FieldCount())
        usage(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *d->fields[static_cast<size_t>(index)];
}

Field* DataSet::FindField(const QString& name)
{
    // The name index holds upper-case names, so the lookup ignores case and surrounding blanks; an
    // unknown name gives null here and an exception in FieldByName.
    const auto it = d->byName.constFind(name.trimmed().toUpper());
    return it == d->byName.constEnd() ? nullptr : d->fields[static_cast<size_t>(*it)].get();
}

Field& DataSet::FieldByName(const QString& name)
{
    Field* f = FindField(name);
    if (!f) {
        const QString text = QStringLiteral("Field '%1' not found").arg(name);
        usage(Name.isEmpty() ? text : Name + QStringLiteral(": ") + text);
    }
    return *f;
}

std::vector<Field*> DataSet::AllFields()
{
    std::vector<Field*> r;
    for (auto& f : d->fields)
        r.push_back(f.get());
    return r;
}

// Navigation ----------------------------------------------------------------------------------

void DataSet::checkActive() const
{
    if (!Active())
        usage(kClosed);
}

void DataSet::scrolled()
{
    if (AfterScroll && d->disabled == 0)
        AfterScroll(*this);
}

void DataSet::First()
{
    checkActive();
    // Posts an open edit first; if that throws, the cursor has not been moved. The post can
    // rebuild the view, so its size is read only afterwards.
    CheckBrowseMode();
    d->cur = d->view.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->view.empty();
    scrolled();
}

void DataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    // An empty view gives 0 - 1 = -1, the value for no current row.
    d->cur = static_cast<int>(d->view.size()) - 1;
    d->eof = true;
    d->bof = d->view.empty();
    scrolled();
}

void DataSet::Next()
{
    checkActive();
    CheckBrowseMode();
    if (d->cur + 1 < static_cast<int>(d->view.size())) {
        ++d->cur;
        d->bof = false;
        d->eof = false;
        scrolled();
    } else {
        // At the last of 3 rows the cursor stays at index 2 and only the flag is set. A loop until
        // Eof thus handles the last row once, and no scroll event is sent because nothing moved.
        d->eof = true;
    }
}

void DataSet::Prior()
{
    checkActive();
    CheckBrowseMode();
    if (d->cur > 0) {
        --d->cur;
        d->bof = false;
        d->eof = false;
        scrolled();
    } else {
        // The first row stays current; the flag alone tells that there was nothing before it.
        d->bof = true;
    }
}

bool DataSet::Eof() const
{
    // A closed dataset counts as being at its end, so a loop until Eof does not start on it.
    return !Active() || d->eof;
}

bool DataSet::Bof() const
{
    return !Active() || d->bof;
}

int DataSet::RecordCount() const
{
    return Active() ? static_cast<int>(d->view.size()) : 0;
}

int DataSet::RecNo() const
{
    if (!Active())
        return 0;
    // The new record has no place in the view yet, although the cursor still points to the row
    // that was current before.
    if (m_state == DataSetState::Insert)
        return 0;
    return d->current() ? d->cur + 1 : 0;
}

void DataSet::SetRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    // A number outside 1 to the row count is ignored without an error, but an open edit has been
    // posted by then.
    if (recNo < 1 || recNo > static_cast<int>(d->view.size()))
        return;
    d->cur = recNo - 1;
    d->bof = d->eof = false;
    scrolled();
}

bool DataSet::Locate(const QStringList& fieldNames, const QVariantList& values, bool caseInsensitive)
{
    checkActive();
    CheckBrowseMode();
    if (fieldNames.size() != values.size())
        usage(QStringLiteral("Locate: %1 fields, %2 values").arg(fieldNames.size()).arg(values.size()));
    std::vector<int> idx;
    // Resolving the names before the search makes an unknown one throw even when there are no
    // rows.
    for (const QString& n : fieldNames)
        idx.push_back(FieldByName(n).Index());
    // Goes through the visible rows from the first one, whatever the cursor position, so filtered
    // and deleted rows are not found. With an empty field list the first row matches.
    for (size_t i = 0; i < d->view.size(); ++i) {
        const RowData* r = d->view[i];
        bool match = true;
        for (size_t k = 0; k < idx.size() && match; ++k) {
            const QVariant& v = r->values[static_cast<size_t>(idx[k])];
            const QVariant& want = values[static_cast<qsizetype>(k)];
            match = dbvalue::compare(v, want, caseInsensitive) == 0;
        }
        if (match) {
            d->cur = static_cast<int>(i);
            d->bof = d->eof = false;
            scrolled();
            return true;
        }
    }
    return false;
}

// Values ----------------------------------------------------------------------------------------

QVariant DataSet::RawValue(int index) const
{
    if (!Active())
        return QVariant();
    const auto i = static_cast<size_t>(index);
    // Tested before the state, because a filter can run in Browse and a calculation can start
    // during an edit; both must see the row they were called for.
    if (d->probe)
        return i < d->probe->size() ? (*d->probe)[i] : QVariant();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return i < d->buffer.size() ? d->buffer[i] : QVariant();
    const RowData* r = d->current();
    return r && i < r->values.size() ? r->values[i] : QVariant();
}

QVariant DataSet::RawOldValue(int index) const
{
    if (!Active())
        return QVariant();
    const auto i = static_cast<size_t>(index);
    if (m_state == DataSetState::Insert)
        return QVariant();
    // During an edit the stored row still holds the values from before it.
    const RowData* r = m_state == DataSetState::Edit ? d->editing.get() : d->current();
    if (!r)
        return QVariant();
    // Old values are those from before the first change still pending. For a field loaded as 5 and
    // posted as 7 this gives 5, and a further edit to 9 still gives 5 through the next branch.
    if (m_state != DataSetState::Edit && (r->status == UpdateStatus::Modified || r->status == UpdateStatus::Deleted)
        && i < r->original.size())
        return r->original[i];
    if (m_state == DataSetState::Edit && r->status == UpdateStatus::Modified && i < r->original.size())
        return r->original[i];
    return i < r->values.size() ? r->values[i] : QVariant();
}

void DataSet::SetRawValue(int index, const QVariant& v)
{
    checkActive();
    const auto i = static_cast<size_t>(index);
    const FieldDef& def = d->defs[i];
    // A calculation writes into the row it was called for, and only into calculated fields, so it
    // cannot change data behind the log's back.
    if (m_state == DataSetState::CalcFields && d->probe) {
        if (!def.calculated)
            usage(kNotEditing);
        (*d->probe)[i] = v;
        return;
    }
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        usage(kNotEditing);
    d->buffer[i] = v;
    // Calculated fields follow each change of a data field, so they are current while the record
    // is still being edited.
    if (!def.calculated && OnCalcFields && d->hasCalc())
        calcRow(d->buffer);
}

void DataSet::calcRow(std::vector<QVariant>& values)
{
    // Cleared first, so a field that the handler leaves unset becomes null instead of keeping an
    // outdated result. Callers must have checked that OnCalcFields is set.
    for (size_t i = 0; i < d->defs.size() && i < values.size(); ++i)
        if (d->defs[i].calculated)
            values[i] = QVariant();
    // Saved and restored, also when the handler throws, because a calculation can start in the
    // middle of an edit and has to return to it.
    std::vector<QVariant>* savedProbe = d->probe;
    const DataSetState savedState = m_state;
    d->probe = &values;
    m_state = DataSetState::CalcFields;
    try {
        OnCalcFields(*this);
    } catch (...) {
        d->probe = savedProbe;
        m_state = savedState;
        throw;
    }
    d->probe = savedProbe;
    m_state = savedState;
}

void DataSet::rebuildView(const RowData* keep)
{
    ++d->generation;
    const int oldCur = d->cur;
    d->view.clear();
    for (auto& r : d->rows) {
        // Deleted rows stay in storage for the log but are not visible.
        if (r->status == UpdateStatus::Deleted)
            continue;
        if (d->filter) {
            std::vector<QVariant>* savedProbe = d->probe;
            // Lets the predicate read this row through the ordinary field functions, without
            // moving the cursor.
            d->probe = &r->values;
            bool ok;
            try {
                ok = d->filter(*this);
            } catch (...) {
                d->probe = savedProbe;
                throw;
            }
            d->probe = savedProbe;
            if (!ok)
                continue;
        }
        d->view.push_back(r.get());
    }
    if (d->sortField >= 0) {
        const auto f = static_cast<size_t>(d->sortField);
        const bool desc = d->sortDescending;
        // The stable sort keeps rows with equal values in storage order, in both directions. Text
        // is compared without regard to case.
        std::stable_sort(d->view.begin(), d->view.end(), [f, desc](const RowData* a, const RowData* b) {
            const int c = dbvalue::compare(a->values[f], b->values[f], true);
            return desc ? c > 0 : c < 0;
        });
    }
    const int n = static_cast<int>(d->view.size());
    d->cur = -1;
    if (keep) {
        // The cursor follows the row itself, wherever the sort has put it.
        const auto it = std::find(d->view.begin(), d->view.end(), keep);
        if (it != d->view.end())
            d->cur = static_cast<int>(it - d->view.begin());
    }
    // Without a row to follow, the old position is kept as far as possible. Of 5 rows, deleting
    // index 2 leaves the next row at 2, and deleting index 4 moves the cursor to 3.
    if (d->cur < 0 && n > 0)
        d->cur = std::clamp(oldCur, 0, n - 1);
    // With rows present both flags are cleared, even on the first row; callers that mean the start
    // or the end set them afterwards.
    d->eof = n == 0;
    d->bof = n == 0;
}

// Editing ---------------------------------------------------------------------------------------

void DataSet::beginInsert(bool append)
{
    checkActive();
    CheckBrowseMode();
    if (BeforeInsert)
        BeforeInsert(*this);
    // Remembered as a row and not as a position, because the row is looked up in storage order
    // when the record is posted.
    d->insertBefore = append ? nullptr : d->current();
    d->buffer.assign(d->defs.size(), QVariant());
    d->editing.reset();
    // Set before the handler runs, because fields accept default values only in an editing state.
    m_state = DataSetState::Insert;
    try {
        DoOnNewRecord();
        if (OnCalcFields && d->hasCalc())
            calcRow(d->buffer);
    } catch (...) {
        // A failing handler or calculation drops the new record, and the row that was current
        // before is current again.
        m_state = DataSetState::Browse;
        d->buffer.clear();
        throw;
    }
    if (AfterInsert)
        AfterInsert(*this);
    scrolled();
}

void DataSet::DoOnNewRecord()
{
    if (OnNewRecord)
        OnNewRecord(*this);
}

void DataSet::DoBeforePost()
{
    if (BeforePost)
        BeforePost(*this);
}

void DataSet::Append()
{
    beginInsert(true);
}

void DataSet::Insert()
{
    beginInsert(false);
}

void DataSet::Edit()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    // With no row to edit, a new record is started instead.
    if (!d->current()) {
        Append();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(*this);
    d->editing = nullptr;
    // The view holds plain pointers, so the owning pointer is looked up; it keeps the row alive
    // during the edit and goes into the log on Post.
    for (auto& r : d->rows)
        if (r.get() == d->current())
            d->editing = r;
    d->buffer = d->editing->values;
    m_state = DataSetState::Edit;
    if (AfterEdit)
        AfterEdit(*this);
}

void DataSet::Post()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // Runs before the required fields are checked, so a handler can still fill them. An exception
    // from here or from the check leaves the record open for editing.
    DoBeforePost();
    for (size_t i = 0; i < d->fields.size(); ++i) {
        const Field& f = *d->fields[i];
        if (f.Required && !f.Def().calculated && (d->buffer[i].isNull() || !d->buffer[i].isValid()))
            throw DbError(DbError::Kind::RequiredField,
                          QStringLiteral("Field '%1' must have a value")
                              .arg(f.DisplayLabel.isEmpty() ? f.FieldName() : f.DisplayLabel));
    }
    if (OnCalcFields && d->hasCalc())
        calcRow(d->buffer);

    // Snapshot for undoing the post when an immediate write fails.
    const bool inserting = m_state == DataSetState::Insert;
    std::shared_ptr<RowData> row;
    RowData before;
    bool wasLogged = false;
    if (inserting) {
        row = std::make_shared<RowData>();
        row->values = d->buffer;
        row->status = UpdateStatus::Inserted;
        auto pos = d->rows.end();
        // If the row to insert before is no longer there, the search ends at the end and the new
        // row is appended.
        if (d->insertBefore)
            pos = std::find_if(d->rows.begin(), d->rows.end(), [this](const auto& p) { return p.get() == d->insertBefore; });
        d->rows.insert(pos, row);
        d->log.push_back(row);
    } else {
        row = d->editing;
        before = *row;
        wasLogged = d->inLog(row.get());
        bool changed = false;
        // Only data fields count as a change. A post that alters nothing but calculated values
        // adds nothing to the log.
        for (size_t i = 0; i < d->defs.size(); ++i)
            if (!d->defs[i].calculated && dbvalue::compare(row->values[i], d->buffer[i], false) != 0)
                changed = true;
        // The original is taken at the first change only: 5 posted as 7 and then as 9 keeps 5 and
        // one log entry. An inserted row stays Inserted, as it has no earlier values.
        if (changed && row->status == UpdateStatus::Unmodified) {
            row->original = row->values;
            row->status = UpdateStatus::Modified;
        }
        row->values = d->buffer;
        if (changed && !wasLogged)
            d->log.push_back(row);
    }
    const std::vector<QVariant> buffer = d->buffer;
    // The edit is closed and the view rebuilt before anything is applied, so ApplyImmediate finds
    // the dataset in Browse with the posted row stored.
    m_state = DataSetState::Browse;
    d->buffer.clear();
    d->editing.reset();
    rebuildView(row.get());
    if (!CachedUpdates && UpdatesPending()) {
        try {
            ApplyImmediate();
        } catch (...) {
            // Takes the post back and reopens the record with the values entered, so that they can
            // be corrected and posted again.
            if (inserting) {
                d->removeFromLog(row.get());
                d->removeRow(row.get());
                m_state = DataSetState::Insert;
            } else {
                *row = before;
                // An entry from an earlier post has to stay; only the one made by this post is
                // removed.
                if (!wasLogged)
                    d->removeFromLog(row.get());
                d->editing = row;
                m_state = DataSetState::Edit;
            }
            rebuildView(inserting ? nullptr : row.get());
            // Filled last from the copy, since the buffer was cleared when the edit was closed.
            d->buffer = buffer;
            throw;
        }
    }
    if (AfterPost)
        AfterPost(*this);
}

void DataSet::Cancel()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    const bool inserting = m_state == DataSetState::Insert;
    // The stored row was not touched by the edit, so leaving the state and clearing the buffer
    // undoes everything.
    m_state = DataSetState::Browse;
    d->buffer.clear();
    d->editing.reset();
    if (AfterCancel)
        AfterCancel(*this);
    // The cursor has not moved, but the current record changes from the new one back to the row it
    // points to.
    if (inserting)
        scrolled();
}

void DataSet::Delete()
{
    checkActive();
    // A record not yet posted is in no list, so cancelling it is the whole deletion.
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    // Unposted changes are dropped first, so the original kept below comes from stored values.
    if (m_state == DataSetState::Edit)
        Cancel();
    RowData* cur = d->current();
    if (!cur)
        usage(kEmpty);
    if (BeforeDelete)
        BeforeDelete(*this);
    std::shared_ptr<RowData> row;
    for (auto& r : d->rows)
        if (r.get() == cur)
            row = r;
    // A copy of the row for undoing the deletion when applying it fails.
    const RowData before = *row;
    const bool wasLogged = d->inLog(cur);
    const int position = d->cur;
    // A row still marked Inserted has not been applied, so it disappears together with its log
    // entry and leaves nothing to write.
    if (row->status == UpdateStatus::Inserted) {
        d->removeFromLog(cur);
        d->removeRow(cur);
    } else {
        // A row already modified keeps the original from its first change, which is also what a
        // cancel brings back.
        if (row->status == UpdateStatus::Unmodified)
            row->original = row->values;
        row->status = UpdateStatus::Deleted;
        if (!wasLogged)
            d->log.push_back(row);
    }
    d->cur = position;
    rebuildView(nullptr);
    if (!CachedUpdates && UpdatesPending()) {
        try {
            ApplyImmediate();
        } catch (...) {
            *row = before;
            if (before.status == UpdateStatus::Inserted) {
                d->rows.push_back(row);
            }
            // An entry made by this deletion goes, and one that existed before is put back if it
            // has been removed meanwhile.
            if (!wasLogged)
                d->removeFromLog(row.get());
            else if (!d->inLog(row.get()))
                d->log.push_back(row);
            rebuildView(row.get());
            throw;
        }
    }
    if (AfterDelete)
        AfterDelete(*this);
    // Another row, or none, has taken the place of the deleted one.
    scrolled();
}

void DataSet::CheckBrowseMode()
{
    // Callers run this before they move the cursor; an exception from Post passes through and
    // stops them.
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        Post();
}

// Cached updates --------------------------------------------------------------------------------

bool DataSet::UpdatesPending() const
{
    return !d->log.empty();
}

int DataSet::ChangeCount() const
{
    return static_cast<int>(d->log.size());
}

UpdateStatus DataSet::RowUpdateStatus() const
{
    if (m_state == DataSetState::Insert)
        return UpdateStatus::Inserted;
    const RowData* r = d->current();
    return r ? r->status : UpdateStatus::Unmodified;
}

void DataSet::CommitUpdates()
{
    // Makes the current values the new starting point. It changes memory only, so the changes must
    // have been written before.
    for (auto& r : d->log) {
        if (r->status == UpdateStatus::Deleted) {
            d->removeRow(r.get());
        } else {
            r->status = UpdateStatus::Unmodified;
            r->original.clear();
        }
    }
    d->log.clear();
    // Deleted rows left the view when they were deleted, so the current row is not one of those
    // just removed.
    if (Active())
        rebuildView(d->current());
}

void DataSet::CancelUpdates()
{
    if (Active())
        Cancel();
    const RowData* keep = d->current();
    // Undone from the newest entry to the oldest. The log still owns the rows here, so a removed
    // row stays valid until the log is cleared.
    for (auto it = d->log.rbegin(); it != d->log.rend(); ++it) {
        RowData* r = it->get();
        if (r->status == UpdateStatus::Inserted) {
            if (keep == r)
                keep = nullptr;
            d->removeRow(r);
        } else {
            // Serves modified and deleted rows alike; a deleted one becomes visible again once the
            // view is rebuilt.
            r->values = r->original;
            r->original.clear();
            r->status = UpdateStatus::Unmodified;
        }
    }
    d->log.clear();
    if (Active()) {
        if (OnCalcFields && d->hasCalc())
            for (auto& r : d->rows)
                calcRow(r->values);
        rebuildView(keep);
    }
}

std::vector<DataSet::Change> DataSet::PendingChanges() const
{
    std::vector<Change> r;
    for (const auto& row : d->log) {
        Change c;
        c.status = row->status;
        c.values = row->values;
        // An inserted row gets nulls in the same number as its values, so both lists can be read
        // with one index.
        c.oldValues = row->status == UpdateStatus::Inserted ? std::vector<QVariant>(row->values.size()) : row->original;
        // Sharing the row keeps it alive for the caller, even if it leaves the dataset in the
        // meantime.
        c.row = row;
        r.push_back(std::move(c));
    }
    return r;
}

const std::vector<std::shared_ptr<DataSet::RowData>>& DataSet::Rows() const
{
    return d->rows;
}

void DataSet::SetRows(std::vector<std::vector<QVariant>> rows)
{
    ++d->generation;
    d->rows.clear();
    d->log.clear();
    d->rows.reserve(rows.size());
    for (auto& values : rows) {
        auto r = std::make_shared<RowData>();
        r->values = std::move(values);
        // Short rows are filled up with nulls, which makes room for the calculated fields.
        r->values.resize(d->defs.size());
        d->rows.push_back(std::move(r));
    }
    // While the dataset is closed, as it is when InternalOpen starts, the rows are only stored;
    // Open then does the calculation and builds the view.
    if (Active()) {
        if (OnCalcFields && d->hasCalc())
            for (auto& r : d->rows)
                calcRow(r->values);
        rebuildView(nullptr);
        // rebuildView would keep the old position, which means nothing among new rows, so the
        // cursor is put on the first one.
        d->cur = d->view.empty() ? -1 : 0;
        d->bof = true;
        d->eof = d->view.empty();
    }
}

// Filters, sort, controls -----------------------------------------------------------------------

void DataSet::SetFilter(std::function<bool(DataSet&)> predicate)
{
    // Set before the open edit is posted, so that post already rebuilds the view with the new
    // filter.
    d->filter = std::move(predicate);
    if (Active()) {
        CheckBrowseMode();
        rebuildView(nullptr);
        // The cursor goes to the first visible row, even if the row that was current still passes
        // the filter.
        d->cur = d->view.empty() ? -1 : 0;
        scrolled();
    }
}

void DataSet::ClearFilter()
{
    // An empty function counts as no filter when the view is built.
    SetFilter({});
}

bool DataSet::Filtered() const
{
    return static_cast<bool>(d->filter);
}

void DataSet::SortBy(const QString& fieldName, bool descending)
{
    // An empty name ends sorting and brings back the storage order. An unknown name throws before
    // any setting has changed.
    d->sortField = fieldName.isEmpty() ? -1 : FieldByName(fieldName).Index();
    d->sortDescending = descending;
    if (Active()) {
        CheckBrowseMode();
        // The order is applied again on each rebuild, so a row posted later moves to its sorted
        // place with the cursor on it.
        rebuildView(d->current());
    }
}

void DataSet::DisableControls()
{
    // Calls nest: after two of them, AfterScroll resumes with the second EnableControls.
    ++d->disabled;
}

void DataSet::EnableControls()
{
    // Surplus calls are ignored, so the count cannot go negative. Scroll events held back in the
    // meantime are not sent afterwards.
    if (d->disabled > 0)
        --d->disabled;
}
