/*
 * Drives the reporting client over real local connections and checks its three calls: the login
 * with its retries, the document post and the request for a package key. The fixture starts a
 * court double and replaces the pause between attempts with a recorder; a test then queues
 * answers, calls the client and compares the result, the message lines, the pauses and the
 * requests the double captured. Answers given with answerNext are used up by the next requests,
 * while answerPath holds for a path. The client instance, pause, configuration, extra CA file and
 * package-key time-out are shared by the process, so a test that changes a setting has to put it
 * back.
 */
#include "reporting/core/EtalvorRequest.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/doubles/court/RawHttpServer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

const QString kUsuario = QStringLiteral("12345678000199");
// Mixes upper and lower case so that the masking test can send it back in other spellings.
const QString kSenha = QStringLiteral("S3nh@Secreta");
const QString kEntidade = QStringLiteral("0101");
const QString kTokenAmbiente = QStringLiteral("amb-token-0101");

// The line for a 200 or 201 login answer with no usable key. Such an attempt adds this line alone,
// whereas a refused or broken one adds two.
const QString kChaveInvalida = QStringLiteral("Resposta inválida ou campo \"chave\" não encontrado");

class EtalvorRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records the pause instead of sleeping; five failed attempts would otherwise wait 1 + 2 +
        // 3 + 4 = 10 seconds.
        TZOMPEtalvorRequest::SetPausa([this](int ms) { pausas.push_back(ms); });
        server.setRepresentante(kUsuario, kSenha);
        server.addEntidade(kEntidade, kTokenAmbiente);
        server.start();
    }
    // The hook is static and captures this fixture, so leaving it set would let a later test call
    // into a destroyed object.
    void TearDown() override { TZOMPEtalvorRequest::SetPausa({}); }

    // Logs in with the credentials registered in SetUp, so a failure comes from the answer a test
    // has queued.
    QString token(QStringList& mensagens)
    {
        return client->GetToken(server.baseUrl(), kEntidade, kTokenAmbiente, kUsuario, kSenha, mensagens);
    }

    // Ignores case, because a server may echo the password in another spelling and that would
    // still disclose it.
    static void expectNoPassword(const QStringList& lines)
    {
        for (const QString& line : lines)
            EXPECT_FALSE(line.contains(kSenha, Qt::CaseInsensitive)) << line.toStdString();
    }

    CourtDouble server;
    std::shared_ptr<IZOMPEtalvorRequest> client = TZOMPEtalvorRequest::New();
    // The requested pauses in milliseconds, in call order; an empty vector means that no attempt
    // was repeated.
    std::vector<int> pausas;
};

TEST(EtalvorRequestInstance, NewGivesOneInstanceToEveryThread)
{
    // Held until the end so that the instance stays alive while the raw pointers of the threads
    // are compared with it.
    const auto first = TZOMPEtalvorRequest::New();
    ASSERT_TRUE(first);
    std::vector<std::thread> threads;
    // Sized before the threads start: each one writes its own slot, so the vector never
    // reallocates and needs no lock.
    std::vector<IZOMPEtalvorRequest*> seen(8, nullptr);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = TZOMPEtalvorRequest::New().get(); });
    for (auto& t : threads)
        t.join();
    for (IZOMPEtalvorRequest* p : seen)
        EXPECT_EQ(p, first.get());
}

TEST(EtalvorRequestInstance, PlainConstructorRefuses)
{
    try {
        TZOMPEtalvorRequest direct;
        // Reached only if the constructor returns. An exception of another type is not caught here
        // and fails the test as well.
        FAIL() << "built";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Não use o constructor da classe diretamente, recupere a instância ativa com TZOMPEtalvorRequest.New"));
    }
}

TEST(EtalvorRequestInstance, ConfiguracaoIsReadFromTheGivenSource)
{
    // With no source set, the settings come back empty rather than raising. This relies on every
    // earlier test having removed its source.
    EXPECT_TRUE(TZOMPEtalvorRequest::Configuracao().WebServiceProducao.isEmpty());
    int leituras = 0;
    TZOMPEtalvorRequest::SetConfiguracao([&leituras] {
        ++leituras;
        return EtalvorConfiguracao{QStringLiteral("https://prod"), QStringLiteral("https://homolog"), kUsuario, kSenha};
    });
    const EtalvorConfiguracao c = TZOMPEtalvorRequest::Configuracao();
    // The second read has its result dropped; it is there for the counter, which must reach 2
    // because the settings are fetched again on each call and not cached.
    TZOMPEtalvorRequest::Configuracao();
    // The source captures a local counter by reference, so it has to be removed before this
    // function returns.
    TZOMPEtalvorRequest::SetConfiguracao({});
    EXPECT_EQ(c.WebServiceProducao, QStringLiteral("https://prod"));
    EXPECT_EQ(c.WebServiceHomologacao, QStringLiteral("https://homolog"));
    EXPECT_EQ(c.RepresentanteUsuario, kUsuario);
    EXPECT_EQ(c.RepresentanteSenha, kSenha);
    EXPECT_EQ(leituras, 2);
}

