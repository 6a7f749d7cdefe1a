/*
 * Builds and validates the JSON of a direct purchase, either for the whole bid or, when
 * FCredenciamento is set, for one accredited supplier of it. LeRegistro reads the main row,
 * MontaJson fills the document from it and from the item, participant and publication queries, and
 * GravaProtocolo records the sending. The steps share member state: MontaJson leaves the year,
 * key, supplier and accreditation number that GetURI and GravaProtocolo use later, so it has to
 * run first. The bid's year also picks the layout, which changes both the keys written and the
 * queries run.
 */
#include "reporting/atos/EtalvorJsonCompraDireta.h"

#include "platform/rtl/Strings.h"
#include "reporting/atos/AtosComum.h"
#include "reporting/atos/NumeracaoContratos.h"
#include "reporting/core/LayoutEtalvor.h"

#include <vector>

namespace {

#define Q QStringLiteral

// Gives a parenthesised list for an SQL IN, such as ('A', 'B'). The list must have at least one
// name, since IN () is not valid SQL.
QString modalidades(int quantas)
{
    QStringList l;
    for (const QString& m : atos::ModalidadesCompraDireta(quantas))
        l << QuotedStr(m);
    return u'(' + l.join(Q(", ")) + u')';
}

// Bid items after 2025, with the annual contracting plan of the bid's year.
const QString kItensPorLote =
    Q("SELECT DISTINCT A.ITEM, CAST(COALESCE(A.LOTELIC,0) AS INTEGER) AS LOTE, A.QUAN1, A.VAMED1, "
      "COALESCE(A.MICROEMPRESA, 'N') AS MICROEMPRESA, COALESCE(B.UNID1,C.DESCRICAO) AS UNID1, "
      "SUBSTRING(B.DISC1 FROM 1 FOR 1000) AS DISC1, A.VAMED1 AS VALOR_CADPROLIC, "
      "CASE WHEN F.FK_PCONT_PNCP IS NOT NULL THEN 'S' ELSE 'N' END AS PCA FROM CADPROLIC A "
      "INNER JOIN CADEST B ON B.CADPRO = A.CADPRO LEFT JOIN CADUNIMEDIDA C ON B.FK_CADUNIMEDIDA = C.PK_CADUNIMEDIDA "
      "INNER JOIN CADLIC D ON D.PK_CADLIC = A.FK_CADLIC "
      "LEFT JOIN PCONT_PNCP E ON D.ANO = E.ANO AND D.EMPRESA = E.EMPRESA "
      "LEFT JOIN PCONT_PNCP_ITEM F ON F.FK_PCONT_PNCP = E.PK_PCONT_PNCP AND B.PK_CADEST = F.FK_CADEST "
      "WHERE A.FK_CADLIC = :CHAVE AND A.QUAN1 > 0 ORDER BY 1");

// Bid items up to 2025, through their detail.
const QString kItensPorDetalhe =
    Q("SELECT D.ITEM, D.QUAN1, C.DESCRICAO AS UNID1, B.DISC1 FROM CADPROLIC A "
      "INNER JOIN CADEST B ON B.CADPRO = A.CADPRO LEFT JOIN CADUNIMEDIDA C ON B.FK_CADUNIMEDIDA = C.PK_CADUNIMEDIDA "
      "INNER JOIN CADPROLIC_DETALHE D ON A.PK_CADPROLIC = D.FK_CADPROLIC WHERE A.FK_CADLIC = :CHAVE ORDER BY 1");

// Suppliers that quoted an item with a quantity; for an accreditation only the accredited supplier.
QString sqlParticipantes(bool aCredenciamento)
{
    // NUMLIC is selected because Participantes needs it to look up the quotes. The text mentions
    // :CODIF only for an accreditation, so the caller must bind that parameter in the same case
    // and in no other.
    return Q("SELECT A.NOME, C.INSMF, A.CODIF, C.CODTIP, B.DATAE, B.HORABE, A.NUMLIC FROM PROLIC A "
             "INNER JOIN CADLIC B ON A.FK_CADLIC = B.PK_CADLIC INNER JOIN DESFOR C ON A.FK_DESFOR = C.PK_DESFOR ")
           + (aCredenciamento ? Q("INNER JOIN PROLICS PS ON PS.CODIF = A.CODIF AND PS.NUMLIC = A.NUMLIC ") : QString())
           + Q("WHERE B.PK_CADLIC = :CHAVE AND EXISTS (SELECT FIRST 1 D.CODIF FROM CADPRO D WHERE A.CODIF = D.CODIF "
               "AND A.NUMLIC = D.NUMLIC AND D.SUBEM >= 1 AND D.QUAN1 > 0) ")
           + (aCredenciamento ? Q("AND C.CODIF = :CODIF AND COALESCE(PS.FLG_CREDENC,'N') = 'S' ") : QString())
           + Q("ORDER BY A.NOME, A.CODIF");
}

// Shared start of the newer quote queries. What follows must join CADPRO under the alias D. The
// total is computed from the bid's quantity and the quoted unit price: 10 units at 2.50 give
// 25.00.
const QString kColunasCotacao =
    Q("SELECT DISTINCT D.CODIF, A.ITEM, A.QUAN1, D.VAUN1,(A.QUAN1 * D.VAUN1) AS VATO1, D.SUBEM, D.STATUS FROM CADPROLIC A ");

// Whatever the branch, the result must offer CODIF, ITEM, QUAN1, VATO1, SUBEM and STATUS, which
// ElementosParticipantes reads by name.
QString sqlCotacoes(bool aLayoutV2, bool aCredenciamento)
{
    // ITEMP is matched with the item number where the bid item has no lot and with the lot number
    // where it has one, hence two halves. The closing ORDER BY 2 sorts the joined result by ITEM.
    if (aLayoutV2 && aCredenciamento)
        return kColunasCotacao
               + Q("INNER JOIN CADPRO D ON (A.NUMLIC = D.NUMLIC AND A.CADPRO = D.CADPRO AND A.ITEM = D.ITEMP) "
                   "WHERE D.SUBEM >= 1 AND A.LOTELIC IS NULL AND A.NUMLIC = :NUMLIC AND D.CODIF = :CODIF UNION ")
               + kColunasCotacao
               + Q("INNER JOIN CADPRO D ON (A.NUMLIC = D.NUMLIC AND A.CADPRO = D.CADPRO AND CAST(A.LOTELIC AS INTEGER) = "
                   "D.ITEMP) WHERE D.SUBEM >= 1 AND A.LOTELIC IS NOT NULL AND A.NUMLIC = :NUMLIC AND D.CODIF = :CODIF "
                   "ORDER BY 2");
    // The detail table links the bid item to the quotes by item and cost centre. An item split
    // over several cost centres yields several rows, and DISTINCT folds the equal ones into one,
    // as the quantity comes from the bid item.
    if (aLayoutV2)
        return kColunasCotacao
               + Q("INNER JOIN CADPROLIC_DETALHE CD ON (A.NUMLIC = CD.NUMLIC AND A.ITEM = CD.ITEM_CADPROLIC) "
                   "INNER JOIN CADPRO D ON (D.NUMLIC = CD.NUMLIC AND D.ITEM = CD.ITEM AND D.CODCCUSTO = CD.CODCCUSTO) "
                   "WHERE D.SUBEM >= 1 AND A.NUMLIC = :NUMLIC ORDER BY 2");
    // The earlier layout reads the quantity and the total stored with the quote and does not
    // recompute them.
    return Q(" SELECT A.CODIF, A.ITEM, A.QUAN1, A.VAUN1, A.VATO1, A.SUBEM, A.STATUS  FROM CADPRO A  WHERE A.SUBEM >= 1  "
             "AND A.QUAN1 > 0 AND A.NUMLIC = :NUMLIC")
           + (aCredenciamento ? Q(" AND A.CODIF = :CODIF") : QString()) + Q(" ORDER BY 2, 1");
}

// Used both when no participant is found and when the participants have no quotes.
const QString kSemItens = Q("\rNão foram encontrado itens no encerramento da Licitação!");
const QString kSemPublicidade =
    Q("\rPublicidade da Licitação não informado!    -- Cadastre em -> Modulo Compras -> Cadastro Licitação -> Fases -> "
      "Publicações");
const QString kSemDataPublicacao =
    Q("\rData da Publicação vinculada para envio esta vazia!    -- Ajuste em -> Modulo Compras -> Cadastro Licitação "
      "-> Fases -> Publicações");
const QString kSemDataHomologacao =
    Q("\rData da Homologação vinculada para envio esta vazia!    -- Ajuste no cadastro de licitação");
const QString kSemHoraHomologacao =
    Q("\rHora da Homologação vinculada para envio esta vazia!    -- Ajuste no cadastro de licitação");
const QString kSemEspecificacaoObra =
    Q("\rEspecificação Obras/Serviços(TCE) da Licitação não informado!\r    -- Preencha em Modulo Compras -> Cadastro "
      "Licitação ->  9. Tribunal de Contas -> Especificação Obras/Serviços(TCE)");
const QString kSemNatureza =
    Q("\rNatureza da Licitação não informado!    -- Preencha em Modulo Compras -> Cadastro Licitação ->  9. Tribunal de "
      "Contas -> Tipo Natureza Licitação(TCE)");
const QString kSemTipoObjeto =
    Q("\rTipo Objeto(TCE) da Licitação não informado!    -- Preencha em Modulo Compras -> Cadastro Licitação ->  9. "
      "Tribunal de Contas -> Tipo Objeto(TCE)");

} // namespace

