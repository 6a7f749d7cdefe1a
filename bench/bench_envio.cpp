// A budget-execution send run of many commitments: the run against the local court double (token
// and post over loopback HTTP for each record, receipts written) against the same run with the
// posting skipped (only-JSON mode: each document validated and built, nothing posted or
// receipted), with the peak memory of each. Embedded database made from the test fixtures.
//
//     build/bench/bench_envio [records=2000]
#include "data/Instalacao.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "reporting/core/EtalvorRequest.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

// The same code and token go to the court double and to the TABEMPRESA row of entity 1, so both
// ends of the exchange hold matching credentials.
const QString kCodigoUg = QStringLiteral("0101");
const QString kToken = QStringLiteral("amb-prod-0101");

// A memo as a screen keeps it: every line.
class Memo : public IMemo {
public:
    // Public because roda counts the blank lines in it to learn how many documents an only-JSON
    // run produced.
    QStringList linhas;
    void Clear() override { linhas.clear(); }
    void AddLine(const QString& l) override { linhas.append(l); }
    QString Text() const override { return linhas.join(QStringLiteral("\r\n")); }
    void SetText(const QString& t) override { linhas = {t}; }
};

// Peak resident memory of the process in KiB since the last reset.
long picoKiB()
{
    // Linux only: the figures come from the proc file system. The result is -1 when the file
    // cannot be opened or has no VmHWM line.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of zero, so the text is read whole and then split. For a
    // line such as "VmHWM:   51200 kB", mid(6) drops the label, trimming leaves "51200 kB", and
    // the first part gives 51200.
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Writing 5 to clear_refs sets the peak back to the current resident size, so each run gets its
// own peak. Where the file cannot be opened nothing is reset, and the later reading covers the
// whole life of the process.
void zeraPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// N commitments like the fixture's first one, each ticked for sending.
void gera(Connection& c, int n)
{
    // The loop runs inside the server as one statement, with no round trip per record. For I = 1
    // the key is 100001, the number 10001 and the value 101. The date must lie in the June 2025
    // window that roda sets, and ENVIOU 'X' is the tick that selects the record for sending.
    c.execute(QStringLiteral(
                  "EXECUTE BLOCK (N INTEGER = :N) AS DECLARE VARIABLE I INTEGER = 1; DECLARE VARIABLE PK INTEGER; BEGIN "
                  "WHILE (I <= N) DO BEGIN "
                  "  PK = 100000 + I; "
                  "  INSERT INTO DESPES (PK_DESPES, DB, FK_DESDIS, FK_DESFOR, PKEMP, NEMPG, DATAE, PRODU, VADEM, CATEC_ANT2, "
                  "    TPEM, ELEMENTO) VALUES (:PK, 1, 100, 10, :PK, 10000 + :I, '2025-06-01', 'Material de consumo', "
                  "    100 + :I, '3.3.90.30.01', 'OR', '30'); "
                  "  INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, EMPRESA, ENVIOU, CANCELA) "
                  "    VALUES (-1, 'DESPES', CAST(:PK AS VARCHAR(30)), '', 1, 'X', 'N'); "
                  "  I = I + 1; "
                  "END END"),
              {{QStringLiteral("N"), n}});
}

// The result of one run; documentos comes from a different source in each mode, as roda shows.
struct Medida {
    double segundos = 0;
    long picoKiB = 0;
    int documentos = 0;
};

// Each run gets new memos and a module of its own on the same database, so the only intended
// difference between two calls is apenasJson.
Medida roda(const ConnectionParams& base, CourtDouble& court, bool apenasJson)
{
    Memo log;
    Memo json;
    TDMExecucaoOrcamentaria dm(base);
    dm.FEmpresa = QStringLiteral("1");
    dm.FDataInicial = QStringLiteral("01/06/2025");
    dm.FDataFinal = QStringLiteral("30/06/2025");
    dm.FMEMOLog = &log;
    dm.FMEMOJson = &json;
    dm.FckApenasJson = apenasJson;
    court.clearRequests();
    // Reset after the module is made and just before the clock starts. What is already resident
    // still counts, because the peak restarts from the current size and not from zero.
    zeraPico();
    QElapsedTimer t;
    t.start();
    dm.EnviaEmpenho();
    Medida m;
    // The time is taken first, so reading the peak and counting the documents do not add to it.
    m.segundos = t.nsecsElapsed() / 1e9;
    m.picoKiB = picoKiB();
    // An only-JSON run posts nothing the double could count, so its blank memo lines are counted;
    // this relies on one blank line per document. The posting run is counted from the records the
    // double holds.
    m.documentos = apenasJson ? json.linhas.count(QString()) : court.registros().size();
    return m;
}

} // namespace

