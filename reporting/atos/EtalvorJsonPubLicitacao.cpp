/*
 * Builds two documents, the notice's publication and a further publication of a homologation, with
 * one shared query, check and build in the base class. The derived classes differ in their path
 * and in the FTipo values given at construction: the SQL for the number, an extra join, the JSON
 * key names and the receipt caption. MontaJson validates, reads the row and writes one publicity
 * element; it also sets LExercicio, which both GetURI methods need.
 */
#include "reporting/atos/EtalvorJsonPubLicitacao.h"

#include "reporting/atos/EtalvorJsonNovaPublicacaoLicitacao.h"
#include "reporting/core/LayoutEtalvor.h"

namespace {

#define Q QStringLiteral

} // namespace

TEtalvorJsonPublicacaoLicitacao::TEtalvorJsonPublicacaoLicitacao(Connection* aFDCnx, TCadCli* aCadcli,
                                                                 TFluxoZOMP* aFluxoZOMP, TTipoPublicacao aTipo)
    : TEtalvorJsonAtosLicitacao(aFDCnx, aCadcli, aFluxoZOMP)
    , FTipo(std::move(aTipo))
{
}

// Edital and Juncao are pasted in as SQL text, so they must come from the constructors and use
// aliases that exist here: A, B and whatever Juncao adds. Juncao follows the ON condition directly
// and therefore has to begin with a space. INDICATIVO_REABERTURA is 'S' for SITUACAOTCE 1 and 'N'
// for other values, null included.
QString TEtalvorJsonPublicacaoLicitacao::Consulta() const
{
    return Q("SELECT ") + FTipo.Edital
        + Q(" AS PROCLIC, A.DTPUB, A.PK_PUBLICLIC,"
            " CASE WHEN A.SITUACAOTCE = 1 THEN 'S' ELSE 'N' END AS INDICATIVO_REABERTURA, ")
        + SqlMeioComunicacao()
        + Q(", A.NOMPUBL, A.CODPUBL, A.URL FROM PUBLICLIC A INNER JOIN CADLIC B ON A.FK_CADLIC = B.PK_CADLIC")
        + FTipo.Juncao + Q(" WHERE A.PK_PUBLICLIC = :CHAVE");
}

TRegistroEtalvor TEtalvorJsonPublicacaoLicitacao::LeRegistro(const QString& aFiltroRegistro)
{
    return RegistroDoDocumento({{Q("PK_PUBLICLIC")}, {aFiltroRegistro}}, Consulta(), {{Q("CHAVE"), aFiltroRegistro}});
}

bool TEtalvorJsonPublicacaoLicitacao::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
    if (!r.Encontrado()) {
        aMensagensRetorno.append(Q("\r-Publicação de licitação não encontrada (PK_PUBLICLIC ") + aFiltroRegistro + u')');
        return false;
    }
    if (r.Vazio(Q("DTPUB"))) {
        aMensagensRetorno.append(Q("\rData da publicação ") + r.Texto(Q("CODPUBL")) + Q(" da Licitação ")
                                 + r.Texto(Q("PROCLIC")) + Q(" não informada!\r    -- Ajuste no cadastro de licitação"));
        return false;
    }
    return true;
}

bool TEtalvorJsonPublicacaoLicitacao::MontaJson(int aEntidade, const QString& aFiltroRegistro,
                                                QStringList& aMensagensRetorno, Json::Value& aJson)
{
    aMensagensRetorno.clear();
    try {
        LExercicio = GetExercicio();
        // ValidaDados reads the row itself and returns just a bool, so the row is read again below
        // once it has passed.
        if (!ValidaDados(aEntidade, aFiltroRegistro, aMensagensRetorno))
            return false;
        const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
        FChave = r.Aparado(Q("PK_PUBLICLIC"));
        aJson["numeroEdital"] = Json::Text(r.Texto(Q("PROCLIC")));
        // The key names come from FTipo, and the list and its count must change together: one row,
        // one element, count 1.
        aJson[FTipo.Lista.toStdString()] = Json::Value::array({ElementoPublicidade(r)});
        aJson[FTipo.Quantidade.toStdString()] = Json::Int(1);
        return true;
    } catch (const std::exception& e) {
        aMensagensRetorno.append(Q("Erro Publicação: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TEtalvorJsonPublicacaoLicitacao::GravaRecibo()
{
    GravaReciboAtos(FTipo.Recibo, ReciboDoEnvio());
}

// Juncao is not given and stays empty, so alias C does not exist in this query and Edital can use
// B alone. With a null CODTCE and PROCLIC '12/2025' the number is '12/2025'.
TEtalvorJsonPubLicitacao::TEtalvorJsonPubLicitacao(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP)
    : TEtalvorJsonPublicacaoLicitacao(aFDCnx, aCadcli, aFluxoZOMP,
                                      {.Edital = Q("COALESCE(B.CODTCE,B.PROCLIC)"),
                                       .Lista = Q("publicidadeEdital"),
                                       .Quantidade = Q("quantidadePublicidadeEdital"),
                                       .Recibo = Q("Publicação Licitação")})
{
}

QString TEtalvorJsonPubLicitacao::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/atosjuridicos/publicacaoProcessoLicitatorio/enviar"));
}

// The number expression needs the modality as C, which the join in Juncao supplies; neither can be
// dropped without the other. SqlNumeroEditalAtoPosterior runs before the base object is
// constructed, so it must remain static. The designated fields have to follow their order of
// declaration in TTipoPublicacao.
TEtalvorJsonNovaPublicacaoLicitacao::TEtalvorJsonNovaPublicacaoLicitacao(Connection* aFDCnx, TCadCli* aCadcli,
                                                                         TFluxoZOMP* aFluxoZOMP)
    : TEtalvorJsonPublicacaoLicitacao(
          aFDCnx, aCadcli, aFluxoZOMP,
          {.Edital = SqlNumeroEditalAtoPosterior(Q("B"), Q("C")),
           .Juncao = Q(" INNER JOIN MODLIC C ON B.CODMOD = C.CODMOD"),
           .Lista = Q("publicidadeHomologacao"),
           .Quantidade = Q("quantidadeRegistrosPublicidadeHomologacao"),
           .Recibo = Q("Nova Publicação de Homologação de Licitação")})
{
}

QString TEtalvorJsonNovaPublicacaoLicitacao::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/atosjuridicos/homologacaoNovaPublicacao/enviar"));
}
