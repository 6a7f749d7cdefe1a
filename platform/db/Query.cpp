/*
 * Runs a statement with :NAME parameters and turns cached changes back into SQL. SetSQL gets the
 * parameter names from ParseParams; InternalOpen or describe then runs the statement and records
 * in m_columns which table and column stand behind each field. ApplyChangesOf builds its INSERT,
 * UPDATE and DELETE statements from that record, for this query's own change log (ApplyUpdates) or
 * for that of a client dataset. SetSQL empties m_columns and m_keyCache, so both are built again
 * for the new text.
 */
#include "platform/db/Query.h"

#include "platform/db/ConnectionImpl.h"

#include <QRegularExpression>

using namespace fbdb;

// ---------------------------------------------------------------------------------------------
// Parameter parsing

namespace {
// Plain ASCII ranges: QChar::isLetter would also accept accented letters, which an unquoted SQL
// name cannot hold.
bool identStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}

bool identChar(QChar c)
{
    const char16_t u = c.unicode();
    return identStart(c) || (u >= u'0' && u <= u'9') || u == u'$';
}

// Skips a comment or quoted text starting at i; returns the index after it, or i when none starts there.
qsizetype skipQuotedOrComment(const QString& sql, qsizetype i)
{
    const qsizetype n = sql.size();
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < n) {
            if (sql[j] == c) {
                // A doubled quote stands for one quote inside the text, so the scan goes on:
                // 'a''b' is a single literal of six characters, and the index returned is 6. Text
                // that is never closed runs to the end of the statement.
                if (j + 1 < n && sql[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
        // Returns the index of the line break itself, which the callers then pass over as an
        // ordinary blank.
        const qsizetype e = sql.indexOf(u'\n', i);
        return e < 0 ? n : e;
    }
    if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
        const qsizetype e = sql.indexOf(QLatin1String("*/"), i + 2);
        return e < 0 ? n : e + 2;
    }
    return i;
}

// The first words of a statement, comments skipped, upper case.
QStringList leadingWords(const QString& sql, int count)
{
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n && words.size() < count) {
        if (sql[i].isSpace()) {
            ++i;
            continue;
        }
        const qsizetype j = skipQuotedOrComment(sql, i);
        if (j != i) {
            // A comment is stepped over, but quoted text ends the search, since no keyword is
            // looked for behind it.
            if (sql[i] == u'\'' || sql[i] == u'"')
                break;
            i = j;
            continue;
        }
        if (!identStart(sql[i]))
            break;
        qsizetype e = i;
        while (e < n && identChar(sql[e]))
            ++e;
        words << sql.mid(i, e - i).toUpper();
        i = e;
    }
    return words;
}
} // namespace

// Goes through the text once, stepping over quotes, comments and whole words, and swaps each
// parameter for a question mark. For WHERE A = :id OR B = :id it returns ID twice and WHERE A = ?
// OR B = ?, since each mark needs a value of its own at its position. The names come back in upper
// case. positionalSql may be null when just the names are wanted, as in SetSQL.
QStringList ParseParams(const QString& sql, QString* positionalSql)
{
    QStringList names;
    const QStringList head = leadingWords(sql, 2);
    // QStringList::value gives an empty string when there is no such word, so an empty statement
    // simply has no parameters.
    const QString first = head.value(0);
    // PSQL bodies use :NAME for their own variables: DDL takes no parameters, and EXECUTE BLOCK takes
    // them only in its header, before the AS of the body.
    const bool ddl = first == QLatin1String("CREATE") || first == QLatin1String("ALTER")
                     || first == QLatin1String("RECREATE") || first == QLatin1String("DROP")
                     || first == QLatin1String("DECLARE") || first == QLatin1String("COMMENT");
    const bool block = first == QLatin1String("EXECUTE") && head.value(1) == QLatin1String("BLOCK");
    const QStringView text(sql);
    const qsizetype n = sql.size();
    // The text goes into out in runs: sql[copied, i) is still to be copied.
    QString out;
    if (positionalSql)
        out.reserve(n);
    qsizetype copied = 0;
    const auto copyUpTo = [&](qsizetype end) {
        if (positionalSql && end > copied)
            out.append(text.mid(copied, end - copied));
        copied = end;
    };
    qsizetype i = 0;
    int depth = 0;
    bool scanning = !ddl;
    while (scanning && i < n) {
        const qsizetype j = skipQuotedOrComment(sql, i);
        if (j != i) {
            i = j;
            continue;
        }
        const QChar c = sql[i];
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u':' && i + 1 < n && identStart(sql[i + 1]) && (i == 0 || sql[i - 1] != u':')) {
            qsizetype e = i + 1;
            while (e < n && identChar(sql[e]))
                ++e;
            copyUpTo(i);
            names << text.mid(i + 1, e - i - 1).toString().toUpper();
            if (positionalSql)
                out += u'?';
            // Both indexes move past the name, so the next run copied starts behind it and the
            // name itself stays out of the text.
            i = copied = e;
            continue;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            // Steps over both colons of a cast together, so that in A::INTEGER the type is not
            // taken for a parameter.
            i += 2;
            continue;
        } else if (identStart(c) && (i == 0 || !identChar(sql[i - 1]))) {
            qsizetype e = i;
            while (e < n && identChar(sql[e]))
                ++e;
            // The depth test tells the AS before the body from one inside brackets. In EXECUTE
            // BLOCK (X INTEGER = :P) AS ... :X the scan finds P, comes back to depth 0, stops at
            // AS and leaves :X to the body; the AS in a header's CAST(:P AS INTEGER) is at a
            // greater depth and does not stop it.
            if (block && depth == 0 && e - i == 2 && text.mid(i, 2).compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)
                scanning = false;
            i = e;
            continue;
        }
        ++i;
    }
    // Copies the tail after the last parameter. For DDL, where nothing was scanned, that is the
    // whole statement unchanged.
    copyUpTo(n);
    if (positionalSql)
        *positionalSql = out;
    return names;
}

