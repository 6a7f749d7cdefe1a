#pragma once
// One prepared statement of an attachment: its type, its parameters and its result columns are
// read once when it is prepared, and it runs any number of times, in any transaction of that
// attachment, with positional values. Not for use outside platform/db.
#include "platform/db/FbHandle.h"
#include "platform/db/FbInternal.h"

#include <QString>
#include <vector>

namespace fbdb {

class Statement {
public:
    // Prepares sql (in the connection's character set) inside tra. Throws DbError.
    Statement(Firebird::IAttachment* att, Firebird::ITransaction* tra, const QString& sql, unsigned connectionCharset);

    unsigned type() const { return m_type; }
    // A plain SELECT (not FOR UPDATE / WITH LOCK), that may run in a read-only transaction.
    bool isSelect() const;
    // May run in a read-only transaction: a plain SELECT not seen to write (a selectable procedure
    // can write, and is then marked).
    bool readOnly() const { return isSelect() && !m_writes; }
    void markWrites() { m_writes = true; }
    // Changes metadata: CREATE, ALTER, DROP, RECREATE, COMMENT, SET GENERATOR...
    bool isDdl() const;
    const std::vector<Column>& columns() const { return m_columns; }

    struct Options {
        unsigned connectionCharset = CS_NONE;
        bool trimChar = true;   // trim the padding of CHAR columns
    };
    // Runs the statement in tra: a SELECT opens a cursor and fetches as asked; any other statement
    // executes, with its output row when it has one. Throws DbError.
    Result run(Firebird::IAttachment* att, Firebird::ITransaction* tra, const std::vector<QVariant>& values,
               Fetch fetch, const Options& options);

private:
    Handle<Firebird::IStatement> m_statement;
    Handle<Firebird::IMessageMetadata> m_input;
    Handle<Firebird::IMessageMetadata> m_output;
    unsigned m_type = 0;
    unsigned m_outputLength = 0;
    bool m_writes = false;
    std::vector<Column> m_columns;
};

} // namespace fbdb
