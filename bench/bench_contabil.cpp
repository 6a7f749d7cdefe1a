// The monthly accounting package at the speed of the database. A fixture database (embedded, this
// process) with a month of 50,000 ledger entries of one entity (pairs of a cash entry without
// current account and a bank entry of current-account type 5, one control number per pair); best
// of three rounds:
//   - the bare SELECT of the month's entries with their chart accounts (all rows in one statement);
//   - building every part document of the month as the sender does (one builder per part of 5000
//     entries, the document built and written as text, then released);
// then the ratio of the two and the peak memory after the first two parts and after all of them
// (the parts run first, so the SELECT's rows do not hide their peak).
// Targets: the parts at most 10 times the bare SELECT; the peak memory flat in the number of parts
// (the last eight parts add at most 25 MB to the peak of the first two).
#include "bench/Medicao.h"
#include "data/CadCli.h"
#include "data/Interposers.h"
#include "pcasp/TPCASP.h"
#include "pcasp/TPCASPDataZOMP.h"
#include "platform/json/JsonDocument.h"
#include "reporting/contabil/EnviaRegistrosContabeis.h"
#include "reporting/contabil/EtalvorJsonRegistrosContabeisParcial.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDate>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
#define Q QStringLiteral

constexpr int kPrimeira = 100000; // SEQUENCIA of the month's first entry
constexpr int kRodadas = 3;
constexpr double kAlvoRazao = 10.0;
constexpr long kFolgaMemoriaMb = 25;

// Best of kRodadas runs of f, in seconds.
double melhor(const std::function<void()>& f)
{
    return bench::melhor(f, kRodadas);
}

using bench::picoMemoriaMb;

