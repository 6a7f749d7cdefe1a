#pragma once
// The budget-execution send screen's installation for the tests: the court double started, the
// installation INI pointing the court's base URLs at it, the representative login, the year's
// database with the budget-execution fixtures and the records of data/execucao_envio.sql (entity 1,
// March to May 2025), the entity's court code and token, the central, FireDAC and settings data
// modules, and a signed-in user.
#include "tests/reporting_ui/AmbienteTelaEnvio.h"

#include <QSet>

inline const QStringList kScriptsExecucaoTela = {
    QStringLiteral("schema/core.sql"),          QStringLiteral("schema/fd.sql"),
    QStringLiteral("schema/log.sql"),           QStringLiteral("schema/pcasp_main.sql"),
    QStringLiteral("schema/pcasp_cc.sql"),      QStringLiteral("schema/pcasp_cc_more.sql"),
    QStringLiteral("schema/protocolo.sql"),     QStringLiteral("schema/pipeline.sql"),
    QStringLiteral("schema/execucao_a.sql"),    QStringLiteral("schema/execucao_b.sql"),
    QStringLiteral("schema/execucao_c.sql"),    QStringLiteral("schema/entidades.sql"),
    QStringLiteral("schema/execucao_envio.sql"), QStringLiteral("schema/audiencia.sql"),
    QStringLiteral("data/core.sql"),            QStringLiteral("data/execucao_envio.sql")};

struct AmbienteExecucaoTela : AmbienteTelaEnvio {
    explicit AmbienteExecucaoTela(DbMode mode = DbMode::Embedded)
        : AmbienteTelaEnvio(mode, kScriptsExecucaoTela)
    {
    }

    // A column of a record's protocol row ("-" without a row; "" for null).
    QString protocolo(const QString& tabela, const QString& chave, const QString& coluna)
    {
        const Row r = cnx().selectOne(QStringLiteral("SELECT %1 FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C "
                                                     "AND COALESCE(TIPO1, '') = '' ORDER BY PK_TCE_PROTOCOLO")
                                          .arg(coluna),
                                      {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
        return r.isEmpty() ? QStringLiteral("-") : dbvalue::toString(r.values.at(0));
    }

    // The documents the court received on a path.
    int postados(const QString& caminho) const { return court.requestsTo(caminho).size(); }
};
