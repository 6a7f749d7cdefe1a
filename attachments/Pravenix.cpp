/*
 * Implements the document-flow service contract as HTTP calls built on a fresh request object for
 * each operation, and as plain text assembly for the web links. Calls start from comToken, which
 * sends the stored access token, or from anonimo, whose request must be reused for the calls that
 * follow it. Multi-step operations change resource, parameters and body on that one request, so
 * leftovers of one step reach the next unless ClearParams runs. Addresses and tokens are read from
 * the shared configuration at the time of use; Login is the operation that writes the tokens
 * there. Links go through pagina, which chooses between a login address and a direct one.
 */
#include "attachments/Pravenix.h"

#include "attachments/PravenixConfig.h"
#include "attachments/PravenixErro.h"
#include "attachments/PravenixJson.h"
#include "attachments/PravenixRequest.h"

#include <QUrl>

namespace {

TPravenixConfig& config()
{
    return TPravenixConfig::GetInstance();
}

// Only prepares the request; the caller still adds suffix, parameters or body and sends it. An
// empty recurso is allowed when a later step sets the resource, as RemoverAutorizacao does.
IPravenixRequest comToken(const QString& recurso)
{
    IPravenixRequest r = TPravenixRequest::New(true);
    r->BaseURL(config().PravenixApiUrl()).Resource(recurso);
    return r;
}

// A request without token that has already sent the anonymous call; raises the answer's "error"
// or `falha` when the service refuses it.
IPravenixRequest anonimo(const QString& falha)
{
    IPravenixRequest r = TPravenixRequest::New(false);
    const QString base = config().PravenixApiUrl();
    r->BaseURL(base).Resource(QStringLiteral("api/auth/anonymous"));
    // The parameter stays on the returned request, so it also goes with the caller's next call
    // until ClearParams removes it.
    if (base.startsWith(QStringLiteral("http://")))
        r->AddParam(QStringLiteral("unsecure"), QStringLiteral("S"));
    if (!r->Get())
        throw EPravenix(PravenixJson::Erro(r->JSONValue(), falha));
    return r;
}

// Does not return, so code after a failed check may rely on the check having passed, as
// ConsultarDocumento does with its row pointers.
[[noreturn]] void falha(IPravenixRequestContract& r, const QString& texto)
{
    throw EPravenix(PravenixJson::Erro(r.JSONValue(), texto));
}

// The rows under "data" of a successful GET; nullptr when the call failed or there is no "data".
// The answer object; a null value when the answer is not JSON.
const Json::Value& corpo(IPravenixRequestContract& r)
{
    // Static because a reference to it is returned and has to outlive the call. The other
    // reference points into the request's answer, so it must be used while the request lives and
    // before its next call.
    static const Json::Value nulo;
    const Json::Value* v = r.JSONValue();
    return v ? *v : nulo;
}

// Sends the GET itself, so resource and parameters must be set before. A null result covers both a
// refused call and an answer without rows to read, while an empty list comes back as a valid
// pointer. Callers that treat the two cases differently must test both.
const Json::Value* linhas(IPravenixRequestContract& r)
{
    return r.Get() ? PravenixJson::Dados(r.JSONValue()) : nullptr;
}

// Fills the named marks of a link template; a mark that the template lacks is simply not replaced.
// QString::arg would not do here, since it would take the "%2" of an encoded "%2F" for a place
// marker.
QString trocaMarcas(QString texto, const QString& chave, const QString& sistema, const QString& fluxo, const QString& pasta)
{
    texto.replace(QStringLiteral(":KEY"), chave);
    texto.replace(QStringLiteral(":SYS"), sistema);
    texto.replace(QStringLiteral(":id_fluxo"), fluxo);
    texto.replace(QStringLiteral(":id_folder"), pasta);
    return texto;
}

QString embed(bool aEmbed)
{
    return aEmbed ? QStringLiteral("&embed=true") : QString();
}

// A key of blanks only counts as no key, so pagina then takes the template for links without one.
bool temChave(const QString& chave)
{
    return !chave.trimmed().isEmpty();
}

// Steps shared by the two authorisation operations: the system's id and its first group's id.
// nullopt when a call fails or an answer has no "data".
std::optional<QString> grupoDoSistema(IPravenixRequestContract& r, const QString& aSistema)
{
    // The parameters of the request's earlier calls stay for this one.
    r.Resource(QStringLiteral("api/auth/systems"));
    // A filter is written as field, operator and value joined by commas; several filters are
    // joined by ";", as in ConsultarDocumento.
    r.AddParam(QStringLiteral("fields"), QStringLiteral("sigla_sis,eq,") + aSistema);
    const Json::Value* sistemas = linhas(r);
    if (!sistemas)
        return std::nullopt;
    // An empty list is a set-up problem that the user has to hear about, so it raises, unlike a
    // failed call, which gives nullopt.
    if (sistemas->empty())
        throw EPravenix(QStringLiteral("Nenhum sistema cadastrado com a sigla ") + aSistema);
    const QString idSis = Json::ValueText(sistemas->at(0).value("id_sis", Json::Value()));
    // Without ClearParams the filter on sigla_sis would go along with the query for groups.
    r.ClearParams().Resource(QStringLiteral("api/auth/groups"));
    r.AddParam(QStringLiteral("fields"), QStringLiteral("id_sis_grp,eq,") + idSis);
    const Json::Value* grupos = linhas(r);
    if (!grupos)
        return std::nullopt;
    if (grupos->empty())
        throw EPravenix(QStringLiteral("Nenhum grupo de usuário cadastrado para o sistema ") + aSistema);
    return Json::ValueText(grupos->at(0).value("id_grp", Json::Value()));
}

// Sends one entry of the user's "grupos" list with the state that tells the service what to do
// with it. The two callers pass different ids: AutorizarUsuario gives the group's id under
// "id_grp_gru" with "INSERTED", RemoverAutorizacao the entry's own id under "id_gru" with
// "DELETED". The id travels as a JSON string. The request may come from earlier steps, so its
// parameters are cleared first.
bool gravaGrupos(IPravenixRequestContract& r, std::int64_t aIdUsuario, const char* chave, const QString& valor,
                 const char* estado)
{
    Json::Value grupo = Json::Value::object();
    grupo[chave] = valor.toStdString();
    grupo["object_state"] = estado;
    Json::Value corpo = Json::Value::object();
    corpo["grupos"] = Json::Value::array({grupo});
    r.ClearParams().Resource(QStringLiteral("api/auth/users")).ResourceSuffix(QString::number(aIdUsuario));
    r.AddBody(std::move(corpo));
    return r.Put();
}

class Pravenix final : public IPravenixContract {
public:
    QString GetCNPJPrefeitura() override
    {
        IPravenixRequest r = anonimo(QStringLiteral("Erro ao fazer login anonymous [GetCNPJPrefeitura]."));
        r->Resource(QStringLiteral("api/fluxo/empresas"));
        const Json::Value* dados = linhas(*r);
        // The empty text stands for a failed call as well as for no rows; only a refused anonymous
        // login raises.
        if (!dados || dados->empty())
            return {};
        return PravenixJson::Texto(dados->at(0), "documento_pes");
    }

