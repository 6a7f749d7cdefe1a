#pragma once
// Errors of the document-flow client. The texts are Portuguese and go to the user as they are
// (the service's own "error" text where it gave one).
#include "platform/http/HttpClient.h"

#include <QString>
#include <stdexcept>

class EPravenix : public std::runtime_error {
public:
    explicit EPravenix(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& Mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// The exchange itself failed (name lookup, connection, TLS, time-out): the client's error kind,
// never a text to compare.
class EPravenixTransporte : public EPravenix {
public:
    EPravenixTransporte(HttpError tipo, const QString& mensagem) : EPravenix(mensagem), m_tipo(tipo) {}
    HttpError Tipo() const { return m_tipo; }

private:
    HttpError m_tipo;
};

// An answer value that is missing or of another type than the caller reads.
class EPravenixConversao : public EPravenix {
public:
    using EPravenix::EPravenix;
};
