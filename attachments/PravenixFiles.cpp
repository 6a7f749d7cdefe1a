/*
 * Turns operations on registrations, folders and files into HTTP calls to the store, and their
 * answers into ids, bytes, flags or exceptions. JSON calls are built by Request and run through a
 * request object; multipart uploads and downloads are built by cliente and sent straight through
 * HttpClient. The class keeps no state of its own: address and token are read from the shared
 * configuration for each call, so a change there applies from the next one. How a refusal surfaces
 * depends on the operation: some return 0 or false, others raise.
 */
#include "attachments/PravenixFiles.h"

#include "attachments/ClienteArquivos.h"
#include "attachments/PravenixConfig.h"
#include "attachments/PravenixErro.h"
#include "attachments/PravenixJson.h"
#include "attachments/PravenixRequest.h"
#include "platform/http/HttpClient.h"

#include <QFileInfo>

namespace {

// Stands in for the transport's own error text when a form cannot be sent; the error kind is not
// passed on there, unlike in downloads.
const QString kSemServidorArquivos =
    QStringLiteral("Não foi possível fazer requisições para o servidor de arquivo. Verifique a URL base da API externa.");

QString id(std::int64_t v)
{
    return QString::number(v);
}

HttpRequest cliente(const QByteArray& metodo, const QString& caminho)
{
    return NovoClienteHTTP(metodo, TPravenixConfig::GetInstance().PravenixApiUrl() + caminho, QByteArray());
}

// The refusal of a file transfer as an exception: the status line unless the answer is JSON; then
// the "error" of the object, or the "error" texts of every element of an array, one a line.
[[noreturn]] void LevantaErro(const HttpResponse& r)
{
    // The media type is compared without its parameters: "application/json; charset=utf-8" is cut
    // to "application/json".
    const QByteArray tipo = r.header("Content-Type").split(';').first().trimmed();
    if (tipo != "application/json")
        throw EPravenix(QString::fromLatin1(r.statusLine));
    const QByteArray corpo = r.body.trimmed();
    // Only an array with an object directly after its bracket takes this path; other JSON goes to
    // the object parse below.
    if (corpo.startsWith("[{")) {
        const std::optional<Json::Value> lista = PravenixJson::ParseArray(corpo);
        QStringList erros;
        for (const auto& e : lista ? *lista : Json::Value::array())
            erros.append(PravenixJson::Erro(&e));
        throw EPravenix(erros.join(QStringLiteral("\r\n")));
    }
    // A body that does not parse as an object reaches Erro as a null pointer.
    const std::optional<Json::Value> objeto = PravenixJson::ParseObjeto(corpo);
    throw EPravenix(PravenixJson::Erro(objeto ? &*objeto : nullptr));
}

// Raises only when the exchange itself failed; an HTTP refusal such as 404 is returned like a
// success, so the caller has to check the status.
HttpResponse transfere(const HttpRequest& r)
{
    HttpResponse resposta = HttpClient::send(r);
    if (resposta.failed())
        throw EPravenixTransporte(resposta.error, resposta.errorText);
    return resposta;
}

// One object feeds both parts: the file part takes its type from ContentType, which ToJson also
// writes as "content_type_arq", so the two agree. The local path only locates the file; the name
// sent is the bare one, without directories.
QList<HttpFormPart> formulario(const TPravenixFilesArquivo& a)
{
    HttpFormPart arquivo;
    arquivo.name = "file";
    arquivo.filePath = a.Arquivo();
    arquivo.fileName = QFileInfo(a.Arquivo()).fileName();
    arquivo.contentType = a.ContentType().toUtf8();
    HttpFormPart json;
    json.name = "json";
    json.data = Json::DumpUtf8(a.ToJson());
    json.contentType = "application/json; charset=utf-8";
    json.encoding = "8bit";
    return {arquivo, json};
}

// Leaves the status to the callers, which treat a refusal differently: AtualizarArquivo returns
// false, UploadArquivo raises.
HttpResponse enviaFormulario(const QByteArray& metodo, const QString& caminho, const TPravenixFilesArquivo& a)
{
    HttpRequest r = cliente(metodo, caminho);
    r.formParts = formulario(a);
    const HttpResponse resposta = HttpClient::send(r);
    if (resposta.failed())
        throw EPravenix(kSemServidorArquivos);
    return resposta;
}

QByteArray baixa(const QString& caminho)
{
    HttpRequest r = cliente("GET", caminho);
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octed-stream")));
    const HttpResponse resposta = transfere(r);
    // Checked before returning, so the body of an answer with another status is not handed over as
    // file contents.
    if (resposta.status != 200)
        LevantaErro(resposta);
    return resposta.body;
}

// A request for a JSON call: with the access token, or with the fallback Basic login.
IPravenixRequest Request(const QString& recurso, const QString& sufixo = QString())
{
    TPravenixConfig& config = TPravenixConfig::GetInstance();
    IPravenixRequest r;
    // A token made only of spaces counts as none and selects the Basic login.
    if (!config.AccessToken().trimmed().isEmpty()) {
        r = TPravenixRequest::New(true);
    } else {
        const CredenciaisAnexos c = TPravenixConfig::CredenciaisReserva();
        r = TPravenixRequest::New(false);
        r->BasicAuthentication(c.usuario, c.senha);
    }
    r->BaseURL(config.PravenixApiUrl()).Resource(recurso);
    if (!sufixo.isEmpty())
        r->ResourceSuffix(sufixo);
    return r;
}

// A refused JSON call as an exception: the answer's "error", else its body.
[[noreturn]] void recusa(IPravenixRequestContract& r)
{
    throw EPravenix(PravenixJson::Erro(r.JSONValue(), r.Content()));
}

// "cod_..." of the first row of the answer array; 0 when there is no row, or when the call failed
// and `recusaLevanta` is false (with it, the refusal raises).
std::int64_t primeiraLinha(IPravenixRequestContract& r, const char* chave, bool recusaLevanta)
{
    if (!r.Get()) {
        if (recusaLevanta)
            recusa(r);
        return 0;
    }
    const Json::Value* resposta = r.JSONValue();
    // The emptiness test has to come before at(0), which needs an element to exist.
    if (!resposta || !resposta->is_array() || resposta->empty())
        return 0;
    return PravenixJson::Int64(resposta->at(0), chave);
}

// A refusal becomes 0 and its text is dropped, so the caller learns that nothing was created but
// not why.
std::int64_t idCriado(IPravenixRequestContract& r, const char* chave)
{
    if (!r.Post())
        return 0;
    // An answer without JSON is passed on as a null value, which avoids dereferencing a null
    // pointer.
    const Json::Value* resposta = r.JSONValue();
    return PravenixJson::Int64(resposta ? *resposta : Json::Value(), chave);
}

// Sends just the keys in corpo, so one field can change without a full ToJson, whose default
// values would travel too.
void altera(std::int64_t idArquivo, Json::Value corpo)
{
    IPravenixRequest r = Request(QStringLiteral("api/files/arquivos/") + id(idArquivo));
    r->AddBody(std::move(corpo));
    if (!r->Patch())
        recusa(*r);
}

void exclui(const QString& caminho)
{
    IPravenixRequest r = Request(caminho);
    if (!r->Delete())
        recusa(*r);
}

} // namespace

