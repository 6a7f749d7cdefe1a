#pragma once
// An installation whose year's database is a fresh test database (and the shared chart-of-accounts
// database), with the central data module
// and the FireDAC data module created over it, and a capture of the data layer's plain messages.
#include "data/DmFD.h"
#include "data/Instalacao.h"
#include "data/Tdm.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/PlanoDeContasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>

// Plain messages shown while the object lives.
struct MensagensCapturadas {
    QStringList textos;
    MensagensCapturadas()
    {
        SetShowMessageSink([this](const QString& t) { textos << t; });
    }
    ~MensagensCapturadas() { SetShowMessageSink({}); }
};

struct AmbienteFD {
    InstalacaoTeste inst;
    TestDatabase db;
    std::unique_ptr<Tdm> d;
    std::unique_ptr<TDmFD> fd;

    // The year's database ZOMP<ano>.FDB made from the core, audit and data-module schemas and the
    // data scripts given, reached through the folder ARQ<ano> of the installation.
    AmbienteFD(DbMode mode, const QStringList& dados = {QStringLiteral("data/core.sql")},
               const QString& ano = QStringLiteral("2025"))
        : db(mode,
             QStringList{QStringLiteral("schema/core.sql"), QStringLiteral("schema/log.sql"),
                         QStringLiteral("schema/fd.sql")}
                 + dados,
             QStringLiteral("ZOMP") + ano + QStringLiteral(".FDB"))
    {
        QDir().mkpath(base());
        QFile::link(db.folder(), base() + QStringLiteral("ARQ") + ano);
        LigaPlanoDeContas(base(), mode);
        const QString servidor = mode == DbMode::Server ? QStringLiteral("Servidor=localhost\n") : QString();
        inst.escreveIni(QStringLiteral("[ZOMP]\nano=") + ano + QStringLiteral("\nSO_Servidor=LINUX\n") + servidor
                        + QStringLiteral("Caminho_Base_Dados=") + base() + QStringLiteral("\nDiretorio_Servidor=")
                        + base() + QStringLiteral("\n"));
        if (mode == DbMode::Server) {
            const ConnectionParams login = TestDatabase::serverLogin();
            Instalacao::Grava(QString::fromLatin1(Instalacao::kBancoUsuario), login.user, false);
            Instalacao::Grava(QString::fromLatin1(Instalacao::kBancoSenha), login.password, true);
        }
        d = std::make_unique<Tdm>();
        SetDm(d.get());
        d->DataModuleCreate();
        fd = std::make_unique<TDmFD>();
        SetDmFD(fd.get());
    }

    ~AmbienteFD()
    {
        fd.reset();
        d.reset();
    }

    QString base() const { return inst.pasta() + QStringLiteral("ZOMP_8/"); }

    // The signed-in user and the session's database number (blank: none).
    void sessao(const QString& usuario, const QString& numeroDB = QString())
    {
        d->AssumeValoresInicio({QStringLiteral("login"), QString(), usuario, QStringLiteral("1"), numeroDB});
    }

    // A value of the USER_SESSION context of a connection.
    static QString contexto(Connection& c, const QString& nome)
    {
        const Row r = c.selectOne(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', :NOME) AS V FROM RDB$DATABASE"),
                                  {{QStringLiteral("NOME"), nome}});
        return dbvalue::toString(r.value(QStringLiteral("V")));
    }
};
