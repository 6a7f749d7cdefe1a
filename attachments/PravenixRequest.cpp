/*
 * Collects the parts of a REST call, sends it and keeps the last answer for reading as bytes, text
 * or JSON. A verb goes through Execute: monta builds the message from the stored state, envia
 * sends it, and a 403 may lead to a token renewal and a second build. Because that state survives
 * the call, a request can be sent again, and whatever was added stays until it is cleared. The
 * renewed token is written to the shared configuration, where later requests pick it up.
 */
#include "attachments/PravenixRequest.h"

#include "attachments/ClienteArquivos.h"
#include "attachments/JsonDataSet.h"
#include "attachments/PravenixConfig.h"
#include "attachments/PravenixErro.h"
#include "attachments/PravenixJson.h"
#include "platform/http/HttpClient.h"

#include <QUrl>

namespace {

// Default for requests, and the fixed limit of the token renewal, which Timeout() does not affect.
constexpr int kTempoLimiteMs = 120000;

// Only a failed exchange raises; an HTTP error status such as 403 or 500 comes back as a normal
// answer for the caller to judge.
HttpResponse envia(const HttpRequest& r)
{
    HttpResponse resposta = HttpClient::send(r);
    if (resposta.failed())
        throw EPravenixTransporte(resposta.error, resposta.errorText);
    return resposta;
}

class PravenixRequest final : public IPravenixRequestContract {
public:
    IPravenixRequestContract& AddBody(Json::Value aBody) override
    {
        m_corpo = std::move(aBody);
        // A separate flag, so that a body which is itself a null JSON value still counts as given.
        m_temCorpo = true;
        return *this;
    }

    IPravenixRequestContract& AddHeader(const QString& aName, const QString& aValue) override
    {
        if (aName.trimmed().isEmpty() || aValue.trimmed().isEmpty())
            return *this;
        const QByteArray nome = aName.toUtf8();
        for (auto& h : m_cabecalhos) {
            // Header names ignore case in HTTP, so "authorization" replaces "Authorization"
            // instead of adding a second one; the first spelling and position are kept.
            if (h.first.compare(nome, Qt::CaseInsensitive) == 0) {
                h.second = aValue.toUtf8();
                return *this;
            }
        }
        m_cabecalhos.append({nome, aValue.toUtf8()});
        return *this;
    }

    // Parts are appended without a duplicate check, and once there is one, monta sends the parts
    // and leaves out the JSON body.
    IPravenixRequestContract& AddFile(const QString& aFieldName, const QByteArray& aContent) override
    {
        HttpFormPart p;
        p.name = aFieldName.toUtf8();
        p.fileName = aFieldName;
        p.data = aContent;
        m_arquivos.append(p);
        return *this;
    }

    IPravenixRequestContract& AddParam(const QString& aName, const QString& aValue) override
    {
        if (aName.trimmed().isEmpty() || aValue.trimmed().isEmpty())
            return *this;
        for (auto& p : m_parametros) {
            // Unlike header names, parameter names are compared exactly: "page" and "Page" are two
            // parameters. Replacing keeps the original position in the query.
            if (p.first == aName) {
                p.second = aValue;
                return *this;
            }
        }
        m_parametros.append({aName, aValue});
        return *this;
    }

    IPravenixRequestContract& BasicAuthentication(const QString& aUser, const QString& aPassword) override
    {
        m_basico = AutorizacaoBasica(aUser, aPassword);
        return *this;
    }

    IPravenixRequestContract& ClearBody() override
    {
        m_corpo = Json::Value();
        m_temCorpo = false;
        m_arquivos.clear();
        return *this;
    }

    IPravenixRequestContract& ClearHeaders() override
    {
        m_cabecalhos.clear();
        return *this;
    }

    IPravenixRequestContract& ClearParams() override
    {
        m_parametros.clear();
        return *this;
    }

