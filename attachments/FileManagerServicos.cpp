/*
 * Turns operations on registrations, folders and files into calls to the file API and maps the
 * JSON answers back onto the models. Plain JSON calls go through TFileManagerRequest, whose
 * attached response gathers errors; calls made without one raise on a transport failure and report
 * a refusal through their result. Downloads and compression build their own HTTP request and judge
 * the status here, so a 403 there is a refusal and is not retried. The callback variants run the
 * same work in the background, those for upload items on the TArquivo of the shared TServer, which
 * is why its limit and list of temporary files are locked.
 */
#include "attachments/FileManagerServicos.h"

#include "attachments/FileManagerConfig.h"
#include "attachments/FileManagerFunctions.h"
#include "attachments/FileManagerRequest.h"
#include "attachments/PravenixErro.h"
#include "platform/http/HttpClient.h"
#include "platform/os/Os.h"
#include "ui/Sincroniza.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

namespace {

// Only the exact text "S" counts as set; an "s" or a JSON true converted to other text does not.
bool presente(const Json::Value& o, const char* chave)
{
    return JsonArquivos::Texto(o, chave) == u"S";
}

// The answer of a request that succeeded, as an object / an array; none otherwise.
std::optional<Json::Value> resposta(IFileManagerRequestContract& r, bool array)
{
    // A wrong shape and an unparsable answer both end as no value, so callers have a single case
    // to handle and keep their defaults.
    try {
        const Json::Value& v = r.JSONValue();
        if (array ? v.is_array() : v.is_object())
            return v;
    } catch (const EPravenixConversao&) {
    }
    return std::nullopt;
}

// Id 7 with the suffix "/download" gives "arquivos/7/download" below the file-server URL.
QString urlArquivo(std::int64_t id, const QString& sufixo)
{
    return TFileManagerRequest::Junta(TFileManagerConfig::GetInstance().FileServerURL(),
                                      QStringLiteral("arquivos/") + QString::number(id) + sufixo);
}

// Raises only when the exchange itself failed. Any HTTP status comes back as an answer, so each
// caller has to check it before using the body.
HttpResponse envia(const HttpRequest& r)
{
    HttpResponse resposta = HttpClient::send(r);
    if (resposta.failed())
        throw EPravenixTransporte(resposta.error, resposta.errorText);
    return resposta;
}

// The service's "error" text of a refused transfer, else its status line.
QString textoRecusa(const HttpResponse& r)
{
    const std::optional<Json::Value> v = Json::Parse(r.body);
    if (v && v->is_object() && v->contains("error"))
        return Json::ValueText((*v)["error"]);
    return QString::fromLatin1(r.statusLine).trimmed();
}

// Compressed files live until the program ends, each in a folder of its own.
QTemporaryDir& pastaComprimidos()
{
    // Created on first use, which C++ makes thread-safe for a local static; this matters because
    // compression also runs in the background. Its destructor removes the folder with everything
    // in it.
    static QTemporaryDir pasta(TempFolder() + QStringLiteral("velmorask-comprimidos-XXXXXX"));
    return pasta;
}

QString novaSubpasta(const QString& dentro)
{
    QTemporaryDir sub(dentro + QStringLiteral("/XXXXXX"));
    // QTemporaryDir serves here only to make a unique folder. Without this line its destructor
    // would delete the folder on return, and the caller would get a path that no longer exists.
    sub.setAutoRemove(false);
    if (!sub.isValid())
        throw EPravenix(QStringLiteral("Não foi possível criar uma pasta temporária em \"%1\": %2").arg(dentro, sub.errorString()));
    return sub.path();
}

} // namespace

// ---- Registrations ------------------------------------------------------------------------------

