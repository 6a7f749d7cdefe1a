#pragma once
// The fiscal-management screens' installation for the tests: the court double started, the
// installation INI pointing the court's base URLs at it, the representative login, the year's
// database with the fiscal-management fixtures (executive entity 1 with its court code and token,
// legislative entity 2, both registers), the central, FireDAC and settings data modules, and a
// signed-in user.
#include "tests/reporting_ui/AmbienteTelaEnvio.h"

inline const QStringList kScriptsGestaoFiscalTela = {
    QStringLiteral("schema/core.sql"),      QStringLiteral("schema/log.sql"),      QStringLiteral("schema/fd.sql"),
    QStringLiteral("schema/entidades.sql"), QStringLiteral("schema/protocolo.sql"), QStringLiteral("schema/pipeline.sql"),
    QStringLiteral("schema/tabelas_comuns.sql"), QStringLiteral("schema/gestao_fiscal.sql"), QStringLiteral("data/core.sql"),
    QStringLiteral("data/gestao_fiscal.sql")};

struct AmbienteGestaoFiscalTela : AmbienteTelaEnvio {
    explicit AmbienteGestaoFiscalTela(DbMode mode = DbMode::Embedded)
        : AmbienteTelaEnvio(mode, kScriptsGestaoFiscalTela)
    {
    }

    // A column of the report's protocol row of an entity and bimester ("-" without a row).
    QString protocolo(int empresa, int bimestre, const QString& coluna)
    {
        const Row r = cnx().selectOne(QStringLiteral("SELECT %1 FROM TCE_PROTOCOLO WHERE TABELA = 'LRF' AND CHAVE = :C "
                                                     "AND TIPO1 = :T ORDER BY PK_TCE_PROTOCOLO")
                                          .arg(coluna),
                                      {{QStringLiteral("C"), QString::number(empresa)},
                                       {QStringLiteral("T"), QString::number(bimestre)}});
        return r.isEmpty() ? QStringLiteral("-") : dbvalue::toString(r.values.at(0));
    }
};
