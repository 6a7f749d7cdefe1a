#pragma once
// What the planning tests share: the sending environment of tests/support/AmbienteEnvio.h on a
// database made from the planning fixtures (and any further scripts a test names), the protocol
// rows of a kind, the checks of a receipt and of a refused record, and hearings.
#include "tests/support/AmbienteEnvio.h"

#include <QDate>

namespace planejamento_teste {

using envio_teste::Campo;
using envio_teste::ConfereGolden;
using envio_teste::kCodigoUg;
using envio_teste::kRepresentante;
using envio_teste::kSenhaRepresentante;
using envio_teste::kToken;
using envio_teste::Textos;

// The fixture scripts of the planning area, in their load order.
inline QStringList ScriptsPlanejamento()
{
    QStringList scripts;
    for (const char* s : {"schema/core.sql", "schema/fd.sql", "schema/log.sql", "schema/protocolo.sql",
                          "schema/pipeline.sql", "schema/fluxo.sql", "schema/tabelas_comuns.sql", "schema/planejamento.sql",
                          "data/core.sql", "data/planejamento.sql"})
        scripts.append(QString::fromLatin1(s));
    return scripts;
}

class Ambiente : public envio_teste::Ambiente {
public:
    // aExtras: further fixture scripts loaded after the planning ones.
    explicit Ambiente(DbMode mode, int exercicio = 2026, const QStringList& aExtras = {})
        : envio_teste::Ambiente(mode, ScriptsPlanejamento() + aExtras, exercicio)
    {
    }

    // Every protocol row of a TABELA and TIPO1, in key order.
    std::vector<Row> Protocolos(const QString& tabela, const QString& tipo1)
    {
        return cnx->selectAll(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND COALESCE(TIPO1, '') = :T1 "
                                             "ORDER BY PK_TCE_PROTOCOLO"),
                              {{QStringLiteral("T"), tabela}, {QStringLiteral("T1"), tipo1}});
    }
};

// The receipt of the last document the court registered on the row (TABELA, CHAVE, TIPO1), the
// only row of that key: ENVIOU "S", CANCELA "N", the court's codes, the environment; the planning
// receipts write no user.
inline void ConfereRecibo(Ambiente& amb, const QString& tabela, const QString& chave, const QString& tipo1,
                          bool homologacao = false)
{
    const auto registros = amb.court.registros();
    ASSERT_FALSE(registros.isEmpty());
    std::vector<Row> linhas;
    for (const Row& r : amb.Protocolos(tabela, tipo1))
        if (dbvalue::toString(r.value(QStringLiteral("CHAVE"))) == chave)
            linhas.push_back(r);
    ASSERT_EQ(linhas.size(), 1u) << tabela.toStdString() << " " << chave.toStdString();
    const Row& p = linhas.front();
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("ENVIOU"))), QStringLiteral("S"));
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("CANCELA"))), QStringLiteral("N"));
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("RETORNO_REGINF"))), registros.last().codigoRegistroInformacao);
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("RETORNO_IDREMESSA"))), registros.last().idRemessaOnline);
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("TIPO_ENVIO"))), homologacao ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("USUARIO"))), QString());
}

// A record that breaks one rule: the statements that break it, in the exercise given, and every
// message the builder must give.
struct CasoValidacao {
    const char* nome;
    int exercicio;
    QStringList sql;
    QStringList esperadas;
};

// Sends with the case's statements applied inside a transaction rolled back afterwards: the
// builder refuses with exactly the expected messages, the court receives no document and the
// ledger gains no row.
template <class B>
void ConfereValidacao(Ambiente& amb, const CasoValidacao& c, const QString& filtro = QString())
{
    SCOPED_TRACE(c.nome);
    amb.Exercicio(c.exercicio);
    const long long protocolos = amb.Conta(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO"));
    const auto documentos = amb.Documentos().size();
    amb.cnx->startTransaction();
    for (const QString& sql : c.sql)
        amb.cnx->execute(sql);
    auto b = amb.Builder<B>();
    QStringList mensagens;
    EXPECT_FALSE(b->EnviarDadosETALVOR(1, filtro, mensagens));
    EXPECT_EQ(mensagens, c.esperadas);
    amb.cnx->rollback();
    EXPECT_EQ(amb.Documentos().size(), documentos);
    EXPECT_EQ(amb.Conta(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO")), protocolos);
}

// The document built by MontaJson as a tree (numbers keep their text); a null tree, and the
// messages in aErro, when the builder refuses (aErro is left as it was when it builds).
inline Json::Value Monta(TEtalvorJsonPadrao& b, QString& aErro, int entidade = 1)
{
    QString erro;
    Json::Value doc = envio_teste::Monta(b, QString(), erro, entidade);
    if (doc.is_null())
        aErro = erro;
    return doc;
}

// Adds a hearing of the law type on the date given.
inline void Audiencia(Ambiente& amb, int tipo, const QString& data)
{
    amb.cnx->execute(QStringLiteral("INSERT INTO ETALVOR_AUDIENCIA (PK_ETALVOR_AUDIENCIA, DB, DT_PRIMEIRA_CONVOCACAO, "
                                    "DT_AUDIENCIA, LOCAL_AUDIENCIA, TIPO_MEIO_COMUNICACAO, NOME_COMUNICACAO, TIPO_AUDIENCIA) "
                                    "SELECT MAX(PK_ETALVOR_AUDIENCIA) + 1, 1, :D, :D, 'Câmara', 9, 'Portal', :T FROM ETALVOR_AUDIENCIA"),
                     {{QStringLiteral("D"), QDate::fromString(data, Qt::ISODate)}, {QStringLiteral("T"), tipo}});
}

} // namespace planejamento_teste
