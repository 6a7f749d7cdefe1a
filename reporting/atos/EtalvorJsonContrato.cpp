/*
 * Builds the court JSON of one contract from a header row and several detail queries. MontaJson
 * reads the row through LeRegistro, derives the bid year and the typed-code flag, then fills a
 * TDocumentoContrato piece by piece and hands it to DocumentoContrato. LExercicio, LAnoLic and
 * LLicManual are members, so they have to be set before GetURI and ItensContratados use them.
 * Helpers report problems by appending to the shared message list, and an empty list at the end is
 * what makes the build succeed.
 */
#include "reporting/atos/EtalvorJsonContrato.h"

#include "data/Interposers.h"
#include "reporting/core/LayoutEtalvor.h"

namespace {

#define Q QStringLiteral

// The bid and its receipts come in by LEFT JOIN, so a contract without a bid still yields a row,
// while one without a supplier in DESFOR yields none. PROCLIC prefers the code typed in
// CADLICITACAO over the bid's own number. E is the bid's receipt and E2 the accreditation receipt
// of this supplier; both ignore blank receipts. GESTOR takes a responsible of type 'G' before one
// of type 'F', then the lowest key, and is empty when there is neither.
const QString kContrato =
    Q("SELECT A.PK_CONTRATOS, B.INSMF, A.CONTRATO_XML, A.DTASSI, A.VIGENF, A.OBJETO, A.CODIGO, A.VALCON, A.ANO,"
      " A.CONTRATONUM, A.FK_CODIF, B.NOMEFOR, B.CODTIP, D.CARONA, D.PROCLIC_ORGAO_CARONA, D.NUMLIC,"
      " F.INSMF AS DOCUMENTO_CARONA, COALESCE(C.CODTCE, D.PROCLIC) AS PROCLIC, E.RETORNO_REGINF,"
      " COALESCE(E2.RETORNO_REGINF,'') AS RETORNO_CRED, D.ANO AS ANO_LIC, C.CODTCE AS COD_MANUAL,"
      " COALESCE((SELECT FIRST 1 G.NOMEFOR FROM CONTRATOS_RESPONSAVEL R INNER JOIN DESFOR G ON G.PK_DESFOR = R.FK_DESFOR"
      " WHERE R.FK_CONTRATOS = A.PK_CONTRATOS AND R.TIPO IN ('G', 'F')"
      " ORDER BY IIF(R.TIPO = 'G', 0, 1), R.PK_CONTRATOS_RESPONSAVEL), '') AS GESTOR"
      " FROM CONTRATOS A"
      " INNER JOIN DESFOR B ON A.FK_CODIF = B.PK_DESFOR"
      " LEFT JOIN CADLICITACAO C ON A.FK_CADLICITACAO = C.PK_CADLICITACAO"
      " LEFT JOIN CADLIC D ON C.FK_CADLIC = D.PK_CADLIC"
      " LEFT JOIN TCE_PROTOCOLO E ON E.CHAVE = D.PK_CADLIC AND E.TIPO1 IN('PPUB', 'DILIC')"
      " AND E.TIPO2 IN ('REENV','') AND COALESCE(E.RETORNO_REGINF,'') <> ''"
      " LEFT JOIN TCE_PROTOCOLO E2 ON E2.CHAVE = D.PK_CADLIC AND E2.TIPO1 IN('PPUB', 'DILIC') AND E2.TIPO2 = 'CRED'"
      " AND E2.FK_DESFOR = A.FK_CODIF AND COALESCE(E2.RETORNO_REGINF,'') <> ''"
      " LEFT JOIN DESFOR F ON D.CODIF_ORGAO_CARONA = F.CODIF"
      " WHERE A.PK_CONTRATOS = :CHAVE");

// D.termo IS NULL leaves out the documents of amendments and apostilles. A model with a blank
// CONTROLE counts as 'LICITACAO' and does not match; the test on CODIGO_TCE then drops the
// documents left without a model, so the LEFT JOIN filters like an inner one.
const QString kDocumentos =
    Q("SELECT D.ARQDIGITAL, D.TPARQDIGITAL, D.TITULO, M.CODIGO_TCE FROM DOCUMENTOS_RTF D"
      " LEFT JOIN MODELO_RTF M ON M.CODIGO = D.TIPO AND (COALESCE(M.CONTROLE, 'LICITACAO') = 'CONTRATO')"
      " WHERE D.CHAVE = :CODIGO AND D.termo IS NULL AND COALESCE(M.CODIGO_TCE,'') <> ''");

const QString kSemDocumento =
    Q("\r-Não foi encontrado nenhum documento vinculado ao Contrato !\r    -- Crie um Modelo de documento em  -> Modulo "
      "Compras/Contas -> Cadastro Contratos -> Imprimir. ->  Documentos Personalizados -> Cadastro de Modelo de "
      "documento -> Criar um documento e depois gerar docmento para contrato");

// Items grouped by lot (bids of 2026 on and bids with a court code typed by hand).
const QString kItensPorLote =
    Q("SELECT CASE WHEN (CHAR_LENGTH(A.LOTELIC) = 8) THEN A.ITEM WHEN (A.LOTELIC = 1 AND A.ITEM = A.LOTELIC) THEN A.ITEM"
      " ELSE A.LOTELIC END AS ITEM, A.CADPRO, SUM(A.QTD) AS QTD, SUM(A.VLTOTAL) AS VLTOTAL"
      " FROM CONTRATOSITEMLICIT A WHERE A.CONTRATO = :CODIGO GROUP BY 1,2 ORDER BY 1 ");

// Items numbered as in the bid.
const QString kItensLicitacao =
    Q("SELECT DISTINCT CASE WHEN COALESCE(H.ITEM_CADPROLIC,'') = '' THEN G.ITEMP ELSE COALESCE(G.ITEM_LICIT,G.ITEM) END"
      " AS ITEM, A.QTD, A.VLTOTAL, A.CONTRATO, B.EMPRESA, G.ITEM AS ITEM_PRODUTO, G.ITEMP"
      " FROM CONTRATOSITEMLICIT A"
      " INNER JOIN CONTRATOS B ON B.PK_CONTRATOS = A.FK_CONTRATOS"
      " INNER JOIN CADLICITACAO C ON C.PK_CADLICITACAO = B.FK_CADLICITACAO"
      " INNER JOIN CADLIC D ON D.PK_CADLIC = C.FK_CADLIC"
      " INNER JOIN CADEST E ON E.PK_CADEST = A.FK_CADEST"
      " LEFT JOIN CADUNIMEDIDA F ON F.SIGLA = E.UNID1"
      " INNER JOIN CADPRO G ON G.ITEM = A.ITEM AND G.CODIF = B.CODIF AND D.NUMLIC = G.NUMLIC AND G.subem >=1"
      " INNER JOIN CADPROLIC_DETALHE H ON H.ITEM = G.ITEM AND G.NUMLIC = H.NUMLIC AND G.CODCCUSTO = H.CODCCUSTO"
      " WHERE A.CONTRATO = :CODIGO ORDER BY 1");

// The inner joins up to CADLIC mean that a contract without a bid gives no rows. Inside the NOT
// EXISTS, E is CADPROLIC_DETALHE and hides the outer CADEST of the same letter.
const QString kItensAdicionais =
    Q("SELECT A.ITEM, A.QTD, A.VLTOTAL, A.CONTRATO FROM CONTRATOSITEMLICIT A"
      " INNER JOIN CONTRATOS B ON B.PK_CONTRATOS = A.FK_CONTRATOS"
      " INNER JOIN CADLICITACAO C ON C.PK_CADLICITACAO = B.FK_CADLICITACAO"
      " INNER JOIN CADLIC D ON D.PK_CADLIC = C.FK_CADLIC"
      " INNER JOIN CADEST E ON E.PK_CADEST = A.FK_CADEST"
      " INNER JOIN CADUNIMEDIDA F ON F.SIGLA = E.UNID1"
      " WHERE A.CONTRATO = :CODIGO AND A.ITEM = -1 "
      "AND NOT EXISTS (SELECT 1 FROM CADPROLIC_DETALHE E WHERE D.PK_CADLIC = E.FK_CADLIC AND A.ITEM = E.ITEM) "
      "ORDER BY A.ITEM");

// Rows tied to an amendment are excluded here; the term's own document reports those.
const QString kPublicidades =
    Q("SELECT A.DTPUB, 'N' AS INDICATIVO, A.DESCR, A.CODIGO, A.VEICPUB, A.URL, A.ENVIA_TCE, A.PK_CONTRATOS_PUBLICACOES,"
      " A.DB FROM CONTRATOS_PUBLICACOES A WHERE A.CONTRATO = :CODIGO AND FK_CONTRATOSADITAMENTO IS NULL "
      "ORDER BY A.DTPUB");

const QString kSemItens =
    Q("\r- O contrato está vinculado a uma licitação, mas nenhum item foi encontrado!\r    -- Vincule os itens ao contrato "
      "em: Módulo Contas/Compras -> Cadastro de Contratos -> Itens da Licitação.");

// Serves both the bid items and the additional items, so each query passed in must expose the
// aliases ITEM, QTD and VLTOTAL. An empty result gives an empty array, not a null.
Json::Value itens(TFDQuery& q)
{
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        // The record number goes into the row's name so that an error can point at the item
        // concerned.
        const TRegistroEtalvor r = TRegistroEtalvor::DaLinhaAtual(q, Q("item ") + QString::number(q.RecNo()));
        Json::Value i = Json::Value::object();
        i["numeroSequencial"] = Json::Int(r.Inteiro(Q("ITEM")));
        i["quantidadeItemContratado"] = Json::Amount(r.Valor(Q("QTD")), 4);
        i["valorItemContratado"] = Json::Amount(r.Valor(Q("VLTOTAL")), 4);
        lista.push_back(std::move(i));
    }
    return lista;
}

} // namespace

