#pragma once
// The HTTP client of file transfers and file-API calls: one per call, 15-minute connect and read
// time-outs, "Connection: Keep-Alive", the fixed browser user agent, UTF-8 content, redirects
// followed, error statuses returned (never raised). Authorization: the configuration's access
// token when it is not blank, else HTTP Basic with the installation's fallback login.
#include "platform/http/HttpClient.h"

#include <QString>

// `url` is encoded by the client; `tipoConteudo` (without charset) may be empty (multipart forms
// set their own). The token is the document-flow configuration's access token.
HttpRequest NovoClienteHTTP(const QByteArray& metodo, const QString& url, const QByteArray& tipoConteudo);
// The same with the Authorization value given: `token` when it is not blank, else the fallback login.
HttpRequest NovoClienteHTTP(const QByteArray& metodo, const QString& url, const QByteArray& tipoConteudo,
                            const QString& token);

// "Basic " + Base64 of "usuario:senha" (UTF-8).
QByteArray AutorizacaoBasica(const QString& usuario, const QString& senha);
