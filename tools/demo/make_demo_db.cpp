// Makes the embedded demo installation: ZOMP.INI and the databases built from the fixture scripts
// listed in <fixtures>/demo.txt ("<database file relative to the demo folder>: <script>").
// With a third argument, the base URL of the court simulator, the installation sends to it: both
// court addresses of ZOMP.INI name it, and a demo representative login is stored when none is.
#include "platform/db/Connection.h"
#include "platform/db/Script.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/ProtectedSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTextStream>
#include <cstdio>

// Returns 0 on success, 1 when a step throws and 2 for a wrong number of arguments. Running it
// again rebuilds the databases from scratch but keeps an existing ZOMP.INI and a stored login.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_demo_db <fixtures folder> <demo folder> [<court base URL>]\n");
        return 2;
    }
    // Made absolute because the demo path is written into ZOMP.INI, where it must not depend on
    // the current folder. The trailing slash lets file names simply be appended.
    const QString fixtures = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
    const QString demo = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + u'/';
    try {
        QFile manifest(fixtures + QStringLiteral("demo.txt"));
        if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text))
            throw std::runtime_error("cannot read demo.txt");
        QMap<QString, QStringList> scripts; // database file -> scripts, in order
        // QMap iterates in key order, so this list keeps the order in which the databases first
        // appear in the manifest.
        QStringList ordem;
        for (const QString& linha : QString::fromUtf8(manifest.readAll()).split(u'\n')) {
            const QString l = linha.trimmed();
            if (l.isEmpty() || l.startsWith(u'#'))
                continue;
            // Splits at the first colon followed by a space: "a/b.fdb: x.sql" gives "a/b.fdb" and
            // "x.sql". A colon without a space stays part of the name.
            const int sep = l.indexOf(QStringLiteral(": "));
            const QString arquivo = l.left(sep).trimmed();
            // A database named on several lines is built once, with its scripts collected in the
            // order of those lines.
            if (!scripts.contains(arquivo))
                ordem << arquivo;
            scripts[arquivo] << l.mid(sep + 2).trimmed();
        }
        for (const QString& arquivo : ordem) {
            const QString caminho = demo + arquivo;
            QDir().mkpath(QFileInfo(caminho).absolutePath());
            // Drops the file of an earlier run, so the scripts start from an empty database.
            QFile::remove(caminho);
            ConnectionParams p;
            p.database = caminho;
            p.user = QStringLiteral("SYSDBA");
            Connection::createDatabase(p);
            Connection c(p);
            c.open();
            for (const QString& s : scripts[arquivo])
                RunScriptFile(c, fixtures + s);
            c.close();
            // Printed after the connection is closed, so standard output lists only databases
            // whose scripts all ran.
            std::printf("%s\n", qPrintable(caminho));
        }
        QFile ini(demo + QStringLiteral("ZOMP.INI"));
        // An existing file is left as it is, including its database path, even if the demo folder
        // has moved since.
        if (!ini.exists()) {
            if (!ini.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot write ZOMP.INI");
            // The file is opened without text mode, so the CRLF line ends are written as given.
            // The stream is flushed when this block ends, before IniFile opens the same path
            // below.
            QTextStream out(&ini);
            out << "[ZOMP]\r\nano=2025\r\nTipo=SERVIDOR\r\nSO_Servidor=LINUX\r\n"
                << "Caminho_Base_Dados=" << demo << "ZOMP_8/\r\n"
                << "\r\n[ETALVOR_CONFIG]\r\nIntervalo=0\r\n";
        }
        if (argc == 4) {
            const QString tribunal = QString::fromLocal8Bit(argv[3]);
            IniFile zomp(demo + QStringLiteral("ZOMP.INI"));
            // Rewritten on each run with a third argument, also in a ZOMP.INI that was already
            // there, so a new port takes effect.
            zomp.WriteString(QStringLiteral("ETALVOR_CONFIG"), QStringLiteral("WebServiceProducao"), tribunal);
            zomp.WriteString(QStringLiteral("ETALVOR_CONFIG"), QStringLiteral("WebServiceHomologacao"), tribunal);
            ProtectedSettings protegidas(demo);
            // Decided by the user name alone: when one is stored, neither it nor the password is
            // replaced.
            if (protegidas.value(QStringLiteral("RepresentanteUsuario")).isEmpty()) {
                protegidas.setValue(QStringLiteral("RepresentanteUsuario"), QStringLiteral("DEMO"), false);
                protegidas.setValue(QStringLiteral("RepresentanteSenha"), QStringLiteral("demo"), true);
            }
        }
    } catch (const std::exception& e) {
        // Databases finished before the failure stay on disk; the next run makes them again.
        std::fprintf(stderr, "make_demo_db: %s\n", e.what());
        return 1;
    }
    return 0;
}
