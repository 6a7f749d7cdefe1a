/*
 * Checks the HTTP request layer and the base URLs it relies on: address rules, the Authorization
 * header, token renewal after a 403, status handling, loading rows into a dataset, and what is
 * sent. Pedido builds a request from the configured base, Get or Post runs it against the double,
 * and the test then reads the recorded calls. The tokens and URLs are shared state in the
 * TPravenixConfig singleton: a renewal changes them there, and later requests pick them up. A
 * refusal by status makes Get return false, whereas a failed connection or an unusable renewal
 * raises an exception.
 */
#include "AmbienteFluxo.h"
#include "attachments/PravenixErro.h"
#include "attachments/PravenixRequest.h"

namespace {

// Without a leading slash, because the configured base ends with one; kCaminho is the same
// resource as the double records it.
const QString kRecurso = QStringLiteral("api/fluxo/inbox/unread");
const QString kCaminho = QStringLiteral("/api/fluxo/inbox/unread");

// The base is read from the configuration on each call, so a test must set the address before
// calling this.
IPravenixRequest Pedido(bool comToken = true)
{
    IPravenixRequest r = TPravenixRequest::New(comToken);
    r->BaseURL(TPravenixConfig::GetInstance().PravenixApiUrl()).Resource(kRecurso);
    return r;
}

TEST(PravenixConfigTest, BaseUrlsEndWithOneSlash)
{
    TPravenixConfig& c = TPravenixConfig::GetInstance();
    // Both setters follow the same rule: one slash is added only where it is missing, and an empty
    // address becomes "/".
    const struct {
        QString dado, guardado;
    } casos[] = {
        {QStringLiteral("https://fluxo.exemplo/api"), QStringLiteral("https://fluxo.exemplo/api/")},
        {QStringLiteral("https://fluxo.exemplo/"), QStringLiteral("https://fluxo.exemplo/")},
        {QString(), QStringLiteral("/")},
    };
    for (const auto& caso : casos) {
        c.SetPravenixApiUrl(caso.dado);
        c.SetPravenixUrl(caso.dado);
        EXPECT_EQ(c.PravenixApiUrl(), caso.guardado);
        EXPECT_EQ(c.PravenixUrl(), caso.guardado);
    }
}

// Passwords, tokens and login keys go to these bases: plain http only to this computer.
TEST(PravenixConfigTest, APlainHttpBaseOfAnotherComputerIsRefusedNamingItsSetting)
{
    TPravenixConfig& c = TPravenixConfig::GetInstance();
    c.SetPravenixApiUrl(QStringLiteral("http://127.0.0.1:8080/api"));
    EXPECT_EQ(c.PravenixApiUrl(), QStringLiteral("http://127.0.0.1:8080/api/"));
    c.SetPravenixUrl(QStringLiteral("http://localhost:8080/web"));
    EXPECT_EQ(c.PravenixUrl(), QStringLiteral("http://localhost:8080/web/"));
    for (const QString& recusado : {QStringLiteral("http://fluxo.exemplo"), QStringLiteral("http://127.attacker.example/"),
                                    QStringLiteral("fluxo.exemplo/api")}) {
        SCOPED_TRACE(recusado.toStdString());
        try {
            // The optional second argument names the setting in the message, so the user knows
            // which entry to correct.
            c.SetPravenixApiUrl(recusado, QStringLiteral("INTEGRACAO FLUXO URLAPI"));
            ADD_FAILURE() << "accepted";
        } catch (const EPravenix& e) {
            EXPECT_EQ(e.Mensagem(), QStringLiteral("Endereço de INTEGRACAO FLUXO URLAPI recusado: use https (http só é "
                                                   "aceito para este computador)."));
        }
        EXPECT_EQ(c.PravenixApiUrl(), QStringLiteral("/"));
        EXPECT_THROW(c.SetPravenixUrl(recusado), EPravenix);
        EXPECT_EQ(c.PravenixUrl(), QStringLiteral("/"));
    }
}

class PravenixRequestTest : public AmbienteFluxo {};

TEST_F(PravenixRequestTest, TheTokenOfTheConfigurationIsTheAuthorization)
{
    EXPECT_FALSE(Pedido()->Get()); // no token: refused by the double
    EXPECT_FALSE(fluxo.requestsTo(kCaminho).at(0).hasHeader("Authorization")); // a blank token sends no header
    Loga();
    EXPECT_TRUE(Pedido()->Get());
    EXPECT_TRUE(Acesso().startsWith(QStringLiteral("Bearer acc-")));
    // Index 0 is the call made after Loga, so this relies on Loga emptying the record; the refused
    // call above used the same path.
    EXPECT_EQ(fluxo.requestsTo(kCaminho).at(0).header("Authorization"), Acesso().toUtf8());
    // Without the token flag, no Authorization either.
    fluxo.clearRequests();
    Pedido(false)->Get();
    EXPECT_FALSE(fluxo.requestsTo(kCaminho).at(0).hasHeader("Authorization"));
}

TEST_F(PravenixRequestTest, A403RenewsTheTokenOnceAndRepeatsTheCallOnce)
{
    Loga();
    const QString antigo = Acesso();
    // The tokens expire only at the double; the client still holds the old one, sends it and gets
    // the 403 that starts the renewal.
    fluxo.expiraTokens();
    IPravenixRequest r = Pedido();
    EXPECT_TRUE(r->Get());
    EXPECT_EQ(r->StatusCode(), 200);
    const auto renovacoes = fluxo.requestsTo(QStringLiteral("/api/auth/refresh"));
    ASSERT_EQ(renovacoes.size(), 1);
    // The renewal is authorized by the refresh token, not by the access token that has just been
    // refused.
    EXPECT_EQ(renovacoes[0].header("Authorization"), TPravenixConfig::GetInstance().RefreshToken().toUtf8());
    const auto chamadas = fluxo.requestsTo(kCaminho);
    ASSERT_EQ(chamadas.size(), 2);
    // The order matters: old token first, then the renewal, then the repeat with the token the
    // renewal stored.
    EXPECT_EQ(chamadas[0].header("Authorization"), antigo.toUtf8());
    EXPECT_NE(Acesso(), antigo);
    EXPECT_EQ(chamadas[1].header("Authorization"), Acesso().toUtf8());
}

TEST_F(PravenixRequestTest, A403OnTheRepeatedCallIsTheAnswer)
{
    Loga();
    // The 403 stays for this path while the renewal still succeeds. Two calls and one renewal show
    // that the repeat does not start another round.
    fluxo.answerPath(kCaminho, CourtAnswer::json(403, R"({"error":"Proibido"})"));
    IPravenixRequest r = Pedido();
    EXPECT_FALSE(r->Get());
    EXPECT_EQ(r->StatusCode(), 403);
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/auth/refresh")).size(), 1);
    EXPECT_EQ(fluxo.requestsTo(kCaminho).size(), 2);
}

TEST_F(PravenixRequestTest, AFailedRenewalKeepsTheTokensAndThe403)
{
    Loga();
    const QString acesso = Acesso();
    const QString renovacao = TPravenixConfig::GetInstance().RefreshToken();
    fluxo.answerPath(kCaminho, CourtAnswer::json(403, "{}"));
    fluxo.answerPath(QStringLiteral("/api/auth/refresh"), CourtAnswer::json(401, R"({"error":"expirado"})"));
    EXPECT_FALSE(Pedido()->Get());
    // Without a new token there is no repeat: just the one call, and its 403 is the result.
    EXPECT_EQ(fluxo.requestsTo(kCaminho).size(), 1);
    EXPECT_EQ(Acesso(), acesso);
    EXPECT_EQ(TPravenixConfig::GetInstance().RefreshToken(), renovacao);

    // A renewal answered 200 without "access" is an error of the call.
    fluxo.answerPath(QStringLiteral("/api/auth/refresh"), CourtAnswer::json(200, R"({"refresh":"x"})"));
    EXPECT_THROW(Pedido()->Get(), EPravenixConversao);
    // The access token is replaced only once a new one has been read, so this malformed answer
    // leaves the old one in place.
    EXPECT_EQ(Acesso(), acesso);
}

TEST_F(PravenixRequestTest, SuccessIsAStatusBelow400)
{
    // 399 and 400 are the two sides of the limit. The requests carry no token, and a refusal is
    // reported by the return value, not by an exception.
    for (const int status : {200, 204, 399, 400, 404, 500}) {
        SCOPED_TRACE(status);
        fluxo.answerNext(CourtAnswer::json(status, "{}"));
        IPravenixRequest r = Pedido(false);
        EXPECT_EQ(r->Get(), status < 400);
        EXPECT_EQ(r->StatusCode(), status);
    }
}

TEST_F(PravenixRequestTest, TheDatasetReceivesTheRowsOfTheAnswer)
{
    const struct {
        const char* nome;
        QByteArray corpo;
        QByteArray tipo;
        // -1 marks an answer that is not JSON: the call succeeds, but the dataset is never opened.
        int linhas;
    } casos[] = {
        {"object with data", R"({"count":2,"data":[{"ID_X":1,"nome":"a"},{"ID_X":2,"nome":"b"}]})", "application/json", 2},
        {"bare array", R"([{"ID_X":5,"nome":"c"}])", "application/json", 1},
        {"plain text", "tudo certo", "text/plain", -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        CourtAnswer a = CourtAnswer::json(200, c.corpo);
        a.contentType = c.tipo;
        fluxo.answerNext(a);
        // Declared before the request that receives its address, so it is destroyed after it.
        MemDataSet ds;
        IPravenixRequest r = Pedido(false);
        r->DataSetAdapter(&ds);
        EXPECT_TRUE(r->Get());
        if (c.linhas < 0) {
            EXPECT_FALSE(ds.Active());
            continue;
        }
        ASSERT_TRUE(ds.Active());
        EXPECT_EQ(ds.RecordCount(), c.linhas);
        EXPECT_FALSE(ds.UpdatesPending()); // rows are data, not pending inserts
        EXPECT_TRUE(ds.CachedUpdates);
        // Columns created from the answer get lower-case names, ID_X becoming id_x, while
        // FieldByName finds them in any case.
        EXPECT_EQ(ds.Fields(0).FieldName(), QStringLiteral("id_x"));
        // Loading leaves the dataset on its first row, so two rows give "a" and not "b".
        EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), c.linhas == 2 ? QStringLiteral("a") : QStringLiteral("c"));
    }
    // A dataset with fields of its own takes the keys without regard to case.
    MemDataSet definido;
    FieldDef nome;
    nome.name = QStringLiteral("NOME");
    nome.size = 20;
    // With a field already defined, the answer adds no columns: "nome" fills NOME and "outro" is
    // ignored.
    definido.AddFieldDef(nome);
    fluxo.answerNext(CourtAnswer::json(200, R"({"data":[{"nome":"x","outro":1}]})"));
    IPravenixRequest r = Pedido(false);
    r->DataSetAdapter(&definido);
    r->Get();
    ASSERT_EQ(definido.RecordCount(), 1);
    EXPECT_EQ(definido.FieldCount(), 1);
    EXPECT_EQ(definido.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("x"));
}

