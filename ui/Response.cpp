/*
 * Collects the outcome of a call as a kind, a text and a place for the focus. Recorders that carry
 * a message go through PorNome (with a component name) or PorCampo (with a data field), and both
 * build the shared state through AddMensagem and the focus setters. ReadResponse turns a REST
 * answer into the same recordings, taking its texts from dataset rows, JSON or the raw body. An
 * object starts as Success and keeps what it gathered between calls, so an unrelated sequence
 * needs a new one from TResponse::New.
 */
#include "ui/Response.h"

#include "platform/db/DataSet.h"
#include "platform/db/MemDataSet.h"
#include "platform/http/HttpClient.h"
#include "platform/json/JsonDocument.h"

#include <QObject>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One kind as the readers look for it: coluna serves as dataset column and as JSON key, and
// semCampo is the text recorded when an open dataset lacks that column.
struct TipoLido {
    const char* coluna;
    TResponseType tipo;
    const char* semCampo;
};

// The three kinds a REST answer reports, in the order they are read.
const TipoLido kTipos[] = {
    {"error", TResponseType::Error, "An error happened, but the error field is not declared in the dataset!"},
    {"warning", TResponseType::Warning, "An warning happened, but the warning field is not declared in the dataset!"},
    {"info", TResponseType::Info, "An info happened, but the info field is not declared in the dataset!"},
};

class Response final : public IResponseContract {
public:
    bool GetIniciouTransacao() const override { return FIniciouTransacao; }
    QString GetComponenteFocus() const override { return FComponenteFocus; }
    std::optional<QString> GetFieldFocus() const override { return FFieldFocus; }
    // Warning and Info count as failures as well, since the test is for anything but Success.
    bool IsFailure() const override { return FTipo != TResponseType::Success; }
    bool IsSuccess() const override { return FTipo == TResponseType::Success; }
    QString GetMensagem() const override { return FMensagem; }
    TResponseType GetTipo() const override { return FTipo; }

    // A true condition sets Error even when AMessage is blank, because the call ends in PorNome; a
    // false one leaves earlier recordings untouched.
    IResponseContract& ErrorIf(bool ACondition, const QString& AMessage) override
    {
        if (ACondition)
            Error(AMessage, QString());
        return *this;
    }
    IResponseContract& ErrorIfNot(bool ACondition, const QString& AMessage) override { return ErrorIf(!ACondition, AMessage); }
    IResponseContract& ErrorIfAssigned(const void* AValue, const QString& AMessage) override
    {
        return ErrorIf(AValue != nullptr, AMessage);
    }
    IResponseContract& ErrorIfNotAssigned(const void* AValue, const QString& AMessage) override
    {
        return ErrorIf(AValue == nullptr, AMessage);
    }
    // Text made of spaces alone counts as empty here and in ErrorIfNotEmpty, because both trim
    // before testing.
    IResponseContract& ErrorIfEmpty(const QString& AText, const QString& AMessage) override
    {
        return ErrorIf(AText.trimmed().isEmpty(), AMessage);
    }
    IResponseContract& ErrorIfNotEmpty(const QString& AText, const QString& AMessage) override
    {
        return ErrorIf(!AText.trimmed().isEmpty(), AMessage);
    }

