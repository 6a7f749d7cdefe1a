#pragma once
// What the file-manager facade and its window hand each other: the callbacks the facade sets on
// the window and its tiles, and the upload item (a tile of the upload page) as the facade sees it.
#include "attachments/FileManagerModelos.h"
#include "ui/Response.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// A file waiting to be sent, shown on the upload page. Its model is shared so that a send running
// in the background keeps it; Objeto() is the tile, whose QPointer tells whether it still exists.
class IItemUpload {
public:
    virtual ~IItemUpload() = default;
    virtual std::shared_ptr<TGrArquivo> GetFile() const = 0;
    // The name the item shows.
    virtual QString NomeExibido() const = 0;
    virtual void StartUpload() = 0;
    // Ends the busy state; a sent item shows its mark and leaves the list half a second later.
    virtual void EndUpload(bool ASend) = 0;
    virtual void SetErro(const QString& AMensagem) = 0;
    virtual void SetTamanhoExibido(const QString& ATexto) = 0;
    virtual bool Comprimido() const = 0;
    virtual void SetComprimido(bool AValue) = 0;
    // Leaves the list through the item's delete callback (which frees it).
    virtual void DeleteFile() = 0;
    virtual QObject* Objeto() = 0;
};
using TListaUpload = QList<IItemUpload*>;

using TBooleanCallBack = std::function<void(bool)>;
using TResponseCallBack = std::function<void(const IResponse&)>;
using TUploadCallBack = std::function<void(const IResponse&, IItemUpload*)>;
using TUploadFilesCallBack = std::function<IResponse(TListaUpload&, bool AWaitAll)>;
using TCompressFilesCallBack = std::function<IResponse(TListaUpload&, bool AWaitAll)>;
using TOpenFolderCallBack = std::function<void(const QString& AIdFolder, const QString& ANome)>;
// The folder data is the tile's own (not owned by the callee).
using TEditFolderCallBack = std::function<void(const Json::Value& AFolderData, TBooleanCallBack)>;
using TDeleteFolderCallBack = std::function<void(const QString& AIdFolder, QObject* ATile)>;
using TDownloadFileCallBack = std::function<void(const QString& AIdFile)>;
using TEditFileCallBack = std::function<void(std::shared_ptr<TGrArquivo> AFile, TBooleanCallBack)>;
using TDeleteFileCallBack = std::function<void(const QString& AIdFile, QObject* ATile)>;
using TDeleteUploadCallBack = std::function<void(IItemUpload*)>;
using TAddFile = std::function<void(const QString& APath)>;
