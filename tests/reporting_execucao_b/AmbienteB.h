#pragma once
// Installation, accounting database with the liquidations and payment parts of entity 1, and the
// court double, for the liquidation and payment documents.
#include "tests/reporting_execucao/AmbienteExecucao.h"

#include <gtest/gtest.h>

namespace execucao_b {

using execucao_teste::kCodigoUg;
using execucao_teste::kToken;

class Ambiente : public execucao_teste::AmbienteExecucao {
public:
    explicit Ambiente(DbMode mode)
        : AmbienteExecucao(mode, QStringLiteral("data/execucao_b.sql"))
    {
    }

    Row Protocolo(const QString& tabela, const QString& chave)
    {
        return cnx->selectOne(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C"),
                              {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
    }
};

// The expected document kept in tests/reporting_execucao/golden (compact text, no line break).
inline QByteArray Golden(const QString& nome)
{
    return execucao_teste::Golden(nome + QStringLiteral(".json"));
}

inline QString Campo(const Row& r, const char* coluna)
{
    return dbvalue::toString(r.value(QString::fromLatin1(coluna)));
}

} // namespace execucao_b