    IResponseContract& Error(const QString& m, const QString& c) override { return PorNome(TResponseType::Error, m, c); }
    IResponseContract& Error(const QString& m, const QObject* c) override { return PorNome(TResponseType::Error, m, nome(c)); }
    IResponseContract& Error(const QString& m, const Field& f) override { return PorCampo(TResponseType::Error, m, f); }
    IResponseContract& Error(const QString& fmt, const Field& f, const QStringList& a) override
    {
        return PorCampo(TResponseType::Error, FormataArgs(fmt, a), f);
    }
    // Sets the kind alone; message and focus gathered so far stay.
    IResponseContract& Error() override { return Tipo(TResponseType::Error); }
    IResponseContract& Warning(const QString& m, const QString& c) override { return PorNome(TResponseType::Warning, m, c); }
    IResponseContract& Warning(const QString& m, const QObject* c) override { return PorNome(TResponseType::Warning, m, nome(c)); }
    IResponseContract& Warning(const QString& m, const Field& f) override { return PorCampo(TResponseType::Warning, m, f); }
    IResponseContract& Warning(const QString& fmt, const Field& f, const QStringList& a) override
    {
        return PorCampo(TResponseType::Warning, FormataArgs(fmt, a), f);
    }
    IResponseContract& Warning() override { return Tipo(TResponseType::Warning); }
    IResponseContract& Info(const QString& m, const QString& c) override { return PorNome(TResponseType::Info, m, c); }
    IResponseContract& Info(const QString& m, const QObject* c) override { return PorNome(TResponseType::Info, m, nome(c)); }
    IResponseContract& Info(const QString& m, const Field& f) override { return PorCampo(TResponseType::Info, m, f); }
    IResponseContract& Info(const QString& fmt, const Field& f, const QStringList& a) override
    {
        return PorCampo(TResponseType::Info, FormataArgs(fmt, a), f);
    }
    IResponseContract& Info() override { return Tipo(TResponseType::Info); }

    bool GetShowMessageOnSucess() const override { return FShowMessageOnSucess; }
    IResponseContract& ReadResponse(const HttpResponse& AResponse, DataSet* ADataSet) override;
    IResponseContract& SetShowMessageOnSucess(bool AValue) override
    {
        FShowMessageOnSucess = AValue;
        return *this;
    }
    // Replaces the text while it is still blank and otherwise appends: "A" then "B" gives "A" CR
    // LF "B". A blank AText after a non-blank message would still add a line break, so PorNome and
    // PorCampo test for blank before calling.
    IResponseContract& AddMensagem(const QString& AText) override
    {
        if (FMensagem.trimmed().isEmpty())
            FMensagem = AText;
        else
            FMensagem += kCrLf + AText;
        return *this;
    }
    IResponseContract& SetFieldFocus(const Field& AField) override
    {
        if (!FFieldFocus)
            FFieldFocus = AField.FieldName();
        return *this;
    }
    IResponseContract& SetComponenteFocus(const QString& AName) override
    {
        if (FComponenteFocus.trimmed().isEmpty())
            FComponenteFocus = AName;
        return *this;
    }
    IResponseContract& SetIniciouTransacao(bool AValue) override
    {
        FIniciouTransacao = AValue;
        return *this;
    }

private:
    // A null component gives an empty name, which does not use up the focus slot: a later
    // non-blank name can still take it.
    static QString nome(const QObject* c) { return c ? c->objectName() : QString(); }

    IResponseContract& Tipo(TResponseType t)
    {
        FTipo = t;
        return *this;
    }

    // The component name is kept only along with a non-blank message; with a blank one the kind
    // changes and the focus does not.
    IResponseContract& PorNome(TResponseType t, const QString& AMessage, const QString& AComponentName)
    {
        FTipo = t;
        if (!AMessage.trimmed().isEmpty()) {
            AddMensagem(AMessage);
            SetComponenteFocus(AComponentName);
        }
        return *this;
    }

    // The blank test must stay ahead of the kind. LeLinhas calls this for each kind of a row, so
    // with error = "Bad" and blank warning and info columns the last two calls return early and
    // the kind stays Error.
    IResponseContract& PorCampo(TResponseType t, const QString& AMessage, const Field& AField)
    {
        if (AMessage.trimmed().isEmpty())
            return *this;
        FTipo = t;
        AddMensagem(AMessage);
        SetFieldFocus(AField);
        return *this;
    }

    void LeLinhas(int status, DataSet& ds);
    void LeJson(const Json::Value& v);

    bool FIniciouTransacao = false;
    QString FComponenteFocus;
    std::optional<QString> FFieldFocus;
    QString FMensagem;
    TResponseType FTipo = TResponseType::Success;
    bool FShowMessageOnSucess = true;
};

