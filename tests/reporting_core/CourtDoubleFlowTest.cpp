// The court double's own service, driven through the client as the send pipeline drives it.
#include "reporting/core/EtalvorRequest.h"
#include "tests/doubles/court/CourtDouble.h"

#include <gtest/gtest.h>

namespace {

// Logs in once per test and keeps the token for all later posts. No representative or entity is
// registered on the double, and it still issues a token for the values given here.
class CourtDoubleFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.start();
        QStringList mensagens;
        token = client->GetToken(server.baseUrl(), QStringLiteral("0202"), QStringLiteral("amb"), QStringLiteral("12345678000199"),
                                 QStringLiteral("senha"), mensagens);
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with an
        // empty token.
        ASSERT_FALSE(token.isEmpty()) << mensagens.join(u'\n').toStdString();
    }

    // Takes a path, not a full address: the base address and the token of SetUp are added here.
    bool post(const QString& path, const QString& body, std::optional<Json::Value>& resposta, QStringList& mensagens)
    {
        return client->Request(token, server.baseUrl() + path, body, resposta, mensagens);
    }

    CourtDouble server;
    std::shared_ptr<IZOMPEtalvorRequest> client = TZOMPEtalvorRequest::New();
    QString token;
};

TEST_F(CourtDoubleFlowTest, AccountingPackageInPartsThenClosed)
{
    QStringList mensagens;
    const QString chave = client->GetURLChavePacote(token, server.baseUrl(), QStringLiteral("202603"), mensagens);
    ASSERT_FALSE(chave.isEmpty());

    std::optional<Json::Value> resposta;
    // Ends at the equals sign on purpose: with a key appended it is a normal part, and used bare
    // it sends an empty key.
    const QString parcial = QStringLiteral("/v2/registroscontabeis/municipais/enviarParcial?chavePacote=");
    EXPECT_TRUE(post(parcial + chave, QStringLiteral(R"([{"lancamento":1}])"), resposta, mensagens));
    ASSERT_TRUE(resposta.has_value());
    EXPECT_FALSE(Json::ValueText((*resposta)["codigoRegistroInformacao"]).isEmpty());
    // While the package is open the key of the next part is the same one.
    EXPECT_EQ(client->GetURLChavePacote(token, server.baseUrl(), QStringLiteral("202603"), mensagens), chave);
    EXPECT_TRUE(post(parcial + chave, QStringLiteral(R"([{"lancamento":2}])"), resposta, mensagens));

    // A part that is not a list, or with an empty key, is refused.
    EXPECT_FALSE(post(parcial + chave, QStringLiteral(R"({"lancamento":3})"), resposta, mensagens));
    // The body is a valid empty list, so the empty key is what gets this part refused.
    EXPECT_FALSE(post(parcial, QStringLiteral("[]"), resposta, mensagens));

    // Kept in a variable because the double stores the closing body and it is compared byte for
    // byte further down.
    const QString fechamento = QStringLiteral(R"({"chavePacote":"%1","quantidadeAplicacaoFinanceiraPU":0})").arg(chave);
    EXPECT_TRUE(post(QStringLiteral("/v2/registroscontabeis/municipais/finalizarEnvio"), fechamento, resposta, mensagens));
    ASSERT_EQ(server.pacotes().size(), 1);
    EXPECT_FALSE(server.pacotes()[0].aberto);
    // Four parts were posted but two were refused, and refused ones do not count: 4 - 2 = 2.
    EXPECT_EQ(server.pacotes()[0].partes, 2);
    EXPECT_EQ(server.pacotes()[0].finalizacao, fechamento.toUtf8());

    // Closed: the next request opens another package.
    const QString nova = client->GetURLChavePacote(token, server.baseUrl(), QStringLiteral("202604"), mensagens);
    // Checked apart from the comparison below, since an empty key would also differ from the old
    // one.
    EXPECT_FALSE(nova.isEmpty());
    EXPECT_NE(nova, chave);
}

TEST_F(CourtDoubleFlowTest, DocumentRegisteredThenCancelled)
{
    QStringList mensagens;
    std::optional<Json::Value> resposta;
    // Fatal, because the next line dereferences the answer. The code read from it is what the
    // cancellation must quote.
    ASSERT_TRUE(post(QStringLiteral("/execucao/empenho"), QStringLiteral(R"({"numero":1})"), resposta, mensagens));
    const QString codigo = Json::ValueText((*resposta)["codigoRegistroInformacao"]);
    ASSERT_EQ(server.registros().size(), 1);
    EXPECT_EQ(server.registros()[0].codigoRegistroInformacao, codigo);
    // The body holds only a number, so the double can know the entity only through the token
    // issued at login.
    EXPECT_EQ(server.registros()[0].codigoUg, QStringLiteral("0202"));

    const QString cancelamento = QStringLiteral(R"({"codigoRegistro":"%1","justificativa":"Erro de digitação"})").arg(codigo);
    EXPECT_TRUE(post(CourtDouble::kCancelPath, cancelamento, resposta, mensagens));
    // Compares the whole list, so the cancellation must have been recorded once and under the code
    // handed out at registration.
    EXPECT_EQ(server.cancelados(), QStringList{codigo});
    // Twice, or without a justification, is refused.
    EXPECT_FALSE(post(CourtDouble::kCancelPath, cancelamento, resposta, mensagens));
    EXPECT_FALSE(post(CourtDouble::kCancelPath, QStringLiteral(R"({"codigoRegistro":"%1","justificativa":""})").arg(codigo), resposta, mensagens));
    // A body that is not JSON is refused.
    EXPECT_FALSE(post(QStringLiteral("/execucao/empenho"), QStringLiteral("{"), resposta, mensagens));
}

} // namespace