TEST(EtalvorRequestFormat, FormataJson)
{
    // The number keeps its text, 1.50 and not 1.5, and the slash is not escaped: the log shows the
    // values as they were written.
    EXPECT_EQ(FormataJson(QStringLiteral(R"({"a":1.50,"b":["x/y"]})")),
              QStringLiteral("{\n  \"a\": 1.50,\n  \"b\": [\n    \"x/y\"\n  ]\n}"));
    // Text that is not JSON comes back unchanged, so a caller can format any body without testing
    // it first.
    EXPECT_EQ(FormataJson(QStringLiteral("<html>Erro</html>")), QStringLiteral("<html>Erro</html>"));
}

// Token -------------------------------------------------------------------------------------

TEST_F(EtalvorRequestTest, TokenOnFirstAttemptEmptiesTheList)
{
    // Starts with lines of the caller to show that a successful login empties the whole list, not
    // only its own lines.
    QStringList mensagens{QStringLiteral("linha anterior"), QStringLiteral("outra")};
    const QString chave = token(mensagens);
    ASSERT_EQ(server.tokens().size(), 1);
    EXPECT_EQ(chave, server.tokens().first());
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_TRUE(pausas.empty());

    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, QStringLiteral("POST"));
    EXPECT_EQ(sent[0].path, QStringLiteral("/autenticacao/login"));
    // The entity and its environment token travel in the query, the user and password in headers,
    // and the body stays empty.
    EXPECT_EQ(sent[0].query, QStringLiteral("codigoUg=0101&tokenAmbiente=amb-token-0101"));
    EXPECT_EQ(sent[0].header("codigoAcesso"), kUsuario.toUtf8());
    EXPECT_EQ(sent[0].header("senha"), kSenha.toUtf8());
    EXPECT_EQ(sent[0].header("Connection"), QByteArray("keep-alive"));
    EXPECT_EQ(sent[0].header("User-Agent"), QByteArray("Mozilla/5.0"));
    EXPECT_TRUE(sent[0].body.isEmpty());
}

TEST_F(EtalvorRequestTest, TokenParametersArePercentEncodedAsUtf8)
{
    // Holds characters that would break the query if sent raw: & would start a new parameter and +
    // may be read as a space.
    const QString codigo = QStringLiteral("01 01&x=ç");
    const QString ambiente = QStringLiteral("a+b/c?d");
    server.addEntidade(codigo, ambiente);
    QStringList mensagens;
    EXPECT_FALSE(client->GetToken(server.baseUrl(), codigo, ambiente, kUsuario, kSenha, mensagens).isEmpty());
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1);
    // The space becomes %20 and not a plus sign, and ç becomes its two UTF-8 bytes, %C3%A7.
    EXPECT_EQ(sent[0].query, QStringLiteral("codigoUg=01%2001%26x%3D%C3%A7&tokenAmbiente=a%2Bb%2Fc%3Fd"));
    EXPECT_EQ(sent[0].param(QStringLiteral("codigoUg")), codigo);
    EXPECT_EQ(sent[0].param(QStringLiteral("tokenAmbiente")), ambiente);
}

TEST_F(EtalvorRequestTest, TokenAnswerWithoutChaveMakesFiveAttempts)
{
    // Set by path so that it answers every attempt; with the default count of answerNext, the
    // second attempt would succeed.
    server.answerPath(CourtDouble::kLoginPath, CourtAnswer::json(200, QByteArray("{}")));
    QStringList mensagens;
    EXPECT_TRUE(token(mensagens).isEmpty());
    EXPECT_EQ(mensagens, QStringList(5, kChaveInvalida));
    // Attempt n is followed by a pause of n seconds, and nothing follows the fifth, so five
    // attempts give four pauses.
    EXPECT_EQ(pausas, (std::vector<int>{1000, 2000, 3000, 4000}));
    EXPECT_EQ(server.requests().size(), 5);
}

TEST_F(EtalvorRequestTest, TokenAnswerThatIsNotJson)
{
    // The count of 5 covers exactly the attempts of one login. A body that is not JSON ends in the
    // same line as a missing key.
    server.answerNext(CourtAnswer::json(201, QByteArray("<html>ok</html>")), 5);
    QStringList mensagens;
    EXPECT_TRUE(token(mensagens).isEmpty());
    EXPECT_EQ(mensagens, QStringList(5, kChaveInvalida));
}

