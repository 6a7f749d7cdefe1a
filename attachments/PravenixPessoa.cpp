/*
 * Converts one row leniently: a row that is no object, or a member of another type, leaves
 * defaults instead of raising, unlike the getters of PravenixJson.
 */
#include "attachments/PravenixPessoa.h"

std::unique_ptr<TPravenixPessoa> TPravenixPessoa::FromJson(const Json::Value& linha)
{
    auto p = std::make_unique<TPravenixPessoa>();
    if (!linha.is_object())
        return p;
    // One lambda serves the 64-bit id and the 16-bit fields; the reference is stripped from the
    // field's type so that the cast yields a plain value.
    const auto inteiro = [&](const char* chave, auto& campo) {
        const auto it = linha.find(chave);
        if (it != linha.end() && it->is_number_integer())
            campo = static_cast<std::remove_reference_t<decltype(campo)>>(it->template get<std::int64_t>());
    };
    const auto texto = [&](const char* chave, QString& campo) {
        const auto it = linha.find(chave);
        if (it != linha.end() && it->is_string())
            campo = QString::fromStdString(it->template get<std::string>());
    };
    inteiro("id_pes", p->FId);
    inteiro("tipo_pes", p->FTipo);
    texto("documento_pes", p->FDocumento);
    texto("nome_pes", p->FNome);
    inteiro("status_pes", p->FStatus);
    return p;
}
