#pragma once
// Facade of the document-flow service and of the file API, one per session (Tdm::FluxoZOMP).
// The reporting areas fetch attached documents through it and the main window reads the
// attachment mode from it. This is the interface the rest of the program sees; the session has
// no facade (a null pointer) until one was made by a successful start-up login.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Which of the two services the session uses for attachments.
enum class TModoTrabalhoAnexo {
    DocumentoAPIviaZOMP = 0,     // the file API
    DocumentoAPIviaPravenix = 1  // the document-flow service
};

class TFluxoZOMP {
public:
    virtual ~TFluxoZOMP() = default;

    // Attachments of the session go through the document-flow service (its integration is on
    // for this login).
    virtual bool Integrado() const = 0;
    // Attachments go through the file API (its integration is configured and on).
    virtual bool IntegradoAPIArquivos() const = 0;

    // The content of the stored file AIdArquivo; nothing when it could not be fetched (an empty
    // file counts as not fetched). On failure AMsgErroOutput (cleared first) holds the request
    // URL and the error.
    virtual std::optional<QByteArray> DownloadArquivo(QString& AMsgErroOutput, std::int64_t AIdArquivo) = 0;

protected:
    TFluxoZOMP() = default;
    TFluxoZOMP(const TFluxoZOMP&) = delete;
    TFluxoZOMP& operator=(const TFluxoZOMP&) = delete;
};
