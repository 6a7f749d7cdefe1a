/*
 * Exercises HttpClient::send over real sockets, looking at both ends of the exchange. CourtDouble
 * plays a server with prepared answers and records what reached it; RawHttpServer sends given
 * bytes where the exact wording, or a close without a byte, matters. A failed exchange does not
 * throw: the response carries an error kind and a text, and answerLost() tells whether the server
 * may have acted on the request. The tests go from plain requests through redirects and failures
 * to forms, threads and TLS.
 */
#include "platform/http/HttpClient.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/doubles/court/RawHttpServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <vector>

namespace {

// Each test gets a fresh fixture and so a server of its own; prepared answers and recorded
// requests do not pass from one test to the next.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    // The path is appended as it stands, so a caller with special characters has to percent-encode
    // them. The server must be running, since its base URL is part of the result.
    HttpRequest request(const QString& path, const QByteArray& method = "GET") const
    {
        HttpRequest r;
        r.method = method;
        r.url = server.baseUrl() + path;
        return r;
    }

    CourtDouble server;
};

TEST_F(HttpClientTest, SendsMethodUrlHeadersAndReadsTheWholeAnswer)
{
    CourtAnswer a = CourtAnswer::json(200, QByteArray("{\"ok\":true}"));
    a.headers.push_back({"X-Resposta", "valor 1"});
    server.answerNext(a);

    // The query is already encoded and must reach the server unchanged: encoding it again would
    // turn %C3 into %25C3. Decoded once, the parameter b reads "ç x".
    HttpRequest r = request("/caminho/recurso?a=1&b=%C3%A7%20x");
    r.headers.push_back({"codigoAcesso", "12345678000199"});
    r.headers.push_back({"Connection", "keep-alive"});
    r.userAgent = "Mozilla/5.0";
    const HttpResponse resp = HttpClient::send(r);

    ASSERT_FALSE(resp.failed()) << resp.errorText.toStdString();
    EXPECT_EQ(resp.status, 200);
    EXPECT_EQ(resp.statusLine, QByteArray("HTTP/1.1 200 OK"));
    EXPECT_EQ(resp.reason, QStringLiteral("OK"));
    EXPECT_EQ(resp.body, QByteArray("{\"ok\":true}"));
    // Header names are matched without regard to case, as HTTP demands; the server sent
    // X-Resposta.
    EXPECT_EQ(resp.header("x-resposta"), QByteArray("valor 1"));
    EXPECT_EQ(resp.header("Content-Type"), QByteArray("application/json"));

    const auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].method, QStringLiteral("GET"));
    EXPECT_EQ(recorded[0].path, QStringLiteral("/caminho/recurso"));
    EXPECT_EQ(recorded[0].query, QStringLiteral("a=1&b=%C3%A7%20x"));
    EXPECT_EQ(recorded[0].param(QStringLiteral("b")), QStringLiteral("ç x"));
    EXPECT_EQ(recorded[0].header("codigoacesso"), QByteArray("12345678000199"));
    EXPECT_EQ(recorded[0].header("Connection"), QByteArray("keep-alive"));
    EXPECT_EQ(recorded[0].header("User-Agent"), QByteArray("Mozilla/5.0"));
    // An Expect header would ask the server for an interim answer before the body.
    EXPECT_FALSE(recorded[0].hasHeader("Expect"));
}

TEST_F(HttpClientTest, PostsTheBodyBytesExactly)
{
    server.answerNext(CourtAnswer::json(201, QByteArray()));
    HttpRequest r = request("/doc", "POST");
    // The explicit size carries the body past the zero byte at offset 10, where a plain C string
    // would end. The two bytes of ç must arrive as they are too.
    r.body = QByteArray("{\"a\":\"\xc3\xa7\"}\0fim", 13);
    r.headers.push_back({"Content-Type", "application/json"});
    const HttpResponse resp = HttpClient::send(r);
    ASSERT_FALSE(resp.failed()) << resp.errorText.toStdString();
    EXPECT_EQ(resp.status, 201);
    const auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].body, r.body);
    EXPECT_EQ(recorded[0].header("Content-Type"), QByteArray("application/json"));
}

