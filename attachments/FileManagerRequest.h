#pragma once
// The one-shot request of every JSON call and upload to the file API. The URL is the file-server
// URL of TFileManagerConfig, "/" when neither side has one, the resource, then "?" and the query
// parameters in the order added, joined with "&" (each name and value percent-encoded on its own,
// once). The client is TFunctions::GetNewHTTPRequest (the file API's token, else HTTP Basic with
// the fallback login).
//
// A 403 renews the access token once (GET <auth URL>/refresh with the refresh token; the answer's
// "access" becomes the access token) and sends the call once more; a second 403 is the answer. A
// call succeeds with 200 or 204; Get(true) also takes a 404 as success (the dataset is then left
// empty). A JSON answer (media type "application/json") is kept as text, loaded into the attached
// dataset and, with an IResponse attached, checked: the "error" of an answer object, or the
// "error" field of each row of the dataset (last row first, each row deleted), is recorded and the
// call then fails. Without an IResponse a failed exchange raises EPravenixTransporte; with one,
// its text is recorded and the verb returns False. Used by one thread for its whole life.
#include "platform/db/MemDataSet.h"
#include "platform/json/JsonDocument.h"
#include "ui/Response.h"

#include <QString>
#include <memory>

class IFileManagerRequestContract {
public:
    virtual ~IFileManagerRequestContract() = default;

    // The JSON text of the value (object or array) becomes the body.
    virtual IFileManagerRequestContract& AddBody(const Json::Value& AValue) = 0;
    // The next POST sends this file as a multipart upload ("file" the file, "json" the body).
    virtual IFileManagerRequestContract& AddFile(const QString& APath) = 0;
    virtual IFileManagerRequestContract& AddParam(const QString& AName, const QString& AValue) = 0;
    virtual IFileManagerRequestContract& ClearBody() = 0;
    virtual IFileManagerRequestContract& ClearParams() = 0;
    virtual IFileManagerRequestContract& Clear() = 0;
    // The JSON answer parsed once (as UTF-8): an object when the trimmed text starts with "{", an
    // array with "["; otherwise raises "The return content is not a valid JSON value.".
    virtual const Json::Value& JSONValue() = 0;
    virtual IFileManagerRequestContract& Resource(const QString& AValue) = 0;
    // The dataset the answer rows go into (not owned).
    virtual IFileManagerRequestContract& DataSetAdapter(MemDataSet* ADataSet) = 0;
    virtual bool Get(bool AIgnoreNotFound = false) = 0;
    virtual bool Delete() = 0;
    virtual bool Post() = 0;
    virtual bool Put() = 0;

    // The URL the verbs send to, and the status of the last answer (0 before any).
    virtual QString Url() const = 0;
    virtual int StatusCode() const = 0;
};

using IFileManagerRequest = std::shared_ptr<IFileManagerRequestContract>;

class TFileManagerRequest {
public:
    static IFileManagerRequest New(IResponse AResponse = nullptr);
    // Renews the file API's access token with its refresh token; True exactly when the answer was 200.
    static bool RenovarToken();
    // The base URL and the resource joined with one "/" added only when neither side has one.
    static QString Junta(const QString& base, const QString& recurso);
};

inline const QString kSemCampoErro = QStringLiteral("An error happened, but the error field is not declared in the dataset!");