    int GetQtdFluxoNaoLido() override
    {
        IPravenixRequest r = comToken(QStringLiteral("api/fluxo/inbox/unread"));
        if (!r->Get())
            return 0;
        return PravenixJson::Inteiro(corpo(*r), "count");
    }

    void GetFotoUsuario(QIODevice& aStream) override
    {
        // The stored token is three parts joined by dots, with "Bearer " in front. The prefix
        // falls into piece 0, so piece 1 is the payload alone; value(1) gives an empty text when
        // there is no dot.
        const QStringList pedacos = config().AccessToken().split(u'.');
        // Base64; the URL-safe letters of a token's payload ("-", "_") read as "+" and "/".
        QByteArray texto = pedacos.value(1).toLatin1();
        texto.replace('-', '+').replace('_', '/');
        // Token payloads normally come without "=" padding, which fromBase64 does not require.
        const QByteArray carga = QByteArray::fromBase64(texto);
        const std::optional<Json::Value> json = PravenixJson::ParseObjeto(carga);
        const QString foto = json ? Json::ValueText(json->value("id_photo", Json::Value())) : QString();
        IPravenixRequest r = TPravenixRequest::New(true);
        r->BaseURL(config().PravenixApiUrl() + QStringLiteral("api/files/arquivos/%1/download").arg(foto));
        if (r->Get() && !r->RawBytes().isEmpty()) {
            aStream.write(r->RawBytes());
            // Rewinds so that the caller can read the picture at once. When the call fails or
            // brings no bytes, the stream and its position stay as they were.
            aStream.seek(0);
        }
    }

