/*
 * Runs the attachments window: it builds the form, breadcrumb and data controller, loads folders
 * into tiles and carries out what the user does on them. Both Start overloads load through a wait
 * screen and end in OpenFolder, which moves the breadcrumb and lets CarregaPasta rebuild the
 * tiles. The breadcrumb holds the current folder, and the controller's mtPastas and mtArquivos
 * hold the rows of the last request, so they are read right after the call that fills them.
 * Callbacks that may outlive the facade hold it weakly, while work behind a wait screen holds it
 * strongly.
 */
#include "attachments/ui/FileManagerJanela.h"

#include "attachments/FileManagerConfig.h"
#include "attachments/FileManagerFunctions.h"
#include "attachments/FileManagerServicos.h"
#include "attachments/PravenixErro.h"
#include "attachments/ui/FileControl.h"
#include "platform/ui/Aplicacao.h"
#include "ui/Dialogs.h"
#include "ui/ResponseHandler.h"
#include "ui/Sincroniza.h"
#include "ui/Wait.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {
const QString kNomeRaiz = QStringLiteral("Arquivos");
const QString kConfirmaExclusaoPasta =
    QStringLiteral("Deseja realmente excluir essa pasta?\r\n\r\nAo excluir todos os arquivos contidos nela serão excluídos também!");

// Takes the items off the front of the list through their delete callbacks until it is empty.
void esvazia(TListaUpload& itens)
{
    while (!itens.isEmpty()) {
        const qsizetype antes = itens.size();
        IItemUpload* primeiro = itens.first();
        primeiro->DeleteFile();
        // DeleteFile may already have destroyed the item, so the pointer is used again only when
        // the size shows that nothing left the list. Taking it out here is also what lets the loop
        // end: a list of 3 goes 3, 2, 1, 0 with or without callbacks.
        if (itens.size() == antes)
            itens.removeOne(primeiro); // an item without a delete callback leaves anyway
    }
}
} // namespace

void InstalaJanelaFileManager()
{
    TFileManager::SetFabricaJanela([] { return std::static_pointer_cast<IFileManagerContract>(TFileManagerJanela::Cria()); });
}

std::shared_ptr<TFileManagerJanela> TFileManagerJanela::Cria()
{
    // Construction has two phases because Inicializa calls weak_from_this, which gives a usable
    // pointer only once a shared_ptr owns the object. The constructor therefore does nothing.
    std::shared_ptr<TFileManagerJanela> f(new TFileManagerJanela());
    // The lambda captures f by reference, so this relies on the call coming back only after
    // Inicializa has run.
    NaThreadPrincipal([&] { f->Inicializa(); });
    return f;
}

TFileManagerJanela::TFileManagerJanela() = default;

TFrmFileControl* TFileManagerJanela::FileControl() const
{
    return FFileControl.data();
}

TFileManagerJanela::~TFileManagerJanela()
{
    if (NaThreadPrincipalAgora())
        return;
    // The last owner can be a pool thread finishing a wait screen's work while the application is
    // ending and the main thread waits for the pool: hand the parts to the main thread without
    // waiting for it.
    auto partes = std::make_shared<std::pair<std::unique_ptr<TPathControl>, std::unique_ptr<TControllerFileManager>>>(
        std::move(FPathControl), std::move(FController));
    if (!QCoreApplication::closingDown())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [partes] { partes->first.reset(); partes->second.reset(); },
                                  Qt::QueuedConnection);
}

