#pragma once
// Fresh Firebird databases for tests, made from the fixture scripts in a temporary folder:
// embedded (a file path) or on the local server (localhost:path) when VELMORASK_TEST_SERVER is set
// (VELMORASK_TEST_SERVER_USER / _PASSWORD give its login).
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

enum class DbMode { Embedded, Server };

class TestDatabase {
public:
    // Creates "<dir>/<fileName>" and runs tests/fixtures/<script> for each script given
    // ("schema/core.sql", "data/core.sql", ...), in order. Throws on failure.
    TestDatabase(DbMode mode, const QStringList& scripts, const QString& fileName = QStringLiteral("test.fdb"));
    ~TestDatabase();                                 // drops the database, removes the folder

    DbMode mode() const { return m_mode; }
    QString folder() const;                          // the temporary folder (readable by the server)
    QString filePath() const;                        // the database file
    QString databaseText() const;                    // what a connection takes: path or localhost:path
    ConnectionParams params() const;                 // database text, login, WIN1252
    std::unique_ptr<Connection> connect() const;     // a new open connection

    static bool serverAvailable();                   // VELMORASK_TEST_SERVER set
    static ConnectionParams serverLogin();           // user and password of the local server
    static QString fixturePath(const QString& relative);
    // Both modes when the server is available, else only Embedded (for INSTANTIATE_TEST_SUITE_P).
    static std::vector<DbMode> modes();

private:
    DbMode m_mode;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

// Name for parameterised tests: "Embedded" / "Server".
std::string DbModeName(DbMode mode);
inline void PrintTo(DbMode mode, std::ostream* os)
{
    *os << DbModeName(mode);
}