TEST_F(EtalvorRequestTest, TokenRefused401GivesTenLinesWithoutThePassword)
{
    QStringList mensagens;
    EXPECT_TRUE(client->GetToken(server.baseUrl(), kEntidade, kTokenAmbiente, kUsuario, QStringLiteral("errada"), mensagens).isEmpty());
    // Two lines for each of the five attempts. Fatal, because the loop below indexes up to 2 * 4 +
    // 1 = 9.
    ASSERT_EQ(mensagens.size(), 10);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(mensagens[2 * i], QStringLiteral("(tentativa %1/5): HTTP/1.1 401 Unauthorized").arg(i + 1));
        EXPECT_EQ(mensagens[2 * i + 1], QStringLiteral("Erro ao solicitar token de acesso: HTTP/1.1 401 Unauthorized"));
    }
    expectNoPassword(mensagens);
    EXPECT_EQ(pausas, (std::vector<int>{1000, 2000, 3000, 4000}));
    // A 401 is repeated like any other failure; the client does not give up early on refused
    // credentials.
    EXPECT_EQ(server.requestsTo(CourtDouble::kLoginPath).size(), 5);
    EXPECT_TRUE(server.tokens().isEmpty());
}

TEST_F(EtalvorRequestTest, PasswordIsMaskedInAnyLetterCase)
{
    // A raw server, because the password has to appear in the status line itself, which the client
    // copies into its messages. Content-Length 0 ends the answer without a body.
    RawHttpServer raw("HTTP/1.1 403 Senha s3nh@secreta e S3NH@SECRETA recusadas\r\nContent-Length: 0\r\n\r\n");
    QStringList mensagens;
    EXPECT_TRUE(client->GetToken(raw.baseUrl(), kEntidade, kTokenAmbiente, kUsuario, kSenha, mensagens).isEmpty());
    ASSERT_EQ(mensagens.size(), 10);
    // Both spellings are replaced, each by six asterisks, and the text around them is kept.
    EXPECT_EQ(mensagens[0], QStringLiteral("(tentativa 1/5): HTTP/1.1 403 Senha ****** e ****** recusadas"));
    EXPECT_EQ(mensagens[1], QStringLiteral("Erro ao solicitar token de acesso: HTTP/1.1 403 Senha ****** e ****** recusadas"));
    expectNoPassword(mensagens);
    EXPECT_EQ(raw.requests().size(), 5);
}

TEST_F(EtalvorRequestTest, TokenOtherSuccessStatusIsReportedWithItsStatusLine)
{
    // The body does hold a key, but the login reads it only on 200 and 201. A post, by contrast,
    // accepts 202.
    server.answerPath(CourtDouble::kLoginPath, CourtAnswer::json(202, QByteArray(R"({"chave":"x"})")));
    QStringList mensagens;
    EXPECT_TRUE(token(mensagens).isEmpty());
    EXPECT_EQ(mensagens, QStringList(5, QStringLiteral("Erro HTTP 202: HTTP/1.1 202 Accepted")));
}

TEST_F(EtalvorRequestTest, TokenAnswerThatIsJsonButNotAnObjectIsAFailedAttempt)
{
    // Queued once, so the second attempt gets the double's normal answer. That explains the single
    // pause of 1000 and the empty list.
    server.answerNext(CourtAnswer::json(200, QByteArray(R"(["chave"])")));
    QStringList mensagens;
    const QString chave = token(mensagens);
    EXPECT_EQ(chave, server.tokens().value(0));
    EXPECT_FALSE(chave.isEmpty());
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_EQ(pausas, (std::vector<int>{1000}));

    // A bare number is valid JSON, so this is not the missing-key case: it adds two lines per
    // attempt, ten in all, with the fifth attempt at indexes 8 and 9.
    server.answerPath(CourtDouble::kLoginPath, CourtAnswer::json(201, QByteArray("42")));
    pausas.clear();
    EXPECT_TRUE(token(mensagens).isEmpty());
    ASSERT_EQ(mensagens.size(), 10);
    EXPECT_EQ(mensagens[8], QStringLiteral("(tentativa 5/5): Resposta não é um objeto JSON"));
    EXPECT_EQ(mensagens[9], QStringLiteral("Erro ao solicitar token de acesso: Resposta não é um objeto JSON"));
}

TEST_F(EtalvorRequestTest, TokenAfterTwoFailedAttemptsDropsTheirLines)
{
    // The first two attempts fail and the third succeeds, hence pauses of 1000 and 2000. The lines
    // of the failed attempts are discarded on success.
    server.answerNext(CourtAnswer::json(503, QByteArray("indisponível")), 2);
    QStringList mensagens;
    const QString chave = token(mensagens);
    EXPECT_FALSE(chave.isEmpty());
    EXPECT_EQ(chave, server.tokens().value(0));
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_EQ(pausas, (std::vector<int>{1000, 2000}));
}

