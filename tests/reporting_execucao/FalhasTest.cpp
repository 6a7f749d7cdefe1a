// Runs against a court that fails: a server error, a dropped connection, no court at all, and a
// run stopped between records on a worker thread. Every accepted record has exactly one receipt;
// no failed one is marked sent.
#include "tests/reporting_execucao/ControleApoio.h"
#include "tests/support/RespostaPerdidaTeste.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <exception>
#include <thread>

using namespace execucao_teste;

namespace {
const QString kR = QStringLiteral(" Verifique a aba \"Retorno e-Talvor\"");

class FalhasTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteControle a{GetParam()};

    // Posts of commitment number n (all of them, accepted or not).
    int Postagens(int numeroEmpenho)
    {
        int n = 0;
        for (const CourtRequest& r : a.Postados(kCaminhoEmpenho))
            n += QJsonDocument::fromJson(r.body).object().value(QStringLiteral("numeroEmpenho")).toInt() == numeroEmpenho;
        return n;
    }
    // Each record of the list has one protocol row: sent with a receipt, or still ticked without one.
    void ConfereMarcas(const QString& tabela, const QStringList& enviados, const QStringList& marcados)
    {
        for (const QString& c : enviados) {
            SCOPED_TRACE(c.toStdString());
            EXPECT_EQ(a.Linhas(tabela, c), 1);
            EXPECT_EQ(a.Protocolo(tabela, c, QStringLiteral("ENVIOU")), QStringLiteral("S"));
            EXPECT_FALSE(a.Protocolo(tabela, c, QStringLiteral("RETORNO_REGINF")).isEmpty());
        }
        for (const QString& c : marcados) {
            SCOPED_TRACE(c.toStdString());
            EXPECT_EQ(a.Linhas(tabela, c), 1);
            EXPECT_EQ(a.Protocolo(tabela, c, QStringLiteral("ENVIOU")), QStringLiteral("X"));
            EXPECT_EQ(a.Protocolo(tabela, c, QStringLiteral("RETORNO_REGINF")), QString());
        }
    }
    // Runs a loop of a controller with its own attachment on a thread of its own.
    void NaThread(const std::function<void(TDMExecucaoOrcamentaria&)>& execucao,
                  const std::function<void(TDMExecucaoOrcamentaria&)>& prepara = {})
    {
        TDMExecucaoOrcamentaria dm(a.amb.db.params());
        a.Liga(dm);
        if (prepara)
            prepara(dm);
        std::exception_ptr erro;
        std::thread t([&] {
            try {
                execucao(dm);
            } catch (...) {
                erro = std::current_exception();
            }
        });
        t.join();
        if (erro)
            std::rethrow_exception(erro);
        EXPECT_NE(&dm.Conexao(), a.amb.cnx.get());
    }
};
} // namespace

TEST_P(FalhasTest, ServerErrorOnTheSecondAndDroppedConnectionOnTheThird)
{
    CourtDouble& court = a.amb.court;
    a.Marca(*a.dm->qryEmpenho, QStringLiteral("PK_DESPES"), {5001, 5002, 5003});
    a.log.aoAdicionar = [&court](const QString& l) {
        if (l == QStringLiteral("Empenho 101 enviado com sucesso!")) {
            court.answerPath(kCaminhoEmpenho, CourtAnswer::json(500, "{\"mensagem\":\"Erro interno no servidor.\"}"));
        } else if (l == QStringLiteral("Falha ao enviar Empenho 102!")) {
            CourtAnswer queda = CourtAnswer::json(200, "{\"codigoRegistroInformacao\":\"NUNCA\"}");
            queda.drop = true;
            court.clearAnswers();
            court.answerPath(kCaminhoEmpenho, queda);
        }
    };
    a.dm->EnviaEmpenho();

    EXPECT_EQ(court.registros().size(), 1);
    ConfereMarcas(QStringLiteral("DESPES"), {QStringLiteral("5001")}, {QStringLiteral("5002"), QStringLiteral("5003")});
    const QList<QStringList> blocos = Blocos(a.log.linhas);
    ASSERT_EQ(blocos.size(), 3);
    EXPECT_EQ(blocos[1].value(0), QStringLiteral("Falha ao enviar Empenho 102!"));
    EXPECT_GE(blocos[1].size(), 2); // the court's lines say what failed
    EXPECT_EQ(blocos[2].value(0), QStringLiteral("Falha ao enviar Empenho 103!"));
    EXPECT_GE(blocos[2].size(), 2);
    // The connection dropped after 103 went out: the court may hold it (the 500 of 102 is an answer).
    EXPECT_EQ(QuantosDizem(blocos[1]), 0);
    EXPECT_EQ(QuantosDizem(blocos[2]), 1);
    ASSERT_EQ(a.mensagens.Textos().size(), 1);
    const QString final = a.mensagens.Textos()[0];
    EXPECT_TRUE(final.startsWith(QStringLiteral("Alguns empenhos não foram enviados!") + kR + QStringLiteral("\r\r")));
    EXPECT_TRUE(DizQueOTribunalPodeTer(final)) << final.toStdString();
    EXPECT_EQ(a.rotulo.textos.last(), final);

    // The court is back: the failed ones go, the accepted one is not sent again.
    a.log.aoAdicionar = nullptr;
    court.clearAnswers();
    a.dm->EnviaEmpenho();
    ConfereMarcas(QStringLiteral("DESPES"), {QStringLiteral("5001"), QStringLiteral("5002"), QStringLiteral("5003")}, {});
    EXPECT_EQ(court.registros().size(), 3);
    EXPECT_EQ(Postagens(101), 1);
    EXPECT_EQ(Postagens(102), 2);
    EXPECT_EQ(Postagens(103), 2);
}

