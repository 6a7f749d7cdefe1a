#pragma once
// Shared set-up of the audit tests: an installation whose year's database is a fresh test database,
// and reading session context variables back.
#include "data/Instalacao.h"
#include "platform/db/Connection.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/PlanoDeContasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>

namespace apoio {

inline const QStringList kBaseLog = {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql"),
                                     QStringLiteral("schema/log.sql")};

// An installation (ZOMP.INI in a temporary folder) whose database ZOMP<ano>.FDB is the test database,
// reached through <folder>/ZOMP_8/ARQ<ano>, with the shared chart-of-accounts database.
struct Instalacao {
    InstalacaoTeste inst;
    TestDatabase db;
    Instalacao(DbMode mode, const QStringList& scripts = kBaseLog, const QString& extraIni = QString(),
               const QString& ano = QStringLiteral("2025"))
        : db(mode, scripts, QStringLiteral("ZOMP") + ano + QStringLiteral(".FDB"))
    {
        const QString base = inst.pasta() + QStringLiteral("ZOMP_8/");
        QDir().mkpath(base);
        QFile::link(db.folder(), base + QStringLiteral("ARQ") + ano);
        LigaPlanoDeContas(base, mode);
        const QString servidor = mode == DbMode::Server ? QStringLiteral("Servidor=localhost\n") : QString();
        inst.escreveIni(QStringLiteral("[ZOMP]\nano=") + ano + QStringLiteral("\nSO_Servidor=LINUX\n") + servidor
                        + QStringLiteral("Caminho_Base_Dados=") + base + QStringLiteral("\nDiretorio_Servidor=") + base
                        + QStringLiteral("\n") + extraIni);
        const ConnectionParams login = db.params();
        ::Instalacao::Grava(QString::fromLatin1(::Instalacao::kBancoUsuario), login.user, false);
        ::Instalacao::Grava(QString::fromLatin1(::Instalacao::kBancoSenha), login.password, true);
    }
};

// The value of a USER_SESSION context variable of the connection's session (null when unset).
inline QVariant contexto(Connection& c, const QString& nome)
{
    return c.selectOne(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', :NOME) AS V FROM RDB$DATABASE"),
                       {{QStringLiteral("NOME"), nome}})
        .value(QStringLiteral("V"));
}

inline QString texto(Connection& c, const QString& nome)
{
    return contexto(c, nome).toString();
}

} // namespace apoio
