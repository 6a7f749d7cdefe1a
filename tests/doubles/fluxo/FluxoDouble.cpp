/*
 * Plays a document-flow web service from memory: users and tokens under /api/auth/, flows under
 * /api/fluxo/, records, folders and files under /api/files/. The base class hands a request to
 * service(), which may answer with a periodic failure and otherwise passes it to Impl::servico()
 * for routing by path prefix. The state is a set of lists in Impl, seeded by the add and set
 * methods and changed by the requests themselves, so a test can post something and read it back
 * through an accessor. service() runs with mutex() already held, while the seeding and reading
 * methods take it themselves; nothing inside Impl locks.
 */
#include "tests/doubles/fluxo/FluxoDouble.h"


#include <QFileInfo>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <map>

using nlohmann::ordered_json;

namespace {

// ordered_json keeps keys in insertion order, so the fields go out in the order in which the
// handlers list them.
QByteArray json(const ordered_json& j)
{
    return QByteArray::fromStdString(j.dump());
}

// Refusals share one shape, an object with the text under "error", whatever the status.
CourtAnswer erro(int status, const char* texto)
{
    return CourtAnswer::json(status, json(ordered_json{{"error", texto}}));
}

CourtAnswer ok(const ordered_json& j, int status = 200)
{
    return CourtAnswer::json(status, json(j));
}

// nlohmann/json takes std::string and not QString; toStdString() gives the UTF-8 that dump()
// requires, as it throws on other bytes.
std::string s(const QString& t)
{
    return t.toStdString();
}

// Drops punctuation so that two spellings of a document compare equal: "12.345-6" and "123456"
// both give "123456".
QString digitos(const QString& t)
{
    QString d;
    for (QChar c : t)
        if (c.isDigit())
            d += c;
    return d;
}

// "a,eq,1;b,eq,x" -> {a: 1, b: x}
std::map<QString, QString> campos(const QString& texto)
{
    std::map<QString, QString> m;
    for (const QString& f : texto.split(u';', Qt::SkipEmptyParts)) {
        const QStringList p = f.split(u',');
        // Whatever follows the second comma belongs to the value: "nome,eq,a,b" gives nome =
        // "a,b". Terms with fewer than three parts or an operator other than eq are dropped and so
        // filter nothing. A repeated name keeps its last value.
        if (p.size() >= 3 && p[1] == u"eq")
            m[p[0]] = p.mid(2).join(u',');
    }
    return m;
}

std::optional<ordered_json> corpoJson(const CourtRequest& r)
{
    // With exceptions turned off, a malformed or empty body comes back as a discarded value. It
    // becomes nullopt here, so a handler can answer with a refusal instead of letting an exception
    // out of service().
    const auto j = ordered_json::parse(r.body.constData(), r.body.constData() + r.body.size(), nullptr, false);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

// "Bearer <token>" whatever the letter case of the scheme.
QString autorizacao(const CourtRequest& r)
{
    QString a = QString::fromUtf8(r.header("Authorization"));
    // The scheme is rewritten so that the result can be compared as plain text with acessosValidos
    // and renovacoes: "bearer acc-1005" becomes "Bearer acc-1005". The prefix has seven
    // characters, hence mid(7). Other schemes pass unchanged.
    if (a.startsWith(QStringLiteral("bearer "), Qt::CaseInsensitive))
        a = QStringLiteral("Bearer ") + a.mid(7);
    return a;
}

// Reads a field as text whatever its JSON type: the number 7 and the string "7" both give "7", so
// ids may arrive either way. An absent key, or a j that is not an object, gives an empty text. A
// JSON null gives "null", which does not count as empty.
QString texto(const ordered_json& j, const char* chave)
{
    // These tests must come before the access: operator[] on a const object has undefined
    // behaviour for an absent key.
    if (!j.is_object() || !j.contains(chave))
        return {};
    const auto& v = j[chave];
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

} // namespace

// The state and the route handlers that work on it. The find methods return pointers into these
// lists, so an append to or a removal from the same list may leave such a pointer dangling; finish
// with it first or look it up again.
struct FluxoDouble::Impl {
    // One entry is both a person and a user: id goes out as id_pes in the people list, idUsuario
    // as id_usr in the auth routes.
    struct Pessoa {
        QString documento;
        std::int64_t id = 0;
        QString nome;
        std::int64_t idUsuario = 0;
        QString login;
        QString senha;
        QList<std::int64_t> grupos; // id_grp of the user's groups
    };
    // grupo is the group whose members may use the system; authorized-systems looks for it in
    // Pessoa::grupos.
    struct Sistema {
        QString sigla;
        std::int64_t id = 0;
        std::int64_t grupo = 0;
    };
    QList<Pessoa> pessoas;
    QList<Sistema> sistemas;
    QString cnpj;
    QString basicoUsuario, basicoSenha;
    int naoLidos = 0;
    // A key made by login/keys/new has an empty login.
    std::map<QString, QString> chaves;       // login key -> login
    QStringList acessos, renovacoes;          // "Bearer ..." issued
    // The tokens autoriza() still accepts. expiraTokens() empties this list but not acessos, which
    // goes on showing what was issued.
    QStringList acessosValidos;
    QList<FluxoCadastro> cadastros;
    QList<FluxoPasta> pastas;
    QList<FluxoArquivo> arquivos;
    // Parent and child folder ids, in that order, kept as text because they are compared with
    // captures from the path.
    QList<QPair<QString, QString>> relacoes;
    QList<QByteArray> fluxos, tramites;
    // The record id from the path, with the origem_cad of a record linked to it.
    QList<QPair<std::int64_t, QString>> relacoesCad;
    QString servidor = QStringLiteral("localhost"), porta = QStringLiteral("3050"), banco = QStringLiteral("velmorask.fdb");
    QString dataInclusao = QStringLiteral("2024-05-10T09:30:00.896-03:00");
    // The same moment as the default dataInclusao, to the millisecond, written in UTC with
    // microseconds: 09:30 at -03:00 is 12:30Z. Record rows carry this form, folder and file rows
    // the other.
    QString dataCadastro = QStringLiteral("2024-05-10T12:30:00.896123Z");
    // falhaCada at 0 turns the periodic failure off; atendidos counts requests only while it is
    // on.
    int falhaCada = 0, statusFalha = 500, atendidos = 0;
    std::int64_t sequencia = 1000;

    // One counter numbers records, folders, files, keys and tokens, so no two of them share a
    // number; the first is 1001. Flows and tramites are numbered by their place in the list
    // instead.
    std::int64_t novoId() { return ++sequencia; }
    Pessoa* pessoaPorUsuario(std::int64_t id)
    {
        for (auto& p : pessoas)
            if (p.idUsuario == id)
                return &p;
        return nullptr;
    }
    FluxoArquivo* arquivo(std::int64_t id)
    {
        for (auto& a : arquivos)
            if (a.id == id)
                return &a;
        return nullptr;
    }
    // Makes a record and its root folder together, so that a new record has somewhere to put
    // files. On a fresh double the record gets 1001 and the folder 1002. With an empty nomePasta
    // the folder is named after origem.
    std::int64_t criaCadastro(const QString& origem, const QString& tabela, const QString& sistema, const QString& nomePasta)
    {
        FluxoCadastro c{novoId(), origem, tabela, sistema};
        cadastros.append(c);
        FluxoPasta raiz;
        raiz.id = novoId();
        raiz.cadastro = c.id;
        raiz.descricao = nomePasta.isEmpty() ? origem : nomePasta;
        raiz.raiz = true;
        pastas.append(raiz);
        return c.id;
    }
    // Gives 0 when the record has no root folder, for instance after that folder was deleted;
    // novoId() never gives 0.
    std::int64_t raizDe(std::int64_t cadastro) const
    {
        for (const auto& p : pastas)
            if (p.cadastro == cadastro && p.raiz)
                return p.id;
        return 0;
    }
    // raiz goes out as "S" or "N", the permission flags as their stored text, and the date is the
    // same for each folder.
    ordered_json linhaPasta(const FluxoPasta& p) const
    {
        return {{"cod_pas", p.id},          {"descr_pas", s(p.descricao)},    {"cod_cad_pas", p.cadastro},
                {"raiz_pas", p.raiz ? "S" : "N"}, {"alterar_pas", s(p.alterar)}, {"excluir_pas", s(p.excluir)},
                {"abrir_pas", s(p.abrir)},  {"criar_pas", s(p.criar)},        {"upload_pas", s(p.upload)},
                {"file_size_pas", p.tamanhoMaximo}, {"dta_inc_pas", s(dataInclusao)}};
    }
    // nome_arq is the stored name if one was given, otherwise the name of the uploaded file.
    // tamanho_arq is taken from conteudo at each call, so it follows a replaced content without
    // further work.
    ordered_json linhaArquivo(const FluxoArquivo& a) const
    {
        return {{"cod_arq", a.id},
                {"cod_pas_arq", a.pasta},
                {"content_type_arq", s(a.contentType)},
                {"nome_arq", s(a.nomeArmazenado.isEmpty() ? a.nome : a.nomeArmazenado)},
                {"descricao_arq", s(a.descricao)},
                {"tamanho_arq", a.conteudo.size()},
                {"download_arq", s(a.download)},
                {"alterar_arq", s(a.alterar)},
                {"excluir_arq", s(a.excluir)},
                {"dta_inc_arq", s(dataInclusao)}};
    }
    FluxoPasta* pasta(std::int64_t id)
    {
        for (auto& p : pastas)
            if (p.id == id)
                return &p;
        return nullptr;
    }
    const FluxoCadastro* cadastro(std::int64_t id) const
    {
        for (const auto& c : cadastros)
            if (c.id == id)
                return &c;
        return nullptr;
    }
    ordered_json linhaCadastro(const FluxoCadastro& c) const
    {
        return {{"cod_cad", c.id},         {"origem_cad", s(c.origem)}, {"tabela_cad", s(c.tabela)},
                {"sistema_cad", s(c.sistema)}, {"dta_inc_cad", s(dataCadastro)}};
    }
    // Flags of a folder from a body that carries them.
    static void flags(FluxoPasta& p, const ordered_json& j)
    {
        // Each key is paired with a pointer to the member it sets, so one loop serves the five
        // flags. A key that is absent or not a string leaves the folder's value as it was.
        for (auto [chave, campo] : {std::pair{"alterar_pas", &FluxoPasta::alterar}, std::pair{"excluir_pas", &FluxoPasta::excluir},
                                    std::pair{"abrir_pas", &FluxoPasta::abrir}, std::pair{"criar_pas", &FluxoPasta::criar},
                                    std::pair{"upload_pas", &FluxoPasta::upload}})
            if (j.is_object() && j.contains(chave) && j[chave].is_string())
                p.*campo = QString::fromStdString(j[chave].get<std::string>());
        // Only an integer sets the limit; 1.5 or the text "500" is ignored.
        if (j.is_object() && j.contains("file_size_pas") && j["file_size_pas"].is_number_integer())
            p.tamanhoMaximo = j["file_size_pas"].get<int>();
    }

    // 0: allowed; otherwise the refusal.
    std::optional<CourtAnswer> autoriza(const CourtRequest& r) const
    {
        // nullopt lets the request through. Wrong Basic credentials and unknown schemes get 401,
        // while a bearer token outside acessosValidos gets 403, so a client can tell an expired
        // token from a bad login.
        const QString a = autorizacao(r);
        if (a.startsWith(QStringLiteral("Basic "))) {
            // mid(6) skips "Basic ". The decoded text is compared whole with user:password, so a
            // colon inside the password needs no parsing. Until setBasico() gives a user that is
            // not empty, no pair is accepted.
            const QString par = QString::fromUtf8(QByteArray::fromBase64(a.mid(6).toLatin1()));
            if (!basicoUsuario.isEmpty() && par == basicoUsuario + u':' + basicoSenha)
                return std::nullopt;
            return erro(401, "Credenciais inválidas");
        }
        if (a.startsWith(QStringLiteral("Bearer "))) {
            if (acessosValidos.contains(a))
                return std::nullopt;
            return erro(403, "Token expirado ou inválido");
        }
        return erro(401, "Não autorizado");
    }

    CourtAnswer servico(const CourtRequest& r);
    CourtAnswer auth(const CourtRequest& r, const QString& p);
    CourtAnswer fluxo(const CourtRequest& r, const QString& p);
    CourtAnswer files(const CourtRequest& r, const QString& p);
};

CourtAnswer FluxoDouble::Impl::servico(const CourtRequest& r)
{
    // Each handler receives the path without its prefix: /api/auth/users/7 becomes users/7, as the
    // prefix has ten characters. The files routes are authorised here in one place; auth() and
    // fluxo() check inside, because both have routes open to a client without a token.
    const QString p = r.path;
    if (p.startsWith(QStringLiteral("/api/auth/")))
        return auth(r, p.mid(10));
    if (p.startsWith(QStringLiteral("/api/fluxo/")))
        return fluxo(r, p.mid(11));
    if (p.startsWith(QStringLiteral("/api/files/"))) {
        if (auto recusa = autoriza(r))
            return *recusa;
        return files(r, p.mid(11));
    }
    if (p.startsWith(QStringLiteral("/web/")) && r.method == u"GET") {
        CourtAnswer a;
        a.contentType = "text/html";
        a.body = "<html><body>Fluxo de documentos</body></html>";
        return a;
    }
    return erro(404, "Recurso não encontrado");
}

CourtAnswer FluxoDouble::Impl::auth(const CourtRequest& r, const QString& p)
{
    // Anchored at both ends, so users/7/authorized-systems does not match the first pattern and
    // the order of the two tests is free. As statics they are built once and shared by later
    // calls.
    static const QRegularExpression usuario(QStringLiteral("^users/(\\d+)$"));
    static const QRegularExpression autorizados(QStringLiteral("^users/(\\d+)/authorized-systems$"));
    const auto filtro = campos(r.param(QStringLiteral("fields")));
    // An absent filter reads as an empty text here, unlike in files(), where it is nullopt.
    // systems and groups then find no ordinary entry, while authorized-systems takes it as no
    // restriction.
    const auto campo = [&](const char* nome) {
        const auto it = filtro.find(QString::fromLatin1(nome));
        return it == filtro.end() ? QString() : it->second;
    };

    if (p == u"anonymous" || p == u"ping")
        return ok(ordered_json::object());
    // First step of a login: user and password give a key. The GET on the same path then trades
    // that key for an access and a refresh token.
    if (p == u"login" && r.method == u"POST") {
        const auto j = corpoJson(r);
        const QString login = j ? texto(*j, "username") : QString();
        const QString senha = j ? texto(*j, "password") : QString();
        for (const auto& pes : pessoas) {
            // The last test keeps a user with no password from logging in. It also covers a
            // missing or malformed body, which yields empty texts and ends in the 401 below.
            if (pes.login == login && pes.senha == senha && !senha.isEmpty()) {
                const QString chave = QStringLiteral("key-%1").arg(novoId());
                chaves[chave] = login;
                return ok({{"bearer", s(chave)}});
            }
        }
        return erro(401, "Usuário ou senha inválidos (401)");
    }
    if (p == u"login" && r.method == u"GET") {
        // The key is the entire header, without a scheme in front, for instance "key-1001".
        // x-system must also be present and not empty.
        const auto it = chaves.find(QString::fromUtf8(r.header("Authorization")));
        if (it == chaves.end() || r.header("x-system").isEmpty())
            return erro(401, "Chave de login inválida");
        const QString acesso = QStringLiteral("acc-%1").arg(novoId());
        const QString renova = QStringLiteral("ref-%1").arg(novoId());
        // Stored with the scheme in front, the form autorizacao() returns, so that checking a
        // token is a plain list lookup.
        acessos.append(QStringLiteral("Bearer ") + acesso);
        renovacoes.append(QStringLiteral("Bearer ") + renova);
        acessosValidos.append(QStringLiteral("Bearer ") + acesso);
        return ok({{"access", s(acesso)}, {"refresh", s(renova)}});
    }
    // Renewal after expiraTokens(): the refresh token is not used up, so it can renew again, and
    // only a new access token is issued.
    if (p == u"refresh") {
        if (!renovacoes.contains(autorizacao(r)))
            return erro(401, "Token de renovação inválido");
        const QString acesso = QStringLiteral("acc-%1").arg(novoId());
        acessos.append(QStringLiteral("Bearer ") + acesso);
        acessosValidos.append(QStringLiteral("Bearer ") + acesso);
        return ok({{"access", s(acesso)}});
    }
    if (p == u"login/keys/new") {
        // An authorised client gets a login key without sending a password. The key is tied to no
        // login, yet the GET on login accepts it like one obtained by password.
        if (auto recusa = autoriza(r))
            return *recusa;
        const QString chave = QStringLiteral("key-%1").arg(novoId());
        chaves[chave] = QString();
        return ok({{"bearer", s(chave)}});
    }
    if (p == u"users" && r.method == u"GET") {
        ordered_json dados = ordered_json::array();
        for (const auto& pes : pessoas) {
            // Both filters are needed, id_pes_usr with the person's id and tipo_usr with 0.
            // Without them the answer is an empty list, still with status 200.
            if (QString::number(pes.id) == campo("id_pes_usr") && campo("tipo_usr") == u"0")
                dados.push_back({{"id_usr", pes.idUsuario}, {"login_usr", s(pes.login)}, {"id_pes_usr", pes.id}, {"tipo_usr", 0}});
        }
        return ok({{"data", dados}});
    }
    if (const auto m = usuario.match(p); m.hasMatch()) {
        Pessoa* pes = pessoaPorUsuario(m.captured(1).toLongLong());
        if (!pes)
            return erro(404, "Usuário não encontrado");
        // Methods other than GET and PUT leave this block and reach the 404 at the end.
        if (r.method == u"GET") {
            ordered_json grupos = ordered_json::array();
            // The link between user and group has an id of its own, made as ten times the group:
            // group 7 goes out with id_gru 70 and id_grp_gru 7. The PUT below relies on this to
            // find the group again.
            for (const std::int64_t g : pes->grupos)
                grupos.push_back({{"id_gru", g * 10}, {"id_grp_gru", g}});
            return ok({{"id_usr", pes->idUsuario}, {"login_usr", s(pes->login)}, {"grupos", grupos}});
        }
        if (r.method == u"PUT") {
            const auto j = corpoJson(r);
            if (!j || !j->is_object())
                return erro(400, "Corpo inválido");
            // A field absent from the body keeps its value. A new password counts from the next
            // login; tokens already issued are not touched.
            if (j->contains("senha_usr"))
                pes->senha = texto(*j, "senha_usr");
            if (j->contains("grupos")) {
                for (const auto& g : (*j)["grupos"]) {
                    // object_state says what to do with each entry. INSERTED names the group
                    // itself in id_grp_gru; DELETED names the link in id_gru, so 70 / 10 removes
                    // group 7. Other states change nothing, which lets a client send back its full
                    // list.
                    const QString estado = texto(g, "object_state");
                    if (estado == u"INSERTED")
                        pes->grupos.append(texto(g, "id_grp_gru").toLongLong());
                    else if (estado == u"DELETED")
                        pes->grupos.removeAll(texto(g, "id_gru").toLongLong() / 10);
                }
            }
            CourtAnswer a;
            a.status = 204;
            return a;
        }
    }
    if (const auto m = autorizados.match(p); m.hasMatch()) {
        const Pessoa* pes = pessoaPorUsuario(m.captured(1).toLongLong());
        // An unknown user gets an empty list and not a 404. A known one gets the systems whose
        // group is among the user's, narrowed by sigla_sis if that filter is given.
        ordered_json lista = ordered_json::array();
        for (const auto& sis : sistemas)
            if (pes && pes->grupos.contains(sis.grupo) && (campo("sigla_sis").isEmpty() || campo("sigla_sis") == sis.sigla))
                lista.push_back({{"id_sis", sis.id}, {"sigla_sis", s(sis.sigla)}});
        return ok(lista);
    }
    if (p == u"systems") {
        ordered_json dados = ordered_json::array();
        for (const auto& sis : sistemas)
            if (sis.sigla == campo("sigla_sis"))
                dados.push_back({{"id_sis", sis.id}, {"sigla_sis", s(sis.sigla)}});
        return ok({{"data", dados}});
    }
    if (p == u"groups") {
        ordered_json dados = ordered_json::array();
        // Groups have no list of their own; a group exists here only as the grupo of a system, so
        // the rows are made from sistemas.
        for (const auto& sis : sistemas)
            if (QString::number(sis.id) == campo("id_sis_grp"))
                dados.push_back({{"id_grp", sis.grupo}, {"id_sis_grp", sis.id}});
        return ok({{"data", dados}});
    }
    return erro(404, "Recurso não encontrado");
}

CourtAnswer FluxoDouble::Impl::fluxo(const CourtRequest& r, const QString& p)
{
    static const QRegularExpression umFluxo(QStringLiteral("^fluxos/(\\d+)$"));
    static const QRegularExpression tramite(QStringLiteral("^inbox/fluxos/(\\d+)/tramites$"));
    static const QRegularExpression permissoes(QStringLiteral("^inbox/0/fluxos/(\\d+)/permissoes$"));
    // People and companies are answered before the autoriza() call below, so these two lists need
    // no token; the remaining routes do.
    if (p == u"pessoas") {
        const auto filtro = campos(r.param(QStringLiteral("fields")));
        const auto it = filtro.find(QStringLiteral("documento_pes"));
        // Both sides are cut down to digits, so punctuation does not matter. A filter without
        // digits leaves doc empty, and an empty doc matches nobody, not even a person without a
        // document.
        const QString doc = it == filtro.end() ? QString() : digitos(it->second);
        ordered_json dados = ordered_json::array();
        for (const auto& pes : pessoas)
            if (!doc.isEmpty() && digitos(pes.documento) == doc)
                dados.push_back({{"id_pes", pes.id}, {"tipo_pes", 1}, {"documento_pes", s(pes.documento)},
                                 {"nome_pes", s(pes.nome)}, {"status_pes", 1}});
        return ok({{"data", dados}});
    }
    if (p == u"empresas") {
        // The list has at most one entry and stays empty until setCnpjPrefeitura() gives a value.
        ordered_json dados = ordered_json::array();
        if (!cnpj.isEmpty())
            dados.push_back({{"documento_pes", s(cnpj)}});
        return ok({{"data", dados}});
    }
    if (auto recusa = autoriza(r))
        return *recusa;
    if (p == u"inbox/unread")
        return ok({{"count", naoLidos}});
    if (p == u"fluxos" && r.method == u"POST") {
        // The body is kept as received, not parsed. The id is the size of the list after the
        // append, so flow 1 is at index 0; this numbering holds because the list only grows.
        fluxos.append(r.body);
        return ok({{"id_fxo", fluxos.size()}}, 201);
    }
    if (const auto m = umFluxo.match(p); m.hasMatch()) {
        const qsizetype n = m.captured(1).toLongLong();
        // Ids start at 1, so with two flows 1 and 2 are valid, and 0 or 3 gives the 404.
        if (n < 1 || n > fluxos.size())
            return erro(404, "Fluxo não encontrado");
        auto j = ordered_json::parse(fluxos[n - 1].toStdString(), nullptr, false);
        j["id_fxo"] = n;
        return ok(j);
    }
    if (p == u"me/fluxos") {
        // Rebuilds the ids from the positions, in step with the POST above: index 0 goes out as 1.
        ordered_json dados = ordered_json::array();
        for (qsizetype i = 0; i < fluxos.size(); ++i)
            dados.push_back({{"id_fxo", i + 1}});
        return ok({{"data", dados}, {"count", fluxos.size()}});
    }
    if (const auto m = tramite.match(p); m.hasMatch() && r.method == u"POST") {
        // Kept raw for tramites(). The id counts the posts to this route so far, whichever flow
        // the path names.
        tramites.append(r.body);
        return ok({{"id_tra", tramites.size()}}, 201);
    }
    if (permissoes.match(p).hasMatch())
        return ok({{"permite_encaminhar", true}});
    return erro(404, "Recurso não encontrado");
}

CourtAnswer FluxoDouble::Impl::files(const CourtRequest& r, const QString& p)
{
    static const QRegularExpression umCadastro(QStringLiteral("^cadastros/(\\d+)$"));
    static const QRegularExpression pastasDoCadastro(QStringLiteral("^cadastros/(\\d+)/pastas$"));
    static const QRegularExpression pastaFilha(QStringLiteral("^pastas/(\\d+)$"));
    static const QRegularExpression umArquivo(QStringLiteral("^arquivos/(\\d+)$"));
    static const QRegularExpression download(QStringLiteral("^arquivos/(\\d+)/download(/pades)?$"));
    static const QRegularExpression assinar(QStringLiteral("^arquivos/(\\d+)/assinar$"));
    static const QRegularExpression relacao(QStringLiteral("^relacionamentopastas/pastas/(\\d+)/(\\d+)$"));
    const auto filtro = campos(r.param(QStringLiteral("fields")));
    // nullopt means the filter was not given, which the lists below take as no restriction. A
    // filter given with an empty value, as in "descr_pas,eq,", still has to match.
    const auto campo = [&](const char* nome) -> std::optional<QString> {
        const auto it = filtro.find(QString::fromLatin1(nome));
        return it == filtro.end() ? std::nullopt : std::optional<QString>(it->second);
    };
    // The answer the deletions share: status 204 and no body.
    CourtAnswer semCorpo;
    semCorpo.status = 204;
    static const QRegularExpression possuiArquivos(QStringLiteral("^cadastros/(\\d+)/possuiarquivos$"));
    static const QRegularExpression relacionar(QStringLiteral("^cadastros/(\\d+)/relacionar$"));
    static const QRegularExpression arquivosDoCadastro(QStringLiteral("^cadastros/(\\d+)/arquivos$"));
    static const QRegularExpression subpastas(QStringLiteral("^pastas/(\\d+)/subpastas$"));
    static const QRegularExpression arquivosDaPasta(QStringLiteral("^pastas/(\\d+)/arquivos$"));
    static const QRegularExpression possuiRelacao(QStringLiteral("^pastas/(\\d+)/relacionamentopastas/(\\d+)/possuirelacionamento$"));

    if (p == u"ping" && r.method == u"GET")
        return ok(ordered_json::object());
    if (p == u"configuracoes/conexao" && r.method == u"GET")
        return ok({{"server", s(servidor)}, {"port", s(porta)}, {"database", s(banco)}});
    if (p == u"cadastros/lote" && r.method == u"POST") {
        const auto j = corpoJson(r);
        if (!j || !j->is_array())
            return erro(400, "Lote inválido");
        ordered_json criados = ordered_json::array();
        // The entire batch is checked before anything is created, so one bad entry gives 400 and
        // leaves no records of the others behind. An empty array passes and creates nothing.
        for (const auto& c : *j) {
            if (texto(c, "origem_cad").isEmpty() || texto(c, "tabela_cad").isEmpty())
                return erro(400, "Cadastro sem origem ou tabela");
        }
        for (const auto& c : *j) {
            const std::int64_t id = criaCadastro(texto(c, "origem_cad"), texto(c, "tabela_cad"), texto(c, "sistema_cad"),
                                                 texto(c, "descr_pas"));
            // The row is a copy, so adding cod_pas does not touch the stored record. cadastro(id)
            // cannot be null here, as criaCadastro() has just appended the record.
            ordered_json linha = linhaCadastro(*cadastro(id));
            linha["cod_pas"] = raizDe(id);
            criados.push_back(linha);
        }
        return ok(criados);
    }
    if (const auto m = possuiArquivos.match(p); m.hasMatch() && r.method == u"GET") {
        const std::int64_t id = m.captured(1).toLongLong();
        if (!cadastro(id))
            return erro(404, "Cadastro não encontrado");
        // A file knows only its folder, so its record is reached through the folder's cadastro.
        // Files in subfolders count too, because a child folder takes over the cadastro of its
        // parent.
        bool tem = false;
        for (const auto& a : arquivos)
            for (const auto& pasta : pastas)
                tem = tem || (pasta.id == a.pasta && pasta.cadastro == id);
        return ok({{"possui_arquivos", tem}});
    }
    if (const auto m = relacionar.match(p); m.hasMatch() && r.method == u"POST") {
        const auto j = corpoJson(r);
        if (!j || !j->is_array())
            return erro(400, "Lista de cadastros inválida");
        // Entries are appended, so repeating a request repeats its links in relacoesCadastros().
        for (const auto& c : *j)
            relacoesCad.append({m.captured(1).toLongLong(), texto(c, "origem_cad")});
        return ok(ordered_json::object());
    }
    if (const auto m = arquivosDoCadastro.match(p); m.hasMatch() && r.method == u"GET") {
        const std::int64_t id = m.captured(1).toLongLong();
        ordered_json lista = ordered_json::array();
        // The outer loop runs over the files, which keeps them in the order of the list. Folder
        // ids are unique, so a file appears at most once.
        for (const auto& a : arquivos)
            for (const auto& pasta : pastas)
                if (pasta.id == a.pasta && pasta.cadastro == id)
                    lista.push_back(linhaArquivo(a));
        return ok(lista);
    }
    if (const auto m = subpastas.match(p); m.hasMatch() && r.method == u"GET") {
        const std::int64_t id = m.captured(1).toLongLong();
        if (!pasta(id))
            return erro(404, "Pasta não encontrada");
        ordered_json lista = ordered_json::array();
        // Direct children only: the test is on pai, so folders linked through relacionamentopastas
        // do not appear here.
        for (const auto& filha : pastas)
            if (filha.pai == id)
                lista.push_back(linhaPasta(filha));
        return ok(lista);
    }
    if (const auto m = arquivosDaPasta.match(p); m.hasMatch() && r.method == u"GET") {
        const std::int64_t id = m.captured(1).toLongLong();
        if (!pasta(id))
            return erro(404, "Pasta não encontrada");
        ordered_json lista = ordered_json::array();
        for (const auto& a : arquivos)
            if (a.pasta == id)
                lista.push_back(linhaArquivo(a));
        return ok(lista);
    }
    if (const auto m = possuiRelacao.match(p); m.hasMatch() && r.method == u"GET") {
        // Parent first, child second, as in the POST that made the pair. A missing relation is a
        // 404, not a false in the body.
        if (relacoes.contains(QPair<QString, QString>{m.captured(1), m.captured(2)}))
            return ok({{"possui_relacionamento", true}});
        return erro(404, "Relacionamento não encontrado");
    }
    if (p == u"arquivos/pdf/compress" && r.method == u"POST") {
        const CourtFilePart* parte = nullptr;
        // If several parts are named file, the last one counts.
        for (const auto& f : r.files)
            if (f.name == u"file")
                parte = &f;
        if (!parte)
            return erro(400, "Envio sem a parte file");
        if (!parte->content.startsWith("%PDF"))
            return erro(422, "O arquivo não é um PDF");
        CourtAnswer a;
        a.contentType = "application/pdf";
        // Stands for compression with a 16-byte marker line and the first half of the content:
        // 1000 bytes come back as 16 + 500 = 516. The result is smaller than the upload only above
        // 32 bytes, so a test that compares sizes needs a longer file.
        a.body = "%PDF-comprimido\n" + parte->content.left(parte->content.size() / 2);
        return a;
    }

    if (p == u"cadastros" && r.method == u"GET") {
        ordered_json lista = ordered_json::array();
        for (const auto& c : cadastros) {
            // Filters compare exactly and those given must match together; with none, the full
            // list goes out.
            if ((campo("origem_cad") && *campo("origem_cad") != c.origem) || (campo("tabela_cad") && *campo("tabela_cad") != c.tabela)
                || (campo("sistema_cad") && *campo("sistema_cad") != c.sistema))
                continue;
            lista.push_back({{"cod_cad", c.id}, {"origem_cad", s(c.origem)}, {"tabela_cad", s(c.tabela)}, {"sistema_cad", s(c.sistema)}});
        }
        return ok(lista);
    }
    if (p == u"cadastros" && r.method == u"POST") {
        const auto j = corpoJson(r);
        if (!j || !j->is_object() || texto(*j, "origem_cad").isEmpty() || texto(*j, "tabela_cad").isEmpty())
            return erro(400, "Cadastro sem origem ou tabela");
        QString nome = texto(*j, "descr_pas");
        // The folder name may stand beside the record's fields or inside mainFolder; the outer one
        // wins, and mainFolder is read only if it is empty.
        if (nome.isEmpty() && j->contains("mainFolder"))
            nome = texto((*j)["mainFolder"], "descr_pas");
        const std::int64_t id = criaCadastro(texto(*j, "origem_cad"), texto(*j, "tabela_cad"), texto(*j, "sistema_cad"), nome);
        const std::int64_t raiz = raizDe(id);
        // The root was made a moment ago, so pasta(raiz) is not null. flags() itself ignores a
        // mainFolder that is not an object.
        if (j->contains("mainFolder"))
            flags(*pasta(raiz), (*j)["mainFolder"]);
        // descr_pas repeats the fallback of criaCadastro(), so the answer names the folder as it
        // was stored.
        return ok({{"cod_cad", id}, {"origem_cad", s(texto(*j, "origem_cad"))}, {"tabela_cad", s(texto(*j, "tabela_cad"))},
                   {"sistema_cad", s(texto(*j, "sistema_cad"))}, {"cod_pas", raiz},
                   {"descr_pas", s(nome.isEmpty() ? texto(*j, "origem_cad") : nome)}});
    }
    if (const auto m = umCadastro.match(p); m.hasMatch()) {
        const std::int64_t id = m.captured(1).toLongLong();
        // The search goes by index because removeAt() needs one; the return right after the
        // removal keeps the loop off the shifted list.
        for (qsizetype i = 0; i < cadastros.size(); ++i) {
            if (cadastros[i].id != id)
                continue;
            if (r.method == u"GET")
                return ok(linhaCadastro(cadastros[i]));
            if (r.method == u"DELETE") {
                cadastros.removeAt(i);
                return semCorpo;
            }
            if (r.method == u"PUT") {
                const auto j = corpoJson(r);
                if (j && j->is_object()) {
                    // The three fields are replaced together: one left out of the body becomes
                    // empty.
                    cadastros[i].tabela = texto(*j, "tabela_cad");
                    cadastros[i].sistema = texto(*j, "sistema_cad");
                    cadastros[i].origem = texto(*j, "origem_cad");
                }
                return ok({{"cod_cad", id}});
            }
        }
        return erro(404, "Cadastro não encontrado");
    }
    if (const auto m = pastasDoCadastro.match(p); m.hasMatch()) {
        const std::int64_t id = m.captured(1).toLongLong();
        // An unknown record gives an empty list with status 200, not a 404.
        ordered_json lista = ordered_json::array();
        for (const auto& pasta : pastas) {
            // The root filter is read from two places, raiz_pas inside fields and a raiz parameter
            // of its own, each with S or N. The filters given must agree: raiz=S together with
            // raiz_pas,eq,N lists nothing.
            if (pasta.cadastro != id || (campo("raiz_pas") && *campo("raiz_pas") != (pasta.raiz ? u"S" : u"N"))
                || (!r.param(QStringLiteral("raiz")).isEmpty() && r.param(QStringLiteral("raiz")) != (pasta.raiz ? u"S" : u"N"))
                || (campo("descr_pas") && *campo("descr_pas") != pasta.descricao))
                continue;
            lista.push_back(linhaPasta(pasta));
        }
        return ok(lista);
    }
    if (const auto m = pastaFilha.match(p); m.hasMatch()) {
        const std::int64_t id = m.captured(1).toLongLong();
        if (r.method == u"DELETE") {
            for (qsizetype i = 0; i < pastas.size(); ++i)
                if (pastas[i].id == id) {
                    pastas.removeAt(i);
                    return semCorpo;
                }
            return erro(404, "Pasta não encontrada");
        }
        if (r.method == u"GET") {
            const FluxoPasta* esta = pasta(id);
            return esta ? ok(linhaPasta(*esta)) : erro(404, "Pasta não encontrada");
        }
        if (r.method == u"PUT") {
            FluxoPasta* esta = pasta(id);
            const auto j = corpoJson(r);
            if (!esta)
                return erro(404, "Pasta não encontrada");
            // A name made of blanks is refused, but an accepted one is stored as sent, untrimmed.
            // Only the name changes here; flags in the body are not read.
            if (!j || !j->is_object() || texto(*j, "descr_pas").trimmed().isEmpty())
                return erro(400, "Nome da pasta não informado");
            esta->descricao = texto(*j, "descr_pas");
            return ok(linhaPasta(*esta));
        }
        // A method other than DELETE, GET and PUT creates a child: the id in the path is now the
        // parent, and the new folder takes its record from it.
        const FluxoPasta* pai = pasta(id);
        const auto j = corpoJson(r);
        if (!pai || !j || !j->is_object())
            return erro(400, "Pasta pai inválida");
        if (texto(*j, "descr_pas").trimmed().isEmpty())
            return erro(400, "Nome da pasta não informado");
        FluxoPasta nova;
        nova.id = novoId();
        nova.cadastro = pai->cadastro;
        nova.descricao = texto(*j, "descr_pas");
        // The raw body stays with the folder, so pastas() also shows fields that flags() does not
        // read.
        nova.json = r.body;
        nova.pai = id;
        flags(nova, *j);
        // The list stores a copy, so nova must be complete before this line. pai points into the
        // same list, which the append may move, so it must not be read afterwards.
        pastas.append(nova);
        return ok(linhaPasta(nova));
    }
    if (p == u"relacionamentopastas" && r.method == u"POST") {
        const auto j = corpoJson(r);
        if (!j || texto(*j, "pai_pas_rep").isEmpty() || texto(*j, "filho_pas_rep").isEmpty())
            return erro(400, "Relacionamento incompleto");
        // texto() turns ids sent as numbers into text, so a pair posted as 12 and 15 equals the
        // captures "12" and "15" of the DELETE path.
        relacoes.append({texto(*j, "pai_pas_rep"), texto(*j, "filho_pas_rep")});
        return ok(ordered_json::object(), 201);
    }
    if (const auto m = relacao.match(p); m.hasMatch() && r.method == u"DELETE") {
        const QPair<QString, QString> par{m.captured(1), m.captured(2)};
        // Removes one occurrence, so a pair posted twice takes two deletions.
        if (!relacoes.removeOne(par))
            return erro(404, "Relacionamento não encontrado");
        return semCorpo;
    }
    if (p == u"arquivos" && r.method == u"POST") {
        // An upload needs two parts: file with the bytes and json with the fields that describe
        // them. Both pointers refer into r.files, which outlives this block, so nothing is copied
        // until the file is built.
        const CourtFilePart* arquivoParte = nullptr;
        const CourtFilePart* jsonParte = nullptr;
        for (const auto& f : r.files) {
            if (f.name == u"file")
                arquivoParte = &f;
            else if (f.name == u"json")
                jsonParte = &f;
        }
        if (!arquivoParte || !jsonParte)
            return erro(400, "Envio sem as partes file e json");
        const auto j = ordered_json::parse(jsonParte->content.toStdString(), nullptr, false);
        if (j.is_discarded() || !j.is_object())
            return erro(400, "Parte json inválida");
        FluxoArquivo a;
        a.id = novoId();
        // Without cod_pas_arq the file goes to folder 0, an id that novoId() never gives.
        a.pasta = j.value("cod_pas_arq", std::int64_t(0));
        a.nome = arquivoParte->fileName;
        a.contentType = arquivoParte->contentType;
        a.conteudo = arquivoParte->content;
        a.json = jsonParte->content;
        a.assinar = texto(j, "assinar_arq");
        a.descricao = texto(j, "descricao_arq");
        // Left empty when absent; linhaArquivo() then shows the uploaded name.
        a.nomeArmazenado = texto(j, "nome_arq");
        // The same pairing as in flags(): a key that is absent or not a string leaves the default
        // of FluxoArquivo.
        for (auto [chave, campo] : {std::pair{"download_arq", &FluxoArquivo::download}, std::pair{"alterar_arq", &FluxoArquivo::alterar},
                                    std::pair{"excluir_arq", &FluxoArquivo::excluir}})
            if (j.contains(chave) && j[chave].is_string())
                a.*campo = QString::fromStdString(j[chave].get<std::string>());
        arquivos.append(a);
        return ok({{"cod_arq", a.id}}, 201);
    }
    if (const auto m = download.match(p); m.hasMatch() && r.method == u"GET") {
        const FluxoArquivo* a = arquivo(m.captured(1).toLongLong());
        if (!a)
            return erro(404, "Arquivo não encontrado");
        CourtAnswer resposta;
        resposta.contentType = "application/octet-stream";
        // The /pades suffix adds a marker line, so a test can tell which route was called: "abc"
        // comes back as "abc", a line break and "%PAdES". The suffix alone decides, whether or not
        // the file is marked assinado.
        resposta.body = m.captured(2).isEmpty() ? a->conteudo : a->conteudo + "\n%PAdES";
        return resposta;
    }
    if (const auto m = assinar.match(p); m.hasMatch() && r.method == u"POST") {
        FluxoArquivo* a = arquivo(m.captured(1).toLongLong());
        const auto j = corpoJson(r);
        if (!a)
            return erro(404, "Arquivo não encontrado");
        // The password only has to be present, and certificado has to decode from Base64 to at
        // least one byte; neither is opened. The file is looked up first, so a bad body for an
        // unknown file still gives 404.
        if (!j || texto(*j, "senha").isEmpty() || QByteArray::fromBase64(texto(*j, "certificado").toLatin1()).isEmpty())
            return erro(400, "Certificado ou senha inválidos");
        a->assinado = true;
        return ok(ordered_json::object());
    }
    if (const auto m = umArquivo.match(p); m.hasMatch()) {
        const std::int64_t id = m.captured(1).toLongLong();
        FluxoArquivo* a = arquivo(id);
        if (!a)
            return erro(404, "Arquivo não encontrado");
        if (r.method == u"DELETE") {
            // a points into this list and must not be used once removeIf() has run. The lambda
            // compares with the copied id for the same reason.
            arquivos.removeIf([id](const FluxoArquivo& x) { return x.id == id; });
            return semCorpo;
        }
        if (r.method == u"GET")
            return ok(linhaArquivo(*a));
        if (r.method == u"PUT") {
            const auto j = corpoJson(r);
            if (!j || !j->is_object() || texto(*j, "descricao_arq").trimmed().isEmpty())
                return erro(400, "Descrição do arquivo não informada");
            a->descricao = texto(*j, "descricao_arq");
            // The description is compulsory but the name is not: an absent or empty nome_arq keeps
            // the earlier one.
            if (!texto(*j, "nome_arq").isEmpty())
                a->nomeArmazenado = texto(*j, "nome_arq");
            return ok(linhaArquivo(*a));
        }
        if (r.method == u"PATCH") {
            // PATCH has two forms: multipart parts replace the content, the json or both, and a
            // plain JSON body changes single fields. A request with parts returns here and never
            // reaches the second form.
            if (!r.files.isEmpty()) {
                for (const auto& f : r.files) {
                    if (f.name == u"file")
                        a->conteudo = f.content;
                    else if (f.name == u"json")
                        a->json = f.content;
                }
                return ok({{"cod_arq", id}});
            }
            const auto j = corpoJson(r);
            if (!j || !j->is_object())
                return erro(400, "Corpo inválido");
            // contains() tells a field left out, which keeps its value, from one sent empty, which
            // clears it.
            if (j->contains("assinar_arq"))
                a->assinar = texto(*j, "assinar_arq");
            if (j->contains("oculto_arq"))
                a->oculto = texto(*j, "oculto_arq");
            if (j->contains("cod_pas_arq")) {
                // get() would throw on a text such as "12", so the type is tested first and the
                // client gets a 400.
                if (!(*j)["cod_pas_arq"].is_number_integer())
                    return erro(400, "cod_pas_arq deve ser um número");
                a->pasta = (*j)["cod_pas_arq"].get<std::int64_t>();
            }
            return ok({{"cod_arq", id}});
        }
    }
    // Also reached by a known path with a method that its branch does not handle.
    return erro(404, "Recurso não encontrado");
}

FluxoDouble::FluxoDouble() : LoopbackDouble(Mode::Http, QStringLiteral("document-flow double")), d(std::make_unique<Impl>()) {}

FluxoDouble::~FluxoDouble()
{
    // Must run while d and the override of service() still exist: a request served during the base
    // destructor would find neither.
    stop();
}

CourtAnswer FluxoDouble::service(const CourtRequest& r)
{
    // With falhaCada at 3, requests 3, 6 and 9 fail. They never reach servico(), so nothing they
    // ask for is done and a client may repeat them without making duplicates.
    if (d->falhaCada > 0 && ++d->atendidos % d->falhaCada == 0)
        return erro(d->statusFalha, "Serviço temporariamente indisponível");
    return d->servico(r);
}

void FluxoDouble::falhaCada(int n, int status)
{
    std::lock_guard lock(mutex());
    d->falhaCada = n;
    d->statusFalha = status;
    // The count starts again, so it is the nth request from now that fails, whatever was served
    // before. An n of 0 turns the failures off.
    d->atendidos = 0;
}

QString FluxoDouble::apiUrl() const
{
    // Adds the slash that baseUrl() leaves out, so that a client can append api/auth/login
    // directly.
    return baseUrl() + u'/';
}

QString FluxoDouble::webUrl() const
{
    return apiUrl() + QStringLiteral("web/");
}

void FluxoDouble::addPessoa(const QString& documento, std::int64_t idPessoa, const QString& nome, std::int64_t idUsuario,
                            const QString& login, const QString& senha)
{
    std::lock_guard lock(mutex());
    // The values follow the order of the members in Pessoa, and several share a type, so
    // reordering that struct would mix them up without an error. The user starts in no group; PUT
    // users/<id> adds them.
    d->pessoas.append({documento, idPessoa, nome, idUsuario, login, senha, {}});
}

void FluxoDouble::setCnpjPrefeitura(const QString& cnpj)
{
    std::lock_guard lock(mutex());
    d->cnpj = cnpj;
}

void FluxoDouble::addSistema(const QString& sigla, std::int64_t idSistema, std::int64_t idGrupo)
{
    std::lock_guard lock(mutex());
    d->sistemas.append({sigla, idSistema, idGrupo});
}

void FluxoDouble::setBasico(const QString& usuario, const QString& senha)
{
    std::lock_guard lock(mutex());
    // An empty usuario turns Basic access off, since autoriza() asks for one that is not empty.
    d->basicoUsuario = usuario;
    d->basicoSenha = senha;
}

void FluxoDouble::setNaoLidos(int quantidade)
{
    std::lock_guard lock(mutex());
    d->naoLidos = quantidade;
}

void FluxoDouble::expiraTokens()
{
    std::lock_guard lock(mutex());
    // Access tokens issued so far now get 403, but the refresh tokens stay, so a client can be
    // seen to renew and try again.
    d->acessosValidos.clear();
}

std::int64_t FluxoDouble::addCadastro(const QString& origem, const QString& tabela, const QString& sistema)
{
    std::lock_guard lock(mutex());
    // With no folder name the root is named after origem; pastaRaiz() gives its id.
    return d->criaCadastro(origem, tabela, sistema, QString());
}

std::int64_t FluxoDouble::addArquivo(std::int64_t pasta, const QString& nome, const QByteArray& conteudo, const QString& contentType)
{
    std::lock_guard lock(mutex());
    FluxoArquivo a;
    a.id = d->novoId();
    a.pasta = pasta;
    a.nome = nome;
    a.contentType = contentType;
    a.conteudo = conteudo;
    // The name without its last suffix: "ata.final.pdf" gives "ata.final".
    a.descricao = QFileInfo(nome).completeBaseName();
    d->arquivos.append(a);
    return a.id;
}

std::int64_t FluxoDouble::addPasta(std::int64_t pai, const QString& descricao, const QString& abrir, const QString& upload,
                                   const QString& criar)
{
    std::lock_guard lock(mutex());
    const FluxoPasta* p = d->pasta(pai);
    FluxoPasta nova;
    nova.id = d->novoId();
    // An unknown parent gives record 0, and the folder is made all the same. p is read here,
    // before the append below may move the list it points into.
    nova.cadastro = p ? p->cadastro : 0;
    nova.descricao = descricao;
    nova.pai = pai;
    nova.abrir = abrir;
    nova.upload = upload;
    nova.criar = criar;
    d->pastas.append(nova);
    return nova.id;
}

void FluxoDouble::setPermissoesArquivo(std::int64_t arquivo, const QString& download, const QString& alterar, const QString& excluir)
{
    std::lock_guard lock(mutex());
    // An unknown id changes nothing.
    if (FluxoArquivo* a = d->arquivo(arquivo)) {
        a->download = download;
        a->alterar = alterar;
        a->excluir = excluir;
    }
}

void FluxoDouble::setConexao(const QString& servidor, const QString& porta, const QString& banco)
{
    std::lock_guard lock(mutex());
    d->servidor = servidor;
    d->porta = porta;
    d->banco = banco;
}

void FluxoDouble::setDataInclusao(const QString& data)
{
    std::lock_guard lock(mutex());
    // Holds for each folder and file row sent from now on, old entries included, since the date is
    // not kept with them.
    d->dataInclusao = data;
}

// Returns a copy made under the lock, so a test can walk it while requests go on changing the
// original; the list accessors below do the same.
QList<QPair<std::int64_t, QString>> FluxoDouble::relacoesCadastros() const
{
    std::lock_guard lock(mutex());
    return d->relacoesCad;
}

std::int64_t FluxoDouble::pastaRaiz(std::int64_t cadastro) const
{
    std::lock_guard lock(mutex());
    return d->raizDe(cadastro);
}

QList<FluxoCadastro> FluxoDouble::cadastros() const
{
    std::lock_guard lock(mutex());
    return d->cadastros;
}

QList<FluxoPasta> FluxoDouble::pastas() const
{
    std::lock_guard lock(mutex());
    return d->pastas;
}

QList<FluxoArquivo> FluxoDouble::arquivos() const
{
    std::lock_guard lock(mutex());
    return d->arquivos;
}

QList<QPair<QString, QString>> FluxoDouble::relacoes() const
{
    std::lock_guard lock(mutex());
    return d->relacoes;
}

QStringList FluxoDouble::accessTokens() const
{
    std::lock_guard lock(mutex());
    // Entries carry the "Bearer " prefix, ready to compare with an Authorization header, and
    // expired ones are still listed.
    return d->acessos;
}

QStringList FluxoDouble::refreshTokens() const
{
    std::lock_guard lock(mutex());
    return d->renovacoes;
}

QList<std::int64_t> FluxoDouble::gruposDoUsuario(std::int64_t idUsuario) const
{
    std::lock_guard lock(mutex());
    // The const of this method does not reach through the pointer d, so the find method, which is
    // not const, can be called.
    const auto* p = d->pessoaPorUsuario(idUsuario);
    // An unknown user and one without groups look the same here.
    return p ? p->grupos : QList<std::int64_t>();
}

QString FluxoDouble::senhaDoUsuario(std::int64_t idUsuario) const
{
    std::lock_guard lock(mutex());
    const auto* p = d->pessoaPorUsuario(idUsuario);
    // Follows a change made by PUT users/<id>; empty for an unknown user.
    return p ? p->senha : QString();
}

QList<QByteArray> FluxoDouble::fluxos() const
{
    std::lock_guard lock(mutex());
    // The bodies as received: flow n is at index n - 1, without the id_fxo that the GET adds.
    return d->fluxos;
}

QList<QByteArray> FluxoDouble::tramites() const
{
    std::lock_guard lock(mutex());
    return d->tramites;
}

