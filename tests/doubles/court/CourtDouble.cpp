#include "tests/doubles/court/CourtDouble.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

using nlohmann::ordered_json;

const QString CourtDouble::kLoginPath = QStringLiteral("/autenticacao/login");
const QString CourtDouble::kCancelPath = QStringLiteral("/servicosGerais/cancelarPorCodigoRegistroInformacao");
const QByteArray CourtDouble::kPacoteAbertoMensagem =
    QByteArrayLiteral("Existe outra remessa em aberto, finalize antes de iniciar um novo envio.");

namespace {

QByteArray mensagem(const QByteArray& text)
{
    ordered_json j;
    j["mensagem"] = text.toStdString();
    return QByteArray::fromStdString(j.dump());
}

bool isPackagePath(const QString& path, const QString& operation)
{
    return path == QStringLiteral("/registroscontabeis/") + operation
        || path == QStringLiteral("/v2/registroscontabeis/municipais/") + operation;
}

QString randomHex(int bytes)
{
    QByteArray raw(bytes, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes);
    return QString::fromLatin1(raw.toHex());
}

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
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff));
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Court double"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    bool ok = true;
    const std::pair<int, const char*> extensions[] = {
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,digitalSignature,keyCertSign"},
        {NID_subject_key_identifier, "hash"},
        {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
    };
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        ok = ok && ext && X509_add_ext(cert, ext, -1) == 1;
        X509_EXTENSION_free(ext);
    }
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
    const long size = BIO_get_mem_data(bio, &data);
    QFile f(path);
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(data, size) == size;
    BIO_free(bio);
    return ok;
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

bool CourtRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString CourtRequest::param(const QString& name) const
{
    for (const auto& p : params) {
        if (p.first == name)
            return p.second;
    }
    return {};
}

struct CourtDouble::Impl {
    Mode mode;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    QString host = QStringLiteral("127.0.0.1");
    QTemporaryDir certDir;
    QString caFile;

    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopRequested = false;

    QString usuario, senha;
    std::map<QString, QString> entidades;          // codigoUg -> tokenAmbiente
    std::map<QString, QString> tokenEntidade;      // access token -> codigoUg
    QStringList tokens;
    QList<CourtRegistro> registros;
    QStringList cancelados;
    QList<CourtPacote> pacotes;
    int sequencia = 0;

    std::deque<CourtAnswer> next;
    std::map<QString, CourtAnswer> byPath;
    QList<CourtRequest> requests;
    std::function<void(const QString&)> logger;

    CourtRequest record(const httplib::Request& req);
    CourtAnswer answer(const CourtRequest& r);
    CourtAnswer service(const CourtRequest& r);
    void handle(const httplib::Request& req, httplib::Response& res);
};

CourtRequest CourtDouble::Impl::record(const httplib::Request& req)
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
    if (req.ssl)
        r.tlsVersion = QString::fromLatin1(SSL_get_version(req.ssl));
    for (const auto& [name, file] : req.files) {
        r.files.append(CourtFilePart{QString::fromStdString(file.name), QString::fromStdString(file.filename),
                                     QString::fromStdString(file.content_type), QByteArray::fromStdString(file.content)});
    }
    return r;
}

CourtAnswer CourtDouble::Impl::answer(const CourtRequest& r)
{
    if (!next.empty()) {
        CourtAnswer a = next.front();
        next.pop_front();
        return a;
    }
    const auto it = byPath.find(r.path);
    if (it != byPath.end())
        return it->second;
    return service(r);
}