TEST_F(HttpClientTest, EmptyPostCarriesNoContentTypeOfItsOwn)
{
    server.answerNext(CourtAnswer::json(200, QByteArray("x")));
    const HttpResponse resp = HttpClient::send(request("/vazio", "POST"));
    ASSERT_FALSE(resp.failed());
    const auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].method, QStringLiteral("POST"));
    EXPECT_TRUE(recorded[0].body.isEmpty());
    // A length of 0 tells the server that no body follows, so it does not wait for one.
    EXPECT_EQ(recorded[0].header("Content-Length"), QByteArray("0"));
    // A type nobody set must not be made up, such as the form encoding that some clients add to a
    // POST.
    EXPECT_FALSE(recorded[0].hasHeader("Content-Type"));
}

TEST_F(HttpClientTest, StatusLineReasonAndEmptyBodies)
{
    CourtAnswer unprocessable;
    unprocessable.status = 422;
    unprocessable.body = "campo obrigatório";
    unprocessable.contentType = "text/plain";
    // Prepared answers are used in the order they were queued: 422 for the first request, 204 for
    // the second.
    server.answerNext(unprocessable);
    server.answerNext(CourtAnswer::json(204, QByteArray()));

    HttpResponse resp = HttpClient::send(request("/a", "PUT"));
    // failed() speaks of the exchange, not of the status: a 422 that arrived whole is a successful
    // exchange.
    ASSERT_FALSE(resp.failed());
    EXPECT_EQ(resp.status, 422);
    EXPECT_EQ(resp.statusLine, QByteArray("HTTP/1.1 422 Unprocessable Entity"));
    EXPECT_EQ(resp.reason, QStringLiteral("Unprocessable Entity"));
    EXPECT_EQ(QString::fromUtf8(resp.body), QStringLiteral("campo obrigatório"));

    resp = HttpClient::send(request("/c", "POST"));
    ASSERT_FALSE(resp.failed());
    EXPECT_EQ(resp.status, 204);
    // A 204 has no body by definition, and its absence must not be taken for a broken answer.
    EXPECT_TRUE(resp.body.isEmpty());

    const auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_EQ(recorded[0].method, QStringLiteral("PUT"));
}

TEST(HttpClient, ReasonPhraseAsTheServerWroteIt)
{
    // The reason phrase is not the usual one for 401, so it can only come from the wire and not
    // from a table of known statuses.
    RawHttpServer raw("HTTP/1.1 401 Nao Autorizado agora\r\nContent-Length: 2\r\nX-A: 1\r\n\r\nno");
    HttpRequest r;
    r.method = "DELETE";
    r.url = raw.baseUrl() + QStringLiteral("/b");
    const HttpResponse resp = HttpClient::send(r);
    ASSERT_FALSE(resp.failed()) << resp.errorText.toStdString();
    EXPECT_EQ(resp.status, 401);
    EXPECT_EQ(resp.statusLine, QByteArray("HTTP/1.1 401 Nao Autorizado agora"));
    EXPECT_EQ(resp.reason, QStringLiteral("Nao Autorizado agora"));
    EXPECT_EQ(resp.header("x-a"), QByteArray("1"));
    EXPECT_EQ(resp.body, QByteArray("no"));
    ASSERT_EQ(raw.requests().size(), 1);
    EXPECT_TRUE(raw.requests()[0].startsWith("DELETE /b HTTP/1.1\r\n"));
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWhenAsked)
{
    CourtAnswer redirect;
    redirect.status = 302;
    redirect.headers.push_back({"Location", "/destino"});
    // Answers are set by path here because /origem is fetched again by the later sends.
    server.answerPath(QStringLiteral("/origem"), redirect);
    server.answerPath(QStringLiteral("/destino"), CourtAnswer::json(200, QByteArray("chegou")));

    HttpRequest r = request("/origem");
    // Redirects are off by default: the 302 itself is the result, and its Location is left to the
    // caller.
    HttpResponse resp = HttpClient::send(r);
    ASSERT_FALSE(resp.failed());
    EXPECT_EQ(resp.status, 302);
    EXPECT_EQ(resp.header("Location"), QByteArray("/destino"));

    r.followRedirects = true;
    resp = HttpClient::send(r);
    ASSERT_FALSE(resp.failed());
    EXPECT_EQ(resp.status, 200);
    EXPECT_EQ(resp.body, QByteArray("chegou"));
    EXPECT_EQ(resp.statusLine, QByteArray("HTTP/1.1 200 OK"));
    EXPECT_FALSE(resp.headers.isEmpty());
    // Only the last answer's headers are kept. A Location left over from the 302 would look like
    // another redirect to follow.
    EXPECT_TRUE(resp.header("Location").isEmpty());
    EXPECT_TRUE(resp.effectiveUrl.endsWith(QStringLiteral("/destino")));
    // One request from the first send and two from the second, /origem and then /destino.
    ASSERT_EQ(server.requests().size(), 3);

    // With a limit of 0 the very first redirect is one too many. The result is then an error and
    // not the 302, unlike with followRedirects off.
    r.maxRedirects = 0;
    resp = HttpClient::send(r);
    EXPECT_EQ(resp.error, HttpError::Other);
}

