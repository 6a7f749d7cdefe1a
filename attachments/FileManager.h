#pragma once
// IFileManager: the one entry to the file API for the rest of the program. It creates
// registrations with their main folders, lists, uploads, compresses, downloads, renames and
// deletes files and folders, and drives the file-manager window.
//
// TFileManager::New(true) is the console facade (no window, usable from any thread);
// New(false) the facade with its window, made by the window library (attachments/ui), which the
// program installs at start-up with TFileManager::SetFabricaJanela. The window operations of a
// console facade raise std::logic_error.
//
// Destroying a facade drops the TServer singleton: the copies downloaded for viewing are deleted
// and the next use of the file API starts with a new TArquivo without an upload limit.
#include "attachments/FileManagerModelos.h"
#include "attachments/FileManagerTipos.h"
#include "ui/Response.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class DataSet;
class Field;

struct TConnectionSettings {
    QString Server;
    QString Port;
    QString Database;
};

class IFileManagerContract;
using IFileManager = std::shared_ptr<IFileManagerContract>;

class IFileManagerContract {
public:
    virtual ~IFileManagerContract() = default;

    virtual IFileManagerContract& AddFilePermission(TFilePermission APermission) = 0;
    virtual IFileManagerContract& AddFolderPermission(TFolderPermission APermission) = 0;
    // The upload limit becomes AMegabytes x 1,048,577 bytes; a product beyond a signed 32-bit
    // integer raises a range error (std::out_of_range).
    virtual IFileManagerContract& MaxFileSize(std::int64_t AMegabytes) = 0;
    virtual QString GetRegisterId() const = 0;
    virtual TListaArquivos GetFiles(const QString& AIdRegister) = 0;
    // The ids come back in the given object.
    virtual TGrCadastro& CreateRegister(TGrCadastro& ARegister) = 0;
    virtual IFileManagerContract& ClearPermissions() = 0;
    virtual bool RegisterExists(const QString& AIdRegister) = 0;
    virtual bool HasFiles(const QString& AIdRegister) = 0;
    // GET "ping"; never raises.
    virtual bool Ping() = 0;
    // GET "configuracoes/conexao": "server", "port", "database"; unchanged when the call fails.
    virtual void GetConnectionSettings(TConnectionSettings& ASettings) = 0;
    // "Frame_%d" with the facade's counter, raised before use.
    virtual QString GetNewFrameName() = 0;
    virtual QString GetCurrentFolder() = 0;
    virtual IFileManagerContract& UploadWaitAll(bool AValue) = 0;
    virtual IFileManagerContract& UploadFileViewMode(TViewMode AValue) = 0;
    virtual IResponse UploadFiles(TListaUpload& AItems, bool AWaitAll) = 0;
    virtual IResponse CompressFiles(TListaUpload& AItems, bool AWaitAll) = 0;
    virtual bool DeleteFileById(std::int64_t AFileId) = 0;
    virtual IResponse UploadFiles(const TListaArquivos& AFiles) = 0;
    virtual IResponse UploadFile(TGrArquivo& AFile) = 0;
    virtual QString GetMainFolderId(const QString& AIdRegister) = 0;
    virtual IResponse MakeRelation(std::int64_t AChildRegister, const TListaCadastros& ARegisters) = 0;
    virtual TListaCadastros InsertRegisterBatch(TListaCadastros ARegisters) = 0;
    // A new model of the local file for the folder (size, MIME type, names from the path).
    virtual std::unique_ptr<TGrArquivo> GetNewFile(const QString& APath, std::int64_t AIdFolder) = 0;
    virtual IResponse DeleteRegister(const QString& AIdRegister) = 0;
    virtual QByteArray DownloadFile(std::int64_t AFileId, bool AGerarLinkAssinatura) = 0;
    virtual std::unique_ptr<TGrArquivo> GetFile(std::int64_t AFileId) = 0;
    virtual void DownloadFileView(const QString& AIdFile) = 0;
    virtual void RefreshFolder() = 0;
    virtual void CreateFolder() = 0;
    virtual void PreviousFolder() = 0;
    // Shows the window on the registration, at the folder (its main folder when blank).
    virtual void Start(const QString& AIdRegister, const QString& AIdFolder) = 0;
    // Creates the registration (the object is taken and freed), relates its main folder to the
    // parent registration's when one is given, and shows the window on it.
    virtual void Start(std::unique_ptr<TGrCadastro> ARegister, const QString& AParentRegister) = 0;
    virtual void DownloadFiles(const QString& AIdRegister, const QString& ADownloadPath) = 0;
};