// The key is bound as :CHAVE and never written into the text, so the argument is not needed here.
// FCredenciamento decides the shape of the query, and LeRegistro must bind the matching
// parameters.
QString TEtalvorJsonCompraDireta::MontaSQL(const QString&)
{
    // A left join, so a bid whose DATAE falls in no manager's period is still found, with CPF,
    // EMAIL and NOME null.
    const QString responsavel =
        Q("LEFT JOIN RESPONSAVEIS B ON B.EMPRESA = A.EMPRESA AND A.DATAE BETWEEN B.DATA_INICIO AND B.DATA_FIM "
          "AND B.TIPO_RESP = '1 - Gestor/Ordenador Despesa' ");
    // The text ends in a comma because both queries go on with the process number. LOTELIC is 0
    // when the lowest lot is missing and null only when the bid has no items; MontaJson relies on
    // that difference for the quotation type.
    const QString colunas =
        Q("C.DESCMODLEI AS DESCMOD, B.CPF, B.EMAIL, B.NOME, A.PK_CADLIC, A.PROCLIC, A.DTHOM, A.HORENV, A.DISCR, A.DISCR7, "
          "A.TIPOOBJETOTCE, A.NATUREZATCE, A.EXECUCAO_OBRA, COALESCE(A.ORCAMENTO_SIGILOSO,'N') AS ORCAMENTO_SIGILOSO, "
          "(SELECT FIRST 1 COALESCE(X.LOTELIC,0) FROM CADPROLIC X WHERE X.FK_CADLIC = A.PK_CADLIC ORDER BY X.LOTELIC) "
          "AS LOTELIC, A.VALOR, A.ANO, ");
    // The position inside the process number is the accreditation number in two digits followed by
    // "0": number 3 gives "030" and number 12 gives "120". A purchase without accreditation has
    // the fixed "010".
    if (FCredenciamento)
        return Q("SELECT ") + colunas
               + SqlProcessoCompraDireta(Q("A"), Q("LPAD(CAST(:NUMERO_CRED AS VARCHAR(10)),2,'0')||'0'"))
               + Q(" AS PROCESSO_TCE, D.CODIF, D.DTCREDE, D.FK_DESFOR FROM CADLIC A INNER JOIN MODLIC C ON A.CODMOD = C.CODMOD "
                   "INNER JOIN PROLICS D ON A.NUMLIC = D.NUMLIC AND COALESCE(D.FLG_CREDENC,'N') = 'S' AND D.CODIF = :CODIF ")
               + responsavel + Q("WHERE A.PK_CADLIC = :CHAVE AND C.DESCMODLEI IN ") + modalidades(3);
    // More than one manager's period may cover the date, and FIRST 1 keeps a single row of them.
    return Q("SELECT FIRST 1 ") + colunas + SqlProcessoCompraDireta(Q("A"), Q("'010'"))
           + Q(" AS PROCESSO_TCE FROM CADLIC A INNER JOIN MODLIC C ON A.CODMOD = C.CODMOD ") + responsavel
           + Q("WHERE A.PK_CADLIC = :CHAVE AND C.DESCMODLEI IN ") + modalidades(4);
}

