#pragma once
// The one request object of every JSON call to the document-flow REST service. A call is
// BaseURL + Resource (+ "/" + ResourceSuffix) with the query parameters, sent with a verb; the
// verbs return True when the final status is below 400. Policy shared by all calls: an answer 403
// renews the access token once with the refresh token (GET "api/auth/refresh") and sends the same
// request once more; a 403 on that second sending is the answer.
//
// A failed exchange raises EPravenixTransporte; a renewal answered 200 without "access" raises
// EPravenixConversao. TLS peers are always verified (platform/http). Connect and read time-out:
// 120000 ms. Used by one thread at a time; the configuration it reads is shared (TPravenixConfig).
#include "platform/db/MemDataSet.h"
#include "platform/json/JsonDocument.h"

#include <QByteArray>
#include <QString>
#include <memory>

class IPravenixRequestContract {
public:
    virtual ~IPravenixRequestContract() = default;

    // The JSON body (content type "application/json").
    virtual IPravenixRequestContract& AddBody(Json::Value aBody) = 0;
    // Adds or replaces a header; ignored when the trimmed name or value is empty. Header values
    // are sent as given (never URL-encoded).
    virtual IPravenixRequestContract& AddHeader(const QString& aName, const QString& aValue) = 0;
    // A multipart file part from the bytes (copied): file name = field name, no content type.
    virtual IPravenixRequestContract& AddFile(const QString& aFieldName, const QByteArray& aContent) = 0;
    // Adds or replaces a query parameter; ignored when the trimmed name or value is empty.
    virtual IPravenixRequestContract& AddParam(const QString& aName, const QString& aValue) = 0;
    // HTTP Basic login of this request (used when no Authorization header is set).
    virtual IPravenixRequestContract& BasicAuthentication(const QString& aUser, const QString& aPassword) = 0;
    virtual IPravenixRequestContract& ClearBody() = 0;
    // Removes the headers of AddHeader and the Authorization header.
    virtual IPravenixRequestContract& ClearHeaders() = 0;
    virtual IPravenixRequestContract& ClearParams() = 0;
    // ClearBody, ClearParams, ClearHeaders.
    virtual IPravenixRequestContract& Clear() = 0;

    // The last answer parsed as JSON; nullptr when it is not JSON (owned by the request).
    virtual const Json::Value* JSONValue() = 0;
    virtual QByteArray RawBytes() const = 0;
    virtual int StatusCode() const = 0;
    virtual QString Content() const = 0;

    virtual IPravenixRequestContract& BaseURL(const QString& aUrl) = 0;
    virtual IPravenixRequestContract& Resource(const QString& aPath) = 0;
    virtual IPravenixRequestContract& ResourceSuffix(const QString& aSuffix) = 0;
    // Dataset that receives the rows of each answer (the array under "data", else the body's
    // object or array); not owned.
    virtual IPravenixRequestContract& DataSetAdapter(MemDataSet* aDataSet) = 0;
    virtual IPravenixRequestContract& Timeout(int aMilliseconds) = 0;

    virtual bool Get() = 0;
    virtual bool Delete() = 0;
    virtual bool Post() = 0;
    virtual bool Put() = 0;
    virtual bool Patch() = 0;
};

using IPravenixRequest = std::shared_ptr<IPravenixRequestContract>;

class TPravenixRequest {
public:
    // A new request; with AUseToken the Authorization header is the configuration's AccessToken
    // at this moment (no header when it is blank).
    static IPravenixRequest New(bool AUseToken = true);
    // Renews the access token with the refresh token; True when the service answered 200.
    static bool RenovarToken();
};
