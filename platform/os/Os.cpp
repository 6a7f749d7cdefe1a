/*
 * Answers questions about the computer and the process from Linux sources: files in /etc and
 * /proc, the password database, the resolver, the interface list and the environment. The later
 * functions deal with addresses and files: EnderecoAceitaSegredo relies on HostDestaMaquina to
 * accept plain http, and AbreEnderecoComSegredo writes a page whose path it hands to AbreNoShell.
 * What lasts between calls is the replaceable opener, guarded by a mutex, and the temporary folder
 * that holds those pages.
 */
#include "platform/os/Os.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <mutex>
#include <utility>
#include <vector>

extern char** environ;

// A file that cannot be opened or holds only blanks is passed over, so the list is in order of
// preference. At most 256 bytes of each are read.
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
    // getpwuid_r also returns 0 when the user has no entry, leaving result null, so both are
    // tested. The name points into buf and must be converted while buf exists.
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
// The part after the first dot, without a final one: "pc.rede.local." gives "rede.local". "pc",
// ".rede" and "pc." give an empty text.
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
    // The resolver, which may wait for the network, is asked only when the host name itself
    // carries no domain.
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
    // With one socket type the resolver does not repeat an address for each type; contains() drops
    // the repeats that remain.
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

namespace {
// Where the environment the kernel gave the process lies in its memory (fields 50 and 51 of
// /proc/self/stat); {0, 0} when it cannot be read.
std::pair<quintptr, quintptr> blocoAmbienteInicial()
{
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return {0, 0};
    const QByteArray stat = f.readAll();
    // The command's name stands in parentheses and may itself hold spaces or ")", so fields are
    // counted from the last ")".
    const qsizetype fimNome = stat.lastIndexOf(')');
    if (fimNome < 0)
        return {0, 0};
    // The first field after the command's name is field 3.
    const QList<QByteArray> campos = stat.mid(fimNome + 1).simplified().split(' ');
    // Field k lies at index k - 3, so field 51 is index 48 and at least 49 entries are needed.
    if (campos.size() <= 51 - 3)
        return {0, 0};
    bool okInicio = false, okFim = false;
    const quintptr inicio = campos.at(50 - 3).toULongLong(&okInicio);
    const quintptr fim = campos.at(51 - 3).toULongLong(&okFim);
    if (!okInicio || !okFim || fim <= inicio)
        return {0, 0};
    return {inicio, fim};
}
} // namespace

QString RetiraVariavelAmbiente(const QString& name)
{
    const QString valor = EnvironmentVariable(name);
    const QByteArray nome = name.toLocal8Bit();
    // Only the texts of the starting environment are overwritten: one set while running belongs
    // to the C library, and the kernel never shows it.
    const auto [inicio, fim] = blocoAmbienteInicial();
    // The pointers are gathered before qunsetenv, which takes the entries out of environ;
    // afterwards their texts could not be found. With bounds {0, 0} none is gathered and the
    // variable is only unset.
    std::vector<char*> originais;
    for (char** e = environ; e && *e; ++e) {
        const quintptr p = reinterpret_cast<quintptr>(*e);
        // The "=" test keeps out longer names with the same beginning: for "SENHA", the entry
        // "SENHA_DB=x" has "_" at that position.
        if (p >= inicio && p < fim && std::strncmp(*e, nome.constData(), static_cast<std::size_t>(nome.size())) == 0
            && (*e)[nome.size()] == '=')
            originais.push_back(*e);
    }
    qunsetenv(nome.constData());
    for (char* texto : originais)
        std::memset(texto, 0, std::strlen(texto));
    return valor;
}