    std::optional<Json::Value> GetFluxo(std::int64_t aIdFluxo) override
    {
        IPravenixRequest r = comToken(QStringLiteral("api/fluxo/fluxos"));
        r->ResourceSuffix(QString::number(aIdFluxo));
        // A successful answer that is not JSON counts as no flow, just like a refused call.
        if (!r->Get() || !r->JSONValue())
            return std::nullopt;
        return *r->JSONValue();
    }

    std::optional<Json::Value> GetMeusFluxos(TFiltros aFiltros, int aLimit, int aOffset) override
    {
        IPravenixRequest r = comToken(QStringLiteral("api/fluxo/me/fluxos"));
        r->AddParam(QStringLiteral("limit"), QString::number(aLimit));
        r->AddParam(QStringLiteral("all-my-folders"), QStringLiteral("S"));
        r->AddParam(QStringLiteral("offset"), QString::number(aOffset));
        // The filters become ordinary query parameters beside limit and offset.
        const QMap<QString, QString> parametros = ConfiguracaoFiltros(aFiltros);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            r->AddParam(it.key(), it.value());
        aFiltros.clear();
        if (!r->Get() || !r->JSONValue())
            return std::nullopt;
        return *r->JSONValue();
    }

    std::int64_t CriarFluxo(Json::Value aFluxo) override
    {
        IPravenixRequest r = comToken(QStringLiteral("api/fluxo/fluxos"));
        r->AddBody(std::move(aFluxo));
        if (!r->Post())
            return 0;
        return PravenixJson::Int64(corpo(*r), "id_fxo");
    }

    bool CriarTramite(std::optional<Json::Value> aTramite) override
    {
        // The optional has to be tested first, since looking into an empty one is undefined.
        if (!aTramite || !aTramite->is_object())
            throw EPravenix(QStringLiteral("Trâmite não instanciado"));
        // Takes the first member in the object's own order without looking at its key, so whoever
        // builds the object must put the flow id there. The empty() test comes first because
        // begin() of an empty object must not be read. A missing or non-integer member gives 0,
        // which the next check refuses. The number is copied out before the body is moved away
        // below.
        const std::int64_t fluxo = aTramite->empty() || !aTramite->begin()->is_number_integer()
            ? 0 : aTramite->begin()->get<std::int64_t>();
        if (fluxo <= 0)
            throw EPravenix(QStringLiteral("Identificador de processo inválido"));
        IPravenixRequest r = comToken(QStringLiteral("api/fluxo/inbox/fluxos/%1/tramites").arg(fluxo));
        r->AddBody(std::move(*aTramite));
        return r->Post();
    }

    IPravenixFilesContract& Files() override { return m_files; }

    bool AlterarSenha(std::int64_t aIdUsuario, const QString& aNovaSenha) override
    {
        IPravenixRequest r = comToken(QStringLiteral("api/auth/users"));
        r->ResourceSuffix(QString::number(aIdUsuario));
        Json::Value pedido = Json::Value::object();
        pedido["senha_usr"] = aNovaSenha.toStdString();
        r->AddBody(std::move(pedido));
        r->Put();
        // The result of Put is passed over on purpose of the stricter test: another success
        // status, such as 200, still answers false.
        return r->StatusCode() == 204;
    }

