/*
 * Checks how TFileManagerRequest builds its URL, authenticates, reads the answer and reports a
 * failure, and how TFileManagerConfig keeps tokens and server addresses. The fixture tests send
 * requests to the service double `fluxo`, often scripted beforehand with answerNext or answerPath,
 * then compare the requests it recorded with what the caller got back. A failure reaches the
 * caller through the boolean of Get and, when one was given to New, through an IResponse.
 * TFileManagerConfig is a singleton, so a token set by one test stays until something clears or
 * replaces it.
 */
#include "AmbienteArquivos.h"
#include "attachments/FileManagerRequest.h"
#include "attachments/PravenixErro.h"
#include "data/Instalacao.h"

namespace {

// The path as the double records it, without host or query: "ping" gives "/api/files/ping".
QString caminho(const QString& recurso)
{
    return QStringLiteral("/api/files/") + recurso;
}

} // namespace

TEST(FileManagerRequestUrlTest, BaseAndResourceAreJoinedWithOneSlash)
{
    // The first four rows put the slash on neither side, on both, on the base and on the resource.
    // Plain concatenation would give "filespastas/7" for the first and "files//pastas/7" for the
    // second. A blank resource adds nothing, not even a trailing slash.
    const struct {
        QString base, recurso, url;
    } casos[] = {
        {QStringLiteral("http://h/api/files"), QStringLiteral("pastas/7"), QStringLiteral("http://h/api/files/pastas/7")},
        {QStringLiteral("http://h/api/files/"), QStringLiteral("/pastas/7"), QStringLiteral("http://h/api/files/pastas/7")},
        {QStringLiteral("http://h/api/files/"), QStringLiteral("pastas/7"), QStringLiteral("http://h/api/files/pastas/7")},
        {QStringLiteral("http://h/api/files"), QStringLiteral("/pastas/7"), QStringLiteral("http://h/api/files/pastas/7")},
        {QStringLiteral("http://h/api/files"), QStringLiteral("  "), QStringLiteral("http://h/api/files")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFileManagerRequest::Junta(c.base, c.recurso), c.url) << c.base.toStdString() << " + " << c.recurso.toStdString();
}

TEST(FileManagerConfigTest, TokensAreKeptWithTheirBearerPrefix)
{
    TFileManagerConfig& c = TFileManagerConfig::GetInstance();
    // A token left over from an earlier test could satisfy a row by accident, so the table starts
    // from none.
    c.LimpaTokens();
    // The order of the rows matters: the last two pass a blank and a null value and expect what
    // the third one stored. A prefix already present is kept in its own case; "abc" has none and
    // gets the lower-case "bearer ".
    const struct {
        QString dado, guardado;
    } casos[] = {
        {QStringLiteral("abc"), QStringLiteral("bearer abc")},
        {QStringLiteral("Bearer xyz"), QStringLiteral("Bearer xyz")},
        {QStringLiteral("BEARER k"), QStringLiteral("BEARER k")},
        {QStringLiteral("   "), QStringLiteral("BEARER k")}, // a blank value keeps the old token
        {QString(), QStringLiteral("BEARER k")},
    };
    for (const auto& caso : casos) {
        c.SetAccessToken(caso.dado);
        c.SetRefreshToken(caso.dado);
        EXPECT_EQ(c.AccessToken(), caso.guardado) << caso.dado.toStdString();
        EXPECT_EQ(c.RefreshToken(), caso.guardado);
    }
    // The instance outlives this test, so its made-up tokens are dropped here.
    c.LimpaTokens();
}

// Adds nothing to its base, which supplies the double, `cadastro`, `manager` and Acesso(); it
// gives these tests a suite name of their own.
class FileManagerRequestTest : public AmbienteArquivos {};

TEST_F(FileManagerRequestTest, TheFileApiLivesUnderTheDocumentFlowBaseAndParametersAreEncodedOnce)
{
    TFileManagerConfig& c = TFileManagerConfig::GetInstance();
    // "api/files" is appended with no slash of its own, so apiUrl() has to end in one.
    EXPECT_EQ(c.FileServerURL(), fluxo.apiUrl() + QStringLiteral("api/files"));
    EXPECT_EQ(c.AuthServerURL(), fluxo.apiUrl() + QStringLiteral("api/auth"));
    EXPECT_FALSE(c.FileServerURL().mid(8).contains(QStringLiteral("//")));

    IFileManagerRequest r = TFileManagerRequest::New();
    r->Resource(QStringLiteral("cadastros/%1/pastas").arg(cadastro))
        .AddParam(QStringLiteral("raiz"), QStringLiteral("S"))
        .AddParam(QStringLiteral("nome"), QStringLiteral("a b&c=100%"));
    // The address is complete before anything is sent. The space becomes %20, "&" %26, "=" %3D and
    // "%" %25; a second pass of encoding would turn %20 into %2520.
    EXPECT_EQ(r->Url(), c.FileServerURL() + QStringLiteral("/cadastros/%1/pastas?raiz=S&nome=a%20b%26c%3D100%25").arg(cadastro));
    EXPECT_TRUE(r->Get());
    const CourtRequest pedido = fluxo.requests().at(0);
    EXPECT_EQ(pedido.path, caminho(QStringLiteral("cadastros/%1/pastas").arg(cadastro)));
    EXPECT_EQ(pedido.query, QStringLiteral("raiz=S&nome=a%20b%26c%3D100%25"));
    // Decoding the query once has to give the original text back; a value encoded twice would
    // still show its escapes.
    EXPECT_EQ(pedido.param(QStringLiteral("nome")), QStringLiteral("a b&c=100%"));
    EXPECT_EQ(r->JSONValue().size(), 1u); // only the main folder
}

TEST_F(FileManagerRequestTest, TheAccessTokenTravelsWithItsLowerCaseBearerOrHttpBasicWithout)
{
    TFileManagerConfig& c = TFileManagerConfig::GetInstance();
    const QString semPrefixo = Acesso().mid(7); // the document-flow token without "Bearer "
    c.SetAccessToken(semPrefixo);
    EXPECT_TRUE(TFileManagerRequest::New()->Resource(QStringLiteral("ping")).Get());
    // The setter put the prefix back in lower case, and the header carries the stored text as it
    // is.
    EXPECT_EQ(fluxo.requests().at(0).header("Authorization"), ("bearer " + semPrefixo).toUtf8());

    // Without a token: the installation's fallback login.
    c.LimpaTokens();
    Instalacao::Grava(QStringLiteral("AnexosUsuario"), QStringLiteral("integracao"), false);
    Instalacao::Grava(QStringLiteral("AnexosSenha"), QStringLiteral("s3nh@"), true);
    // The double is told the same login as the installation, so the call below can succeed with
    // it.
    fluxo.setBasico(QStringLiteral("integracao"), QStringLiteral("s3nh@"));
    // The earlier ping is dropped from the record, so index 0 below is the call made without a
    // token.
    fluxo.clearRequests();
    EXPECT_TRUE(TFileManagerRequest::New()->Resource(QStringLiteral("ping")).Get());
    EXPECT_EQ(fluxo.requests().at(0).header("Authorization"), "Basic " + QByteArray("integracao:s3nh@").toBase64());
}

TEST_F(FileManagerRequestTest, A403RenewsTheTokenOnceAndRepeatsTheCallOnce)
{
    TFileManagerConfig& c = TFileManagerConfig::GetInstance();
    // Copied before the call, because the renewal replaces the stored token and the first attempt
    // is compared with the old one.
    const QString antigo = c.AccessToken();
    fluxo.expiraTokens();
    IResponse resposta = TResponse::New();
    EXPECT_TRUE(TFileManagerRequest::New(resposta)->Resource(QStringLiteral("ping")).Get());
    // The 403 of the first attempt leaves no error in the response once the repeated call
    // succeeds.
    EXPECT_TRUE(resposta->IsSuccess());
    const auto renovacoes = fluxo.requestsTo(QStringLiteral("/api/auth/refresh"));
    ASSERT_EQ(renovacoes.size(), 1);
    // The renewal authenticates with the refresh token, not with the access token that has just
    // been turned down.
    EXPECT_EQ(renovacoes[0].header("Authorization"), c.RefreshToken().toUtf8());
    const auto chamadas = fluxo.requestsTo(caminho(QStringLiteral("ping")));
    ASSERT_EQ(chamadas.size(), 2);
    EXPECT_EQ(chamadas[0].header("Authorization"), antigo.toUtf8());
    EXPECT_TRUE(c.AccessToken().startsWith(QStringLiteral("bearer acc-"))); // the renewed token, with the setter's prefix
    EXPECT_EQ(chamadas[1].header("Authorization"), c.AccessToken().toUtf8());

    // A 403 after the renewal is the answer: no third attempt.
    fluxo.clearRequests();
    // An answer set by path serves repeated requests to it, so both attempts get the 403: two
    // pings with one renewal between them.
    fluxo.answerPath(caminho(QStringLiteral("ping")), CourtAnswer::json(403, R"({"error":"Proibido"})"));
    resposta = TResponse::New();
    EXPECT_FALSE(TFileManagerRequest::New(resposta)->Resource(QStringLiteral("ping")).Get());
    EXPECT_EQ(fluxo.requestsTo(caminho(QStringLiteral("ping"))).size(), 2);
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/auth/refresh")).size(), 1);
    EXPECT_EQ(resposta->GetMensagem(), QStringLiteral("Proibido"));

    // A refused renewal leaves the 403 and the token.
    fluxo.clearRequests();
    const QString atual = c.AccessToken();
    // The 403 set for "ping" above still stands, because clearRequests empties the record and not
    // the scripted answers. With the renewal refused there is no new token to repeat with, so one
    // ping goes out.
    fluxo.answerPath(QStringLiteral("/api/auth/refresh"), CourtAnswer::json(401, R"({"error":"expirado"})"));
    EXPECT_FALSE(TFileManagerRequest::New()->Resource(QStringLiteral("ping")).Get());
    EXPECT_EQ(fluxo.requestsTo(caminho(QStringLiteral("ping"))).size(), 1);
    EXPECT_EQ(c.AccessToken(), atual);
}

TEST_F(FileManagerRequestTest, SuccessIs200Or204AndA404OnlyWhenTheCallerIgnoresIt)
{
    // Success is a matter of exact codes: 201 gives false although it is in the 2xx range, and 404
    // gives true only with `ignora404`. An ignored 404 also keeps its error text out of the
    // response.
    const struct {
        const char* nome;
        CourtAnswer resposta;
        bool comResposta;
        bool ignora404;
        bool resultado;
        QString mensagem;
    } casos[] = {
        {"200", CourtAnswer::json(200, "{}"), true, false, true, {}},
        {"204", [] { CourtAnswer a; a.status = 204; return a; }(), true, false, true, {}},
        {"404 ignored", CourtAnswer::json(404, R"({"error":"Não há pastas"})"), true, true, true, {}},
        {"404 ignored, no response", CourtAnswer::json(404, R"({"error":"Não há pastas"})"), false, true, true, {}},
        {"404", CourtAnswer::json(404, R"({"error":"Não há pastas"})"), true, false, false, QStringLiteral("Não há pastas")},
        {"422 no response", CourtAnswer::json(422, R"({"error":"Inválido"})"), false, false, false, {}},
        {"500 html", [] { CourtAnswer a = CourtAnswer::json(500, "<html>erro</html>"); a.contentType = "text/html"; return a; }(),
         true, false, false, {}},
        {"201 without error", CourtAnswer::json(201, "{}"), false, false, false, {}},
    };
    for (const auto& c : casos) {
        // Serves a single request, so it is set anew for each row.
        fluxo.answerNext(c.resposta);
        IResponse resposta = TResponse::New();
        // Without `comResposta` the request gets a null response and `resposta` stays as created,
        // which is why those rows expect an empty message even when Get returns false.
        IFileManagerRequest r = TFileManagerRequest::New(c.comResposta ? resposta : nullptr);
        r->Resource(QStringLiteral("ping"));
        EXPECT_EQ(r->Get(c.ignora404), c.resultado) << c.nome;
        EXPECT_EQ(resposta->GetMensagem(), c.mensagem) << c.nome;
        // The HTML 500 gives false from Get but adds no message, so the response still reads as a
        // success; a caller has to test Get's result as well.
        EXPECT_EQ(resposta->IsSuccess(), c.mensagem.isEmpty()) << c.nome;
    }
}

TEST_F(FileManagerRequestTest, ErrorRowsOfTheDatasetAreReadLastFirstAndLeaveItEmpty)
{
    fluxo.answerNext(CourtAnswer::json(400, R"([{"error":"primeiro"},{"error":"segundo"},{"error":"terceiro"}])"));
    MemDataSet ds;
    ds.AddFieldDef({.name = QStringLiteral("COD_PAS"), .type = FieldType::BigInt, .origin = {}});
    // The column has to exist before the answer arrives: the messages are collected from the rows
    // loaded into it.
    ds.AddFieldDef({.name = QStringLiteral("error"), .type = FieldType::VarChar, .size = 1000, .origin = {}});
    ds.CreateDataSet();
    IResponse resposta = TResponse::New();
    EXPECT_FALSE(TFileManagerRequest::New(resposta)->Resource(QStringLiteral("ping")).DataSetAdapter(&ds).Get());
    // Reading from the last row back to the first reverses the order of the answer; the texts are
    // joined with CR LF.
    EXPECT_EQ(resposta->GetMensagem(), QStringLiteral("terceiro\r\nsegundo\r\nprimeiro"));
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 0);

    // Without the "error" column each row tells so.
    fluxo.answerNext(CourtAnswer::json(400, R"([{"cod_pas":1},{"cod_pas":2}])"));
    MemDataSet semErro;
    semErro.AddFieldDef({.name = QStringLiteral("COD_PAS"), .type = FieldType::BigInt, .origin = {}});
    semErro.CreateDataSet();
    resposta = TResponse::New();
    EXPECT_FALSE(TFileManagerRequest::New(resposta)->Resource(QStringLiteral("ping")).DataSetAdapter(&semErro).Get());
    // Two rows without the column give the fixed text twice, once per row.
    EXPECT_EQ(resposta->GetMensagem(), kSemCampoErro + QStringLiteral("\r\n") + kSemCampoErro);

    // An ignored 404 leaves the dataset empty, not holding the error row.
    fluxo.answerNext(CourtAnswer::json(404, R"({"error":"Sem subpastas"})"));
    resposta = TResponse::New();
    // The dataset of the first part is used again, so it also has to take a new answer after its
    // rows were removed.
    EXPECT_TRUE(TFileManagerRequest::New(resposta)->Resource(QStringLiteral("ping")).DataSetAdapter(&ds).Get(true));
    EXPECT_TRUE(resposta->IsSuccess());
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 0);
}