TGrCadastro& TCadastro::CreateRegister(TGrCadastro& ARegister)
{
    IFileManagerRequest r = TFileManagerRequest::New();
    r->Resource(QStringLiteral("cadastros")).AddBody(ARegister.ToJson());
    // A refused call hands the registration back unchanged. No response is attached, so a
    // transport failure leaves as an exception.
    if (!r->Post())
        return ARegister;
    if (const std::optional<Json::Value> v = resposta(*r, false)) {
        // The current value is passed as the fallback each time, so a key absent from the answer
        // does not wipe what the registration already had.
        ARegister.SetId(JsonArquivos::Inteiro(*v, "cod_cad", ARegister.Id()));
        ARegister.SetOrigem(JsonArquivos::Texto(*v, "origem_cad", ARegister.Origem()));
        ARegister.SetTabela(JsonArquivos::Texto(*v, "tabela_cad", ARegister.Tabela()));
        ARegister.SetSistema(JsonArquivos::Texto(*v, "sistema_cad", ARegister.Sistema()));
        ARegister.MainFolder().SetId(JsonArquivos::Inteiro(*v, "cod_pas", ARegister.MainFolder().Id()));
        ARegister.MainFolder().SetDescricao(JsonArquivos::Texto(*v, "descr_pas", ARegister.MainFolder().Descricao()));
    }
    return ARegister;
}

TListaCadastros TCadastro::InsertRegisterBatch(TListaCadastros ACadastros)
{
    // Starting from an explicit array makes an empty list go out as [] and not as null.
    Json::Value corpo = Json::Value::array();
    for (const auto& c : ACadastros)
        corpo.push_back(c->ToJson());
    IFileManagerRequest r = TFileManagerRequest::New();
    r->Resource(QStringLiteral("cadastros/lote")).AddBody(corpo);
    // When the call is refused or the answer is not an array, the caller gets its own objects
    // back. Otherwise the result holds new objects built from the answer and the old ones are not
    // updated, so callers must go on with the returned list.
    if (!r->Post())
        return ACadastros;
    const std::optional<Json::Value> v = resposta(*r, true);
    if (!v)
        return ACadastros;
    TListaCadastros novos;
    for (const Json::Value& e : *v)
        novos.push_back(TGrCadastro::FromJson(e));
    return novos; // the given ones go with ACadastros
}

IResponse TCadastro::DeleteRegister(const QString& AIdRegister)
{
    IResponse resposta = TResponse::New();
    // The request is a temporary that lives until the end of this statement. The setters return
    // plain references into it, so the chain must not be split over several statements unless the
    // pointer from New is kept.
    TFileManagerRequest::New(resposta)->Resource(QStringLiteral("cadastros/") + AIdRegister).Delete();
    return resposta;
}

bool TCadastro::HasFiles(const QString& AIdRegister)
{
    IFileManagerRequest r = TFileManagerRequest::New();
    r->Resource(QStringLiteral("cadastros/%1/possuiarquivos").arg(AIdRegister));
    if (!r->Get())
        return false;
    const std::optional<Json::Value> v = resposta(*r, false);
    // Only a real JSON true counts; a missing key, a null or the text "true" gives false. The type
    // test comes first because get<bool>() on another type would raise.
    return v && v->contains("possui_arquivos") && (*v)["possui_arquivos"].is_boolean() && (*v)["possui_arquivos"].get<bool>();
}

IResponse TCadastro::MakeRelation(std::int64_t AChildRegister, const TListaCadastros& ARegisters)
{
    Json::Value corpo = Json::Value::array();
    for (const auto& c : ARegisters)
        corpo.push_back(c->ToJson());
    IResponse resposta = TResponse::New();
    TFileManagerRequest::New(resposta)
        ->Resource(QStringLiteral("cadastros/%1/relacionar").arg(AChildRegister))
        .AddBody(corpo)
        .Post();
    return resposta;
}

bool TCadastro::RegisterExists(const QString& AIdRegister)
{
    // A blank id would leave the resource as "cadastros/", which names no single registration, so
    // the answer is false without a call.
    if (AIdRegister.trimmed().isEmpty())
        return false;
    return TFileManagerRequest::New()->Resource(QStringLiteral("cadastros/") + AIdRegister).Get();
}

// ---- Folders ------------------------------------------------------------------------------------

QString TPasta::GetMainFolderId(const QString& AFatherRegister)
{
    IFileManagerRequest r = TFileManagerRequest::New();
    r->Resource(QStringLiteral("cadastros/%1/pastas").arg(AFatherRegister)).AddParam(QStringLiteral("raiz"), QStringLiteral("S"));
    if (!r->Get())
        return QString();
    const std::optional<Json::Value> v = resposta(*r, true);
    // The emptiness test has to come before at(0). An empty string tells the caller, such as
    // MakeRelation, that no main folder was found.
    if (!v || v->empty())
        return QString();
    return JsonArquivos::Texto(v->at(0), "cod_pas");
}

