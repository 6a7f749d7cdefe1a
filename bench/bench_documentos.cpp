// Commitment documents at the speed of the database. A fixture database (embedded, this process)
// grown to 10,000 commitments; for 1,000 and 10,000 of them, best of three rounds:
//   - the bare SELECT of the rows the commitment builder reads (all rows in one statement);
//   - building every document one record at a time (VisualizarJson: validation and building,
//     the record read once through the builder's query);
//   - building every document with the builder's cache loaded from that SELECT first (load
//     included);
// then the ratios to the bare SELECT, the growth from 1,000 to 10,000 and the peak memory.
// Targets: per record at most 5 times the bare SELECT, the cache at most 3 times, both linear.
#include "bench/Medicao.h"
#include "data/CadCli.h"
#include "data/Interposers.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "reporting/execucao/EtalvorJsonEmpenho.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kPrimeiraChave = 100001; // keys of the grown commitments
constexpr int kRodadas = 3;
constexpr double kAlvoPorRegistro = 5.0;
constexpr double kAlvoCache = 3.0;
constexpr double kFolgaLinear = 1.5; // 10x the records may take at most 15x the time

// Best of kRodadas runs of f, in seconds.
double melhor(const std::function<void()>& f)
{
    return bench::melhor(f, kRodadas);
}

using bench::picoMemoriaMb;

// Commitment 1001 of the fixture copied n times under new keys, numbers and dates.
void cresce(Connection& cnx, int n)
{
    cnx.execute(QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                    "WHILE (I < %1) DO BEGIN "
                    "INSERT INTO DESPES (PK_DESPES, DB, FK_DESDIS, FK_DESFOR, PKEMP, NEMPG, DATAE, PRODU, VADEM, "
                    "  CATEC_ANT2, TPEM) "
                    "SELECT %2 + :I, DB, FK_DESDIS, FK_DESFOR, %2 + :I, %2 + :I, DATEADD(MOD(:I, 300) DAY TO DATAE), "
                    "  PRODU || ' ' || :I, VADEM + MOD(:I, 1000), CATEC_ANT2, TPEM FROM DESPES WHERE PK_DESPES = 1001; "
                    "I = I + 1; END END")
                    .arg(n)
                    .arg(kPrimeiraChave));
}

struct Medida {
    int registros = 0;
    double select = 0, porRegistro = 0, cache = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Two record counts, the second the larger (default 1,000 and 10,000).
    std::vector<int> tamanhos{1000, 10000};
    if (argc == 3)
        tamanhos = {std::atoi(argv[1]), std::atoi(argv[2])};
    if (tamanhos[0] < 1 || tamanhos[1] < tamanhos[0])
        qFatal("usage: bench_documentos [smaller larger]");

    InstalacaoTeste inst;
    TestDatabase db(DbMode::Embedded,
                    {QStringLiteral("schema/core.sql"), QStringLiteral("schema/fd.sql"), QStringLiteral("schema/log.sql"),
                     QStringLiteral("schema/pcasp_main.sql"), QStringLiteral("schema/pcasp_cc.sql"),
                     QStringLiteral("schema/pcasp_cc_more.sql"), QStringLiteral("schema/protocolo.sql"),
                     QStringLiteral("schema/pipeline.sql"), QStringLiteral("schema/execucao_a.sql"),
                     QStringLiteral("schema/execucao_b.sql"), QStringLiteral("schema/execucao_c.sql"),
                     QStringLiteral("data/core.sql"), QStringLiteral("data/execucao_a.sql")});
    inst.escreveIni(QStringLiteral("[ZOMP]\nano=2025\nSO_Servidor=LINUX\nCaminho_Base_Dados=") + inst.pasta()
                    + QStringLiteral("\n[ETALVOR_CONFIG]\nWebServiceProducao=https://etalvor.exemplo\n"
                                     "WebServiceHomologacao=https://etalvor.exemplo/homologacao\n"));
    InstalaConfiguracaoEtalvor();
    auto cnx = db.connect();
    cnx->execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2025'"));
    cresce(*cnx, tamanhos.back());
    TCadCli cadcli(cnx.get(), -1);

