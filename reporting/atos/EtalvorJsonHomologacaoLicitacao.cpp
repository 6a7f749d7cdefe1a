/*
 * Builds the court document that closes a bid, from its dates, its classified suppliers with their
 * quotes, and its publicity. ValidaDados and MontaJson apply the same date checks, so a build
 * started on its own still refuses an incomplete bid. MontaJson then sets LAnoLic and FChave, on
 * which the two list builders depend, and they hand back their counts through reference
 * parameters. Two years are at work: LExercicio chooses the path in GetURI, while LAnoLic chooses
 * the quotes query. Any message added along the way makes MontaJson return false.
 */
#include "reporting/atos/EtalvorJsonHomologacaoLicitacao.h"

#include "reporting/core/LayoutEtalvor.h"

#include <vector>

namespace {

#define Q QStringLiteral

// CODTCE replaces PROCLIC as the notice number whenever it is not null: with CODTCE null and
// PROCLIC '10/2025' the document carries "10/2025". An empty but non-null CODTCE would still win.
const QString kLicitacao = Q("SELECT A.PK_CADLIC, A.DTENV, A.DTHOM, A.DTRETIF, A.NUMLIC, COALESCE(A.CODTCE,A.PROCLIC) AS PROCLIC, "
                             "A.ANO FROM CADLIC A WHERE A.PK_CADLIC = :CHAVE");

// Suppliers classified in at least one item of the bid.
const QString kParticipantes =
    Q("SELECT A.NOME, C.INSMF, A.CODIF, C.CODTIP, B.DATAE, B.HORABE, A.NUMLIC FROM PROLIC A "
      "INNER JOIN CADLIC B ON A.FK_CADLIC = B.PK_CADLIC INNER JOIN DESFOR C ON A.FK_DESFOR = C.PK_DESFOR "
      "WHERE B.PK_CADLIC = :CHAVE AND EXISTS (SELECT FIRST 1 D.CODIF FROM CADPRO D WHERE A.CODIF = D.CODIF "
      "AND A.NUMLIC = D.NUMLIC AND D.SUBEM >= 1 AND COALESCE(D.ITEMP,'') <> '') ORDER BY A.NOME, A.CODIF");

// Quotes of the bids after 2025: the bid's items through their detail.
const QString kCotacoesPorDetalhe =
    Q("SELECT DISTINCT D.CODIF, A.ITEM, A.QUAN1, D.VAUN1,(A.QUAN1 * D.VAUN1) AS VATO1, D.SUBEM, D.STATUS FROM CADPROLIC A "
      "INNER JOIN CADPROLIC_DETALHE CD ON (A.NUMLIC = CD.NUMLIC AND A.ITEM = CD.ITEM_CADPROLIC) "
      "INNER JOIN CADPRO D ON (D.NUMLIC = CD.NUMLIC AND D.ITEM = CD.ITEM AND D.CODCCUSTO = CD.CODCCUSTO) "
      "WHERE D.SUBEM >= 1 AND A.NUMLIC = :NUMLIC ORDER BY 2");

// Quotes of the earlier bids: the classified quotes with a quantity.
const QString kCotacoes =
    Q("SELECT A.CODIF, A.ITEM, A.CADPRO, A.VAUN1, A.VATO1, A.SUBEM, A.STATUS, A.QUAN1 FROM CADPRO A "
      "INNER JOIN CADPROLIC_DETALHE B ON A.NUMLIC = B.NUMLIC AND A.ITEM = B.ITEM AND A.CADPRO = B.CADPRO "
      "AND A.CODCCUSTO = B.CODCCUSTO AND COALESCE(B.ITEM_CADPROLIC,'') <> '' "
      "WHERE A.SUBEM >= 1 AND COALESCE(A.ITEMP,'') <> ''  AND A.QUAN1 > 0 AND A.NUMLIC = :NUMLIC ORDER BY 2, 1");

// Added when there are suppliers but no quotes; it makes MontaJson return false.
const QString kSemItens = Q("\rNão foram encontrado itens no encerramento da Licitação!");

const QString kSemDataPublicacao =
    Q("\rData da Publicação vinculada para envio esta vazia!    -- Ajuste em -> Modulo Compras -> Cadastro Licitação "
      "-> Fases -> Publicações");

QString naoEncontrada(const QString& aChave)
{
    return Q("\r-Licitação não encontrada (PK_CADLIC %1)").arg(aChave);
}

// A date the document needs: its message when the bid lacks it.
void exigeDatas(const TRegistroEtalvor& r, QStringList& aMensagens)
{
    const QString proclic = r.Texto(Q("PROCLIC"));
    if (r.Vazio(Q("DTENV")))
        aMensagens.append(Q("\rData de Abertura das Propostas/Julgamento da Licitação %1 não informada!    -- Ajuste no "
                            "cadastro de licitação")
                              .arg(proclic));
    // Either date will do, so the message appears only when both are empty.
    if (r.Vazio(Q("DTHOM")) && r.Vazio(Q("DTRETIF")))
        aMensagens.append(Q("\rData da Homologação/Ratificação da Licitação %1 não informada!    -- Ajuste no cadastro de "
                            "licitação")
                              .arg(proclic));
}

} // namespace

