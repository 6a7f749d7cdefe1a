/*
 * Plays a reporting service in memory: a login yields a token tied to one codigoUg, and other
 * calls must carry that token. Impl::service() then routes by path to the package calls, the
 * cancellation or, for other paths, the plain document intake. Accepted bodies become
 * CourtRegistro entries, and packages go from open to closed. The base class calls service() with
 * its mutex held; the setters and getters take the same mutex, so they must not be called from
 * inside service().
 */
#include "tests/doubles/court/CourtDouble.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>
#include <openssl/rand.h>

#include <map>

using nlohmann::ordered_json;

const QString CourtDouble::kLoginPath = QStringLiteral("/autenticacao/login");
const QString CourtDouble::kCancelPath = QStringLiteral("/servicosGerais/cancelarPorCodigoRegistroInformacao");
const QByteArray CourtDouble::kPacoteAbertoMensagem =
    QByteArrayLiteral("Existe outra remessa em aberto, finalize antes de iniciar um novo envio.");

namespace {

QByteArray mensagem(const QByteArray& text)
{
    ordered_json j;
    j["mensagem"] = text.toStdString();
    return QByteArray::fromStdString(j.dump());
}

// Both path families lead to the same operation, so a package begun under one can be continued
// under the other.
bool isPackagePath(const QString& path, const QString& operation)
{
    return path == QStringLiteral("/registroscontabeis/") + operation
        || path == QStringLiteral("/v2/registroscontabeis/municipais/") + operation;
}

// Gives two hex digits per byte: 12 bytes make 24 characters.
QString randomHex(int bytes)
{
    QByteArray raw(bytes, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes);
    return QString::fromLatin1(raw.toHex());
}

} // namespace

struct CourtDouble::Impl {
    QString usuario, senha;
    std::map<QString, QString> entidades;          // codigoUg -> tokenAmbiente
    // Entries are not removed, so a token keeps working for the life of the object, even across
    // stop() and start().
    std::map<QString, QString> tokenEntidade;      // access token -> codigoUg
    QStringList tokens;
    QList<CourtRegistro> registros;
    QStringList cancelados;
    QList<CourtPacote> pacotes;
    // One counter serves tokens, packages and registrations, so numbers are unique across them but
    // have gaps within each kind. After one login takes 1, the first accepted document gets 2.
    int sequencia = 0;

    CourtAnswer service(const CourtRequest& r);
};