class TFileManager : public IFileManagerContract {
public:
    using FabricaJanela = std::function<IFileManager()>;

    static IFileManager New(bool AConsole);
    // Installs the maker of facades with a window (an empty one removes it).
    static void SetFabricaJanela(FabricaJanela fabrica);

    TFileManager();
    ~TFileManager() override;

    IFileManagerContract& AddFilePermission(TFilePermission APermission) override;
    IFileManagerContract& AddFolderPermission(TFolderPermission APermission) override;
    IFileManagerContract& MaxFileSize(std::int64_t AMegabytes) override;
    QString GetRegisterId() const override { return FRegister; }
    TListaArquivos GetFiles(const QString& AIdRegister) override;
    TGrCadastro& CreateRegister(TGrCadastro& ARegister) override;
    IFileManagerContract& ClearPermissions() override;
    bool RegisterExists(const QString& AIdRegister) override;
    bool HasFiles(const QString& AIdRegister) override;
    bool Ping() override;
    void GetConnectionSettings(TConnectionSettings& ASettings) override;
    QString GetNewFrameName() override;
    QString GetCurrentFolder() override;
    IFileManagerContract& UploadWaitAll(bool AValue) override;
    IFileManagerContract& UploadFileViewMode(TViewMode AValue) override;
    IResponse UploadFiles(TListaUpload& AItems, bool AWaitAll) override;
    IResponse CompressFiles(TListaUpload& AItems, bool AWaitAll) override;
    bool DeleteFileById(std::int64_t AFileId) override;
    IResponse UploadFiles(const TListaArquivos& AFiles) override;
    IResponse UploadFile(TGrArquivo& AFile) override;
    QString GetMainFolderId(const QString& AIdRegister) override;
    IResponse MakeRelation(std::int64_t AChildRegister, const TListaCadastros& ARegisters) override;
    TListaCadastros InsertRegisterBatch(TListaCadastros ARegisters) override;
    std::unique_ptr<TGrArquivo> GetNewFile(const QString& APath, std::int64_t AIdFolder) override;
    IResponse DeleteRegister(const QString& AIdRegister) override;
    QByteArray DownloadFile(std::int64_t AFileId, bool AGerarLinkAssinatura) override;
    std::unique_ptr<TGrArquivo> GetFile(std::int64_t AFileId) override;
    void DownloadFileView(const QString& AIdFile) override;
    void RefreshFolder() override;
    void CreateFolder() override;
    void PreviousFolder() override;
    void Start(const QString& AIdRegister, const QString& AIdFolder) override;
    void Start(std::unique_ptr<TGrCadastro> ARegister, const QString& AParentRegister) override;
    void DownloadFiles(const QString& AIdRegister, const QString& ADownloadPath) override;

    const TFilePermissions& FilePermissions() const { return FFilePermissions; }
    const TFolderPermissions& FolderPermissions() const { return FFolderPermissions; }

protected:
    [[noreturn]] static void SemJanela();

    int FFrameCount = 0;
    QString FRegister;
    TFilePermissions FFilePermissions = kTodasPermissoesArquivo;
    TFolderPermissions FFolderPermissions = kTodasPermissoesPasta;
};

class TFileManagerUtils {
public:
    // A new registration: origin, table, main folder name and the system "ZOMP".
    static std::unique_ptr<TGrCadastro> GetNewRegister(const QString& AOrigem, const QString& ATabela, const QString& AMainFolderName);
    // A facade; the file API's URLs are the document-flow API base joined with "api/files" and
    // "api/auth", its tokens those of the document-flow configuration; the upload limit applied.
    static IFileManager GetNew(std::int64_t AMaxFileSize, bool AConsole);
    // The main folder id of the registration; empty when it has none.
    static QString GetMainFolder(const QString& AIdCadastro);
    // Creates a registration and returns its id as text.
    static QString GetNewIndex(const QString& ATableName, const QString& AIdOrigin, const QString& AFolderName);
    // Writes a non-blank index into the field (posting and applying the row when its dataset is
    // not being edited); returns a new, empty response.
    static IResponse Save(const QString& AIndice, Field& AField);
};
