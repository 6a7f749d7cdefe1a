#pragma once
// A SELECT or DML statement on a Connection with named parameters (:NAME). Open fetches every
// row into the dataset; ExecSQL runs a statement without a result set; ApplyUpdates writes the
// cached inserts, edits and deletes with INSERT/UPDATE/DELETE by the key fields in one transaction.
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"

#include <QStringList>

class Param {
public:
    explicit Param(QString name) : m_name(std::move(name)) {}
    const QString& Name() const { return m_name; }
    QVariant Value() const { return m_value; }
    void SetValue(const QVariant& v) { m_value = v; }
    void SetAsString(const QString& v) { m_value = v; }
    void SetAsInteger(qint64 v) { m_value = v; }
    void SetAsFloat(double v) { m_value = v; }
    void SetAsCurrency(const Decimal& v) { m_value = QVariant::fromValue(v); }
    void SetAsDate(const QDate& v) { m_value = v; }
    void SetAsDateTime(const QDateTime& v) { m_value = v; }
    void Clear() { m_value = QVariant(); }
    bool IsNull() const { return m_value.isNull(); }
    QString AsString() const;
    int AsInteger() const;

private:
    QString m_name;
    QVariant m_value;
};

// Named parameters in order of creation; names compared without regard to case.
class ParamSet {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    Param& At(int index);                           // throws DbError(Usage) when out of range
    Param* Find(const QString& name);
    Param& ByName(const QString& name);             // throws DbError(Usage) when absent
    Param& Add(const QString& name);                // the parameter of that name when there is one
    ParamList Values() const;
    std::vector<Param>& Items() { return m_items; }
    const std::vector<Param>& Items() const { return m_items; }

private:
    std::vector<Param> m_items;
};

// What ApplyUpdates does with the change log once the changes are written: clear it (the rows
// become unmodified), or keep it until CommitUpdates, so that CancelUpdates still restores the
// rows when the caller's transaction is rolled back afterwards.
enum class ChangeLog { Clear, KeepUntilCommit };

class Query : public DataSet {
public:
    explicit Query(Connection* connection = nullptr);
    ~Query() override;

    Connection* GetConnection() const { return m_connection; }
    void SetConnection(Connection* c);

    // Setting the text closes the query and re-reads the parameter names (values of parameters
    // with the same name are kept).
    void SetSQL(const QString& sql);
    const QString& SQL() const { return m_sql; }

    int ParamCount() const;
    Param& Params(int index);
    Param& ParamByName(const QString& name);        // throws DbError(Usage) when absent
    Param* FindParam(const QString& name);

    void Open() override;                           // fetches all rows
    void Close() override;
    void Refresh();                                 // re-open keeping the current position by RecNo
    // Runs the statement without a result set; returns the affected rows.
    long long ExecSQL();
    long long RowsAffected() const { return m_rowsAffected; }

    // Table that ApplyUpdates writes (default: the table of the first column that has one) and the
    // key fields (default: the fields with InKey; when none is set, the table's primary key).
    void SetUpdateTable(const QString& table) { m_updateTable = table; }
    QString UpdateTable() const;
    // Writes the change log in one transaction (the connection's own when one is open, else a new
    // one committed at the end). On failure everything is rolled back, the log is kept and the
    // error is thrown. Returns the number of rows written. On success the log is cleared, or kept
    // until CommitUpdates (a later ApplyUpdates writes it all again).
    int ApplyUpdates(ChangeLog log = ChangeLog::Clear);

    // Writes the change log of another dataset whose fields are this query's columns by name (a
    // client dataset with this query as its provider), as ApplyUpdates does: the source's fields
    // give the key (InKey; else the table's primary key) and the written columns (InUpdate), keys
    // the database fills come back into the source's rows. The log itself is left to the caller.
    // The statement is described first when it was not opened since its text was set.
    int ApplyChangesOf(DataSet& source);

protected:
    void InternalOpen() override;
    void ApplyImmediate() override { ApplyUpdates(); }

private:
    struct ResultColumn {
        QString name;       // field name (repeated names suffixed _1, _2, ...)
        QString relation;   // table or view, empty for computed columns
        QString column;     // column of the relation
    };
    void describe();
    QStringList primaryKey(const QString& table);
    Connection& connection() const;

    Connection* m_connection = nullptr;
    QString m_sql;
    QString m_updateTable;
    ParamSet m_params;
    long long m_rowsAffected = 0;
    std::vector<ResultColumn> m_columns; // of the statement as last opened or described
    std::vector<std::pair<QString, QStringList>> m_keyCache;
};

// Replaces the :NAME parameters of a statement by '?' (outside quotes, comments and the
// "::" cast), returns the names in order of appearance (a name may repeat).
QStringList ParseParams(const QString& sql, QString* positionalSql);

// An identifier as SQL text: a regular identifier as it stands, anything else double-quoted with
// inner double quotes doubled. Regular means [A-Z][A-Z0-9_$]*, the stored form of an unquoted
// name; with anyCase lower-case letters count too, for names meant to be upper-cased by the server
// as an unquoted name is (user names).
QString SqlIdentifier(const QString& name, bool anyCase = false);
