/*
 * Builds the registration as JSON, posts it through the common HTTP client and reads the two new
 * ids from the answer.
 */
#include "attachments/CadastroArquivos.h"

#include "attachments/ClienteArquivos.h"
#include "attachments/PravenixConfig.h"
#include "attachments/PravenixErro.h"
#include "attachments/PravenixJson.h"
#include "platform/json/JsonDocument.h"

CadastroCriado CriaCadastroArquivos(const QString& aOrigem, const QString& aTabela, const QString& aNomePasta)
{
    Json::Value cadastro = Json::Value::object();
    cadastro["cod_cad"] = 0;
    cadastro["tabela_cad"] = aTabela.toStdString();
    cadastro["sistema_cad"] = "ZOMP";
    cadastro["origem_cad"] = aOrigem.toStdString();
    cadastro["descr_pas"] = aNomePasta.toStdString();
    HttpRequest r = NovoClienteHTTP("POST", TPravenixConfig::GetInstance().PravenixApiUrl() + QStringLiteral("api/files/cadastros"),
                                    "application/json");
    r.body = Json::DumpUtf8(cadastro);
    const HttpResponse resposta = HttpClient::send(r);
    // A failed exchange is raised before the status is looked at, as no answer of the service
    // stands behind it.
    if (resposta.failed())
        throw EPravenixTransporte(resposta.error, resposta.errorText);
    CadastroCriado criado;
    if (resposta.status != 200 && resposta.status != 204)
        return criado;
    const std::optional<Json::Value> json = Json::Parse(resposta.body);
    // A success whose body does not parse to an object, such as an empty body with 204, also
    // leaves both ids at 0, so callers have to test the ids.
    if (json && json->is_object()) {
        criado.IdCad = PravenixJson::Int64(*json, "cod_cad");
        criado.IdPasta = PravenixJson::Int64(*json, "cod_pas");
    }
    return criado;
}
