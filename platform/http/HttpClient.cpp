/*
 * Carries out HTTP requests over libcurl, blocking the caller until there is an answer or a
 * failure. HttpClient::send runs sendOnce for the first exchange and again for each redirect,
 * adjusting method, body and secret headers between hops. sendOnce builds fresh handles, drives
 * the transfer and turns libcurl's result into an HttpError through errorKind. While it runs, the
 * callbacks fill the HttpResponse and refresh the activity time in Transfer, from which sendOnce
 * judges the read time-out. The extra CA path, guarded by g_caMutex, and the one-time libcurl
 * initialisation are the state shared between calls.
 */
#include "platform/http/HttpClient.h"

#include <QUrl>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_caMutex;
QString g_extraCaFile;

// call_once makes concurrent first callers wait until curl_global_init has finished, so no handle
// is created before the library is ready.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one transfer, shared with libcurl's callbacks.
struct Transfer {
    HttpResponse* response = nullptr;
    Clock::time_point lastActivity = Clock::now();
    // Set by onConnected. Until then the read time-out does not run, and a libcurl time-out counts
    // as ConnectTimeout.
    bool connected = false;
    curl_off_t downloaded = 0;
    curl_off_t uploaded = 0;
    QByteArray caFile;

    void touch() { lastActivity = Clock::now(); }
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    t->response->body.append(data, static_cast<qsizetype>(size * count));
    t->touch();
    return size * count;
}

// libcurl hands over one complete header line per call, including the status line and the blank
// line that ends the head. The blank one trims to nothing, has no colon and is skipped.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    HttpResponse& r = *t->response;
    if (line.startsWith("HTTP/")) {
        // A new response begins (an interim 1xx, a redirect, or the final one).
        r.statusLine = line;
        r.headers.clear();
        const qsizetype sp1 = line.indexOf(' ');
        const qsizetype sp2 = sp1 < 0 ? -1 : line.indexOf(' ', sp1 + 1);
        // For "HTTP/1.1 422 Unprocessable Entity" sp1 is 8 and sp2 is 12, so mid(9, 3) yields 422
        // and the rest is the reason. For "HTTP/1.1 200" sp2 is -1; mid then runs to the end and
        // the reason stays empty.
        r.status = line.mid(sp1 + 1, sp2 < 0 ? -1 : sp2 - sp1 - 1).toInt();
        r.reason = sp2 < 0 ? QString() : QString::fromLatin1(line.mid(sp2 + 1));
    } else {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            r.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    t->touch();
    return size * count;
}

// libcurl calls this once the connection, TLS handshake included, is ready and before the request
// is sent. It starts the read time-out's clock, so a slow handshake does not count as read idle
// time.
int onConnected(void* user, char*, char*, int, int)
{
    auto* t = static_cast<Transfer*>(user);
    t->connected = true;
    t->touch();
    return CURL_PREREQFUNC_OK;
}

// libcurl calls this also when nothing moves, so only changed totals count as activity; touching
// on every call would keep the read time-out from firing. Returning 0 lets the transfer go on.
int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto* t = static_cast<Transfer*>(user);
    if (dlnow != t->downloaded || ulnow != t->uploaded) {
        t->downloaded = dlnow;
        t->uploaded = ulnow;
        t->touch();
    }
    return 0;
}

