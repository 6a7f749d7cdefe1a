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
    // error is thrown. Returns the number of rows written; clears the log on success.
    int ApplyUpdates();

protected:
    void InternalOpen() override;
    void ApplyImmediate() override { ApplyUpdates(); }

private:
    ParamList paramList() const;
    QStringList primaryKey(const QString& table);
    Connection& connection() const;

    Connection* m_connection = nullptr;
    QString m_sql;
    QString m_updateTable;
    std::vector<Param> m_params;
    long long m_rowsAffected = 0;
    std::vector<std::pair<QString, QString>> m_origins; // (relation, column) of each result column
    std::vector<std::pair<QString, QStringList>> m_keyCache;
};

// Replaces the :NAME parameters of a statement by '?' (outside quotes, comments and the
// "::" cast), returns the names in order of appearance (a name may repeat).
QStringList ParseParams(const QString& sql, QString* positionalSql);
