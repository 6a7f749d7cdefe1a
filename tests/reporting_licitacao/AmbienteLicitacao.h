#pragma once
// The bids-family tests run in the contract family's environment (installation, court double,
// client record, ledger readers, golden documents of this folder) over a database that also holds
// the bids of tests/fixtures/data/licitacao.sql.
#include "tests/reporting_contratos/AmbienteContratos.h"

namespace licitacao_teste {

using namespace contratos_teste;

inline QStringList ScriptsLicitacao()
{
    return ScriptsContratos() << QStringLiteral("schema/licitacao.sql") << QStringLiteral("data/licitacao.sql");
}

class AmbienteLicitacao : public Ambiente {
public:
    explicit AmbienteLicitacao(DbMode mode, int exercicio = 2026)
        : Ambiente(mode, exercicio, ScriptsLicitacao())
    {
    }
};

// The only protocol row of (TABELA, CHAVE, TIPO1) as "ENVIOU TIPO2 RETORNO_REGINF RETORNO_IDREMESSA"
// ("-" for an empty TIPO2).
inline QString Recibo(Ambiente& amb, const QString& tabela, const QString& chave, const QString& tipo1)
{
    const auto linhas = amb.cnx->selectAll(
        QStringLiteral("SELECT ENVIOU, COALESCE(TIPO2, '-') AS TIPO2, RETORNO_REGINF, RETORNO_IDREMESSA FROM TCE_PROTOCOLO "
                       "WHERE TABELA = :T AND CHAVE = :C AND TIPO1 = :T1"),
        {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}, {QStringLiteral("T1"), tipo1}});
    if (linhas.size() != 1)
        return QStringLiteral("%1 rows").arg(linhas.size());
    const Row& r = linhas.front();
    return QStringList{Campo(r, "ENVIOU"), Campo(r, "TIPO2").isEmpty() ? QStringLiteral("-") : Campo(r, "TIPO2"),
                       Campo(r, "RETORNO_REGINF"), Campo(r, "RETORNO_IDREMESSA")}
        .join(u' ');
}

// The receipt the court double gave last, as Recibo writes it with TIPO2 aTipo2.
inline QString UltimoRecibo(Ambiente& amb, const QString& aTipo2 = QStringLiteral("-"))
{
    const auto registros = amb.court.registros();
    if (registros.isEmpty())
        return QStringLiteral("no receipt");
    return QStringList{QStringLiteral("S"), aTipo2, registros.last().codigoRegistroInformacao,
                       registros.last().idRemessaOnline}
        .join(u' ');
}

} // namespace licitacao_teste
