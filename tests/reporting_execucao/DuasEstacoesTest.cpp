// Two stations sending the same ticked commitments at once against one server database and the
// court double, each a process of its own (this test program run again on the station test
// below): every commitment is posted once, its receipt lands on its one protocol row, and neither
// station reports an error for a commitment the other one sent. The same for a manual send racing
// the scheduled run's commitment step.
#include "data/Tdm.h"
#include "reporting/core/ProtocoloTCE.h"
#include "tests/reporting_execucao/ControleApoio.h"
#include "tests/support/EmpenhosGerados.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <map>

using namespace execucao_teste;

namespace {

// What a station process is given.
const char* const kVarBanco = "VELMORASK_ESTACAO_BANCO";       // database text on the server
const char* const kVarModo = "VELMORASK_ESTACAO_MODO";         // "manual" or "agendado"
const char* const kVarSaida = "VELMORASK_ESTACAO_SAIDA";       // file for its report
const char* const kVarLargada = "VELMORASK_ESTACAO_LARGADA";   // file whose creation starts its run

constexpr int kEmpenhos = 40;

QJsonArray lista(const QStringList& l)
{
    return QJsonArray::fromStringList(l);
}

QStringList textos(const QJsonValue& v)
{
    QStringList r;
    for (const QJsonValue& e : v.toArray())
        r << e.toString();
    return r;
}

// What a station reports: its log memo, its dialogs and the last progress text.
struct Relatorio {
    QString modo;
    QStringList log;
    QStringList mensagens;
    QString rotulo;
};

} // namespace

// The body of one station; run only by DuasEstacoesTest, in a process of its own.
TEST(DuasEstacoes, DISABLED_Estacao)
{
    ConnectionParams p = TestDatabase::serverLogin();
    p.database = qEnvironmentVariable(kVarBanco);
    p.charset = QStringLiteral("WIN1252");
    ASSERT_FALSE(p.database.isEmpty());
    const QString modo = qEnvironmentVariable(kVarModo);
    InstalaConfiguracaoEtalvor();
    ZOMP_Usuario = QStringLiteral("MARIA");

    QElapsedTimer espera;
    espera.start();
    while (!QFile::exists(qEnvironmentVariable(kVarLargada)) && espera.elapsed() < 30000)
        QThread::msleep(2);

    ControlesTeste telas;
    if (modo == u"agendado") {
        // The scheduled run's commitment step: its own connection, automatic mode.
        TDMExecucaoOrcamentaria dm(p);
        dm.FEmpresa = QStringLiteral("1");
        dm.FEnvioAutomatico = true;
        dm.FIntervalo = 0;
        dm.EnviaEmpenho();
    } else {
        Connection cnx(p);
        cnx.open();
        TCadCli cadcli(&cnx, -1);
        TDMExecucaoOrcamentaria dm(&cnx, &cadcli);
        dm.FEmpresa = QStringLiteral("1");
        dm.FDataInicial = kInicio;
        dm.FDataFinal = kFim;
        telas.Liga(dm);
        dm.EnviaEmpenho();
    }
    QFile saida(qEnvironmentVariable(kVarSaida));
    ASSERT_TRUE(saida.open(QIODevice::WriteOnly));
    saida.write(QJsonDocument(QJsonObject{{QStringLiteral("log"), lista(telas.log.linhas)},
                                          {QStringLiteral("mensagens"), lista(telas.mensagens.Textos())},
                                          {QStringLiteral("rotulo"), lista(telas.rotulo.textos)}})
                    .toJson());
}

