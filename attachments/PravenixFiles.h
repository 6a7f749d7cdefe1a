#pragma once
// The file store of the document-flow service under "api/files/": registrations (one per record
// that has attachments), folders inside a registration, relations between folders, and files.
// JSON calls go through TPravenixRequest (with the access token, or without one and with the
// installation's fallback HTTP Basic login); file transfers (upload, replacement, downloads) use
// a client of their own per transfer with 15-minute time-outs and multipart forms.
//
// Operations that return ids give 0 when the service refuses a JSON call; uploads, downloads and
// the operations that "raise when refused" throw EPravenix with the service's "error" text (or the
// answer's body / status line); a failed exchange of a JSON call throws EPravenixTransporte.
// Objects handed over as unique_ptr are freed by the operation, whatever its outcome.
#include "attachments/PravenixFilesModelos.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class IPravenixFilesContract {
public:
    virtual ~IPravenixFilesContract() = default;

    // PATCH "api/files/arquivos/<id>", multipart; True when the status is 200 or 204.
    virtual bool AtualizarArquivo(std::unique_ptr<TPravenixFilesArquivo> aArquivo) = 0;
    // PUT "api/files/cadastros/<id>"; True when accepted.
    virtual bool AtualizarCadastro(std::unique_ptr<TPravenixFilesCadastro> aCadastro) = 0;
    // GET "api/files/arquivos/<id>/download": the stored bytes.
    virtual QByteArray Download(std::int64_t aIdArquivo) = 0;
    // GET "api/files/arquivos/<id>/download/pades": the PAdES-signed PDF.
    virtual QByteArray DownloadPAdES(std::int64_t aIdArquivo) = 0;
    // POST "api/files/cadastros": "cod_cad"; 0 when refused.
    virtual std::int64_t CriarCadastro(std::unique_ptr<TPravenixFilesCadastro> aCadastro) = 0;
    // POST "api/files/relacionamentopastas" {"pai_pas_rep", "filho_pas_rep"}; True when accepted.
    virtual bool RelacionarPastas(const QString& aPastaPai, const QString& aPastaFilha) = 0;
    // POST "api/files/pastas/<root folder of the folder's registration>": "cod_pas"; 0 when refused.
    virtual std::int64_t CriarPasta(std::unique_ptr<TPravenixFilesPasta> aPasta) = 0;
    // POST "api/files/pastas/<parent>": "cod_pas"; 0 when refused.
    virtual std::int64_t CriarSubPasta(std::unique_ptr<TPravenixFilesPasta> aPasta, std::int64_t aIdPastaPai) = 0;
    // POST "api/files/arquivos", multipart "file" + "json": "cod_arq".
    virtual std::int64_t UploadArquivo(std::unique_ptr<TPravenixFilesArquivo> aArquivo) = 0;
    // GET "api/files/cadastros" by origin, table and system: "cod_cad" of the only row, 0 when
    // none; more than one row raises "A consulta retornou mais de 1 cadastro!".
    virtual std::int64_t GetIdCadastro(std::unique_ptr<TPravenixFilesCadastro> aCadastro) = 0;
    // GET "api/files/cadastros/<id>/pastas" (raiz_pas,eq,S): "cod_pas" of the first row; 0 when none.
    // A refused call raises with the answer's "error", else its body.
    virtual std::int64_t GetIdPastaRaiz(std::int64_t aIdCadastro) = 0;
    // GET "api/files/cadastros/<id>/pastas" (descr_pas,eq,<description>): "cod_pas"; 0 when none.
    virtual std::int64_t GetIdPasta(const QString& aDescricao, std::int64_t aIdCadastro) = 0;
    // POST "api/files/arquivos/<id>/assinar" {"senha", "certificado" (Base64)}.
    virtual void AssinarArquivo(std::int64_t aIdArquivo, const QByteArray& aCertificado, const QString& aSenha) = 0;
    // PATCH "api/files/arquivos/<id>" {"assinar_arq": "S"}.
    virtual void MarcarParaAssinar(std::int64_t aIdArquivo) = 0;
    // PATCH "api/files/arquivos/<id>" {"oculto_arq": "S"}.
    virtual void OcultarArquivo(std::int64_t aIdArquivo) = 0;
    // PATCH "api/files/arquivos/<id>" {"cod_pas_arq": folder}.
    virtual void MoverArquivo(std::int64_t aIdArquivo, std::int64_t aIdPasta) = 0;
    virtual void ExcluirArquivo(std::int64_t aIdArquivo) = 0;
    virtual void ExcluirPasta(std::int64_t aIdPasta) = 0;
    virtual void ExcluirCadastro(std::int64_t aIdCadastro) = 0;
    virtual void ExcluirRelacionamentoPastas(std::int64_t aIdPastaPai, std::int64_t aIdPastaFilha) = 0;
};

class TPravenixFiles : public IPravenixFilesContract {
public:
    bool AtualizarArquivo(std::unique_ptr<TPravenixFilesArquivo> aArquivo) override;
    bool AtualizarCadastro(std::unique_ptr<TPravenixFilesCadastro> aCadastro) override;
    QByteArray Download(std::int64_t aIdArquivo) override;
    QByteArray DownloadPAdES(std::int64_t aIdArquivo) override;
    std::int64_t CriarCadastro(std::unique_ptr<TPravenixFilesCadastro> aCadastro) override;
    bool RelacionarPastas(const QString& aPastaPai, const QString& aPastaFilha) override;
    std::int64_t CriarPasta(std::unique_ptr<TPravenixFilesPasta> aPasta) override;
    std::int64_t CriarSubPasta(std::unique_ptr<TPravenixFilesPasta> aPasta, std::int64_t aIdPastaPai) override;
    std::int64_t UploadArquivo(std::unique_ptr<TPravenixFilesArquivo> aArquivo) override;
    std::int64_t GetIdCadastro(std::unique_ptr<TPravenixFilesCadastro> aCadastro) override;
    std::int64_t GetIdPastaRaiz(std::int64_t aIdCadastro) override;
    std::int64_t GetIdPasta(const QString& aDescricao, std::int64_t aIdCadastro) override;
    void AssinarArquivo(std::int64_t aIdArquivo, const QByteArray& aCertificado, const QString& aSenha) override;
    void MarcarParaAssinar(std::int64_t aIdArquivo) override;
    void OcultarArquivo(std::int64_t aIdArquivo) override;
    void MoverArquivo(std::int64_t aIdArquivo, std::int64_t aIdPasta) override;
    void ExcluirArquivo(std::int64_t aIdArquivo) override;
    void ExcluirPasta(std::int64_t aIdPasta) override;
    void ExcluirCadastro(std::int64_t aIdCadastro) override;
    void ExcluirRelacionamentoPastas(std::int64_t aIdPastaPai, std::int64_t aIdPastaFilha) override;
};