// The form carries the whole object, so fields left at their defaults, such as folder 0, are sent
// as well. The id is used twice: in the path and, through ToJson, as "id_arq".
bool TPravenixFiles::AtualizarArquivo(std::unique_ptr<TPravenixFilesArquivo> aArquivo)
{
    const HttpResponse r = enviaFormulario("PATCH", QStringLiteral("api/files/arquivos/") + id(aArquivo->Id()), *aArquivo);
    return r.status == 200 || r.status == 204;
}

bool TPravenixFiles::AtualizarCadastro(std::unique_ptr<TPravenixFilesCadastro> aCadastro)
{
    IPravenixRequest r = Request(QStringLiteral("api/files/cadastros"), id(aCadastro->Id()));
    r->AddBody(aCadastro->ToJson());
    return r->Put();
}

QByteArray TPravenixFiles::Download(std::int64_t aIdArquivo)
{
    return baixa(QStringLiteral("api/files/arquivos/") + id(aIdArquivo) + QStringLiteral("/download"));
}

QByteArray TPravenixFiles::DownloadPAdES(std::int64_t aIdArquivo)
{
    return baixa(QStringLiteral("api/files/arquivos/") + id(aIdArquivo) + QStringLiteral("/download/pades"));
}

std::int64_t TPravenixFiles::CriarCadastro(std::unique_ptr<TPravenixFilesCadastro> aCadastro)
{
    IPravenixRequest r = Request(QStringLiteral("api/files/cadastros"));
    r->AddBody(aCadastro->ToJson());
    return idCriado(*r, "cod_cad");
}

