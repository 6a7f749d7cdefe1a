#pragma once
// What the program asks of the operating system: machine identity, user, host, folders, environment.
#include <QString>
#include <QStringList>

#include <functional>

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

// Operating-system description: product name and version, kernel and CPU architecture.
QString OsDescription();

// True when a network interface other than loopback is up and running (the computer is on a
// network). Never throws.
bool NetworkOnline();

// Full path of the running executable, and its folder (no trailing separator): the application's
// when a QCoreApplication exists, else the executable's as the system reports it.
QString ProgramPath();
QString ProgramFolder();

// Opens a local file or a web address with the desktop's default application (the shell's "open"
// action: xdg-open, detached). False when it could not be started. The opener can be replaced
// (tests record what would be opened); an empty function restores xdg-open.
bool AbreNoShell(const QString& alvo);
void SetAbridorShell(std::function<bool(const QString&)> abridor);