// Starts with no permissions and adds one for each flag that is set, so a refused call or an
// unusable answer grants nothing.
TFolderPermissions TPasta::GetFolderPermisions(const QString& AFolderId)
{
    IFileManagerRequest r = TFileManagerRequest::New();
    r->Resource(QStringLiteral("pastas/") + AFolderId);
    TFolderPermissions p;
    if (!r->Get())
        return p;
    const std::optional<Json::Value> v = resposta(*r, false);
    if (!v)
        return p;
    if (presente(*v, "alterar_pas"))
        p.insert(TFolderPermission::UPDATE);
    if (presente(*v, "excluir_pas"))
        p.insert(TFolderPermission::DELETE);
    if (presente(*v, "abrir_pas"))
        p.insert(TFolderPermission::OPEN);
    if (presente(*v, "criar_pas"))
        p.insert(TFolderPermission::CREATE);
    if (presente(*v, "upload_pas"))
        p.insert(TFolderPermission::UPLOAD);
    return p;
}

// The status alone decides: 200 or 204 means the two folders are linked, and the body is not
// looked at.
bool TPasta::HasRelation(const QString& AFolderFather, const QString& AFolderChild)
{
    return TFileManagerRequest::New()
        ->Resource(QStringLiteral("pastas/%1/relacionamentopastas/%2/possuirelacionamento").arg(AFolderFather, AFolderChild))
        .Get();
}

IResponse TPasta::MakeRelation(const QString& AFatherRegister, const QString& AFolderChild)
{
    // Works in three steps: find the father's main folder, see whether the link exists, then
    // create it. The first two have no response attached, so their transport failures are raised,
    // while those of the final POST are recorded.
    IResponse resposta = TResponse::New();
    const QString principal = GetMainFolderId(AFatherRegister);
    if (principal.trimmed().isEmpty()) {
        resposta->Error(QStringLiteral("Não foi possível encontrar a pasta pai!"), QString());
        return resposta;
    }
    // An existing link counts as success, so repeating the call does not post a second one.
    if (HasRelation(principal, AFolderChild))
        return resposta;
    Json::Value corpo = Json::Value::object();
    corpo["pai_pas_rep"] = principal.toStdString();
    corpo["filho_pas_rep"] = AFolderChild.toStdString();
    TFileManagerRequest::New(resposta)->Resource(QStringLiteral("relacionamentopastas")).AddBody(corpo).Post();
    return resposta;
}

IResponse TPasta::EditFolder(const Json::Value& AFolderData)
{
    IResponse resposta = TResponse::New();
    // The folder's id is taken from the same data that forms the body, so AFolderData must carry
    // "cod_pas".
    TFileManagerRequest::New(resposta)
        ->Resource(QStringLiteral("pastas/") + JsonArquivos::Texto(AFolderData, "cod_pas"))
        .AddBody(AFolderData)
        .Put();
    return resposta;
}

IResponse TPasta::DeleteFolder(const QString& AIdFolder)
{
    IResponse resposta = TResponse::New();
    TFileManagerRequest::New(resposta)->Resource(QStringLiteral("pastas/") + AIdFolder).Delete();
    return resposta;
}

// ---- Files --------------------------------------------------------------------------------------

TArquivo::TArquivo() = default;

TArquivo::~TArquivo()
{
    // Each temporary file has a folder of its own, and rmdir removes only empty folders, so the
    // file has to go first. No lock is taken, as nothing else may use the object once it is being
    // destroyed.
    for (const QString& f : FTempFiles) {
        QFile::remove(f);
        QDir().rmdir(QFileInfo(f).absolutePath());
    }
}

std::int64_t TArquivo::GetMaxFileSize() const
{
    std::lock_guard l(m_trava);
    return FMaxFileSize;
}

// Zero or a negative value switches the limit off. The value is compared with Tamanho(), so both
// must be in the same unit.
void TArquivo::SetMaxFileSize(std::int64_t AValue)
{
    std::lock_guard l(m_trava);
    FMaxFileSize = AValue;
}

