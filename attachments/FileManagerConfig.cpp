/*
 * Keeps one set of URLs, tokens and display switches for the process, with the same mutex taken by
 * each getter and setter. Getters return copies, so no caller holds a reference into guarded
 * state. A lock covers a single call: a URL and a token read one after the other may come from
 * before and after a change.
 */
#include "attachments/FileManagerConfig.h"

TFileManagerConfig& TFileManagerConfig::GetInstance()
{
    // The local static is built on the first call, once, even when several threads arrive
    // together.
    static TFileManagerConfig instancia;
    return instancia;
}

QString TFileManagerConfig::comPrefixo(const QString& valor)
{
    if (valor.toLower().startsWith(QStringLiteral("bearer")))
        return valor;
    return QStringLiteral("bearer ") + valor;
}

QString TFileManagerConfig::AccessToken() const
{
    std::lock_guard l(m_trava);
    return FAccessToken;
}

void TFileManagerConfig::SetAccessToken(const QString& valor)
{
    // A blank value cannot erase a token; only LimpaTokens does that.
    if (valor.trimmed().isEmpty())
        return;
    std::lock_guard l(m_trava);
    FAccessToken = comPrefixo(valor);
}

QString TFileManagerConfig::RefreshToken() const
{
    std::lock_guard l(m_trava);
    return FRefreshToken;
}

void TFileManagerConfig::SetRefreshToken(const QString& valor)
{
    if (valor.trimmed().isEmpty())
        return;
    std::lock_guard l(m_trava);
    FRefreshToken = comPrefixo(valor);
}

void TFileManagerConfig::LimpaTokens()
{
    // One lock covers both, so no setter can slip in between the two.
    std::lock_guard l(m_trava);
    FAccessToken.clear();
    FRefreshToken.clear();
}

QString TFileManagerConfig::FileServerURL() const
{
    std::lock_guard l(m_trava);
    return FFileServerURL;
}

void TFileManagerConfig::SetFileServerURL(const QString& valor)
{
    std::lock_guard l(m_trava);
    FFileServerURL = valor;
}

QString TFileManagerConfig::AuthServerURL() const
{
    std::lock_guard l(m_trava);
    return FAuthServerURL;
}

void TFileManagerConfig::SetAuthServerURL(const QString& valor)
{
    std::lock_guard l(m_trava);
    FAuthServerURL = valor;
}

bool TFileManagerConfig::ShowNovaPasta() const
{
    std::lock_guard l(m_trava);
    return FShowNovaPasta;
}

void TFileManagerConfig::SetShowNovaPasta(bool valor)
{
    std::lock_guard l(m_trava);
    FShowNovaPasta = valor;
}

bool TFileManagerConfig::ShowSubPastas() const
{
    std::lock_guard l(m_trava);
    return FShowSubPastas;
}

void TFileManagerConfig::SetShowSubPastas(bool valor)
{
    std::lock_guard l(m_trava);
    FShowSubPastas = valor;
}
