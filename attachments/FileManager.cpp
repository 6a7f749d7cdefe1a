/*
 * Implements the facade without a window and the helpers that set facades up. Calls on files,
 * folders and registrations are passed to the services of the TServer singleton, while Ping and
 * GetConnectionSettings send their own requests. The upload limit lives in that singleton and not
 * in the facade, so facades share it. TFileManagerUtils::GetNew also writes the URLs and tokens
 * into the process-wide configuration; a facade taken straight from TFileManager::New works with
 * whatever was set there before.
 */
#include "attachments/FileManager.h"

#include "attachments/FileManagerConfig.h"
#include "attachments/FileManagerFunctions.h"
#include "attachments/FileManagerRequest.h"
#include "attachments/FileManagerServicos.h"
#include "attachments/PravenixConfig.h"
#include "attachments/PravenixErro.h"
#include "platform/db/MemDataSet.h"
#include "platform/db/Query.h"

#include <QFileInfo>

#include <limits>
#include <mutex>
#include <stdexcept>

namespace {
// Guards g_fabrica, which one thread may replace while another makes a facade.
std::mutex g_travaFabrica;
TFileManager::FabricaJanela g_fabrica;

constexpr std::int64_t kMegabyte = 1048577; // bytes of one megabyte of the upload limit
} // namespace

IFileManager TFileManager::New(bool AConsole)
{
    if (AConsole)
        return std::make_shared<TFileManager>();
    // The maker is copied under the lock and called after its release, so a maker that itself
    // calls New or SetFabricaJanela does not block on this non-recursive mutex.
    FabricaJanela fabrica;
    {
        std::lock_guard l(g_travaFabrica);
        fabrica = g_fabrica;
    }
    if (!fabrica)
        throw EPravenix(QStringLiteral("O gerenciador de arquivos com janela não está disponível neste programa."));
    return fabrica();
}

void TFileManager::SetFabricaJanela(FabricaJanela fabrica)
{
    std::lock_guard l(g_travaFabrica);
    g_fabrica = std::move(fabrica);
}

TFileManager::TFileManager() = default;

TFileManager::~TFileManager()
{
    // The singleton is shared, so the end of one facade also takes away the upload limit that
    // others still alive rely on.
    TServer::Libera();
}

// Being [[noreturn]], it lets the window operations below end without a return value. A facade
// with a window has to override them.
void TFileManager::SemJanela()
{
    throw std::logic_error("file manager without a window");
}

// Adding does not narrow the permissions a facade starts with: a smaller choice needs
// ClearPermissions first and the additions after it.
IFileManagerContract& TFileManager::AddFilePermission(TFilePermission APermission)
{
    FFilePermissions.insert(APermission);
    return *this;
}

IFileManagerContract& TFileManager::AddFolderPermission(TFolderPermission APermission)
{
    FFolderPermissions.insert(APermission);
    return *this;
}

IFileManagerContract& TFileManager::ClearPermissions()
{
    FFilePermissions.clear();
    FFolderPermissions.clear();
    return *this;
}

IFileManagerContract& TFileManager::MaxFileSize(std::int64_t AMegabytes)
{
    // Dividing the limit, rather than multiplying the argument, keeps the test itself from
    // overflowing. 2147483647 / 1048577 is 2047, so 2047 passes (2146437119 bytes) and 2048 raises
    // (it would be 2147485696). Negative values pass down to -2047.
    if (AMegabytes > std::numeric_limits<std::int32_t>::max() / kMegabyte
        || AMegabytes < std::numeric_limits<std::int32_t>::min() / kMegabyte)
        throw std::out_of_range("Range check error");
    TServer::GetInstance()->Arquivo().SetMaxFileSize(AMegabytes * kMegabyte);
    return *this;
}

TListaArquivos TFileManager::GetFiles(const QString& AIdRegister)
{
    return TServer::GetInstance()->Arquivo().GetFiles(AIdRegister);
}

TGrCadastro& TFileManager::CreateRegister(TGrCadastro& ARegister)
{
    return TServer::GetInstance()->Cadastro().CreateRegister(ARegister);
}

bool TFileManager::RegisterExists(const QString& AIdRegister)
{
    return TServer::GetInstance()->Cadastro().RegisterExists(AIdRegister);
}