TEST_P(FalhasTest, UnreachableCourtFailsEveryRecordAndTheRunGoesOn)
{
    a.Marca(*a.dm->qryEmpenho, QStringLiteral("PK_DESPES"), {5001, 5002, 5003});
    a.amb.court.stop();
    a.dm->EnviaEmpenho();

    ConfereMarcas(QStringLiteral("DESPES"), {}, {QStringLiteral("5001"), QStringLiteral("5002"), QStringLiteral("5003")});
    const QList<QStringList> blocos = Blocos(a.log.linhas);
    ASSERT_EQ(blocos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(blocos[i].value(0), QStringLiteral("Falha ao enviar Empenho %1!").arg(101 + i));
        EXPECT_GE(blocos[i].size(), 2);
    }
    EXPECT_EQ(a.mensagens.Textos(), QStringList{QStringLiteral("Alguns empenhos não foram enviados!") + kR});
}

TEST_P(FalhasTest, RunStoppedBetweenRecordsOnAWorkerThreadLeavesConsistentMarks)
{
    a.Marca(*a.dm->qryEmpenho, QStringLiteral("PK_DESPES"), {5001, 5002, 5003});
    NaThread([](TDMExecucaoOrcamentaria& dm) { dm.EnviaEmpenho(); },
             [this](TDMExecucaoOrcamentaria& dm) {
                 a.log.aoAdicionar = [&dm](const QString& l) {
                     if (l == QStringLiteral("Empenho 101 enviado com sucesso!"))
                         dm.PedeParada();
                 };
             });
    EXPECT_EQ(a.amb.court.registros().size(), 1);
    ConfereMarcas(QStringLiteral("DESPES"), {QStringLiteral("5001")}, {QStringLiteral("5002"), QStringLiteral("5003")});
    EXPECT_TRUE(a.mensagens.mensagens.isEmpty()) << a.mensagens.Textos().join(u'|').toStdString()
                                                  << a.log.linhas.join(u'|').toStdString();

    // A payment order stopped after its first part is not marked sent; the next run sends the rest
    // with the parts' own sequences.
    a.log.aoAdicionar = nullptr;
    a.Marca(*a.dm->qryPagamento, QStringLiteral("PK_ORDPAG"), {7001});
    NaThread([](TDMExecucaoOrcamentaria& dm) { dm.EnviaPagamento(); },
             [this](TDMExecucaoOrcamentaria& dm) {
                 a.log.aoAdicionar = [&dm](const QString& l) {
                     if (l.startsWith(QStringLiteral("Empenho/Parcela 101/1")))
                         dm.PedeParada();
                 };
             });
    EXPECT_EQ(a.Protocolo(QStringLiteral("ORDPAG"), QStringLiteral("7001"), QStringLiteral("ENVIOU")), QStringLiteral("X"));
    EXPECT_EQ(a.Protocolo(QStringLiteral("SUBORD"), QStringLiteral("7101"), QStringLiteral("ENVIOU")), QStringLiteral("S"));
    EXPECT_EQ(a.Linhas(QStringLiteral("SUBORD"), QStringLiteral("7103")), 0);

    a.log.aoAdicionar = nullptr;
    NaThread([](TDMExecucaoOrcamentaria& dm) { dm.EnviaPagamento(); });
    EXPECT_EQ(a.Protocolo(QStringLiteral("ORDPAG"), QStringLiteral("7001"), QStringLiteral("ENVIOU")), QStringLiteral("S"));
    EXPECT_EQ(a.Linhas(QStringLiteral("SUBORD"), QStringLiteral("7101")), 1);
    EXPECT_EQ(a.Protocolo(QStringLiteral("SUBORD"), QStringLiteral("7103"), QStringLiteral("TIPO2")), QStringLiteral("3"));
    EXPECT_EQ(a.Postados(kCaminhoPagamento).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, FalhasTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