// What the real service answers. Called with the mutex held.
CourtAnswer CourtDouble::Impl::service(const CourtRequest& r)
{
    if (r.path == kLoginPath) {
        if (r.method != QStringLiteral("POST"))
            return CourtAnswer::json(405, mensagem("Método não permitido."));
        const QString codigoUg = r.param(QStringLiteral("codigoUg"));
        const QString tokenAmbiente = r.param(QStringLiteral("tokenAmbiente"));
        const QString acesso = QString::fromUtf8(r.header("codigoAcesso"));
        const QString senhaEnviada = QString::fromUtf8(r.header("senha"));
        // An empty usuario selects the lenient check. Once it is set, both headers must match
        // exactly.
        const bool loginOk = usuario.isEmpty() ? !acesso.trimmed().isEmpty() && !senhaEnviada.isEmpty()
                                               : acesso == usuario && senhaEnviada == senha;
        const auto ent = entidades.find(codigoUg);
        // Registering a single entity makes the check strict for all: an unlisted codigoUg is then
        // refused, whatever its token.
        const bool entidadeOk = entidades.empty() ? !codigoUg.trimmed().isEmpty() && !tokenAmbiente.trimmed().isEmpty()
                                                  : ent != entidades.end() && ent->second == tokenAmbiente;
        if (!loginOk || !entidadeOk)
            return CourtAnswer::json(401, mensagem("Credenciais inválidas."));
        const QString token = QStringLiteral("tok-%1-%2").arg(++sequencia).arg(randomHex(12));
        tokens.append(token);
        tokenEntidade[token] = codigoUg;
        ordered_json j;
        j["chave"] = token.toStdString();
        return CourtAnswer::json(201, QByteArray::fromStdString(j.dump()));
    }

    // A missing header reads as an empty string, which is no key in the map, so it ends in the
    // same 401 as an unknown token.
    const auto tok = tokenEntidade.find(QString::fromUtf8(r.header("AUTH_TOKEN")));
    if (tok == tokenEntidade.end())
        return CourtAnswer::json(401, mensagem("Token de acesso inválido ou expirado."));
    const QString codigoUg = tok->second;

    // Shared last step of plain documents, partial sends and closing calls, so each of them leaves
    // an entry in registros. With sequencia at 2 after the increment, the ids are 100002 and
    // REG00000002.
    const auto accept = [&](const QByteArray& body) {
        CourtRegistro reg;
        reg.path = r.path;
        reg.codigoUg = codigoUg;
        ++sequencia;
        reg.idRemessaOnline = QString::number(100000 + sequencia);
        reg.codigoRegistroInformacao = QStringLiteral("REG%1").arg(sequencia, 8, 10, QLatin1Char('0'));
        reg.body = body;
        registros.append(reg);
        ordered_json j;
        j["idRemessaOnline"] = 100000 + sequencia;
        j["codigoRegistroInformacao"] = reg.codigoRegistroInformacao.toStdString();
        j["mensagem"] = "Informação recebida com sucesso.";
        return CourtAnswer::json(200, QByteArray::fromStdString(j.dump()));
    };
    // A key works only while its package is open and only for the entity that owns it. The pointer
    // refers into pacotes and would not survive an append to that list; accept() appends to
    // registros, so callers may use both.
    const auto openPackage = [&](const QString& chave) -> CourtPacote* {
        for (auto& p : pacotes) {
            if (p.chave == chave && p.aberto && p.codigoUg == codigoUg)
                return &p;
        }
        return nullptr;
    };

    // Handled ahead of the POST and JSON checks because its input is in the query: an empty body
    // does not parse and would be refused below.
    if (isPackagePath(r.path, QStringLiteral("iniciarEnvio"))) {
        const QString anoMes = r.param(QStringLiteral("anoMes"));
        // Four digits of year and a month from 01 to 12: 202412 passes, 202413 and 20241 do not.
        static const QRegularExpression period(QStringLiteral("^\\d{4}(0[1-9]|1[0-2])$"));
        if (!period.match(anoMes).hasMatch())
            return CourtAnswer::json(400, mensagem("Parâmetro anoMes inválido."));
        // An entity can start a package only when it has none open. The refusal carries the key of
        // the open one, which lets the client close it and try again.
        for (const auto& p : pacotes) {
            if (p.codigoUg == codigoUg && p.aberto) {
                ordered_json j;
                j["mensagem"] = kPacoteAbertoMensagem.toStdString();
                j["objetoErro"] = ordered_json::array({p.chave.toStdString()});
                return CourtAnswer::json(400, QByteArray::fromStdString(j.dump()));
            }
        }
        CourtPacote p;
        p.chave = QStringLiteral("pac-%1-%2").arg(++sequencia).arg(randomHex(8));
        p.codigoUg = codigoUg;
        p.anoMes = anoMes;
        pacotes.append(p);
        ordered_json j;
        j["chavePacote"] = p.chave.toStdString();
        return CourtAnswer::json(201, QByteArray::fromStdString(j.dump()));
    }

    // With exceptions turned off, bad JSON gives a discarded value instead of a throw. It is
    // tested only after the method, so a GET gets 404 whatever its body holds.
    const auto parsed = ordered_json::parse(r.body.constData(), r.body.constData() + r.body.size(), nullptr, false);
    if (r.method != QStringLiteral("POST"))
        return CourtAnswer::json(404, mensagem("Recurso não encontrado."));
    if (parsed.is_discarded())
        return CourtAnswer::json(400, mensagem("JSON inválido."));

    if (isPackagePath(r.path, QStringLiteral("enviarParcial"))) {
        CourtPacote* p = openPackage(r.param(QStringLiteral("chavePacote")));
        if (!p)
            return CourtAnswer::json(400, mensagem("Chave de pacote inválida ou pacote finalizado."));
        if (!parsed.is_array())
            return CourtAnswer::json(400, mensagem("O envio parcial espera uma lista de registros."));
        // Counted only after the key and the list check pass, so refused parts leave the count
        // alone.
        ++p->partes;
        return accept(r.body);
    }
    if (isPackagePath(r.path, QStringLiteral("finalizarEnvio"))) {
        // Here the key comes from the body, not the query. The type is checked before get, which
        // would throw on a value that is not a string.
        CourtPacote* p = parsed.is_object() && parsed.contains("chavePacote") && parsed["chavePacote"].is_string()
            ? openPackage(QString::fromStdString(parsed["chavePacote"].get<std::string>()))
            : nullptr;
        if (!p)
            return CourtAnswer::json(400, mensagem("Chave de pacote inválida ou pacote finalizado."));
        // From here openPackage() no longer finds the key: a second closing call gets 400, and the
        // entity may start a new package.
        p->aberto = false;
        p->finalizacao = r.body;
        return accept(r.body);
    }
    if (r.path == kCancelPath) {
        // A missing or non-string code becomes empty and matches no registration, since stored
        // codes start with REG.
        const std::string codigo = parsed.is_object() && parsed.contains("codigoRegistro") && parsed["codigoRegistro"].is_string()
            ? parsed["codigoRegistro"].get<std::string>() : std::string();
        const bool justificado = parsed.is_object() && parsed.contains("justificativa") && parsed["justificativa"].is_string()
            && !parsed["justificativa"].get<std::string>().empty();
        // Tested before the lookup, so a request with neither a justification nor a known code
        // reports the justification.
        if (!justificado)
            return CourtAnswer::json(400, mensagem("Justificativa não informada."));
        // The registration stays in registros; only its code is added to cancelados. Repeating the
        // call finds the code there and falls through to the 400.
        for (const auto& reg : registros) {
            if (reg.codigoRegistroInformacao.toStdString() == codigo && !cancelados.contains(reg.codigoRegistroInformacao)) {
                cancelados.append(reg.codigoRegistroInformacao);
                return CourtAnswer::json(200, mensagem("Registro cancelado com sucesso."));
            }
        }
        return CourtAnswer::json(400, mensagem("Registro não encontrado ou já cancelado."));
    }
    // Outside partial sends a document must be an object; a top-level array or number is refused.
    if (!parsed.is_object())
        return CourtAnswer::json(400, mensagem("O documento deve ser um objeto JSON."));
    return accept(r.body);
}