    bool RemoverAutorizacao(const QString& aSistema, std::int64_t aIdUsuario) override
    {
        // The resource stays blank here because grupoDoSistema sets its own before the first call.
        IPravenixRequest r = comToken(QString());
        const std::optional<QString> idGrupo = grupoDoSistema(*r, aSistema);
        if (!idGrupo)
            return false;
        // Reads the user to find the entry that ties him to the group, as a removal needs that
        // entry's id and not the group's.
        r->ClearParams().Resource(QStringLiteral("api/auth/users")).ResourceSuffix(QString::number(aIdUsuario));
        if (!r->Get())
            return false;
        QString idGru;
        for (const auto& g : PravenixJson::Array(corpo(*r), "grupos")) {
            // Both ids are compared as text, so it does not matter whether the service writes them
            // as numbers or strings. With the group 7, the entry {"id_gru": 31, "id_grp_gru": 7}
            // matches and 31 is the id sent for deletion.
            if (Json::ValueText(g.value("id_grp_gru", Json::Value())) == *idGrupo) {
                idGru = Json::ValueText(g.value("id_gru", Json::Value()));
                break;
            }
        }
        // The user is not in the system's first group: there is nothing to remove, and no PUT is
        // sent.
        if (idGru.isEmpty())
            return false;
        return gravaGrupos(*r, aIdUsuario, "id_gru", idGru, "DELETED");
    }

    // Works in two queries on one anonymous request: the person by document, then the internal
    // user by the person's id. Each stage tells a refused call, an answer without rows and an
    // empty list apart by its own message. Either everything is found or an exception is raised,
    // so the result is not null.
    std::unique_ptr<TPravenixPessoa> ConsultarDocumento(const QString& aDocumento) override
    {
        IPravenixRequest r = anonimo(QStringLiteral("Erro ao fazer login anonymous [ConsultarDocumento] ") + aDocumento);
        r->Resource(QStringLiteral("api/fluxo/pessoas"));
        r->AddParam(QStringLiteral("fields"), QStringLiteral("documento_pes,eq,") + aDocumento);
        if (!r->Get())
            falha(*r, QStringLiteral("Erro ao localizar pessoa pelo documento [ConsultarDocumento] ") + aDocumento);
        const Json::Value* pessoas = PravenixJson::Dados(r->JSONValue());
        if (!pessoas)
            falha(*r, QStringLiteral("Erro ao extrair pessoas [ConsultarDocumento] ") + aDocumento);
        if (pessoas->empty())
            falha(*r, QStringLiteral("Nenhuma pessoa localizada com o documento informado [ConsultarDocumento] ") + aDocumento);
        std::unique_ptr<TPravenixPessoa> pessoa = TPravenixPessoa::FromJson(pessoas->at(0));

        // Drops the document filter before the same request asks for users; it would otherwise be
        // sent beside the new one.
        r->ClearParams().Resource(QStringLiteral("api/auth/users"));
        r->AddParam(QStringLiteral("fields"),
                    QStringLiteral("id_pes_usr,eq,%1;tipo_usr,eq,0").arg(pessoa->Id()));
        if (!r->Get())
            falha(*r, QStringLiteral("Erro ao localizar usuário pela pessoa [ConsultarDocumento] ") + aDocumento);
        const Json::Value* usuarios = PravenixJson::Dados(r->JSONValue());
        if (!usuarios)
            falha(*r, QStringLiteral("Erro ao extrair usuários [ConsultarDocumento] ") + aDocumento);
        if (usuarios->empty())
            falha(*r, QStringLiteral("Nenhum usuário interno localizado para a pessoa informada [ConsultarDocumento] ")
                          + aDocumento);
        pessoa->SetIdUsuario(PravenixJson::Int64(usuarios->at(0), "id_usr"));
        pessoa->SetLogin(PravenixJson::Texto(usuarios->at(0), "login_usr"));
        return pessoa;
    }

