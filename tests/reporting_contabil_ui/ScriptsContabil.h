/*
 * Gives the screen tests that include it one list of SQL scripts, schema files first and data
 * files last; being an inline constant, it is a single object across those sources.
 */
#pragma once
// The fixture scripts of the accounting screens' databases.
#include <QStringList>

inline const QStringList kScriptsContabil = {
    QStringLiteral("schema/core.sql"),       QStringLiteral("schema/fd.sql"),       QStringLiteral("schema/log.sql"),
    QStringLiteral("schema/pcasp_main.sql"), QStringLiteral("schema/pcasp_cc.sql"), QStringLiteral("schema/pcasp_cc_more.sql"),
    QStringLiteral("schema/protocolo.sql"),  QStringLiteral("schema/pipeline.sql"), QStringLiteral("schema/entidades.sql"),
    QStringLiteral("schema/contabil.sql"),   QStringLiteral("data/core.sql"),       QStringLiteral("data/contabil.sql")};