void TFileManagerJanela::Inicializa()
{
    TDMImagens::Obtem();
    // Held through a QPointer, so the facade does not own the window; once the window is destroyed
    // the pointer reads null, which is why other methods test it first. The breadcrumb is made
    // from two of the window's widgets and so has to come after it.
    FFileControl = new TFrmFileControl(JanelaPrincipal());
    FPathControl = std::make_unique<TPathControl>(FFileControl->lblCurrentPath, FFileControl->imgPreviousFolder);
    const std::weak_ptr<TFileManagerJanela> fraco = weak_from_this();
    // Wraps an action so that the window can call it without keeping the facade alive. While the
    // facade exists the action runs on it; afterwards the call gives a default value of the
    // action's own return type, for example an empty QString for GetNewFrameName, or nothing for
    // void actions.
    const auto com = [fraco](auto acao) {
        return [fraco, acao](auto&&... args) {
            if (auto f = fraco.lock())
                return acao(*f, std::forward<decltype(args)>(args)...);
            return decltype(acao(std::declval<TFileManagerJanela&>(), std::forward<decltype(args)>(args)...))();
        };
    };
    FFileControl->SetPreviousFolder(com([](TFileManagerJanela& f) { f.PreviousFolder(); }));
    FFileControl->SetCreateFolder(com([](TFileManagerJanela& f) { f.CreateFolder(); }));
    FFileControl->SetRefreshFolder(com([](TFileManagerJanela& f) { f.RefreshFolder(); }));
    FFileControl->SetGetNewFrameName(com([](TFileManagerJanela& f) { return f.GetNewFrameName(); }));
    FFileControl->SetGetCurrentFolder(com([](TFileManagerJanela& f) { return f.GetCurrentFolder(); }));
    FFileControl->SetUploadFiles(com([](TFileManagerJanela& f, TListaUpload& itens, bool todos) { return f.UploadFiles(itens, todos); }));
    FFileControl->SetCompressFiles(
        com([](TFileManagerJanela& f, TListaUpload& itens, bool todos) { return f.CompressFiles(itens, todos); }));
    FController = std::make_unique<TControllerFileManager>();
}

// Shows the response over the window and tells the caller whether to go on; callers treat false as
// the end of their step.
bool TFileManagerJanela::Mostra(const IResponse& r)
{
    return TResponseHandler::New(FFileControl.data())->Handle(r);
}

int TFileManagerJanela::MegabytesDoLimite() const
{
    return static_cast<int>(std::llround(TServer::GetInstance()->Arquivo().GetMaxFileSize() / 1048577.0));
}

// Gives an empty id when there is no breadcrumb, instead of failing.
QString TFileManagerJanela::GetCurrentFolder()
{
    return FPathControl ? FPathControl->GetCurrentFolderId() : QString();
}

// Without a window the value is dropped, but the facade is still returned so that chained calls go
// on working.
IFileManagerContract& TFileManagerJanela::UploadWaitAll(bool AValue)
{
    if (FFileControl)
        FFileControl->SetUploadWaitAll(AValue);
    return *this;
}

IFileManagerContract& TFileManagerJanela::UploadFileViewMode(TViewMode AValue)
{
    if (FFileControl)
        FFileControl->SetUploadFileViewMode(AValue);
    return *this;
}

void TFileManagerJanela::MostraJanela()
{
    if (!FFileControl)
        return;
    // Permissions are handed over just before the modal loop, so whatever was set on the facade up
    // to this moment applies.
    FFileControl->SetFilePermissions(FFilePermissions);
    FFileControl->exec();
}

void TFileManagerJanela::OpenFolder(const QString& AIdFolder, const QString& ANome)
{
    // Start calls this from the wait screen's work, hence the move to the main thread for the
    // widgets. The breadcrumb has to move first, because CarregaPasta asks it which folder to
    // load.
    NaThreadPrincipal([&] {
        FPathControl->Next(AIdFolder, ANome);
        CarregaPasta();
    });
}