    IPravenixRequestContract& Clear() override
    {
        ClearBody();
        ClearParams();
        ClearHeaders();
        return *this;
    }

    // Parses on first use and remembers the outcome, so a body that is not JSON is not parsed
    // again. The pointer holds until the next verb, which resets the cache.
    const Json::Value* JSONValue() override
    {
        if (!m_jsonLido) {
            m_json = Json::Parse(m_resposta.body);
            m_jsonLido = true;
        }
        return m_json ? &*m_json : nullptr;
    }

    QByteArray RawBytes() const override { return m_resposta.body; }
    int StatusCode() const override { return m_resposta.status; }
    QString Content() const override { return QString::fromUtf8(m_resposta.body); }

    IPravenixRequestContract& BaseURL(const QString& aUrl) override
    {
        m_base = aUrl;
        return *this;
    }

    IPravenixRequestContract& Resource(const QString& aPath) override
    {
        m_recurso = aPath;
        return *this;
    }

    IPravenixRequestContract& ResourceSuffix(const QString& aSuffix) override
    {
        m_sufixo = aSuffix;
        return *this;
    }

    IPravenixRequestContract& DataSetAdapter(MemDataSet* aDataSet) override
    {
        m_dataset = aDataSet;
        return *this;
    }

    IPravenixRequestContract& Timeout(int aMilliseconds) override
    {
        m_tempoLimite = aMilliseconds;
        return *this;
    }

    bool Get() override { return Execute("GET"); }
    bool Delete() override { return Execute("DELETE"); }
    bool Post() override { return Execute("POST"); }
    bool Put() override { return Execute("PUT"); }
    bool Patch() override { return Execute("PATCH"); }

private:
    // Joins base and resource with exactly one slash: "api" + "docs" and "api/" + "/docs" both
    // give "api/docs". The suffix gets its own slash, so it is passed without one.
    QString url() const
    {
        QString u = m_base;
        if (!m_recurso.isEmpty()) {
            if (!u.isEmpty() && !u.endsWith(u'/') && !m_recurso.startsWith(u'/'))
                u += u'/';
            else if (u.endsWith(u'/') && m_recurso.startsWith(u'/'))
                u.chop(1);
            u += m_recurso;
        }
        if (!m_sufixo.isEmpty())
            u += u'/' + m_sufixo;
        for (qsizetype i = 0; i < m_parametros.size(); ++i) {
            u += (i == 0 ? u'?' : u'&');
            // Name and value are encoded separately, so a "&" inside a value becomes %26 and
            // cannot start a new parameter.
            u += QString::fromLatin1(QUrl::toPercentEncoding(m_parametros[i].first)) + u'='
                + QString::fromLatin1(QUrl::toPercentEncoding(m_parametros[i].second));
        }
        return u;
    }

    HttpRequest monta(const QByteArray& metodo) const
    {
        HttpRequest r;
        r.method = metodo;
        r.url = url();
        r.headers = m_cabecalhos;
        r.connectTimeoutMs = m_tempoLimite;
        r.readTimeoutMs = m_tempoLimite;
        // An explicit Authorization header, such as the token set by New, wins over the Basic
        // login; the two are not sent together.
        bool autorizado = false;
        for (const auto& h : m_cabecalhos)
            autorizado = autorizado || h.first.compare("Authorization", Qt::CaseInsensitive) == 0;
        if (!autorizado && !m_basico.isEmpty())
            r.headers.append(qMakePair(QByteArray("Authorization"), QByteArray(m_basico)));
        // The additions go to the copy in r, not to m_cabecalhos, so building the message again
        // for a second sending does not pile up Content-Type headers.
        if (!m_arquivos.isEmpty()) {
            r.formParts = m_arquivos;
        } else if (m_temCorpo) {
            r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
            r.body = Json::DumpUtf8(m_corpo);
        }
        return r;
    }

