#pragma once
// What the budget-execution run tests share: the screen's controls as recorders (memos, dialogs,
// the reason dialog, tabs, progress), and an installation with the run fixtures, the court double
// and a controller on the test database.
#include "data/Tdm.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"
#include "tests/reporting_execucao/AmbienteExecucao.h"
#include "tests/support/ControlesTeste.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace execucao_teste {

using ::AbasTeste;
using ::MemoTeste;
using ::MensagensTeste;
using ::MotivoTeste;

inline const QString kInicio = QStringLiteral("01/01/2025");
inline const QString kFim = QStringLiteral("31/12/2025");
inline const QString kCaminhoEmpenho = QStringLiteral("/execucaoorcamentaria/empenho/enviar");
inline const QString kCaminhoPagamento = QStringLiteral("/execucaoorcamentaria/pagamentoempenho/enviar");

// The installation, the court double and a controller on the test database with the screen's
// recorders in place, entity 1 and the year 2025 as period.
class AmbienteControle : public ControlesTeste {
public:
    explicit AmbienteControle(DbMode mode)
        : amb(mode, QStringLiteral("data/execucao_envio.sql"))
    {
        ZOMP_Usuario = QStringLiteral("MARIA");
        dm = NovoControle();
    }
    ~AmbienteControle()
    {
        dm.reset();
        ZOMP_Usuario.clear();
    }

    std::unique_ptr<TDMExecucaoOrcamentaria> NovoControle()
    {
        auto c = std::make_unique<TDMExecucaoOrcamentaria>(amb.cnx.get(), amb.cadcli.get());
        Liga(*c);
        return c;
    }
    void Liga(TDMExecucaoOrcamentaria& c)
    {
        c.FEmpresa = QStringLiteral("1");
        c.FDataInicial = kInicio;
        c.FDataFinal = kFim;
        ControlesTeste::Liga(c);
    }

    // Opens a record data set over the year 2025 of entity 1, unfiltered.
    TFDQuery& Abre(TFDQuery& q)
    {
        q.Close();
        q.ClearFilter();
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(1);
        q.ParamByName(QStringLiteral("DATA")).SetAsDate(QDate(2025, 1, 1));
        q.ParamByName(QStringLiteral("DATA2")).SetAsDate(QDate(2025, 12, 31));
        q.Open();
        return q;
    }

    // Ticks (or unticks) records of a data set as the selection dialog does: the row of each key
    // gets `valor` in `coluna` and is posted.
    void Marca(TFDQuery& q, const QString& campoChave, const QList<qint64>& chaves,
               const QString& coluna = QStringLiteral("ENVIAR"), const QString& valor = QStringLiteral("S"))
    {
        Abre(q);
        for (qint64 k : chaves) {
            ASSERT_TRUE(q.Locate({campoChave}, {k})) << campoChave.toStdString() << " " << k;
            q.Edit();
            q.FieldByName(coluna).SetAsString(valor);
            q.Post();
        }
    }

    // A column of the protocol row of a record (the first one), "" when null, "-" without a row.
    QString Protocolo(const QString& tabela, const QString& chave, const QString& coluna,
                      const QString& tipo1 = QString())
    {
        const Row r = amb.cnx->selectOne(
            QStringLiteral("SELECT %1 FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C AND COALESCE(TIPO1, '') = :T1 "
                           "ORDER BY PK_TCE_PROTOCOLO")
                .arg(coluna),
            {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}, {QStringLiteral("T1"), tipo1}});
        return r.isEmpty() ? QStringLiteral("-") : dbvalue::toString(r.values.at(0));
    }
    long long Linhas(const QString& tabela, const QString& chave)
    {
        return dbvalue::toInt64(amb.cnx->selectOne(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO "
                                                                  "WHERE TABELA = :T AND CHAVE = :C"),
                                                   {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}})
                                   .values.at(0));
    }
    QList<CourtRequest> Postados(const QString& caminho) const { return amb.court.requestsTo(caminho); }

    Ambiente amb;
    std::unique_ptr<TDMExecucaoOrcamentaria> dm;
};

// The per-record log block of the line-style loops: an empty line, 110 "*", the message, the
// service's lines, 110 "*". The blocks of `linhas`, each from its empty line.
inline QList<QStringList> Blocos(const QStringList& linhas)
{
    QList<QStringList> blocos;
    const QString s = QString(110, u'*');
    for (int i = 0; i + 2 < linhas.size(); ++i) {
        if (!linhas[i].isEmpty() || linhas[i + 1] != s)
            continue;
        QStringList b;
        int j = i + 2;
        for (; j < linhas.size() && linhas[j] != s; ++j)
            b.append(linhas[j]);
        blocos.append(b);
        i = j;
    }
    return blocos;
}

} // namespace execucao_teste