void TFileManagerJanela::Start(const QString& AIdRegister, const QString& AIdFolder)
{
    FRegister = AIdRegister;
    // The strong pointer keeps the facade and its controller alive until the wait screen's work is
    // done, even if the caller drops its own.
    const std::shared_ptr<TFileManagerJanela> eu = shared_from_this();
    auto* espera = new TWait(QStringLiteral("Aguarde..."));
    espera->SetMainProcess([eu, AIdRegister, AIdFolder] {
        if (!eu->Mostra(eu->FController->GetRegister(AIdRegister)))
            return;
        // A folder id of blanks counts as none, and the registration's main folder is looked up
        // instead. A given id skips that lookup, yet the breadcrumb shows the root name for it
        // too.
        if (!AIdFolder.trimmed().isEmpty()) {
            eu->OpenFolder(AIdFolder, kNomeRaiz);
            return;
        }
        if (!eu->Mostra(eu->FController->GetMainFolder()))
            return;
        // GetMainFolder leaves its answer in this dataset, and the root id is read from the
        // current row. No row gives an empty id, which ends in the exception below rather than in
        // opening a folder without id.
        MemDataSet& pastas = eu->FController->mtPastas;
        const QString raiz = pastas.Active() && !pastas.IsEmpty() ? pastas.FieldByName(QStringLiteral("COD_PAS")).AsString() : QString();
        if (raiz.trimmed().isEmpty())
            throw EPravenix(QStringLiteral("Não foi possível encontrar a pasta raiz do cadastro ") + AIdRegister);
        eu->OpenFolder(raiz, kNomeRaiz);
    });
    espera->Start();
    // The early returns above leave only the wait screen's work, not this method, so the window is
    // still shown after a response that failed.
    MostraJanela();
}

void TFileManagerJanela::Start(std::unique_ptr<TGrCadastro> ARegister, const QString& AParentRegister)
{
    const std::shared_ptr<TFileManagerJanela> eu = shared_from_this();
    // The main folder's permissions and size limit must be set here, before the registration is
    // moved away; ARegister is empty after that.
    ARegister->MainFolder().SetPermissoes(FFolderPermissions);
    ARegister->MainFolder().SetMaxFileSize(MegabytesDoLimite());
    // The shared holder lets the copyable lambda carry a unique_ptr. The work moves the
    // registration out of it, so it can run only once.
    auto cadastro = std::make_shared<std::unique_ptr<TGrCadastro>>(std::move(ARegister));
    auto* espera = new TWait(QStringLiteral("Aguarde..."));
    espera->SetMainProcess([eu, cadastro, AParentRegister] {
        if (!eu->Mostra(eu->FController->CreateRegister(std::move(*cadastro))))
            return;
        if (!eu->Mostra(eu->FController->GetMainFolder()))
            return;
        MemDataSet& pastas = eu->FController->mtPastas;
        const bool temLinha = pastas.Active() && !pastas.IsEmpty();
        // A new registration gets its id during CreateRegister, so it is learned from the folder
        // row. An id already present in FRegister is kept.
        if (eu->FRegister.trimmed().isEmpty() && temLinha)
            eu->FRegister = pastas.FieldByName(QStringLiteral("COD_CAD_PAS")).AsString();
        const QString raiz = temLinha ? pastas.FieldByName(QStringLiteral("COD_PAS")).AsString() : QString();
        // The link is made only when a parent was given. If it fails, the folder is not opened,
        // though the registration has already been created.
        if (!AParentRegister.trimmed().isEmpty()
            && !eu->Mostra(TServer::GetInstance()->Pasta().MakeRelation(AParentRegister, raiz)))
            return;
        eu->OpenFolder(raiz, kNomeRaiz);
    });
    espera->Start();
    MostraJanela();
}

void TFileManagerJanela::RefreshFolder()
{
    NaThreadPrincipal([this] { CarregaPasta(); });
}

void TFileManagerJanela::CarregaPasta()
{
    if (!FFileControl)
        return;
    // Old tiles go before anything is requested, so a failed load leaves an empty list rather than
    // the previous folder's content.
    FFileControl->ClearTiles();
    const QString atual = GetCurrentFolder();
    const TFolderPermissions p = TServer::GetInstance()->Pasta().GetFolderPermisions(atual);
    // The server's permissions for this folder decide the buttons on every load. The new-folder
    // button also needs the configuration to allow it: with UPLOAD and CREATE granted but
    // ShowNovaPasta() false, only the upload button shows.
    FFileControl->btnUpload->setVisible(p.count(TFolderPermission::UPLOAD));
    FFileControl->btnNovaPasta->setVisible(p.count(TFolderPermission::CREATE) && TFileManagerConfig::GetInstance().ShowNovaPasta());

    if (Mostra(FController->GetSubFolders(atual))) {
        MemDataSet& pastas = FController->mtPastas;
        if (pastas.Active())
            for (pastas.First(); !pastas.Eof(); pastas.Next())
                CriaTilePasta(TControllerFileManager::LinhaJson(pastas));
    }
    // Independent of the folder step: if the subfolders fail to load, the files are still tried.
    if (Mostra(FController->GetFiles(atual))) {
        MemDataSet& arquivos = FController->mtArquivos;
        if (arquivos.Active())
            for (arquivos.First(); !arquivos.Eof(); arquivos.Next())
                if (arquivos.FieldByName(QStringLiteral("COD_PAS_ARQ")).AsString() == atual)
                    CriaTileArquivo(arquivos);
    }
}