// What the real service answers. Called with the mutex held.
CourtAnswer CourtDouble::Impl::service(const CourtRequest& r)
{
    if (r.path == kLoginPath) {
        if (r.method != QStringLiteral("POST"))
            return CourtAnswer::json(405, mensagem("Método não permitido."));
        const QString codigoUg = r.param(QStringLiteral("codigoUg"));
        const QString tokenAmbiente = r.param(QStringLiteral("tokenAmbiente"));
        const QString acesso = QString::fromUtf8(r.header("codigoAcesso"));
        const QString senhaEnviada = QString::fromUtf8(r.header("senha"));
        const bool loginOk = usuario.isEmpty() ? !acesso.trimmed().isEmpty() && !senhaEnviada.isEmpty()
                                               : acesso == usuario && senhaEnviada == senha;
        const auto ent = entidades.find(codigoUg);
        const bool entidadeOk = entidades.empty() ? !codigoUg.trimmed().isEmpty() && !tokenAmbiente.trimmed().isEmpty()
                                                  : ent != entidades.end() && ent->second == tokenAmbiente;
        if (!loginOk || !entidadeOk)
            return CourtAnswer::json(401, mensagem("Credenciais inválidas."));
        const QString token = QStringLiteral("tok-%1-%2").arg(++sequencia).arg(randomHex(12));
        tokens.append(token);
        tokenEntidade[token] = codigoUg;
        ordered_json j;
        j["chave"] = token.toStdString();
        return CourtAnswer::json(201, QByteArray::fromStdString(j.dump()));
    }

    const auto tok = tokenEntidade.find(QString::fromUtf8(r.header("AUTH_TOKEN")));
    if (tok == tokenEntidade.end())
        return CourtAnswer::json(401, mensagem("Token de acesso inválido ou expirado."));
    const QString codigoUg = tok->second;

    const auto accept = [&](const QByteArray& body) {
        CourtRegistro reg;
        reg.path = r.path;
        reg.codigoUg = codigoUg;
        ++sequencia;
        reg.idRemessaOnline = QString::number(100000 + sequencia);
        reg.codigoRegistroInformacao = QStringLiteral("REG%1").arg(sequencia, 8, 10, QLatin1Char('0'));
        reg.body = body;
        registros.append(reg);
        ordered_json j;
        j["idRemessaOnline"] = 100000 + sequencia;
        j["codigoRegistroInformacao"] = reg.codigoRegistroInformacao.toStdString();
        j["mensagem"] = "Informação recebida com sucesso.";
        return CourtAnswer::json(200, QByteArray::fromStdString(j.dump()));
    };
    const auto openPackage = [&](const QString& chave) -> CourtPacote* {
        for (auto& p : pacotes) {
            if (p.chave == chave && p.aberto && p.codigoUg == codigoUg)
                return &p;
        }
        return nullptr;
    };

    if (isPackagePath(r.path, QStringLiteral("iniciarEnvio"))) {
        const QString anoMes = r.param(QStringLiteral("anoMes"));
        static const QRegularExpression period(QStringLiteral("^\\d{4}(0[1-9]|1[0-2])$"));
        if (!period.match(anoMes).hasMatch())
            return CourtAnswer::json(400, mensagem("Parâmetro anoMes inválido."));
        for (const auto& p : pacotes) {
            if (p.codigoUg == codigoUg && p.aberto) {
                ordered_json j;
                j["mensagem"] = kPacoteAbertoMensagem.toStdString();
                j["objetoErro"] = ordered_json::array({p.chave.toStdString()});
                return CourtAnswer::json(400, QByteArray::fromStdString(j.dump()));
            }
        }
        CourtPacote p;
        p.chave = QStringLiteral("pac-%1-%2").arg(++sequencia).arg(randomHex(8));
        p.codigoUg = codigoUg;
        p.anoMes = anoMes;
        pacotes.append(p);
        ordered_json j;
        j["chavePacote"] = p.chave.toStdString();
        return CourtAnswer::json(201, QByteArray::fromStdString(j.dump()));
    }

    const auto parsed = ordered_json::parse(r.body.constData(), r.body.constData() + r.body.size(), nullptr, false);
    if (r.method != QStringLiteral("POST"))
        return CourtAnswer::json(404, mensagem("Recurso não encontrado."));
    if (parsed.is_discarded())
        return CourtAnswer::json(400, mensagem("JSON inválido."));

    if (isPackagePath(r.path, QStringLiteral("enviarParcial"))) {
        CourtPacote* p = openPackage(r.param(QStringLiteral("chavePacote")));
        if (!p)
            return CourtAnswer::json(400, mensagem("Chave de pacote inválida ou pacote finalizado."));
        if (!parsed.is_array())
            return CourtAnswer::json(400, mensagem("O envio parcial espera uma lista de registros."));
        ++p->partes;
        return accept(r.body);
    }
    if (isPackagePath(r.path, QStringLiteral("finalizarEnvio"))) {
        CourtPacote* p = parsed.is_object() && parsed.contains("chavePacote") && parsed["chavePacote"].is_string()
            ? openPackage(QString::fromStdString(parsed["chavePacote"].get<std::string>()))
            : nullptr;
        if (!p)
            return CourtAnswer::json(400, mensagem("Chave de pacote inválida ou pacote finalizado."));
        p->aberto = false;
        p->finalizacao = r.body;
        return accept(r.body);
    }
    if (r.path == kCancelPath) {
        const std::string codigo = parsed.is_object() && parsed.contains("codigoRegistro") && parsed["codigoRegistro"].is_string()
            ? parsed["codigoRegistro"].get<std::string>() : std::string();
        const bool justificado = parsed.is_object() && parsed.contains("justificativa") && parsed["justificativa"].is_string()
            && !parsed["justificativa"].get<std::string>().empty();
        if (!justificado)
            return CourtAnswer::json(400, mensagem("Justificativa não informada."));
        for (const auto& reg : registros) {
            if (reg.codigoRegistroInformacao.toStdString() == codigo && !cancelados.contains(reg.codigoRegistroInformacao)) {
                cancelados.append(reg.codigoRegistroInformacao);
                return CourtAnswer::json(200, mensagem("Registro cancelado com sucesso."));
            }
        }
        return CourtAnswer::json(400, mensagem("Registro não encontrado ou já cancelado."));
    }
    if (!parsed.is_object())
        return CourtAnswer::json(400, mensagem("O documento deve ser um objeto JSON."));
    return accept(r.body);
}