// Returns a copy made under the lock, so the caller can walk it while downloads add more files.
QStringList TArquivo::TempFiles() const
{
    std::lock_guard l(m_trava);
    return FTempFiles;
}

// The parent folder is made on the first temporary download and kept; each call then adds a new
// subfolder. Two files with the same name therefore never land in the same place.
QString TArquivo::PastaPropria()
{
    std::lock_guard l(m_trava);
    if (!m_pasta)
        m_pasta = std::make_unique<QTemporaryDir>(TFunctions::GetTempDirectory() + QStringLiteral("velmorask-arquivos-XXXXXX"));
    if (!m_pasta->isValid())
        throw EPravenix(QStringLiteral("Não foi possível criar uma pasta temporária: ") + m_pasta->errorString());
    return novaSubpasta(m_pasta->path());
}

// A refused call or an answer that is not an object gives a blank TGrArquivo instead of a null
// pointer.
std::unique_ptr<TGrArquivo> TArquivo::GetFile(const QString& AIdRegister)
{
    IFileManagerRequest r = TFileManagerRequest::New();
    r->Resource(QStringLiteral("arquivos/") + AIdRegister);
    if (r->Get())
        if (const std::optional<Json::Value> v = resposta(*r, false))
            return TGrArquivo::FromJson(*v);
    return std::make_unique<TGrArquivo>();
}

// An empty list can mean either no files or a refused call; a transport failure is raised.
TListaArquivos TArquivo::GetFiles(const QString& AIdRegister)
{
    TListaArquivos lista;
    IFileManagerRequest r = TFileManagerRequest::New();
    r->Resource(QStringLiteral("cadastros/%1/arquivos").arg(AIdRegister));
    if (!r->Get())
        return lista;
    if (const std::optional<Json::Value> v = resposta(*r, true))
        for (const Json::Value& e : *v)
            lista.push_back(TGrArquivo::FromJson(e));
    return lista;
}

IResponse TArquivo::UploadFile(TGrArquivo& AFile, const IResponse& AResponse)
{
    const std::int64_t limite = GetMaxFileSize();
    // The limit is tested before anything is sent, and a file of exactly that size passes: with a
    // limit of 100, size 100 is sent and 101 is refused. AResponse must not be null, since the
    // error is written straight into it.
    if (limite > 0 && limite < AFile.Tamanho()) {
        AResponse->Error(QStringLiteral("O tamanho máximo permitido é de ") + TFunctions::FormatFileSize(limite), QString());
        return AResponse;
    }
    IFileManagerRequest r = TFileManagerRequest::New(AResponse);
    // The path makes the POST multipart, with the model's JSON as its second part. With a blank
    // path the JSON goes out alone as the body.
    r->Resource(QStringLiteral("arquivos")).AddFile(AFile.Path()).AddBody(AFile.ToJson());
    if (r->Post())
        if (const std::optional<Json::Value> v = resposta(*r, false))
            AFile.SetId(JsonArquivos::Inteiro(*v, "cod_arq", AFile.Id()));
    return AResponse;
}

IResponse TArquivo::UploadFiles(const TListaArquivos& AFiles)
{
    // Each file is checked on its own (its id read back whatever happened to the others); the
    // errors of all of them are gathered.
    IResponse resposta = TResponse::New();
    for (const auto& a : AFiles) {
        // For a JSON answer, Post returns the success state of the attached response. If one
        // response were shared and the first file failed, a second file that got a 200 would still
        // look failed and its new id would not be read.
        IResponse uma = TResponse::New();
        UploadFile(*a, uma);
        if (uma->IsFailure())
            resposta->Error(uma->GetMensagem(), QString());
    }
    return resposta;
}