void TFileManagerJanela::CriaTilePasta(const Json::Value& dados)
{
    const std::weak_ptr<TFileManagerJanela> fraco = weak_from_this();
    auto* tile = new TFramePasta(FFileControl->ListaConteudo());
    tile->setObjectName(GetNewFrameName());
    // The tile's callbacks hold the facade weakly, so a tile still on screen does not prolong its
    // life; once it is gone, clicks do nothing.
    tile->OnOpenFolder = [fraco](const QString& id, const QString& nome) {
        if (auto f = fraco.lock())
            f->OpenFolder(id, nome);
    };
    tile->OnEditFolder = [fraco](const Json::Value& d, TBooleanCallBack cb) {
        if (auto f = fraco.lock())
            f->EditaPasta(d, std::move(cb));
    };
    tile->OnDeleteFolder = [fraco](const QString& id, QObject* t) {
        if (auto f = fraco.lock())
            f->ExcluiPasta(id, t);
    };
    try {
        tile->LoadFolderData(dados);
    } catch (...) {
        // The tile is already a child of the list widget, so without this delete a failed load
        // would leave it there half filled until its parent goes.
        delete tile;
        throw;
    }
    FFileControl->AddTile(tile);
}

void TFileManagerJanela::CriaTileArquivo(DataSet& linha)
{
    const auto texto = [&](const char* campo) { return linha.FieldByName(QString::fromLatin1(campo)).AsString(); };
    // The row is copied into an object of its own because the dataset moves on to the next row
    // while the tile lives on and later hands this object to EditaArquivo.
    auto arquivo = std::make_shared<TGrArquivo>();
    arquivo->SetId(linha.FieldByName(QStringLiteral("COD_ARQ")).AsLargeInt());
    arquivo->SetIdPasta(linha.FieldByName(QStringLiteral("COD_PAS_ARQ")).AsLargeInt());
    arquivo->SetContentType(texto("CONTENT_TYPE_ARQ"));
    arquivo->SetNome(texto("NOME_ARQ"));
    arquivo->SetDescricao(texto("DESCRICAO_ARQ"));
    arquivo->SetTamanho(linha.FieldByName(QStringLiteral("TAMANHO_ARQ")).AsLargeInt());
    arquivo->SetDownload(texto("DOWNLOAD_ARQ"));
    arquivo->SetAlterar(texto("ALTERAR_ARQ"));
    arquivo->SetExcluir(texto("EXCLUIR_ARQ"));
    arquivo->SetDataInclusao(linha.FieldByName(QStringLiteral("DTA_INC_ARQ")).AsDateTime());
    const std::weak_ptr<TFileManagerJanela> fraco = weak_from_this();
    auto* tile = new TFrameArquivo(FFileControl->ListaConteudo());
    tile->setObjectName(GetNewFrameName());
    tile->SetFile(arquivo);
    tile->OnDownloadFile = [fraco](const QString& id) {
        if (auto f = fraco.lock())
            f->DownloadFileView(id);
    };
    tile->OnEditFile = [fraco](std::shared_ptr<TGrArquivo> a, TBooleanCallBack cb) {
        if (auto f = fraco.lock())
            f->EditaArquivo(std::move(a), std::move(cb));
    };
    tile->OnDeleteFile = [fraco](const QString& id, QObject* t) {
        if (auto f = fraco.lock())
            f->ExcluiArquivo(id, t);
    };
    FFileControl->AddTile(tile);
}