bool TFileManager::HasFiles(const QString& AIdRegister)
{
    return TServer::GetInstance()->Cadastro().HasFiles(AIdRegister);
}

bool TFileManager::Ping()
{
    try {
        return TFileManagerRequest::New()->Resource(QStringLiteral("ping")).Get();
    } catch (...) {
        return false;
    }
}

void TFileManager::GetConnectionSettings(TConnectionSettings& ASettings)
{
    IFileManagerRequest r = TFileManagerRequest::New();
    r->Resource(QStringLiteral("configuracoes/conexao"));
    if (!r->Get())
        return;
    // An answer that is not a JSON object counts like a failed call: the caller's settings stay as
    // they were.
    const Json::Value& v = r->JSONValue();
    if (!v.is_object())
        return;
    ASettings.Server = JsonArquivos::Texto(v, "server");
    ASettings.Database = JsonArquivos::Texto(v, "database");
    ASettings.Port = JsonArquivos::Texto(v, "port");
}

QString TFileManager::GetNewFrameName()
{
    // The first name is "Frame_1". The counter belongs to this facade, so two facades can give out
    // the same name.
    return QStringLiteral("Frame_%1").arg(++FFrameCount);
}

QString TFileManager::GetCurrentFolder()
{
    SemJanela();
}

IFileManagerContract& TFileManager::UploadWaitAll(bool)
{
    SemJanela();
}

IFileManagerContract& TFileManager::UploadFileViewMode(TViewMode)
{
    SemJanela();
}

IResponse TFileManager::UploadFiles(TListaUpload&, bool)
{
    SemJanela();
}

IResponse TFileManager::CompressFiles(TListaUpload&, bool)
{
    SemJanela();
}

bool TFileManager::DeleteFileById(std::int64_t AFileId)
{
    return TServer::GetInstance()->Arquivo().DeleteFileById(AFileId);
}

IResponse TFileManager::UploadFiles(const TListaArquivos& AFiles)
{
    return TServer::GetInstance()->Arquivo().UploadFiles(AFiles);
}

IResponse TFileManager::UploadFile(TGrArquivo& AFile)
{
    return TServer::GetInstance()->Arquivo().UploadFile(AFile, TResponse::New());
}

QString TFileManager::GetMainFolderId(const QString& AIdRegister)
{
    return TServer::GetInstance()->Pasta().GetMainFolderId(AIdRegister);
}

IResponse TFileManager::MakeRelation(std::int64_t AChildRegister, const TListaCadastros& ARegisters)
{
    return TServer::GetInstance()->Cadastro().MakeRelation(AChildRegister, ARegisters);
}

TListaCadastros TFileManager::InsertRegisterBatch(TListaCadastros ARegisters)
{
    return TServer::GetInstance()->Cadastro().InsertRegisterBatch(std::move(ARegisters));
}

// Describes a local file without uploading it; the caller owns the model. "C:/docs/nota.pdf" gives
// "nota.pdf" as both name and description, while the full path is kept apart.
std::unique_ptr<TGrArquivo> TFileManager::GetNewFile(const QString& APath, std::int64_t AIdFolder)
{
    auto a = std::make_unique<TGrArquivo>();
    a->SetIdPasta(AIdFolder);
    a->SetContentType(TFunctions::GetFileMIMEType(APath));
    const QString nome = QFileInfo(APath).fileName();
    a->SetNome(nome);
    a->SetDescricao(nome);
    a->SetTamanho(TFunctions::GetFileSize(APath));
    a->SetPath(APath);
    return a;
}

IResponse TFileManager::DeleteRegister(const QString& AIdRegister)
{
    return TServer::GetInstance()->Cadastro().DeleteRegister(AIdRegister);
}

QByteArray TFileManager::DownloadFile(std::int64_t AFileId, bool AGerarLinkAssinatura)
{
    return TServer::GetInstance()->Arquivo().DownloadFile(AFileId, AGerarLinkAssinatura);
}

std::unique_ptr<TGrArquivo> TFileManager::GetFile(std::int64_t AFileId)
{
    return TServer::GetInstance()->Arquivo().GetFile(QString::number(AFileId));
}

void TFileManager::DownloadFileView(const QString&)
{
    SemJanela();
}