// Adds the extra CA file to the store that already holds the system's roots.
CURLcode onSslContext(CURL*, void* sslContext, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    // A file that cannot be loaded stops the connection here, and errorKind reports it as Tls,
    // rather than going on with the system's roots alone.
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (!store || X509_STORE_load_file(store, t->caFile.constData()) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

// libcurl takes both bounds in one long: the minimum in the low bits, the maximum in the high 16.
// Tls1_2 and Tls1_3 thus give CURL_SSLVERSION_TLSv1_2 | CURL_SSLVERSION_MAX_TLSv1_3, and OR-ing in
// the maximum leaves the minimum intact.
long sslVersion(TlsVersion min, TlsVersion max)
{
    long v = CURL_SSLVERSION_DEFAULT;
    switch (min) {
    case TlsVersion::Default: v = CURL_SSLVERSION_DEFAULT; break;
    case TlsVersion::Tls1_0: v = CURL_SSLVERSION_TLSv1_0; break;
    case TlsVersion::Tls1_1: v = CURL_SSLVERSION_TLSv1_1; break;
    case TlsVersion::Tls1_2: v = CURL_SSLVERSION_TLSv1_2; break;
    case TlsVersion::Tls1_3: v = CURL_SSLVERSION_TLSv1_3; break;
    }
    switch (max) {
    case TlsVersion::Default: v |= CURL_SSLVERSION_MAX_DEFAULT; break;
    case TlsVersion::Tls1_0: v |= CURL_SSLVERSION_MAX_TLSv1_0; break;
    case TlsVersion::Tls1_1: v |= CURL_SSLVERSION_MAX_TLSv1_1; break;
    case TlsVersion::Tls1_2: v |= CURL_SSLVERSION_MAX_TLSv1_2; break;
    case TlsVersion::Tls1_3: v |= CURL_SSLVERSION_MAX_TLSv1_3; break;
    }
    return v;
}

bool hasHeader(const HttpHeaders& headers, const QByteArray& name)
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// osErrno only matters for a failed connect, where it singles out a refused port, and connected
// only for a time-out. Codes not listed fall to Other, whose text carries libcurl's own detail.
HttpError errorKind(CURLcode code, long osErrno, bool connected)
{
    switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_NOT_BUILT_IN:
        return HttpError::InvalidRequest;
    case CURLE_COULDNT_RESOLVE_HOST:
        return HttpError::CouldNotResolve;
    case CURLE_COULDNT_CONNECT:
        return osErrno == ECONNREFUSED ? HttpError::ConnectionRefused : HttpError::Connection;
    case CURLE_OPERATION_TIMEDOUT:
        return connected ? HttpError::ReadTimeout : HttpError::ConnectTimeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
        return HttpError::Tls;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return HttpError::Connection;
    default:
        return HttpError::Other;
    }
}

// Deleters for the owning pointers in sendOnce, so that its early returns free whatever was
// already created.
struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

} // namespace

QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

void HttpClient::setExtraCaFile(const QString& path)
{
    std::lock_guard lock(g_caMutex);
    g_extraCaFile = path;
}

QString HttpClient::extraCaFile()
{
    std::lock_guard lock(g_caMutex);
    return g_extraCaFile;
}

QString HttpClient::errorText(HttpError error, const QString& detail)
{
    switch (error) {
    case HttpError::None:
        return {};
    case HttpError::InvalidRequest:
        return QStringLiteral("Requisição HTTP inválida: ") + detail;
    case HttpError::CouldNotResolve:
        return QStringLiteral("Não foi possível resolver o nome do servidor: ") + detail;
    case HttpError::ConnectionRefused:
        return QStringLiteral("Conexão recusada");
    case HttpError::ConnectTimeout:
        return QStringLiteral("Tempo de conexão esgotado");
    case HttpError::ReadTimeout:
        return QStringLiteral("Tempo de leitura esgotado");
    case HttpError::Tls:
        return QStringLiteral("Falha na conexão segura (TLS): ") + detail;
    case HttpError::Connection:
        return QStringLiteral("Falha de conexão: ") + detail;
    case HttpError::Other:
        return QStringLiteral("Falha na requisição HTTP: ") + detail;
    }
    return {};
}

