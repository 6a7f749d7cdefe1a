#pragma once
// Internals shared by Connection, Query and Services: the client library's entry points, status
// conversion, text encodings and the shapes of statement results. Not for use outside platform/db.
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"

#include <firebird/Interface.h>

#include <cerrno>
#include <optional>
#include <vector>

namespace fbdb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// Status wrapper that throws Firebird::FbException and disposes itself.
struct Status : Firebird::ThrowStatusWrapper {
    Status() : Firebird::ThrowStatusWrapper(master()->getStatus()) {}
    ~Status() { dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
};

// The embedded engine, when the last attachment to a database goes (detach, drop, a released
// attachment), repeats an fstat on the database's monitoring file for as long as errno reads EINTR,
// without looking at the call's result: an EINTR left on the calling thread by any earlier
// interrupted system call (a signal during the event loop's poll) makes it spin for ever.
// Called right before those calls.
inline void clearInterruptedErrno()
{
    errno = 0;
}

// A DbError from a failed status vector: every ISC code, the SQLCODE and the formatted text.
DbError toDbError(Firebird::IStatus* status, const QString& prefix = QString(),
                  std::optional<DbError::Kind> forcedKind = std::nullopt);

// Runs f, turning Firebird exceptions into DbError.
template <class F>
auto guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const Firebird::FbException& e) {
        throw toDbError(e.getStatus());
    }
}

// Character sets by Firebird id.
enum : unsigned { CS_NONE = 0, CS_OCTETS = 1, CS_ASCII = 2, CS_UNICODE_FSS = 3, CS_UTF8 = 4,
                  CS_ISO8859_1 = 21, CS_WIN1252 = 53 };
unsigned charsetId(const QString& name);
// Text of the client library (messages, service output): UTF-8 when valid, else WIN1252.
QString decodeMessage(const char* text, int length = -1);
QString decodeText(const char* data, int length, unsigned charset, unsigned connectionCharset);
QByteArray encodeText(const QString& text, unsigned charset, unsigned connectionCharset);
int bytesPerChar(unsigned charset);

// One column of a result.
struct Column {
    QString name;       // alias
    QString relation;   // table or view, empty for computed columns
    QString field;      // column of the relation
    unsigned sqlType = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    bool nullable = true;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    FieldType fieldType() const;
    FieldDef fieldDef() const;
};

struct Result {
    std::vector<Column> columns;
    std::vector<std::vector<QVariant>> rows;
    long long affected = 0;
};

enum class Fetch { None, One, All };

// Named-parameter SQL resolved to '?' placeholders with a value per placeholder.
struct Positional {
    QString sql;
    std::vector<QVariant> values;
};

} // namespace fbdb
