#pragma once
// A person of the document-flow service, with the id and login of the person's internal user.
#include "platform/json/JsonDocument.h"

#include <QString>
#include <cstdint>
#include <memory>

class TPravenixPessoa {
public:
    // "id_pes", "tipo_pes", "documento_pes", "nome_pes", "status_pes" of a row (missing members
    // stay at their defaults; the user's id and login do not come from this conversion).
    static std::unique_ptr<TPravenixPessoa> FromJson(const Json::Value& linha);

    std::int64_t Id() const { return FId; }
    std::int16_t Tipo() const { return FTipo; }
    const QString& Documento() const { return FDocumento; }
    const QString& Nome() const { return FNome; }
    std::int16_t Status() const { return FStatus; }
    std::int64_t IdUsuario() const { return FIdUsuario; }
    void SetIdUsuario(std::int64_t v) { FIdUsuario = v; }
    const QString& Login() const { return FLogin; }
    void SetLogin(const QString& v) { FLogin = v; }

private:
    std::int64_t FId = 0;
    std::int16_t FTipo = 0;
    QString FDocumento;
    QString FNome;
    std::int16_t FStatus = 0;
    std::int64_t FIdUsuario = 0;
    QString FLogin;
};
