#pragma once
// Firebird Services API: server version and root folder, and the start/query used by backup,
// restore, validation and sweep, with builders of their parameter blocks. host empty: the embedded
// engine's service manager.
#include "platform/db/DbError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Backup of a database to a file on the server.
struct BackupRequest {
    QString database;              // path as the server sees it
    QString backupFile;            // file on the server
    bool verbose = true;           // progress lines
    quint32 options = 0;           // flags below
    static constexpr quint32 IgnoreChecksums = 0x01, IgnoreLimbo = 0x02, MetadataOnly = 0x04,
                             NoGarbageCollect = 0x08, OldDescriptions = 0x10, NonTransportable = 0x20,
                             Convert = 0x40, Expand = 0x80, NoTriggers = 0x8000;
    QByteArray Spb() const;
};

// Restore of a backup file into a database; options need Create or Replace.
struct RestoreRequest {
    QString backupFile;
    QString database;
    bool verbose = true;
    quint32 options = Create;
    int pageSize = 0;              // 0: the page size of the backup
    static constexpr quint32 MetadataOnly = 0x04, DeactivateIndexes = 0x0100, NoShadow = 0x0200,
                             NoValidity = 0x0400, OneAtATime = 0x0800, Replace = 0x1000, Create = 0x2000,
                             UseAllSpace = 0x4000;
    QByteArray Spb() const;
};

// Validation, repair and sweep of a database.
struct RepairRequest {
    QString database;
    quint32 options = 0;
    static constexpr quint32 ValidateDb = 0x01, SweepDb = 0x02, MendDb = 0x04, ListLimboTransactions = 0x08,
                             CheckDb = 0x10, IgnoreChecksum = 0x20, KillShadows = 0x40, Full = 0x80;
    static RepairRequest Sweep(const QString& database) { return {database, SweepDb}; }
    // Records and pages when full, else pages only.
    static RepairRequest Validate(const QString& database, bool full)
    {
        return {database, full ? ValidateDb | Full : ValidateDb};
    }
    QByteArray Spb() const;
};

class Services {
public:
    Services(QString host, QString user, QString password, QString port = QString());
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // isc_info_svc_server_version, e.g. "LI-V3.0.11.33703 Firebird 3.0".
    QString ServerVersion();
    // isc_info_svc_get_env: the server's root folder ($FIREBIRD), as the server writes it.
    QString ServerRootPath();
    // Starts a service with a parameter block (one of the requests above, or raw with the action
    // first) and collects its text output lines (isc_info_svc_line) until the service ends; onLine
    // receives each line as it arrives. A failure detaches from the service manager, so that the
    // next call starts on a fresh attachment.
    QStringList Run(const QByteArray& spb, const std::function<void(const QString&)>& onLine = {});

private:
    QString queryText(unsigned char item);
    QStringList runStarted(const QByteArray& spb, const std::function<void(const QString&)>& onLine);
    void detach();

    struct Impl;
    Impl* d;
    QString m_host, m_user, m_password, m_port;
};