CourtDouble::CourtDouble(Mode mode) : LoopbackDouble(mode, QStringLiteral("court double")), d(std::make_unique<Impl>()) {}

CourtDouble::~CourtDouble()
{
    // Impl is destroyed before the base destructor runs, so the server has to be stopped here,
    // while service() can still reach it.
    stop();
}

CourtAnswer CourtDouble::service(const CourtRequest& r)
{
    return d->service(r);
}

void CourtDouble::setRepresentante(const QString& usuario, const QString& senha)
{
    std::lock_guard lock(mutex());
    d->usuario = usuario;
    d->senha = senha;
}

// Adding the same codigoUg again replaces its token. Access tokens already issued keep working.
void CourtDouble::addEntidade(const QString& codigoUg, const QString& tokenAmbiente)
{
    std::lock_guard lock(mutex());
    d->entidades[codigoUg] = tokenAmbiente;
}

// Puts an open package in place without the period and single-package checks of iniciarEnvio. A
// later iniciarEnvio for this codigoUg is then refused with this key.
void CourtDouble::abrirPacote(const QString& codigoUg, const QString& anoMes, const QString& chave)
{
    std::lock_guard lock(mutex());
    CourtPacote p;
    p.chave = chave;
    p.codigoUg = codigoUg;
    p.anoMes = anoMes;
    d->pacotes.append(p);
}

QStringList CourtDouble::tokens() const
{
    std::lock_guard lock(mutex());
    return d->tokens;
}

// Returns a copy, including partial sends and closing calls, in the order accepted.
QList<CourtRegistro> CourtDouble::registros() const
{
    std::lock_guard lock(mutex());
    return d->registros;
}

QStringList CourtDouble::cancelados() const
{
    std::lock_guard lock(mutex());
    return d->cancelados;
}

QList<CourtPacote> CourtDouble::pacotes() const
{
    std::lock_guard lock(mutex());
    return d->pacotes;
}