// Consumes the dataset: reads the last row, deletes it and repeats until none is left. Two rows
// with field errors "A" and "B" therefore give "B" CR LF "A", and the focus goes to the field
// named by the second row.
void Response::LeLinhas(int status, DataSet& ds)
{
    auto* memoria = dynamic_cast<MemDataSet*>(&ds);
    if (memoria)
        memoria->CachedUpdates = false;
    ds.Last();
    while (!ds.IsEmpty()) {
        if (status != 404) {
            for (const TipoLido& t : kTipos) {
                const QString coluna = QString::fromLatin1(t.coluna);
                const Field* campo = ds.FindField(QStringLiteral("field"));
                if (campo && !campo->AsString().trimmed().isEmpty()) {
                    // The kind's column and the named field must exist: the dataset raises otherwise.
                    const QString mensagem = ds.FieldByName(coluna).AsString();
                    PorCampo(t.tipo, mensagem, ds.FieldByName(campo->AsString()));
                } else if (const Field* f = ds.FindField(coluna)) {
                    PorNome(t.tipo, f->AsString(), QString());
                } else {
                    // A missing column is reported as an Error whichever kind it belongs to.
                    PorNome(TResponseType::Error, QString::fromLatin1(t.semCampo), QString());
                }
            }
        }
        ds.Delete();
        // Moves to the new last row after the delete, which keeps the reading order.
        ds.Last();
    }
    if (memoria)
        memoria->CachedUpdates = true;
}

// Kinds form the outer loop, so messages are grouped by kind and not by element:
// [{"warning":"W"},{"error":"E"}] gives "E" CR LF "W" with the kind Warning, recorded last.
// Elements that are not objects are skipped.
void Response::LeJson(const Json::Value& v)
{
    for (const TipoLido& t : kTipos) {
        const auto registra = [&](const Json::Value& o) {
            if (o.is_object() && o.contains(t.coluna))
                PorNome(t.tipo, Json::ValueText(o.at(t.coluna)), QString());
        };
        if (v.is_object()) {
            registra(v);
        } else if (v.is_array()) {
            for (const Json::Value& e : v)
                registra(e);
        }
    }
}

IResponseContract& Response::ReadResponse(const HttpResponse& AResponse, DataSet* ADataSet)
{
    const int s = AResponse.status;
    if (s == 200 || s == 201 || s == 202 || s == 204)
        return *this;
    // An open dataset takes precedence: the body is then not looked at.
    if (ADataSet && ADataSet->Active()) {
        LeLinhas(s, *ADataSet);
        return *this;
    }
    const QByteArray tipo = AResponse.header("Content-Type");
    // A substring test, so a header with parameters such as "application/json; charset=utf-8"
    // matches too.
    if (!tipo.contains("application/json")) {
        PorNome(TResponseType::Error, QStringLiteral("Erro ao realizar a requisição!") + kCrLf + QString::fromUtf8(AResponse.body),
                QString());
        return *this;
    }
    if (const std::optional<Json::Value> v = Json::Parse(AResponse.body))
        LeJson(*v);
    return *this;
}

} // namespace

IResponse TResponse::New()
{
    return std::make_shared<Response>();
}

// One pass from left to right, so a "%s" inside an inserted argument is not expanded again. "%s:
// %d%%" with "A" and "5" gives "A: 5%". A placeholder without an argument becomes empty text, and
// surplus arguments are ignored.
QString FormataArgs(const QString& AFormat, const QStringList& AArgs)
{
    QString r;
    qsizetype proximo = 0;
    for (qsizetype i = 0; i < AFormat.size(); ++i) {
        const QChar c = AFormat[i];
        if (c == u'%' && i + 1 < AFormat.size()) {
            const QChar e = AFormat[i + 1];
            if (e == u'%') {
                r += u'%';
                ++i;
                continue;
            }
            if (e == u's' || e == u'd') {
                r += proximo < AArgs.size() ? AArgs[proximo] : QString();
                ++proximo;
                ++i;
                continue;
            }
        }
        // Reached also by a lone "%" at the end and by other sequences such as "%x", which are
        // copied as they stand.
        r += c;
    }
    return r;
}