TEST_F(PravenixRequestTest, ParametersHeadersAndBodyAsSent)
{
    IPravenixRequest r = Pedido(false);
    // The "&" inside the value must be escaped on the way out, or the server would split the text
    // into two parameters.
    r->AddParam(QStringLiteral("fields"), QStringLiteral("descr_pas,eq,Pasta & Cia;raiz_pas,eq,S"))
        .AddParam(QStringLiteral("vazio"), QStringLiteral("  "))
        .AddHeader(QStringLiteral("x-system"), QStringLiteral("ZOMP"))
        .AddHeader(QStringLiteral("x-vazio"), QString())
        .AddBody(Json::Value{{"a", 1}});
    r->Post();
    const CourtRequest p = fluxo.requestsTo(kCaminho).at(0);
    EXPECT_EQ(p.param(QStringLiteral("fields")), QStringLiteral("descr_pas,eq,Pasta & Cia;raiz_pas,eq,S"));
    // Just "fields" arrives: a parameter holding only blanks is dropped, as is the header with an
    // empty value.
    EXPECT_EQ(p.params.size(), 1);
    EXPECT_EQ(p.header("x-system"), "ZOMP");
    EXPECT_FALSE(p.hasHeader("x-vazio"));
    EXPECT_EQ(p.body, R"({"a":1})");
    EXPECT_EQ(p.header("Content-Type"), "application/json");
    // Clear leaves a bare GET.
    r->Clear().Get();
    const CourtRequest q = fluxo.requestsTo(kCaminho).at(1);
    EXPECT_TRUE(q.params.isEmpty());
    EXPECT_FALSE(q.hasHeader("x-system"));
    EXPECT_TRUE(q.body.isEmpty());
}

TEST_F(PravenixRequestTest, AFailedExchangeRaisesTheClientsErrorKind)
{
    TPravenixConfig::GetInstance().SetPravenixApiUrl(fluxo.apiUrl());
    // Taken while the double is still running; stopping it closes the port, so the connection is
    // refused at once.
    const QString base = fluxo.apiUrl();
    fluxo.stop();
    IPravenixRequest r = TPravenixRequest::New(false);
    r->BaseURL(base).Resource(kRecurso);
    try {
        r->Get();
        FAIL() << "no error";
    } catch (const EPravenixTransporte& e) {
        // No HTTP status exists in this case, so the cause is carried by the exception's kind
        // instead of by StatusCode.
        EXPECT_EQ(e.Tipo(), HttpError::ConnectionRefused);
    }
}

} // namespace
