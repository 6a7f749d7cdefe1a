// Cancellation of a registered record through the send pipeline.
#include "Ambiente.h"

using namespace pipeline;

namespace {

// The accents and the "/" must reach the court unescaped; the tests compare the body and the
// preview with this exact text.
const QString kJustificativa = QStringLiteral("Lançamento em duplicidade/erro de digitação");

// Every test starts from a record already sent and registered, since a cancellation needs the
// registration code that the receipt keeps. Each one runs once per database mode.
class CancelaEnvioTest : public ::testing::TestWithParam<DbMode> {
protected:
    void SetUp() override
    {
        // Commitment 501 sent and registered.
        auto b = amb.Builder();
        QStringList linhas;
        ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("501"), linhas)) << linhas.join(u'\n').toStdString();
        // The code the court gave to the record; the cancellation must send it back, and refused
        // cancellations must leave it in the row.
        codigo = b->CodigoRegistro();
        pk = dbvalue::toInt64(amb.Protocolo(QStringLiteral("DESPES"), QStringLiteral("501")).value(QStringLiteral("PK_TCE_PROTOCOLO")));
        // Forgets the requests of the preparation, so the counts in the tests cover the
        // cancellation alone.
        amb.court.clearRequests();
    }

    std::unique_ptr<TEtalvorJsonCancelaEnvio> Cancelamento()
    {
        auto c = std::make_unique<TEtalvorJsonCancelaEnvio>(amb.cnx.get(), amb.cadcli.get(), nullptr);
        // Together with the key given to EnviarDadosETALVOR, this finds the receipt: TBuilderTeste
        // files it under 'DESPES'.
        c->FTabela = QStringLiteral("DESPES");
        c->FJustificativa = kJustificativa;
        c->FProgresso = &barra;
        c->FLabel = &rotulo;
        // Differs from MARIA, who sent the record, so a test can see whether the cancellation
        // overwrites the user of the row.
        c->FZomp_Usuario = QStringLiteral("JOSE");
        return c;
    }

    // Initialised before SetUp runs, which already needs the database and the court double.
    Ambiente amb{GetParam()};
    BarraTeste barra;
    RotuloTeste rotulo;
    QString codigo;
    qint64 pk = 0;
    QStringList mensagens;
};

TEST_P(CancelaEnvioTest, AcceptedWith204MarksTheRowCancelledAndWritesNoFile)
{
    // Both flags start as 'S' so their different outcomes show: the cancellation turns CONTRATO
    // into 'X' and leaves LICITACAO as it was.
    amb.cnx->execute(QStringLiteral("UPDATE TCE_PROTOCOLO SET CONTRATO = 'S', LICITACAO = 'S' WHERE PK_TCE_PROTOCOLO = :P"),
                     {{QStringLiteral("P"), pk}});
    // A 204 has no body, so there is no answer to write even though a folder and a file name are
    // given below.
    amb.court.answerPath(CourtDouble::kCancelPath, CourtAnswer::json(204, QByteArray()));
    // Values other than zero, so that a reset or a step of the bar during the cancellation would
    // show at the end.
    barra.total = 10;
    barra.completas = 3;
    auto c = Cancelamento();
    c->FPathJson = PastaRespostaTipo(*TipoProtocolo(QStringLiteral("Empenhos")));
    c->FNomeJson = QStringLiteral("cancela-501.txt");

    ASSERT_TRUE(c->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens)) << mensagens.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(c->FPathJson + c->FNomeJson));
    EXPECT_TRUE(mensagens.isEmpty());

    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].path, CourtDouble::kCancelPath);
    EXPECT_EQ(QString::fromUtf8(docs[0].body),
              QStringLiteral(R"({"codigoRegistro":"%1","justificativa":"%2"})").arg(codigo, kJustificativa));

    const Row p = amb.Protocolo(QStringLiteral("DESPES"), QStringLiteral("501"));
    // The row is kept and marked, not deleted: ENVIOU goes back to 'N', CANCELA becomes 'S', and
    // the registration code and remittance id are emptied.
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("ENVIOU"))), QStringLiteral("N"));
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("CANCELA"))), QStringLiteral("S"));
    EXPECT_TRUE(dbvalue::toString(p.value(QStringLiteral("RETORNO_REGINF"))).isEmpty());
    EXPECT_TRUE(p.value(QStringLiteral("RETORNO_IDREMESSA")).isNull());
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("CONTRATO"))), QStringLiteral("X"));
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("LICITACAO"))), QStringLiteral("S"));
    // Still the user who sent the record, not JOSE, who cancelled it.
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("USUARIO"))), QStringLiteral("MARIA"));

    // Progress: the two texts on the label, the bar left as it was.
    EXPECT_EQ(rotulo.textos, (QStringList{QStringLiteral("Consultando dados para Cancelar o envio..."),
                                          QStringLiteral("Enviando Json(Isto pode levar varios minutos)...")}));
    EXPECT_EQ(rotulo.pinturas, 2);
    EXPECT_EQ(barra.total, 10);
    EXPECT_EQ(barra.completas, 3);
}

