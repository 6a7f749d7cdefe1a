/*
 * Prepares requests with the common time-outs, headers and authorization; sending them and judging
 * the answer is left to the caller.
 */
#include "attachments/ClienteArquivos.h"

#include "attachments/PravenixConfig.h"

#include <QUrl>

namespace {
constexpr int kTempoLimiteArquivoMs = 900000;
const QByteArray kAgente =
    "User-Agent:Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/58.0.3029.96 Safari/537.36";

// The result is the whole header value: a token that is not blank goes out unchanged and must
// already carry its scheme, such as "bearer ".
QByteArray autorizacao(const QString& token)
{
    if (!token.trimmed().isEmpty())
        return token.toUtf8();
    const CredenciaisAnexos c = TPravenixConfig::CredenciaisReserva();
    return AutorizacaoBasica(c.usuario, c.senha);
}
} // namespace

QByteArray AutorizacaoBasica(const QString& usuario, const QString& senha)
{
    // For example, "ana" with "123" encodes "ana:123" and gives "Basic YW5hOjEyMw==".
    return "Basic " + (usuario + u':' + senha).toUtf8().toBase64();
}

HttpRequest NovoClienteHTTP(const QByteArray& metodo, const QString& url, const QByteArray& tipoConteudo)
{
    return NovoClienteHTTP(metodo, url, tipoConteudo, TPravenixConfig::GetInstance().AccessToken());
}

HttpRequest NovoClienteHTTP(const QByteArray& metodo, const QString& url, const QByteArray& tipoConteudo, const QString& token)
{
    HttpRequest r;
    r.method = metodo;
    // A space in the address becomes %20, while a %20 already there is kept and not encoded a
    // second time.
    r.url = QUrl(url, QUrl::TolerantMode).toString(QUrl::FullyEncoded);
    r.connectTimeoutMs = kTempoLimiteArquivoMs;
    r.readTimeoutMs = kTempoLimiteArquivoMs;
    r.followRedirects = true;
    r.userAgent = kAgente;
    r.headers.append(qMakePair(QByteArray("Connection"), QByteArray("Keep-Alive")));
    r.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("utf-8")));
    r.headers.append(qMakePair(QByteArray("Authorization"), autorizacao(token)));
    if (!tipoConteudo.isEmpty())
        r.headers.append(qMakePair(QByteArray("Content-Type"), tipoConteudo + "; charset=utf-8"));
    return r;
}
