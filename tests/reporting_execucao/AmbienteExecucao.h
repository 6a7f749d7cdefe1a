#pragma once
// What the budget-execution tests share: the sending environment of tests/support/AmbienteEnvio.h
// on a database made from the budget-execution fixtures and one data set, readers of the protocol
// ledger, and the expected documents.
#include "tests/support/AmbienteEnvio.h"

#include <QFile>

#include <optional>

namespace execucao_teste {

using envio_teste::Campo;
using envio_teste::kCodigoUg;
using envio_teste::kRepresentante;
using envio_teste::kSenhaRepresentante;
using envio_teste::kToken;

inline const QString kCR = QStringLiteral("\r");
inline const QString kSemUnidade = QStringLiteral(
    "O Código da Unidade Orçamentária deve ser preenchido!\r"
    "    -- Preencha em Auxiliares -> Configurações Iniciais -> Unidades Orçamentárias");

// The fixture scripts in their load order, then the client and the given data set. A missing
// script fails the test.
inline QStringList ScriptsExecucao(const QString& dados)
{
    QStringList scripts;
    for (const char* s : {"schema/core.sql", "schema/fd.sql", "schema/log.sql", "schema/pcasp_main.sql",
                          "schema/pcasp_cc.sql", "schema/pcasp_cc_more.sql", "schema/protocolo.sql",
                          "schema/pipeline.sql", "schema/execucao_a.sql", "schema/execucao_b.sql",
                          "schema/execucao_c.sql", "schema/entidades.sql", "schema/execucao_envio.sql",
                          "data/core.sql"})
        scripts.append(QString::fromLatin1(s));
    scripts << dados;
    return scripts;
}

class Ambiente : public envio_teste::Ambiente {
public:
    // dados: the data script of the records under test ("data/execucao_a.sql", ...). The INI's year
    // is 2025, the homologation service "<double>/homolog", entity 1 without a homologation token.
    Ambiente(DbMode mode, const QString& dados)
        : envio_teste::Ambiente(mode, ScriptsExecucao(dados), 2025,
                                {QStringLiteral("2025"), QStringLiteral("/homolog"), false})
    {
    }

    long long ContaProtocolos() { return Conta(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO")); }

    // The protocol row of a record (of the given TIPO1, null read as empty, when one is given).
    Row Protocolo(const QString& tabela, const QString& chave, const std::optional<QString>& tipo1 = std::nullopt)
    {
        if (!tipo1)
            return cnx->selectOne(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C"),
                                  {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
        return cnx->selectOne(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C "
                                             "AND COALESCE(TIPO1, '') = :T1"),
                              {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}, {QStringLiteral("T1"), *tipo1}});
    }
    // Every protocol row of a record, in key order.
    std::vector<Row> Protocolos(const QString& tabela, const QString& chave)
    {
        return cnx->selectAll(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C "
                                             "ORDER BY PK_TCE_PROTOCOLO"),
                              {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
    }
};

// Expected document kept in tests/reporting_execucao/golden (compact text, no trailing line
// break); the name without ".json".
inline QByteArray Golden(const QString& nome)
{
    QFile f(QStringLiteral(VELMORASK_GOLDEN_DIR "/") + nome + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("missing golden file ") + nome.toUtf8();
    QByteArray b = f.readAll();
    while (b.endsWith('\n') || b.endsWith('\r'))
        b.chop(1);
    return b;
}

// The compact document of one record built by MontaJson, or "ERRO: " and the messages.
inline QString Documento(TEtalvorJsonPadrao& b, const QString& filtro, int entidade = 1)
{
    QStringList m;
    Json::Value doc = Json::Value::object();
    const bool ok = b.MontaJson(entidade, filtro, m, doc);
    return ok ? Json::DumpText(doc) : QStringLiteral("ERRO: ") + m.join(u'|');
}

} // namespace execucao_teste
