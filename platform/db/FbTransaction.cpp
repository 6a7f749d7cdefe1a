/*
 * Builds the parameter block for a Firebird transaction, starts it and holds its handle until
 * commit, rollback or reset. The explicit ends report errors to the caller, while destruction and
 * move assignment share rollbackQuietly, which drops them.
 */
#include "platform/db/FbTransaction.h"

#include "platform/db/FbInternal.h"

#include <ibase.h>

using namespace Firebird;

namespace fbdb {

Transaction Transaction::start(IAttachment* att, Access access, int lockTimeout)
{
    return guarded([&] {
        Status st;
        Handle<IXpbBuilder> tpb(util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(&st, access == Access::ReadOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        // A positive value adds a limit to the wait: 5 gives isc_tpb_wait with a timeout of 5, and
        // -1 gives the wait alone.
        if (lockTimeout == 0) {
            tpb->insertTag(&st, isc_tpb_nowait);
        } else {
            tpb->insertTag(&st, isc_tpb_wait);
            if (lockTimeout > 0)
                tpb->insertInt(&st, isc_tpb_lock_timeout, lockTimeout);
        }
        Transaction t;
        t.m_access = access;
        t.m_handle.reset(att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st)));
        return t;
    });
}

Transaction::~Transaction()
{
    rollbackQuietly();
}

Transaction& Transaction::operator=(Transaction&& other) noexcept
{
    if (this != &other) {
        // Ends the transaction held so far before its handle is replaced; the test above keeps a
        // self-move from rolling back its own.
        rollbackQuietly();
        m_handle = std::move(other.m_handle);
        m_access = other.m_access;
    }
    return *this;
}

void Transaction::commit()
{
    guarded([this] {
        m_handle.finish([](ITransaction* t) {
            Status st;
            t->commit(&st);
        });
    });
}

void Transaction::rollback()
{
    guarded([this] {
        m_handle.finish([](ITransaction* t) {
            Status st;
            t->rollback(&st);
        });
    });
}

void Transaction::rollbackQuietly() noexcept
{
    try {
        rollback();
    } catch (...) {
        // The handle is dropped even when rollback throws, so the noexcept callers can go on.
        m_handle.reset();
    }
}

} // namespace fbdb
