// The month's package sent by a station in a process of its own (tests/reporting_contabil/filho)
// that is ended with SIGKILL at a chosen point: a part posted with its answer pending, the final
// part recorded with the closing call not yet at the court, the closing call with its answer lost,
// the renumbering half done. New processes then resume until the month is done: every entry range
// accepted, under one part number each, the package closed once with its receipt in the ledger and
// the diary locked; a closing the court had already made is recorded as the court's refusal, never
// as a receipt. The parts the court got twice because an answer was lost are counted in the output
// (the protocol has no key of a part).
#include "tests/reporting_contabil/ControleContabil.h"
#include "tests/support/PlanoDeContasTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace contabil_teste;

namespace {
#define Q QStringLiteral

const QString kEncerramentoRecusado = Q("Erro ao fazer o encerramento Contabil no e-Talvor, faça os ajustes e reenvie as partes");

QString LeArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// One run of the sending station. `matar` is asked while it runs; when it answers yes the process is
// killed with SIGKILL and reaped before this returns.
struct Execucao {
    QString saida;
    bool morto = false;
    bool terminou = false;
};

Execucao Roda(Ambiente& amb, const QString& arquivo, const QStringList& extra, const std::function<bool(const QString&)>& matar)
{
    // Embedded mode lets one process at a time open the file: the test lets go of it meanwhile.
    amb.cnx->close();
    amb.cnxPlano->close();
    const QByteArray exe = VELMORASK_ENVIO_FILHO;
    std::vector<QByteArray> args{exe, amb.db.databaseText().toUtf8(),
                                 PlanoDeContasTeste(amb.db.mode()).databaseText().toUtf8(), "3"};
    for (const QString& e : extra)
        args.push_back(e.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, arquivo.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&acoes, 1, 2);
    pid_t pid = 0;
    const int erro = posix_spawn(&pid, exe.constData(), &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    Execucao r;
    if (erro != 0) {
        ADD_FAILURE() << "posix_spawn: " << erro;
        return r;
    }
    QElapsedTimer tempo;
    tempo.start();
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            r.terminou = true;
            break;
        }
        if (matar && matar(LeArquivo(arquivo))) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.morto = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            break;
        }
        if (tempo.elapsed() > 300000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the sending station did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    r.saida = LeArquivo(arquivo);
    return r;
}

// The entries (numeroSequencial) of a part post, sorted.
QList<int> Entradas(const QByteArray& corpo)
{
    QList<int> r;
    const QJsonArray l = QJsonDocument::fromJson(corpo).array().at(0).toObject().value(Q("lancamentosContabeis")).toArray();
    for (const QJsonValue& v : l)
        r << v.toObject().value(Q("numeroSequencial")).toInt();
    std::sort(r.begin(), r.end());
    return r;
}

struct Caso {
    const char* nome;
    QString caminho;       // the request the court holds ("" none)
    int enesima = 0;
    bool aposServico = false;
    QString ponto;         // the point the station stops at itself
    bool encerramentoFeito = false; // the court closed the package before the answer was lost
};

class RetomadaTest : public ::testing::TestWithParam<std::tuple<DbMode, int>> {};

const Caso& CasoDe(int i)
{
    static const Caso casos[] = {
        {"PartPostedAnswerPending", CaminhoPacote(2025, Q("enviarParcial")), 1, true, {}, false},
        {"FinalPartPostedAnswerPending", CaminhoPacote(2025, Q("enviarParcial")), 2, true, {}, false},
        {"LastPartRecordedClosingNotYetAtTheCourt", CaminhoPacote(2025, Q("finalizarEnvio")), 1, false, {}, false},
        {"ClosingAnswerLost", CaminhoPacote(2025, Q("finalizarEnvio")), 1, true, {}, true},
        {"DuringTheRenumbering", {}, 0, false, Q("renumeracao:5001"), false},
    };
    return casos[i];
}

} // namespace

