/*
 * Runs an HTTP or HTTPS server on its own thread and lets a test script what clients get back.
 * Requests of the routed methods go to handle(), which records them and picks an answer: an armed
 * hold first, then the queue of next answers, then a fixed answer for the path, and last the
 * subclass's service(). Holds and delays are waited out after the lock is dropped, so other
 * requests go on meanwhile. Impl's mutex guards the script and the record; start() and stop()
 * manage the server and its thread.
 */
#include "tests/doubles/court/LoopbackDouble.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <stdexcept>
#include <thread>

namespace {

// A self-signed certificate for 127.0.0.1 and localhost; key and certificate are owned by the caller.
bool makeCertificate(EVP_PKEY** keyOut, X509** certOut)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) {
        EVP_PKEY_free(key);
        X509_free(cert);
        return false;
    }
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert, 2);
    // The mask keeps 31 bits, so the serial is not negative and fits a 32-bit long.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff));
    // Starting an hour back tolerates a small clock difference; the end is seven days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Court double"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both subject and issuer for the extensions. The "hash" identifier below
    // is computed from its public key, so the key must already be set.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    bool ok = true;
    // CA:TRUE and keyCertSign let a client load this same certificate as its trusted root. Clients
    // match the host against the alternative names, so a server on another address would fail that
    // check.
    const std::pair<int, const char*> extensions[] = {
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,digitalSignature,keyCertSign"},
        {NID_subject_key_identifier, "hash"},
        {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
    };
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        // X509_add_ext stores a copy, so ext is freed in each round; freeing null does nothing.
        // After a failure ok stays false and nothing more is added.
        ok = ok && ext && X509_add_ext(cert, ext, -1) == 1;
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers the extensions; a later change would
    // invalidate it.
    ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
    if (!ok) {
        EVP_PKEY_free(key);
        X509_free(cert);
        return false;
    }
    *keyOut = key;
    *certOut = cert;
    return true;
}

bool writeCertificate(X509* cert, const QString& path)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    // data points into the BIO's own memory, so the BIO is freed only after the write. A short
    // write counts as failure.
    const long size = BIO_get_mem_data(bio, &data);
    QFile f(path);
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(data, size) == size;
    BIO_free(bio);
    return ok;
}


// Parameters come from the raw target, which keeps their order and leaves out form fields sent in
// the body. For "/a?x=1&y=2" the query is "x=1&y=2" and params holds two pairs.
CourtRequest record(const httplib::Request& req)
{
    CourtRequest r;
    r.method = QString::fromStdString(req.method);
    r.path = QString::fromStdString(req.path);
    const std::string& target = req.target;
    const auto q = target.find('?');
    if (q != std::string::npos)
        r.query = QString::fromStdString(target.substr(q + 1));
    const QUrlQuery query(r.query);
    for (const auto& item : query.queryItems(QUrl::FullyDecoded))
        r.params.append(item);
    for (const auto& [name, value] : req.headers)
        r.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
    r.body = QByteArray::fromStdString(req.body);
    // Plain HTTP has no SSL object, so tlsVersion stays empty there.
    if (req.ssl)
        r.tlsVersion = QString::fromLatin1(SSL_get_version(req.ssl));
    for (const auto& [name, file] : req.files) {
        r.files.append(CourtFilePart{QString::fromStdString(file.name), QString::fromStdString(file.filename),
                                     QString::fromStdString(file.content_type), QByteArray::fromStdString(file.content)});
    }
    return r;
}

} // namespace

QByteArray CourtRequest::header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

// Tells a header sent with an empty value from an absent one, which header() returns alike.
bool CourtRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The first of several equal names wins; names are compared with case.
QString CourtRequest::param(const QString& name) const
{
    for (const auto& p : params) {
        if (p.first == name)
            return p.second;
    }
    return {};
}

struct LoopbackDouble::Impl {
    Mode mode;
    QString nome;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    QString host = QStringLiteral("127.0.0.1");
    // Removed together with Impl, so the path from caFile() is good only while this object lives.
    QTemporaryDir certDir;
    QString caFile;

    mutable std::mutex mutex;
    // Wakes held and delayed requests alike, on stop and on release; each wait checks its own
    // condition again.
    std::condition_variable stopping;
    bool stopRequested = false;

    std::deque<CourtAnswer> next;
    std::map<QString, CourtAnswer> byPath;
    struct Loss {
        AnswerLoss loss;
        int stallMs;
    };
    std::map<QString, std::deque<Loss>> losses;     // by path
    int serviceDelayMs = 0;
    QList<CourtRequest> requests;
    std::function<void(const QString&)> logger;

    struct Hold {
        QString path;
        int remaining = 0;          // requests to the path still to pass; 0: not armed
        bool afterService = false;
        bool held = false;          // a request is held now
        bool released = false;
    } hold;
    std::condition_variable holdReached;
};

