/*
 * Builds the document of one bid occurrence from a row that joins the occurrence to its bid and
 * modality. ValidaDados and MontaJson both read through LeRegistro and pass the row to verifica,
 * so the check before sending and the build refuse the same cases with the same messages.
 * MontaJson leaves the exercise in LExercicio for GetURI and the occurrence's key in FChave.
 */
#include "reporting/atos/EtalvorJsonOcorrencia.h"

#include "reporting/core/LayoutEtalvor.h"

namespace {

#define Q QStringLiteral

// The number expression is written over aliases B and C, so the joins must keep those names. IS
// NOT DISTINCT FROM lets a null DB match a null DB, which a plain equality would reject. NUMLIC
// may match several bids; the order makes FIRST 1 take the lowest key, so of bids 7 and 12 it is
// 7.
QString sqlOcorrencia()
{
    return Q("SELECT FIRST 1 A.DT_OCORRENCIA, A.DESC_OCORRENCIA, A.COD_DECISAO_TCE, A.COD_OCORRENCIA_TCE, "
             "A.PK_OCORRENCIALIC, ")
           + TEtalvorJsonAtosLicitacao::SqlNumeroEditalAtoPosterior(Q("B"), Q("C"))
           + Q(" AS PROCLIC FROM OCORRENCIALIC A INNER JOIN CADLIC B ON A.NUMLIC = B.NUMLIC AND A.DB IS NOT DISTINCT FROM B.DB "
               "INNER JOIN MODLIC C ON B.CODMOD = C.CODMOD WHERE A.PK_OCORRENCIALIC = :CHAVE ORDER BY B.PK_CADLIC");
}

// Checks every occurrence must pass; True when it added nothing.
bool verifica(const TRegistroEtalvor& r, const QString& aFiltroRegistro, QStringList& aMensagens)
{
    if (!r.Encontrado()) {
        aMensagens.append(Q("\r-Ocorrência não encontrada (PK_OCORRENCIALIC %1): a ocorrência deve ser de uma licitação "
                            "cadastrada")
                              .arg(aFiltroRegistro));
        return false;
    }
    // Tested after the row is known to exist, because the message quotes the bid's number from it.
    if (r.Vazio(Q("DT_OCORRENCIA"))) {
        aMensagens.append(Q("\rData da Ocorrência da Licitação %1 não informada!    -- Ajuste em -> Modulo Compras -> "
                            "Cadastro Licitação -> Ocorrências")
                              .arg(r.Texto(Q("PROCLIC"))));
        return false;
    }
    return true;
}

} // namespace

QString TEtalvorJsonOcorrencia::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/atosjuridicos/ocorrenciaLicitacao/enviar"));
}

TRegistroEtalvor TEtalvorJsonOcorrencia::LeRegistro(const QString& aFiltroRegistro)
{
    return RegistroDoDocumento({{Q("PK_OCORRENCIALIC")}, {aFiltroRegistro}}, sqlOcorrencia(),
                               {{Q("CHAVE"), aFiltroRegistro}});
}

bool TEtalvorJsonOcorrencia::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    return verifica(LeRegistro(aFiltroRegistro), aFiltroRegistro, aMensagensRetorno);
}

bool TEtalvorJsonOcorrencia::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                       Json::Value& aJson)
{
    aMensagensRetorno.clear();
    try {
        LExercicio = GetExercicio();
        // Emptied before the read, so a refused build does not keep the key of an earlier
        // occurrence.
        FChave = QString();
        const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
        if (!verifica(r, aFiltroRegistro, aMensagensRetorno))
            return false;
        FChave = r.Aparado(Q("PK_OCORRENCIALIC"));
        aJson["dataOcorrencia"] = Json::Text(r.Data(Q("DT_OCORRENCIA")));
        aJson["descricao"] = Json::Text(r.Texto(Q("DESC_OCORRENCIA")));
        aJson["numeroEdital"] = Json::Text(r.Texto(Q("PROCLIC")));
        aJson["tipoDecisaoOcorrencia"] = Json::Text(r.Texto(Q("COD_DECISAO_TCE")));
        aJson["tipoOcorrenciaLicitacao"] = Json::Text(r.Texto(Q("COD_OCORRENCIA_TCE")));
        return true;
    } catch (const std::exception& e) {
        aMensagensRetorno.append(Q("Erro Ocorrencias: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TEtalvorJsonOcorrencia::GravaProtocolo()
{
    // The result of TipoProtocolo is dereferenced at once, so the caption must be one that it
    // resolves.
    TProtocoloTCE(*Conexao()).GravaRecibo(*TipoProtocolo(Q("Ocorrência Licitação")), ReciboDoEnvio());
}
