#pragma once
// The outcome of one call (or one sequence of calls) of the attachment code: a kind, the message
// lines gathered so far (joined by CR LF) and where the user's attention belongs (the name of a
// component, or the name of the data field whose editor should get the focus). The file-API code
// fills it; TResponseHandler (ui/ResponseHandler.h) shows it over a window. Qt Core only.
//
// Recording by name (Error/Warning/Info with a component name) always sets the kind, also for a
// blank message, so a failed call with an empty error text is still no success. Recording by field
// changes nothing for a blank message. The last recording sets the kind; the first non-blank
// component name and the first field stay.
//
// A response has no lock: one thread fills it, another reads it after the filling has finished.
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class DataSet;
class Field;
class QObject;
struct HttpResponse;

enum class TResponseType { Success = 0, Error = 1, Warning = 2, Info = 3 };

class IResponseContract {
public:
    virtual ~IResponseContract() = default;

    virtual bool GetIniciouTransacao() const = 0;
    virtual QString GetComponenteFocus() const = 0;
    // Name of the first field recorded; none when no field was recorded.
    virtual std::optional<QString> GetFieldFocus() const = 0;
    virtual bool IsFailure() const = 0;
    virtual bool IsSuccess() const = 0;
    virtual QString GetMensagem() const = 0;
    virtual TResponseType GetTipo() const = 0;

    virtual IResponseContract& ErrorIf(bool ACondition, const QString& AMessage) = 0;
    virtual IResponseContract& ErrorIfNot(bool ACondition, const QString& AMessage) = 0;
    virtual IResponseContract& ErrorIfAssigned(const void* AValue, const QString& AMessage) = 0;
    virtual IResponseContract& ErrorIfNotAssigned(const void* AValue, const QString& AMessage) = 0;
    virtual IResponseContract& ErrorIfEmpty(const QString& AText, const QString& AMessage) = 0;
    virtual IResponseContract& ErrorIfNotEmpty(const QString& AText, const QString& AMessage) = 0;

    virtual IResponseContract& Error(const QString& AMessage, const QString& AComponentName) = 0;
    virtual IResponseContract& Error(const QString& AMessage, const QObject* AComponent) = 0;
    virtual IResponseContract& Error(const QString& AMessage, const Field& AField) = 0;
    // AFormat with "%s"/"%d" filled from AArgs in order ("%%" is a percent sign), then by field.
    virtual IResponseContract& Error(const QString& AFormat, const Field& AField, const QStringList& AArgs) = 0;
    virtual IResponseContract& Error() = 0;
    virtual IResponseContract& Warning(const QString& AMessage, const QString& AComponentName) = 0;
    virtual IResponseContract& Warning(const QString& AMessage, const QObject* AComponent) = 0;
    virtual IResponseContract& Warning(const QString& AMessage, const Field& AField) = 0;
    virtual IResponseContract& Warning(const QString& AFormat, const Field& AField, const QStringList& AArgs) = 0;
    virtual IResponseContract& Warning() = 0;
    virtual IResponseContract& Info(const QString& AMessage, const QString& AComponentName) = 0;
    virtual IResponseContract& Info(const QString& AMessage, const QObject* AComponent) = 0;
    virtual IResponseContract& Info(const QString& AMessage, const Field& AField) = 0;
    virtual IResponseContract& Info(const QString& AFormat, const Field& AField, const QStringList& AArgs) = 0;
    virtual IResponseContract& Info() = 0;

    virtual bool GetShowMessageOnSucess() const = 0;
    // Reads the outcome of a REST call: nothing for 200, 201, 202 and 204; otherwise the rows of
    // ADataSet when it is given and open (read from the last to the first and deleted; a 404 only
    // empties it), else the "error", "warning" and "info" texts of a JSON answer (object or array
    // of objects), else "Erro ao realizar a requisição!" CR LF and the answer text. A row whose
    // "field" names a field the dataset lacks raises the dataset's error.
    virtual IResponseContract& ReadResponse(const HttpResponse& AResponse, DataSet* ADataSet) = 0;
    virtual IResponseContract& SetShowMessageOnSucess(bool AValue) = 0;
    virtual IResponseContract& AddMensagem(const QString& AText) = 0;
    virtual IResponseContract& SetFieldFocus(const Field& AField) = 0;
    virtual IResponseContract& SetComponenteFocus(const QString& AName) = 0;
    virtual IResponseContract& SetIniciouTransacao(bool AValue) = 0;
};

using IResponse = std::shared_ptr<IResponseContract>;

class TResponse {
public:
    static IResponse New();
};

// Delphi-style Format of "%s" and "%d" (each filled from the next argument) and "%%".
QString FormataArgs(const QString& AFormat, const QStringList& AArgs);
