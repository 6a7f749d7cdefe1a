/*
 * Checks what the platform layer reports about the machine, user, environment and program, and its
 * rules for where secrets and files may go. Expected values come from direct system calls, from
 * fixed lists of accepted and refused inputs, or from files built in a temporary folder. Some
 * tests change process-wide state, namely environment variables and the shell opener, and undo it
 * themselves so that later tests in the same run are not affected. The process must not create a
 * QCoreApplication, because one test asserts that none exists.
 */
#include "platform/os/Os.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void writeFile(const QString& path, const QByteArray& bytes)
{
    // A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
    // goes on. The QFile destructor flushes and closes, so the bytes can be read as soon as the
    // helper returns.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(Os, MachineIdOfThisComputer)
{
    // Minimal systems such as containers may have neither file, so the test is skipped there
    // instead of failing.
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
    // Candidates are tried in list order, and a missing or blank one passes the turn to the next.
    // The newline written here must not appear in the result.
    writeFile(second, "3d1219c7c4c5404aaa1f6d2a48adfda4\n");
    EXPECT_EQ(MachineIdFrom({first, second}), "3d1219c7c4c5404aaa1f6d2a48adfda4"); // first missing
    writeFile(first, "  \n");
    EXPECT_EQ(MachineIdFrom({first, second}), "3d1219c7c4c5404aaa1f6d2a48adfda4"); // first blank
    // Both files now hold an id, so only the order of the list decides which one is returned.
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
    // One byte less than the buffer is offered, so the zero in the last place survives and the
    // name is terminated even at 255 bytes.
    ASSERT_EQ(::gethostname(buf, sizeof buf - 1), 0);
    EXPECT_EQ(host, QString::fromLocal8Bit(buf)); // whole, never shortened
    const QStringList local = ResolveHostIPv4("localhost");
    EXPECT_TRUE(local.contains("127.0.0.1"));
    // removeDuplicates changes the list in place and returns how many entries it removed, hence
    // the copy. Zero means no address was listed twice.
    QStringList once = local;
    EXPECT_EQ(once.removeDuplicates(), 0);
    EXPECT_TRUE(ResolveHostIPv4("127.0.0.1").contains("127.0.0.1"));
    // The "invalid" top-level domain is reserved and never resolves, so this reaches the failure
    // path, which gives an empty list.
    EXPECT_TRUE(ResolveHostIPv4("name.invalid").isEmpty());
    EXPECT_TRUE(ResolveHostIPv4(QString()).isEmpty());
}

TEST(Os, DomainNameComesFromUserDomainFirst)
{
    const QByteArray saved = qgetenv("USERDOMAIN");
    // qgetenv returns an empty array both for an unset and for an empty variable. This flag tells
    // them apart, so the variable can be put back as it was.
    const bool had = qEnvironmentVariableIsSet("USERDOMAIN");
    qputenv("USERDOMAIN", "EMPRESA");
    EXPECT_EQ(DomainName(), "EMPRESA");
    qunsetenv("USERDOMAIN");
    // Without the variable the answer depends on the machine and may be empty, so only its form is
    // checked; an empty string passes both tests.
    const QString dns = DomainName();
    EXPECT_FALSE(dns.startsWith('.'));
    EXPECT_FALSE(dns.endsWith('.'));
    if (had)
        qputenv("USERDOMAIN", saved);
}

TEST(Os, EnvironmentAndFolders)
{
    // The "ç" is outside ASCII, so this also checks how the bytes of the environment are decoded.
    qputenv("VELMORASK_OS_TEST", "valor com espaço");
    EXPECT_EQ(EnvironmentVariable("VELMORASK_OS_TEST"), QStringLiteral("valor com espaço"));
    qunsetenv("VELMORASK_OS_TEST");
    EXPECT_EQ(EnvironmentVariable("VELMORASK_OS_TEST"), QString(""));

    const QString temp = TempFolder();
    // Callers may append a file name directly, since the separator is already there.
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
    // Unlike TempFolder, this result has no final slash, so a caller must add one before a file
    // name.
    EXPECT_EQ(ProgramFolder(), QFileInfo(exe).absolutePath());
    EXPECT_FALSE(ProgramFolder().endsWith('/'));
}

TEST(Os, OnlyALoopbackAddressOrLocalhostIsThisComputer)
{
    for (const char* h : {"localhost", "LocalHost", "127.0.0.1", "127.255.10.2", "::1", "[::1]"})
        EXPECT_TRUE(HostDestaMaquina(QString::fromLatin1(h))) << h;
    // A matching beginning is not enough, since a name starting with "127." or "localhost." can
    // resolve to another machine. An IPv4 address needs exactly four octets from 0 to 255 without
    // leading zeros: 127.1 has too few, 00 has an extra zero and 256 is too large.
    for (const char* h : {"127.attacker.example", "127.0.0.1.nip.io", "localhost.attacker.example", "127.1",
                          "0127.0.0.1", "127.00.0.1", "127.0.0.256", "127.0.0.1.", "128.0.0.1", "10.0.0.1",
                          "192.168.0.10", "::2", "::ffff:10.0.0.1", ""})
        EXPECT_FALSE(HostDestaMaquina(QString::fromLatin1(h))) << h;
}

TEST(Os, SecretsGoOnlyOverHttpsOrPlainHttpToThisComputer)
{
    // With https the host does not matter; with http it must be this computer. Letter case and
    // outer blanks do not change the answer.
    for (const char* u : {"https://tribunal.exemplo", "https://tribunal.exemplo/homologacao", "HTTPS://Tribunal.Exemplo",
                          "http://127.0.0.1:18766", "http://localhost:1/api/", "http://[::1]:8080", " https://x.exemplo "})
        EXPECT_TRUE(EnderecoAceitaSegredo(QString::fromLatin1(u))) << u;
    for (const char* u : {"http://tribunal.exemplo", "http://127.attacker.example", "http://127.0.0.1@tribunal.exemplo",
                          "http://tribunal.exemplo#@127.0.0.1", "http://tribunal.exemplo\\@127.0.0.1",
                          "http://tribunal.exemplo?x=http://127.0.0.1", "ftp://127.0.0.1", "file:///etc/passwd",
                          "tribunal.exemplo", "127.0.0.1:80", "localhost:80", "http://", ""})
        EXPECT_FALSE(EnderecoAceitaSegredo(QString::fromLatin1(u))) << u;
    EXPECT_EQ(MensagemEnderecoSemHttps(QStringLiteral("WebServiceProducao")),
              QStringLiteral("Endereço de WebServiceProducao recusado: use https (http só é aceito para este computador)."));
}

TEST(Os, WritingNeverFollowsALinkNorReplacesWhatItMustNot)
{
    QTemporaryDir dir;
    const QString vitima = dir.filePath("vitima.txt");
    writeFile(vitima, "original");
    // Returns a marker instead of an empty array when the file cannot be opened, so an unreadable
    // file is not mistaken for an emptied one.
    const auto conteudo = [](const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ilegível>");
    };
    const QString link = dir.filePath("resposta.json");
    ASSERT_TRUE(QFile::link(vitima, link));
    const QString pendente = dir.filePath("pendente.pdf");
    // This link's target does not exist. Writing through it would create the target, whereas
    // writing through the first link would damage an existing file.
    ASSERT_TRUE(QFile::link(dir.filePath("criada-pelo-link.pdf"), pendente));
    for (const QIODevice::OpenMode modo : {QIODevice::WriteOnly | QIODevice::Truncate, QIODevice::WriteOnly | QIODevice::Append,
                                           QIODevice::OpenMode(QIODevice::NewOnly)}) {
        QFile porLink(link);
        QString erro;
        EXPECT_FALSE(AbreParaGravarSemLink(porLink, modo, &erro)) << int(modo);
        EXPECT_FALSE(erro.isEmpty());
        QFile pendurado(pendente);
        // The error argument is optional, and the refusal must not depend on it.
        EXPECT_FALSE(AbreParaGravarSemLink(pendurado, modo)) << int(modo);
    }
    // A false result alone is not enough: opening with Truncate through the link would already
    // have emptied the target before any refusal.
    EXPECT_EQ(conteudo(vitima), QByteArray("original"));
    EXPECT_FALSE(QFile::exists(dir.filePath("criada-pelo-link.pdf")));

    // A regular file: replaced, extended, or (NewOnly) left alone; a new name is created.
    {
        // The block closes the file before its contents are compared; until then the written bytes
        // may still sit in QFile's buffer.
        QFile f(vitima);
        ASSERT_TRUE(AbreParaGravarSemLink(f, QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("novo");
    }
    EXPECT_EQ(conteudo(vitima), QByteArray("novo"));
    {
        QFile f(vitima);
        ASSERT_TRUE(AbreParaGravarSemLink(f, QIODevice::WriteOnly | QIODevice::Append));
        f.write("+mais");
    }
    EXPECT_EQ(conteudo(vitima), QByteArray("novo+mais"));
    {
        QFile f(vitima);
        EXPECT_FALSE(AbreParaGravarSemLink(f, QIODevice::NewOnly));
        QFile g(dir.filePath("nova.txt"));
        ASSERT_TRUE(AbreParaGravarSemLink(g, QIODevice::NewOnly));
        g.write("x");
    }
    EXPECT_EQ(conteudo(vitima), QByteArray("novo+mais"));
    EXPECT_EQ(conteudo(dir.filePath("nova.txt")), QByteArray("x"));

    // A pipe without a reader is refused at once, and so is a folder.
    const QString fifo = dir.filePath("fila");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile pipe(fifo);
    // A blocking open of a pipe for writing waits until a reader appears, so an implementation
    // that waited would hang the test here.
    EXPECT_FALSE(AbreParaGravarSemLink(pipe, QIODevice::WriteOnly | QIODevice::Append));
    QFile pasta(dir.path());
    EXPECT_FALSE(AbreParaGravarSemLink(pasta, QIODevice::WriteOnly | QIODevice::Append));
}

TEST(Os, AnAddressWithASecretIsOpenedThroughAPagePrivateToTheUser)
{
    QStringList abertos;
    // This opener only records its argument and reports success, so no browser starts. It holds a
    // reference to the local list and must not outlive this test.
    SetAbridorShell([&](const QString& alvo) {
        abertos << alvo;
        return true;
    });
    // The "&" and the quote exercise the escaping: a raw quote would end the HTML attribute early.
    // "%2F" must pass through unchanged.
    const QString url = QStringLiteral("https://fluxo.exemplo/credentials/login?sys=VUD&key=CHAVE-SECRETA\"x&continueTo=%2Fadmin");
    const bool aberto = AbreEnderecoComSegredo(url);
    // Reset before the assertions, because a failed ASSERT returns at once and would leave an
    // opener that refers to a destroyed list.
    SetAbridorShell({});
    ASSERT_TRUE(aberto);
    ASSERT_EQ(abertos.size(), 1);
    // The opener's command line holds only the page's path.
    const QString pagina = abertos.first();
    EXPECT_FALSE(pagina.contains(QStringLiteral("CHAVE")));
    EXPECT_TRUE(pagina.endsWith(QStringLiteral(".html")));
    const QFileInfo info(pagina);
    const QFile::Permissions outros = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(info.permissions() & outros, QFile::Permissions());
    // The folder matters as well: anyone able to write to it could replace the page, whatever the
    // page's own mode is.
    EXPECT_EQ(QFileInfo(info.absolutePath()).permissions() & outros, QFile::Permissions());
    QFile f(pagina);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // The browser is sent on to the address, written as HTML.
    EXPECT_TRUE(html.contains(QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=https://fluxo.exemplo/"
                                             "credentials/login?sys=VUD&amp;key=CHAVE-SECRETA&quot;x&amp;continueTo=%2Fadmin\">")))
        << html.toStdString();
}