void TFileManagerJanela::CreateFolder()
{
    QString nome;
    // Cancelling and a blank name both end here without a message. Trimming serves the test only:
    // a name typed with surrounding spaces is sent as typed.
    if (!TDialogsInput::Show(QStringLiteral("Informações da Pasta"), nome, QString()) || nome.trimmed().isEmpty())
        return;
    if (!Mostra(FController->CreateFolder(GetCurrentFolder(), nome, FFolderPermissions)))
        return;
    // Tiles are added to those already shown, without a reload, one for each row CreateFolder left
    // in the dataset.
    MemDataSet& pastas = FController->mtPastas;
    if (pastas.Active())
        for (pastas.First(); !pastas.Eof(); pastas.Next())
            CriaTilePasta(TControllerFileManager::LinhaJson(pastas));
}

void TFileManagerJanela::PreviousFolder()
{
    // When the breadcrumb reports that it did not move, the tiles stay as they are and nothing is
    // requested.
    if (FPathControl && FPathControl->Previous())
        CarregaPasta();
}

void TFileManagerJanela::DownloadFileView(const QString& AIdFile)
{
    const std::shared_ptr<TFileManagerJanela> eu = shared_from_this();
    auto* espera = new TWait(QStringLiteral("Baixando o arquivo!"));
    espera->SetMainProcess([eu, AIdFile] { eu->Mostra(eu->FController->DownloadFile(AIdFile)); });
    espera->Start();
}

void TFileManagerJanela::ExcluiArquivo(const QString& id, QObject* tile)
{
    const std::weak_ptr<TFileManagerJanela> fraco = weak_from_this();
    // The answer comes later, and the tile may be gone by then, for instance after the user
    // changed folder; the QPointer then reads null. Removing the tile does not need the facade,
    // but showing an error does.
    QPointer<QObject> alvo(tile);
    TServer::GetInstance()->Arquivo().DeleteFiles(id, [fraco, alvo](const IResponse& r) {
        auto f = fraco.lock();
        if (r->IsSuccess()) {
            if (alvo)
                alvo->deleteLater();
        } else if (f) {
            f->Mostra(r);
        }
    });
}

void TFileManagerJanela::ExcluiPasta(const QString& id, QObject* tile)
{
    if (!TDialogs::Confirm(kConfirmaExclusaoPasta))
        return;
    // Unlike the deletion of a file, this waits for the server's answer. On failure the tile
    // stays, because the folder still exists.
    if (!Mostra(TServer::GetInstance()->Pasta().DeleteFolder(id)))
        return;
    if (tile)
        tile->deleteLater(); // once the click that asked for it has been handled
}

void TFileManagerJanela::EditaArquivo(std::shared_ptr<TGrArquivo> arquivo, TBooleanCallBack cb)
{
    const std::weak_ptr<TFileManagerJanela> fraco = weak_from_this();
    TServer::GetInstance()->Arquivo().EditFile(std::move(arquivo), [fraco, cb](const IResponse& r) {
        bool ok = r->IsSuccess();
        // With the facade alive, the result is what Mostra returns after showing any error;
        // without it, the plain success flag is used. Either way cb is told, so the caller is not
        // left waiting.
        if (auto f = fraco.lock())
            ok = f->Mostra(r);
        if (cb)
            cb(ok);
    });
}

void TFileManagerJanela::EditaPasta(const Json::Value& dados, TBooleanCallBack cb)
{
    const bool ok = Mostra(TServer::GetInstance()->Pasta().EditFolder(dados));
    if (cb)
        cb(ok);
}