namespace {

// Runs one exchange and does not follow redirects. An HTTP status such as 404 is still a success
// here; response.error is set only when the exchange itself failed.
HttpResponse sendOnce(const HttpRequest& request)
{
    initCurlOnce();
    HttpResponse response;
    // Declared ahead of the handles, and so destroyed after them: libcurl holds its address for
    // the callbacks.
    Transfer transfer;
    transfer.response = &response;

    // Marks the response built so far instead of a new one, so status, headers, partial body and
    // requestSent survive a failure.
    const auto fail = [&](HttpError error, const QString& detail) {
        response.error = error;
        response.errorText = HttpClient::errorText(error, detail);
        return response;
    };

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
        return fail(HttpError::Other, QStringLiteral("libcurl não iniciou"));
    CURL* h = easy.get();

    const QByteArray url = request.url.toUtf8();
    const QByteArray method = request.method.toUpper();
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    // Without this libcurl may use signals for name lookup time-outs, which act on the whole
    // process and do not suit several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, sslVersion(request.tlsMin, request.tlsMax));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    if (request.connectTimeoutMs > 0)
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
    // Redirects are followed by HttpClient::send, one exchange at a time (see there).
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    if (!request.userAgent.isEmpty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.constData());

    // A caFile of the request replaces the global extra file; the two are not combined.
    transfer.caFile = (request.caFile.isEmpty() ? HttpClient::extraCaFile() : request.caFile).toLocal8Bit();
    if (!transfer.caFile.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &transfer);
        if (curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, onSslContext) != CURLE_OK)
            return fail(HttpError::InvalidRequest, QStringLiteral("certificados extras não suportados"));
    }

    // libcurl keeps only the pointer to this list, so it must live until the transfer is over.
    std::unique_ptr<curl_slist, ListDeleter> headerList;
    const auto addHeader = [&](const QByteArray& line) {
        // Appending to a non-empty list returns the same head. Releasing before reset keeps
        // unique_ptr from freeing the list it is about to own again; when the append fails, the
        // old list stays in place.
        curl_slist* l = curl_slist_append(headerList.get(), line.constData());
        if (l) {
            headerList.release();
            headerList.reset(l);
        }
    };
    for (const auto& hdr : request.headers)
        addHeader(hdr.first + (hdr.second.isEmpty() ? QByteArray(":") : ": " + hdr.second));
    // Suppresses "Expect: 100-continue", with which libcurl would hold back larger bodies while
    // waiting for the server's go-ahead.
    addHeader("Expect:");

    std::unique_ptr<curl_mime, MimeDeleter> mime;
    if (!request.formParts.isEmpty()) {
        mime.reset(curl_mime_init(h));
        for (const HttpFormPart& p : request.formParts) {
            curl_mimepart* part = curl_mime_addpart(mime.get());
            curl_mime_name(part, p.name.constData());
            if (!p.filePath.isEmpty()) {
                // This call also sets the part's file name from the path, so a fileName given by
                // the caller has to be applied after it. The explicit type below keeps libcurl
                // from choosing one by the file's extension.
                if (curl_mime_filedata(part, p.filePath.toLocal8Bit().constData()) != CURLE_OK)
                    return fail(HttpError::InvalidRequest, QStringLiteral("arquivo ilegível: ") + p.filePath);
                if (p.contentType.isEmpty())
                    curl_mime_type(part, "application/octet-stream");
            } else {
                curl_mime_data(part, p.data.constData(), static_cast<size_t>(p.data.size()));
            }
            if (!p.fileName.isEmpty())
                curl_mime_filename(part, p.fileName.toUtf8().constData());
            if (!p.contentType.isEmpty())
                curl_mime_type(part, p.contentType.constData());
            if (!p.encoding.isEmpty() && curl_mime_encoder(part, p.encoding.constData()) != CURLE_OK)
                return fail(HttpError::InvalidRequest, QStringLiteral("codificação de parte desconhecida: ")
                                                           + QString::fromLatin1(p.encoding));
        }
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
        if (method != "POST")
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.constData());
    } else if (method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else {
        // The size is given explicitly so that a body containing NUL bytes is not cut at the first
        // one. POSTFIELDS does not copy: request.body must stay unchanged until the transfer ends.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
        if (method != "POST")
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.constData());
        if (!hasHeader(request.headers, "Content-Type"))
            addHeader("Content-Type:"); // no form content type that the caller did not ask for
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());

    // Driven through a multi handle so that the read time-out is checked between waits.
    curl_multi_add_handle(multi.get(), h);
    bool readTimedOut = false;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK || running == 0)
            break;
        int waitMs = 1000;
        if (request.readTimeoutMs > 0 && transfer.connected) {
            const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - transfer.lastActivity).count();
            if (idle >= request.readTimeoutMs) {
                readTimedOut = true;
                break;
            }
            // Wakes up early when the read time-out is near: with 5000 ms allowed and 4700 ms
            // idle, the poll gets 300 ms, and unless bytes move the next round sees the limit
            // reached.
            waitMs = static_cast<int>(std::min<long long>(waitMs, request.readTimeoutMs - idle));
        }
        curl_multi_poll(multi.get(), nullptr, 0, waitMs, nullptr);
    }

    CURLcode result = CURLE_OK;
    if (!readTimedOut) {
        int queued = 0;
        bool done = false;
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) {
                result = msg->data.result;
                done = true;
            }
        }
        // A loop that ended because curl_multi_perform failed leaves no finished message; this
        // code keeps that from passing for a success.
        if (!done)
            result = CURLE_RECV_ERROR;
    }

    // The facts below are read before any failure is returned, so that answerLost() works for
    // time-outs and broken connections too.
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status > 0)
        response.status = static_cast<int>(status);
    char* effective = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        response.effectiveUrl = QString::fromUtf8(effective);
    long osErrno = 0;
    curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &osErrno);
    // The head went out (its size counts from the first byte written) and so did the whole body,
    // when the method carries one.
    long headSent = 0;
    curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &headSent);
    curl_off_t bodySent = 0;
    curl_easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &bodySent);
    curl_off_t bodySize = -1;
    curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &bodySize);
    const bool noBody = request.formParts.isEmpty() && (method == "GET" || method == "HEAD");
    // An unknown body size is -1, and then any uploaded byte counts as sent. With 500 bytes
    // announced and 200 uploaded the flag stays false; at 500 it turns true.
    response.requestSent = headSent > 0 && (noBody || (bodySize >= 0 ? bodySent >= bodySize : bodySent > 0));
    curl_multi_remove_handle(multi.get(), h);

    // Checked before result, which is still CURLE_OK when the loop broke off on the time-out.
    if (readTimedOut)
        return fail(HttpError::ReadTimeout, QString());
    if (result != CURLE_OK) {
        const HttpError kind = errorKind(result, osErrno, transfer.connected);
        QString detail = QString::fromUtf8(errorBuffer).trimmed();
        if (detail.isEmpty())
            detail = QString::fromUtf8(curl_easy_strerror(result));
        // The text for this kind ends in the server's name, so the host replaces libcurl's
        // message.
        if (kind == HttpError::CouldNotResolve)
            detail = QUrl(request.url).host();
        return fail(kind, detail);
    }
    return response;
}