TEST_F(EtalvorRequestTest, TokenTransportFailures)
{
    CourtAnswer dropped = CourtAnswer::json(201, QByteArray(R"({"chave":"x"})"));
    // The double breaks the connection instead of answering, so the status and body set above
    // never reach the client.
    dropped.drop = true;
    server.answerNext(dropped, 5);
    QStringList mensagens;
    EXPECT_TRUE(token(mensagens).isEmpty());
    ASSERT_EQ(mensagens.size(), 10);
    // Only the start is compared, because the rest of the text depends on the cause the platform
    // reports.
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("(tentativa 1/5): Falha de conexão: "))) << mensagens[0].toStdString();

    // Read while the server still runs, so that the next login goes to an address where nothing
    // listens any more.
    const QString base = server.baseUrl();
    server.stop();
    mensagens.clear();
    EXPECT_TRUE(client->GetToken(base, kEntidade, kTokenAmbiente, kUsuario, kSenha, mensagens).isEmpty());
    ASSERT_EQ(mensagens.size(), 10);
    EXPECT_EQ(mensagens[0], QStringLiteral("(tentativa 1/5): Conexão recusada"));
    EXPECT_EQ(mensagens[1], QStringLiteral("Erro ao solicitar token de acesso: Conexão recusada"));
    EXPECT_EQ(mensagens[8], QStringLiteral("(tentativa 5/5): Conexão recusada"));
}

TEST(EtalvorRequestTls, TokenOverHttpsNeedsATrustedCertificateAndUsesTls12)
{
    // This test does not use the fixture, since it needs an HTTPS double, so it turns off the
    // pauses itself and restores them below.
    TZOMPEtalvorRequest::SetPausa([](int) {});
    CourtDouble server(CourtDouble::Mode::Https);
    server.setRepresentante(kUsuario, kSenha);
    server.start();
    auto client = TZOMPEtalvorRequest::New();

    QStringList mensagens;
    // The certificate is not yet known to the client, so each handshake fails. The double records
    // no request, which means the password was not sent.
    EXPECT_TRUE(client->GetToken(server.baseUrl(), kEntidade, kTokenAmbiente, kUsuario, kSenha, mensagens).isEmpty());
    ASSERT_EQ(mensagens.size(), 10);
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("(tentativa 1/5): Falha na conexão segura (TLS): "))) << mensagens[0].toStdString();
    EXPECT_TRUE(server.requests().isEmpty());

    // Applies to every connection of the process, so it is cleared again right after the two calls
    // and before the checks.
    HttpClient::setExtraCaFile(server.caFile());
    mensagens.clear();
    const QString chave = client->GetToken(server.baseUrl(), kEntidade, kTokenAmbiente, kUsuario, kSenha, mensagens);
    std::optional<Json::Value> resposta;
    const bool enviado = client->Request(chave, server.baseUrl() + QStringLiteral("/empenho/enviar"), QStringLiteral("{}"), resposta, mensagens);
    HttpClient::setExtraCaFile(QString());
    TZOMPEtalvorRequest::SetPausa({});

    EXPECT_FALSE(chave.isEmpty());
    EXPECT_TRUE(enviado);
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2);
    // The same server negotiates 1.3 with the post, so the limit to 1.2 comes from the client's
    // login request and not from the server.
    EXPECT_EQ(sent[0].tlsVersion, QStringLiteral("TLSv1.2"));
    EXPECT_EQ(sent[1].tlsVersion, QStringLiteral("TLSv1.3")); // the post keeps the library's versions
}

// Post ----------------------------------------------------------------------------------------

TEST_F(EtalvorRequestTest, AcceptedPostHandsOutTheAnswerAndLogsItIndented)
{
    QStringList mensagens;
    const QString chave = token(mensagens);
    // Accents, a slash and a trailing zero would all show if the client parsed and rewrote the
    // document; the body is later compared byte for byte.
    const QString documento = QStringLiteral(R"({"descricao":"Ação/2026","valor":1234.50})");
    std::optional<Json::Value> resposta;
    EXPECT_TRUE(client->Request(chave, server.baseUrl() + QStringLiteral("/v2/execucao/empenho"), documento, resposta, mensagens));

    const auto registros = server.registros();
    ASSERT_EQ(registros.size(), 1);
    ASSERT_TRUE(resposta.has_value());
    EXPECT_EQ(Json::ValueText((*resposta)["codigoRegistroInformacao"]), registros[0].codigoRegistroInformacao);
    EXPECT_EQ(Json::ValueText((*resposta)["idRemessaOnline"]), registros[0].idRemessaOnline);
    // The login emptied the list, so the one line left comes from the post: the accepted answer,
    // indented for the log.
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0], FormataJson(Json::DumpText(*resposta)));
    // The field order of the court's answer survives parsing and dumping; sorted names would put
    // codigoRegistroInformacao first.
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("{\n  \"idRemessaOnline\": ")));

    const auto posts = server.requestsTo(QStringLiteral("/v2/execucao/empenho"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].method, QStringLiteral("POST"));
    EXPECT_EQ(posts[0].header("AUTH_TOKEN"), chave.toUtf8());
    EXPECT_EQ(posts[0].header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(posts[0].body, documento.toUtf8());
    // A byte order mark before the document would make it invalid for a strict JSON reader.
    EXPECT_FALSE(posts[0].body.startsWith("\xEF\xBB\xBF"));
}

struct AcceptedCase {
    int status;
    const char* body;
};

// Found by argument-dependent lookup, so it has to stay in the namespace of AcceptedCase. Without
// it the framework prints the raw bytes of the struct.
void PrintTo(const AcceptedCase& c, std::ostream* os)
{
    *os << c.status;
}