// With AWaitAll, files go one after another, failures are gathered in the returned response and
// the list ends empty. Without it, the call returns at once and each result is reported on its own
// item, so the returned response says nothing about those failures.
IResponse TFileManagerJanela::UploadFiles(TListaUpload& AItems, bool AWaitAll)
{
    IResponse geral = TResponse::New();
    if (AItems.isEmpty()) {
        geral->Error(QStringLiteral("Não existe nenhum anexo para enviar"), QString());
        return geral;
    }
    if (AWaitAll) {
        for (IItemUpload* item : AItems) {
            // Each file has its own response, so one failure does not stop the rest: if the second
            // of three fails, the first and third are sent and the returned response names the
            // second.
            IResponse r = TResponse::New();
            TServer::GetInstance()->Arquivo().UploadFile(*item->GetFile(), r);
            if (r->IsSuccess()) {
                if (FFileControl)
                    FFileControl->SetCanRefresh(true);
            } else {
                geral->Error(QStringLiteral("O arquivo %1 não foi enviado. Motivo: %2").arg(item->NomeExibido(), r->GetMensagem()),
                             QString());
            }
        }
        // Done after the loop because removing items while iterating over the list would
        // invalidate the iteration. Failed items are removed as well.
        NaThreadPrincipal([&] { esvazia(AItems); });
        return geral;
    }
    const std::weak_ptr<TFileManagerJanela> fraco = weak_from_this();
    for (IItemUpload* item : AItems) {
        // Marked as started before the request, so that the matching EndUpload in the callback
        // cannot come first.
        item->StartUpload();
        TServer::GetInstance()->Arquivo().UploadFile(item, [fraco](const IResponse& r, IItemUpload* it) {
            it->EndUpload(r->IsSuccess());
            if (!r->IsSuccess()) {
                it->SetErro(r->GetMensagem());
            } else if (auto f = fraco.lock(); f && f->FFileControl) {
                f->FFileControl->SetCanRefresh(true);
            }
        });
    }
    return geral;
}

// Follows the two modes of UploadFiles, but the items stay in the list, since compressing a file
// does not send it.
IResponse TFileManagerJanela::CompressFiles(TListaUpload& AItems, bool AWaitAll)
{
    IResponse geral = TResponse::New();
    if (AItems.isEmpty()) {
        geral->Error(QStringLiteral("Não existe nenhum anexo para comprimir"), QString());
        return geral;
    }
    // Picks items not yet compressed whose last extension contains pdf in any case: NOTA.PDF takes
    // part, nota.pdf.zip does not. The others are skipped without an error.
    const auto participa = [](IItemUpload* item) {
        return !item->Comprimido() && QFileInfo(item->GetFile()->Path()).suffix().toLower().contains(QStringLiteral("pdf"));
    };
    if (AWaitAll) {
        for (IItemUpload* item : AItems) {
            if (!participa(item))
                continue;
            IResponse r = TResponse::New();
            TServer::GetInstance()->Arquivo().CompressFile(*item->GetFile(), r);
            if (r->IsSuccess()) {
                if (FFileControl)
                    FFileControl->SetCanRefresh(true);
            } else {
                geral->Error(QStringLiteral("O arquivo %1 não foi comprimido. Motivo: %2").arg(item->NomeExibido(), r->GetMensagem()),
                             QString());
            }
        }
        return geral;
    }
    const std::weak_ptr<TFileManagerJanela> fraco = weak_from_this();
    for (IItemUpload* item : AItems) {
        if (!participa(item))
            continue;
        item->StartUpload();
        TServer::GetInstance()->Arquivo().CompressFile(item, [fraco](const IResponse& r, IItemUpload* it) {
            // False even on success, where UploadFiles would pass true for a file that was sent.
            it->EndUpload(false);
            it->SetComprimido(true);
            // The size is read again from disk because compression may have changed the file; a
            // file that no longer exists shows as 0.
            QFileInfo local(it->GetFile()->Path());
            it->SetTamanhoExibido(TFunctions::FormatFileSize(local.exists() ? local.size() : 0));
            if (!r->IsSuccess()) {
                it->SetErro(r->GetMensagem());
            } else if (auto f = fraco.lock(); f && f->FFileControl) {
                f->FFileControl->SetCanRefresh(true);
            }
        });
    }
    return geral;
}
