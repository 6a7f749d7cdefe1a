#pragma once
// Process-wide configuration of the file API: the file-server and authentication base URLs, the
// access and refresh tokens and two display switches. TFileManagerUtils::GetNew fills it from the
// document-flow configuration. Shared by every thread that makes requests: each value is read and
// replaced whole under a lock.
//
// Token setters ignore a value that is blank (the old token stays); a value that starts with
// "bearer" in any letter case is kept as it is, any other is stored as "bearer " + value.
#include <QString>

#include <mutex>

class TFileManagerConfig {
public:
    static TFileManagerConfig& GetInstance();

    QString AccessToken() const;
    void SetAccessToken(const QString& valor);
    QString RefreshToken() const;
    void SetRefreshToken(const QString& valor);
    // Forgets both tokens (a session without a login; the requests then use HTTP Basic).
    void LimpaTokens();
    QString FileServerURL() const;
    void SetFileServerURL(const QString& valor);
    QString AuthServerURL() const;
    void SetAuthServerURL(const QString& valor);
    // The window may offer "Nova Pasta" (true at start).
    bool ShowNovaPasta() const;
    void SetShowNovaPasta(bool valor);
    // Sub-folders are listed (true at start).
    bool ShowSubPastas() const;
    void SetShowSubPastas(bool valor);

    TFileManagerConfig(const TFileManagerConfig&) = delete;
    TFileManagerConfig& operator=(const TFileManagerConfig&) = delete;

private:
    TFileManagerConfig() = default;
    static QString comPrefixo(const QString& valor);

    mutable std::mutex m_trava;
    QString FAccessToken;
    QString FRefreshToken;
    QString FFileServerURL;
    QString FAuthServerURL;
    bool FShowNovaPasta = true;
    bool FShowSubPastas = true;
};
