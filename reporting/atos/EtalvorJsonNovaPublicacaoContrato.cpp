/*
 * Builds the document of one further contract publication from a single query, which LeRegistro
 * runs for both the check and the build. ValidaDados turns a missing row into a message, and
 * MontaJson copies a found row into the JSON, borrowing that message when there is none. MontaJson
 * also sets LExercicio, from which GetURI derives its path, so the path follows the document's
 * exercise once a build has run.
 */
#include "reporting/atos/EtalvorJsonNovaPublicacaoContrato.h"

#include "reporting/core/LayoutEtalvor.h"

namespace {

#define Q QStringLiteral

const QString kPublicacao =
    Q("SELECT DISTINCT A.DTPUB, 'N' AS INDICATIVO, A.DESCR, A.VEICPUB, A.URL, A.ENVIA_TCE, B.CODIGO, B.CONTRATONUM,"
      " B.CONTRATO_XML, A.PK_CONTRATOS_PUBLICACOES, A.DB, B.EMPRESA, B.ANO,"
      " (SELECT COUNT(A3.DTPUB) FROM CONTRATOS_PUBLICACOES A3 WHERE A3.FK_CONTRATOS = A.FK_CONTRATOS"
      " AND A3.DTPUB <= A.DTPUB) AS SEQUENCIAL"
      " FROM CONTRATOS_PUBLICACOES A"
      " INNER JOIN CONTRATOS B ON B.PK_CONTRATOS = A.FK_CONTRATOS"
      " INNER JOIN TCE_PROTOCOLO I ON I.TABELA = 'CONTRATOS' AND I.CHAVE = B.PK_CONTRATOS AND I.ENVIOU = 'S'"
      " LEFT JOIN TCE_PROTOCOLO X ON X.TABELA = 'CONTRATOS_PUBLICACOES' AND X.CHAVE = A.PK_CONTRATOS_PUBLICACOES"
      " WHERE B.EMPRESA = :EMPRESA AND A.FK_CONTRATOSADITAMENTO IS NULL AND A.PK_CONTRATOS_PUBLICACOES = :CHAVE"
      " ORDER BY A.DTPUB, B.CODIGO");

} // namespace

QString TEtalvorJsonNovaPublicacaoContrato::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/atosjuridicos/contratoNovaPublicacao/enviar"));
}

TRegistroEtalvor TEtalvorJsonNovaPublicacaoContrato::LeRegistro(int aEntidade, const QString& aFiltroRegistro)
{
    return RegistroDoDocumento({{Q("PK_CONTRATOS_PUBLICACOES")}, {aFiltroRegistro}}, kPublicacao,
                               {{Q("EMPRESA"), aEntidade}, {Q("CHAVE"), aFiltroRegistro}});
}

bool TEtalvorJsonNovaPublicacaoContrato::ValidaDados(int aEntidade, const QString& aFiltroRegistro,
                                                     QStringList& aMensagensRetorno)
{
    if (LeRegistro(aEntidade, aFiltroRegistro).Encontrado())
        return true;
    aMensagensRetorno.append(Q("\r-Publicação de contrato não encontrada (") + aFiltroRegistro
                             + Q("): a publicação deve ser do próprio contrato, da entidade, e o contrato já enviado ao e-Talvor"));
    return false;
}

bool TEtalvorJsonNovaPublicacaoContrato::MontaJson(int aEntidade, const QString& aFiltroRegistro,
                                                   QStringList& aMensagensRetorno, Json::Value& aJson)
{
    aMensagensRetorno.clear();
    // The list is appended to below, so keys of an earlier build would otherwise stay in it.
    FPublicacoes.clear();
    try {
        LExercicio = GetExercicio();
        const TRegistroEtalvor r = LeRegistro(aEntidade, aFiltroRegistro);
        if (!r.Encontrado()) {
            // Called for its message alone: the row is already known to be missing, so the result
            // is not used.
            ValidaDados(aEntidade, aFiltroRegistro, aMensagensRetorno);
            return false;
        }
        FChave = r.Aparado(Q("PK_CONTRATOS_PUBLICACOES"));
        Json::Value p = Json::Value::object();
        p["dataPublicacao"] = Json::Text(r.Data(Q("DTPUB")));
        p["indicativoReaberturaPrazo"] = Json::Text(r.Texto(Q("INDICATIVO")));
        p["nomeVeiculoComunicacao"] = Json::Text(r.Texto(Q("DESCR")));
        p["numeroSequencial"] = Json::Int(r.Inteiro(Q("SEQUENCIAL")));
        p["tipoMeioComunicacao"] = Json::Int(r.Inteiro(Q("VEICPUB")));
        p["urlPublicidade"] = Json::Text(r.Texto(Q("URL")));
        FPublicacoes.append(r.Inteiro(Q("PK_CONTRATOS_PUBLICACOES")));

        aJson["numeroContrato"] = Json::Text(contratos::NumeroContratoPublicacao(
            int(r.InteiroOpcional(Q("ANO")).value_or(0)), r.Texto(Q("CONTRATONUM")), r.Texto(Q("CODIGO"))));
        // The query is bound to one publication key, so the list has one element and the count
        // below is fixed at 1. p is moved from here and must not be read afterwards.
        aJson["publicidades"] = Json::Value::array({std::move(p)});
        aJson["quantidadeRegistrosPublicidadeContrato"] = Json::Int(1);
        Progresso(1, 1, Q("Exportando Nova Publicação de Contrato..."));
        return true;
    } catch (const std::exception& e) {
        aMensagensRetorno.append(Q("\rErro Nova Publicação Contrato: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TEtalvorJsonNovaPublicacaoContrato::GravaProtocolo()
{
    GravaReciboAtos(Q("Nova Publicação de Contrato"), ReciboDoEnvio());
}