    std::unique_ptr<TPravenixToken> Login(const QString& aLogin, const QString& aSenha, const QString& aSistema) override
    {
        // The password is sent only in this first step; the GET below carries the key it yields.
        // GerarChave raises on refusal, so the login is not tried without an accepted password.
        const QString chave = GerarChave(aLogin, aSenha);
        IPravenixRequest r = TPravenixRequest::New(false);
        r->BaseURL(config().PravenixApiUrl()).Resource(QStringLiteral("api/auth/login"));
        r->AddHeader(QStringLiteral("x-system"), aSistema);
        r->AddHeader(QStringLiteral("Authorization"), chave);
        if (!r->Get())
            falha(*r, QStringLiteral("Não foi possível fazer o login pelo componente do Pravenix!"));
        std::unique_ptr<TPravenixToken> token = TPravenixToken::FromJson(corpo(*r));
        // Stored with the "Bearer " prefix, while the returned token object keeps the bare values.
        // Both lines run only after a successful login, so a refused one leaves the earlier tokens
        // in place.
        config().SetAccessToken(QStringLiteral("Bearer ") + token->Access());
        config().SetRefreshToken(QStringLiteral("Bearer ") + token->Refresh());
        return token;
    }

    // Needs a token already stored by Login, unlike GerarChave, which starts from user and
    // password. The result can serve as aChave of the link methods.
    QString GerarChaveToken() override
    {
        IPravenixRequest r = comToken(QStringLiteral("api/auth/login/keys/new"));
        if (!r->Get())
            return {};
        return PravenixJson::Texto(corpo(*r), "bearer");
    }

    QString GerarChave(const QString& aLogin, const QString& aSenha) override
    {
        // Built without the token, so a key can be had before the first login.
        IPravenixRequest r = TPravenixRequest::New(false);
        r->BaseURL(config().PravenixApiUrl()).Resource(QStringLiteral("api/auth/login"));
        Json::Value pedido = Json::Value::object();
        pedido["username"] = aLogin.toStdString();
        pedido["password"] = aSenha.toStdString();
        r->AddBody(std::move(pedido));
        if (!r->Post())
            falha(*r, QStringLiteral("Erro ao gerar a chave com usuário e senha."));
        return PravenixJson::Texto(corpo(*r), "bearer");
    }

    bool IsUsuarioAutorizado(const QString& aSistema, std::int64_t aIdUsuario) override
    {
        IPravenixRequest r = anonimo(QStringLiteral("Erro ao fazer login anonymous [IsUsuarioAutorizado]."));
        r->Resource(QStringLiteral("api/auth/users/%1/authorized-systems").arg(aIdUsuario));
        r->AddParam(QStringLiteral("fields"), QStringLiteral("sigla_sis,eq,") + aSistema);
        if (!r->Get())
            return false;
        // This answer is a bare list and not an object with "data", so it is parsed from the raw
        // bytes and not read through linhas.
        const std::optional<Json::Value> sistemas = PravenixJson::ParseArray(r->RawBytes());
        if (!sistemas)
            throw EPravenixConversao(QStringLiteral("A resposta não é uma lista JSON"));
        // The query is limited to the one system, so any row at all means that the user may enter
        // it.
        return !sistemas->empty();
    }

    // Adds the user to the first group the service lists for the system. It does not look for an
    // existing entry first; the PUT is sent whenever the group is found.
    bool AutorizarUsuario(const QString& aSistema, std::int64_t aIdUsuario) override
    {
        IPravenixRequest r = anonimo(QStringLiteral("Erro ao fazer login anonymous [AutorizarUsuario]."));
        const std::optional<QString> idGrupo = grupoDoSistema(*r, aSistema);
        if (!idGrupo)
            return false;
        return gravaGrupos(*r, aIdUsuario, "id_grp_gru", *idGrupo, "INSERTED");
    }

    QString LinkCaixaEntrada(bool aEmbed, const QString& aChave) override
    {
        return pagina(aChave, QStringLiteral("credentials/login?key=:KEY&sys=VUD&continueTo=%2Fadmin%2Finbox"),
                      QStringLiteral("admin/inbox"), aChave, QString(), QString(), QString())
            + embed(aEmbed);
    }

