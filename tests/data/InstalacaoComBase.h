#pragma once
// An installation whose year's database is a test database: ZOMP.INI points its database folder at
// a folder ZOMP_8/ARQ<ano> linked to the test database's folder (server mode: "Servidor=localhost"
// and the server login in the protected settings), with the shared chart-of-accounts database
// under TABDEF unless told otherwise.
#include "data/Instalacao.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/PlanoDeContasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <memory>

inline const QStringList kPrincipal = {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql")};

struct InstalacaoComBase {
    InstalacaoTeste inst;
    TestDatabase db;
    InstalacaoComBase(DbMode mode, const QString& ano, const QString& extraIni = QString(),
                      const QStringList& scripts = kPrincipal, bool comPlano = true)
        : db(mode, scripts, QStringLiteral("ZOMP") + ano + QStringLiteral(".FDB"))
    {
        const QString base = inst.pasta() + QStringLiteral("ZOMP_8/");
        QDir().mkpath(base);
        QFile::link(db.folder(), base + QStringLiteral("ARQ") + ano);
        if (comPlano)
            LigaPlanoDeContas(base, mode);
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
