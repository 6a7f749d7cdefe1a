/*
 * Runs three HTTP exchanges with the court's service: a login that yields a token, the post of a
 * JSON document, and the call that opens an accounting package and yields its key. A caller takes
 * the shared instance from New, gets a token with GetToken and passes it to the other two. The
 * outcome is a return value plus message lines. Settings, pause and read time-outs sit in globals
 * behind g_mutex, which is not held during a send; the package-key request is kept between calls
 * behind a mutex of its own.
 */
#include "reporting/core/EtalvorRequest.h"

#include "reporting/core/LayoutEtalvor.h"

#include <QUrl>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

constexpr int kTentativasToken = 5;
const QByteArray kUserAgent = "Mozilla/5.0";
const QString kNaoObjeto = QStringLiteral("Resposta não é um objeto JSON");
// Time limits of the package-key request: those of the token request.
constexpr int kConexaoChaveMs = 60000;
constexpr int kLeituraEnvioMs = 300000;
constexpr int kLeituraChaveMs = 65000;

std::mutex g_mutex; // guards the values below
std::shared_ptr<IZOMPEtalvorRequest> g_instancia;
std::function<EtalvorConfiguracao()> g_configuracao;
std::function<void(int)> g_pausa;
int g_leituraChaveMs = kLeituraChaveMs;
int g_leituraEnvioMs = kLeituraEnvioMs;

// Every occurrence of the password, in any letter case, becomes "******".
QString mascaraSenha(QString text, const QString& senha)
{
    // An empty search text matches between all characters, so without this test an empty password
    // would scatter the mask through the message.
    if (!senha.isEmpty())
        text.replace(senha, QStringLiteral("******"), Qt::CaseInsensitive);
    return text;
}