    TEtalvorJsonEmpenho modelo(cnx.get(), &cadcli, nullptr);
    std::vector<Medida> medidas;
    for (const int n : tamanhos) {
        Medida m;
        m.registros = n;
        const QString sqlTodos = modelo.MontaSQL(QString()).replace(
            QStringLiteral("WHERE A.PK_DESPES = :FILTRO"),
            QStringLiteral("WHERE A.PK_DESPES BETWEEN %1 AND %2").arg(kPrimeiraChave).arg(kPrimeiraChave + n - 1));
        QStringList chaves;
        for (int i = 0; i < n; ++i)
            chaves.append(QString::number(kPrimeiraChave + i));

        m.select = melhor([&] {
            TFDQuery q(cnx.get());
            q.SetSQL(sqlTodos);
            q.Open();
            if (q.RecordCount() != n)
                qFatal("the SELECT gave %d rows, not %d", q.RecordCount(), n);
        });
        QStringList documentos;
        m.porRegistro = melhor([&] {
            documentos.clear();
            TEtalvorJsonEmpenho b(cnx.get(), &cadcli, nullptr);
            QStringList mensagens;
            for (const QString& chave : chaves) {
                documentos.append(b.VisualizarJson(1, mensagens, chave));
                if (documentos.last().isEmpty())
                    qFatal("no document for %s: %s", qPrintable(chave), qPrintable(mensagens.join(u'|')));
            }
        });
        m.cache = melhor([&] {
            TEtalvorJsonEmpenho b(cnx.get(), &cadcli, nullptr);
            TFDQuery q(cnx.get());
            q.SetSQL(sqlTodos);
            q.Open();
            b.FDMQry->CopyFrom(q);
            QStringList mensagens;
            for (int i = 0; i < n; ++i)
                if (b.VisualizarJson(1, mensagens, chaves[i]) != documentos[i])
                    qFatal("the cache built another document for %s", qPrintable(chaves[i]));
        });
        medidas.push_back(m);
    }

    std::printf("Commitment documents, embedded database, best of %d rounds\n\n", kRodadas);
    std::printf("%8s  %12s  %12s %7s  %12s %7s\n", "records", "bare SELECT", "per record", "ratio", "cache loaded",
                "ratio");
    for (const Medida& m : medidas)
        std::printf("%8d  %10.3f s  %10.3f s %6.1fx  %10.3f s %6.1fx\n", m.registros, m.select, m.porRegistro,
                    m.porRegistro / m.select, m.cache, m.cache / m.select);
    const Medida& p = medidas.front();
    const Medida& g = medidas.back();
    const double escala = double(g.registros) / p.registros;
    const double crescePorRegistro = g.porRegistro / p.porRegistro;
    const double cresceCache = g.cache / p.cache;
    std::printf("\n%d -> %d records (x%.0f): bare SELECT x%.1f, per record x%.1f, cache x%.1f\n", p.registros,
                g.registros, escala, g.select / p.select, crescePorRegistro, cresceCache);
    std::printf("per record: %.3f ms a document; cache: %.3f ms a document\n", 1000 * g.porRegistro / g.registros,
                1000 * g.cache / g.registros);
    std::printf("peak memory: %ld MB\n\n", picoMemoriaMb());

    const bool porRegistroOk = g.porRegistro / g.select <= kAlvoPorRegistro;
    const bool cacheOk = g.cache / g.select <= kAlvoCache;
    const bool linearOk = crescePorRegistro <= escala * kFolgaLinear && cresceCache <= escala * kFolgaLinear;
    std::printf("per record <= %.0fx bare SELECT: %s\n", kAlvoPorRegistro, porRegistroOk ? "met" : "NOT met");
    std::printf("cache <= %.0fx bare SELECT: %s\n", kAlvoCache, cacheOk ? "met" : "NOT met");
    std::printf("linear (10x records within %.0fx time): %s\n", escala * kFolgaLinear, linearOk ? "met" : "NOT met");
    return 0;
}