// Secret headers go on with a redirect only to the same origin over https.
TEST(HttpClientRedirect, SecretHeadersStayOnlyWithTheSameOriginOverHttps)
{
    // outroHost sends the redirect to a second server; mantem says whether the secret headers are
    // expected to arrive at the destination.
    struct Caso {
        const char* nome;
        CourtDouble::Mode modo;
        bool outroHost;
        bool mantem;
    };
    // Only the first case keeps the secrets. Over plain http they are dropped even when the origin
    // stays the same.
    const std::vector<Caso> casos = {
        {"https, same origin", CourtDouble::Mode::Https, false, true},
        {"http, same origin", CourtDouble::Mode::Http, false, false},
        {"http, another host", CourtDouble::Mode::Http, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        CourtDouble origem(c.modo);
        origem.start();
        CourtDouble outro;
        // Another loopback address makes this a different host, although both servers run on the
        // same machine.
        outro.start(0, QStringLiteral("127.0.0.2"));
        // When the origin stays the same, one server records both requests, which is why they are
        // looked up by path below.
        CourtDouble& destino = c.outroHost ? outro : origem;
        CourtAnswer redirect;
        redirect.status = 302;
        redirect.headers.push_back({"Location", c.outroHost ? (outro.baseUrl() + QStringLiteral("/destino")).toUtf8() : QByteArray("/destino")});
        origem.answerPath(QStringLiteral("/origem"), redirect);

        HttpRequest r;
        r.url = origem.baseUrl() + QStringLiteral("/origem");
        // The https server's certificate is accepted only with its own CA file, as the TLS test
        // further down shows.
        r.caFile = origem.caFile();
        r.followRedirects = true;
        r.headers = {{"X-Chave", "segredo"}, {"Authorization", "Bearer abc"}, {"X-Livre", "1"}};
        // Listed in lower case though sent as X-Chave, so the match has to ignore case.
        // Authorization is not listed and still counts as secret; X-Livre is neither and has to
        // arrive in every case.
        r.secretHeaders = {"x-chave"};
        const HttpResponse resp = HttpClient::send(r);
        ASSERT_FALSE(resp.failed()) << resp.errorText.toStdString();

        ASSERT_EQ(origem.requestsTo(QStringLiteral("/origem")).size(), 1);
        EXPECT_EQ(origem.requestsTo(QStringLiteral("/origem"))[0].header("X-Chave"), QByteArray("segredo"));
        const auto chegou = destino.requestsTo(QStringLiteral("/destino"));
        ASSERT_EQ(chegou.size(), 1);
        EXPECT_EQ(chegou[0].hasHeader("X-Chave"), c.mantem);
        EXPECT_EQ(chegou[0].hasHeader("Authorization"), c.mantem);
        EXPECT_EQ(chegou[0].header("X-Livre"), QByteArray("1"));
    }
}

TEST_F(HttpClientTest, RedirectChangesTheMethodAsBrowsersDo)
{
    // metodo is the method sent and esperado the one that must reach the destination; comCorpo
    // says whether the body goes along.
    struct Caso {
        int status;
        QByteArray metodo;
        QString esperado;
        bool comCorpo;
    };
    // 303 turns a PUT into a GET without a body, and 302 does the same to a POST. 307 and 308
    // repeat the request as it was, and a PUT stays a PUT after a 301.
    const std::vector<Caso> casos = {
        {302, "POST", QStringLiteral("GET"), false},
        {301, "PUT", QStringLiteral("PUT"), true},
        {303, "PUT", QStringLiteral("GET"), false},
        {307, "POST", QStringLiteral("POST"), true},
        {308, "POST", QStringLiteral("POST"), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status);
        // One server serves all the cases; requests left from the case before would break the
        // count of one below.
        server.clearRequests();
        CourtAnswer redirect;
        redirect.status = c.status;
        // Without a leading slash the target is relative to the folder of the request:
        // /pasta/origem leads to /pasta/destino, and the query is kept.
        redirect.headers.push_back({"Location", "destino?x=1"});
        server.answerNext(redirect);
        HttpRequest r = request("/pasta/origem", c.metodo);
        r.body = "corpo";
        r.followRedirects = true;
        const HttpResponse resp = HttpClient::send(r);
        ASSERT_FALSE(resp.failed()) << resp.errorText.toStdString();
        const auto chegou = server.requestsTo(QStringLiteral("/pasta/destino"));
        ASSERT_EQ(chegou.size(), 1);
        EXPECT_EQ(chegou[0].method, c.esperado);
        EXPECT_EQ(chegou[0].query, QStringLiteral("x=1"));
        EXPECT_EQ(chegou[0].body, c.comCorpo ? QByteArray("corpo") : QByteArray());
        EXPECT_EQ(resp.effectiveUrl, server.baseUrl() + QStringLiteral("/pasta/destino?x=1"));
    }
}

TEST_F(HttpClientTest, ConnectionRefused)
{
    // Read while the server still runs, so that the port is a real one on which nobody listens
    // after stop().
    const QString url = server.baseUrl() + QStringLiteral("/x");
    server.stop();
    HttpRequest r;
    r.url = url;
    const HttpResponse resp = HttpClient::send(r);
    EXPECT_EQ(resp.error, HttpError::ConnectionRefused);
    EXPECT_EQ(resp.errorText, QStringLiteral("Conexão recusada"));
    EXPECT_EQ(resp.status, 0);
    // Nothing went out, so repeating the request cannot make the server do the work twice.
    EXPECT_FALSE(resp.requestSent);
    EXPECT_FALSE(resp.answerLost());
}

TEST_F(HttpClientTest, ReadTimeoutWhenTheServerStaysSilent)
{
    CourtAnswer slow = CourtAnswer::json(200, QByteArray("{}"));
    // Far longer than the 150 ms limit below, so the client's own timer has to end the wait.
    slow.delayMs = 5000;
    server.answerNext(slow);
    HttpRequest r = request("/lento", "POST");
    r.readTimeoutMs = 150;
    const HttpResponse resp = HttpClient::send(r);
    EXPECT_EQ(resp.error, HttpError::ReadTimeout);
    EXPECT_EQ(resp.errorText, QStringLiteral("Tempo de leitura esgotado"));
    // The post reached the server, which may have acted on it.
    EXPECT_TRUE(resp.answerLost());
    ASSERT_EQ(server.requests().size(), 1);
}

// Whether the request went out before the exchange failed: only then may the server have acted on it.
TEST_F(HttpClientTest, AnswerLostOnlyWhenTheRequestWentOut)
{
    const QByteArray corpo(200000, 'x'); // larger than the socket buffers: sent in many writes
    {
        RawHttpServer fecha{QByteArray()}; // reads the whole request, then closes without a byte
        HttpRequest r;
        r.method = "POST";
        r.url = fecha.baseUrl() + QStringLiteral("/registro");
        r.body = corpo;
        const HttpResponse resp = HttpClient::send(r);
        // Connecting and sending both worked, so a close without a single byte is a broken
        // connection and neither a refusal nor a timeout.
        EXPECT_EQ(resp.error, HttpError::Connection) << resp.errorText.toStdString();
        EXPECT_TRUE(resp.answerLost());
        ASSERT_EQ(fecha.requests().size(), 1);
        // The server did get the whole body, which is why the caller must not assume that nothing
        // was registered.
        EXPECT_TRUE(fecha.requests()[0].endsWith(corpo));
    }
    {
        // A GET whose answer never comes went out too.
        CourtAnswer lento = CourtAnswer::json(200, QByteArray("{}"));
        lento.delayMs = 5000;
        server.answerNext(lento);
        HttpRequest r = request("/chave");
        r.readTimeoutMs = 150;
        EXPECT_TRUE(HttpClient::send(r).answerLost());
    }
    {
        // Accepted answers are no loss, though the request went out.
        server.answerNext(CourtAnswer::json(200, QByteArray("{}")));
        const HttpResponse resp = HttpClient::send(request("/ok", "POST"));
        EXPECT_TRUE(resp.requestSent);
        EXPECT_FALSE(resp.answerLost());
    }
    {
        HttpRequest r;
        r.method = "POST";
        // The name never resolves, so the large body has nowhere to go and the failure is no lost
        // answer.
        r.url = QStringLiteral("http://servidor-inexistente.invalid/registro");
        r.body = corpo;
        const HttpResponse resp = HttpClient::send(r);
        EXPECT_TRUE(resp.failed());
        EXPECT_FALSE(resp.answerLost());
    }
}

TEST_F(HttpClientTest, ConnectTimeoutWhenNobodyAccepts)
{
    // A listening socket whose backlog is full: further connection attempts are never answered.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname below writes it back
    // into addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Linux still queues a connection even with a backlog of 0, so the loop below has to use up
    // that room first.
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::vector<int> fillers;
    // The sockets do not block, because a connect that finds the queue full would otherwise hang
    // the test here. They stay open until send() has returned: closing one earlier could make
    // room.
    for (int i = 0; i < 4; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(s, F_SETFL, O_NONBLOCK);
        ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(s);
    }

    HttpRequest r;
    r.url = QStringLiteral("http://127.0.0.1:%1/").arg(ntohs(addr.sin_port));
    r.connectTimeoutMs = 200;
    // Both limits are the same, so the kind of timeout reported has to come from the phase reached
    // and not from which limit is shorter.
    r.readTimeoutMs = 200;
    const HttpResponse resp = HttpClient::send(r);
    EXPECT_EQ(resp.error, HttpError::ConnectTimeout) << resp.errorText.toStdString();
    EXPECT_EQ(resp.errorText, QStringLiteral("Tempo de conexão esgotado"));
    EXPECT_FALSE(resp.answerLost());

    for (int s : fillers)
        ::close(s);
    ::close(listener);
}

TEST(HttpClient, UnknownHostCannotBeResolved)
{
    HttpRequest r;
    r.url = QStringLiteral("http://servidor-inexistente.invalid/autenticacao");
    const HttpResponse resp = HttpClient::send(r);
    EXPECT_EQ(resp.error, HttpError::CouldNotResolve);
    // The text names the host alone, without scheme or path.
    EXPECT_EQ(resp.errorText, QStringLiteral("Não foi possível resolver o nome do servidor: servidor-inexistente.invalid"));
}

TEST(HttpClient, MalformedOrForeignUrlsAreRefused)
{
    // No URL at all and schemes other than http and https are turned down as invalid requests. A
    // file URL would otherwise read from the local disk.
    for (const QString& url : {QString(), QStringLiteral("ftp://127.0.0.1/arquivo"), QStringLiteral("file:///etc/passwd")}) {
        HttpRequest r;
        r.url = url;
        const HttpResponse resp = HttpClient::send(r);
        EXPECT_EQ(resp.error, HttpError::InvalidRequest) << url.toStdString();
        EXPECT_TRUE(resp.errorText.startsWith(QStringLiteral("Requisição HTTP inválida: ")));
    }
}

TEST_F(HttpClientTest, DroppedConnectionIsAConnectionFailure)
{
    CourtAnswer dropped = CourtAnswer::json(200, QByteArray("{\"chave\":\"x\"}"));
    // An answer was prepared, but the connection breaks before the exchange is complete. The
    // result must be a failure, and since the post had gone out, answerLost() holds.
    dropped.drop = true;
    server.answerNext(dropped);
    const HttpResponse resp = HttpClient::send(request("/cai", "POST"));
    EXPECT_EQ(resp.error, HttpError::Connection);
    EXPECT_TRUE(resp.errorText.startsWith(QStringLiteral("Falha de conexão: "))) << resp.errorText.toStdString();
    EXPECT_TRUE(resp.answerLost());
}

TEST_F(HttpClientTest, MultipartFormPost)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anexo.pdf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The size of 10 takes in the zero byte and the one after it, so the upload is checked with
    // binary content.
    f.write(QByteArray("%PDF-1.4\0\x01", 10));
    // Closing writes the buffered bytes to disk; the client opens the file by its path and would
    // otherwise find it incomplete.
    f.close();

    server.answerNext(CourtAnswer::json(200, QByteArray("{}")));
    HttpRequest r = request("/arquivos", "POST");
    r.formParts.append(HttpFormPart{"descricao", "Nota de empenho", {}, {}, {}, {}});
    // The first part carries its value directly, this one a path to read from. The name given for
    // the upload, documento.pdf, must win over the file's name on disk, anexo.pdf.
    r.formParts.append(HttpFormPart{"arquivo", {}, path, QStringLiteral("documento.pdf"), "application/pdf", {}});
    const HttpResponse resp = HttpClient::send(r);
    ASSERT_FALSE(resp.failed()) << resp.errorText.toStdString();

    const auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 1);
    // The client makes up the boundary for each form, so only the text before it can be compared.
    EXPECT_TRUE(recorded[0].header("Content-Type").startsWith("multipart/form-data; boundary="));
    ASSERT_EQ(recorded[0].files.size(), 2);
    // Parts are told apart by name, so their order does not matter here.
    for (const CourtFilePart& p : recorded[0].files) {
        if (p.name == QStringLiteral("descricao")) {
            EXPECT_EQ(p.content, QByteArray("Nota de empenho"));
        } else {
            EXPECT_EQ(p.name, QStringLiteral("arquivo"));
            EXPECT_EQ(p.fileName, QStringLiteral("documento.pdf"));
            EXPECT_EQ(p.contentType, QStringLiteral("application/pdf"));
            EXPECT_EQ(p.content, QByteArray("%PDF-1.4\0\x01", 10));
        }
    }

    // A file that cannot be read must fail the request instead of sending an empty part.
    r.formParts = {HttpFormPart{"arquivo", {}, dir.filePath(QStringLiteral("falta.pdf")), {}, {}, {}}};
    EXPECT_TRUE(HttpClient::send(r).failed());
}

