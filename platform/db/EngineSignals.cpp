/*
 * Registers a callback, once per process, that the Firebird client asks before it shuts down; if
 * registering fails, the exception leaves the once_flag unset and the next call tries again.
 */
#include "platform/db/EngineSignals.h"

#include "platform/db/DbError.h"

#include <ibase.h>

#include <mutex>

namespace {

int refuseSignalShutdown(const int reason, const int, void*)
{
    return reason == fb_shutrsn_signal ? 1 : 0; // non-zero: the shutdown does not happen
}

} // namespace

void KeepEngineOnSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ISC_STATUS_ARRAY status{};
        if (fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr) != 0)
            throw DbError(DbError::Kind::Generic, QStringLiteral("fb_shutdown_callback falhou"));
    });
}