void TFileManager::RefreshFolder()
{
    SemJanela();
}

void TFileManager::CreateFolder()
{
    SemJanela();
}

void TFileManager::PreviousFolder()
{
    SemJanela();
}

void TFileManager::Start(const QString&, const QString&)
{
    SemJanela();
}

void TFileManager::Start(std::unique_ptr<TGrCadastro>, const QString&)
{
    SemJanela();
}

void TFileManager::DownloadFiles(const QString& AIdRegister, const QString& ADownloadPath)
{
    TServer::GetInstance()->Arquivo().DownloadFiles(AIdRegister, ADownloadPath);
}

// ---- Utilities ----------------------------------------------------------------------------------

std::unique_ptr<TGrCadastro> TFileManagerUtils::GetNewRegister(const QString& AOrigem, const QString& ATabela,
                                                               const QString& AMainFolderName)
{
    auto c = std::make_unique<TGrCadastro>();
    c->SetOrigem(AOrigem);
    c->SetTabela(ATabela);
    c->SetDescricaoPasta(AMainFolderName);
    // The folder name is needed here as well: TControllerFileManager::CreateRegister takes
    // DESCR_PAS from the main folder object.
    c->MainFolder().SetDescricao(AMainFolderName);
    c->SetSistema(QStringLiteral("ZOMP"));
    return c;
}

IFileManager TFileManagerUtils::GetNew(std::int64_t AMaxFileSize, bool AConsole)
{
    IFileManager f = TFileManager::New(AConsole);
    TPravenixConfig& pravenix = TPravenixConfig::GetInstance();
    TFileManagerConfig& config = TFileManagerConfig::GetInstance();
    config.SetFileServerURL(TFileManagerRequest::Junta(pravenix.PravenixApiUrl(), QStringLiteral("api/files")));
    config.SetAuthServerURL(TFileManagerRequest::Junta(pravenix.PravenixApiUrl(), QStringLiteral("api/auth")));
    // The token setters ignore blank values, so when the document-flow configuration has no token,
    // one stored earlier stays in use until LimpaTokens.
    config.SetAccessToken(pravenix.AccessToken());
    config.SetRefreshToken(pravenix.RefreshToken());
    f->MaxFileSize(AMaxFileSize);
    return f;
}

QString TFileManagerUtils::GetMainFolder(const QString& AIdCadastro)
{
    // The temporary facade ends with this statement, and its destructor drops the TServer
    // singleton. An upload limit set before this call has to be set again afterwards; the same
    // goes for GetNewIndex.
    return GetNew(5, true)->GetMainFolderId(AIdCadastro);
}

QString TFileManagerUtils::GetNewIndex(const QString& ATableName, const QString& AIdOrigin, const QString& AFolderName)
{
    std::unique_ptr<TGrCadastro> c = GetNewRegister(AIdOrigin, ATableName, AFolderName);
    // The new id is written into the object itself, so it is read from there after the call.
    GetNew(5, true)->CreateRegister(*c);
    return QString::number(c->Id());
}

IResponse TFileManagerUtils::Save(const QString& AIndice, Field& AField)
{
    IResponse r = TResponse::New();
    if (AIndice.trimmed().isEmpty())
        return r;
    // The field must belong to a dataset; its owner is used without a test.
    DataSet& ds = *AField.Owner();
    // A row already in edit or insert only gets the value: posting or cancelling it stays with
    // whoever began the edit.
    if (ds.State() == DataSetState::Edit || ds.State() == DataSetState::Insert) {
        AField.SetValue(AIndice);
        return r;
    }
    // Bound controls stay still during the edit and post. Each way out must enable them again,
    // which is why the catch block does so before raising the error once more.
    ds.DisableControls();
    try {
        ds.Edit();
        AField.SetValue(AIndice);
        ds.Post();
        // Posting alone does not send the row on, so queries and memory datasets with a provider
        // apply it too. A memory dataset without a provider has nowhere to send it and is only
        // posted.
        if (auto* q = dynamic_cast<Query*>(&ds))
            q->ApplyUpdates();
        else if (auto* m = dynamic_cast<MemDataSet*>(&ds); m && m->Provider())
            m->ApplyUpdates();
    } catch (...) {
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    return r;
}