// Waits through the function given to SetPausa, or sleeps. The function is copied under the lock
// and run after its release, so a long wait does not block New or the setters, and a pause
// function that calls them does not deadlock on g_mutex.
void pausa(int ms)
{
    std::function<void(int)> p;
    {
        std::lock_guard lock(g_mutex);
        p = g_pausa;
    }
    if (p)
        p(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The answer parsed; nothing, with the reason in erro, when it is nested too deep.
std::optional<Json::Value> parseResposta(const QByteArray& body, QString& erro)
{
    try {
        return Json::Parse(body);
    } catch (const Json::NestingError& e) {
        erro = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

// Replaces the value of a header already there, whatever its letter case, and adds it otherwise.
// m_chaveCliente is reused from call to call, so plain appending would pile up one AUTH_TOKEN per
// call, old tokens first.
void setHeader(HttpHeaders& headers, const QByteArray& name, const QByteArray& value)
{
    for (auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    }
    headers.push_back({name, value});
}

} // namespace

QString FormataJson(const QString& aTexto)
{
    return Json::Format(aTexto);
}

QString CodificaParametroURL(const QString& aValor)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(aValor));
}

TZOMPEtalvorRequest::TZOMPEtalvorRequest()
{
    throw std::logic_error(
        QStringLiteral("Não use o constructor da classe diretamente, recupere a instância ativa com %1.New")
            .arg(QStringLiteral("TZOMPEtalvorRequest"))
            .toStdString());
}

// Sets the parts of the package-key request that stay the same for the life of the instance.
// Address, headers and read time-out are filled in by each GetURLChavePacote call.
TZOMPEtalvorRequest::TZOMPEtalvorRequest(Privado)
{
    m_chaveCliente.method = "GET";
    m_chaveCliente.tlsMin = TlsVersion::Tls1_2;
    m_chaveCliente.tlsMax = TlsVersion::Tls1_2;
    m_chaveCliente.followRedirects = true;
    m_chaveCliente.secretHeaders = {"AUTH_TOKEN"};
    m_chaveCliente.userAgent = kUserAgent;
    m_chaveCliente.connectTimeoutMs = kConexaoChaveMs;
}

std::shared_ptr<IZOMPEtalvorRequest> TZOMPEtalvorRequest::New()
{
    // The lock covers both test and creation, so two first calls at once still make one instance.
    // The constructor is private, which is why the pointer is built with new here and not by
    // std::make_shared.
    std::lock_guard lock(g_mutex);
    if (!g_instancia)
        g_instancia.reset(new TZOMPEtalvorRequest(Privado{}));
    return g_instancia;
}

void TZOMPEtalvorRequest::SetConfiguracao(std::function<EtalvorConfiguracao()> fonte)
{
    std::lock_guard lock(g_mutex);
    g_configuracao = std::move(fonte);
}

// Copies the source under the lock and calls it after release, because the source may itself use
// functions that take g_mutex, which is not recursive. With no source set, the result holds four
// empty strings.
EtalvorConfiguracao TZOMPEtalvorRequest::Configuracao()
{
    std::function<EtalvorConfiguracao()> fonte;
    {
        std::lock_guard lock(g_mutex);
        fonte = g_configuracao;
    }
    return fonte ? fonte() : EtalvorConfiguracao{};
}

void TZOMPEtalvorRequest::SetPausa(std::function<void(int)> pausa)
{
    std::lock_guard lock(g_mutex);
    g_pausa = std::move(pausa);
}

void TZOMPEtalvorRequest::SetTempoLeituraEnvio(int ms)
{
    std::lock_guard lock(g_mutex);
    g_leituraEnvioMs = ms > 0 ? ms : kLeituraEnvioMs;
}

void TZOMPEtalvorRequest::SetTempoLeituraChavePacote(int ms)
{
    std::lock_guard lock(g_mutex);
    g_leituraChaveMs = ms > 0 ? ms : kLeituraChaveMs;
}

QString TZOMPEtalvorRequest::GetToken(const QString& aWebService, const QString& aCodigoEntidade,
                                      const QString& aTokenEntidade, const QString& aUsuario, const QString& aSenha,
                                      QStringList& aMensagensRetorno)
{
    HttpRequest req;
    req.method = "POST";
    // Both values are encoded, so an & or = inside an entity code stays part of the value and does
    // not start another parameter.
    req.url = aWebService + QStringLiteral("/autenticacao/login?codigoUg=") + CodificaParametroURL(aCodigoEntidade)
        + QStringLiteral("&tokenAmbiente=") + CodificaParametroURL(aTokenEntidade);
    req.tlsMin = TlsVersion::Tls1_2;
    req.tlsMax = TlsVersion::Tls1_2;
    req.connectTimeoutMs = 60000;
    req.readTimeoutMs = 65000;
    req.userAgent = kUserAgent;
    req.followRedirects = true;
    req.headers = {{"Connection", "keep-alive"}, {"codigoAcesso", aUsuario.toUtf8()}, {"senha", aSenha.toUtf8()}};
    req.secretHeaders = {"senha"};

    for (int tentativa = 1; tentativa <= kTentativasToken; ++tentativa) {
        const HttpResponse resp = HttpClient::send(req);
        // A failed attempt of this kind gets two lines: transport failure, status of 400 or
        // more (or any other status outside 2xx), answer that is JSON but not an object or that
        // is nested too deep.
        bool falhou = true;
        QString erro;
        if (resp.failed()) {
            erro = resp.errorText;
        } else if (resp.status == 200 || resp.status == 201) {
            // erro stays empty here unless the body was nested too deep, which is how the branches
            // below tell that case from a body that is no JSON.
            const auto json = parseResposta(resp.body, erro);
            if (json && json->is_object() && json->contains("chave")) {
                // The whole list goes, with the lines of the earlier attempts and also those the
                // caller had in it before the call.
                aMensagensRetorno.clear();
                return Json::ValueText((*json)["chave"]);
            }
            if (json && !json->is_object()) {
                erro = kNaoObjeto;
            } else if (erro.isEmpty()) {
                falhou = false;
                aMensagensRetorno.append(QStringLiteral("Resposta inválida ou campo \"chave\" não encontrado"));
            }
        } else if (resp.status >= 200 && resp.status <= 299) {
            falhou = false;
            aMensagensRetorno.append(mascaraSenha(QStringLiteral("Erro HTTP %1: %2").arg(resp.status).arg(QString::fromUtf8(resp.statusLine)), aSenha));
        } else {
            erro = QString::fromUtf8(resp.statusLine);
        }
        if (falhou) {
            const QString texto = mascaraSenha(erro, aSenha);
            // texto is filled in last, so a %1 or %2 inside a server message is not taken for a
            // place-holder.
            aMensagensRetorno.append(QStringLiteral("(tentativa %1/%2): %3").arg(tentativa).arg(kTentativasToken).arg(texto));
            aMensagensRetorno.append(QStringLiteral("Erro ao solicitar token de acesso: ") + texto);
        }
        // Waits 1, 2, 3 and 4 seconds after the first four attempts, 10 in total; after the fifth
        // there is nothing left to wait for.
        if (tentativa < kTentativasToken)
            pausa(tentativa * 1000);
    }
    return {};
}

bool TZOMPEtalvorRequest::Request(const QString& aAccesToken, const QString& aURI, const QString& aJsonStringEnvio,
                                  std::optional<Json::Value>& aJsonRetorno, QStringList& aMensagensRetorno,
                                  bool* aRespostaPerdida)
{
    aJsonRetorno.reset();
    if (aRespostaPerdida)
        *aRespostaPerdida = false;
    try {
        HttpRequest req;
        req.method = "POST";
        req.url = aURI;
        req.connectTimeoutMs = 300000;
        {
            std::lock_guard configuracao(g_mutex);
            req.readTimeoutMs = g_leituraEnvioMs;
        }
        req.headers = {{"AUTH_TOKEN", aAccesToken.toUtf8()}, {"Content-Type", "application/json"}};
        req.secretHeaders = {"AUTH_TOKEN"};
        req.body = aJsonStringEnvio.toUtf8();
        const HttpResponse resp = HttpClient::send(req);
        if (resp.failed()) {
            aMensagensRetorno.append(QStringLiteral("Erro na request de envio (HTTP Exception): ") + resp.errorText);
            if (aRespostaPerdida)
                *aRespostaPerdida = resp.answerLost();
            return false;
        }
        const QString texto = QString::fromUtf8(resp.body);
        auto json = Json::Parse(resp.body);
        const bool aceito = resp.status == 200 || resp.status == 201 || resp.status == 202 || resp.status == 204;
        // An accepted status with JSON that is no object, such as [1], counts as a failure, while
        // one with a body that is not JSON passes as accepted and leaves aJsonRetorno empty.
        if (aceito && json && !json->is_object()) {
            aMensagensRetorno.append(QStringLiteral("Erro na request de envio: ") + kNaoObjeto);
            return false;
        }
        // Runs for refused statuses as well, so the caller can read the service's error object
        // even when the result is false.
        if (json && json->is_object())
            aJsonRetorno = std::move(*json);
        if (aceito) {
            if (aJsonRetorno)
                aMensagensRetorno.append(FormataJson(texto));
            return true;
        }
        aMensagensRetorno.append(QStringLiteral("Erro HTTP %1: %2").arg(resp.status).arg(resp.reason));
        aMensagensRetorno.append(QStringLiteral("Conteúdo de erro retornado:"));
        aMensagensRetorno.append(FormataJson(texto));
        return false;
    } catch (const std::exception& e) {
        aMensagensRetorno.append(QStringLiteral("Erro na request de envio: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

QString TZOMPEtalvorRequest::GetURLChavePacote(const QString& aAccesToken, const QString& aWebService,
                                               const QString& aPeriodo, QStringList& aMensagensRetorno)
{
    // The first four characters choose the path: "202512" gives 2025 and the first layout,
    // "202601" gives 2026 and the /v2 one.
    const QString anoTexto = aPeriodo.left(4);
    bool ok = false;
    const int ano = anoTexto.toInt(&ok);
    // Thrown before the try block, so a malformed period reaches the caller as an exception and no
    // request is sent.
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' não é um valor inteiro válido").arg(anoTexto).toStdString());
    const QString caminho = CaminhoEtalvor(ano, QStringLiteral("/registroscontabeis/iniciarEnvio?anoMes="),
                                           QStringLiteral("/v2/registroscontabeis/municipais/iniciarEnvio?anoMes="));

    // Held until return, through the send, because m_chaveCliente is shared by all callers and
    // rewritten below. g_mutex is taken inside it and dropped at once; taking the two in the other
    // order elsewhere could deadlock.
    std::lock_guard lock(m_chaveMutex);
    try {
        setHeader(m_chaveCliente.headers, "AUTH_TOKEN", aAccesToken.toUtf8());
        setHeader(m_chaveCliente.headers, "Content-Type", "application/json");
        {
            std::lock_guard configuracao(g_mutex);
            m_chaveCliente.readTimeoutMs = g_leituraChaveMs;
        }
        m_chaveCliente.url = aWebService + caminho + CodificaParametroURL(aPeriodo);
        const HttpResponse resp = HttpClient::send(m_chaveCliente);
        if (resp.failed()) {
            aMensagensRetorno.append(QStringLiteral("Erro na request de ChavePacote: ") + resp.errorText);
            return {};
        }
        const auto json = Json::Parse(resp.body);
        if (resp.status == 200 || resp.status == 201) {
            if (json && !json->is_object()) {
                aMensagensRetorno.append(QStringLiteral("Erro inesperado na requisição da chave de pacote: ") + kNaoObjeto);
                return {};
            }
            if (json && json->contains("chavePacote"))
                return Json::ValueText((*json)["chavePacote"]);
            aMensagensRetorno.append(QStringLiteral("Resposta JSON inválida ou campo \"chavePacote\" não encontrado"));
            return {};
        }
        if (resp.status == 400) {
            // The answer while a package of the entity is still open: its key is reused. Any other
            // 400 is reported with the court's answer below.
            if (json && json->is_object() && json->contains("objetoErro")) {
                const Json::Value& erros = (*json)["objetoErro"];
                // The first element is taken only from a non-empty array. {"objetoErro":["abc"]}
                // yields "abc", while an empty array, a blank text or a nested object falls
                // through to the error line.
                const Json::Value* chave = erros.is_array() && !erros.empty() ? &erros.front() : nullptr;
                if (chave && (chave->is_string() || chave->is_number()) && !Json::ValueText(*chave).trimmed().isEmpty())
                    return Json::ValueText(*chave);
            }
        }
        aMensagensRetorno.append(QStringLiteral("Erro HTTP na requisição da chave de pacote %1: %2")
                                     .arg(resp.status)
                                     .arg(QString::fromUtf8(resp.body)));
        return {};
    } catch (const std::exception& e) {
        aMensagensRetorno.append(QStringLiteral("Erro inesperado na requisição da chave de pacote: ") + QString::fromUtf8(e.what()));
        return {};
    }
}