QString TEtalvorJsonCompraDireta::GetURI()
{
    // The path depends on LExercicio, which MontaJson changes to the bid's own year, so the
    // address is right for the document only after MontaJson has run.
    return CaminhoEtalvor(LExercicio, Q("/atosjuridicos/comprasDiretasDispensaInexibilidadeLicitacao/enviar"));
}

// Next number for the bid: one more than the highest stored. Without stored numbers the protocols
// with a RETORNO_REGINF are counted instead. A bid never sent gives 0 + 1 = 1, a highest number of
// 4 gives 5, and three unnumbered protocols give 4.
QString TEtalvorJsonCompraDireta::NumeroCredenciamento(const QString& aChave)
{
    const TRegistroEtalvor r = AbreRegistro(Q("SELECT COALESCE(MAX(NUMERO_CRED),COUNT(RETORNO_REGINF)) + 1 AS TOTAL "
                                              "FROM TCE_PROTOCOLO WHERE TABELA = 'CADLIC' AND TIPO1 = 'DILIC' AND CHAVE = :CHAVE"),
                                            {{Q("CHAVE"), aChave}}, Q("credenciamento"));
    return QString::number(r.Inteiro(Q("TOTAL")));
}

TRegistroEtalvor TEtalvorJsonCompraDireta::LeRegistro(const QString& aFiltroRegistro)
{
    // Must come before the query, which binds the number into the process number. It is worked out
    // anew at each reading, and GravaProtocolo later stores the value of the last one.
    FNumero_Cred = NumeroCredenciamento(aFiltroRegistro);
    if (FCredenciamento)
        return RegistroDoDocumento({{Q("PK_CADLIC"), Q("CODIF")}, {aFiltroRegistro, FCodif}}, MontaSQL(aFiltroRegistro),
                                   {{Q("CHAVE"), aFiltroRegistro}, {Q("CODIF"), FCodif}, {Q("NUMERO_CRED"), FNumero_Cred}});
    return RegistroDoDocumento({{Q("PK_CADLIC")}, {aFiltroRegistro}}, MontaSQL(aFiltroRegistro),
                               {{Q("CHAVE"), aFiltroRegistro}});
}

