/*
 * Talks to the Firebird service manager: builds the parameter blocks of backup, restore and
 * repair, starts them and reads back their output. A request's Spb() turns its fields into bytes
 * through startBlock, and Run hands these to runStarted, which polls until the service ends. The
 * attachment in d->svc is shared by Run and queryText, made on first use and kept for later calls.
 * A failed Run drops it, so the next call attaches again.
 */
#include "platform/db/Services.h"

#include "platform/db/FbHandle.h"
#include "platform/db/FbInternal.h"

#include <ibase.h>

using namespace Firebird;
using namespace fbdb;

struct Services::Impl {
    Handle<IService> svc;
};

// Just stores the login data; a wrong host or password shows up at the first query or Run, not
// here.
Services::Services(QString host, QString user, QString password, QString port)
    : d(new Impl)
    , m_host(std::move(host))
    , m_user(std::move(user))
    , m_password(std::move(password))
    , m_port(std::move(port))
{
}

Services::~Services()
{
    // Must come before the delete, since the handle lives in d. Firebird errors are swallowed in
    // detach(), as a destructor must not throw.
    detach();
    delete d;
}

void Services::detach()
{
    try {
        Status st;
        d->svc.finish([&st](IService* s) { s->detach(&st); });
    } catch (const FbException&) {
        // The handle is given up even when the server is gone, so that the next call sees no
        // attachment and makes a new one.
        d->svc.reset();
    }
}

namespace {
Handle<IService> attachService(const QString& host, const QString& port, const QString& user, const QString& password)
{
    // Host "db1" with port "3051" gives "db1/3051:service_mgr". Without a host the port is ignored
    // and the plain name is used.
    QString name = QStringLiteral("service_mgr");
    if (!host.isEmpty())
        name = host + (port.isEmpty() ? QString() : QLatin1Char('/') + port) + QLatin1Char(':') + name;
    try {
        Status st;
        const Handle<IXpbBuilder> spb(util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0));
        // An empty user or password is left out of the block instead of being sent as an empty
        // item.
        if (!user.isEmpty())
            spb->insertString(&st, isc_spb_user_name, user.toUtf8().constData());
        if (!password.isEmpty())
            spb->insertString(&st, isc_spb_password, password.toUtf8().constData());
        return Handle<IService>(provider()->attachServiceManager(&st, name.toUtf8().constData(),
                                                                 spb->getBufferLength(&st), spb->getBuffer(&st)));
    } catch (const FbException& e) {
        // Caught here and not by guarded(), so that the error carries the kind ConnectFailed.
        throw toDbError(e.getStatus(), QString(), DbError::Kind::ConnectFailed);
    }
}

int readLength(const unsigned char* p)
{
    // Two bytes, low one first: 0x2C 0x01 gives 44 + 256 = 300.
    return p[0] | (p[1] << 8);
}

// The header repeats these numbers so that its users need no ibase.h. The Spb() methods pass the
// flags on untranslated, so a differing value would ask the server for another option; the build
// stops instead.
static_assert(BackupRequest::IgnoreChecksums == isc_spb_bkp_ignore_checksums && BackupRequest::IgnoreLimbo == isc_spb_bkp_ignore_limbo
              && BackupRequest::MetadataOnly == isc_spb_bkp_metadata_only
              && BackupRequest::NoGarbageCollect == isc_spb_bkp_no_garbage_collect
              && BackupRequest::OldDescriptions == isc_spb_bkp_old_descriptions
              && BackupRequest::NonTransportable == isc_spb_bkp_non_transportable
              && BackupRequest::Convert == isc_spb_bkp_convert && BackupRequest::Expand == isc_spb_bkp_expand
              && BackupRequest::NoTriggers == isc_spb_bkp_no_triggers);
static_assert(RestoreRequest::MetadataOnly == isc_spb_res_metadata_only
              && RestoreRequest::DeactivateIndexes == isc_spb_res_deactivate_idx
              && RestoreRequest::NoShadow == isc_spb_res_no_shadow && RestoreRequest::NoValidity == isc_spb_res_no_validity
              && RestoreRequest::OneAtATime == isc_spb_res_one_at_a_time && RestoreRequest::Replace == isc_spb_res_replace
              && RestoreRequest::Create == isc_spb_res_create && RestoreRequest::UseAllSpace == isc_spb_res_use_all_space);
static_assert(RepairRequest::ValidateDb == isc_spb_rpr_validate_db && RepairRequest::SweepDb == isc_spb_rpr_sweep_db
              && RepairRequest::MendDb == isc_spb_rpr_mend_db
              && RepairRequest::ListLimboTransactions == isc_spb_rpr_list_limbo_trans
              && RepairRequest::CheckDb == isc_spb_rpr_check_db && RepairRequest::IgnoreChecksum == isc_spb_rpr_ignore_checksum
              && RepairRequest::KillShadows == isc_spb_rpr_kill_shadows && RepairRequest::Full == isc_spb_rpr_full);

// A service start block built by the client library: the action, then items added by `fill`.
template <class F>
QByteArray startBlock(unsigned char action, F&& fill)
{
    return guarded([&] {
        Status st;
        const Handle<IXpbBuilder> b(util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0));
        b->insertTag(&st, action);
        fill(st, b.get());
        // Copies the bytes out, since the buffer belongs to the builder, which does not outlive
        // this lambda.
        return QByteArray(reinterpret_cast<const char*>(b->getBuffer(&st)), static_cast<qsizetype>(b->getBufferLength(&st)));
    });
}

