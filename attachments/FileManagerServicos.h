#pragma once
// The three resource services of the file API (registrations, folders, files) and TServer, the
// one object that holds them. Paths are relative to the file-server URL.
//
// An operation "without response" makes its request without an IResponse: a failed exchange
// raises, an error status makes it report failure through its result only. An operation "with
// its own response" records the errors in a new IResponse and returns it.
//
// Downloads go into a private folder of their own per file inside the temporary folder (the
// readable name kept, nothing overwritten by another download) and are handed to the desktop to
// open only when they are documents (TFunctions::EhDocumento); nothing downloaded is run. The
// copies downloaded for viewing are deleted when TArquivo goes.
#include "attachments/FileManagerModelos.h"
#include "attachments/FileManagerTipos.h"
#include "ui/Response.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>

class QTemporaryDir;

class TCadastro {
public:
    // POST "cadastros" with the registration; on success its id, origin, table and system and its
    // main folder's id and name are read back from the answer. Without response.
    TGrCadastro& CreateRegister(TGrCadastro& ARegister);
    // POST "cadastros/lote": on success a new list read from the answer (the given ones freed); on
    // failure the given list itself. Without response.
    TListaCadastros InsertRegisterBatch(TListaCadastros ACadastros);
    IResponse DeleteRegister(const QString& AIdRegister);
    // "possui_arquivos" of GET "cadastros/{id}/possuiarquivos"; False when the call fails.
    bool HasFiles(const QString& AIdRegister);
    // POST "cadastros/{child}/relacionar" with the registrations. Own response.
    IResponse MakeRelation(std::int64_t AChildRegister, const TListaCadastros& ARegisters);
    // Whether GET "cadastros/{id}" succeeds; False without a call for a blank id.
    bool RegisterExists(const QString& AIdRegister);
};

class TPasta {
public:
    // "cod_pas" of the first element of GET "cadastros/{id}/pastas?raiz=S"; empty when the call
    // fails or the list is empty.
    QString GetMainFolderId(const QString& AFatherRegister);
    // The permission set of GET "pastas/{id}"; empty when the call fails.
    TFolderPermissions GetFolderPermisions(const QString& AFolderId);
    bool HasRelation(const QString& AFolderFather, const QString& AFolderChild);
    // Relates the main folder of the father registration to the child folder (POST
    // "relacionamentopastas"), unless they are related already. Own response; "Não foi possível
    // encontrar a pasta pai!" when the father has no main folder.
    IResponse MakeRelation(const QString& AFatherRegister, const QString& AFolderChild);
    // PUT "pastas/{cod_pas of the data}" with the data. Own response.
    IResponse EditFolder(const Json::Value& AFolderData);
    IResponse DeleteFolder(const QString& AIdFolder);
};

class TArquivo {
public:
    TArquivo();
    ~TArquivo();

    // Upload limit in bytes; 0 (or less) sends any size.
    std::int64_t GetMaxFileSize() const;
    void SetMaxFileSize(std::int64_t AValue);

    // A new model from GET "arquivos/{id}"; the defaults when the call fails.
    std::unique_ptr<TGrArquivo> GetFile(const QString& AIdRegister);
    // The files of GET "cadastros/{id}/arquivos"; empty when the call fails.
    TListaArquivos GetFiles(const QString& AIdRegister);
    // Multipart POST "arquivos" ("file" the local file, "json" the model) into the given
    // response; the answer's "cod_arq" becomes the model's id. A file beyond the limit records
    // "O tamanho máximo permitido é de " + the limit and sends nothing.
    IResponse UploadFile(TGrArquivo& AFile, const IResponse& AResponse);
    IResponse UploadFiles(const TListaArquivos& AFiles);
    // Multipart POST "arquivos/pdf/compress" with the local file; on 200 the answer is saved as
    // "compressed.pdf" in a folder of its own, which becomes the model's path and size.
    IResponse CompressFile(TGrArquivo& AFile, const IResponse& AResponse);
    // The body of GET "arquivos/{id}/download" ("?gerar_link_assinatura=S" when asked). An answer
    // outside 2xx raises with the service's "error", else its status line.
    QByteArray DownloadFile(std::int64_t AFileId, bool AGerarLinkAssinatura);
    // Saves the file as its description ("/" as "_") plus the extension of its stored name into
    // ADownloadPath, or, when that is blank, into a private temporary folder and opens it (a
    // document only) — the path is returned. In ADownloadPath nothing is replaced and no link
    // followed: a taken name gets " (1)", " (2)" ... before the extension; a name never starts with
    // a dot. A refused download raises with the service's text.
    QString DownloadFile(const TGrArquivo& AFile, const QString& ADownloadPath);
    void DownloadFiles(const QString& AIdRegister, const QString& ADownloadPath);
    // True when DELETE "arquivos/{id}" succeeded and recorded no error.
    bool DeleteFileById(std::int64_t AFileId);

    // In the background (pool thread; the callback on the main thread).
    void EditFile(std::shared_ptr<TGrArquivo> AFile, TResponseCallBack ACallBack);
    void DeleteFiles(const QString& AIdFile, TResponseCallBack ACallBack);
    void UploadFile(IItemUpload* AFileItem, TUploadCallBack ACallBack);
    void CompressFile(IItemUpload* AFileItem, TUploadCallBack ACallBack);

    // Local copies downloaded for viewing (deleted with this object).
    QStringList TempFiles() const;

private:
    QString PastaPropria();
    mutable std::mutex m_trava;
    std::int64_t FMaxFileSize = 0;
    QStringList FTempFiles;
    std::unique_ptr<QTemporaryDir> m_pasta;
};

// The three services; one instance, made on first GetInstance. Libera drops it (a file manager
// being destroyed does so): the next GetInstance makes a new one. Work already holding the old one
// keeps it until it is done.
class TServer {
public:
    static std::shared_ptr<TServer> GetInstance();
    static void Libera();

    TCadastro& Cadastro() { return FCadastro; }
    TPasta& Pasta() { return FPasta; }
    TArquivo& Arquivo() { return FArquivo; }

private:
    TCadastro FCadastro;
    TPasta FPasta;
    TArquivo FArquivo;
};