QString TEtalvorJsonContrato::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/atosjuridicos/contrato/enviar"));
}

TRegistroEtalvor TEtalvorJsonContrato::LeRegistro(const QString& aFiltroRegistro)
{
    return RegistroDoDocumento({{Q("PK_CONTRATOS")}, {aFiltroRegistro}}, kContrato, {{Q("CHAVE"), aFiltroRegistro}});
}

bool TEtalvorJsonContrato::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    // Reads the row with the same LeRegistro as MontaJson, so the check and the build agree on
    // what exists.
    if (LeRegistro(aFiltroRegistro).Encontrado())
        return true;
    aMensagensRetorno.append(Q("\r-Contrato não encontrado (PK_CONTRATOS ") + aFiltroRegistro + Q(")"));
    return false;
}

bool TEtalvorJsonContrato::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                     Json::Value& aJson)
{
    // The result depends on this list being empty, so messages left from an earlier contract would
    // refuse this one. FPublicacoes is emptied for the same reason: it must not carry publications
    // over from a previous build.
    aMensagensRetorno.clear();
    FPublicacoes.clear();
    try {
        LExercicio = GetExercicio();
        const TRegistroEtalvor c = LeRegistro(aFiltroRegistro);
        if (!c.Encontrado()) {
            // Called only for its message, so the wording of the refusal lives in one place.
            ValidaDados(0, aFiltroRegistro, aMensagensRetorno);
            return false;
        }
        FChave = c.Aparado(Q("PK_CONTRATOS"));
        // A blank bid year falls back to the exercise. With exercise 2026, a bid of 2025 keeps
        // 2025 and the numbering of the bid, while a blank year becomes 2026 and selects the items
        // by lot.
        LAnoLic = contratos::Branco(c.Texto(Q("ANO_LIC"))) ? LExercicio : int(c.Inteiro(Q("ANO_LIC")));
        LLicManual = !contratos::Branco(c.Texto(Q("COD_MANUAL")));
        const QVariant codigo = c.Parametro(Q("CODIGO"));
        const bool v2 = LayoutV2(LExercicio);

        TDocumentoContrato d;
        d.Documentos = DocumentosArmazenados(kDocumentos, {{Q("CODIGO"), codigo}}, kSemDocumento, aMensagensRetorno);
        // Stays an empty array in the older layout, where no allocations are read.
        d.Dotacoes = Json::Value::array();
        if (v2)
            d.Dotacoes = Dotacoes({.Origem = Q("CONTRATOS_DOTACAO A INNER JOIN CONTRATOS B ON A.CONTRATO = B.CODIGO"),
                                   .EmpresaContrato = Q("B.EMPRESA"),
                                   .Programa = true,
                                   .Filtro = Q("A.CONTRATO = :CHAVE"),
                                   .Contrato = Q("A.CONTRATO")},
                                  codigo, FAteModalidade, FDesdobro);
        // Needs LAnoLic and LLicManual from above, which choose its query.
        d.Itens = ItensContratados(c, aMensagensRetorno);
        d.ItensAdicionais = ItensAdicionais(c);
        d.NumeroEdital = NumeroEdital(c, aMensagensRetorno);
        d.Publicidades = Publicidades(kPublicidades, {{Q("CODIGO"), codigo}}, false, aMensagensRetorno);
        d.CicContratado = PegaNumero(c.Texto(Q("INSMF")));
        // A blank date is sent as 1899-12-30 and adds no message, so it does not hold the contract
        // back.
        d.DataAssinatura = c.Vazio(Q("DTASSI")) ? Q("1899-12-30") : c.Data(Q("DTASSI"));
        d.DataVencimento = c.Vazio(Q("VIGENF")) ? Q("1899-12-30") : c.Data(Q("VIGENF"));
        d.DescricaoObjetivo = c.Texto(Q("OBJETO"));
        d.IndicativoCnpjDiferente = Q("n");
        d.NomeContratado = c.Texto(Q("NOMEFOR"));
        d.NomeGestor = c.Texto(Q("GESTOR"));
        // A blank contract year is passed as 0.
        d.NumeroContrato = contratos::NumeroContrato(c.Texto(Q("CONTRATO_XML")), int(c.InteiroOpcional(Q("ANO")).value_or(0)),
                                                     c.Texto(Q("CONTRATONUM")), c.Texto(Q("CODIGO")));
        d.Tipo = 2;
        // Only CODTIP "1" gives 2; other values, blank included, give 1.
        d.TipoPessoa = c.Aparado(Q("CODTIP")) == u"1" ? 2 : 1;
        d.Valor = c.Valor(Q("VALCON"));
        aJson = DocumentoContrato(std::move(d), v2);
        Progresso(1, 1, Q("Exportando Contrato..."));
        // aJson is filled even when messages exist, so the caller must go by the result and not by
        // the JSON.
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        // Exceptions from the queries and conversions above end here as one more message and do
        // not reach the caller.
        aMensagensRetorno.append(Q("\rErro Contrato: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

Json::Value TEtalvorJsonContrato::ItensContratados(const TRegistroEtalvor& aContrato, QStringList& aMensagens)
{
    // Needs a process number, a court receipt and a contract year accepted by NumeracaoEtalvor.
    // The year tested is the contract's ANO, not the bid's ANO_LIC.
    const bool licitacaoEnviada = !aContrato.Texto(Q("PROCLIC")).isEmpty()
        && !aContrato.Texto(Q("RETORNO_REGINF")).isEmpty()
        && NumeracaoEtalvor(int(aContrato.InteiroOpcional(Q("ANO")).value_or(0)));
    // No message is added: a contract without a registered bid may go out with no items.
    if (!licitacaoEnviada)
        return Json::Value::array();
    TFDQuery q;
    // By lot, rows with the same lot and CADPRO merge: two rows of lot 3 with quantities 10 and 5
    // become item 3 with 15. A LOTELIC of eight characters is not used as a lot number, and ITEM
    // is sent instead.
    AbreQuery(q, LAnoLic > kUltimoExercicioLayoutV1 || LLicManual ? kItensPorLote : kItensLicitacao,
              {{Q("CODIGO"), aContrato.Parametro(Q("CODIGO"))}});
    // Once the bid is registered, a contract without items is a problem, and this message stops
    // the sending.
    if (q.IsEmpty())
        aMensagens.append(kSemItens);
    return itens(q);
}

Json::Value TEtalvorJsonContrato::ItensAdicionais(const TRegistroEtalvor& aContrato)
{
    TFDQuery q;
    AbreQuery(q, kItensAdicionais, {{Q("CODIGO"), aContrato.Parametro(Q("CODIGO"))}});
    return itens(q);
}

// Has three outcomes: a number, an empty string when there is no bid number to report, and nullopt
// when the bid should have a number but is not registered yet.
std::optional<QString> TEtalvorJsonContrato::NumeroEdital(const TRegistroEtalvor& c, QStringList& aMensagens)
{
    const QString registro = CodigoRegistroLicitacao(c.Parametro(Q("NUMLIC")), c.Parametro(Q("FK_CODIF")));
    const QString proclic = c.Texto(Q("PROCLIC"));
    const bool desde2025 = NumeracaoEtalvor(int(c.InteiroOpcional(Q("ANO")).value_or(0)));
    // This case comes first, so the bid's own registration is not looked at. The number joins the
    // other body's document and its process with '#', and a blank in either part adds a message.
    if (c.Aparado(Q("CARONA")) == u"S") {
        const QString invalida = Q("\r-Licitação ") + proclic + Q(" com dados de Carona invalidos ") + Q("\r")
            + Q("    -- Faça o ajuste no cadastro da licitação no modulo contras");
        if (contratos::Branco(c.Texto(Q("DOCUMENTO_CARONA"))))
            aMensagens.append(invalida);
        if (contratos::Branco(c.Texto(Q("PROCLIC_ORGAO_CARONA"))))
            aMensagens.append(invalida);
        return PegaNumero(c.Texto(Q("DOCUMENTO_CARONA"))) + u'#' + c.Texto(Q("PROCLIC_ORGAO_CARONA"));
    }
    if (!proclic.isEmpty() && registro.isEmpty() && desde2025) {
        aMensagens.append(LicitacaoNaoEnviada(proclic));
        return std::nullopt;
    }
    // The supplier's accreditation receipt wins over the bid's registration when both exist.
    if (!proclic.isEmpty() && !registro.isEmpty() && desde2025)
        return c.Texto(Q("RETORNO_CRED")).isEmpty() ? registro : c.Texto(Q("RETORNO_CRED"));
    return QString();
}

void TEtalvorJsonContrato::GravaProtocolo()
{
    // Run after MontaJson for the same contract, since the receipt relies on the state that build
    // left in the object.
    TReciboProtocolo recibo = ReciboDoEnvio();
    GravaReciboAtos(Q("Contratos"), recibo);
}
