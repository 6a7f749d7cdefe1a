/*
 * Building the struct creates the database from three scripts, connects to it and stores its login
 * in the installation settings, so code that reads those settings reaches the same database as the
 * test.
 */
#pragma once
// A fresh accounting database with the integration settings and the user tables, and the
// installation's database login pointing at it.
#include "data/Instalacao.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>

struct BaseFluxo {
    // Declared before the connection because `c` is opened from it; members are destroyed in
    // reverse, so the connection closes first.
    TestDatabase db;
    std::unique_ptr<Connection> c;

    explicit BaseFluxo(DbMode modo)
        : db(modo, {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql"), QStringLiteral("schema/fluxo.sql")})
        , c(db.connect())
    {
        const ConnectionParams login = db.params();
        Instalacao::Grava(QString::fromLatin1(Instalacao::kBancoUsuario), login.user, false);
        Instalacao::Grava(QString::fromLatin1(Instalacao::kBancoSenha), login.password, true);
    }

    void Integracao(const QString& sistema, const QString& campo, const QString& valor)
    {
        // MATCHING makes SISTEMA and CAMPO the key: setting the same pair twice updates the one
        // row.
        c->execute(QStringLiteral("UPDATE OR INSERT INTO INTEGRACAO (SISTEMA, CAMPO, VALOR) VALUES (:S, :C, :V) MATCHING (SISTEMA, CAMPO)"),
                   {{QStringLiteral("S"), sistema}, {QStringLiteral("C"), campo}, {QStringLiteral("V"), valor}});
    }

    QString Valor(const QString& sistema, const QString& campo)
    {
        const Row r = c->selectOne(QStringLiteral("SELECT VALOR FROM INTEGRACAO WHERE SISTEMA = :S AND CAMPO = :C"),
                                   {{QStringLiteral("S"), sistema}, {QStringLiteral("C"), campo}});
        // The marker text lets a test tell a missing row from an empty value.
        return r.isEmpty() ? QStringLiteral("<sem linha>") : r.values.front().toString();
    }
};
