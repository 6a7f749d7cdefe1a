/*
 * Turns sizes, names and paths into what the file manager shows or stores, and creates the
 * requests of the file API. No call keeps state, so none has to precede another. NomeSeguro makes
 * a received name usable inside a folder, GravaArquivoNovo finds a free variant of a name there
 * and writes the bytes, and EhDocumento inspects a file already on disk, since it compares the
 * extension with the content. Failures to open or write raise EPravenix with the system's text.
 */
#include "attachments/FileManagerFunctions.h"

#include "attachments/ClienteArquivos.h"
#include "attachments/FileManagerConfig.h"
#include "attachments/PravenixErro.h"
#include "platform/os/Os.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <cmath>

HttpRequest TFunctions::GetNewHTTPRequest(const QByteArray& metodo, const QString& url, const QByteArray& tipoConteudo)
{
    return NovoClienteHTTP(metodo, url, tipoConteudo, TFileManagerConfig::GetInstance().AccessToken());
}

QString TFunctions::FormatFileSize(std::int64_t AFileSize)
{
    static const char* const kUnidades[] = {"Bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    const long double tamanho = static_cast<long double>(AFileSize);
    int e = 0;
    // The comparison is strict, so 1048576 gives "1024 KB" and 1048577 gives "1 MB"; the limit of
    // 8 keeps e inside the nine units.
    while (e < 8 && tamanho > std::pow(1024.0L, e + 1))
        ++e;
    const double valor = static_cast<double>(tamanho / std::pow(1024.0L, e));
    return FormatFloat(QStringLiteral("###0.##"), valor, u',', u'.') + u' ' + QString::fromLatin1(kUnidades[e]);
}

QString TFunctions::GetFileMIMEType(const QString& AFilePath)
{
    // Only the name is consulted, so the file need not exist.
    return QMimeDatabase().mimeTypeForFile(AFilePath, QMimeDatabase::MatchExtension).name();
}

std::int64_t TFunctions::GetFileSize(const QString& AFilePath)
{
    QFile f(AFilePath);
    if (!f.open(QIODevice::ReadOnly))
        throw EPravenix(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(AFilePath, f.errorString()));
    return f.size();
}

QString TFunctions::GetTempDirectory()
{
    return TempFolder();
}

bool TFunctions::EhDocumento(const QString& AFilePath)
{
    static const QStringList kDocumentos = {
        QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("csv"),
        QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("odt"), QStringLiteral("xls"),
        QStringLiteral("xlsx"), QStringLiteral("ods"), QStringLiteral("ppt"), QStringLiteral("pptx"),
        QStringLiteral("odp"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("tif"), QStringLiteral("tiff"),
    };
    if (!kDocumentos.contains(QFileInfo(AFilePath).suffix().toLower()))
        return false;
    const QMimeDatabase tipos;
    const QMimeType porNome = tipos.mimeTypeForFile(AFilePath, QMimeDatabase::MatchExtension);
    const QMimeType porConteudo = tipos.mimeTypeForFile(AFilePath, QMimeDatabase::MatchContent);
    // The test runs one way: the extension's type may derive from the content's type, not the
    // reverse. A .txt recognised as HTML fails, because text/plain does not derive from text/html.
    return porConteudo.isValid() && (porNome == porConteudo || porNome.inherits(porConteudo.name()));
}

QString TFunctions::NomeSeguro(const QString& ANome)
{
    QString n;
    for (const QChar c : ANome) {
        const bool proibido = c.unicode() < 32 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?'
            || c == u'"' || c == u'<' || c == u'>' || c == u'|' || c.unicode() == 127;
        n += proibido ? QChar(u'_') : c;
    }
    // Trimming comes before the test, so " .. " is caught as well.
    n = n.trimmed();
    if (n.isEmpty() || n == u"." || n == u"..")
        return QStringLiteral("arquivo");
    for (qsizetype i = 0; i < n.size() && n.at(i) == u'.'; ++i)
        n[i] = u'_';
    return n;
}

QString TFunctions::GravaArquivoNovo(const QString& APasta, const QString& ANome, const QByteArray& AConteudo)
{
    constexpr int kTentativas = 1000;
    const QDir pasta(APasta);
    const QFileInfo info(ANome);
    const QString base = info.completeBaseName();
    const QString sufixo = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString erro;
    for (int n = 0; n < kTentativas; ++n) {
        const QString caminho = pasta.filePath(n == 0 ? ANome : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(sufixo));
        QFile f(caminho);
        // NewOnly fails when the path exists, so checking and creating are one step.
        if (!AbreParaGravarSemLink(f, QIODevice::NewOnly, &erro)) {
            const QFileInfo ocupado(caminho);
            // A taken name moves on to the next number; any other failure, such as a missing
            // folder, ends the loop. exists() follows links, so a dangling link needs isSymLink().
            if (ocupado.exists() || ocupado.isSymLink())
                continue;
            break;
        }
        // Buffered bytes may fail only at flush; the partial file is then closed and removed.
        if (f.write(AConteudo) != AConteudo.size() || !f.flush()) {
            erro = f.errorString();
            f.close();
            QFile::remove(caminho);
            break;
        }
        return caminho;
    }
    throw EPravenix(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(pasta.filePath(ANome), erro));
}
