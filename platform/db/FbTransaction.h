#pragma once
// A transaction of one attachment, ended by its owner: rolled back when the owner lets it go
// without a commit. Not for use outside platform/db.
#include "platform/db/FbHandle.h"

namespace fbdb {

enum class Access {
    ReadOnly,   // reads only: starts and ends without writing to the database
    ReadWrite,
};

class Transaction {
public:
    Transaction() = default;
    // Read committed, record versions. lockTimeout in seconds: -1 waits for ever, 0 does not wait.
    // Throws DbError.
    static Transaction start(Firebird::IAttachment* att, Access access, int lockTimeout);
    ~Transaction();                     // rolls back a transaction still open; its errors are dropped
    Transaction(Transaction&&) noexcept = default;
    Transaction& operator=(Transaction&& other) noexcept;

    Firebird::ITransaction* get() const { return m_handle.get(); }
    explicit operator bool() const { return static_cast<bool>(m_handle); }
    Access access() const { return m_access; }

    void commit();                      // throws DbError; a failed commit leaves it open
    void rollback();                    // throws DbError
    // Lets go of the transaction of a lost attachment without talking to the server.
    void abandon() noexcept { m_handle.reset(); }

private:
    void rollbackQuietly() noexcept;

    Handle<Firebird::ITransaction> m_handle;
    Access m_access = Access::ReadWrite;
};

} // namespace fbdb
