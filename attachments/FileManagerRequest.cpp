/*
 * Builds one HTTP call to the file API from chained setters, sends it and turns the answer into
 * text, dataset rows, a parsed value or recorded errors. The verbs all end in Execute, which
 * builds the request from the current settings, renews the token on a 403, and fills the dataset
 * before looking in it for errors. Settings stay in place between calls, while the previous answer
 * is dropped at the start of each. An attached response decides whether failures are recorded or
 * thrown.
 */
#include "attachments/FileManagerRequest.h"

#include "attachments/FileManagerConfig.h"
#include "attachments/FileManagerFunctions.h"
#include "attachments/JsonDataSet.h"
#include "attachments/PravenixErro.h"
#include "platform/http/HttpClient.h"

#include <QFileInfo>
#include <QUrl>

namespace {

const QString kJsonInvalido = QStringLiteral("The return content is not a valid JSON value.");

bool sucesso(int status)
{
    return status == 200 || status == 204;
}

bool ehJson(const HttpResponse& r)
{
    // Parameters after the semicolon are dropped and case is ignored: "Application/JSON;
    // charset=utf-8" becomes "application/json" and counts as JSON.
    return r.header("Content-Type").split(';').first().trimmed().toLower() == "application/json";
}

class FileManagerRequest final : public IFileManagerRequestContract {
public:
    explicit FileManagerRequest(IResponse r) : FResponse(std::move(r)) {}

    IFileManagerRequestContract& AddBody(const Json::Value& AValue) override
    {
        FBody = Json::DumpUtf8(AValue);
        FTemCorpo = true;
        return *this;
    }
    // The path stays set after a POST, so later POSTs are multipart too until ClearBody; a PUT
    // ignores it.
    IFileManagerRequestContract& AddFile(const QString& APath) override
    {
        FFile = APath;
        return *this;
    }
    IFileManagerRequestContract& AddParam(const QString& AName, const QString& AValue) override
    {
        // Encoding each side on its own keeps a "&" or "=" inside a value from splitting the
        // query: name "q" with value "a&b" becomes "q=a%26b".
        FQueryParams.append(QString::fromLatin1(QUrl::toPercentEncoding(AName)) + u'='
                            + QString::fromLatin1(QUrl::toPercentEncoding(AValue)));
        return *this;
    }
    IFileManagerRequestContract& ClearBody() override
    {
        // The file goes with the body, since a path left behind would keep the next POST
        // multipart.
        FFile.clear();
        FBody.clear();
        FTemCorpo = false;
        return *this;
    }
    IFileManagerRequestContract& ClearParams() override
    {
        FQueryParams.clear();
        return *this;
    }
    // Resource, dataset, response and the last answer survive this; only body, file and parameters
    // go.
    IFileManagerRequestContract& Clear() override
    {
        ClearBody();
        return ClearParams();
    }
    // The parsed value is cached, and the reference stays valid only until the next verb resets
    // it. An answer without the JSON media type leaves the text empty, so this then raises.
    const Json::Value& JSONValue() override
    {
        if (FJSONValue)
            return *FJSONValue;
        const QString texto = FReturn.trimmed();
        if (texto.startsWith(u'{') || texto.startsWith(u'[')) {
            std::optional<Json::Value> v = Json::Parse(texto);
            if (v && (v->is_object() == texto.startsWith(u'{')) && (v->is_array() == texto.startsWith(u'['))) {
                FJSONValue = std::move(v);
                return *FJSONValue;
            }
        }
        throw EPravenixConversao(kJsonInvalido);
    }
    IFileManagerRequestContract& Resource(const QString& AValue) override
    {
        FResource = AValue;
        return *this;
    }
    IFileManagerRequestContract& DataSetAdapter(MemDataSet* ADataSet) override
    {
        FDataSet = ADataSet;
        return *this;
    }
    bool Get(bool AIgnoreNotFound) override { return Execute("GET", AIgnoreNotFound); }
    bool Delete() override { return Execute("DELETE", false); }
    bool Post() override { return Execute("POST", false); }
    bool Put() override { return Execute("PUT", false); }

