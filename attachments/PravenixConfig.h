#pragma once
// Process-wide configuration of the document-flow client: the API and web base URLs, the
// callback URL of new flows and the two tokens, each kept as "Bearer " + token or empty.
// Every thread that makes requests shares it: each value is read and replaced whole under a lock.
// The base URLs start from the installation's settings "FluxoUrlApiPadrao" and "FluxoUrlWebPadrao"
// (start-up then sets both from table INTEGRACAO). Passwords, tokens and login keys go to them, so
// a base URL is taken only with https, or plain http to this computer (EnderecoAceitaSegredo).
#include <QString>

#include <mutex>

// HTTP Basic login of requests made without a token: the protected settings "AnexosUsuario" and
// "AnexosSenha" (secret) of the installation. Empty when not configured.
struct CredenciaisAnexos {
    QString usuario;
    QString senha;
    bool vazia() const { return usuario.isEmpty() && senha.isEmpty(); }
};

class TPravenixConfig {
public:
    static TPravenixConfig& GetInstance();

    // Base of every REST path ("api/auth/...", "api/files/...", "api/fluxo/..."); setting it
    // stores the value with a final "/" (an empty value becomes "/"). A value that is neither
    // https nor http to this computer is refused: the base becomes "/" (nothing is reached) and
    // EPravenix is raised with the refusal naming `ajuste`, the setting it came from.
    QString PravenixApiUrl() const;
    void SetPravenixApiUrl(const QString& valor, const QString& ajuste = QStringLiteral("URL API"));
    // Base of the service's web pages (login keys travel in their links); the same final "/" and
    // the same refusal.
    QString PravenixUrl() const;
    void SetPravenixUrl(const QString& valor, const QString& ajuste = QStringLiteral("URL BASE"));
    // The Authorization value of requests: "Bearer " + access token, or empty.
    QString AccessToken() const;
    void SetAccessToken(const QString& valor);
    QString RefreshToken() const;
    void SetRefreshToken(const QString& valor);
    QString CallbackUrl() const;
    void SetCallbackUrl(const QString& valor);

    static CredenciaisAnexos CredenciaisReserva();

    TPravenixConfig(const TPravenixConfig&) = delete;
    TPravenixConfig& operator=(const TPravenixConfig&) = delete;

private:
    TPravenixConfig();

    mutable std::mutex m_trava;
    QString m_apiUrl;
    QString m_accessToken;
    QString m_refreshToken;
    QString m_url;
    QString m_callbackUrl;
};