// n entries of entity 1 in March 2025, numbered from kPrimeira, two per control number.
void geraMes(Connection& cnx, int n)
{
    cnx.execute(Q("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                  "IF (MOD(I, 2) = 0) THEN "
                  "INSERT INTO CONDIA_TCE (SEQUENCIA, DB, SEQ_SAGRES, DATAE, EMPRESA, UG, BALCO, IE, DEBIT, CREDI, "
                  "DISCRI, EVENTO, CHAVE) VALUES (%2 + :I, 1, 1 + :I / 2, DATEADD(MOD(:I / 2, 28) DAY TO DATE "
                  "'2025-03-01'), 1, '1', '111110100', '4', 10 + MOD(:I, 90), 0, 'Movimento ' || :I, '4.X.001', "
                  "'G' || (:I / 2)); "
                  "ELSE "
                  "INSERT INTO CONDIA_TCE (SEQUENCIA, DB, SEQ_SAGRES, DATAE, EMPRESA, UG, BALCO, IE, DEBIT, CREDI, "
                  "DISCRI, EVENTO, CHAVE, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONINDUSO, FONGRUPO, "
                  "FONCODIGO) VALUES (%2 + :I, 1, 1 + :I / 2, DATEADD(MOD(:I / 2, 28) DAY TO DATE '2025-03-01'), 1, "
                  "'1', '111115001', '4', 0, 10 + MOD(:I - 1, 90), 'Movimento ' || :I, '4.X.001', 'G' || (:I / 2), "
                  "'1', '1234', '5', '6789', '0', '1', '500', '0000'); "
                  "I = I + 1; END END")
                    .arg(n)
                    .arg(kPrimeira));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc == 2 ? std::atoi(argv[1]) : 50000;
    if (n <= 2 * kLancamentosPorParte)
        qFatal("usage: bench_contabil [entries, more than %d]", 2 * kLancamentosPorParte);
    const int partes = (n + kLancamentosPorParte - 1) / kLancamentosPorParte;

    InstalacaoTeste inst;
    TestDatabase db(DbMode::Embedded,
                    {Q("schema/core.sql"), Q("schema/fd.sql"), Q("schema/log.sql"), Q("schema/pcasp_main.sql"),
                     Q("schema/pcasp_cc.sql"), Q("schema/pcasp_cc_more.sql"), Q("schema/protocolo.sql"),
                     Q("schema/pipeline.sql"), Q("schema/entidades.sql"), Q("schema/contabil.sql"),
                     Q("data/core.sql"), Q("data/contabil.sql")});
    TestDatabase plano(DbMode::Embedded, {Q("schema/tce_pcasp.sql"), Q("data/tce_pcasp.sql")}, Q("TCE_PCASP.FDB"));
    auto cnx = db.connect();
    auto cnxPlano = plano.connect();
    cnx->execute(Q("UPDATE CADCLI SET MEXER = '2025'"));
    geraMes(*cnx, n);
    TCadCli cadcli(cnx.get(), -1);
    TPCASP pcasp(Q("MS"), Q("2025"), std::make_shared<TPCASPDataZOMP>(cnx.get(), cnxPlano.get()), -1);

    const long picoAntes = picoMemoriaMb();

    // The parts one after the other, each builder and document released before the next.
    long picoDuasPartes = 0;
    long long lancamentos = 0;
    const auto constroiPartes = [&] {
        lancamentos = 0;
        for (int parte = 1; parte <= partes; ++parte) {
            TEtalvorJsonRegistrosContabeisParcial b(cnx.get(), &cadcli, nullptr, &pcasp);
            b.Finicio = kPrimeira + (parte - 1) * kLancamentosPorParte;
            b.FFim = std::min(kPrimeira + parte * kLancamentosPorParte, kPrimeira + n) - 1;
            b.FParte = parte;
            b.FNome = Q("CONTABIL_PARTE_%1").arg(parte);
            b.FFinal = parte == partes;
            b.FPeriodo = Q("202503");
            QStringList mensagens;
            Json::Value doc = Json::Value::object();
            if (!b.MontaJson(1, Q("3"), mensagens, doc))
                qFatal("part %d failed: %s", parte, qPrintable(mensagens.join(u'|')));
            lancamentos += static_cast<long long>(doc["lancamentosContabeis"].size());
            const QString texto = Json::DumpText(doc);
            if (texto.isEmpty())
                qFatal("part %d gave no text", parte);
            if (parte == 2 && picoDuasPartes == 0)
                picoDuasPartes = picoMemoriaMb();
        }
        if (lancamentos != n)
            qFatal("the parts carried %lld entries, not %d", lancamentos, n);
    };
    const double construcao = melhor(constroiPartes);
    const long picoTodas = picoMemoriaMb();

    const double select = melhor([&] {
        TFDQuery q(cnx.get());
        q.SetSQL(Q("SELECT A.*, B.ESPECIFIC, B.ESPECIFIC_P, B.IDENTIFICADOR_SUP_FINAN FROM CONDIA_TCE A "
                   "INNER JOIN CONPLA_TCE B ON B.BALCO = A.BALCO WHERE A.UG = 1 "
                   "AND A.DATAE BETWEEN '2025-03-01' AND '2025-03-31' ORDER BY A.SEQUENCIA"));
        q.Open();
        if (q.RecordCount() != n)
            qFatal("the SELECT gave %d rows, not %d", q.RecordCount(), n);
    });

    std::printf("Accounting package of a %d-entry month in %d parts, embedded database, best of %d rounds\n\n", n,
                partes, kRodadas);
    std::printf("bare SELECT of the month:      %8.3f s\n", select);
    std::printf("building every part document:  %8.3f s  (%.1fx the bare SELECT, %.3f ms an entry)\n", construcao,
                construcao / select, 1000 * construcao / n);
    std::printf("peak memory before the parts: %ld MB; after 2 parts: %ld MB; after %d parts: %ld MB\n\n", picoAntes,
                picoDuasPartes, partes, picoTodas);

    const bool razaoOk = construcao / select <= kAlvoRazao;
    const bool memoriaOk = picoTodas - picoDuasPartes <= kFolgaMemoriaMb;
    std::printf("parts <= %.0fx bare SELECT: %s\n", kAlvoRazao, razaoOk ? "met" : "NOT met");
    std::printf("peak memory flat in the parts (+%ld MB <= %ld MB): %s\n", picoTodas - picoDuasPartes, kFolgaMemoriaMb,
                memoriaOk ? "met" : "NOT met");
    return 0;
}