    // The template ends in an opened query, "?" or its encoded form "%3F", so the folder can
    // follow directly. Without a key, folder 12 and embed give
    // "admin/inbox/send?folderId=12&embed=true".
    QString LinkNovoFluxo(bool aEmbed, const QString& aChave, const QString& aIdPasta, bool aCallback) override
    {
        QString link = pagina(aChave, QStringLiteral("credentials/login?key=:KEY&sys=VUD&continueTo=%2Fadmin%2Finbox%2Fsend%3F"),
                              QStringLiteral("admin/inbox/send?"), aChave, QString(), QString(), QString());
        if (!aIdPasta.isEmpty())
            link += QStringLiteral("folderId=") + aIdPasta;
        link += embed(aEmbed);
        const QString callback = config().CallbackUrl();
        // The callback is added only when the caller wants it and the configuration holds an
        // address for it.
        if (aCallback && !callback.isEmpty())
            link += QStringLiteral("&callback=") + callback;
        return link;
    }

    QString LinkAbrirFluxo(const QString& aIdFluxo, bool aEmbed, const QString& aChave) override
    {
        // In the form with a key the page's own "/", "?" and "=" are encoded, so that the login
        // page gets one continueTo value: for flow 42 it decodes to "/admin/inbox?openFlux=42".
        return pagina(aChave,
                      QStringLiteral("credentials/login?key=:KEY&sys=VUD&continueTo=%2Fadmin%2Finbox%3FopenFlux%3D:id_fluxo"),
                      QStringLiteral("admin/inbox?openFlux=:id_fluxo"), aChave, QString(), aIdFluxo, QString())
            + embed(aEmbed);
    }

    // Differs from LinkEnviarFluxoTipo0 only in the type digit handed to enviarFluxo.
    QString LinkEnviarFluxoTipo1(const QString& aIdFluxo, const QString& aIdPasta, bool aEmbed, const QString& aChave) override
    {
        return enviarFluxo(QStringLiteral("1"), aIdFluxo, aIdPasta, aEmbed, aChave);
    }

    QString LinkEnviarFluxoTipo0(const QString& aIdFluxo, const QString& aIdPasta, bool aEmbed, const QString& aChave) override
    {
        return enviarFluxo(QStringLiteral("0"), aIdFluxo, aIdPasta, aEmbed, aChave);
    }

    QString LinkDashboard(int aIdPagina, const QString& aSistema, const QString& aChave, bool aEmbed) override
    {
        QString link = pagina(aChave, QStringLiteral("credentials/login?key=:KEY&sys=:SYS&continueTo=%2Fadmin%2Fdashboard"),
                              QStringLiteral("admin/dashboard"), aChave, aSistema, QString(), QString());
        // Page ids of 0 or less mean the dashboard without a page. With a key, page 3 turns
        // continueTo into "%2Fadmin%2Fdashboard%2F3"; the slash is encoded because it belongs to
        // that value.
        if (aIdPagina > 0)
            link += QStringLiteral("%2F") + QString::number(aIdPagina);
        return link + embed(aEmbed);
    }

    QString LinkDashboardGestor(const QString& aSistema, const QString& aChave, bool aEmbed) override
    {
        return paginaAdmin(QStringLiteral("dashboard-manager"), aSistema, aChave, aEmbed);
    }

    QString LinkGruposUsuario(const QString& aSistema, const QString& aChave, bool aEmbed) override
    {
        return paginaAdmin(QStringLiteral("grupos-usuario"), aSistema, aChave, aEmbed);
    }

    QString LinkUsuarios(const QString& aSistema, const QString& aChave, bool aEmbed) override
    {
        return paginaAdmin(QStringLiteral("usuarios"), aSistema, aChave, aEmbed);
    }

    QString LinkGraficos(const QString& aSistema, const QString& aChave, bool aEmbed) override
    {
        return paginaAdmin(QStringLiteral("graficos"), aSistema, aChave, aEmbed);
    }

    QString LinkEmail(const QString& aSistema, const QString& aChave, bool aEmbed) override
    {
        return paginaAdmin(QStringLiteral("email"), aSistema, aChave, aEmbed);
    }