IResponse TArquivo::CompressFile(TGrArquivo& AFile, const IResponse& AResponse)
{
    // Nothing in AFile changes until the compressed copy is fully written, so after any failure it
    // still points to the source file. Exceptions become errors in AResponse, which lets the
    // background variant use this method unchanged.
    try {
        HttpRequest r = TFunctions::GetNewHTTPRequest(
            "POST", TFileManagerRequest::Junta(TFileManagerConfig::GetInstance().FileServerURL(), QStringLiteral("arquivos/pdf/compress")),
            QByteArray());
        HttpFormPart parte;
        parte.name = "file";
        parte.filePath = AFile.Path();
        parte.fileName = QFileInfo(AFile.Path()).fileName();
        parte.contentType = TFunctions::GetFileMIMEType(AFile.Path()).toUtf8();
        r.formParts = {parte};
        const HttpResponse resposta = envia(r);
        if (resposta.status != 200) {
            AResponse->Error(QStringLiteral("A compressão foi recusada pelo servidor: ") + textoRecusa(resposta), QString());
            return AResponse;
        }
        if (!pastaComprimidos().isValid())
            throw EPravenix(QStringLiteral("Não foi possível criar uma pasta temporária: ") + pastaComprimidos().errorString());
        // The file name is always the same, so each result needs its own subfolder to keep an
        // earlier one from being overwritten.
        const QString destino = novaSubpasta(pastaComprimidos().path()) + QStringLiteral("/compressed.pdf");
        QFile f(destino);
        // The written count is compared with the body size so that a partial write, for example on
        // a full disk, is reported as an error.
        if (!f.open(QIODevice::WriteOnly) || f.write(resposta.body) != resposta.body.size())
            throw EPravenix(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(destino, f.errorString()));
        // Closing flushes what is still buffered; the size read from disk below could otherwise be
        // too small.
        f.close();
        AFile.SetPath(destino);
        AFile.SetTamanho(TFunctions::GetFileSize(destino));
    } catch (const std::exception& e) {
        AResponse->Error(QString::fromUtf8(e.what()), QString());
    }
    return AResponse;
}

QByteArray TArquivo::DownloadFile(std::int64_t AFileId, bool AGerarLinkAssinatura)
{
    QString url = urlArquivo(AFileId, QStringLiteral("/download"));
    if (AGerarLinkAssinatura)
        url += QStringLiteral("?gerar_link_assinatura=S");
    const HttpResponse resposta = envia(TFunctions::GetNewHTTPRequest("GET", url, QByteArray()));
    // Any 2xx status is accepted here, while the variant that writes to disk insists on 200.
    if (resposta.status < 200 || resposta.status > 299)
        throw EPravenix(textoRecusa(resposta));
    return resposta.body;
}

QString TArquivo::DownloadFile(const TGrArquivo& AFile, const QString& ADownloadPath)
{
    // A blank path selects the temporary mode: the file goes into a private subfolder, is
    // remembered for deletion and may be opened at once. In a folder given by the caller it is
    // only saved.
    const bool temporario = ADownloadPath.trimmed().isEmpty();
    const QString pasta = temporario ? PastaPropria() : ADownloadPath;
    QString descricao = AFile.Descricao();
    // A slash in the description would act as a path separator. With description "a/b" and name
    // "x.pdf", the text passed to NomeSeguro is "a_b.pdf".
    descricao.replace(u'/', u'_');
    const QString sufixo = QFileInfo(AFile.Nome()).suffix();
    const QString nome = TFunctions::NomeSeguro(descricao + (sufixo.isEmpty() ? QString() : u'.' + sufixo));
    const HttpResponse resposta = envia(TFunctions::GetNewHTTPRequest("GET", urlArquivo(AFile.Id(), QStringLiteral("/download")), QByteArray()));
    if (resposta.status != 200)
        throw EPravenix(textoRecusa(resposta));
    const QString caminho = TFunctions::GravaArquivoNovo(pasta, nome, resposta.body);
    if (temporario) {
        {
            // The inner block releases the lock before the shell is called, so opening a document
            // does not hold up other threads that need the list.
            std::lock_guard l(m_trava);
            FTempFiles.append(caminho);
        }
        if (TFunctions::EhDocumento(caminho))
            AbreNoShell(caminho);
    }
    return caminho;
}

void TArquivo::DownloadFiles(const QString& AIdRegister, const QString& ADownloadPath)
{
    // With a blank path each file follows the temporary mode of DownloadFile. An exception from
    // one file ends the loop, and the files after it are not fetched.
    for (const auto& a : GetFiles(AIdRegister))
        DownloadFile(*a, ADownloadPath);
}

bool TArquivo::DeleteFileById(std::int64_t AFileId)
{
    IResponse resposta = TResponse::New();
    const bool ok = TFileManagerRequest::New(resposta)->Resource(QStringLiteral("arquivos/%1").arg(AFileId)).Delete();
    // Both tests are needed: a refusal without a JSON body makes the verb false but records no
    // error in the response.
    return ok && resposta->IsSuccess();
}

