#pragma once
// Firebird Services API: server version and the generic start/query used by backup, restore,
// validation and sweep. host empty: the embedded engine's service manager.
#include "platform/db/DbError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class Services {
public:
    Services(QString host, QString user, QString password, QString port = QString());
    ~Services();
    // isc_info_svc_server_version, e.g. "LI-V3.0.11.33703 Firebird 3.0".
    QString ServerVersion();
    // Starts a service with a raw service parameter block (isc_action_svc_... first) and collects
    // its text output lines (isc_info_svc_line / isc_info_svc_to_eof) until the service ends;
    // onLine receives each line as it arrives.
    QStringList Run(const QByteArray& spb, const std::function<void(const QString&)>& onLine = {});

private:
    struct Impl;
    Impl* d;
    QString m_host, m_user, m_password, m_port;
};