namespace {

class DuasEstacoesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::serverAvailable())
            GTEST_SKIP() << "two stations need the Firebird server (VELMORASK_TEST_SERVER)";
        amb = std::make_unique<Ambiente>(DbMode::Server, QStringLiteral("data/execucao_envio.sql"));
        // The fixture's own commitments count as sent, so that only the generated ones are due.
        amb->Executa(QStringLiteral("UPDATE TCE_PROTOCOLO SET ENVIOU = 'S' WHERE TABELA = 'DESPES'"));
        amb->Executa(QStringLiteral(
            "INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, EMPRESA, ENVIOU) "
            "SELECT -1, 'DESPES', CAST(D.PK_DESPES AS VARCHAR(30)), '', 1, 'S' FROM DESPES D WHERE NOT EXISTS "
            "(SELECT 1 FROM TCE_PROTOCOLO P WHERE P.TABELA = 'DESPES' AND P.CHAVE = CAST(D.PK_DESPES AS VARCHAR(30)))"));
        envio_teste::GeraEmpenhos(*amb->cnx, kEmpenhos);
    }

    // Starts one station process per mode, lets them go at the same moment and reads their reports.
    std::vector<Relatorio> Roda(const QStringList& modos)
    {
        QTemporaryDir pasta;
        const QString largada = pasta.filePath(QStringLiteral("largada"));
        const QString programa = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        std::vector<std::unique_ptr<QProcess>> estacoes;
        for (int i = 0; i < modos.size(); ++i) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QLatin1String(kVarBanco), amb->db.databaseText());
            env.insert(QLatin1String(kVarModo), modos[i]);
            env.insert(QLatin1String(kVarSaida), pasta.filePath(QStringLiteral("estacao%1.json").arg(i)));
            env.insert(QLatin1String(kVarLargada), largada);
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(programa, {QStringLiteral("--gtest_also_run_disabled_tests"),
                                QStringLiteral("--gtest_filter=DuasEstacoes.DISABLED_Estacao")});
            EXPECT_TRUE(p->waitForStarted(10000));
            estacoes.push_back(std::move(p));
        }
        QFile(largada).open(QIODevice::WriteOnly);
        std::vector<Relatorio> relatorios;
        for (int i = 0; i < modos.size(); ++i) {
            QProcess& p = *estacoes[static_cast<size_t>(i)];
            EXPECT_TRUE(p.waitForFinished(180000)) << "station " << i;
            EXPECT_EQ(p.exitCode(), 0) << "station " << i << ":\n" << p.readAllStandardOutput().toStdString();
            QFile f(pasta.filePath(QStringLiteral("estacao%1.json").arg(i)));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "station " << i << " wrote no report";
            const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
            const QStringList rotulos = textos(o.value(QStringLiteral("rotulo")));
            relatorios.push_back({modos[i], textos(o.value(QStringLiteral("log"))),
                                  textos(o.value(QStringLiteral("mensagens"))), rotulos.value(rotulos.size() - 1)});
        }
        return relatorios;
    }

    // Every generated commitment posted once and its receipt on its one protocol row.
    void ConfereUmEnvioPorEmpenho()
    {
        std::map<int, QStringList> codigos; // commitment number -> registration codes the court gave
        for (const CourtRegistro& r : amb->court.registros()) {
            const int numero = QJsonDocument::fromJson(r.body).object().value(QStringLiteral("numeroEmpenho")).toInt();
            codigos[numero] << r.codigoRegistroInformacao;
        }
        EXPECT_EQ(codigos.size(), static_cast<size_t>(kEmpenhos));
        int duplicados = 0;
        for (int i = 1; i <= kEmpenhos; ++i) {
            const QStringList& c = codigos[10000 + i];
            if (c.size() != 1)
                ++duplicados;
            const QString chave = QString::number(100000 + i);
            const std::vector<Row> linhas = amb->Protocolos(QStringLiteral("DESPES"), chave);
            ASSERT_EQ(linhas.size(), 1u) << chave.toStdString();
            EXPECT_EQ(Campo(linhas[0], "ENVIOU"), QStringLiteral("S")) << chave.toStdString();
            EXPECT_EQ(Campo(linhas[0], "RETORNO_REGINF"), c.value(0)) << chave.toStdString();
        }
        EXPECT_EQ(duplicados, 0) << "commitments posted more than once";
    }

    // A manual station: no failure, no dialog, every commitment either sent or skipped with the
    // line that says another station or run has it.
    static void ConfereSemErro(const Relatorio& r, int& enviados, int& ignorados)
    {
        const QString texto = r.log.join(u'\n');
        enviados = static_cast<int>(texto.count(QRegularExpression(QStringLiteral("^Empenho \\d+ enviado com sucesso!$"),
                                                                   QRegularExpression::MultilineOption)));
        ignorados = static_cast<int>(texto.count(QStringLiteral("por outra estação ou execução.")));
        EXPECT_FALSE(texto.contains(QStringLiteral("Falha"))) << texto.toStdString();
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'|').toStdString();
        EXPECT_EQ(r.rotulo, QStringLiteral("Empenhos enviados com sucesso!"));
        EXPECT_EQ(enviados + ignorados, kEmpenhos) << texto.toStdString();
    }

    std::unique_ptr<Ambiente> amb;
};

} // namespace

TEST_F(DuasEstacoesTest, TwoManualSendsOfTheSameTickedCommitmentsPostEachOnce)
{
    const std::vector<Relatorio> r = Roda({QStringLiteral("manual"), QStringLiteral("manual")});
    ConfereUmEnvioPorEmpenho();
    int enviados[2] = {0, 0};
    int ignorados[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        ConfereSemErro(r[static_cast<size_t>(i)], enviados[i], ignorados[i]);
    EXPECT_EQ(enviados[0] + enviados[1], kEmpenhos);
    std::printf("two manual stations: sent %d + %d, skipped %d + %d\n", enviados[0], enviados[1], ignorados[0],
                ignorados[1]);
}

TEST_F(DuasEstacoesTest, ManualSendRacingTheScheduledRunPostsEachOnce)
{
    const std::vector<Relatorio> r = Roda({QStringLiteral("manual"), QStringLiteral("agendado")});
    ConfereUmEnvioPorEmpenho();
    int enviados = 0;
    int ignorados = 0;
    ConfereSemErro(r[0], enviados, ignorados);
    // The scheduled run writes failures only, to the entity log: none.
    QFile log(TDMExecucaoOrcamentaria::ArquivoLog(QStringLiteral("1")));
    const QString falhas = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.toStdString();
    std::printf("manual station sent %d, skipped %d; the scheduled run sent the other %d\n", enviados, ignorados,
                kEmpenhos - enviados);
}
