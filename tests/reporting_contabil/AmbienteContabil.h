#pragma once
// What the accounting tests share: the environment of tests that send court documents
// (tests/support/AmbienteEnvio.h) with an accounting database made from the fixtures of the area
// (client MS 2025, the ledger of January and December of entity 1, bank accounts, debts), the
// homologation service under "/homolog" of the court double, the rules service of the client's
// state over the chart-of-accounts database, and helpers to grow a month and read the ledger back.
#include "pcasp/TPCASP.h"
#include "pcasp/TPCASPDataZOMP.h"
#include "reporting/contabil/EtalvorJsonRegistrosContabeisParcial.h"
#include "tests/reporting_contabil/MesContabil.h"
#include "tests/support/AmbienteEnvio.h"
#include "tests/support/PlanoDeContasTeste.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace contabil_teste {

using envio_teste::kCodigoUg;
using envio_teste::kRepresentante;
using envio_teste::kSenhaRepresentante;
using envio_teste::kToken;

inline QStringList ScriptsContabil()
{
    QStringList scripts;
    for (const char* s : {"schema/core.sql", "schema/fd.sql", "schema/log.sql", "schema/pcasp_main.sql",
                          "schema/pcasp_cc.sql", "schema/pcasp_cc_more.sql", "schema/protocolo.sql",
                          "schema/pipeline.sql", "schema/entidades.sql", "schema/contabil.sql", "data/core.sql",
                          "data/contabil.sql"})
        scripts.append(QString::fromLatin1(s));
    return scripts;
}

inline envio_teste::Opcoes OpcoesContabil()
{
    envio_teste::Opcoes o;
    o.anoIni = QStringLiteral("2025");
    o.caminhoHomologacao = QStringLiteral("/homolog");
    o.tokenHomologacao = false;
    return o;
}

class Ambiente : public envio_teste::Ambiente {
public:
    explicit Ambiente(DbMode mode)
        : envio_teste::Ambiente(mode, ScriptsContabil(), 2025, OpcoesContabil())
        , cnxPlano(PlanoDeContasTeste(mode).connect())
    {
        Exercicio(2025);
    }
    ~Ambiente() { TZOMPEtalvorRequest::SetTempoLeituraEnvio(0); }

    // The client record and the rules service of another exercise year (the client stays in MS).
    void Exercicio(int ano)
    {
        envio_teste::Ambiente::Exercicio(ano);
        pcasp = std::make_unique<TPCASP>(QStringLiteral("MS"), QString::number(ano),
                                         std::make_shared<TPCASPDataZOMP>(cnx.get(), cnxPlano.get()), -1);
    }

    // A part builder of this installation with the rules service of the client's state.
    std::unique_ptr<TEtalvorJsonRegistrosContabeisParcial> Builder()
    {
        return std::make_unique<TEtalvorJsonRegistrosContabeisParcial>(cnx.get(), cadcli.get(), nullptr, pcasp.get());
    }

    // n entries of entity 1 in a month (GeraMesContabil).
    void GeraMes(int ano, int mes, int n, int primeira) { GeraMesContabil(*cnx, ano, mes, n, primeira); }

    std::unique_ptr<Connection> cnxPlano;
    std::unique_ptr<TPCASP> pcasp;
};

// The compact document of one part, or "ERRO: " and the messages.
inline QString Documento(TEtalvorJsonRegistrosContabeisParcial& b, const QString& mes, int entidade = 1)
{
    QStringList m;
    Json::Value doc = Json::Value::object();
    const bool ok = b.MontaJson(entidade, mes, m, doc);
    return ok ? Json::DumpText(doc) : QStringLiteral("ERRO: ") + m.join(u'|');
}

// Expected document kept in tests/reporting_contabil/golden (no trailing line break); the name
// without ".json".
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

// The data module's list of entity 1, opened again.
inline void Abre(TFDQuery& q)
{
    q.Close();
    q.ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(1);
    q.Open();
}

// Ticks the row of a key in a column, as the selection dialog does.
inline void Marca(TFDQuery& q, const QString& chave, qint64 valorChave, const QString& coluna, const QString& valor,
           const QString& tipo1 = QString())
{
    Abre(q);
    QStringList campos{chave};
    QVariantList valores{valorChave};
    if (!tipo1.isEmpty()) {
        campos << QStringLiteral("TIPO1");
        valores << tipo1;
    }
    ASSERT_TRUE(q.Locate(campos, valores)) << valorChave;
    q.Edit();
    q.FieldByName(coluna).SetAsString(valor);
    q.Post();
}

// "TIPO1:ENVIOU CANCELA" of each protocol row of a record, in key order.
inline QString Marcas(Ambiente& amb, const QString& tabela, const QString& chave)
{
    QStringList r;
    for (const Row& l : amb.cnx->selectAll(QStringLiteral("SELECT COALESCE(TIPO1, '') || ':' || COALESCE(ENVIOU, '') || "
                                             "COALESCE(CANCELA, '') FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C "
                                             "ORDER BY PK_TCE_PROTOCOLO"),
                                           {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}}))
        r << dbvalue::toString(l.values.at(0));
    return r.join(u'|');
}

} // namespace contabil_teste