// Adds a parameter to the plain fixture, so that the tests of EtalvorRequestTest need not be
// parameterised themselves.
class EtalvorAcceptedWithoutObject : public EtalvorRequestTest, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(EtalvorAcceptedWithoutObject, ReturnsTrueWithNoAnswerAndNoLine)
{
    server.answerNext(CourtAnswer::json(GetParam().status, QByteArray(GetParam().body)));
    QStringList mensagens{QStringLiteral("antes")};
    // Starts with a value to show that the post clears it; a stale answer could otherwise pass for
    // the court's.
    std::optional<Json::Value> resposta = Json::Value::object();
    EXPECT_TRUE(client->Request(QStringLiteral("t"), server.baseUrl() + CourtDouble::kCancelPath, QStringLiteral("{}"), resposta, mensagens));
    EXPECT_FALSE(resposta.has_value());
    // A post leaves the lines already in the list, unlike a successful login, which empties it.
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("antes")});
}

// An empty or non-JSON body does not undo an accepted status. Test names are built from the status
// alone, so a second case with the same status would clash.
INSTANTIATE_TEST_SUITE_P(Statuses, EtalvorAcceptedWithoutObject,
                         ::testing::Values(AcceptedCase{204, ""}, AcceptedCase{200, ""}, AcceptedCase{202, "recebido"},
                                           AcceptedCase{201, "<html/>"}),
                         [](const auto& info) { return "Status" + std::to_string(info.param.status); });

TEST_F(EtalvorRequestTest, AcceptedPostWithJsonThatIsNotAnObjectFails)
{
    // Valid JSON of the wrong shape fails even with status 200, whereas plain text with a success
    // status is accepted with no answer.
    server.answerNext(CourtAnswer::json(200, QByteArray("[1,2]")));
    QStringList mensagens;
    std::optional<Json::Value> resposta;
    EXPECT_FALSE(client->Request(QStringLiteral("t"), server.baseUrl() + QStringLiteral("/x"), QStringLiteral("{}"), resposta, mensagens));
    EXPECT_FALSE(resposta.has_value());
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro na request de envio: Resposta não é um objeto JSON")});
}

TEST_F(EtalvorRequestTest, RefusedPostWithTextBodyGivesThreeLines)
{
    CourtAnswer a = CourtAnswer::json(422, QByteArray("Campo \"valor\" obrigatório"));
    a.contentType = "text/plain";
    server.answerNext(a);
    QStringList mensagens;
    std::optional<Json::Value> resposta;
    EXPECT_FALSE(client->Request(QStringLiteral("t"), server.baseUrl() + QStringLiteral("/x"), QStringLiteral("{}"), resposta, mensagens));
    EXPECT_FALSE(resposta.has_value());
    // The first line carries the reason phrase alone, not the full status line that the login
    // reports. The text body follows unchanged.
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Erro HTTP 422: Unprocessable Entity"),
                                      QStringLiteral("Conteúdo de erro retornado:"),
                                      QStringLiteral("Campo \"valor\" obrigatório")}));
}

TEST_F(EtalvorRequestTest, RefusedPostWithJsonBodyHandsItOut)
{
    QStringList mensagens;
    std::optional<Json::Value> resposta;
    // The double refuses a post without a valid token.
    EXPECT_FALSE(client->Request(QStringLiteral("nao-emitido"), server.baseUrl() + QStringLiteral("/x"), QStringLiteral("{}"), resposta, mensagens));
    // A refusal with a JSON object is returned to the caller as well as logged, so false does not
    // imply an empty answer.
    ASSERT_TRUE(resposta.has_value());
    EXPECT_EQ(Json::ValueText((*resposta)["mensagem"]), QStringLiteral("Token de acesso inválido ou expirado."));
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Erro HTTP 401: Unauthorized"), QStringLiteral("Conteúdo de erro retornado:"),
                                      QStringLiteral("{\n  \"mensagem\": \"Token de acesso inválido ou expirado.\"\n}")}));
}

TEST_F(EtalvorRequestTest, PostTransportFailures)
{
    CourtAnswer dropped = CourtAnswer::json(200, QByteArray("{}"));
    dropped.drop = true;
    server.answerNext(dropped);
    QStringList mensagens;
    std::optional<Json::Value> resposta;
    const QString url = server.baseUrl() + QStringLiteral("/x");
    // Tells a failure where the document may have arrived from one where it cannot have, which
    // decides whether a plain resend could register it twice.
    bool perdida = false;
    EXPECT_FALSE(client->Request(QStringLiteral("t"), url, QStringLiteral("{}"), resposta, mensagens, &perdida));
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("Erro na request de envio (HTTP Exception): Falha de conexão: ")));
    EXPECT_TRUE(perdida); // the document went out: the service may have taken it

    // A refusal is an answer, not a lost one.
    server.answerNext(CourtAnswer::json(500, QByteArray("{}")));
    EXPECT_FALSE(client->Request(QStringLiteral("t"), url, QStringLiteral("{}"), resposta, mensagens, &perdida));
    EXPECT_FALSE(perdida);

    server.stop();
    mensagens.clear();
    // Set to true beforehand to show that the call resets it: with the connection refused nothing
    // was sent, so nothing can be lost.
    perdida = true;
    EXPECT_FALSE(client->Request(QStringLiteral("t"), url, QStringLiteral("{}"), resposta, mensagens, &perdida));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro na request de envio (HTTP Exception): Conexão recusada")});
    EXPECT_FALSE(perdida);
}