void CourtDouble::Impl::handle(const httplib::Request& req, httplib::Response& res)
{
    CourtAnswer a;
    std::function<void(const QString&)> log;
    {
        std::lock_guard lock(mutex);
        CourtRequest r = record(req);
        requests.append(r);
        a = answer(r);
        log = logger;
        if (log)
            log(QStringLiteral("%1 %2 -> %3").arg(r.method, r.path).arg(a.status)); // no query: it carries tokens
    }
    if (a.delayMs > 0) {
        std::unique_lock lock(mutex);
        stopping.wait_for(lock, std::chrono::milliseconds(a.delayMs), [this] { return stopRequested; });
    }
    res.status = a.status;
    for (const auto& h : a.headers)
        res.set_header(h.first.toStdString(), h.second.toStdString());
    if (a.drop) {
        res.set_content_provider(static_cast<size_t>(a.body.size()) + 64, a.contentType.toStdString(),
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    }
    if (!a.body.isEmpty() || a.status != 204)
        res.set_content(a.body.toStdString(), a.contentType.toStdString());
}

CourtDouble::CourtDouble(Mode mode) : d(std::make_unique<Impl>())
{
    d->mode = mode;
}

CourtDouble::~CourtDouble()
{
    stop();
}

void CourtDouble::start(int port, const QString& host)
{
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
            throw std::runtime_error("court double: no certificate");
        d->caFile = d->certDir.filePath(QStringLiteral("court-double-ca.pem"));
        const bool written = writeCertificate(cert, d->caFile);
        d->server = std::make_unique<httplib::SSLServer>(cert, key);
        X509_free(cert);
        EVP_PKEY_free(key);
        if (!written || !d->server->is_valid())
            throw std::runtime_error("court double: TLS set-up failed");
    } else {
        d->server = std::make_unique<httplib::Server>();
    }
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) { d->handle(req, res); };
    d->server->Get(".*", handler);
    d->server->Post(".*", handler);
    d->server->Put(".*", handler);
    d->server->Patch(".*", handler);
    d->server->Delete(".*", handler);
    d->server->Options(".*", handler);
    const std::string address = host.toStdString();
    if (port == 0) {
        d->port = d->server->bind_to_any_port(address);
    } else {
        d->port = d->server->bind_to_port(address, port) ? port : -1;
    }
    if (d->port <= 0) {
        d->server.reset();
        throw std::runtime_error("court double: cannot listen on " + address);
    }
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
    while (!d->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CourtDouble::stop()
{
    if (!d->server)
        return;
    {
        std::lock_guard lock(d->mutex);
        d->stopRequested = true;
    }
    d->stopping.notify_all();
    d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
    d->server.reset();
}

int CourtDouble::port() const
{
    return d->port;
}

QString CourtDouble::baseUrl() const
{
    return QStringLiteral("%1://%2:%3")
        .arg(d->mode == Mode::Https ? QStringLiteral("https") : QStringLiteral("http"), d->host)
        .arg(d->port);
}

QString CourtDouble::caFile() const
{
    return d->caFile;
}

void CourtDouble::setRepresentante(const QString& usuario, const QString& senha)
{
    std::lock_guard lock(d->mutex);
    d->usuario = usuario;
    d->senha = senha;
}

void CourtDouble::addEntidade(const QString& codigoUg, const QString& tokenAmbiente)
{
    std::lock_guard lock(d->mutex);
    d->entidades[codigoUg] = tokenAmbiente;
}

void CourtDouble::abrirPacote(const QString& codigoUg, const QString& anoMes, const QString& chave)
{
    std::lock_guard lock(d->mutex);
    CourtPacote p;
    p.chave = chave;
    p.codigoUg = codigoUg;
    p.anoMes = anoMes;
    d->pacotes.append(p);
}

QStringList CourtDouble::tokens() const
{
    std::lock_guard lock(d->mutex);
    return d->tokens;
}

QList<CourtRegistro> CourtDouble::registros() const
{
    std::lock_guard lock(d->mutex);
    return d->registros;
}

QStringList CourtDouble::cancelados() const
{
    std::lock_guard lock(d->mutex);
    return d->cancelados;
}

QList<CourtPacote> CourtDouble::pacotes() const
{
    std::lock_guard lock(d->mutex);
    return d->pacotes;
}

void CourtDouble::answerNext(const CourtAnswer& answer, int times)
{
    std::lock_guard lock(d->mutex);
    for (int i = 0; i < times; ++i)
        d->next.push_back(answer);
}

void CourtDouble::answerPath(const QString& path, const CourtAnswer& answer)
{
    std::lock_guard lock(d->mutex);
    d->byPath[path] = answer;
}

void CourtDouble::clearAnswers()
{
    std::lock_guard lock(d->mutex);
    d->next.clear();
    d->byPath.clear();
}

QList<CourtRequest> CourtDouble::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

QList<CourtRequest> CourtDouble::requestsTo(const QString& path) const
{
    std::lock_guard lock(d->mutex);
    QList<CourtRequest> out;
    for (const auto& r : d->requests) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

void CourtDouble::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

void CourtDouble::setLogger(std::function<void(const QString&)> logger)
{
    std::lock_guard lock(d->mutex);
    d->logger = std::move(logger);
}
