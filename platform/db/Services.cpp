#include "platform/db/Services.h"

#include "platform/db/FbInternal.h"

#include <ibase.h>

using namespace Firebird;
using namespace fbdb;

struct Services::Impl {
    IService* svc = nullptr;
};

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
    if (d->svc) {
        try {
            Status st;
            d->svc->detach(&st);
        } catch (const FbException&) {
            d->svc->release();
        }
    }
    delete d;
}

namespace {
IService* attachService(const QString& host, const QString& port, const QString& user, const QString& password)
{
    QString name = QStringLiteral("service_mgr");
    if (!host.isEmpty())
        name = host + (port.isEmpty() ? QString() : QLatin1Char('/') + port) + QLatin1Char(':') + name;
    Status st;
    IXpbBuilder* spb = nullptr;
    try {
        spb = util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        if (!user.isEmpty())
            spb->insertString(&st, isc_spb_user_name, user.toUtf8().constData());
        if (!password.isEmpty())
            spb->insertString(&st, isc_spb_password, password.toUtf8().constData());
        IService* svc = provider()->attachServiceManager(&st, name.toUtf8().constData(), spb->getBufferLength(&st),
                                                         spb->getBuffer(&st));
        spb->dispose();
        return svc;
    } catch (const FbException& e) {
        if (spb)
            spb->dispose();
        throw toDbError(e.getStatus(), QString(), DbError::Kind::ConnectFailed);
    }
}

int readLength(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}
} // namespace

QString Services::ServerVersion()
{
    if (!d->svc)
        d->svc = attachService(m_host, m_port, m_user, m_password);
    return guarded([this] {
        Status st;
        const unsigned char items[] = {isc_info_svc_server_version};
        unsigned char buffer[1024];
        d->svc->query(&st, 0, nullptr, sizeof items, items, sizeof buffer, buffer);
        const unsigned char* p = buffer;
        const unsigned char* end = buffer + sizeof buffer;
        while (p < end && *p != isc_info_end) {
            const unsigned char item = *p++;
            const int len = readLength(p);
            p += 2;
            if (item == isc_info_svc_server_version)
                return decodeMessage(reinterpret_cast<const char*>(p), len);
            p += len;
        }
        return QString();
    });
}

QStringList Services::Run(const QByteArray& spb, const std::function<void(const QString&)>& onLine)
{
    if (!d->svc)
        d->svc = attachService(m_host, m_port, m_user, m_password);
    return guarded([&] {
        Status st;
        QStringList lines;
        d->svc->start(&st, static_cast<unsigned>(spb.size()), reinterpret_cast<const unsigned char*>(spb.constData()));
        const unsigned char items[] = {isc_info_svc_line};
        // Item lengths travel in 16 bits: a larger buffer comes back as truncated.
        std::vector<unsigned char> buffer(16384);
        int idleRounds = 0;
        for (;;) {
            d->svc->query(&st, 0, nullptr, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
            const unsigned char* p = buffer.data();
            const unsigned char* end = p + buffer.size();
            bool finished = false;
            bool gotItem = false;
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_svc_line) {
                    gotItem = true;
                    const int len = readLength(p);
                    p += 2;
                    if (len == 0) {
                        finished = true;
                        break;
                    }
                    const QString line = decodeMessage(reinterpret_cast<const char*>(p), len);
                    p += len;
                    lines << line;
                    if (onLine)
                        onLine(line);
                } else if (item == isc_info_data_not_ready || item == isc_info_svc_timeout) {
                    gotItem = true;
                    break;
                } else if (item == isc_info_truncated) {
                    if (++idleRounds > 100)
                        throw DbError(DbError::Kind::Generic, QStringLiteral("Service output line too long"));
                    gotItem = true;
                    break;
                } else {
                    finished = true;
                    break;
                }
            }
            if (finished || !gotItem)
                break;
        }
        return lines;
    });
}
