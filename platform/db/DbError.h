#pragma once
// Typed errors of the data layer. Every Firebird failure becomes a DbError carrying the status
// vector's codes and text; the kind is decided from the ISC codes, never from message texts.
#include <QString>
#include <QVector>
#include <stdexcept>

class DbError : public std::runtime_error {
public:
    enum class Kind {
        Generic,
        ConnectionLost,   // network error, shutdown, connection killed
        ConnectFailed,    // cannot attach: file missing, login refused, host unreachable
        KeyViolation,     // primary or unique key
        ForeignKey,       // foreign key (insert/update of child or delete of parent)
        RequiredField,    // NOT NULL validation
        LockConflict,     // update conflict / deadlock / lock time-out
        RecordDeleted,    // row vanished between read and write
        Range,            // arithmetic overflow, string truncation, conversion
        UnknownObject,    // unknown column, table, procedure
        Syntax,           // SQL parse error
        Usage             // misuse of the data layer itself (no such field, closed dataset, ...)
    };

    DbError(Kind kind, const QString& message, QVector<long> iscCodes = {}, int sqlCode = 0);

    Kind kind() const { return m_kind; }
    // First ISC (gds) code of the status vector, 0 for errors raised by the layer itself.
    long iscCode() const { return m_codes.isEmpty() ? 0 : m_codes.first(); }
    // Every ISC code of the status vector, in order.
    const QVector<long>& iscCodes() const { return m_codes; }
    bool hasCode(long code) const { return m_codes.contains(code); }
    int sqlCode() const { return m_sqlCode; }
    const QString& message() const { return m_message; }

    // Kind that a status vector with these codes stands for.
    static Kind kindFor(const QVector<long>& codes);

private:
    Kind m_kind;
    QString m_message;
    QVector<long> m_codes;
    int m_sqlCode;
};
