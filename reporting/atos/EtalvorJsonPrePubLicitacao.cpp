/*
 * Builds the pre-publication document of a bid from one main row plus its files, invited suppliers
 * and items. A bid that is not found or that the table check refuses stops MontaJson early; other
 * gaps are collected as messages while the rest is still built, so the user gets them together,
 * and one message is enough to make the result false. The steps share state: the modality lookup
 * settles FConvite before Convidados reads it, and LAnoLic is set before Itens chooses its query.
 * LExercicio, also set by the build, decides the layout and the path.
 */
#include "reporting/atos/EtalvorJsonPrePubLicitacao.h"

#include "data/Interposers.h"
#include "reporting/atos/Quadro1.h"
#include "reporting/core/LayoutEtalvor.h"

namespace {

#define Q QStringLiteral

// The left join keeps a bid that has no manager in office on DATAE; NOME is then null and
// MontaJson reports it. BETWEEN includes both end dates, but a null DATA_FIM matches nothing. A
// null LICIT also fails NOT IN, so such a bid is not found. LOTELIC is taken from the bid's first
// item by lot, and is null when the bid has no items.
const QString kLicitacao =
    Q("SELECT FIRST 1 A.PK_CADLIC, A.PROCLIC, A.DISCR, A.DISCR7, A.OBRA, A.VALOR, A.ANO, A.DTENV, A.HORENV,"
      " A.DTAUDIENCIAPUBLIC_TCE, A.HORREAL, A.EXECUCAO_OBRA, COALESCE(A.ORCAMENTO_SIGILOSO,'N') AS ORCAMENTO_SIGILOSO,"
      " A.NATUREZATCE, A.TIPOOBJETOTCE, C.DESCMODLEI AS DESCMOD, B.NOME, B.CPF, B.EMAIL,"
      " (SELECT FIRST 1 COALESCE(X.LOTELIC,0) FROM CADPROLIC X WHERE X.FK_CADLIC = A.PK_CADLIC ORDER BY X.LOTELIC)"
      " AS LOTELIC"
      " FROM CADLIC A"
      " INNER JOIN MODLIC C ON A.CODMOD = C.CODMOD"
      " LEFT JOIN RESPONSAVEIS B ON B.EMPRESA = A.EMPRESA AND A.DATAE BETWEEN B.DATA_INICIO AND B.DATA_FIM"
      " AND B.TIPO_RESP = '1 - Gestor/Ordenador Despesa'"
      " WHERE A.LICIT NOT IN ('DISPENSA', 'INEXIGIBILIDADE') AND A.PK_CADLIC = :CHAVE");

// DATAE and HORABE belong to the bid, not to the supplier, so each row of the result repeats the
// same invitation date and time.
const QString kConvidados =
    Q("SELECT A.NOME, C.INSMF, C.CODTIP, B.DATAE, B.HORABE FROM PROLIC A"
      " INNER JOIN CADLIC B ON A.FK_CADLIC = B.PK_CADLIC INNER JOIN DESFOR C ON A.FK_DESFOR = C.PK_DESFOR"
      " WHERE B.PK_CADLIC = :CHAVE ORDER BY A.PK_PROLIC");

// Items of bids from 2026 on, with their place in the contracting plan of the exercise.
const QString kItens2026 =
    Q("SELECT DISTINCT A.ITEM, CAST(COALESCE(A.LOTELIC,0) AS INTEGER) AS LOTE, A.QUAN1, A.VAMED1,"
      " COALESCE(A.MICROEMPRESA, 'N') AS MICROEMPRESA, COALESCE(B.UNID1,C.DESCRICAO) AS UNID1,"
      " SUBSTRING(B.DISC1 FROM 1 FOR 1000) AS DISC1, A.VAMED1 AS VALOR_CADPROLIC,"
      " CASE WHEN F.PK_PCONT_PNCP_ITEM IS NOT NULL THEN 'S' ELSE 'N' END AS PCA"
      " FROM CADPROLIC A"
      " INNER JOIN CADEST B ON B.CADPRO = A.CADPRO"
      " LEFT JOIN CADUNIMEDIDA C ON B.FK_CADUNIMEDIDA = C.PK_CADUNIMEDIDA"
      " INNER JOIN CADLIC D ON D.PK_CADLIC = A.FK_CADLIC"
      " LEFT JOIN PCONT_PNCP E ON D.ANO = E.ANO AND D.EMPRESA = E.EMPRESA AND E.ANO = :EXERCICIO"
      " LEFT JOIN PCONT_PNCP_ITEM F ON F.FK_PCONT_PNCP = E.PK_PCONT_PNCP AND B.PK_CADEST = F.FK_CADEST"
      " WHERE A.FK_CADLIC = :CHAVE AND A.QUAN1 > 0 ORDER BY 1");

// Items of earlier bids: the breakdown of each item.
const QString kItensAnteriores =
    Q("SELECT A.ITEM, CAST(COALESCE(D.LOTELIC,0) AS INTEGER) AS LOTE, A.QUAN1, A.VAMED1,"
      " COALESCE(D.MICROEMPRESA, 'N') AS MICROEMPRESA, COALESCE(B.UNID1,C.DESCRICAO) AS UNID1,"
      " SUBSTRING(B.DISC1 FROM 1 FOR 1000) AS DISC1, D.VAMED1 AS VALOR_CADPROLIC"
      " FROM CADPROLIC_DETALHE A"
      " INNER JOIN CADEST B ON B.CADPRO = A.CADPRO"
      " LEFT JOIN CADUNIMEDIDA C ON B.FK_CADUNIMEDIDA = C.PK_CADUNIMEDIDA"
      " INNER JOIN CADPROLIC D ON D.PK_CADPROLIC = A.FK_CADPROLIC"
      " WHERE A.FK_CADLIC = :CHAVE AND A.QUAN1 > 0 ORDER BY 1");

// Must stay above the message constants that append it: they are initialized in the order of
// definition, and one placed earlier would be built from a string not yet constructed.
const QString kAjuste = Q("    -- Ajuste no cadastro de licitação");
const QString kMenuTribunal = Q("\r    -- Preencha em Modulo Compras -> Cadastro Licitação ->  9. Tribunal de Contas -> ");

QString semNatureza(const QString& proclic)
{
    return Q("\rTipo Natureza(TCE) da Licitação ") + proclic + Q(" não informado!") + kMenuTribunal
        + Q("Tipo Natureza Licitação(TCE)");
}
QString semEspecificacao(const QString& proclic)
{
    return Q("\rEspecificação Obras/Serviços(TCE) da Licitação ") + proclic + Q(" não informado!") + kMenuTribunal
        + Q("Especificação Obras/Serviços(TCE)");
}
QString semPrePublicacao(const QString& proclic)
{
    return Q("\rData Pré Publicação(TCE)da Licitação ") + proclic + Q(" não informado!") + kMenuTribunal
        + Q("Data Pré Publicação(TCE)");
}
QString semResponsavel(const QString& proclic)
{
    return Q("\rNão foi encontrado nemhum responsavel do tipo \"1 - Gestor/Ordenador Despesa\" no periodo da licitação ")
        + proclic + Q("!\r    -- Veirifique o cadastro de responsaveis nas Configurações Iniciais");
}

const QString kSemDataConvite = Q("\r Data do Edital / Ratificação para envio esta vazia!") + kAjuste;
const QString kSemHoraConvite = Q("\rHora do Edital / Ratificação  vinculada para envio esta vazia!") + kAjuste;
const QString kSemDataAbertura = Q("\r Data de Abertura dos Envelopes para envio esta vazia!") + kAjuste;
const QString kSemHoraAbertura = Q("\r Hora de Abertura dos Envelopes vinculada para envio esta vazia!") + kAjuste;
const QString kSemHoraRealizacao = Q("\rHora de realização vinculada para envio esta vazia!") + kAjuste;
const QString kSemItens = Q("\r-- É necessario que a licitação esteja com Itens Cadastro");

} // namespace