// Package key ----------------------------------------------------------------------------------

struct PeriodCase {
    const char* periodo;
    const char* path;
};

void PrintTo(const PeriodCase& c, std::ostream* os)
{
    *os << c.periodo;
}

// One fresh double per period, so the package and request counts below start from zero.
class EtalvorPackageKeyPath : public EtalvorRequestTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(EtalvorPackageKeyPath, PathByYear)
{
    QStringList mensagens;
    const QString chave = token(mensagens);
    // The list is already empty after the login, so the check below shows that a successful key
    // request adds no line.
    const QString pacote = client->GetURLChavePacote(chave, server.baseUrl(), QString::fromLatin1(GetParam().periodo), mensagens);
    EXPECT_TRUE(mensagens.isEmpty());
    ASSERT_EQ(server.pacotes().size(), 1);
    EXPECT_EQ(pacote, server.pacotes()[0].chave);
    EXPECT_EQ(server.pacotes()[0].anoMes, QString::fromLatin1(GetParam().periodo));
    const auto sent = server.requestsTo(QString::fromLatin1(GetParam().path));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, QStringLiteral("GET"));
    EXPECT_EQ(sent[0].query, QStringLiteral("anoMes=") + QString::fromLatin1(GetParam().periodo));
    EXPECT_EQ(sent[0].header("AUTH_TOKEN"), chave.toUtf8());
    EXPECT_EQ(sent[0].header("User-Agent"), QByteArray("Mozilla/5.0"));
}

// The year decides the path: 202601 is the first period on the municipal one and 202512 the last
// on the older one, so these two pin the boundary.
INSTANTIATE_TEST_SUITE_P(Periods, EtalvorPackageKeyPath,
                         ::testing::Values(PeriodCase{"202701", "/v2/registroscontabeis/municipais/iniciarEnvio"},
                                           PeriodCase{"202603", "/v2/registroscontabeis/municipais/iniciarEnvio"},
                                           PeriodCase{"202601", "/v2/registroscontabeis/municipais/iniciarEnvio"},
                                           PeriodCase{"202512", "/registroscontabeis/iniciarEnvio"},
                                           PeriodCase{"202401", "/registroscontabeis/iniciarEnvio"}),
                         [](const auto& info) { return std::string(info.param.periodo); });

TEST_F(EtalvorRequestTest, OpenPackageKeyIsReused)
{
    QStringList mensagens;
    const QString chave = token(mensagens);
    const QString primeira = client->GetURLChavePacote(chave, server.baseUrl(), QStringLiteral("202603"), mensagens);
    const QString segunda = client->GetURLChavePacote(chave, server.baseUrl(), QStringLiteral("202603"), mensagens);
    EXPECT_FALSE(primeira.isEmpty());
    // The package was not closed in between, so the second request gets the same key and the
    // double still holds one package.
    EXPECT_EQ(segunda, primeira);
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_EQ(server.pacotes().size(), 1);
}

TEST_F(EtalvorRequestTest, Answer400ReusesTheOpenPackageKeyOrKeepsTheCourtsMessage)
{
    QStringList mensagens{QStringLiteral("antes")};
    // The court refuses a new package but names the open ones. The client takes the first entry,
    // "k1", ignores "k2" and adds no line, since the call counts as a success.
    server.answerNext(CourtAnswer::json(400, QByteArray(R"({"mensagem":"Existe outra remessa em aberto, finalize antes de iniciar um novo envio.","objetoErro":["k1","k2"]})")));
    EXPECT_EQ(client->GetURLChavePacote(QStringLiteral("t"), server.baseUrl(), QStringLiteral("202603"), mensagens), QStringLiteral("k1"));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("antes")});

    // Without a usable key the answer is not dropped: the court says why.
    for (const char* body : {R"({"mensagem":"Parâmetro anoMes inválido."})", R"({"objetoErro":[]})", R"({"objetoErro":"k1"})",
                             R"({"objetoErro":[null]})", R"({"objetoErro":["  "]})", R"({"objetoErro":[{"k":1}]})", "[\"k1\"]", "texto"}) {
        // In turn: field missing, list empty, not a list, null, blank text, an object as entry, an
        // array at the top, and no JSON at all.
        server.answerNext(CourtAnswer::json(400, QByteArray(body)));
        mensagens.clear();
        EXPECT_EQ(client->GetURLChavePacote(QStringLiteral("t"), server.baseUrl(), QStringLiteral("202603"), mensagens), QString()) << body;
        // The body is logged exactly as received, neither parsed nor indented.
        EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro HTTP na requisição da chave de pacote 400: ") + QString::fromUtf8(body)});
    }
}

