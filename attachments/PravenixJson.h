#pragma once
// Reading the document-flow service's answers: typed getters by key that raise
// EPravenixConversao for a missing value or one of another type, the "error" text with a default,
// the optional "data" array, and the small JSON utilities shared with the file manager.
#include "platform/json/JsonDocument.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace PravenixJson {

QString Texto(const Json::Value& v, const char* chave);
std::int64_t Int64(const Json::Value& v, const char* chave);   // a number, or a text of digits
int Inteiro(const Json::Value& v, const char* chave);
bool Booleano(const Json::Value& v, const char* chave);
const Json::Value& Array(const Json::Value& v, const char* chave);

// "error" of an answer object; the default when there is no answer, no such key or a null.
QString Erro(const Json::Value* resposta, const QString& padrao = QString());
// The array under "data"; nullptr when there is none.
const Json::Value* Dados(const Json::Value* resposta);

// A text parsed as an object / as an array: nullopt when it does not parse; a value of the other
// kind raises EPravenixConversao.
std::optional<Json::Value> ParseObjeto(const QByteArray& texto);
std::optional<Json::Value> ParseArray(const QByteArray& texto);
// Replaces the pair `nome` of the object by a text pair of that name at the end.
void SubstituiPar(Json::Value& objeto, const std::string& nome, const QString& valor);

} // namespace PravenixJson
