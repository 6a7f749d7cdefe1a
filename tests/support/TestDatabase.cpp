/*
 * Builds a throwaway Firebird database per object: a temporary folder, a database file created
 * inside it, then the fixture scripts run in order over one connection. Creation, connect() and
 * the final drop all take their login and database text from params(), so they reach the same file
 * in either mode. Environment variables decide whether server mode is offered, which login it uses
 * and where the fixtures are read from.
 */
#include "tests/support/TestDatabase.h"

#include "platform/db/Script.h"

#include <QDir>
#include <QFile>

namespace {
QString serverHost()
{
    return qEnvironmentVariable("VELMORASK_TEST_SERVER");
}
} // namespace

TestDatabase::TestDatabase(DbMode mode, const QStringList& scripts, const QString& fileName)
    : m_mode(mode)
    , m_dir(std::make_unique<QTemporaryDir>())
{
    if (!m_dir->isValid())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Cannot create a temporary folder: %1").arg(m_dir->errorString()));
    if (mode == DbMode::Server) {
        if (!serverAvailable())
            throw DbError(DbError::Kind::Usage, QStringLiteral("VELMORASK_TEST_SERVER is not set"));
        // The server runs as its own OS user: it must be able to create the file here.
        QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                 | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    }
    m_file = QDir(m_dir->path()).filePath(fileName);
    // If this or a script below throws, the destructor does not run, but the m_dir member is
    // already built and still removes the folder.
    Connection::createDatabase(params(), QStringLiteral("WIN1252"));
    auto c = connect();
    for (const QString& script : scripts)
        RunScriptFile(*c, fixturePath(script));
}

TestDatabase::~TestDatabase()
{
    // A destructor must not throw, so a failed drop is swallowed. The drop comes before the folder
    // goes, because m_dir is destroyed only after this body ends.
    try {
        Connection c(params());
        c.dropDatabase();
    } catch (const std::exception&) {
        // the folder goes anyway
    }
}

QString TestDatabase::folder() const
{
    return m_dir->path();
}

QString TestDatabase::filePath() const
{
    return m_file;
}

QString TestDatabase::databaseText() const
{
    // For host localhost and file /tmp/x/test.fdb the server form is localhost:/tmp/x/test.fdb;
    // embedded mode takes the bare path.
    return m_mode == DbMode::Server ? serverHost() + QLatin1Char(':') + m_file : m_file;
}

ConnectionParams TestDatabase::params() const
{
    ConnectionParams p;
    if (m_mode == DbMode::Server) {
        // serverLogin() fills in only the user and password; the database and charset are set
        // below for both modes.
        p = serverLogin();
    } else {
        p.user = QStringLiteral("SYSDBA");
        p.password.clear();
    }
    p.database = databaseText();
    p.charset = QStringLiteral("WIN1252");
    return p;
}

std::unique_ptr<Connection> TestDatabase::connect() const
{
    auto c = std::make_unique<Connection>(params());
    c->open();
    return c;
}

bool TestDatabase::serverAvailable()
{
    return !serverHost().isEmpty();
}

ConnectionParams TestDatabase::serverLogin()
{
    ConnectionParams p;
    const QString user = qEnvironmentVariable("VELMORASK_TEST_SERVER_USER");
    p.user = user.isEmpty() ? QStringLiteral("SYSDBA") : user;
    p.password = qEnvironmentVariable("VELMORASK_TEST_SERVER_PASSWORD");
    return p;
}

QString TestDatabase::fixturePath(const QString& relative)
{
    QString base = qEnvironmentVariable("VELMORASK_FIXTURES");
    if (base.isEmpty())
        base = QStringLiteral(VELMORASK_FIXTURE_DIR);
    return QDir(base).filePath(relative);
}

std::vector<DbMode> TestDatabase::modes()
{
    std::vector<DbMode> r{DbMode::Embedded};
    if (serverAvailable())
        r.push_back(DbMode::Server);
    return r;
}

std::string DbModeName(DbMode mode)
{
    return mode == DbMode::Server ? "Server" : "Embedded";
}
