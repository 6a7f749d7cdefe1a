#pragma once
// Small file utilities of the file manager (TFunctions, class operations without state).
#include "platform/http/HttpClient.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TFunctions {
public:
    // A request for the file API: the HTTP client of file transfers (ClienteArquivos.h) with the
    // file API's access token (HTTP Basic with the installation's fallback login when it is blank).
    static HttpRequest GetNewHTTPRequest(const QByteArray& metodo, const QString& url,
                                         const QByteArray& tipoConteudo = "application/json");
    // "0 Bytes", "1024 Bytes", "1 KB", "1,5 KB", ... "YB": the smallest unit the size does not
    // exceed 1024 of, "###0.##" with a decimal comma.
    static QString FormatFileSize(std::int64_t AFileSize);
    // The MIME type of the file's extension ("application/octet-stream" when unknown).
    static QString GetFileMIMEType(const QString& AFilePath);
    // Size in bytes of the file, opened for reading; raises when it cannot be opened.
    static std::int64_t GetFileSize(const QString& AFilePath);
    // The system's temporary folder, with a trailing separator.
    static QString GetTempDirectory();

    // Whether a downloaded file may be handed to the desktop to open: documents, sheets,
    // presentations, plain text and pictures by their extension, and only when the type that the
    // content's bytes show is that extension's (or one it is made of, as a zip for .docx): a
    // script named .pdf is not one; never programs, scripts or pages.
    static bool EhDocumento(const QString& AFilePath);
    // A name that stays one visible file name inside its folder: path separators, control
    // characters and the characters no file system takes become "_", and so do leading dots;
    // "", "." and ".." become "arquivo".
    static QString NomeSeguro(const QString& ANome);
    // Writes the bytes into a new file of the folder named ANome, or "name (1).ext", "name (2).ext"
    // ... when that name is taken: an existing file is never replaced and a link never followed.
    // The path written; raises EPravenix when nothing could be written.
    static QString GravaArquivoNovo(const QString& APasta, const QString& ANome, const QByteArray& AConteudo);
};
