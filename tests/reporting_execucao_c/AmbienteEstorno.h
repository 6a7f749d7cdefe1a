#pragma once
// What the reversal and shared-module tests share: an installation folder with the court's base
// URLs and the representative, an accounting database made from the budget-execution fixtures,
// the court double, and the client record of the exercise.
#include "tests/reporting_execucao/AmbienteExecucao.h"

#include <gtest/gtest.h>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace estorno {

using execucao_teste::Golden;
using execucao_teste::kCodigoUg;
using execucao_teste::kRepresentante;
using execucao_teste::kSenhaRepresentante;
using execucao_teste::kToken;

class Ambiente : public execucao_teste::AmbienteExecucao {
public:
    explicit Ambiente(DbMode mode)
        : AmbienteExecucao(mode, QStringLiteral("data/execucao_c.sql"))
    {
    }

    std::vector<Row> Protocolos(const QString& tabela, const QString& chave)
    {
        return cnx->selectAll(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C "
                                             "ORDER BY PK_TCE_PROTOCOLO"),
                              {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
    }
    long long ContaProtocolos()
    {
        return dbvalue::toInt64(cnx->selectOne(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO")).values.at(0));
    }
};

inline QString Texto(const Row& r, const char* coluna)
{
    return dbvalue::toString(r.value(QString::fromLatin1(coluna)));
}

} // namespace estorno