TEST_F(EtalvorRequestTest, PackageKeyPeriodIsPercentEncoded)
{
    QStringList mensagens;
    const QString periodo = QStringLiteral("2026 3&x=1/ç");
    client->GetURLChavePacote(QStringLiteral("t"), server.baseUrl(), periodo, mensagens);
    // The year is still read as 2026 although other characters follow it, so the municipal path is
    // used.
    const auto sent = server.requestsTo(QStringLiteral("/v2/registroscontabeis/municipais/iniciarEnvio"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].query, QStringLiteral("anoMes=2026%203%26x%3D1%2F%C3%A7"));
    // One parameter only: had the & gone out raw, x would have arrived as a second one.
    EXPECT_EQ(sent[0].params.size(), 1);
    EXPECT_EQ(sent[0].param(QStringLiteral("anoMes")), periodo);
}

TEST_F(EtalvorRequestTest, StalledPackageKeyCallEndsWithATimeOut)
{
    CourtAnswer parado = CourtAnswer::json(200, QByteArray(R"({"chavePacote":"tarde"})"));
    parado.delayMs = 30000; // cut short when the double stops
    server.answerPath(QStringLiteral("/registroscontabeis/iniciarEnvio"), parado);
    // In milliseconds, far below the delay of 30000, so the call ends by the limit and not by the
    // late answer.
    TZOMPEtalvorRequest::SetTempoLeituraChavePacote(300);
    QStringList mensagens;
    const QString chave = client->GetURLChavePacote(QStringLiteral("t"), server.baseUrl(), QStringLiteral("202512"), mensagens);
    // The limit is static and TearDown does not reset it, so it is put back before the checks.
    TZOMPEtalvorRequest::SetTempoLeituraChavePacote(0);
    EXPECT_EQ(chave, QString());
    // A single line: the package key is asked for once, without the repeated attempts of the
    // login.
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro na request de ChavePacote: Tempo de leitura esgotado")});
    server.stop();
}

TEST_F(EtalvorRequestTest, PackageKeyAnswerFailures)
{
    struct Case {
        int status;
        const char* body;
        QString line;
    };
    // Shared by three cases: field missing, text that is not JSON, and an empty body. An array is
    // valid JSON and gets a line of its own.
    const QString semChave = QStringLiteral("Resposta JSON inválida ou campo \"chavePacote\" não encontrado");
    const std::vector<Case> cases = {
        {200, "{}", semChave},
        {201, "<html/>", semChave},
        {200, "", semChave},
        {200, "[\"k\"]", QStringLiteral("Erro inesperado na requisição da chave de pacote: Resposta não é um objeto JSON")},
        {500, "falha interna", QStringLiteral("Erro HTTP na requisição da chave de pacote 500: falha interna")},
        {401, R"({"mensagem":"x"})", QStringLiteral(R"(Erro HTTP na requisição da chave de pacote 401: {"mensagem":"x"})")},
    };
    for (const Case& c : cases) {
        server.answerNext(CourtAnswer::json(c.status, QByteArray(c.body)));
        // New for each case, because the call appends and the check compares the whole list.
        QStringList mensagens;
        EXPECT_EQ(client->GetURLChavePacote(QStringLiteral("t"), server.baseUrl(), QStringLiteral("202512"), mensagens), QString());
        EXPECT_EQ(mensagens, QStringList{c.line}) << c.status << " " << c.body;
    }

    const QString base = server.baseUrl();
    server.stop();
    QStringList mensagens;
    EXPECT_EQ(client->GetURLChavePacote(QStringLiteral("t"), base, QStringLiteral("202512"), mensagens), QString());
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro na request de ChavePacote: Conexão recusada")});
}

TEST_F(EtalvorRequestTest, DeeplyNestedAnswersAreAnswerErrors)
{
    // The brackets balance, so the text is well-formed and only its depth is at fault. Parsing it
    // without a limit could exhaust the stack of a recursive reader.
    const QByteArray corpo = "{\"chave\":" + QByteArray(50000, '[') + QByteArray(50000, ']') + "}";
    const QString erro = QStringLiteral("Resposta JSON com mais de 512 níveis de aninhamento");

    server.answerPath(CourtDouble::kLoginPath, CourtAnswer::json(200, corpo));
    QStringList mensagens;
    EXPECT_TRUE(token(mensagens).isEmpty());
    // Ten lines and not five: the depth error counts as a failed attempt with its own text, not as
    // a missing key.
    ASSERT_EQ(mensagens.size(), 10);
    EXPECT_EQ(mensagens[0], QStringLiteral("(tentativa 1/5): ") + erro);
    EXPECT_EQ(mensagens[9], QStringLiteral("Erro ao solicitar token de acesso: ") + erro);

    // The status makes no difference: the depth error replaces even the usual lines of an HTTP 400
    // refusal, and no answer is handed out.
    for (const int status : {200, 400}) {
        server.answerNext(CourtAnswer::json(status, corpo));
        mensagens.clear();
        std::optional<Json::Value> resposta;
        EXPECT_FALSE(client->Request(QStringLiteral("t"), server.baseUrl() + QStringLiteral("/x"), QStringLiteral("{}"), resposta, mensagens));
        EXPECT_FALSE(resposta.has_value());
        EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro na request de envio: ") + erro}) << status;
    }

    server.answerNext(CourtAnswer::json(200, corpo));
    mensagens.clear();
    EXPECT_EQ(client->GetURLChavePacote(QStringLiteral("t"), server.baseUrl(), QStringLiteral("202512"), mensagens), QString());
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro inesperado na requisição da chave de pacote: ") + erro});
}

