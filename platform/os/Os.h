#pragma once
// What the program asks of the operating system: machine identity, user, host, folders, environment.
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;

// This computer's identifier: /etc/machine-id, else /var/lib/dbus/machine-id, trimmed (32 hex
// digits as the system writes it). Empty when neither can be read. Never throws.
QString MachineId();
// The first non-empty identifier among the given files (the files MachineId reads, for tests).
QString MachineIdFrom(const QStringList& files);

// The system's temporary folder with a trailing '/'.
QString TempFolder();

// The operating-system user running the program, whole; empty when it cannot be found.
QString OsUserName();
// This computer's host name as the system knows it (not shortened).
QString ComputerName();
// The user's domain: USERDOMAIN when set, else the DNS domain of this computer (the part of its
// fully qualified name after the first '.'); empty when there is none.
QString DomainName();
// The IPv4 addresses the host name resolves to, in the resolver's order, each once; empty when it
// does not resolve.
QStringList ResolveHostIPv4(const QString& hostName);

// The value of an environment variable, "" when it is not set.
QString EnvironmentVariable(const QString& name);
// The value of an environment variable ("" when not set), which then leaves the process: the
// variable is unset, so no child process inherits it, and its text in the environment the process
// was started with (what /proc/<pid>/environ shows) is overwritten in place with zero bytes.
QString RetiraVariavelAmbiente(const QString& name);

// Operating-system description: product name and version, kernel and CPU architecture.
QString OsDescription();

// True when a network interface other than loopback is up and running (the computer is on a
// network). Never throws.
bool NetworkOnline();

// Full path of the running executable, and its folder (no trailing separator): the application's
// when a QCoreApplication exists, else the executable's as the system reports it.
QString ProgramPath();
QString ProgramFolder();

// True when the host names this computer: a loopback address (127.0.0.0/8 written as four
// decimal numbers, ::1) or "localhost" (letter case aside). Any other name is not, whatever it
// begins with ("127.attacker.example").
bool HostDestaMaquina(const QString& host);
// True when a secret (password, token, login key) may go to this address: https to any host, or
// plain http to this computer. An address that does not parse strictly, has no host or another
// scheme (or none) is refused.
bool EnderecoAceitaSegredo(const QString& url);
// The refusal of an address setting that fails EnderecoAceitaSegredo, naming the setting.
QString MensagemEnderecoSemHttps(const QString& ajuste);

// Opens a file for writing without following a symbolic link in its last component: WriteOnly
// with Truncate (replaces a regular file), Append, or NewOnly (only a name that does not exist;
// a dangling link counts as existing). A link, a folder, a pipe or a device is refused: false,
// with the reason in `erro` when given.
bool AbreParaGravarSemLink(QFile& arquivo, QIODevice::OpenMode modo, QString* erro = nullptr);

// Opens a local file or a web address with the desktop's default application (the shell's "open"
// action: xdg-open, detached). False when it could not be started. The opener can be replaced
// (tests record what would be opened); an empty function restores xdg-open.
bool AbreNoShell(const QString& alvo);
void SetAbridorShell(std::function<bool(const QString&)> abridor);
// Opens a web address that carries a secret in its query (a login key) without putting it on a
// command line, where any local user could read it: the address goes into a small page readable
// only by this user, in a private folder of the run (removed when the program ends), that sends
// the browser on; the opener gets that page's path. False when the page could not be written or
// the opener not started.
bool AbreEnderecoComSegredo(const QString& url);