// Returns false only for what makes the document impossible to build; missing fields of a found
// bid are left to MontaJson, which gathers them all.
bool TEtalvorJsonCompraDireta::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
    if (!r.Encontrado()) {
        aMensagensRetorno.append(
            FCredenciamento
                ? Q("\r-Credenciamento não encontrado (PK_CADLIC %1, fornecedor %2): o fornecedor deve estar credenciado "
                    "numa Dispensa ou Inexigibilidade")
                      .arg(aFiltroRegistro, FCodif)
                : Q("\r-Compra direta não encontrada (PK_CADLIC %1): a licitação deve ser uma Dispensa ou Inexigibilidade")
                      .arg(aFiltroRegistro));
        return false;
    }
    // The supplier's key becomes FPkCodif and goes into the protocol, so an accreditation without
    // it is stopped here.
    if (FCredenciamento && r.Vazio(Q("FK_DESFOR"))) {
        aMensagensRetorno.append(
            Q("\r-Fornecedor credenciado %1 da licitação %2 sem cadastro de fornecedor vinculado").arg(FCodif, r.Texto(Q("PROCLIC"))));
        return false;
    }
    return true;
}

// Missing data does not stop the building: each gap adds a message and the work goes on, so the
// user gets the full list at once. True is returned only when that list is empty; after false,
// aJson may be partly filled.
bool TEtalvorJsonCompraDireta::MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                         Json::Value& aJson)
{
    // The result depends on this list being empty, so messages left from an earlier call would
    // turn a good document into a failure.
    aMensagensRetorno.clear();
    try {
        LExercicio = GetExercicio();
        // Emptied first so that a failed validation does not leave the key of the previous bid
        // behind.
        FChave = QString();
        if (!ValidaDados(aEntidade, aFiltroRegistro, aMensagensRetorno))
            return false;
        const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
        FChave = r.Aparado(Q("PK_CADLIC"));
        // GravaProtocolo uses FPkCodif, and Participantes binds FCodif, so both are taken from the
        // row before the lists are built.
        if (FCredenciamento) {
            FCodif = r.Aparado(Q("CODIF"));
            FPkCodif = r.Inteiro(Q("FK_DESFOR"));
        }
        // Has to precede any use of LayoutV2, here and in Itens and Participantes, or the parts of
        // one document could follow different layouts. Without a year in the bid, the one from
        // GetExercicio stays.
        if (const auto ano = r.InteiroOpcional(Q("ANO")))
            LExercicio = int(*ano);
        const bool v2 = LayoutV2(LExercicio);

        aJson["codigoModalidade"] = Json::Int(RetornaCodigoModalidade(r.Texto(Q("DESCMOD"))));
        aJson["cpfTitularUnidade"] = Json::Text(PegaNumero(r.Texto(Q("CPF"))));
        if (r.Vazio(Q("DTHOM")))
            aMensagensRetorno.append(kSemDataHomologacao);
        if (r.Vazio(Q("HORENV")))
            aMensagensRetorno.append(kSemHoraHomologacao);
        // One moment fills both dates. When the date or the time is missing the two keys are left
        // out and not sent empty.
        if (const QString dataHora = DataHora(r, Q("DTHOM"), Q("HORENV")); !dataHora.isEmpty()) {
            aJson["dataAssinatura"] = Json::Text(dataHora);
            aJson["dataRatificacaoAutorizacaoAdjudicacao"] = Json::Text(dataHora);
        }
        aJson["descricaoObjetoDispensaInexigibilidade"] = Json::Text(r.Texto(Q("DISCR")));
        int documentos = 0;
        aJson["documentosContratacao"] =
            ArquivosLicitacao(r.Parametro(Q("PK_CADLIC")), aMensagensRetorno, documentos, true);
        aJson["emailTitularUnidade"] = Json::Text(r.Texto(Q("EMAIL")));
        if (v2)
            aJson["emendaParlamentar"] = Json::Value::array();
        const QString objeto = r.Aparado(Q("TIPOOBJETOTCE"));
        // Only object types 2 and 3 carry the works specification; for the others an empty
        // EXECUCAO_OBRA is no error.
        if (objeto == u"2" || objeto == u"3") {
            if (contratos::Branco(r.Texto(Q("EXECUCAO_OBRA"))))
                aMensagensRetorno.append(kSemEspecificacaoObra);
            else
                aJson["especificacaoObraServicoEngenhariaConcessao"] = Json::Text(r.Texto(Q("EXECUCAO_OBRA")));
        }
        // -1 stands for a bid without items, which TipoCotacao must not take for lot 0: it then
        // answers 1 even under a global criterion.
        aJson["tipoCotacao"] = Json::Int(TipoCotacao(r.InteiroOpcional(Q("LOTELIC")).value_or(-1), r.Texto(Q("DISCR7"))));
        if (!v2)
            aJson["indicativoOrcamentoSigiloso"] = Json::Text(r.Texto(Q("ORCAMENTO_SIGILOSO")));
        int itens = 0;
        aJson["itemCompraDireta"] = Itens(FChave, itens);
        aJson["nomeTitular"] = Json::Text(r.Texto(Q("NOME")));
        aJson["numeroProcessoTermo"] = Json::Text(r.Texto(Q("PROCESSO_TCE")));
        if (v2)
            aJson["orcamentoLicitacao"] = Json::Value::array();
        // They start at zero because Participantes returns early, without setting its counters,
        // when it finds nobody.
        int participantes = 0, cotacoes = 0, publicidades = 0;
        aJson["participantesCotacaoContratacao"] = Participantes(FChave, participantes, cotacoes, aMensagensRetorno);
        aJson["publicidades"] = Publicidades(FChave, publicidades, aMensagensRetorno);
        aJson["quantidadeRegistrosConsorcioParticipanteLicitacao"] = Json::Int(0);
        // The counts can be written only after the lists above are built, since those calls fill
        // them.
        aJson["quantidadeRegistrosCotacao"] = Json::Int(cotacoes);
        aJson["quantidadeRegistrosDocumentoContratacao"] = Json::Int(documentos);
        aJson["quantidadeRegistrosItemCompraDireta"] = Json::Int(itens);
        aJson["quantidadeRegistrosOrcamentoLicitacao"] = Json::Int(0);
        aJson["quantidadeRegistrosParticipanteCotacaoContratacao"] = Json::Int(participantes);
        aJson["quantidadeRegistrosPublicidade"] = Json::Int(publicidades);
        aJson["quantidadeRegistrosVinculacaoLicitacaoProcessoTermo"] = Json::Int(0);
        if (v2)
            aJson["quantidadeRegistrosEmendasParlamentares"] = Json::Int(0);
        // A blank code adds a message and leaves the key out, so no 0 is sent in place of a real
        // code. The object type below is handled likewise.
        if (contratos::Branco(r.Texto(Q("NATUREZATCE"))))
            aMensagensRetorno.append(kSemNatureza);
        else
            aJson["tipoNaturezaLicitacao"] = Json::Int(r.Inteiro(Q("NATUREZATCE")));
        if (contratos::Branco(r.Texto(Q("TIPOOBJETOTCE"))))
            aMensagensRetorno.append(kSemTipoObjeto);
        else
            aJson["tipoObjeto"] = Json::Int(r.Inteiro(Q("TIPOOBJETOTCE")));
        aJson["valorDispensaInexigibilidade"] = Json::Amount(r.Valor(Q("VALOR")));
        if (v2)
            aJson["vinculacaoLicitacaoProcessoTermo"] = Json::Value::array();
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        // A failed query or conversion ends up as one more message, after those already gathered,
        // so the caller sees false and not an exception.
        aMensagensRetorno.append(Q("\rErro Compra Direta: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

Json::Value TEtalvorJsonCompraDireta::Itens(const QString& aChave, int& aQuantidade)
{
    const bool v2 = LayoutV2(LExercicio);
    Json::Value lista = Json::Value::array();
    // The layout picks the query, and only the newer one selects PCA; the test inside the loop
    // must therefore use the same condition as the choice made here.
    aQuantidade = ParaCadaRegistro(v2 ? kItensPorLote : kItensPorDetalhe, {{Q("CHAVE"), aChave}}, Q("item"),
                                   [&](const TRegistroEtalvor& i) {
                                       Json::Value e = Json::Value::object();
                                       e["descricaoItemLicitacao"] = Json::Text(i.Texto(Q("DISC1")));
                                       e["descricaoUnidadeMedida"] = Json::Text(i.Texto(Q("UNID1")));
                                       if (v2)
                                           e["indicativoPrevisaoPCA"] = Json::Text(i.Texto(Q("PCA")));
                                       e["numeroSequencial"] = Json::Int(i.Inteiro(Q("ITEM")));
                                       e["quantidadeItemLicitado"] = Json::Amount(i.Valor(Q("QUAN1")));
                                       lista.push_back(std::move(e));
                                   });
    return lista;
}

Json::Value TEtalvorJsonCompraDireta::Participantes(const QString& aChave, int& aParticipantes, int& aCotacoes,
                                                    QStringList& aMensagens)
{
    ParamList parametros{{Q("CHAVE"), aChave}};
    // Bound only for an accreditation, matching the text that sqlParticipantes builds in that
    // case.
    if (FCredenciamento)
        parametros.emplace_back(Q("CODIF"), FCodif);
    std::vector<TRegistroEtalvor> participantes;
    ParaCadaRegistro(sqlParticipantes(FCredenciamento), parametros, Q("participante"),
                     [&](const TRegistroEtalvor& p) { participantes.push_back(p); });
    // Without participants there is no NUMLIC to search quotes by, so it stops here with an empty
    // list.
    if (participantes.empty()) {
        aMensagens.append(kSemItens);
        return Json::Value::array();
    }
    aParticipantes = int(participantes.size());

    // Quotes are found by NUMLIC and not by the bid's key; the first participant supplies it for
    // all, as they belong to the same bid.
    ParamList cotacaoParametros{{Q("NUMLIC"), participantes.front().Parametro(Q("NUMLIC"))}};
    if (FCredenciamento)
        cotacaoParametros.emplace_back(Q("CODIF"), FCodif);
    std::vector<TRegistroEtalvor> cotacoes;
    aCotacoes = ParaCadaRegistro(sqlCotacoes(LayoutV2(LExercicio), FCredenciamento), cotacaoParametros, Q("cotação"),
                                 [&](const TRegistroEtalvor& c) { cotacoes.push_back(c); });
    // The participants are still returned, each with an empty quote list, but the message makes
    // MontaJson fail.
    if (cotacoes.empty())
        aMensagens.append(kSemItens);

    // The false leaves out the winner mark on the quotes, and 2 is the number of decimals of
    // quantity and total.
    return ElementosParticipantes(participantes, cotacoes,
                                  {"codigoCicParticipante", "consorciosParticipantesLicitacao", "cotacoes", false, 2});
}

Json::Value TEtalvorJsonCompraDireta::Publicidades(const QString& aChave, int& aQuantidade, QStringList& aMensagens)
{
    // Only publications marked 'S' in HOMOLOG_TCE count, and a null mark is read as 'N'. A bid
    // whose publications are all unmarked therefore gets the same message as one without
    // publications.
    Json::Value lista = PublicidadesLicitacao(aChave, Q("AND COALESCE(A.HOMOLOG_TCE,'N') = 'S'"), kSemDataPublicacao,
                                              aMensagens, aQuantidade);
    if (aQuantidade == 0)
        aMensagens.append(kSemPublicidade);
    return lista;
}

// Relies on the members left by MontaJson for the same document.
void TEtalvorJsonCompraDireta::GravaProtocolo()
{
    TReciboProtocolo recibo = ReciboDoEnvio();
    if (FCredenciamento) {
        recibo.Desfor = FPkCodif;
        // Storing the number is what lets NumeroCredenciamento find it as the highest and give the
        // next sending one more.
        recibo.Colunas.emplace_back(Q("NUMERO_CRED"), FNumero_Cred.toInt());
        TProtocoloTCE(*Conexao()).GravaRecibo(
            *TipoProtocolo(Q("Compras Diretas: Dispensa/Inexigibilidade(Credenciamento)")), recibo);
        return;
    }
    TProtocoloTCE(*Conexao()).GravaRecibo(*TipoProtocolo(Q("Compras Diretas: Dispensa/Inexigibilidade")), recibo);
}
