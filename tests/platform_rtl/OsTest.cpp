#include "platform/os/Os.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <unistd.h>

namespace {
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(Os, MachineIdOfThisComputer)
{
    const bool hasFile = QFile::exists("/etc/machine-id") || QFile::exists("/var/lib/dbus/machine-id");
    if (!hasFile)
        GTEST_SKIP() << "this system has no machine-id file";
    const QString id = MachineId();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(id, id.trimmed());
    EXPECT_EQ(MachineId(), id); // stable between calls: the schedule compares it exactly
}

TEST(Os, MachineIdFallsBackAndIsEmptyWhenUnreadable)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("machine-id"), second = dir.filePath("dbus-machine-id");
    writeFile(second, "3d1219c7c4c5404aaa1f6d2a48adfda4\n");
    EXPECT_EQ(MachineIdFrom({first, second}), "3d1219c7c4c5404aaa1f6d2a48adfda4"); // first missing
    writeFile(first, "  \n");
    EXPECT_EQ(MachineIdFrom({first, second}), "3d1219c7c4c5404aaa1f6d2a48adfda4"); // first blank
    writeFile(first, "aaaabbbbccccddddeeeeffff00001111\n");
    EXPECT_EQ(MachineIdFrom({first, second}), "aaaabbbbccccddddeeeeffff00001111");
    EXPECT_EQ(MachineIdFrom({dir.filePath("none"), dir.path()}), QString()); // missing file, a folder
}

TEST(Os, UserAndHost)
{
    EXPECT_FALSE(OsUserName().isEmpty());
    const QString host = ComputerName();
    ASSERT_FALSE(host.isEmpty());
    char buf[256] = {};
    ASSERT_EQ(::gethostname(buf, sizeof buf - 1), 0);
    EXPECT_EQ(host, QString::fromLocal8Bit(buf)); // whole, never shortened
    const QStringList local = ResolveHostIPv4("localhost");
    EXPECT_TRUE(local.contains("127.0.0.1"));
    QStringList once = local;
    EXPECT_EQ(once.removeDuplicates(), 0);
    EXPECT_TRUE(ResolveHostIPv4("127.0.0.1").contains("127.0.0.1"));
    EXPECT_TRUE(ResolveHostIPv4("name.invalid").isEmpty());
    EXPECT_TRUE(ResolveHostIPv4(QString()).isEmpty());
}

TEST(Os, DomainNameComesFromUserDomainFirst)
{
    const QByteArray saved = qgetenv("USERDOMAIN");
    const bool had = qEnvironmentVariableIsSet("USERDOMAIN");
    qputenv("USERDOMAIN", "EMPRESA");
    EXPECT_EQ(DomainName(), "EMPRESA");
    qunsetenv("USERDOMAIN");
    const QString dns = DomainName();
    EXPECT_FALSE(dns.startsWith('.'));
    EXPECT_FALSE(dns.endsWith('.'));
    if (had)
        qputenv("USERDOMAIN", saved);
}

TEST(Os, EnvironmentAndFolders)
{
    qputenv("VELMORASK_OS_TEST", "valor com espaço");
    EXPECT_EQ(EnvironmentVariable("VELMORASK_OS_TEST"), QStringLiteral("valor com espaço"));
    qunsetenv("VELMORASK_OS_TEST");
    EXPECT_EQ(EnvironmentVariable("VELMORASK_OS_TEST"), QString(""));

    const QString temp = TempFolder();
    EXPECT_TRUE(temp.endsWith('/'));
    EXPECT_TRUE(QFileInfo(temp).isDir());
    // A TMPDIR that does not exist never makes the root folder the temporary folder.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/nao/existe/velmorask");
    EXPECT_EQ(TempFolder(), QStringLiteral("/tmp/"));
    if (tmpdir.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);

    EXPECT_FALSE(OsDescription().isEmpty());

    // Without a QCoreApplication: the running test executable.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    const QString exe = ProgramPath();
    EXPECT_TRUE(QFileInfo(exe).isExecutable());
    // The same file as argv[0] names.
    EXPECT_EQ(QFileInfo(exe).canonicalFilePath(),
              QFileInfo(QString::fromLocal8Bit(program_invocation_name)).canonicalFilePath());
    EXPECT_EQ(ProgramFolder(), QFileInfo(exe).absolutePath());
    EXPECT_FALSE(ProgramFolder().endsWith('/'));
}