// No prepared answer here: the double handles the cancellation itself and records the code it
// received, which must be the one given at registration.
TEST_P(CancelaEnvioTest, TheServiceCancelsTheRegistrationCodeSent)
{
    auto c = Cancelamento();
    ASSERT_TRUE(c->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens)) << mensagens.join(u'\n').toStdString();
    EXPECT_EQ(amb.court.cancelados(), QStringList{codigo});
    // Cancelled: the code is gone, so a second cancellation finds nothing to send.
    EXPECT_FALSE(c->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens));
    // Still one request after two calls, so the second was stopped before the post.
    EXPECT_EQ(amb.court.requestsTo(CourtDouble::kCancelPath).size(), 1);
}

// The receipt is looked up by key and sub-kind. Key 502 has no row; key 501 has one, but not under
// sub-kind "AN".
TEST_P(CancelaEnvioTest, RecordWithoutRegisteredRowIsNotSent)
{
    struct Caso {
        const char* nome;
        QString chave;
        QString tipo1;
    };
    const std::vector<Caso> casos = {{"other key", QStringLiteral("502"), QString()},
                                     {"other sub-kind", QStringLiteral("501"), QStringLiteral("AN")}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto c = Cancelamento();
        c->FTipo1 = caso.tipo1;
        // The earlier line must be gone afterwards: the expected list holds the not-found message
        // alone, with its leading carriage return.
        QStringList linhas{QStringLiteral("linha anterior")};
        EXPECT_FALSE(c->EnviarDadosETALVOR(1, caso.chave, linhas));
        EXPECT_EQ(linhas, QStringList{QStringLiteral("\rNão foi encontrado o protocolo de envio para o registro selecionado")});
    }
    EXPECT_TRUE(amb.court.requestsTo(CourtDouble::kCancelPath).isEmpty());
    // The row of 501 must stay registered, which matters most for the second case, where the key
    // matches and only the sub-kind differs.
    const Row p = amb.Protocolo(QStringLiteral("DESPES"), QStringLiteral("501"));
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("ENVIOU"))), QStringLiteral("S"));
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("RETORNO_REGINF"))), codigo);
}

// A 400 answer gives false and an HTTP error line, and the row keeps its sent mark and code, so
// the cancellation can be tried again.
TEST_P(CancelaEnvioTest, RefusedCancellationLeavesTheRowAsItWas)
{
    amb.court.answerPath(CourtDouble::kCancelPath, CourtAnswer::json(400, R"({"mensagem":"Prazo encerrado."})"));
    auto c = Cancelamento();
    EXPECT_FALSE(c->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Erro HTTP 400: Bad Request")));
    const Row p = amb.Protocolo(QStringLiteral("DESPES"), QStringLiteral("501"));
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("ENVIOU"))), QStringLiteral("S"));
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("RETORNO_REGINF"))), codigo);
}

TEST_P(CancelaEnvioTest, PreviewShowsTheCancellationPathWithoutV2AndChangesNothing)
{
    amb.cnx->execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2026'"));
    // Created after the update, because amb.cadcli was built before it. The cancellation takes
    // this one, so the preview runs with the changed client record.
    TCadCli cadcli2026(amb.cnx.get(), -1);
    TEtalvorJsonCancelaEnvio c(amb.cnx.get(), &cadcli2026, nullptr);
    c.FTabela = QStringLiteral("DESPES");
    c.FJustificativa = kJustificativa;
    const QString texto = c.VisualizarJson(1, mensagens, QStringLiteral("501"));
    // The preview is the full address, a carriage return and the document indented by two spaces,
    // where the send posts the same document in compact form.
    EXPECT_EQ(texto, amb.court.baseUrl() + CourtDouble::kCancelPath + kCR
                         + QStringLiteral("{\n  \"codigoRegistro\": \"%1\",\n  \"justificativa\": \"%2\"\n}")
                               .arg(codigo, kJustificativa));
    // A preview asks for no token either, so the double must have seen nothing at all.
    EXPECT_TRUE(amb.court.requests().isEmpty());
    EXPECT_EQ(dbvalue::toString(amb.Protocolo(QStringLiteral("DESPES"), QStringLiteral("501")).value(QStringLiteral("ENVIOU"))),
              QStringLiteral("S"));
}

TEST_P(CancelaEnvioTest, DatabaseErrorWhileReadingIsReported)
{
    // Renaming the column makes the read of the receipt fail while the table and its row remain.
    amb.cnx->execute(QStringLiteral("ALTER TABLE TCE_PROTOCOLO ALTER COLUMN RETORNO_REGINF TO RETORNO_OUTRO"));
    auto c = Cancelamento();
    // The failure comes back as an empty preview plus one message, not as an exception; the
    // message must name the column so the cause can be found.
    EXPECT_EQ(c->VisualizarJson(1, mensagens, QStringLiteral("501")), QString());
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("Erro ao Cancelar: "))) << mensagens[0].toStdString();
    EXPECT_TRUE(mensagens[0].contains(QStringLiteral("RETORNO_REGINF"))) << mensagens[0].toStdString();
}

// The mode's name becomes the test suffix, so a failure shows which database it happened on.
INSTANTIATE_TEST_SUITE_P(Bases, CancelaEnvioTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