QString TEtalvorJsonPrePubLicitacao::MontaSQL(const QString&)
{
    return kLicitacao;
}

QString TEtalvorJsonPrePubLicitacao::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/atosjuridicos/prepublicacao/enviar"));
}

TRegistroEtalvor TEtalvorJsonPrePubLicitacao::LeRegistro(const QString& aFiltroRegistro)
{
    return RegistroDoDocumento({{Q("PK_CADLIC")}, {aFiltroRegistro}}, MontaSQL(aFiltroRegistro),
                               {{Q("CHAVE"), aFiltroRegistro}});
}

// Checks just that the bid query finds the key. Missing dates, items or a manager are found by
// MontaJson, so passing here does not mean that the document can be built.
bool TEtalvorJsonPrePubLicitacao::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    if (LeRegistro(aFiltroRegistro).Encontrado())
        return true;
    aMensagensRetorno.append(Q("\r-Licitação não encontrada para a Pré Publicação (PK_CADLIC ") + aFiltroRegistro
                             + Q("): dispensas e inexigibilidades são enviadas como Compras Diretas"));
    return false;
}

// The caller must go by the result and not by the content of aJson, which is filled step by step
// and can hold most of the document when false is returned.
bool TEtalvorJsonPrePubLicitacao::MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                            Json::Value& aJson)
{
    aMensagensRetorno.clear();
    try {
        LExercicio = GetExercicio();
        FChave = aFiltroRegistro;
        const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
        if (!r.Encontrado()) {
            ValidaDados(aEntidade, aFiltroRegistro, aMensagensRetorno);
            return false;
        }
        const QString proclic = r.Texto(Q("PROCLIC"));
        const QString natureza = r.Texto(Q("NATUREZATCE"));
        const QString tipoObjeto = r.Texto(Q("TIPOOBJETOTCE"));
        const QString criterio = r.Texto(Q("DISCR7"));
        // A blank nature does not return by itself; it is reported along with what the table check
        // has to say.
        if (contratos::Branco(natureza))
            aMensagensRetorno.append(semNatureza(proclic));
        // A refused combination ends the build before the files, invited suppliers and items are
        // read.
        if (!ValidaQuadro1(natureza, r.Texto(Q("DESCMOD")), tipoObjeto, criterio, aMensagensRetorno))
            return false;
        // The bid's year and the exercise are separate choices: the year picks the item query, the
        // exercise picks the layout. A 2025 bid sent in exercise 2026 has the newer keys but takes
        // its items from the older breakdown.
        LAnoLic = int(r.Inteiro(Q("ANO")));
        const bool v2 = LayoutV2(LExercicio);
        const QVariant chave = r.Parametro(Q("PK_CADLIC"));

        int quantidadeArquivos = 0;
        aJson["arquivosFisicoTexto"] = ArquivosLicitacao(chave, aMensagensRetorno, quantidadeArquivos);
        // Has to run before Convidados: it receives the address of FConvite, the flag by which
        // that method decides whether to list anyone. In the other order the flag would still be
        // that of the previous bid, or false on a first build.
        aJson["codigoModalidade"] = Json::Int(RetornaCodigoModalidade(r.Texto(Q("DESCMOD")), &FConvite));
        // Kept in a variable because its size is written further down as the number of invited
        // suppliers, which keeps list and count equal.
        const Json::Value convidados = Convidados(chave, aMensagensRetorno);
        aJson["convidadosLicitacao"] = convidados;
        aJson["cpfTitularUnidade"] = Json::Text(PegaNumero(r.Texto(Q("CPF"))));
        // Each missing part of a date-time is a message and leaves its key out.
        if (r.Texto(Q("DTENV")).isEmpty())
            aMensagensRetorno.append(kSemDataAbertura);
        if (r.Texto(Q("HORENV")).isEmpty())
            aMensagensRetorno.append(kSemHoraAbertura);
        const QString abertura = DataHora(r, Q("DTENV"), Q("HORENV"));
        if (!abertura.isEmpty())
            aJson["dataAberturaCertame"] = Json::Text(abertura);
        aJson["descricaoObjetoLicitacao"] = Json::Text(r.Texto(Q("DISCR")));
        aJson["emailTitularUnidade"] = Json::Text(r.Texto(Q("EMAIL")));
        if (v2)
            aJson["emendaParlamentar"] = Json::Value::array();
        // Any one of the three conditions asks for the specification: a bid with OBRA 'N' and
        // object type 3 still needs it. When it is blank, the key is left out and a message is
        // added.
        if (r.Aparado(Q("OBRA")) == u"S" || tipoObjeto == u"3" || tipoObjeto == u"2") {
            if (contratos::Branco(r.Texto(Q("EXECUCAO_OBRA"))))
                aMensagensRetorno.append(semEspecificacao(proclic));
            else
                aJson["especificacaoRamoObraServicoEngenharia"] = Json::Text(r.Texto(Q("EXECUCAO_OBRA")));
        }
        aJson["indicativoSigiloOrcamento"] = Json::Text(r.Texto(Q("ORCAMENTO_SIGILOSO")));
        int quantidadeItens = 0;
        aJson["itensLicitacao"] = Itens(chave, aMensagensRetorno, quantidadeItens);
        aJson["naturezaLicitacao"] = Json::Int(r.Inteiro(Q("NATUREZATCE")));
        // NOME is blank when the left join found no manager, or when the manager's row has no
        // name; both give the same message.
        if (contratos::Branco(r.Texto(Q("NOME"))))
            aMensagensRetorno.append(semResponsavel(proclic));
        else
            aJson["nomeTitularUnidade"] = Json::Text(r.Texto(Q("NOME")));
        aJson["numeroProcessoTermo"] = Json::Text(proclic);
        // In the newer layout this list and the ones for amendments and linked processes are sent
        // empty, with their counts written as 0 below. Filling one of them means changing its
        // count too.
        if (v2)
            aJson["orcamentoLicitacao"] = Json::Value::array();
        // HORREAL is the time part of previsaoPublicacao, so it is reported on its own even if the
        // date is also missing; a bid without both gets two messages.
        if (r.Texto(Q("HORREAL")).isEmpty())
            aMensagensRetorno.append(kSemHoraRealizacao);
        if (r.Texto(Q("DTAUDIENCIAPUBLIC_TCE")).isEmpty())
            aMensagensRetorno.append(semPrePublicacao(proclic));
        else if (const QString previsao = DataHora(r, Q("DTAUDIENCIAPUBLIC_TCE"), Q("HORREAL")); !previsao.isEmpty())
            aJson["previsaoPublicacao"] = Json::Text(previsao);
        aJson["quantidadeRegistrosConvidadoLicitacao"] = Json::Int(qint64(convidados.size()));
        aJson["quantidadeRegistrosDocumentoLicitacao"] = Json::Int(quantidadeArquivos);
        aJson["quantidadeRegistrosItemLicitacao"] = Json::Int(quantidadeItens);
        if (v2) {
            aJson["quantidadeRegistrosEmendasParlamentares"] = Json::Int(0);
            aJson["quantidadeRegistrosOrcamentoLicitacao"] = Json::Int(0);
            aJson["quantidadeRegistrosVinculacaoLicitacaoProcessoTermo"] = Json::Int(0);
        }
        // A bid without items has a null LOTELIC, which is passed as 0 like an item without a lot.
        aJson["tipoCotacao"] = Json::Int(TipoCotacao(r.InteiroOpcional(Q("LOTELIC")).value_or(0), criterio));
        aJson["tipoLicitacao"] = Json::Int(RetornaTipoLicitacao(criterio, tipoObjeto));
        aJson["tipoObjeto"] = Json::Int(r.Inteiro(Q("TIPOOBJETOTCE")));
        aJson["valorTotalPrevisto"] = Json::Amount4(r.Valor(Q("VALOR")));
        if (v2)
            aJson["vinculacaoLicitacaoProcessoTermo"] = Json::Value::array();

        Progresso(1, 1, Q("Enviando Json(Isto pode levar varios minutos)..."));
        // Messages gathered along the way refuse the document here, even though it has been built
        // to the end.
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        aMensagensRetorno.append(Q("Erro PrePub: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Lists suppliers only when FConvite is set; for other modalities the array is empty even if
// PROLIC has rows, and the count that MontaJson takes from it is 0.
Json::Value TEtalvorJsonPrePubLicitacao::Convidados(const QVariant& aChave, QStringList& aMensagens)
{
    TFDQuery q;
    AbreQuery(q, kConvidados, {{Q("CHAVE"), aChave}});
    Json::Value lista = Json::Value::array();
    if (!FConvite)
        return lista;
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = Linha(q, Q("convidado"));
        Json::Value c = Json::Value::object();
        c["codigoCICConvidado"] = Json::Text(PegaNumero(r.Texto(Q("INSMF"))));
        // The date is the bid's, so when it is missing the message is added once per invited
        // supplier: three suppliers give three copies. The time below behaves the same way.
        if (r.Texto(Q("DATAE")).isEmpty())
            aMensagens.append(kSemDataConvite);
        if (r.Texto(Q("HORABE")).isEmpty())
            aMensagens.append(kSemHoraConvite);
        const QString envio = DataHora(r, Q("DATAE"), Q("HORABE"));
        if (!envio.isEmpty())
            c["dataEnvioConvite"] = Json::Text(envio);
        c["nomeConvidado"] = Json::Text(r.Texto(Q("NOME")));
        // CODTIP '1' is sent as 2, and anything else, blank included, as 1.
        c["tipoPessoa"] = Json::Int(r.Aparado(Q("CODTIP")) == u"1" ? 2 : 1);
        lista.push_back(std::move(c));
        AtualizaPB(FProgresso, q.RecordCount(), q.RecNo(), FLabel, Q("Exportando Convidados..."));
    }
    return lista;
}

// Returns the item list and gives its row count through aQuantidade, since each row adds one
// element. It depends on LAnoLic and LExercicio, which MontaJson must have set for the current
// bid.
Json::Value TEtalvorJsonPrePubLicitacao::Itens(const QVariant& aChave, QStringList& aMensagens, int& aQuantidade)
{
    TFDQuery q;
    const bool plano = LAnoLic > kUltimoExercicioLayoutV1;
    if (plano)
        AbreQuery(q, kItens2026, {{Q("CHAVE"), aChave}, {Q("EXERCICIO"), LExercicio}});
    else
        AbreQuery(q, kItensAnteriores, {{Q("CHAVE"), aChave}});
    aQuantidade = q.RecordCount();
    // Without rows the loop does not run and an empty array is returned; the message is what keeps
    // the document from being accepted.
    if (q.IsEmpty())
        aMensagens.append(kSemItens);
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = Linha(q, Q("item"));
        Json::Value i = Json::Value::object();
        i["descricaoItemLicitacao"] = Json::Text(r.Texto(Q("DISC1")));
        i["descricaoUnidadeMedida"] = Json::Text(r.Texto(Q("UNID1")));
        i["indicativoItemExclusivoMEEPP"] = Json::Text(r.Texto(Q("MICROEMPRESA")));
        // The key exists only in the newer layout. PCA is read only after the query that returns
        // it; an older bid under this layout gets a plain 'N'.
        if (LayoutV2(LExercicio))
            i["indicativoPrevisaoPCA"] = Json::Text(plano ? r.Texto(Q("PCA")) : Q("N"));
        const qint64 lote = r.Inteiro(Q("LOTE"));
        // The queries turn a null lot into 0, so 0 means no lot and the key is left out.
        if (lote > 0)
            i["numeroLote"] = Json::Int(lote);
        i["numeroSequencialItem"] = Json::Int(r.Inteiro(Q("ITEM")));
        i["quantidadeItemLicitado"] = Json::Amount4(r.Valor(Q("QUAN1")));
        const std::optional<Decimal> orcado = r.ValorOpcional(Q("VAMED1"));
        // A null or zero price falls back to the parent item's: a breakdown price of 0 under an
        // item of 12.50 sends 12.50. For bids that use the plan query both columns are the same
        // one, so the fallback changes nothing.
        i["valorOrcadoItem"] = Json::Amount4(orcado && !orcado->isZero() ? *orcado : r.Valor(Q("VALOR_CADPROLIC")));
        lista.push_back(std::move(i));
        AtualizaPB(FProgresso, aQuantidade, q.RecNo(), FLabel, Q("Exportando Itens..."));
    }
    return lista;
}

void TEtalvorJsonPrePubLicitacao::GravaProtocolo()
{
    GravaReciboAtos(Q("Pré Publicação Licitação"), ReciboDoEnvio());
}