// Exits with 0 only when both runs produced exactly n documents, so a fast run that dropped
// records does not pass.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, which also keeps the division by n
    // in the report valid.
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;

    InstalacaoTeste inst;
    TestDatabase db(DbMode::Embedded,
                    {QStringLiteral("schema/core.sql"), QStringLiteral("schema/fd.sql"), QStringLiteral("schema/log.sql"),
                     QStringLiteral("schema/pcasp_main.sql"), QStringLiteral("schema/pcasp_cc.sql"),
                     QStringLiteral("schema/pcasp_cc_more.sql"), QStringLiteral("schema/protocolo.sql"),
                     QStringLiteral("schema/pipeline.sql"), QStringLiteral("schema/execucao_a.sql"),
                     QStringLiteral("schema/execucao_b.sql"), QStringLiteral("schema/execucao_c.sql"),
                     QStringLiteral("schema/entidades.sql"), QStringLiteral("schema/execucao_envio.sql"),
                     QStringLiteral("data/core.sql"), QStringLiteral("data/execucao_envio.sql")});
    CourtDouble court;
    court.addEntidade(kCodigoUg, kToken);
    // The double must be running before the ini file is written, because its base address goes
    // into that file.
    court.start();
    inst.escreveIni(QStringLiteral("[ZOMP]\nano=2025\nSO_Servidor=LINUX\nCaminho_Base_Dados=") + inst.pasta()
                    + QStringLiteral("ZOMP_8/\n[ETALVOR_CONFIG]\nWebServiceProducao=") + court.baseUrl() + u'\n');
    Instalacao::Grava(QStringLiteral("RepresentanteUsuario"), QStringLiteral("12345678000199"), false);
    Instalacao::Grava(QStringLiteral("RepresentanteSenha"), QStringLiteral("senha"), true);
    InstalaConfiguracaoEtalvor();
    {
        // This connection lives only in the enclosing block, so the setup is finished and the
        // connection given back before a run starts.
        auto c = db.connect();
        c->execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = :C, TOKEN_TCE = :T WHERE EMPRESA = 1"),
                   {{QStringLiteral("C"), kCodigoUg}, {QStringLiteral("T"), kToken}});
        gera(*c, n);
    }

    // The only-JSON run goes first because it leaves no receipts; in the other order it would meet
    // rows the posting run had already receipted.
    const Medida semPost = roda(db.params(), court, true);
    const Medida comPost = roda(db.params(), court, false);

    std::printf("Send run of %d commitments (embedded database, court double over loopback HTTP)\n", n);
    std::printf("  %-34s %9s %12s %12s %10s\n", "", "seconds", "ms/record", "documents", "peak MiB");
    auto linha = [n](const char* nome, const Medida& m) {
        std::printf("  %-34s %9.2f %12.2f %12d %10.1f\n", nome, m.segundos, 1000.0 * m.segundos / n, m.documentos,
                    m.picoKiB / 1024.0);
    };
    linha("posting skipped (only-JSON)", semPost);
    linha("posted to the court double", comPost);
    std::printf("  ratio posted / skipped: %.2f\n", semPost.segundos > 0 ? comPost.segundos / semPost.segundos : 0.0);
    return comPost.documentos == n && semPost.documentos == n ? 0 : 1;
}