    QString Url() const override
    {
        QString u = FResource.trimmed().isEmpty() ? TFileManagerConfig::GetInstance().FileServerURL()
                                                  : TFileManagerRequest::Junta(TFileManagerConfig::GetInstance().FileServerURL(), FResource);
        if (!FQueryParams.isEmpty())
            u += u'?' + FQueryParams.join(u'&');
        return u;
    }
    int StatusCode() const override { return FResposta.status; }

private:
    HttpRequest Monta(const QByteArray& metodo) const
    {
        // Only a POST with a non-blank file path becomes multipart; GET and DELETE carry no body
        // even after AddBody.
        const bool multipart = metodo == "POST" && !FFile.trimmed().isEmpty();
        HttpRequest r = TFunctions::GetNewHTTPRequest(metodo, Url(), multipart ? QByteArray() : QByteArray("application/json"));
        if (multipart) {
            HttpFormPart arquivo;
            arquivo.name = "file";
            arquivo.filePath = FFile;
            arquivo.fileName = QFileInfo(FFile).fileName();
            arquivo.contentType = TFunctions::GetFileMIMEType(FFile).toUtf8();
            HttpFormPart json;
            json.name = "json";
            json.data = FBody;
            json.contentType = "application/json; charset=utf-8";
            json.encoding = "8bit";
            r.formParts = {arquivo, json};
        } else if (metodo == "POST" || metodo == "PUT") {
            r.body = FBody;
        }
        return r;
    }

    HttpResponse Envia(const HttpRequest& r)
    {
        HttpResponse resposta = HttpClient::send(r);
        if (resposta.failed())
            throw EPravenixTransporte(resposta.error, resposta.errorText);
        return resposta;
    }

    bool Execute(const QByteArray& metodo, bool ignora404)
    {
        // Clearing first keeps an old answer from being read after a failed call: if the first
        // send raises, StatusCode() gives 0.
        FReturn.clear();
        FJSONValue.reset();
        FResposta = HttpResponse();
        bool resultado = false;
        try {
            HttpRequest r = Monta(metodo);
            FResposta = Envia(r);
            if (FResposta.status == 403 && TFileManagerRequest::RenovarToken()) {
                // Only the Authorization header is replaced, so the retry carries the same body
                // and parts. If the second send raises, FResposta still holds the 403.
                r.headers.removeIf([](const auto& h) { return h.first.compare("Authorization", Qt::CaseInsensitive) == 0; });
                r.headers.append(qMakePair(QByteArray("Authorization"), TFileManagerConfig::GetInstance().AccessToken().toUtf8()));
                FResposta = Envia(r);
            }
            const bool ignorado = ignora404 && FResposta.status == 404;
            resultado = sucesso(FResposta.status) || ignorado;
            if (ehJson(FResposta)) {
                FReturn = QString::fromUtf8(FResposta.body);
                if (FDataSet)
                    Carrega(ignorado);
                if (FResponse)
                    resultado = Verifica(ignorado);
            }
        } catch (const std::exception& e) {
            // An ignored 404 counts as success even when handling its body raised.
            if (ignora404 && FResposta.status == 404)
                return true;
            if (!FResponse)
                throw;
            FResponse->Error(QString::fromUtf8(e.what()), QString());
            return false;
        }
        return resultado;
    }