QString TEtalvorJsonHomologacaoLicitacao::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/atosjuridicos/homologacaoLicitacaoRatificacao/enviar"));
}

TRegistroEtalvor TEtalvorJsonHomologacaoLicitacao::LeRegistro(const QString& aFiltroRegistro)
{
    return RegistroDoDocumento({{Q("PK_CADLIC")}, {aFiltroRegistro}}, kLicitacao, {{Q("CHAVE"), aFiltroRegistro}});
}

// Compares the list's size before and after instead of testing for an empty list, so messages left
// by earlier steps do not count against this bid.
bool TEtalvorJsonHomologacaoLicitacao::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
    const auto antes = aMensagensRetorno.size();
    if (!r.Encontrado())
        aMensagensRetorno.append(naoEncontrada(aFiltroRegistro));
    else
        exigeDatas(r, aMensagensRetorno);
    return aMensagensRetorno.size() == antes;
}

bool TEtalvorJsonHomologacaoLicitacao::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                                 Json::Value& aJson)
{
    // Unlike ValidaDados, the build starts from an empty list, which is what allows the plain
    // isEmpty tests below.
    aMensagensRetorno.clear();
    try {
        LExercicio = GetExercicio();
        // Emptied first so that a refused or failed read does not leave the key of an earlier bid
        // behind.
        FChave = QString();
        const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
        if (!r.Encontrado()) {
            aMensagensRetorno.append(naoEncontrada(aFiltroRegistro));
            return false;
        }
        exigeDatas(r, aMensagensRetorno);
        // Stops before the suppliers and quotes are read, and with nothing yet written to aJson.
        if (!aMensagensRetorno.isEmpty())
            return false;
        // Must be set before Participantes runs, since it decides which quotes query is used. An
        // empty ANO becomes 0 and is treated as an early year.
        LAnoLic = int(r.InteiroOpcional(Q("ANO")).value_or(0));
        FChave = r.Aparado(Q("PK_CADLIC"));

        // The zeros matter: Participantes returns early without touching its counters when there
        // are no suppliers.
        int participantes = 0, cotacoes = 0, publicidades = 0;
        Json::Value listaParticipantes = Participantes(FChave, participantes, cotacoes, aMensagensRetorno);
        Json::Value listaPublicidades = Publicidades(FChave, publicidades, aMensagensRetorno);

        aJson["dataAberturaPropostasJulgamento"] = Json::Text(r.Data(Q("DTENV")));
        // The homologation date takes precedence, and the ratification date is used only when it
        // is empty. exigeDatas has already made sure that one of them is filled.
        aJson["dataHomologacaoOuDataRatificacaoAutoridadeSuperior"] =
            Json::Text(r.Data(r.Vazio(Q("DTHOM")) ? Q("DTRETIF") : Q("DTHOM")));
        aJson["numeroEdital"] = Json::Text(r.Texto(Q("PROCLIC")));
        aJson["participanteCotacaoLicitacao"] = std::move(listaParticipantes);
        aJson["publicidadeHomologacao"] = std::move(listaPublicidades);
        // No consortium is read from the database here, so the count is a constant.
        aJson["quantidadeRegistrosConsorcioParticipanteLicitacao"] = Json::Int(0);
        aJson["quantidadeRegistrosCotacao"] = Json::Int(cotacoes);
        aJson["quantidadeRegistrosParticipanteCotacaoLicitacao"] = Json::Int(participantes);
        aJson["quantidadeRegistrosPublicidadeHomologacao"] = Json::Int(publicidades);
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        aMensagensRetorno.append(Q("\rErro Homologação: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Reads suppliers and quotes into two separate lists and leaves the pairing to
// ElementosParticipantes, so the quotes take one query for the whole bid instead of one per
// supplier.
Json::Value TEtalvorJsonHomologacaoLicitacao::Participantes(const QString& aChave, int& aParticipantes, int& aCotacoes,
                                                            QStringList& aMensagens)
{
    std::vector<TRegistroEtalvor> participantes;
    ParaCadaRegistro(kParticipantes, {{Q("CHAVE"), aChave}}, Q("participante"),
                     [&](const TRegistroEtalvor& p) { participantes.push_back(p); });
    // Without a classified supplier the result is an empty list, both counts stay as the caller
    // set them and no message is added. The return also protects the front() call below, which
    // needs at least one element.
    if (participantes.empty())
        return Json::Value::array();
    aParticipantes = int(participantes.size());

    std::vector<TRegistroEtalvor> cotacoes;
    // The query follows the bid's year, not the exercise of the send: a 2025 bid sent in exercise
    // 2026 uses the "/v2" path but still reads its quotes with kCotacoes, while a 2026 bid uses
    // kCotacoesPorDetalhe. Both queries search by NUMLIC and not by the primary key, so the number
    // is taken from the first supplier's row.
    aCotacoes = ParaCadaRegistro(LayoutV2(LAnoLic) ? kCotacoesPorDetalhe : kCotacoes,
                                 {{Q("NUMLIC"), participantes.front().Parametro(Q("NUMLIC"))}}, Q("cotação"),
                                 [&](const TRegistroEtalvor& c) { cotacoes.push_back(c); });
    if (cotacoes.empty())
        aMensagens.append(kSemItens);

    return ElementosParticipantes(participantes, cotacoes,
                                  {"codigoCfpCnpjParticipanteConsorcioEmpresaLider", "consorcioParticipanteLicitacao",
                                   "cotacao", true, 4});
}

// Takes only publications marked for the homologation and leaves out those whose 'PUB' protocol
// row has ENVIOU 'S'. A protocol row in any other state does not exclude the publication, so one
// whose earlier send was not completed is still reported here.
Json::Value TEtalvorJsonHomologacaoLicitacao::Publicidades(const QString& aChave, int& aQuantidade,
                                                           QStringList& aMensagens)
{
    return PublicidadesLicitacao(aChave,
                                 Q("AND A.HOMOLOG_TCE = 'S' AND NOT EXISTS (SELECT 1 FROM TCE_PROTOCOLO X WHERE X.TABELA = "
                                   "'PUBLICLIC' AND X.TIPO1 ='PUB' AND X.ENVIOU = 'S' AND A.PK_PUBLICLIC = X.CHAVE)"),
                                 kSemDataPublicacao, aMensagens, aQuantidade);
}

void TEtalvorJsonHomologacaoLicitacao::GravaProtocolo()
{
    // The name has to be one that TipoProtocolo recognises, because its result is dereferenced at
    // once.
    TProtocoloTCE(*Conexao()).GravaRecibo(*TipoProtocolo(Q("Homologação de Licitação")), ReciboDoEnvio());
}