QString OsDescription()
{
    // One arg() call with all the values replaces the markers in a single pass, so a "%1" inside a
    // value is not taken for a marker.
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
    // An interface may come without an address, so ifa_addr is tested before its family is read.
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

bool HostDestaMaquina(const QString& host)
{
    QString h = host;
    if (h.startsWith(u'[') && h.endsWith(u']'))
        h = h.mid(1, h.size() - 2);
    if (h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || h == u"::1")
        return true;
    const QStringList partes = h.split(u'.');
    if (partes.size() != 4)
        return false;
    for (const QString& parte : partes) {
        // Decimal only, without leading zeros: the forms every resolver reads alike.
        if (parte.isEmpty() || parte.size() > 3 || (parte.size() > 1 && parte.front() == u'0'))
            return false;
        for (const QChar c : parte)
            if (c < u'0' || c > u'9')
                return false;
        if (parte.toInt() > 255)
            return false;
    }
    return partes.front() == u"127";
}

bool EnderecoAceitaSegredo(const QString& url)
{
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        return false;
    const QString esquema = u.scheme().toLower();
    return esquema == u"https" || (esquema == u"http" && HostDestaMaquina(u.host()));
}

QString MensagemEnderecoSemHttps(const QString& ajuste)
{
    return QStringLiteral("Endereço de %1 recusado: use https (http só é aceito para este computador).").arg(ajuste);
}

bool AbreParaGravarSemLink(QFile& arquivo, QIODevice::OpenMode modo, QString* erro)
{
    const auto falha = [&](int codigo) {
        if (erro)
            *erro = QString::fromLocal8Bit(std::strerror(codigo));
        return false;
    };
    // Non-blocking, so that a pipe without a reader is refused instead of waiting.
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    // With O_EXCL the open fails when the name exists. A plain write gets no O_TRUNC: the file is
    // emptied further down, once it is known to be a regular one.
    if (modo & QIODevice::NewOnly)
        flags |= O_EXCL;
    else if (modo & QIODevice::Append)
        flags |= O_APPEND;
    const int fd = ::open(QFile::encodeName(arquivo.fileName()).constData(), flags, 0666);
    if (fd < 0)
        return falha(errno);
    struct stat st {};
    // The check is made on the open descriptor, so it holds for the very file that will be
    // written, even if the name changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int codigo = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return falha(codigo);
    }
    if (!(modo & (QIODevice::Append | QIODevice::NewOnly)) && ::ftruncate(fd, 0) != 0) {
        // close() may change errno, so the reason is kept first.
        const int codigo = errno;
        ::close(fd);
        return falha(codigo);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Once this open succeeds, QFile owns the descriptor and closes it; when it fails, closing is
    // still up to this function.
    if (!arquivo.open(fd, QIODevice::WriteOnly | (modo & QIODevice::Append), QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (erro)
            *erro = arquivo.errorString();
        return false;
    }
    return true;
}

namespace {
std::mutex g_travaAbridor;
std::function<bool(const QString&)> g_abridor;
} // namespace

bool AbreNoShell(const QString& alvo)
{
    std::function<bool(const QString&)> abridor;
    {
        // The opener is copied under the lock and called after its release, so a slow one does not
        // block other callers and one that calls SetAbridorShell does not deadlock.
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

bool AbreEnderecoComSegredo(const QString& url)
{
    // A folder of this user only (0700), removed with the program; each page is 0600.
    static QTemporaryDir pasta(TempFolder() + QStringLiteral("velmorask-links-XXXXXX"));
    // The folder is made at the first call and shared by later ones; if that failed, they answer
    // false too.
    if (!pasta.isValid())
        return false;
    QTemporaryFile pagina(pasta.path() + QStringLiteral("/abrir-XXXXXX.html"));
    // The browser reads the page after this function has returned, so the file must outlive the
    // object; it goes with the folder.
    pagina.setAutoRemove(false);
    if (!pagina.open())
        return false;
    // The address stands inside quoted attributes, where a bare quote would cut it short.
    const QString destino = url.toHtmlEscaped();
    const QByteArray html = (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                                            "<meta http-equiv=\"refresh\" content=\"0;url=%1\"></head>"
                                            "<body><a href=\"%1\">Continuar</a></body></html>\n")
                                 .arg(destino))
                                .toUtf8();
    // flush() brings write errors out here and puts the content in the file before another process
    // opens it.
    const bool gravou = pagina.write(html) == html.size() && pagina.flush();
    const QString caminho = pagina.fileName();
    pagina.close();
    if (!gravou) {
        QFile::remove(caminho);
        return false;
    }
    return AbreNoShell(caminho);
}
