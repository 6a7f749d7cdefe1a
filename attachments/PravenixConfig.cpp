/*
 * Holds the client's addresses and tokens in one shared object and keeps out base URLs that would
 * send secrets in clear. Starting addresses come from the installation's settings, where a refused
 * one only leaves a log line, while the setters raise the refusal to their caller. Getters and
 * setters take the same mutex, and getters return copies, so a caller's text stays valid when
 * another thread replaces the field.
 */
#include "attachments/PravenixConfig.h"

#include "attachments/PravenixErro.h"
#include "data/Instalacao.h"
#include "platform/os/Os.h"

#include <QDebug>

#include <exception>

namespace {
QString comBarra(const QString& url)
{
    return url.endsWith(u'/') ? url : url + u'/';
}

QString leAjuste(const QString& chave)
{
    try {
        return Instalacao::Valor(chave);
    } catch (const std::exception&) {
        return {}; // no readable settings: no default address
    }
}

// A base URL that would carry the service's secrets in clear.
bool emClaro(const QString& valor)
{
    // A blank value is not refused here: it holds no address at all.
    return !valor.trimmed().isEmpty() && !EnderecoAceitaSegredo(valor);
}

// An address setting read at start-up; a refused one is left empty and said on the log.
QString enderecoPadrao(const QString& chave)
{
    const QString valor = leAjuste(chave);
    if (emClaro(valor)) {
        qWarning().noquote() << MensagemEnderecoSemHttps(chave);
        return {};
    }
    return valor;
}

// Stores a base URL with its final "/"; a refused one as "/", then raises the refusal.
void guardaBase(std::mutex& trava, QString& campo, const QString& valor, const QString& ajuste)
{
    const bool recusado = emClaro(valor);
    {
        std::lock_guard l(trava);
        // Even a refused value replaces the old base, so later requests cannot go on using the
        // earlier address.
        campo = recusado ? QStringLiteral("/") : comBarra(valor);
    }
    if (recusado)
        throw EPravenix(MensagemEnderecoSemHttps(ajuste));
}
} // namespace

TPravenixConfig::TPravenixConfig()
    : m_apiUrl(enderecoPadrao(QStringLiteral("FluxoUrlApiPadrao")))
    , m_url(enderecoPadrao(QStringLiteral("FluxoUrlWebPadrao")))
{
}

TPravenixConfig& TPravenixConfig::GetInstance()
{
    // Built on the first call, which therefore reads the settings; the language runs this
    // construction once even when threads race to it.
    static TPravenixConfig instancia;
    return instancia;
}

QString TPravenixConfig::PravenixApiUrl() const
{
    std::lock_guard l(m_trava);
    return m_apiUrl;
}

void TPravenixConfig::SetPravenixApiUrl(const QString& valor, const QString& ajuste)
{
    guardaBase(m_trava, m_apiUrl, valor, ajuste);
}

QString TPravenixConfig::PravenixUrl() const
{
    std::lock_guard l(m_trava);
    return m_url;
}

void TPravenixConfig::SetPravenixUrl(const QString& valor, const QString& ajuste)
{
    guardaBase(m_trava, m_url, valor, ajuste);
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
    // Read from the settings on each call and not kept in the object, so the mutex is not needed.
    return {leAjuste(QStringLiteral("AnexosUsuario")), leAjuste(QStringLiteral("AnexosSenha"))};
}