TEST_F(HttpClientTest, ManyThreadsAtOnce)
{
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs; the
        // rest is shared by reference and outlives the threads.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                HttpRequest r = request(QStringLiteral("/t%1/%2").arg(t).arg(i), "POST");
                r.body = QByteArray::number(t * 100 + i);
                const HttpResponse resp = HttpClient::send(r);
                // No answer was prepared, and 401 is what the double gives then. Four threads with
                // five requests each make 20.
                if (!resp.failed() && resp.status == 401)
                    ++ok;
            }
        });
    }
    // Joining comes before the counts are read, and before the locals that the threads refer to go
    // away.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(ok.load(), 20);
    EXPECT_EQ(server.requests().size(), 20);
}

TEST(HttpClientTls, SelfSignedCertificateIsRefusedUnlessItsCaIsConfigured)
{
    CourtDouble server(CourtDouble::Mode::Https);
    server.start();
    server.answerPath(QStringLiteral("/seguro"), CourtAnswer::json(200, QByteArray("{\"ok\":1}")));
    HttpRequest r;
    r.url = server.baseUrl() + QStringLiteral("/seguro");
    // Both ends of the range are the same, which leaves TLS 1.2 as the only version for the
    // handshake.
    r.tlsMin = TlsVersion::Tls1_2;
    r.tlsMax = TlsVersion::Tls1_2;

    HttpResponse resp = HttpClient::send(r);
    EXPECT_EQ(resp.error, HttpError::Tls);
    EXPECT_TRUE(resp.errorText.startsWith(QStringLiteral("Falha na conexão segura (TLS): "))) << resp.errorText.toStdString();
    // The handshake broke off before any HTTP was sent, so the server recorded nothing and no
    // answer can be lost.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(resp.answerLost());

    r.caFile = server.caFile();
    resp = HttpClient::send(r);
    ASSERT_FALSE(resp.failed()) << resp.errorText.toStdString();
    EXPECT_EQ(resp.body, QByteArray("{\"ok\":1}"));

    // The process-wide setting serves requests without a CA file of their own.
    r.caFile.clear();
    HttpClient::setExtraCaFile(server.caFile());
    resp = HttpClient::send(r);
    // Taken back right after the send and before the ASSERT: a failing ASSERT leaves the test at
    // once, and the setting would then stay for every later request in the process.
    HttpClient::setExtraCaFile(QString());
    ASSERT_FALSE(resp.failed()) << resp.errorText.toStdString();

    // A certificate for another name is still refused with the CA trusted.
    r.url = QStringLiteral("https://localhost.localdomain:%1/seguro").arg(server.port());
    // Set again because it was cleared above. With the CA trusted, the name in the URL is what
    // remains for the check to turn down.
    r.caFile = server.caFile();
    resp = HttpClient::send(r);
    // Only the failure is asked for, not its kind, since a machine that does not know this name
    // fails before it sees the certificate.
    EXPECT_TRUE(resp.failed());

    HttpRequest missing;
    missing.url = server.baseUrl() + QStringLiteral("/seguro");
    // A CA file that does not exist is an error of its own; the request must not quietly go on
    // with the default certificates.
    missing.caFile = QStringLiteral("/nao/existe.pem");
    EXPECT_EQ(HttpClient::send(missing).error, HttpError::Tls);
}

} // namespace