void insertText(Status& st, IXpbBuilder* b, unsigned char tag, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    // The length is counted in UTF-8 bytes, not characters: "é" counts as 2.
    b->insertBytes(&st, tag, bytes.constData(), static_cast<unsigned>(bytes.size()));
}
} // namespace

QByteArray BackupRequest::Spb() const
{
    return startBlock(isc_action_svc_backup, [this](Status& st, IXpbBuilder* b) {
        insertText(st, b, isc_spb_dbname, database);
        insertText(st, b, isc_spb_bkp_file, backupFile);
        // Zero means no flags, and the item is then left out.
        if (options != 0)
            b->insertInt(&st, isc_spb_options, static_cast<int>(options));
        if (verbose)
            b->insertTag(&st, isc_spb_verbose);
    });
}

QByteArray RestoreRequest::Spb() const
{
    return startBlock(isc_action_svc_restore, [this](Status& st, IXpbBuilder* b) {
        insertText(st, b, isc_spb_bkp_file, backupFile);
        insertText(st, b, isc_spb_dbname, database);
        // Sent unconditionally, unlike in a backup: a restore needs Create or Replace among its
        // flags.
        b->insertInt(&st, isc_spb_options, static_cast<int>(options));
        if (pageSize > 0)
            b->insertInt(&st, isc_spb_res_page_size, pageSize);
        if (verbose)
            b->insertTag(&st, isc_spb_verbose);
    });
}

QByteArray RepairRequest::Spb() const
{
    // The options alone choose between validation, mending and sweep; the action is the same for
    // all of them.
    return startBlock(isc_action_svc_repair, [this](Status& st, IXpbBuilder* b) {
        insertText(st, b, isc_spb_dbname, database);
        b->insertInt(&st, isc_spb_options, static_cast<int>(options));
    });
}

QString Services::ServerVersion()
{
    return queryText(isc_info_svc_server_version);
}

QString Services::ServerRootPath()
{
    return queryText(isc_info_svc_get_env);
}

// One text item of the service manager.
QString Services::queryText(unsigned char item)
{
    // Stays outside guarded(), as attachService already turns its errors into DbError.
    if (!d->svc)
        d->svc = attachService(m_host, m_port, m_user, m_password);
    return guarded([this, item] {
        Status st;
        const unsigned char items[] = {item};
        unsigned char buffer[1024];
        d->svc->query(&st, 0, nullptr, sizeof items, items, sizeof buffer, buffer);
        const unsigned char* p = buffer;
        const unsigned char* end = buffer + sizeof buffer;
        // The answer is a run of items: one tag byte, two length bytes, then the text. The three
        // bytes of the head must fit before they are read. A 5-byte text thus takes 8 bytes in
        // all.
        while (p + 3 <= end && *p != isc_info_end) {
            const unsigned char got = *p++;
            const int len = readLength(p);
            p += 2;
            if (got == item)
                return decodeMessage(reinterpret_cast<const char*>(p), std::min<int>(len, static_cast<int>(end - p)));
            p += len;
        }
        // Null when the answer does not hold the item.
        return QString();
    });
}

QStringList Services::Run(const QByteArray& spb, const std::function<void(const QString&)>& onLine)
{
    if (!d->svc)
        d->svc = attachService(m_host, m_port, m_user, m_password);
    try {
        // An exception thrown by onLine also ends up in the catch below and drops the attachment.
        return runStarted(spb, onLine);
    } catch (...) {
        // A failed service can leave the manager busy with it: the next call attaches anew.
        detach();
        throw;
    }
}

QStringList Services::runStarted(const QByteArray& spb, const std::function<void(const QString&)>& onLine)
{
    return guarded([&] {
        Status st;
        QStringList lines;
        // Returns once the service is started; the work goes on in the server while the loop below
        // fetches its output.
        d->svc->start(&st, static_cast<unsigned>(spb.size()), reinterpret_cast<const unsigned char*>(spb.constData()));
        const unsigned char items[] = {isc_info_svc_line};
        // Item lengths travel in 16 bits: a larger buffer comes back as truncated.
        std::vector<unsigned char> buffer(16384);
        int idleRounds = 0;
        for (;;) {
            // Each round overwrites the buffer, so its lines are decoded into strings before the
            // next query.
            d->svc->query(&st, 0, nullptr, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
            const unsigned char* p = buffer.data();
            const unsigned char* end = p + buffer.size();
            bool finished = false;
            bool gotItem = false;
            // `finished` ends the outer loop too, while `gotItem` alone means that another query
            // is due.
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_svc_line) {
                    gotItem = true;
                    const int len = readLength(p);
                    p += 2;
                    // A line of length zero is how the service manager reports that the service
                    // has ended.
                    if (len == 0) {
                        finished = true;
                        break;
                    }
                    const QString line = decodeMessage(reinterpret_cast<const char*>(p), len);
                    p += len;
                    lines << line;
                    // Runs between two queries on the calling thread, so a slow receiver delays
                    // the reading of further output.
                    if (onLine)
                        onLine(line);
                } else if (item == isc_info_data_not_ready || item == isc_info_svc_timeout) {
                    gotItem = true;
                    break;
                } else if (item == isc_info_truncated) {
                    // Bounds the retries: the 101st truncated answer throws, where the loop could
                    // otherwise go on forever.
                    if (++idleRounds > 100)
                        throw DbError(DbError::Kind::Generic, QStringLiteral("Service output line too long"));
                    gotItem = true;
                    break;
                } else {
                    // The layout of an unknown item is not known, so it cannot be skipped and
                    // reading stops.
                    finished = true;
                    break;
                }
            }
            // An answer that starts with isc_info_end carries no item and also ends the run.
            if (finished || !gotItem)
                break;
        }
        return lines;
    });
}
