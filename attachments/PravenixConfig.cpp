#include "attachments/PravenixConfig.h"

#include "data/Instalacao.h"

#include <exception>

namespace {
QString comBarra(const QString& url)
{
    return url.endsWith(u'/') ? url : url + u'/';
}

QString ajuste(const QString& chave)
{
    try {
        return Instalacao::Valor(chave);
    } catch (const std::exception&) {
        return {}; // no readable settings: no default address
    }
}
} // namespace

TPravenixConfig::TPravenixConfig()
    : m_apiUrl(ajuste(QStringLiteral("FluxoUrlApiPadrao")))
    , m_url(ajuste(QStringLiteral("FluxoUrlWebPadrao")))
{
}

TPravenixConfig& TPravenixConfig::GetInstance()
{
    static TPravenixConfig instancia;
    return instancia;
}

QString TPravenixConfig::PravenixApiUrl() const
{
    std::lock_guard l(m_trava);
    return m_apiUrl;
}

void TPravenixConfig::SetPravenixApiUrl(const QString& valor)
{
    std::lock_guard l(m_trava);
    m_apiUrl = comBarra(valor);
}

QString TPravenixConfig::PravenixUrl() const
{
    std::lock_guard l(m_trava);
    return m_url;
}

void TPravenixConfig::SetPravenixUrl(const QString& valor)
{
    std::lock_guard l(m_trava);
    m_url = comBarra(valor);
}

QString TPravenixConfig::AccessToken() const
{
    std::lock_guard l(m_trava);
    return m_accessToken;
}

void TPravenixConfig::SetAccessToken(const QString& valor)
{
    std::lock_guard l(m_trava);
    m_accessToken = valor;
}

QString TPravenixConfig::RefreshToken() const
{
    std::lock_guard l(m_trava);
    return m_refreshToken;
}

void TPravenixConfig::SetRefreshToken(const QString& valor)
{
    std::lock_guard l(m_trava);
    m_refreshToken = valor;
}

QString TPravenixConfig::CallbackUrl() const
{
    std::lock_guard l(m_trava);
    return m_callbackUrl;
}

void TPravenixConfig::SetCallbackUrl(const QString& valor)
{
    std::lock_guard l(m_trava);
    m_callbackUrl = valor;
}

CredenciaisAnexos TPravenixConfig::CredenciaisReserva()
{
    return {ajuste(QStringLiteral("AnexosUsuario")), ajuste(QStringLiteral("AnexosSenha"))};
}
