#include "platform/os/Os.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <mutex>
#include <vector>

QString MachineIdFrom(const QStringList& files)
{
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString id = QString::fromLatin1(f.read(256)).trimmed();
        if (!id.isEmpty())
            return id;
    }
    return QString();
}

QString MachineId()
{
    return MachineIdFrom({QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")});
}

QString TempFolder()
{
    // QDir::tempPath() is empty for a TMPDIR that does not exist: never answer the root folder.
    QString t = QDir::tempPath();
    if (t.isEmpty() || !QFileInfo(t).isDir())
        t = QStringLiteral("/tmp");
    if (!t.endsWith(u'/'))
        t += u'/';
    return t;
}

QString OsUserName()
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw {};
    passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_name)
        return QString::fromLocal8Bit(result->pw_name);
    for (const char* var : {"USER", "LOGNAME"}) {
        const QString v = qEnvironmentVariable(var);
        if (!v.isEmpty())
            return v;
    }
    return QString();
}

QString ComputerName()
{
    return QSysInfo::machineHostName();
}

namespace {
QString domainOf(const QString& fqdn)
{
    const qsizetype dot = fqdn.indexOf(u'.');
    if (dot <= 0 || dot + 1 >= fqdn.size())
        return QString();
    QString d = fqdn.mid(dot + 1);
    if (d.endsWith(u'.'))
        d.chop(1);
    return d;
}
} // namespace

QString DomainName()
{
    const QString userDomain = qEnvironmentVariable("USERDOMAIN");
    if (!userDomain.isEmpty())
        return userDomain;
    const QString host = ComputerName();
    QString domain = domainOf(host);
    if (!domain.isEmpty() || host.isEmpty())
        return domain;
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* res = nullptr;
    if (::getaddrinfo(host.toLocal8Bit().constData(), nullptr, &hints, &res) == 0 && res) {
        if (res->ai_canonname)
            domain = domainOf(QString::fromLocal8Bit(res->ai_canonname));
        ::freeaddrinfo(res);
    }
    return domain;
}

QStringList ResolveHostIPv4(const QString& hostName)
{
    QStringList out;
    if (hostName.isEmpty())
        return out;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (::getaddrinfo(hostName.toLocal8Bit().constData(), nullptr, &hints, &res) != 0)
        return out;
    for (addrinfo* p = res; p; p = p->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* sin = reinterpret_cast<const sockaddr_in*>(p->ai_addr);
        if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) {
            const QString a = QString::fromLatin1(text);
            if (!out.contains(a))
                out << a;
        }
    }
    ::freeaddrinfo(res);
    return out;
}

QString EnvironmentVariable(const QString& name)
{
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString OsDescription()
{
    return QStringLiteral("%1 (%2 %3, %4)")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
             QSysInfo::currentCpuArchitecture());
}

bool NetworkOnline()
{
    ifaddrs* lista = nullptr;
    if (::getifaddrs(&lista) != 0)
        return false;
    bool online = false;
    for (const ifaddrs* i = lista; i && !online; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        online = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) && i->ifa_addr
            && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6);
    }
    ::freeifaddrs(lista);
    return online;
}

QString ProgramPath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(ProgramPath()).absolutePath();
}

namespace {
std::mutex g_travaAbridor;
std::function<bool(const QString&)> g_abridor;
} // namespace

bool AbreNoShell(const QString& alvo)
{
    std::function<bool(const QString&)> abridor;
    {
        std::lock_guard l(g_travaAbridor);
        abridor = g_abridor;
    }
    if (abridor)
        return abridor(alvo);
    return QProcess::startDetached(QStringLiteral("xdg-open"), {alvo});
}

void SetAbridorShell(std::function<bool(const QString&)> abridor)
{
    std::lock_guard l(g_travaAbridor);
    g_abridor = std::move(abridor);
}