TEST_P(RetomadaTest, AKilledSendResumesToOneClosedPackage)
{
    const Caso& caso = CasoDe(std::get<1>(GetParam()));
    Ambiente amb(std::get<0>(GetParam()));
    // 5001 entries without control numbers: part 1 (5000 entries) and the final part (1).
    amb.GeraMes(2025, 3, 5001, 100000);
    amb.Executa(Q("UPDATE TABEMPRESA SET TRAVADIARIO = NULL WHERE EMPRESA = 1"));
    QTemporaryDir pasta;

    // The run that is killed.
    if (!caso.caminho.isEmpty())
        amb.court.holdAt(caso.caminho, caso.enesima, caso.aposServico);
    const Execucao morta = Roda(amb, pasta.filePath(Q("morta.txt")), caso.ponto.isEmpty() ? QStringList{} : QStringList{caso.ponto},
                                [&](const QString& saida) {
                                    return caso.caminho.isEmpty() ? saida.contains(Q("PONTO\n")) : amb.court.waitHeld(0);
                                });
    amb.court.releaseHold();
    ASSERT_TRUE(morta.morto) << morta.saida.toStdString();

    // New processes until the month is done, or the court's refusal of a closing it had made.
    QString saidas;
    for (int i = 0; i < 4; ++i) {
        const Execucao e = Roda(amb, pasta.filePath(Q("retomada%1.txt").arg(i)), {}, {});
        ASSERT_TRUE(e.terminou);
        saidas += e.saida;
        ASSERT_FALSE(e.saida.contains(Q("ERRO "))) << e.saida.toStdString();
        if (amb.Valor(Q("SELECT ENVIOU FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL'")) == u"S"
            || e.saida.contains(kEncerramentoRecusado))
            break;
    }

    const QString fechamento = CaminhoPacote(2025, Q("finalizarEnvio"));
    QList<CourtRegistro> encerramentos;
    QList<CourtRegistro> partes;
    for (const CourtRegistro& r : amb.court.registros())
        (r.path == fechamento ? encerramentos : partes).append(r);
    ASSERT_EQ(encerramentos.size(), 1) << "the court closed the month once\n" << saidas.toStdString();
    QList<CourtPacote> pacotes = amb.court.pacotes();
    ASSERT_EQ(pacotes.size(), 1) << "one package";
    EXPECT_FALSE(pacotes[0].aberto);

    // Every entry range accepted under the package's key, each range under one part number.
    const QList<int> parte1 = [] {
        QList<int> l;
        for (int i = 0; i < 5000; ++i)
            l << 100000 + i;
        return l;
    }();
    const QList<int> parteFinal{105000};
    int duplicadas = 0;
    QList<QList<int>> vistas;
    for (const CourtRegistro& r : partes) {
        const QList<int> e = Entradas(r.body);
        EXPECT_TRUE(e == parte1 || e == parteFinal) << "a part post carries one range, whole";
        if (vistas.contains(e))
            ++duplicadas;
        else
            vistas << e;
    }
    EXPECT_EQ(vistas, (QList<QList<int>>{parte1, parteFinal})) << "ranges in part order";
    EXPECT_EQ(pacotes[0].partes, partes.size());
    // A refused closing discards the parts; otherwise both are recorded.
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM TCE_PROTOCOLO WHERE TABELA LIKE 'CONTABIL_PARTE_%' AND ENVIOU = 'S'")),
              caso.encerramentoFeito ? 0 : 2);
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM TCE_PROTOCOLO WHERE TABELA NOT IN ('CONTABIL_PARTE_1', 'CONTABIL_PARTE_2') "
                          "AND TABELA LIKE 'CONTABIL_PARTE_%'")),
              0);
    std::printf("[ %s ] parts posted twice because an answer was lost: %d\n", caso.nome, duplicadas);
    RecordProperty("partes_duplicadas", duplicadas);

    const QString mes = amb.Valor(Q("SELECT COALESCE(ENVIOU, '') || '|' || COALESCE(RETORNO_REGINF, '') FROM TCE_PROTOCOLO "
                                    "WHERE TABELA = 'CONTABIL'"));
    if (caso.encerramentoFeito) {
        // The answer with the receipt was lost; the court's word on the second call is recorded as
        // a refused closing, and no receipt is made up.
        EXPECT_TRUE(saidas.contains(Q("LOG Erro HTTP 400: Bad Request"))) << saidas.toStdString();
        EXPECT_TRUE(saidas.contains(Q("Chave de pacote inválida ou pacote finalizado.")));
        EXPECT_TRUE(saidas.contains(Q("LOG ") + kEncerramentoRecusado));
        EXPECT_EQ(mes, Q("X|"));
        EXPECT_EQ(amb.Valor(Q("SELECT COALESCE(TRAVADIARIO, '') FROM TABEMPRESA WHERE EMPRESA = 1")), QString());
        return;
    }
    EXPECT_EQ(mes, Q("S|") + encerramentos[0].codigoRegistroInformacao) << saidas.toStdString();
    EXPECT_EQ(amb.Valor(Q("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1")), Q("31/03/2025"));
    EXPECT_EQ(QJsonDocument::fromJson(encerramentos[0].body).object().value(Q("quantidadeLancamentoContabilPU")).toInt(), 5001);
}

INSTANTIATE_TEST_SUITE_P(Pontos, RetomadaTest,
                         ::testing::Combine(::testing::ValuesIn(TestDatabase::modes()), ::testing::Range(0, 5)),
                         [](const auto& info) {
                             return DbModeName(std::get<0>(info.param)) + std::string("_")
                                    + CasoDe(std::get<1>(info.param)).nome;
                         });