bool TPravenixFiles::RelacionarPastas(const QString& aPastaPai, const QString& aPastaFilha)
{
    IPravenixRequest r = Request(QStringLiteral("api/files/relacionamentopastas"));
    Json::Value corpo = Json::Value::object();
    corpo["pai_pas_rep"] = aPastaPai.toStdString();
    corpo["filho_pas_rep"] = aPastaFilha.toStdString();
    r->AddBody(std::move(corpo));
    return r->Post();
}

std::int64_t TPravenixFiles::CriarPasta(std::unique_ptr<TPravenixFilesPasta> aPasta)
{
    // The root is looked up in a statement of its own because it reads aPasta: within one call,
    // the move into the parameter could happen first and leave a null pointer to read from.
    const std::int64_t raiz = GetIdPastaRaiz(aPasta->Cadastro());
    return CriarSubPasta(std::move(aPasta), raiz);
}

std::int64_t TPravenixFiles::CriarSubPasta(std::unique_ptr<TPravenixFilesPasta> aPasta, std::int64_t aIdPastaPai)
{
    IPravenixRequest r = Request(QStringLiteral("api/files/pastas"), id(aIdPastaPai));
    r->AddBody(aPasta->ToJson());
    return idCriado(*r, "cod_pas");
}

std::int64_t TPravenixFiles::UploadArquivo(std::unique_ptr<TPravenixFilesArquivo> aArquivo)
{
    const HttpResponse r = enviaFormulario("POST", QStringLiteral("api/files/arquivos"), *aArquivo);
    // Tested before parsing, so a refusal raises with its own text instead of being searched for
    // an id.
    if (r.status != 200 && r.status != 201 && r.status != 204)
        LevantaErro(r);
    const std::optional<Json::Value> resposta = PravenixJson::ParseObjeto(r.body);
    return PravenixJson::Int64(resposta ? *resposta : Json::Value(), "cod_arq");
}

// Blank criteria are left out of the filter. Origin A, table B and system VUD give
// "origem_cad,eq,A;tabela_cad,eq,B;sistema_cad,eq,VUD". The model starts with system "VUD", so
// that criterion applies unless the caller blanks it.
std::int64_t TPravenixFiles::GetIdCadastro(std::unique_ptr<TPravenixFilesCadastro> aCadastro)
{
    QStringList filtros;
    if (!aCadastro->Origem().trimmed().isEmpty())
        filtros << QStringLiteral("origem_cad,eq,") + aCadastro->Origem();
    if (!aCadastro->Tabela().trimmed().isEmpty())
        filtros << QStringLiteral("tabela_cad,eq,") + aCadastro->Tabela();
    if (!aCadastro->Sistema().trimmed().isEmpty())
        filtros << QStringLiteral("sistema_cad,eq,") + aCadastro->Sistema();
    IPravenixRequest r = Request(QStringLiteral("api/files/cadastros"));
    r->AddParam(QStringLiteral("fields"), filtros.join(u';'));
    // A refused lookup gives the same 0 as no match, so 0 does not prove that the registration is
    // absent.
    if (!r->Get())
        return 0;
    const Json::Value* resposta = r->JSONValue();
    if (!resposta || !resposta->is_array() || resposta->empty())
        return 0;
    // Taking the first of several rows could tie attachments to another record.
    if (resposta->size() > 1)
        throw EPravenix(QStringLiteral("A consulta retornou mais de 1 cadastro!"));
    return PravenixJson::Int64(resposta->at(0), "cod_cad");
}