    // Takes the login as UTF-8, so accented letters survive the Base64 step. The login "a" becomes
    // "YQ==" and then "YQ%3D%3D". The document is added as given, and left out when empty.
    QString LinkSolicitarAcessoForm(const QString& aLogin, const QString&, const QString& aDocumento) override
    {
        // The Base64 text is percent-encoded so that "+", "/" and "=" reach the page unchanged.
        QString link = config().PravenixUrl() + QStringLiteral("credentials/solicitar-acesso-form?internal=S&user=")
            + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(aLogin.toUtf8().toBase64())));
        if (!aDocumento.isEmpty())
            link += QStringLiteral("&document=") + aDocumento;
        return link;
    }

    QString LinkRecuperarSenha() override { return config().PravenixUrl() + QStringLiteral("credentials/recover"); }

    QString LinkSolicitarAcesso() override
    {
        return config().PravenixUrl() + QStringLiteral("credentials/solicitar-acesso?internal=S");
    }

    bool PermiteEncaminhar(const QString& aIdFluxo) override
    {
        try {
            IPravenixRequest r = comToken(QStringLiteral("api/fluxo/inbox/0/fluxos/") + aIdFluxo + QStringLiteral("/permissoes"));
            if (!r->Get())
                return false;
            return PravenixJson::Booleano(corpo(*r), "permite_encaminhar");
        } catch (const EPravenixTransporte& e) {
            if (e.Tipo() == HttpError::CouldNotResolve)
                return false;
            // Only an unresolved name is turned into false; other transport failures go on to the
            // caller unchanged.
            throw;
        }
    }

private:
    // Every mark is filled here in one go, with empty texts for those a page does not use. The
    // argument chaveUsada only decides which template is taken, while chave is the text put in for
    // ":KEY"; the callers here pass the same key for both.
    static QString pagina(const QString& chaveUsada, const QString& comChave, const QString& semChave, const QString& chave,
                          const QString& sistema, const QString& fluxo, const QString& pasta)
    {
        return config().PravenixUrl() + trocaMarcas(temChave(chaveUsada) ? comChave : semChave, chave, sistema, fluxo, pasta);
    }

    // Shared by the administration links, which differ only in the last part of the path. That
    // part is placed after an encoded slash and so must itself be fit for use inside continueTo.
    static QString paginaAdmin(const QString& pag, const QString& aSistema, const QString& aChave, bool aEmbed)
    {
        // The same login page with or without a key.
        const QString texto = QStringLiteral("credentials/login?key=:KEY&sys=:SYS&continueTo=%2Fadmin%2F") + pag;
        return pagina(aChave, texto, texto, aChave, aSistema, QString(), QString()) + embed(aEmbed);
    }

    // Without a key, flow 7, folder 3 and type "1" give "admin/inbox/send/7?type=1&folderId=3". In
    // the form with a key the "&" before folderId is written "%26", otherwise the login page would
    // take folderId as a parameter of its own.
    static QString enviarFluxo(const QString& tipo, const QString& aIdFluxo, const QString& aIdPasta, bool aEmbed,
                               const QString& aChave)
    {
        return pagina(aChave,
                      QStringLiteral("credentials/login?key=:KEY&sys=VUD&continueTo=%2Fadmin%2Finbox%2Fsend/%2F:id_fluxo%3Ftype=")
                          + tipo + QStringLiteral("%26folderId=:id_folder"),
                      QStringLiteral("admin/inbox/send/:id_fluxo?type=") + tipo + QStringLiteral("&folderId=:id_folder"),
                      aChave, QString(), aIdFluxo, aIdPasta)
            + embed(aEmbed);
    }

    // Owned by this object: the reference that Files() hands out is valid only while the service
    // object lives.
    TPravenixFiles m_files;
};

} // namespace

// Each call makes a separate object, yet none holds a token of its own: they all read it through
// config().
IPravenix TPravenix::New()
{
    return std::make_shared<Pravenix>();
}
