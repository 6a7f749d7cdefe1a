// A court that registers a record (or does a cancellation) and whose answer never arrives: it
// stalls past the client's read time-out or closes the connection. The record keeps the marks of
// a failed send; its log block, the run's closing message and the entity log of the automatic run
// say that the court may hold it and where to check.
#include "tests/reporting_execucao/ControleApoio.h"
#include "tests/support/RespostaPerdidaTeste.h"

using namespace execucao_teste;

namespace {
const QString kR = QStringLiteral(" Verifique a aba \"Retorno e-Talvor\"");

class RespostaPerdidaTest : public ::testing::TestWithParam<DbMode> {
protected:
    TempoLeituraCurto tempo;
    AmbienteControle a{GetParam()};

    // From the line of record n on, the next answer of the commitments' path is lost.
    void PerdeDepoisDe(const QString& linha, LoopbackDouble::AnswerLoss perda)
    {
        a.log.aoAdicionar = [this, linha, perda](const QString& l) {
            if (l == linha)
                a.amb.court.loseAnswers(kCaminhoEmpenho, perda);
        };
    }
    QString LogEntidade()
    {
        QFile f(TDMExecucaoOrcamentaria::ArquivoLog(QStringLiteral("1")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};
} // namespace

TEST_P(RespostaPerdidaTest, ManualSendSaysTheCourtMayHoldTheRecordWhoseAnswerWasLost)
{
    for (const auto perda : kPerdas) {
        SCOPED_TRACE(NomePerda(perda));
        a.amb.court.clearAnswers();
        a.amb.cnx->execute(QStringLiteral("DELETE FROM TCE_PROTOCOLO"));
        a.log.Clear();
        a.mensagens.mensagens.clear();
        const int antes = a.amb.court.registros().size();
        a.Marca(*a.dm->qryEmpenho, QStringLiteral("PK_DESPES"), {5001, 5002, 5003});
        PerdeDepoisDe(QStringLiteral("Empenho 101 enviado com sucesso!"), perda);
        a.dm->EnviaEmpenho();

        // The court holds all three; 102 keeps the marks of a failed send (ticked, no receipt).
        EXPECT_EQ(a.amb.court.registros().size() - antes, 3);
        EXPECT_EQ(a.Protocolo(QStringLiteral("DESPES"), QStringLiteral("5002"), QStringLiteral("ENVIOU")),
                  QStringLiteral("X"));
        EXPECT_EQ(a.Protocolo(QStringLiteral("DESPES"), QStringLiteral("5002"), QStringLiteral("RETORNO_REGINF")),
                  QString());
        EXPECT_EQ(a.Protocolo(QStringLiteral("DESPES"), QStringLiteral("5003"), QStringLiteral("ENVIOU")),
                  QStringLiteral("S"));

        const QList<QStringList> blocos = Blocos(a.log.linhas);
        ASSERT_EQ(blocos.size(), 3);
        EXPECT_EQ(blocos[1].value(0), QStringLiteral("Falha ao enviar Empenho 102!"));
        EXPECT_EQ(QuantosDizem(blocos[1]), 1) << blocos[1].join(u'|').toStdString();
        EXPECT_EQ(QuantosDizem(blocos[0]) + QuantosDizem(blocos[2]), 0);

        ASSERT_EQ(a.mensagens.mensagens.size(), 1);
        const QString final = a.mensagens.mensagens[0].texto;
        EXPECT_TRUE(final.startsWith(QStringLiteral("Alguns empenhos não foram enviados!") + kR + QStringLiteral("\r\r")));
        EXPECT_TRUE(DizQueOTribunalPodeTer(final)) << final.toStdString();
        EXPECT_TRUE(final.contains(QStringLiteral(" 1 registro"))) << final.toStdString();
        EXPECT_EQ(a.rotulo.textos.last(), final);
    }
}

TEST_P(RespostaPerdidaTest, AutomaticRunWritesItToTheEntityLog)
{
    auto dm = std::make_unique<TDMExecucaoOrcamentaria>(a.amb.cnx.get(), a.amb.cadcli.get());
    dm->FEmpresa = QStringLiteral("1");
    dm->FEnvioAutomatico = true;
    a.amb.court.loseAnswers(kCaminhoEmpenho, LoopbackDouble::AnswerLoss::Stall);
    dm->EnviaEmpenho();

    const QString log = LogEntidade();
    const qsizetype bloco = log.indexOf(QStringLiteral("Falha ao enviar Empenho 101!"));
    ASSERT_GE(bloco, 0) << log.toStdString();
    EXPECT_TRUE(DizQueOTribunalPodeTer(log.mid(bloco, log.indexOf(QString(110, u'*'), bloco) - bloco)))
        << log.toStdString();
    EXPECT_EQ(dm->RespostasPerdidas(), 1);
    EXPECT_EQ(a.Protocolo(QStringLiteral("DESPES"), QStringLiteral("5001"), QStringLiteral("ENVIOU")), QStringLiteral("-"));
}

TEST_P(RespostaPerdidaTest, CancellationWhoseAnswerWasLostKeepsItsReceiptAndSaysSo)
{
    a.Marca(*a.dm->qryEmpenho, QStringLiteral("PK_DESPES"), {5001});
    a.dm->EnviaEmpenho();
    const QString recibo = a.Protocolo(QStringLiteral("DESPES"), QStringLiteral("5001"), QStringLiteral("RETORNO_REGINF"));
    ASSERT_FALSE(recibo.isEmpty());

    a.Marca(*a.dm->qryEmpenho, QStringLiteral("PK_DESPES"), {5001}, QStringLiteral("CANCELAR"));
    a.motivo.respostas = {QStringLiteral("Empenho em duplicidade")};
    a.mensagens.mensagens.clear();
    a.log.Clear();
    a.amb.court.loseAnswers(CourtDouble::kCancelPath, LoopbackDouble::AnswerLoss::Drop);
    a.dm->CancelaEmpenho();

    // The court cancelled it; the ledger still holds it sent with its receipt.
    EXPECT_EQ(a.amb.court.cancelados(), QStringList{recibo});
    EXPECT_EQ(a.Protocolo(QStringLiteral("DESPES"), QStringLiteral("5001"), QStringLiteral("ENVIOU")), QStringLiteral("S"));
    EXPECT_EQ(a.Protocolo(QStringLiteral("DESPES"), QStringLiteral("5001"), QStringLiteral("RETORNO_REGINF")), recibo);
    EXPECT_TRUE(a.log.linhas.contains(QStringLiteral("\rFErro ao cancelar o envio do Empenho: ")));
    EXPECT_EQ(QuantosDizem(a.log.linhas, true), 1) << a.log.Text().toStdString();
    ASSERT_EQ(a.mensagens.mensagens.size(), 1);
    EXPECT_TRUE(DizQueOTribunalPodeTer(a.mensagens.mensagens[0].texto, true));
    EXPECT_EQ(a.mensagens.mensagens[0].tipo, TTipoMensagem::Aviso);
}

INSTANTIATE_TEST_SUITE_P(Modes, RespostaPerdidaTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
