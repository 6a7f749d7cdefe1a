#pragma once
// The file-manager facade with its window: the console facade (attachments/FileManager.h) plus the
// window TFrmFileControl, its breadcrumb and the data module TControllerFileManager, all made on
// the main thread. Start shows the wait screen while the registration and its folder load on a
// pool thread, then shows the window modally; opening folders, making and removing tiles run on the
// main thread; uploads, compressions, edits and deletions of files run in the background and
// report to the main thread. Every call's errors are shown over the window (TResponseHandler).
//
// InstalaJanelaFileManager() makes TFileManager::New(false) build this facade (the program calls it
// at start-up).
#include "attachments/FileManager.h"
#include "attachments/FileManagerController.h"

#include <QPointer>
#include <memory>

class TFrmFileControl;
class TPathControl;

void InstalaJanelaFileManager();

class TFileManagerJanela final : public TFileManager, public std::enable_shared_from_this<TFileManagerJanela> {
public:
    static std::shared_ptr<TFileManagerJanela> Cria();
    ~TFileManagerJanela() override;

    QString GetCurrentFolder() override;
    IFileManagerContract& UploadWaitAll(bool AValue) override;
    IFileManagerContract& UploadFileViewMode(TViewMode AValue) override;
    IResponse UploadFiles(TListaUpload& AItems, bool AWaitAll) override;
    IResponse CompressFiles(TListaUpload& AItems, bool AWaitAll) override;
    void DownloadFileView(const QString& AIdFile) override;
    void RefreshFolder() override;
    void CreateFolder() override;
    void PreviousFolder() override;
    void Start(const QString& AIdRegister, const QString& AIdFolder) override;
    void Start(std::unique_ptr<TGrCadastro> ARegister, const QString& AParentRegister) override;
    using TFileManager::UploadFiles;

    // The window while it is open (null once it closed) and the data module.
    TFrmFileControl* FileControl() const;
    TControllerFileManager& Controller() { return *FController; }
    TPathControl& PathControl() { return *FPathControl; }

    // Opens a folder: the breadcrumb moves to it, then the folder is loaded (main thread).
    void OpenFolder(const QString& AIdFolder, const QString& ANome);

private:
    TFileManagerJanela();
    void Inicializa();
    bool Mostra(const IResponse& r);
    void MostraJanela();
    void CarregaPasta();
    void CriaTilePasta(const Json::Value& dados);
    void CriaTileArquivo(DataSet& linha);
    void ExcluiArquivo(const QString& id, QObject* tile);
    void ExcluiPasta(const QString& id, QObject* tile);
    void EditaArquivo(std::shared_ptr<TGrArquivo> arquivo, TBooleanCallBack cb);
    void EditaPasta(const Json::Value& dados, TBooleanCallBack cb);
    int MegabytesDoLimite() const;

    std::unique_ptr<TControllerFileManager> FController;
    QPointer<TFrmFileControl> FFileControl;
    std::unique_ptr<TPathControl> FPathControl;
};