void TArquivo::EditFile(std::shared_ptr<TGrArquivo> AFile, TResponseCallBack ACallBack)
{
    // Both lambdas copy this pointer, so the callback sees the response that the background call
    // filled. AFile is kept alive the same way, but it is read on the background thread and must
    // not be changed until the callback runs.
    auto resposta = std::make_shared<IResponse>(TResponse::New());
    ExecutaEmSegundoPlano(
        [=] {
            TFileManagerRequest::New(*resposta)
                ->Resource(QStringLiteral("arquivos/%1").arg(AFile->Id()))
                .AddBody(AFile->ToJson())
                .Put();
        },
        [=] {
            if (ACallBack)
                ACallBack(*resposta);
        });
}

void TArquivo::DeleteFiles(const QString& AIdFile, TResponseCallBack ACallBack)
{
    auto resposta = std::make_shared<IResponse>(TResponse::New());
    // The id is captured by value, so the caller's string may be gone before the call runs.
    ExecutaEmSegundoPlano([=] { TFileManagerRequest::New(*resposta)->Resource(QStringLiteral("arquivos/") + AIdFile).Delete(); },
                          [=] {
                              if (ACallBack)
                                  ACallBack(*resposta);
                          });
}

namespace {
// Runs the call on the item's model in the background; the callback gets the response and the
// item on the main thread, unless the item is gone by then.
void comItem(IItemUpload* AFileItem, TUploadCallBack ACallBack,
             std::function<void(TArquivo&, TGrArquivo&, const IResponse&)> chamada)
{
    auto resposta = std::make_shared<IResponse>(TResponse::New());
    // The model is fetched here, before the background work starts, so that work never touches the
    // item itself.
    std::shared_ptr<TGrArquivo> modelo = AFileItem->GetFile();
    // Holding the server keeps its TArquivo usable for the whole call, even if Libera runs
    // meanwhile.
    std::shared_ptr<TServer> servidor = TServer::GetInstance();
    // QPointer turns null when the object is destroyed. The raw AFileItem is used again only after
    // that test, so the item must not be gone while its Objeto() still lives.
    QPointer<QObject> vivo(AFileItem->Objeto());
    ExecutaEmSegundoPlano([=] { chamada(servidor->Arquivo(), *modelo, *resposta); },
                          [=] {
                              if (vivo && ACallBack)
                                  ACallBack(*resposta, AFileItem);
                          });
}
} // namespace

void TArquivo::UploadFile(IItemUpload* AFileItem, TUploadCallBack ACallBack)
{
    // The model argument picks the synchronous overload, so this does not call itself. It runs on
    // the server's TArquivo and not on this object, so the size limit that applies is the one set
    // there.
    comItem(AFileItem, std::move(ACallBack), [](TArquivo& a, TGrArquivo& m, const IResponse& r) { a.UploadFile(m, r); });
}

void TArquivo::CompressFile(IItemUpload* AFileItem, TUploadCallBack ACallBack)
{
    // The model gets its new path and size on the background thread, so read them only once the
    // callback has run.
    comItem(AFileItem, std::move(ACallBack), [](TArquivo& a, TGrArquivo& m, const IResponse& r) { a.CompressFile(m, r); });
}

// ---- The services' holder -----------------------------------------------------------------------

namespace {
// Guards only the pointer below, not the server it points to.
std::mutex g_travaServidor;
std::shared_ptr<TServer> g_servidor;
} // namespace

// Creating under the lock ensures that two first callers share one instance. After Libera the next
// call builds a new server, so a kept pointer and a fresh one can differ.
std::shared_ptr<TServer> TServer::GetInstance()
{
    std::lock_guard l(g_travaServidor);
    if (!g_servidor)
        g_servidor = std::make_shared<TServer>();
    return g_servidor;
}

void TServer::Libera()
{
    // Declared outside the block so that the old server is released after the lock. Its
    // destruction may then take its time without blocking GetInstance, and it waits for any
    // background call that still holds a copy.
    std::shared_ptr<TServer> velho;
    {
        std::lock_guard l(g_travaServidor);
        velho.swap(g_servidor);
    }
}