// ---------------------------------------------------------------------------------------------
// Param

QString Param::AsString() const
{
    return dbvalue::toString(m_value);
}

int Param::AsInteger() const
{
    return static_cast<int>(dbvalue::toInt64(m_value));
}

// ---------------------------------------------------------------------------------------------
// ParamSet

Param& ParamSet::At(int index)
{
    if (index < 0 || index >= Count())
        throw DbError(DbError::Kind::Usage, QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[static_cast<size_t>(index)];
}

Param* ParamSet::Find(const QString& name)
{
    for (Param& p : m_items)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param& ParamSet::ByName(const QString& name)
{
    Param* p = Find(name);
    if (!p)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Parameter '%1' not found").arg(name));
    return *p;
}

// The reference points into a vector, so adding another new name may move the items and leave it
// dangling; the same goes for pointers from Find.
Param& ParamSet::Add(const QString& name)
{
    if (Param* p = Find(name))
        return *p;
    m_items.emplace_back(name);
    return m_items.back();
}

ParamList ParamSet::Values() const
{
    ParamList list;
    for (const Param& p : m_items)
        list.emplace_back(p.Name(), p.Value());
    return list;
}

// ---------------------------------------------------------------------------------------------
// Query

Query::Query(Connection* connection)
    : m_connection(connection)
{
}

Query::~Query() = default;

void Query::SetConnection(Connection* c)
{
    Close();
    m_connection = c;
}

Connection& Query::connection() const
{
    if (!m_connection)
        throw DbError(DbError::Kind::Usage, QStringLiteral("%1: Connection not defined").arg(Name));
    return *m_connection;
}

void Query::SetSQL(const QString& sql)
{
    Close();
    m_sql = sql;
    // Built beside m_params, which still holds the old values. Going from :A and :B to :B and :C
    // keeps the value of B, drops A and starts C as null. A name that occurs twice in the text
    // becomes one parameter.
    ParamSet params;
    for (const QString& name : ParseParams(sql, nullptr)) {
        if (params.Find(name))
            continue;
        Param& p = params.Add(name);
        if (const Param* old = m_params.Find(name))
            p.SetValue(old->Value());
    }
    m_params = std::move(params);
    m_columns.clear();
    m_keyCache.clear();
}

int Query::ParamCount() const
{
    return m_params.Count();
}

Param& Query::Params(int index)
{
    return m_params.At(index);
}

Param* Query::FindParam(const QString& name)
{
    return m_params.Find(name);
}

Param& Query::ParamByName(const QString& name)
{
    return m_params.ByName(name);
}

void Query::Open()
{
    // An open query keeps its rows here, so changed parameter values take effect after a Close or
    // through Refresh.
    if (Active())
        return;
    connection().updateActivity();
    DataSet::Open();
}

namespace {
// Field names of result columns: repeated names get a suffix, as the class library does: ID, ID_1, ...
std::vector<QString> fieldNames(const std::vector<Column>& columns)
{
    std::vector<QString> names;
    QStringList used;
    for (const Column& col : columns) {
        QString name = col.name;
        // Tries suffixes until the name is free, and a real column can take one first: ID, ID_1,
        // ID become ID, ID_1, ID_2. Names are compared in upper case, so Id and ID clash too.
        for (int k = 1; used.contains(name.toUpper()); ++k)
            name = col.name + QLatin1Char('_') + QString::number(k);
        used << name.toUpper();
        names.push_back(name);
    }
    return names;
}
} // namespace

void Query::InternalOpen()
{
    Connection& c = connection();
    Result r = c.impl()->run(Connection::Impl::resolve(m_sql, m_params.Values()), Fetch::All);
    if (r.columns.empty())
        throw DbError(DbError::Kind::Usage, QStringLiteral("%1: the statement returns no result set").arg(Name));
    const std::vector<QString> names = fieldNames(r.columns);
    std::vector<FieldDef> defs;
    m_columns.clear();
    for (size_t i = 0; i < r.columns.size(); ++i) {
        FieldDef def = r.columns[i].fieldDef();
        def.name = names[i];
        defs.push_back(def);
        // Keeps the unique field name beside the real table and column, so that a field named ID_1
        // can still be written to the column ID of its table.
        m_columns.push_back({names[i], r.columns[i].relation, r.columns[i].field});
    }
    SetDataFieldDefs(defs);
    SetRows(std::move(r.rows));
}

// The statement prepared and its cursor opened without fetching: the result columns only.
void Query::describe()
{
    Connection& c = connection();
    const Result r = c.impl()->run(Connection::Impl::resolve(m_sql, m_params.Values()), Fetch::None);
    if (r.columns.empty())
        throw DbError(DbError::Kind::Usage, QStringLiteral("%1: the statement returns no result set").arg(Name));
    const std::vector<QString> names = fieldNames(r.columns);
    m_columns.clear();
    for (size_t i = 0; i < r.columns.size(); ++i)
        m_columns.push_back({names[i], r.columns[i].relation, r.columns[i].field});
}

void Query::Close()
{
    DataSet::Close();
}

void Query::Refresh()
{
    // Read before Close, which gives up the rows. The position is a row number and not a key: from
    // row 10, with 7 rows coming back, the query ends on row 7, and rows added further up put a
    // different record under the cursor.
    const int recNo = RecNo();
    Close();
    Open();
    if (recNo > 0)
        SetRecNo(std::min(recNo, RecordCount()));
}

long long Query::ExecSQL()
{
    Connection& c = connection();
    c.updateActivity();
    // The count is stored after the run, so a statement that throws leaves RowsAffected at its
    // earlier value.
    m_rowsAffected = c.impl()->run(Connection::Impl::resolve(m_sql, m_params.Values()), Fetch::None).affected;
    return m_rowsAffected;
}

// ---------------------------------------------------------------------------------------------
// Cached updates

QString SqlIdentifier(const QString& name, bool anyCase)
{
    static const QRegularExpression upper(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    static const QRegularExpression either(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    // The server upper-cases an unquoted name, so a column stored as Name must be quoted or it
    // would be looked up as NAME. Here ORDER_ID stays as it is, Order Id gets quotes around it,
    // and a quote inside a name is doubled.
    if ((anyCase ? either : upper).match(name).hasMatch())
        return name;
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

namespace {
const char* const kSavepoint = "VM_APPLY_UPDATES";
} // namespace

QString Query::UpdateTable() const
{
    if (!m_updateTable.isEmpty()) {
        static const QRegularExpression regular(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
        // The result is compared exactly with the relation names of the columns and with
        // RDB$RELATION_NAME, where unquoted names are stored in upper case: orders becomes ORDERS,
        // while a name with a blank in it is kept as given.
        return regular.match(m_updateTable).hasMatch() ? m_updateTable.toUpper() : m_updateTable;
    }
    // In a join the first column that has a table decides, so the order of the select list matters
    // unless SetUpdateTable was called.
    for (const ResultColumn& c : m_columns)
        if (!c.relation.isEmpty())
            return c.relation;
    return QString();
}

QStringList Query::primaryKey(const QString& table)
{
    for (const auto& k : m_keyCache)
        if (k.first == table)
            return k.second;
    QStringList key;
    // TRIM removes the blanks that pad the system tables' names; with them the names would not
    // match those in m_columns. An empty answer is cached as well, so a table without a primary
    // key is asked about once.
    const auto rows = connection().selectAll(
        QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) AS FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C "
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "WHERE C.RDB$RELATION_NAME = :TABLE_NAME AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                       "ORDER BY S.RDB$FIELD_POSITION"),
        {{QStringLiteral("TABLE_NAME"), table}});
    for (const Row& r : rows)
        key << dbvalue::toString(r.values.at(0));
    m_keyCache.emplace_back(table, key);
    return key;
}

int Query::ApplyUpdates(ChangeLog log)
{
    if (!Active())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Cannot perform this operation on a closed dataset"));
    CheckBrowseMode();
    const int written = ApplyChangesOf(*this);
    if (log == ChangeLog::Clear)
        CommitUpdates();
    return written;
}

// Maps the source's fields to columns of the update table, picks the key and written fields, then
// sends at most one statement per change, in the order of the log. The first failure undoes them
// all and is thrown on.
int Query::ApplyChangesOf(DataSet& source)
{
    const std::vector<Change> changes = source.PendingChanges();
    if (changes.empty())
        return 0;
    Connection& conn = connection();
    if (m_columns.empty())
        describe();
    const QString table = UpdateTable();
    if (table.isEmpty())
        throw DbError(DbError::Kind::Usage, QStringLiteral("%1: Update table undefined").arg(Name));

    // The column of the update table behind each field of the source, by field index (empty: none).
    const std::vector<Field*> fields = source.AllFields();
    // Fields that are calculated, computed or from another table keep an empty entry and are never
    // written. With the update table ORDERS, the fields ID and QTY from it and NAME from CUSTOMERS
    // give {ID, QTY, empty}.
    std::vector<QString> columns(fields.size());
    for (Field* f : fields) {
        if (f->Def().calculated)
            continue;
        for (const ResultColumn& c : m_columns)
            if (c.name.compare(f->FieldName(), Qt::CaseInsensitive) == 0) {
                if (c.relation == table)
                    columns[static_cast<size_t>(f->Index())] = c.column;
                break;
            }
    }
    const auto columnOf = [&columns](int i) { return columns[static_cast<size_t>(i)]; };
    std::vector<int> writable;
    std::vector<int> keys;
    for (Field* f : fields) {
        const int i = f->Index();
        if (columnOf(i).isEmpty())
            continue;
        // A read-only field can still serve as a key; the readOnly test applies to the written
        // columns alone.
        if (f->InKey)
            keys.push_back(i);
        if (f->InUpdate && !f->Def().readOnly)
            writable.push_back(i);
    }
    if (keys.empty()) {
        for (const QString& column : primaryKey(table)) {
            const auto it = std::find(columns.begin(), columns.end(), column);
            if (it == columns.end()) {
                // A partial key is worse than none: with a key of ORDER_ID and LINE_NO and just
                // ORDER_ID among the fields, an UPDATE or DELETE would hit all lines of the order.
                // The list is emptied so that the check below refuses the changes.
                keys.clear();
                break;
            }
            keys.push_back(static_cast<int>(it - columns.begin()));
        }
    }
    // Inserts can do without a key; they are then sent without a RETURNING clause.
    const bool needKeys = std::any_of(changes.begin(), changes.end(),
                                      [](const Change& c) { return c.status != UpdateStatus::Inserted; });
    if (keys.empty() && needKeys)
        throw DbError(DbError::Kind::Usage, QStringLiteral("%1: key fields undefined for table %2").arg(Name, table));

    // Builds the condition from the old values, as the edit may have changed the key itself. A
    // null needs IS NULL because a comparison with = never matches it: old keys 7 and null give ID
    // = :K0 AND PART = nothing but PART IS NULL.
    const auto whereKeys = [&](const std::vector<QVariant>& old, ParamList& params) {
        QStringList parts;
        for (int k : keys) {
            const QVariant& v = old[static_cast<size_t>(k)];
            const QString col = SqlIdentifier(columnOf(k));
            if (v.isNull() || !v.isValid()) {
                parts << col + QStringLiteral(" IS NULL");
            } else {
                const QString p = QStringLiteral("K%1").arg(params.size());
                parts << col + QStringLiteral(" = :") + p;
                params.emplace_back(p, v);
            }
        }
        return parts.join(QStringLiteral(" AND "));
    };

    // Key values returned for one inserted row, held back until all changes have succeeded, so
    // that a failure leaves the source's rows untouched.
    struct KeyUpdate {
        std::shared_ptr<RowData> row;
        std::vector<std::pair<int, QVariant>> values;
    };
    std::vector<KeyUpdate> returned;
    // An open transaction belongs to the caller: a savepoint then marks where these changes begin,
    // so a failure undoes them without the caller's earlier work, and the commit is left to the
    // caller.
    const bool own = !conn.inTransaction();
    if (own)
        conn.startTransaction();
    else
        conn.execute(QStringLiteral("SAVEPOINT %1").arg(QLatin1String(kSavepoint)));
    int written = 0;
    try {
        for (const Change& ch : changes) {
            ParamList params;
            QString sql;
            if (ch.status == UpdateStatus::Inserted) {
                QStringList cols, vals;
                for (int i : writable) {
                    const QVariant& v = ch.values[static_cast<size_t>(i)];
                    // Nulls are left out of the column list so that the column's default applies;
                    // an explicit NULL would override it.
                    if (v.isNull() || !v.isValid())
                        continue;
                    const QString p = QStringLiteral("V%1").arg(params.size());
                    cols << SqlIdentifier(columnOf(i));
                    vals << QLatin1Char(':') + p;
                    params.emplace_back(p, v);
                }
                sql = QStringLiteral("INSERT INTO %1 ").arg(SqlIdentifier(table))
                      + (cols.isEmpty() ? QStringLiteral("DEFAULT VALUES")
                                        : QStringLiteral("(%1) VALUES (%2)").arg(cols.join(u','), vals.join(u',')));
                // Keys the database fills (generators, triggers) come back into the row.
                QStringList back;
                for (int k : keys)
                    back << SqlIdentifier(columnOf(k));
                if (!back.isEmpty()) {
                    sql += QStringLiteral(" RETURNING ") + back.join(u',');
                    const Row r = conn.selectOne(sql, params);
                    KeyUpdate ku{ch.row, {}};
                    // The values come back in the order of the RETURNING list, which was built
                    // from keys, so position j belongs to the field keys[j].
                    for (size_t j = 0; j < keys.size() && j < r.values.size(); ++j)
                        ku.values.emplace_back(keys[j], r.values[j]);
                    returned.push_back(std::move(ku));
                } else {
                    conn.execute(sql, params);
                }
            } else if (ch.status == UpdateStatus::Modified) {
                QStringList sets;
                for (int i : writable) {
                    const auto idx = static_cast<size_t>(i);
                    // Sets just the columns that differ. When (7, A, 3) becomes (7, B, 3) the
                    // statement is UPDATE T SET NAME = :V0 WHERE ID = :K1; the number is the count
                    // of parameters so far, which keeps the names apart.
                    if (dbvalue::compare(ch.values[idx], ch.oldValues[idx]) == 0)
                        continue;
                    const QString p = QStringLiteral("V%1").arg(params.size());
                    sets << SqlIdentifier(columnOf(i)) + QStringLiteral(" = :") + p;
                    params.emplace_back(p, ch.values[idx]);
                }
                // An edit that changed no writable column sends nothing, since SET cannot be
                // empty, but still counts as written.
                if (sets.isEmpty()) {
                    ++written;
                    continue;
                }
                sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(SqlIdentifier(table), sets.join(QStringLiteral(", ")), whereKeys(ch.oldValues, params));
                // No row matched: it was deleted or its key changed since it was read. The
                // condition holds the key alone, so a change made meanwhile to other columns is
                // not noticed here.
                if (conn.execute(sql, params) == 0)
                    throw DbError(DbError::Kind::RecordDeleted, QStringLiteral("Record/Key deleted"));
            } else if (ch.status == UpdateStatus::Deleted) {
                sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(SqlIdentifier(table), whereKeys(ch.oldValues, params));
                if (conn.execute(sql, params) == 0)
                    throw DbError(DbError::Kind::RecordDeleted, QStringLiteral("Record/Key deleted"));
            }
            ++written;
        }
        // Inside the try block, so that a failing commit also leads to the rollback below.
        if (own)
            conn.commit();
        else
            conn.execute(QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(QLatin1String(kSavepoint)));
    } catch (...) {
        try {
            // The failure may have ended the caller's transaction, and its savepoint with it,
            // hence the test before going back to it.
            if (own)
                conn.rollback();
            else if (conn.inTransaction())
                conn.execute(QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(QLatin1String(kSavepoint)));
        } catch (const DbError&) {
            // the original failure is what the caller needs
        }
        throw;
    }
    // Runs after the commit or the release of the savepoint, and gives the inserted rows the keys
    // under which later edits will find them.
    for (KeyUpdate& ku : returned)
        for (auto& [index, value] : ku.values)
            ku.row->values[static_cast<size_t>(index)] = value;
    return written;
}
