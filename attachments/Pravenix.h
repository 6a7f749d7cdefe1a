#pragma once
// The operations of the document-flow service that the program knows, over TPravenixRequest:
// login (a key from user and password, a token from the key, a new key from the token), users and
// systems, flows, and web links into the service's pages. File operations: Files().
//
// "Anonymous" operations make their calls without a token, first sending GET "api/auth/anonymous"
// (with unsecure=S over plain http) on the same request object as their following calls. Every
// other operation sends the access token of TPravenixConfig. Failures: operations that end in a
// value give 0, empty or nullopt when the service answers 400 or more; the login, key and person
// operations raise EPravenix with the service's "error" text or their own; a failed exchange
// raises EPravenixTransporte (PermiteEncaminhar answers False when the name does not resolve).
#include "attachments/Filtro.h"
#include "attachments/PravenixFiles.h"
#include "attachments/PravenixPessoa.h"
#include "attachments/PravenixToken.h"
#include "platform/json/JsonDocument.h"

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class IPravenixContract {
public:
    virtual ~IPravenixContract() = default;

    // Anonymous; GET "api/fluxo/empresas": "documento_pes" of the first row; empty when none.
    virtual QString GetCNPJPrefeitura() = 0;
    // GET "api/fluxo/inbox/unread": "count"; 0 when the call fails.
    virtual int GetQtdFluxoNaoLido() = 0;
    // The photo of the token's user ("id_photo" of the token's payload) into the stream, at 0.
    virtual void GetFotoUsuario(QIODevice& aStream) = 0;
    // GET "api/fluxo/fluxos/<id>": the answer object; nullopt when the call fails.
    virtual std::optional<Json::Value> GetFluxo(std::int64_t aIdFluxo) = 0;
    // GET "api/fluxo/me/fluxos" with limit, all-my-folders=S, offset and the filters.
    virtual std::optional<Json::Value> GetMeusFluxos(TFiltros aFiltros, int aLimit, int aOffset) = 0;
    // POST "api/fluxo/fluxos" with the flow object: "id_fxo"; 0 when the call fails.
    virtual std::int64_t CriarFluxo(Json::Value aFluxo) = 0;
    // POST "api/fluxo/inbox/fluxos/<flow id>/tramites"; the flow id is the object's first member.
    virtual bool CriarTramite(std::optional<Json::Value> aTramite) = 0;
    virtual IPravenixFilesContract& Files() = 0;
    // PUT "api/auth/users/<id>" {"senha_usr"}: True only for 204.
    virtual bool AlterarSenha(std::int64_t aIdUsuario, const QString& aNovaSenha) = 0;
    virtual bool RemoverAutorizacao(const QString& aSistema, std::int64_t aIdUsuario) = 0;
    // Anonymous: the first person with the document, with the id and login of its internal user.
    virtual std::unique_ptr<TPravenixPessoa> ConsultarDocumento(const QString& aDocumento) = 0;
    // GerarChave, then GET "api/auth/login" with the key; sets both tokens of the configuration.
    virtual std::unique_ptr<TPravenixToken> Login(const QString& aLogin, const QString& aSenha, const QString& aSistema) = 0;
    // GET "api/auth/login/keys/new": "bearer"; empty when the call fails.
    virtual QString GerarChaveToken() = 0;
    // POST "api/auth/login" {"username", "password"}: "bearer".
    virtual QString GerarChave(const QString& aLogin, const QString& aSenha) = 0;
    virtual bool IsUsuarioAutorizado(const QString& aSistema, std::int64_t aIdUsuario) = 0;
    virtual bool AutorizarUsuario(const QString& aSistema, std::int64_t aIdUsuario) = 0;

    // Web links: PravenixUrl + the page; with a key, the login page that continues to it.
    virtual QString LinkCaixaEntrada(bool aEmbed, const QString& aChave) = 0;
    virtual QString LinkNovoFluxo(bool aEmbed, const QString& aChave, const QString& aIdPasta, bool aCallback) = 0;
    virtual QString LinkAbrirFluxo(const QString& aIdFluxo, bool aEmbed, const QString& aChave) = 0;
    virtual QString LinkEnviarFluxoTipo1(const QString& aIdFluxo, const QString& aIdPasta, bool aEmbed, const QString& aChave) = 0;
    virtual QString LinkEnviarFluxoTipo0(const QString& aIdFluxo, const QString& aIdPasta, bool aEmbed, const QString& aChave) = 0;
    virtual QString LinkDashboard(int aIdPagina, const QString& aSistema, const QString& aChave, bool aEmbed) = 0;
    virtual QString LinkDashboardGestor(const QString& aSistema, const QString& aChave, bool aEmbed) = 0;
    virtual QString LinkGruposUsuario(const QString& aSistema, const QString& aChave, bool aEmbed) = 0;
    virtual QString LinkUsuarios(const QString& aSistema, const QString& aChave, bool aEmbed) = 0;
    virtual QString LinkGraficos(const QString& aSistema, const QString& aChave, bool aEmbed) = 0;
    virtual QString LinkEmail(const QString& aSistema, const QString& aChave, bool aEmbed) = 0;
    // The password never goes into the address.
    virtual QString LinkSolicitarAcessoForm(const QString& aLogin, const QString& aSenha, const QString& aDocumento) = 0;
    virtual QString LinkRecuperarSenha() = 0;
    virtual QString LinkSolicitarAcesso() = 0;

    // GET "api/fluxo/inbox/0/fluxos/<id>/permissoes": "permite_encaminhar"; False when it fails.
    virtual bool PermiteEncaminhar(const QString& aIdFluxo) = 0;
};

using IPravenix = std::shared_ptr<IPravenixContract>;

class TPravenix {
public:
    // A new service object with its own file-store contract.
    static IPravenix New();
};
