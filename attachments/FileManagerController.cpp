/*
 * Keeps the file manager's current data in three memory tables: the registration, folders and
 * files. The request methods make a new response, let a request fill one table through its dataset
 * adapter, and hand the response back with the errors recorded on the way, so callers have to look
 * there. Order matters: GetMainFolder and CreateFolder take the registration's id from mtCadastro,
 * so GetRegister or CreateRegister comes first, and DownloadFile finds only files that GetFiles
 * has listed. Creation of registrations, downloads and the upload limit go through the TServer
 * singleton.
 */
#include "attachments/FileManagerController.h"

#include "attachments/FileManagerConfig.h"
#include "attachments/FileManagerFunctions.h"
#include "attachments/FileManagerRequest.h"
#include "attachments/FileManagerServicos.h"

#include <QFileInfo>

#include <cmath>

namespace {

FieldDef campo(const char* nome, FieldType tipo, int tamanho = 0)
{
    const QString n = QString::fromLatin1(nome);
    return {.name = n, .type = tipo, .size = tamanho, .origin = n};
}

// Only records the column definitions; the table can hold rows once CreateDataSet has run, at the
// end of the constructor.
void define(MemDataSet& ds, const QString& nome, std::initializer_list<FieldDef> campos)
{
    ds.Name = nome;
    for (const FieldDef& d : campos)
        ds.AddFieldDef(d);
}

QString texto(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

const QString kSemCadastro = QStringLiteral("Nenhum cadastro de anexos carregado.");
const QString kSemPasta = QStringLiteral("Nenhuma pasta de anexos informada.");

// A registration or folder that is not known: the error is recorded and no request goes out (a
// path with an empty id would name another resource).
bool semId(const QString& id, const IResponse& r, const QString& mensagem)
{
    if (!id.trimmed().isEmpty())
        return false;
    r->Error(mensagem, QString());
    return true;
}

// Gives an empty text when no registration is loaded. Callers pass it to semId, which then records
// the error and stops the request.
QString cadastroAtual(MemDataSet& mtCadastro)
{
    return mtCadastro.Active() && !mtCadastro.IsEmpty() ? mtCadastro.FieldByName(QStringLiteral("COD_CAD")).AsString() : QString();
}

} // namespace

// Closes each table and adds the "error" and "field" columns where they are missing, so a second
// call on the same table adds no duplicates. LinhaJson leaves these two columns out of request
// bodies.
void TFileManagerController::PreparaTabelas(std::initializer_list<MemDataSet*> tabelas)
{
    for (MemDataSet* t : tabelas) {
        t->Close();
        // Letter case is ignored, so a table that already defines "ERROR" gets no second column.
        const auto tem = [t](const char* nome) {
            for (const FieldDef& d : t->FieldDefs())
                if (d.name.compare(QString::fromLatin1(nome), Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        if (!tem("error"))
            t->AddFieldDef(campo("error", FieldType::VarChar, 1000));
        if (!tem("field"))
            t->AddFieldDef(campo("field", FieldType::VarChar, 100));
    }
}

TControllerFileManager::TControllerFileManager()
{
    define(mtCadastro, QStringLiteral("mtCadastro"),
           {campo("COD_CAD", FieldType::BigInt), campo("ORIGEM_CAD", FieldType::VarChar, 150),
            campo("TABELA_CAD", FieldType::VarChar, 150), campo("SISTEMA_CAD", FieldType::VarChar, 150),
            campo("LOGIN_INC_CAD", FieldType::VarChar, 30), campo("DTA_INC_CAD", FieldType::Timestamp),
            campo("LOGIN_ALT_CAD", FieldType::VarChar, 30), campo("DTA_ALT_CAD", FieldType::Timestamp),
            campo("COD_PAS", FieldType::BigInt), campo("DESCR_PAS", FieldType::VarChar, 150)});
    define(mtPastas, QStringLiteral("mtPastas"),
           {campo("COD_PAS", FieldType::BigInt), campo("DESCR_PAS", FieldType::VarChar, 150),
            campo("COD_CAD_PAS", FieldType::BigInt), campo("RAIZ_PAS", FieldType::VarChar, 1),
            campo("ALTERAR_PAS", FieldType::VarChar, 1), campo("EXCLUIR_PAS", FieldType::VarChar, 1),
            campo("ABRIR_PAS", FieldType::VarChar, 1), campo("CRIAR_PAS", FieldType::VarChar, 1),
            campo("UPLOAD_PAS", FieldType::VarChar, 1), campo("FILE_SIZE_PAS", FieldType::Integer),
            campo("LOGIN_INC_PAS", FieldType::VarChar, 30), campo("DTA_INC_PAS", FieldType::Timestamp),
            campo("LOGIN_ALT_PAS", FieldType::VarChar, 30), campo("DTA_ALT_PAS", FieldType::Timestamp)});
    define(mtArquivos, QStringLiteral("mtArquivos"),
           {campo("COD_ARQ", FieldType::BigInt), campo("COD_PAS_ARQ", FieldType::BigInt),
            campo("CONTENT_TYPE_ARQ", FieldType::VarChar, 150), campo("NOME_ARQ", FieldType::VarChar, 255),
            campo("DESCRICAO_ARQ", FieldType::VarChar, 255), campo("TAMANHO_ARQ", FieldType::BigInt),
            campo("DOWNLOAD_ARQ", FieldType::VarChar, 1), campo("ALTERAR_ARQ", FieldType::VarChar, 1),
            campo("EXCLUIR_ARQ", FieldType::VarChar, 1), campo("LOGIN_INC_ARQ", FieldType::VarChar, 30),
            campo("DTA_INC_ARQ", FieldType::Timestamp), campo("LOGIN_ALT_ARQ", FieldType::VarChar, 30),
            campo("DTA_ALT_ARQ", FieldType::Timestamp)});
    // The extra columns have to be defined before CreateDataSet builds the tables from their
    // definitions.
    PreparaTabelas({&mtCadastro, &mtPastas, &mtArquivos});
    for (MemDataSet* t : {&mtCadastro, &mtPastas, &mtArquivos}) {
        t->CachedUpdates = false; // changes are committed as they are posted
        t->CreateDataSet();
    }
}

// Turns the current row into an object with lower-case keys: COD_CAD_PAS holding 12 becomes
// "cod_cad_pas": 12, a number and not text. Null fields are left out altogether, so a column that
// must reach the service needs a value first.
Json::Value TControllerFileManager::LinhaJson(DataSet& ds)
{
    Json::Value o = Json::Value::object();
    for (Field* f : ds.AllFields()) {
        const QString nome = f->FieldName().toLower();
        if (nome == u"error" || nome == u"field" || f->IsNull())
            continue;
        const std::string chave = nome.toStdString();
        switch (f->DataType()) {
        case FieldType::BigInt:
        case FieldType::Integer:
        case FieldType::SmallInt:
            o[chave] = f->AsLargeInt();
            break;
        case FieldType::Timestamp:
            o[chave] = JsonArquivos::DataHoraJson(f->AsDateTime());
            break;
        default:
            o[chave] = f->AsString().toStdString();
        }
    }
    return o;
}

// Loads the registration into mtCadastro, where GetMainFolder and CreateFolder look for its id.
IResponse TControllerFileManager::GetRegister(const QString& ACodigo)
{
    IResponse r = TResponse::New();
    if (semId(ACodigo, r, kSemCadastro))
        return r;
    TFileManagerRequest::New(r)->Resource(QStringLiteral("cadastros/") + ACodigo).DataSetAdapter(&mtCadastro).Get();
    return r;
}

// Asks for the loaded registration's folders with raiz = "S" and puts the answer into mtPastas.
// GetSubFolders and CreateFolder clear that same table, so the main folder's id has to be taken
// from it before they run.
IResponse TControllerFileManager::GetMainFolder()
{
    IResponse r = TResponse::New();
    const QString cadastro = cadastroAtual(mtCadastro);
    if (semId(cadastro, r, kSemCadastro))
        return r;
    TFileManagerRequest::New(r)
        ->Resource(QStringLiteral("cadastros/%1/pastas").arg(cadastro))
        .AddParam(QStringLiteral("raiz"), QStringLiteral("S"))
        .DataSetAdapter(&mtPastas)
        .Get(true);
    return r;
}

// Takes ownership: the object is freed on return, and what is needed later is copied into a row of
// mtCadastro.
IResponse TControllerFileManager::CreateRegister(std::unique_ptr<TGrCadastro> ARegister)
{
    IResponse r = TResponse::New();
    try {
        TServer::GetInstance()->Cadastro().CreateRegister(*ARegister);
        // Creation can fail without an exception and then shows as an id that is not positive.
        // Stopping here keeps a row with an unusable id out of mtCadastro.
        if (ARegister->Id() <= 0) {
            r->Error(QStringLiteral("Não foi possível criar o cadastro de anexos no servidor de arquivos."), QString());
            return r;
        }
        // Only values held by the object are copied; the login and date columns of the new row
        // stay null.
        mtCadastro.Append();
        mtCadastro.FieldByName(QStringLiteral("COD_CAD")).SetValue(QVariant::fromValue<qint64>(ARegister->Id()));
        mtCadastro.FieldByName(QStringLiteral("ORIGEM_CAD")).SetValue(ARegister->Origem());
        mtCadastro.FieldByName(QStringLiteral("TABELA_CAD")).SetValue(ARegister->Tabela());
        mtCadastro.FieldByName(QStringLiteral("SISTEMA_CAD")).SetValue(ARegister->Sistema());
        mtCadastro.FieldByName(QStringLiteral("COD_PAS")).SetValue(QVariant::fromValue<qint64>(ARegister->MainFolder().Id()));
        mtCadastro.FieldByName(QStringLiteral("DESCR_PAS")).SetValue(ARegister->MainFolder().Descricao());
        mtCadastro.Post();
    } catch (const std::exception& e) {
        // An error between Append and Post leaves a half-filled row in insert state, which is
        // dropped here. One raised before Append finds nothing to cancel.
        if (mtCadastro.State() == DataSetState::Insert)
            mtCadastro.Cancel();
        r->Error(texto(e), QString());
    }
    return r;
}

IResponse TControllerFileManager::GetSubFolders(const QString& AIdFolder)
{
    IResponse r = TResponse::New();
    // Emptied before the tests, so an early return shows no folders instead of those of the folder
    // visited before.
    mtPastas.EmptyDataSet();
    // The switch is tested first: when sub-folders are off, the result is an empty table without
    // an error, even for a blank id.
    if (!TFileManagerConfig::GetInstance().ShowSubPastas() || semId(AIdFolder, r, kSemPasta))
        return r;
    TFileManagerRequest::New(r)->Resource(QStringLiteral("pastas/%1/subpastas").arg(AIdFolder)).DataSetAdapter(&mtPastas).Get(true);
    return r;
}

IResponse TControllerFileManager::GetFiles(const QString& AIdFolder)
{
    IResponse r = TResponse::New();
    // On a blank id mtArquivos keeps the rows it had, unlike mtPastas in GetSubFolders.
    if (semId(AIdFolder, r, kSemPasta))
        return r;
    TFileManagerRequest::New(r)->Resource(QStringLiteral("pastas/%1/arquivos").arg(AIdFolder)).DataSetAdapter(&mtArquivos).Get(true);
    return r;
}

// Writes into the current row of mtPastas, which the caller must already have in insert or edit
// state; posting is left to the caller too.
void TControllerFileManager::LoadFolder(const QString& AFolderName, const TFolderPermissions& APermisions)
{
    const std::int64_t limite = TServer::GetInstance()->Arquivo().GetMaxFileSize();
    mtPastas.FieldByName(QStringLiteral("DESCR_PAS")).SetValue(AFolderName);
    // Reverses the product of TFileManager::MaxFileSize: a limit of 5242885 bytes is 5 x 1048577
    // and gives 5. Other sizes go to the nearest whole number.
    mtPastas.FieldByName(QStringLiteral("FILE_SIZE_PAS")).SetValue(static_cast<qint64>(std::llround(limite / 1048577.0)));
    // The flags are written whether granted or not, since LinhaJson would leave a null one out of
    // the request.
    mtPastas.FieldByName(QStringLiteral("ALTERAR_PAS")).SetValue(SimNao(APermisions.count(TFolderPermission::UPDATE)));
    mtPastas.FieldByName(QStringLiteral("EXCLUIR_PAS")).SetValue(SimNao(APermisions.count(TFolderPermission::DELETE)));
    mtPastas.FieldByName(QStringLiteral("ABRIR_PAS")).SetValue(SimNao(APermisions.count(TFolderPermission::OPEN)));
    mtPastas.FieldByName(QStringLiteral("CRIAR_PAS")).SetValue(SimNao(APermisions.count(TFolderPermission::CREATE)));
    mtPastas.FieldByName(QStringLiteral("UPLOAD_PAS")).SetValue(SimNao(APermisions.count(TFolderPermission::UPLOAD)));
}

// Uses mtPastas twice: first for the row that becomes the request body, then for the service's
// answer. The folders listed before are gone afterwards and have to be loaded again.
IResponse TControllerFileManager::CreateFolder(const QString& AFatherFolder, const QString& AFolderName,
                                               const TFolderPermissions& APermisions)
{
    IResponse r = TResponse::New();
    const QString cadastro = cadastroAtual(mtCadastro);
    if (semId(cadastro, r, kSemCadastro) || semId(AFatherFolder, r, kSemPasta))
        return r;
    // Closing and creating the table anew leaves the row to be sent as its only one, so LinhaJson
    // reads the right row.
    mtPastas.Close();
    mtPastas.CreateDataSet();
    mtPastas.Append();
    // The new folder is tied to the loaded registration through this column, while its parent
    // folder goes only into the address.
    mtPastas.FieldByName(QStringLiteral("COD_CAD_PAS")).SetValue(QVariant::fromValue<qint64>(cadastro.toLongLong()));
    LoadFolder(AFolderName, APermisions);
    mtPastas.Post();
    TFileManagerRequest::New(r)
        ->Resource(QStringLiteral("pastas/") + AFatherFolder)
        .AddBody(LinhaJson(mtPastas))
        .DataSetAdapter(&mtPastas)
        .Post();
    return r;
}

IResponse TControllerFileManager::DownloadFile(const QString& AIdFile)
{
    IResponse r = TResponse::New();
    try {
        // An id not among the listed files returns an empty response with neither error nor file.
        // Text that is not a number is looked up as 0.
        if (!mtArquivos.Active()
            || !mtArquivos.Locate({QStringLiteral("COD_ARQ")}, {QVariant::fromValue<qint64>(AIdFile.toLongLong())}))
            return r;
        TGrArquivo modelo(mtArquivos.FieldByName(QStringLiteral("COD_ARQ")).AsLargeInt(),
                          mtArquivos.FieldByName(QStringLiteral("NOME_ARQ")).AsString());
        modelo.SetDescricao(mtArquivos.FieldByName(QStringLiteral("DESCRICAO_ARQ")).AsString());
        const QString caminho = TServer::GetInstance()->Arquivo().DownloadFile(modelo, QString());
        // The file is already saved at this point; the test only decides whether the user gets a
        // notice with its path.
        if (!TFunctions::EhDocumento(caminho))
            r->Info(QStringLiteral("O arquivo foi salvo em \"%1\" e não foi aberto, pois não é um documento.").arg(caminho), QString());
    } catch (const std::exception& e) {
        r->Error(texto(e), QString());
    }
    return r;
}