HttpResponse failure(HttpError error, const QString& detail)
{
    HttpResponse r;
    r.error = error;
    r.errorText = HttpClient::errorText(error, detail);
    return r;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Fills in the scheme's default port, so that under https a URL without a port and one with :443
// compare as the same origin.
int portOf(const QUrl& url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

bool isSecret(const QByteArray& name, const QList<QByteArray>& secrets)
{
    if (name.compare("Authorization", Qt::CaseInsensitive) == 0 || name.compare("Cookie", Qt::CaseInsensitive) == 0)
        return true;
    for (const QByteArray& s : secrets) {
        if (name.compare(s, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

HttpResponse HttpClient::send(const HttpRequest& request)
{
    HttpResponse response = sendOnce(request);
    if (!request.followRedirects)
        return response;

    // Each hop is one exchange of its own, so that the secret headers can be left out of every hop
    // that leaves the request's origin or its https.
    const QUrl origin(request.url);
    HttpRequest hop = request;
    for (int redirects = 0;; ++redirects) {
        if (response.failed() || !isRedirect(response.status))
            return response;
        const QByteArray location = response.header("Location").trimmed();
        if (location.isEmpty())
            return response;
        // With maxRedirects at 2, two redirects are followed and a third ends in failure; with 0
        // the first one does.
        if (redirects >= request.maxRedirects)
            return failure(HttpError::Other,
                           QStringLiteral("limite de %1 redirecionamentos atingido").arg(request.maxRedirects));
        // A relative Location is resolved against the current hop, not the first URL: "c" seen
        // from /a/b leads to /a/c.
        const QUrl next = QUrl(hop.url).resolved(QUrl::fromEncoded(location));
        const QString scheme = next.scheme().toLower();
        if (!next.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            return failure(HttpError::InvalidRequest,
                           QStringLiteral("redirecionamento não suportado: ") + QString::fromUtf8(location));
        // The headers are removed from hop itself, so they do not come back when a later redirect
        // returns to the origin. Since https is required as well, a plain http request loses them
        // on its first redirect even within one host.
        if (!(sameOrigin(origin, next) && scheme == QLatin1String("https")))
            hop.headers.removeIf([&](const auto& h) { return isSecret(h.first, hop.secretHeaders); });
        // As browsers and libcurl do: 303 turns any method but HEAD into GET, 301 and 302 turn POST
        // into GET; the body goes with the method.
        const QByteArray method = hop.method.toUpper();
        // A POST answered with 302 goes on as a GET without body, while one answered with 307 or
        // 308 is repeated in full.
        if ((response.status == 303 && method != "HEAD") || ((response.status == 301 || response.status == 302) && method == "POST")) {
            hop.method = "GET";
            hop.body.clear();
            hop.formParts.clear();
        }
        hop.url = next.toString(QUrl::FullyEncoded);
        response = sendOnce(hop);
    }
}
