#pragma once
// An installation whose year's database is a test database: ZOMP.INI points its database folder at
// a folder ZOMP_8/ARQ<ano> linked to the test database's folder (server mode: "Servidor=localhost"
// and the server login in the protected settings), optionally with the chart-of-accounts database
// under TABDEF.
#include "data/Instalacao.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <memory>

inline const QStringList kPrincipal = {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql")};

struct InstalacaoComBase {
    InstalacaoTeste inst;
    TestDatabase db;
    std::unique_ptr<TestDatabase> plano; // chart-of-accounts database under TABDEF
    InstalacaoComBase(DbMode mode, const QString& ano, const QString& extraIni = QString(),
                      const QStringList& scripts = kPrincipal, bool comPlano = false)
        : db(mode, scripts, QStringLiteral("ZOMP") + ano + QStringLiteral(".FDB"))
    {
        const QString base = inst.pasta() + QStringLiteral("ZOMP_8/");
        QDir().mkpath(base);
        QFile::link(db.folder(), base + QStringLiteral("ARQ") + ano);
        if (comPlano) {
            plano = std::make_unique<TestDatabase>(
                mode, QStringList{QStringLiteral("schema/tce_pcasp.sql"), QStringLiteral("data/tce_pcasp.sql")},
                QStringLiteral("TCE_PCASP.FDB"));
            QFile::link(plano->folder(), base + QStringLiteral("TABDEF"));
        }
        const QString servidor = mode == DbMode::Server ? QStringLiteral("Servidor=localhost\n") : QString();
        inst.escreveIni(QStringLiteral("[ZOMP]\nano=") + ano + QStringLiteral("\nSO_Servidor=LINUX\n") + servidor
                        + QStringLiteral("Caminho_Base_Dados=") + base + QStringLiteral("\nDiretorio_Servidor=") + base
                        + QStringLiteral("\n") + extraIni);
        if (mode == DbMode::Server) {
            const ConnectionParams login = TestDatabase::serverLogin();
            Instalacao::Grava(QString::fromLatin1(Instalacao::kBancoUsuario), login.user, false);
            Instalacao::Grava(QString::fromLatin1(Instalacao::kBancoSenha), login.password, true);
        }
    }

    // Another exercise's database of the same installation, linked as ZOMP_8/ARQ<ano>.
    std::unique_ptr<TestDatabase> OutroAno(const QString& ano, const QStringList& scripts = kPrincipal)
    {
        auto outro = std::make_unique<TestDatabase>(db.mode(), scripts, QStringLiteral("ZOMP") + ano + QStringLiteral(".FDB"));
        QFile::link(outro->folder(), inst.pasta() + QStringLiteral("ZOMP_8/ARQ") + ano);
        return outro;
    }
};