std::int64_t TPravenixFiles::GetIdPastaRaiz(std::int64_t aIdCadastro)
{
    IPravenixRequest r = Request(QStringLiteral("api/files/cadastros/%1/pastas").arg(aIdCadastro));
    // A new TPravenixFilesPasta has "raiz_pas" set to "N", so folders created with the defaults do
    // not match this filter.
    r->AddParam(QStringLiteral("fields"), QStringLiteral("raiz_pas,eq,S"));
    // A lookup that failed names no folder: taken as 0, a folder would be made at the top of the store.
    return primeiraLinha(*r, "cod_pas", true);
}

std::int64_t TPravenixFiles::GetIdPasta(const QString& aDescricao, std::int64_t aIdCadastro)
{
    IPravenixRequest r = Request(QStringLiteral("api/files/cadastros/") + id(aIdCadastro) + QStringLiteral("/pastas"));
    r->AddParam(QStringLiteral("fields"), QStringLiteral("descr_pas,eq,") + aDescricao);
    // Here a refusal also reads as 0, unlike in GetIdPastaRaiz, so the caller cannot tell it from
    // a missing folder.
    return primeiraLinha(*r, "cod_pas", false);
}

void TPravenixFiles::AssinarArquivo(std::int64_t aIdArquivo, const QByteArray& aCertificado, const QString& aSenha)
{
    IPravenixRequest r = Request(QStringLiteral("api/files/arquivos/") + id(aIdArquivo) + QStringLiteral("/assinar"));
    Json::Value corpo = Json::Value::object();
    corpo["senha"] = aSenha.toStdString();
    // A certificate is raw bytes, which a JSON text cannot carry as they are.
    corpo["certificado"] = aCertificado.toBase64().toStdString();
    r->AddBody(std::move(corpo));
    // Raises with the whole answer body, not with the extracted "error" text that recusa would
    // look for.
    if (!r->Post())
        throw EPravenix(r->Content());
}

void TPravenixFiles::MarcarParaAssinar(std::int64_t aIdArquivo)
{
    altera(aIdArquivo, Json::Value{{"assinar_arq", "S"}});
}

void TPravenixFiles::OcultarArquivo(std::int64_t aIdArquivo)
{
    altera(aIdArquivo, Json::Value{{"oculto_arq", "S"}});
}

void TPravenixFiles::MoverArquivo(std::int64_t aIdArquivo, std::int64_t aIdPasta)
{
    altera(aIdArquivo, Json::Value{{"cod_pas_arq", aIdPasta}});
}

void TPravenixFiles::ExcluirArquivo(std::int64_t aIdArquivo)
{
    exclui(QStringLiteral("api/files/arquivos/") + id(aIdArquivo));
}

void TPravenixFiles::ExcluirPasta(std::int64_t aIdPasta)
{
    exclui(QStringLiteral("api/files/pastas/") + id(aIdPasta));
}

void TPravenixFiles::ExcluirCadastro(std::int64_t aIdCadastro)
{
    exclui(QStringLiteral("api/files/cadastros/") + id(aIdCadastro));
}

void TPravenixFiles::ExcluirRelacionamentoPastas(std::int64_t aIdPastaPai, std::int64_t aIdPastaFilha)
{
    // The parent goes first: parent 3 and child 8 end the path in "3/8", and swapping them would
    // name a different relation.
    exclui(QStringLiteral("api/files/relacionamentopastas/pastas/") + id(aIdPastaPai) + u'/' + id(aIdPastaFilha));
}
