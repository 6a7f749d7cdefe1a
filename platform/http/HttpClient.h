#pragma once
// One small synchronous HTTP client over libcurl: one easy handle per request, safe to use from
// any number of threads at once. The server certificate is always verified against the system's
// trusted roots (plus an optional extra CA file); there is no way to turn that off.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

enum class TlsVersion { Default, Tls1_0, Tls1_1, Tls1_2, Tls1_3 };

// One part of a multipart/form-data post: the data given, or the file at filePath.
struct HttpFormPart {
    QByteArray name;
    QByteArray data;
    QString filePath;       // not empty: the part's content is this file
    QString fileName;       // file name sent with the part (empty: none, or the file's name)
    QByteArray contentType; // empty: none (text) or "application/octet-stream" (file)
    QByteArray encoding;    // not empty: the part's Content-Transfer-Encoding ("8bit", "binary", "base64")
};

struct HttpRequest {
    QByteArray method = "GET";
    QString url;
    HttpHeaders headers;            // sent as given; an empty value removes a default header
    QByteArray body;                // sent for any method but GET and HEAD (also when empty)
    QList<HttpFormPart> formParts;  // not empty: a multipart/form-data body; body is ignored
    QByteArray userAgent;
    int connectTimeoutMs = 0;       // name lookup, TCP and TLS handshake; 0: libcurl's 300 s
    int readTimeoutMs = 0;          // longest wait without any byte moving once connected; 0: none
    TlsVersion tlsMin = TlsVersion::Default;
    TlsVersion tlsMax = TlsVersion::Default;
    bool followRedirects = false;   // 301, 302, 303, 307 and 308 with a Location, to http or https
    int maxRedirects = 10;
    // Headers that carry a secret (a password, an access token): sent to the request's own URL;
    // a redirect carries them on only to the same origin (scheme, host and port) over https and
    // drops them for the rest of the chain anywhere else. "Authorization" and "Cookie" always
    // count as secret.
    QList<QByteArray> secretHeaders;
    QString caFile;                 // extra trusted root(s), PEM; empty: HttpClient::extraCaFile()
};

// Failures of the exchange itself. The enum is what callers branch on; the texts are fixed
// (see HttpClient::errorText) except for the detail appended to Tls, Connection and Other.
enum class HttpError {
    None,
    InvalidRequest,     // "Requisição HTTP inválida: <detail>"
    CouldNotResolve,    // "Não foi possível resolver o nome do servidor: <host>"
    ConnectionRefused,  // "Conexão recusada"
    ConnectTimeout,     // "Tempo de conexão esgotado"
    ReadTimeout,        // "Tempo de leitura esgotado"
    Tls,                // "Falha na conexão segura (TLS): <detail>"
    Connection,         // "Falha de conexão: <detail>" (reset, closed early, no answer, ...)
    Other               // "Falha na requisição HTTP: <detail>"
};

struct HttpResponse {
    HttpError error = HttpError::None;
    QString errorText;
    int status = 0;           // of the last response (after redirects); 0 without one
    QByteArray statusLine;    // "HTTP/1.1 422 Unprocessable Entity"
    QString reason;           // "Unprocessable Entity"
    HttpHeaders headers;      // of the last response, in order
    QByteArray body;
    QString effectiveUrl;     // URL of the last response
    // The whole request (head and body) went out on the last exchange: the server may have acted on
    // it even when no answer came back.
    bool requestSent = false;

    bool failed() const { return error != HttpError::None; }
    // The request went out and its answer was lost (a read time-out, the connection reset or closed
    // before the answer was complete): whether the server acted on it cannot be known. A failure
    // before sending (name lookup, connect, TLS handshake) is not one.
    bool answerLost() const { return failed() && requestSent; }
    // First header of that name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray& name) const;
};

class HttpClient {
public:
    // Performs the request; never throws for a failed exchange.
    static HttpResponse send(const HttpRequest& request);

    // Extra trusted root certificates (PEM file) for every request without a caFile of its own,
    // next to the system's roots. Empty: only the system's.
    static void setExtraCaFile(const QString& path);
    static QString extraCaFile();

    static QString errorText(HttpError error, const QString& detail = QString());
};