    // The answer rows into the dataset; an ignored 404 leaves it open and empty.
    void Carrega(bool ignorado)
    {
        MemDataSet& ds = *FDataSet;
        // A closed dataset is opened only when it has field definitions; without them it stays
        // closed.
        if (ignorado) {
            if (ds.Active())
                ds.EmptyDataSet();
            else if (!ds.FieldDefs().empty())
                ds.CreateDataSet();
            return;
        }
        if (FReturn.trimmed().isEmpty())
            return;
        const std::optional<Json::Value> v = Json::Parse(FResposta.body);
        CarregaJsonDataSet(ds, v ? *v : Json::Value());
        // Opens a dataset the loader left closed, so that declared fields are enough to get an
        // open one.
        if (!ds.Active() && !ds.FieldDefs().empty())
            ds.CreateDataSet();
    }

    // The answer check with the response attached: true when no error was recorded.
    bool Verifica(bool ignorado)
    {
        // Even with a good status the result depends on what the response already holds: an error
        // recorded by an earlier call makes this return false.
        if (sucesso(FResposta.status) || ignorado)
            return FResponse->IsSuccess();
        if (!FDataSet) {
            const std::optional<Json::Value> v = Json::Parse(FResposta.body);
            if (v && v->is_object() && v->contains("error") && (*v)["error"].is_string())
                FResponse->Error(Json::ValueText((*v)["error"]), QString());
            return FResponse->IsSuccess();
        }
        MemDataSet& ds = *FDataSet;
        if (ds.Active()) {
            // Cached updates are off while the error rows are removed, and the caller's setting
            // comes back afterwards. The loop ends with the dataset empty.
            const bool cached = ds.CachedUpdates;
            ds.CachedUpdates = false;
            ds.Last();
            while (!ds.IsEmpty()) {
                const Field* erro = ds.FindField(QStringLiteral("error"));
                FResponse->Error(erro ? erro->AsString() : kSemCampoErro, QString());
                ds.Delete();
                ds.Last();
            }
            ds.CachedUpdates = cached;
        }
        return FResponse->IsSuccess();
    }

    IResponse FResponse;
    QByteArray FBody;
    bool FTemCorpo = false;
    QStringList FQueryParams;
    QString FFile;
    MemDataSet* FDataSet = nullptr;
    std::optional<Json::Value> FJSONValue;
    QString FResource;
    QString FReturn;
    HttpResponse FResposta;
};

} // namespace

IFileManagerRequest TFileManagerRequest::New(IResponse AResponse)
{
    return std::make_shared<FileManagerRequest>(std::move(AResponse));
}

// A blank resource gives the base unchanged, with no slash added. Otherwise "a/" and "/b", "a" and
// "b", or "a" and "/b" all give "a/b".
QString TFileManagerRequest::Junta(const QString& base, const QString& recurso)
{
    if (recurso.trimmed().isEmpty())
        return base;
    const bool barraBase = base.endsWith(u'/');
    const bool barraRecurso = recurso.startsWith(u'/');
    if (barraBase && barraRecurso)
        return base + recurso.mid(1);
    if (!barraBase && !barraRecurso)
        return base + u'/' + recurso;
    return base + recurso;
}

bool TFileManagerRequest::RenovarToken()
{
    TFileManagerConfig& config = TFileManagerConfig::GetInstance();
    HttpRequest r = TFunctions::GetNewHTTPRequest("GET", config.AuthServerURL() + QStringLiteral("/refresh"));
    // The refresh token has to replace any access token already set on the request; names are
    // compared without case because HTTP header names ignore it.
    r.headers.removeIf([](const auto& h) { return h.first.compare("Authorization", Qt::CaseInsensitive) == 0; });
    r.headers.append(qMakePair(QByteArray("Authorization"), config.RefreshToken().toUtf8()));
    const HttpResponse resposta = HttpClient::send(r);
    if (resposta.failed())
        throw EPravenixTransporte(resposta.error, resposta.errorText);
    // A 204 is not enough here, unlike for the verbs, because the new token is read from the body.
    if (resposta.status != 200)
        return false;
    const std::optional<Json::Value> v = Json::Parse(resposta.body);
    if (v && v->is_object() && v->contains("access"))
        config.SetAccessToken(Json::ValueText((*v)["access"]));
    return true;
}
