/*
 * Reads parsed answers by key through one lookup, membro, which gives the getters a pointer into
 * the caller's value or nullptr. The strict getters turn an absent or wrongly typed member into
 * EPravenixConversao through falta, while Erro and Dados fall back quietly. What they return by
 * reference or pointer lives only as long as the answer it came from.
 */
#include "attachments/PravenixJson.h"

#include "attachments/PravenixErro.h"

namespace PravenixJson {

namespace {
// Being noreturn, it lets the getters dereference the member right after their check and lets
// Int64 end without a return.
[[noreturn]] void falta(const char* chave, const char* tipo)
{
    throw EPravenixConversao(QStringLiteral("Valor \"%1\" ausente ou não é %2 na resposta do serviço")
                                 .arg(QString::fromUtf8(chave), QString::fromUtf8(tipo)));
}

// A value that is no object counts as having no members, so callers need no check of their own.
const Json::Value* membro(const Json::Value& v, const char* chave)
{
    if (!v.is_object())
        return nullptr;
    const auto it = v.find(chave);
    return it == v.end() ? nullptr : &*it;
}
} // namespace

QString Texto(const Json::Value& v, const char* chave)
{
    const Json::Value* m = membro(v, chave);
    if (!m || !m->is_string())
        falta(chave, "texto");
    return QString::fromStdString(m->get<std::string>());
}

std::int64_t Int64(const Json::Value& v, const char* chave)
{
    const Json::Value* m = membro(v, chave);
    if (m && m->is_number_integer())
        return m->get<std::int64_t>();
    // Identifiers may come as text: " 42 " gives 42, while "4.5" or "" fails the conversion and
    // falls through to falta.
    if (m && m->is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(m->get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    falta(chave, "número inteiro");
}

int Inteiro(const Json::Value& v, const char* chave)
{
    const std::int64_t n = Int64(v, chave);
    // Checked while still 64 bits wide, because the cast would change the number: 2147483647
    // passes, 2147483648 raises.
    if (n < INT32_MIN || n > INT32_MAX)
        falta(chave, "número inteiro de 32 bits");
    return static_cast<int>(n);
}

bool Booleano(const Json::Value& v, const char* chave)
{
    const Json::Value* m = membro(v, chave);
    if (!m || !m->is_boolean())
        falta(chave, "lógico");
    return m->get<bool>();
}

const Json::Value& Array(const Json::Value& v, const char* chave)
{
    const Json::Value* m = membro(v, chave);
    if (!m || !m->is_array())
        falta(chave, "lista");
    return *m;
}

QString Erro(const Json::Value* resposta, const QString& padrao)
{
    const Json::Value* m = resposta ? membro(*resposta, "error") : nullptr;
    if (!m || m->is_null())
        return padrao;
    return Json::ValueText(*m);
}

const Json::Value* Dados(const Json::Value* resposta)
{
    const Json::Value* m = resposta ? membro(*resposta, "data") : nullptr;
    return m && m->is_array() ? m : nullptr;
}

std::optional<Json::Value> ParseObjeto(const QByteArray& texto)
{
    // Text that does not parse passes through as nullopt; only valid JSON of another kind, such as
    // [1], raises.
    auto v = Json::Parse(texto);
    if (v && !v->is_object())
        throw EPravenixConversao(QStringLiteral("A resposta não é um objeto JSON"));
    return v;
}

std::optional<Json::Value> ParseArray(const QByteArray& texto)
{
    auto v = Json::Parse(texto);
    if (v && !v->is_array())
        throw EPravenixConversao(QStringLiteral("A resposta não é uma lista JSON"));
    return v;
}

void SubstituiPar(Json::Value& objeto, const std::string& nome, const QString& valor)
{
    // The erase moves the pair to the end; assigning to an existing key would leave it in its old
    // place.
    objeto.erase(nome);
    objeto[nome] = valor.toStdString();
}

} // namespace PravenixJson