LoopbackDouble::LoopbackDouble(Mode mode, const QString& nome) : d(std::make_unique<Impl>())
{
    d->mode = mode;
    d->nome = nome;
}

LoopbackDouble::~LoopbackDouble()
{
    stop();
}

std::mutex& LoopbackDouble::mutex() const
{
    return d->mutex;
}

// Runs on the server's worker threads, possibly several at once. Choosing the answer happens under
// the lock, waiting and replying after it.
void LoopbackDouble::handle(const httplib::Request& req, httplib::Response& res)
{
    CourtAnswer a;
    bool held = false;
    {
        std::lock_guard lock(d->mutex);
        CourtRequest r = record(req);
        d->requests.append(r);
        // The count goes down only for the matching path. With 2 armed, the first request drops it
        // to 1 and is answered as usual; the second reaches 0 and is held. A held request takes
        // nothing from the queue of next answers.
        if (d->hold.remaining > 0 && r.path == d->hold.path && --d->hold.remaining == 0) {
            held = true;
            d->hold.held = true;
            d->hold.released = false;
            // Held before the service: the service never sees the request.
            if (d->hold.afterService)
                a = service(r);
            else
                a.drop = true;
            d->holdReached.notify_all();
        } else if (!d->next.empty()) {
            a = d->next.front();
            d->next.pop_front();
        } else if (const auto it = d->byPath.find(r.path); it != d->byPath.end()) {
            a = it->second;
        } else {
            a = service(r);
            // The longest delay wins; they are not added. A service delay of 50, a set delay of
            // 200 and a stall of 3000 give 3000 ms. Queued and per-path answers skip this branch
            // and use up no losses.
            a.delayMs = std::max(a.delayMs, d->serviceDelayMs);
            // The service has done its work; its answer may still never arrive.
            if (auto it = d->losses.find(r.path); it != d->losses.end() && !it->second.empty()) {
                const Impl::Loss loss = it->second.front();
                it->second.pop_front();
                if (loss.loss == AnswerLoss::Stall)
                    a.delayMs = std::max(a.delayMs, loss.stallMs);
                else
                    a.drop = true;
            }
        }
        // The logger is called with the mutex held, so it must not call methods of this object
        // that lock it.
        if (d->logger)
            d->logger(QStringLiteral("%1 %2 -> %3").arg(r.method, r.path).arg(a.status)); // no query: it carries tokens
    }
    if (held) {
        std::unique_lock lock(d->mutex);
        // Ends on releaseHold() or stop(). The lock is free during the wait, which lets waitHeld()
        // and other requests proceed.
        d->stopping.wait(lock, [this] { return d->stopRequested || d->hold.released; });
        d->hold.held = false;
    }
    if (a.delayMs > 0) {
        std::unique_lock lock(d->mutex);
        // A release also wakes this wait, but only stop() cuts the delay short.
        d->stopping.wait_for(lock, std::chrono::milliseconds(a.delayMs), [this] { return d->stopRequested; });
    }
    res.status = a.status;
    for (const auto& h : a.headers)
        res.set_header(h.first.toStdString(), h.second.toStdString());
    // Declares more bytes than will come, then the provider fails at once, so the client sees the
    // connection end early. The extra 64 keeps the declared length above zero for an empty body.
    if (a.drop) {
        res.set_content_provider(static_cast<size_t>(a.body.size()) + 64, a.contentType.toStdString(),
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    }
    // A 204 without a body gets no content type either; other statuses get their content even when
    // it is empty.
    if (!a.body.isEmpty() || a.status != 204)
        res.set_content(a.body.toStdString(), a.contentType.toStdString());
}

void LoopbackDouble::start(int port, const QString& host)
{
    // A second start while running changes nothing, not even the port or host.
    if (d->server)
        return;
    d->host = host;
    {
        std::lock_guard lock(d->mutex);
        d->stopRequested = false;
    }
    if (d->mode == Mode::Https) {
        EVP_PKEY* key = nullptr;
        X509* cert = nullptr;
        if (!d->certDir.isValid() || !makeCertificate(&key, &cert))
            throw std::runtime_error((d->nome + QStringLiteral(": no certificate")).toStdString());
        d->caFile = d->certDir.filePath(QStringLiteral("double-ca.pem"));
        const bool written = writeCertificate(cert, d->caFile);
        d->server = std::make_unique<httplib::SSLServer>(cert, key);
        // The server's TLS context holds its own references to the certificate and key, so the
        // local ones are released here.
        X509_free(cert);
        EVP_PKEY_free(key);
        if (!written || !d->server->is_valid())
            throw std::runtime_error((d->nome + QStringLiteral(": TLS set-up failed")).toStdString());
    } else {
        d->server = std::make_unique<httplib::Server>();
    }
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    d->server->Get(".*", handler);
    d->server->Post(".*", handler);
    d->server->Put(".*", handler);
    d->server->Patch(".*", handler);
    d->server->Delete(".*", handler);
    d->server->Options(".*", handler);
    const std::string address = host.toStdString();
    // Port 0 lets the system choose. Both ways of binding end in one value, where anything not
    // above zero means failure.
    if (port == 0) {
        d->port = d->server->bind_to_any_port(address);
    } else {
        d->port = d->server->bind_to_port(address, port) ? port : -1;
    }
    if (d->port <= 0) {
        // Cleared so that a later start() does not take the failed server for a running one.
        d->server.reset();
        throw std::runtime_error((d->nome + QStringLiteral(": cannot listen on ") + host).toStdString());
    }
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
    // listen_after_bind() blocks in its thread, so wait until it is running: on return clients can
    // connect, and an immediate stop() finds a running server.
    while (!d->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LoopbackDouble::stop()
{
    if (!d->server)
        return;
    {
        std::lock_guard lock(d->mutex);
        // The flag is set under the lock and announced before the join, because requests still in
        // a hold or delay would otherwise keep the server thread from finishing. The server is
        // reset last, which permits another start(). Recorded requests and scripted answers are
        // kept.
        d->stopRequested = true;
    }
    d->stopping.notify_all();
    d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
    d->server.reset();
}

// Zero before the first start; stop() leaves the last value in place.
int LoopbackDouble::port() const
{
    return d->port;
}

QString LoopbackDouble::baseUrl() const
{
    return QStringLiteral("%1://%2:%3")
        .arg(d->mode == Mode::Https ? QStringLiteral("https") : QStringLiteral("http"), d->host)
        .arg(d->port);
}

QString LoopbackDouble::caFile() const
{
    return d->caFile;
}

// The queue is shared by all paths: whichever request comes next takes the front entry, unless a
// hold catches it. A times of zero or less adds nothing.
void LoopbackDouble::answerNext(const CourtAnswer& answer, int times)
{
    std::lock_guard lock(d->mutex);
    for (int i = 0; i < times; ++i)
        d->next.push_back(answer);
}

// Stays until replaced or cleared and is not used up; the path must match exactly, without the
// query.
void LoopbackDouble::answerPath(const QString& path, const CourtAnswer& answer)
{
    std::lock_guard lock(d->mutex);
    d->byPath[path] = answer;
}

// There is one hold, so arming again replaces the path and count. Counting starts with requests
// after this call; an nth of zero or less disarms it.
void LoopbackDouble::holdAt(const QString& path, int nth, bool afterService)
{
    std::lock_guard lock(d->mutex);
    d->hold.path = path;
    d->hold.remaining = std::max(nth, 0);
    d->hold.afterService = afterService;
    d->hold.released = false;
}

bool LoopbackDouble::waitHeld(int timeoutMs)
{
    std::unique_lock lock(d->mutex);
    // Checks a state, not an event, so it returns true at once if the request was held before this
    // call.
    return d->holdReached.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return d->hold.held; });
}

void LoopbackDouble::releaseHold()
{
    {
        std::lock_guard lock(d->mutex);
        // Also disarms a hold that no request has reached yet.
        d->hold.remaining = 0;
        d->hold.released = true;
    }
    d->stopping.notify_all();
}

// Calls add up per path and are used in order, one per answer from service(). stallMs matters only
// for a stall.
void LoopbackDouble::loseAnswers(const QString& path, AnswerLoss loss, int times, int stallMs)
{
    std::lock_guard lock(d->mutex);
    for (int i = 0; i < times; ++i)
        d->losses[path].push_back({loss, stallMs});
}

// An armed hold and the service delay are not touched.
void LoopbackDouble::clearAnswers()
{
    std::lock_guard lock(d->mutex);
    d->next.clear();
    d->byPath.clear();
    d->losses.clear();
}

// A minimum for answers from service(); a longer delay set by the service itself stands.
void LoopbackDouble::setServiceDelay(int ms)
{
    std::lock_guard lock(d->mutex);
    d->serviceDelayMs = ms;
}

QList<CourtRequest> LoopbackDouble::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

QList<CourtRequest> LoopbackDouble::requestsTo(const QString& path) const
{
    std::lock_guard lock(d->mutex);
    QList<CourtRequest> out;
    for (const auto& r : d->requests) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

void LoopbackDouble::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

// Passing an empty function turns logging off.
void LoopbackDouble::setLogger(std::function<void(const QString&)> logger)
{
    std::lock_guard lock(d->mutex);
    d->logger = std::move(logger);
}