TEST_F(EtalvorRequestTest, PackageKeyTokenHeaderIsReplacedOnEveryCall)
{
    QStringList mensagens;
    // Both calls go through the one shared client, so a header kept from the first could reach the
    // second.
    client->GetURLChavePacote(QStringLiteral("primeiro"), server.baseUrl(), QStringLiteral("202512"), mensagens);
    client->GetURLChavePacote(QStringLiteral("segundo"), server.baseUrl(), QStringLiteral("202512"), mensagens);
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].header("AUTH_TOKEN"), QByteArray("segundo"));
    int count = 0;
    // Counted without regard to case, as header names are, so a leftover under another spelling
    // would be found too.
    for (const auto& h : sent[1].headers)
        count += h.first.compare("AUTH_TOKEN", Qt::CaseInsensitive) == 0 ? 1 : 0;
    EXPECT_EQ(count, 1);
}

TEST_F(EtalvorRequestTest, PeriodNotStartingWithANumberRaises)
{
    QStringList mensagens;
    // A period without a leading year gives no way to choose the path. It raises instead of adding
    // a line, and does so before any request is sent.
    EXPECT_THROW(client->GetURLChavePacote(QStringLiteral("t"), server.baseUrl(), QStringLiteral("ab2603"), mensagens),
                 std::invalid_argument);
    EXPECT_THROW(client->GetURLChavePacote(QStringLiteral("t"), server.baseUrl(), QString(), mensagens), std::invalid_argument);
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

// Redirects -------------------------------------------------------------------------------------

// The court (127.0.0.1) answers 302 with the address of another host (127.0.0.2): the token and
// package-key requests follow it without their secret, the post does not follow it at all.
TEST_F(EtalvorRequestTest, SecretsNeverReachAnotherHostOnARedirect)
{
    CourtDouble outro;
    outro.start(0, QStringLiteral("127.0.0.2"));
    // Queues one redirect for the next request only. A repeated login therefore goes to the
    // court's own login again, and the other host sees that path once.
    const auto redireciona = [&](const QString& caminho) {
        CourtAnswer a;
        a.status = 302;
        a.headers.push_back({"Location", (outro.baseUrl() + caminho).toUtf8()});
        server.answerNext(a);
    };

    QStringList mensagens;
    redireciona(QStringLiteral("/autenticacao/login?codigoUg=0101&tokenAmbiente=amb-token-0101"));
    // The result is ignored: what matters here is what reached the other host, not whether the
    // login succeeded.
    token(mensagens);
    redireciona(QStringLiteral("/v2/registroscontabeis/municipais/iniciarEnvio?anoMes=202603"));
    client->GetURLChavePacote(QStringLiteral("token-de-acesso"), server.baseUrl(), QStringLiteral("202603"), mensagens);
    redireciona(QStringLiteral("/v2/execucao/empenho"));
    std::optional<Json::Value> resposta;
    EXPECT_FALSE(client->Request(QStringLiteral("token-de-acesso"), server.baseUrl() + QStringLiteral("/v2/execucao/empenho"),
                                 QStringLiteral("{}"), resposta, mensagens));

    const auto login = outro.requestsTo(CourtDouble::kLoginPath);
    ASSERT_EQ(login.size(), 1);
    EXPECT_FALSE(login[0].hasHeader("senha"));
    EXPECT_EQ(login[0].header("codigoAcesso"), kUsuario.toUtf8()); // the other headers go on
    const auto chave = outro.requestsTo(QStringLiteral("/v2/registroscontabeis/municipais/iniciarEnvio"));
    ASSERT_EQ(chave.size(), 1);
    EXPECT_FALSE(chave[0].hasHeader("AUTH_TOKEN"));
    EXPECT_TRUE(outro.requestsTo(QStringLiteral("/v2/execucao/empenho")).isEmpty());
    // The login and the package key make two, so the post left no trace there under any path.
    EXPECT_EQ(outro.requests().size(), 2);
    // Searches every header value and not just the two known names, in case a secret were carried
    // under another header.
    for (const CourtRequest& r : outro.requests())
        for (const auto& h : r.headers)
            EXPECT_FALSE(h.second.contains("token-de-acesso") || h.second.contains(kSenha.toUtf8())) << h.first.toStdString();
}

} // namespace
