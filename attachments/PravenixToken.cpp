/*
 * Fills the fields directly instead of through the setters, so the tokens keep the answer's text
 * without the "Bearer " prefix; an answer that is no object gives two empty texts.
 */
#include "attachments/PravenixToken.h"

std::unique_ptr<TPravenixToken> TPravenixToken::FromJson(const Json::Value& resposta)
{
    auto t = std::make_unique<TPravenixToken>();
    const auto texto = [&](const char* chave) {
        if (!resposta.is_object())
            return QString();
        const auto it = resposta.find(chave);
        return it != resposta.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    t->FAccess = texto("access");
    t->FRefresh = texto("refresh");
    return t;
}