TEST_F(FileManagerRequestTest, TheJsonAnswerIsParsedOnceAsUtf8)
{
    const struct {
        const char* nome;
        QByteArray corpo;
        bool objeto, array;
    } casos[] = {
        {"object", R"({"descr_pas":"Relatório Anual"})", true, false},
        {"array with blanks first", "  \n [{\"descr_pas\":\"Relatório Anual\"}]", false, true},
        {"number", "42", false, false},
        {"text", R"("Relatório")", false, false},
    };
    for (const auto& c : casos) {
        fluxo.answerNext(CourtAnswer::json(200, c.corpo));
        IFileManagerRequest r = TFileManagerRequest::New();
        // Get succeeds even for "42" and for plain text: the body is judged when JSONValue is
        // called, not when it arrives.
        ASSERT_TRUE(r->Resource(QStringLiteral("ping")).Get()) << c.nome;
        if (!c.objeto && !c.array) {
            // A number or a string is valid JSON but is refused here, since JSONValue accepts an
            // object or an array.
            try {
                r->JSONValue();
                ADD_FAILURE() << c.nome;
            } catch (const EPravenix& e) {
                EXPECT_EQ(e.Mensagem(), QStringLiteral("The return content is not a valid JSON value.")) << c.nome;
            }
            continue;
        }
        const Json::Value& v = r->JSONValue();
        EXPECT_EQ(v.is_object(), c.objeto) << c.nome;
        EXPECT_EQ(v.is_array(), c.array) << c.nome;
        const Json::Value& o = c.array ? v.at(0) : v;
        EXPECT_EQ(QString::fromStdString(o["descr_pas"].get<std::string>()), QStringLiteral("Relatório Anual")) << c.nome;
        // Equal addresses show that the second call returns the stored value and does not parse
        // again; `v` therefore remains usable after it.
        EXPECT_EQ(&r->JSONValue(), &v) << c.nome; // parsed once
    }
}

TEST_F(FileManagerRequestTest, AFailedExchangeRaisesWithoutAResponseAndIsRecordedWithOne)
{
    // With the double stopped, the connection itself is refused, so no HTTP status exists to
    // report.
    fluxo.stop();
    try {
        TFileManagerRequest::New()->Resource(QStringLiteral("ping")).Get();
        ADD_FAILURE() << "no exception";
    } catch (const EPravenixTransporte& e) {
        EXPECT_EQ(e.Tipo(), HttpError::ConnectionRefused);
    }
    IResponse resposta = TResponse::New();
    // With a response to hold the error, the same failure comes back as false plus the transport's
    // text.
    EXPECT_FALSE(TFileManagerRequest::New(resposta)->Resource(QStringLiteral("ping")).Get());
    EXPECT_EQ(resposta->GetTipo(), TResponseType::Error);
    EXPECT_EQ(resposta->GetMensagem(), HttpClient::errorText(HttpError::ConnectionRefused));
    EXPECT_FALSE(manager->Ping()); // never raises
}