    bool Execute(const QByteArray& metodo)
    {
        // The cached JSON belongs to the previous answer and must go before the new one arrives.
        m_json.reset();
        m_jsonLido = false;
        m_resposta = envia(monta(metodo));
        // An if and not a loop, which limits the resending to one. When the renewal is refused,
        // the first 403 stays as the answer.
        if (m_resposta.status == 403 && TPravenixRequest::RenovarToken()) {
            // The renewed token for this request, sent once more; a second 403 is the answer.
            m_cabecalhos.removeIf([](const auto& h) { return h.first.compare("Authorization", Qt::CaseInsensitive) == 0; });
            // AddHeader ignores a blank token and would leave the refused header in place, hence
            // the removal first. monta then rebuilds the message with the new value.
            AddHeader(QStringLiteral("Authorization"), TPravenixConfig::GetInstance().AccessToken());
            m_resposta = envia(monta(metodo));
        }
        // Runs once, on the final answer and whatever its status, so an error body can reach the
        // dataset too.
        if (m_dataset)
            carregaDataSet();
        return m_resposta.status < 400;
    }

    // Prefers the array under "data"; otherwise the whole body is loaded if its text opens with
    // the bracket matching the parsed kind. In other cases the dataset is not touched.
    void carregaDataSet()
    {
        const Json::Value* resposta = JSONValue();
        if (const Json::Value* dados = PravenixJson::Dados(resposta)) {
            CarregaJsonDataSet(*m_dataset, *dados);
            return;
        }
        const QString texto = Content().trimmed();
        if (resposta && ((texto.startsWith(u'{') && resposta->is_object()) || (texto.startsWith(u'[') && resposta->is_array())))
            CarregaJsonDataSet(*m_dataset, *resposta);
    }

    QString m_base;
    QString m_recurso;
    QString m_sufixo;
    HttpHeaders m_cabecalhos;
    QList<QPair<QString, QString>> m_parametros;
    QList<HttpFormPart> m_arquivos;
    Json::Value m_corpo;
    bool m_temCorpo = false;
    QByteArray m_basico;
    // Must outlive every verb called while it is set.
    MemDataSet* m_dataset = nullptr;
    int m_tempoLimite = kTempoLimiteMs;
    HttpResponse m_resposta;
    std::optional<Json::Value> m_json;
    bool m_jsonLido = false;
};

} // namespace

// The token is copied into the header here. A request made before a renewal keeps the old one and
// renews by itself on a 403.
IPravenixRequest TPravenixRequest::New(bool AUseToken)
{
    auto r = std::make_shared<PravenixRequest>();
    if (AUseToken)
        r->AddHeader(QStringLiteral("Authorization"), TPravenixConfig::GetInstance().AccessToken());
    return r;
}

// Sends through envia instead of a PravenixRequest, so a 403 to the renewal itself cannot start
// another renewal.
bool TPravenixRequest::RenovarToken()
{
    TPravenixConfig& config = TPravenixConfig::GetInstance();
    HttpRequest r;
    r.method = "GET";
    r.url = config.PravenixApiUrl() + QStringLiteral("api/auth/refresh");
    r.connectTimeoutMs = kTempoLimiteMs;
    r.readTimeoutMs = kTempoLimiteMs;
    const QString refresh = config.RefreshToken();
    if (!refresh.trimmed().isEmpty())
        r.headers.append(qMakePair(QByteArray("Authorization"), QByteArray(refresh.toUtf8())));
    const HttpResponse resposta = envia(r);
    if (resposta.status != 200)
        return false;
    const std::optional<Json::Value> json = Json::Parse(resposta.body);
    // An unparsable body becomes an empty value, for which Texto raises before the configuration
    // is changed. The prefix is stored with the token because AccessToken goes into the header as
    // it is.
    config.SetAccessToken(QStringLiteral("Bearer ") + PravenixJson::Texto(json ? *json : Json::Value(), "access"));
    return true;
}
