/*
 * Builds the SELECT texts for the budget-execution sends and cancels and for the monitor report,
 * in Firebird's dialect; nothing is run here. The unnamed namespace holds the shared pieces (court
 * codings, joins, receipt lookups, mark columns) that the public functions concatenate, so a
 * change to one piece reaches several queries. Wherever a protocol row is joined its alias is L,
 * and the mark columns and the monitor conditions rely on that. Values come in through named
 * parameters such as :EMPRESA, :DATA and :DATA2, which the caller fills before opening; only
 * column names and monitor conditions are spliced in as text. Fragments carry their own spaces and
 * commas, so their order matters.
 */
#include "reporting/execucao/DmExecucaoSql.h"

#include "reporting/core/ProtocoloTCE.h"

namespace execucao::sql {
namespace {
// Wraps a literal as a QString without a conversion at run time. It takes literals only, not
// variables, and as a macro it ignores the namespaces and stays defined to the end of the file.
#define Q QStringLiteral

// Commitment type and creditor person type as the court codes them.
const QString kTpem = Q("CASE A.TPEM WHEN 'OR' THEN '01' WHEN 'ES' THEN '02' WHEN 'GL' THEN '03' ELSE '01' END");
// Unlike kTpem, a blank or null type stays blank here instead of becoming '01', so a commitment
// without a remainder type can be told apart from an ordinary one. For example 'GL' gives '03',
// 'OR' gives '01' and null gives an empty text.
const QString kTpemResto =
    Q("CASE WHEN TRIM(COALESCE(A.TPEM_RESTO, '')) = '' THEN '' WHEN A.TPEM_RESTO = 'ES' THEN '02' "
      "WHEN A.TPEM_RESTO = 'GL' THEN '03' ELSE '01' END");
// Swaps the person-type codes '01' and '02' between the local table and the court, and passes
// other values through: '01' becomes '02', '02' becomes '01', '03' stays '03' and null stays null.
QString codtip(const QString& coluna)
{
    // The single argument fills both %1 places, so the column is named once by the caller and read
    // twice by the CASE.
    return Q("CASE %1 WHEN '01' THEN '02' WHEN '02' THEN '01' ELSE %1 END").arg(coluna);
}

// Allocations admitted by the balance-account test: no extra-budgetary account, or one whose
// balance account is 321101.
const QString kTesteBalanco =
    Q("NOT EXISTS (SELECT 1 FROM EXTRA X WHERE X.PK_EXTRA = B.FK_EXTRA AND X.BALCO IS DISTINCT FROM '321101')");

// The commitment with its allocation, creditor, budget unit, bid, contract and agreement.
const QString kJuncoesEmpenho = Q("FROM DESPES A "
                                  "INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS "
                                  "LEFT JOIN DESFOR C ON C.PK_DESFOR = A.FK_DESFOR "
                                  "LEFT JOIN TABUNIDADE H ON H.PK_TABUNIDADE = B.FK_TABUNIDADE "
                                  "LEFT JOIN CADLICITACAO D ON D.PK_CADLICITACAO = A.FK_CADLICITACAO "
                                  "LEFT JOIN CADLIC E ON E.PK_CADLIC = D.FK_CADLIC "
                                  "LEFT JOIN CONTRATOS F ON F.PK_CONTRATOS = A.FK_CONTRATOS "
                                  "LEFT JOIN CADCONV N ON N.PK_CADCONV = A.FK_CADCONV ");

// Columns every commitment set shows (the budget unit's code under the name given).
QString colunasEmpenho(const QString& unidade)
{
    // The three texts go in through one arg call, so they are replaced in a single pass and a
    // percent sign inside one could not be taken for a later marker. The list ends in a comma: the
    // caller must follow it with at least one more column.
    return Q("H.CODETALVOR AS %1, A.NEMPG, B.CATEGORIA, B.GRUPO, B.MODALIDADE, B.ELEMENTO, A.DESDOBRO, "
             "B.FONINDUSO, B.FONGRUPO, B.FONCODIGO, B.EMPRESA, A.DATAE, %2 AS TPEM, %3 AS CODTIP, "
             "C.AUDESP_NUMERO AS CIC, C.NOME, CAST('N' AS VARCHAR(1)) AS PRESTCONT, A.CATEC_ANT2, ")
        .arg(unidade, kTpem, codtip(Q("C.CODTIP")));
}

// The action type of the allocation's program, function, subfunction, project/activity and entity.
const QString kTipoAcao = Q("(SELECT FIRST 1 I.TIPOACAO FROM TCEKV_TIPOACAO I WHERE I.FK_TABPROGRAMA = B.FK_TABPROGRAMA "
                            "AND I.FK_TABFUNCAO = B.FK_TABFUNCAO AND I.FK_TABSUBFUNCAO = B.FK_TABSUBFUNCAO "
                            "AND I.PROJATIV = B.PROJATIV AND I.EMPRESA = B.EMPRESA ORDER BY I.PK_TCEKV_TIPOACAO)");

// The receipt code of a protocol row of another record (bid, contract, agreement).
QString recibo(const QString& tabela, const QString& chave, const QString& extra = QString())
{
    // Blank receipts are skipped, so the result is either a real code or null, and callers test it
    // with IS NOT NULL or COALESCE. The key is cast because CHAVE is compared as text. The extra
    // condition lands inside the subquery's WHERE, so it must start with " AND" and use the alias
    // R.
    return Q("(SELECT FIRST 1 R.RETORNO_REGINF FROM TCE_PROTOCOLO R WHERE R.TABELA = '%1' "
             "AND R.CHAVE = CAST(%2 AS VARCHAR(30)) AND TRIM(COALESCE(R.RETORNO_REGINF, '')) <> ''%3 "
             "ORDER BY R.PK_TCE_PROTOCOLO)")
        .arg(tabela, chave, extra);
}

// ENVIOU of a protocol row of another record.
QString enviou(const QString& tabela, const QString& chave, const QString& extra = QString())
{
    // Takes the oldest matching row by key, whether or not it has a receipt. Without a row the
    // result is null, which the callers turn into 'N' with COALESCE.
    return Q("(SELECT FIRST 1 R.ENVIOU FROM TCE_PROTOCOLO R WHERE R.TABELA = '%1' "
             "AND R.CHAVE = CAST(%2 AS VARCHAR(30))%3 ORDER BY R.PK_TCE_PROTOCOLO)")
        .arg(tabela, chave, extra);
}

// The mark view of the protocol row L.
QString marcas(const QString& enviouTce = QString())
{
    // The same two helpers read ENVIOU for sending and CANCELA for cancelling. A caller may pass
    // its own expression for ENVIOU_TCE when the row's ENVIOU alone doesn't tell whether the
    // record went out. There is no comma after the last column, so these must close the select
    // list, with FROM right behind them.
    return SqlEnviar(Q("L.ENVIOU")) + Q(" AS ENVIAR, ")
           + (enviouTce.isEmpty() ? SqlEnviouTCE(Q("L.ENVIOU")) : enviouTce) + Q(" AS ENVIOU_TCE, ")
           + SqlEnviar(Q("L.CANCELA")) + Q(" AS CANCELAR, ") + SqlEnviouTCE(Q("L.CANCELA")) + Q(" AS CANCELOU_TCE ");
}

// Both ends of the period are included. The spaces around it let it follow a column name and
// precede an AND directly.
const QString kPeriodo = Q(" BETWEEN :DATA AND :DATA2 ");

// The protocol row L of a record: TABELA, key expression and the rest of the join condition.
QString protocolo(const QString& tabela, const QString& chave, const QString& resto)
{
    // As a LEFT JOIN it keeps records that have no protocol row yet; they come back with null
    // marks. That is why the extra conditions belong in the ON part: moved to WHERE they would
    // drop those records. A record that matches several rows is repeated once for each.
    return Q("LEFT JOIN TCE_PROTOCOLO L ON L.TABELA = '%1' AND L.CHAVE = CAST(%2 AS VARCHAR(30))%3 ")
        .arg(tabela, chave, resto);
}

// ENVIOU_TCE of a payment order: "S" when every part has a sent protocol row (also without parts).
const QString kOrdemEnviada =
    Q("CASE WHEN NOT EXISTS (SELECT 1 FROM SUBORD S WHERE S.FK_ORDPAG = O.PK_ORDPAG AND NOT EXISTS ("
      "SELECT 1 FROM TCE_PROTOCOLO P WHERE P.TABELA = 'SUBORD' AND P.CHAVE = CAST(S.PK_SUBORD AS VARCHAR(30)) "
      "AND P.ENVIOU = 'S')) THEN 'S' ELSE 'N' END");
} // namespace

// Lists the commitments of the period with a positive value, leaving out type 'EX', which
// EmpenhoRestos covers. COALESCE on TPEM keeps commitments whose type is null, since a plain <>
// would drop them.
QString Empenho()
{
    // TOT_SELEC and TOT_ENV are 0 or 1 per row, while the window sums repeat the grand total on
    // every row. With ENVIOU 'X', 'X' and 'S' in three rows, TOT_SELEC is 1, 1, 0 and
    // TOTAL_SELECIONADO is 2 on all three. PROJATIV drops the first character, so '2045' gives
    // '045'. The join asks for a blank TIPO1, which keeps the 'RESTO' and 'AN' rows of the same
    // table out.
    return Q("SELECT ") + colunasEmpenho(Q("CODETALVOR")) + kTipoAcao
           + Q(" AS TIPOACAO, SUBSTRING(B.PROJATIV FROM 2 FOR 3) AS PROJATIV, A.VADEM, A.PRODU AS HISTO, A.PK_DESPES, "
               "L.RETORNO_IDREMESSA, L.ENVIOU, L.TIPO1, L.TIPO2, L.RETORNO_REGINF, "
               "CASE WHEN SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' THEN 'S' ELSE 'N' END AS RESTO, ")
           + kTpemResto
           + Q(" AS TPEM_RESTO, "
               "(SELECT FIRST 1 QU.CODETALVOR FROM TABUNIDADE QU WHERE QU.CODLO = A.CODLO_ANT) AS CODETALVOR_ANT, "
               "A.CFPRO_ANT, A.CATEC_ANT, A.FRI, A.FRG, A.FRC, "
               "COALESCE(A.ANO_RESTO, EXTRACT(YEAR FROM A.DATAE)) AS ANO, COALESCE(E.ANO, 0) AS ANO_LICIT, "
               "COALESCE(D.CODTCE, E.PROCLIC, 'Sem Licitação') AS PROCLIC, "
               "COALESCE(N.NUMCONV, 'Sem Convênio') AS CONVENIO, "
               "COALESCE(F.CONTRATO_XML, F.CODIGO, F.CONTRATONUM, 'Sem Contrato') AS CONTRATO, "
               "CASE WHEN L.ENVIOU = 'X' THEN 1 ELSE 0 END AS TOT_SELEC, "
               "CASE WHEN L.ENVIOU = 'S' THEN 1 ELSE 0 END AS TOT_ENV, "
               "SUM(CASE WHEN L.ENVIOU = 'X' THEN 1 ELSE 0 END) OVER () AS TOTAL_SELECIONADO, "
               "SUM(CASE WHEN L.ENVIOU = 'S' THEN 1 ELSE 0 END) OVER () AS TOTAL_ENVIADO, ")
           + marcas() + kJuncoesEmpenho
           + protocolo(Q("DESPES"), Q("A.PK_DESPES"), Q(" AND L.EMPRESA = B.EMPRESA AND COALESCE(L.TIPO1, '') = ''"))
           + Q("WHERE B.EMPRESA = :EMPRESA AND A.DATAE") + kPeriodo
           + Q("AND COALESCE(A.TPEM, '') <> 'EX' AND A.VADEM > 0 AND ") + kTesteBalanco
           + Q(" ORDER BY A.NEMPG, ENVIAR DESC, ENVIOU_TCE");
}

// Lists the remainders of earlier years (type 'EX'). Their protocol row is keyed by PKEMPR with
// TIPO1 'RESTO', not by PK_DESPES, so rows without PKEMPR are left out, and DISTINCT merges
// allocations of one remainder whose columns are all equal.
QString EmpenhoRestos()
{
    // Tells whether a linked record holds the commitment back. Without a link the answer is 'S',
    // as there is nothing to wait for; with a link but no protocol row it is 'N'. So a commitment
    // without a contract gets ENVIOU_CONTRATO 'S'.
    const QString vinculo = Q("CASE WHEN %1 IS NULL THEN 'S' ELSE COALESCE(%2, 'N') END");
    // The old classification is cut by position: '04.122.0001.2045' gives function '04',
    // subfunction '122', programme '0001' and project '2045', while PROJATIV_ANT takes '045'. DB
    // is compared with IS NOT DISTINCT FROM so that two nulls match. A remainder with a receipt
    // counts as sent whatever its ENVIOU says.
    return Q("SELECT DISTINCT ") + colunasEmpenho(Q("CODETALVOR")) + Q("A.PRODU AS HISTO, A.PKEMPR, L.ENVIOU, ")
           + Q("CASE WHEN SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' THEN 'S' ELSE 'N' END AS RESTO, ") + kTpemResto
           + Q(" AS TPEM_RESTO, "
               "(SELECT FIRST 1 QU.CODETALVOR FROM TABUNIDADE QU WHERE QU.CODLO = A.CODLO_ANT) AS CODETALVOR_ANT, "
               "A.CFPRO_ANT, A.CATEC_ANT, A.FRI, A.FRG, A.FRC, "
               "COALESCE(A.ANO_RESTO, EXTRACT(YEAR FROM A.DATAE)) AS ANO, COALESCE(E.ANO, 0) AS ANO_LICIT, "
               "COALESCE(E.PROCLIC, 'Sem Licitação') AS PROCLIC, COALESCE(F.CODIGO, 'Sem Contrato') AS CONTRATO, "
               "COALESCE(N.CONVENIO, 'Sem Convênio') AS CONVENIO, COALESCE(")
           + recibo(Q("CADLIC"), Q("E.PK_CADLIC"), Q(" AND R.TIPO1 IN ('DILIC', 'PPUB')")) + Q(", '') AS TCE_LICIT_ID, COALESCE(")
           + recibo(Q("CONTRATOS"), Q("F.PK_CONTRATOS")) + Q(", '') AS TCE_CONTRATO_ID, COALESCE(")
           + recibo(Q("CADCONV"), Q("N.PK_CADCONV")) + Q(", '') AS TCE_CONVENIO_ID, ")
           + vinculo.arg(Q("E.PK_CADLIC"), enviou(Q("CADLIC"), Q("E.PK_CADLIC"), Q(" AND R.TIPO1 IN ('DILIC', 'PPUB')")))
           + Q(" AS ENVIOU_LICITACAO, ") + vinculo.arg(Q("F.PK_CONTRATOS"), enviou(Q("CONTRATOS"), Q("F.PK_CONTRATOS")))
           + Q(" AS ENVIOU_CONTRATO, ") + vinculo.arg(Q("N.PK_CADCONV"), enviou(Q("CADCONV"), Q("N.PK_CADCONV")))
           + Q(" AS ENVIOU_CONVENIO, "
               "(SELECT FIRST 1 P.TIPOACAO FROM TCEKV_TIPOACAO P WHERE P.FUNCAO = SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2) "
               "AND P.SUBFUNCAO = SUBSTRING(A.CFPRO_ANT FROM 4 FOR 3) AND P.PROGRAMA = SUBSTRING(A.CFPRO_ANT FROM 8 FOR 4) "
               "AND P.PROJATIV = SUBSTRING(A.CFPRO_ANT FROM 13 FOR 4) AND P.DB IS NOT DISTINCT FROM A.DB "
               "AND P.EMPRESA = B.EMPRESA ORDER BY P.PK_TCEKV_TIPOACAO) AS TIPO_ACAO_RESTO, "
               "SUBSTRING(A.CFPRO_ANT FROM 14 FOR 3) AS PROJATIV_ANT, ")
           + marcas(Q("CASE WHEN TRIM(COALESCE(L.RETORNO_REGINF, '')) <> '' THEN 'S' ELSE ")
                    + SqlEnviouTCE(Q("L.ENVIOU")) + Q(" END"))
           + kJuncoesEmpenho
           + protocolo(Q("DESPES"), Q("A.PKEMPR"), Q(" AND L.EMPRESA = B.EMPRESA AND L.TIPO1 = 'RESTO'"))
           + Q("WHERE B.EMPRESA = :EMPRESA AND A.TPEM = 'EX' AND A.VADEM > 0 AND A.PKEMPR IS NOT NULL AND A.DATAE")
           + kPeriodo + Q("AND ") + kTesteBalanco + Q(" ORDER BY A.NEMPG, ENVIAR DESC, ENVIOU_TCE");
}

// Lists the single commitments behind one remainder of EmpenhoRestos, chosen by :PKEMPR; it has no
// period parameters.
QString EmpenhoRestosDet()
{
    // The marks come from the row keyed by PK_DESPES, but the receipt is looked up first on the
    // sent 'RESTO' row keyed by PKEMPR, and only then on the commitment's own row. ORDER BY 3 is
    // CANCELOU_TCE, so a column added before it changes the sorting.
    return Q("SELECT ") + SqlEnviar(Q("L.ENVIOU")) + Q(" AS ENVIAR, ") + SqlEnviouTCE(Q("L.ENVIOU")) + Q(" AS ENVIOU_TCE, ")
           + SqlEnviouTCE(Q("L.CANCELA"))
           + Q(" AS CANCELOU_TCE, A.NEMPG, B.FICHA, A.VADEM, A.DATAE, A.PKEMPR, A.PK_DESPES, B.EMPRESA, "
               "COALESCE((SELECT FIRST 1 R.RETORNO_REGINF FROM TCE_PROTOCOLO R WHERE R.TABELA = 'DESPES' "
               "AND R.TIPO1 = 'RESTO' AND R.CHAVE = CAST(A.PKEMPR AS VARCHAR(30)) AND R.ENVIOU = 'S' "
               "ORDER BY R.PK_TCE_PROTOCOLO), L.RETORNO_REGINF) AS RETORNO_REGINF "
               "FROM DESPES A INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS ")
           + protocolo(Q("DESPES"), Q("A.PK_DESPES"), QString())
           + Q("WHERE B.EMPRESA = :EMPRESA AND A.PKEMPR = :PKEMPR AND A.VADEM > 0 AND ") + kTesteBalanco
           + Q(" ORDER BY 3, A.VADEM DESC");
}

// Lists the annulments, which are commitments with a negative value, each with the commitment it
// annuls (G, reached through FK_DESPES).
QString EmpenhoAN()
{
    // ENVIOU_ORIGEM reads the ordinary row of the annulled commitment, leaving out typed rows by
    // the blank TIPO1 test. An annulment without an origin stays in the list with 'N' there. PRODU
    // is cut to 2048 characters so that it comes as plain text. ORDER BY 1 is the budget unit's
    // code.
    return Q("SELECT H.CODETALVOR AS CODUNDORC, G.NEMPG AS NEMPG_ORIGEM, A.NEMPG, A.DATAE, "
             "CAST(SUBSTRING(A.PRODU FROM 1 FOR 2048) AS VARCHAR(2048)) AS PRODU, A.VADEM, "
             "COALESCE(L.ENVIOU, 'N') AS ENVIOU, COALESCE(")
           + enviou(Q("DESPES"), Q("G.PK_DESPES"), Q(" AND COALESCE(R.TIPO1, '') = ''"))
           + Q(", 'N') AS ENVIOU_ORIGEM, A.PK_DESPES, L.RETORNO_IDREMESSA, B.EMPRESA, L.RETORNO_REGINF, L.TIPO1, ")
           + marcas()
           + Q("FROM DESPES A INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS "
               "LEFT JOIN TABUNIDADE H ON H.PK_TABUNIDADE = B.FK_TABUNIDADE "
               "LEFT JOIN DESPES G ON G.PK_DESPES = A.FK_DESPES ")
           + protocolo(Q("DESPES"), Q("A.PK_DESPES"), QString())
           + Q("WHERE B.EMPRESA = :EMPRESA AND A.VADEM < 0 AND A.DATAE") + kPeriodo
           + Q("AND B.EXTRA = 'N' ORDER BY 1, ENVIAR, ENVIOU_TCE, CANCELAR");
}

// Lists the positive liquidations by their own date, not the commitment's, leaving out
// extra-budgetary allocations.
QString Liquidacao()
{
    // ENVIOU_EMPENHO shows whether the commitment below the liquidation has gone out, and is 'N'
    // when it has no protocol row. Marks and receipt belong to the liquidation's own row, keyed by
    // PK_VIEWLIQ.
    return Q("SELECT V.PK_VIEWLIQ, V.DATAE, A.NEMPG, V.NUMSUB, H.CODETALVOR AS CODUNDORC, V.VADEM, L.ENVIOU, COALESCE(")
           + enviou(Q("DESPES"), Q("A.PK_DESPES"), Q(" AND COALESCE(R.TIPO1, '') = ''"))
           + Q(", 'N') AS ENVIOU_EMPENHO, L.RETORNO_IDREMESSA, B.EMPRESA, L.RETORNO_REGINF, ") + marcas()
           + Q("FROM VIEWLIQ V INNER JOIN DESPES A ON A.PK_DESPES = V.FK_DESPES "
               "INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS "
               "LEFT JOIN TABUNIDADE H ON H.PK_TABUNIDADE = B.FK_TABUNIDADE ")
           + protocolo(Q("VIEWLIQ"), Q("V.PK_VIEWLIQ"), Q(" AND L.EMPRESA = B.EMPRESA AND COALESCE(L.TIPO1, '') = ''"))
           + Q("WHERE B.EMPRESA = :EMPRESA AND V.DATAE") + kPeriodo
           + Q("AND V.VADEM > 0 AND B.EXTRA = 'N' ORDER BY V.PK_VIEWLIQ, ENVIOU_TCE, CANCELAR");
}

// Both forms share one template whose %1 is the join to the original liquidation and %2 the
// closing condition. The fragments put into it have their own markers filled already, so only
// these two are left. The join to O is an inner one: a reversal whose original isn't found is not
// listed.
QString LiquidacaoAN()
{
    // (a) a reversal inside the commitment, of its liquidation NUMSUBA; (b) a reversal booked on an
    // annulment commitment ("DA"), of liquidation 1 of the annulled commitment.
    const QString forma = Q("SELECT V.DATAE, O.DATAE AS DATAE_ORIGEM, A.NEMPG, V.NUMSUB, O.NUMSUB AS NUMSUB_ORIGEM, "
                            "H.CODETALVOR AS CODUNDORC, V.VADEM, CAST(SUBSTRING(V.PRODU FROM 1 FOR 2048) AS VARCHAR(2048)) "
                            "AS PRODU, COALESCE(")
                          + enviou(Q("DESPES"), Q("A.PK_DESPES"), Q(" AND COALESCE(R.TIPO1, '') = ''"))
                          + Q(", 'N') AS ENVIOU_EMPENHO, COALESCE(")
                          + enviou(Q("VIEWLIQ"), Q("O.PK_VIEWLIQ"), Q(" AND COALESCE(R.TIPO1, '') = ''"))
                          + Q(", 'N') AS ENVIOU_ORIGEM, L.ENVIOU, V.PK_VIEWLIQ, L.RETORNO_IDREMESSA, B.EMPRESA, "
                              "L.RETORNO_REGINF, L.TIPO1, L.TIPO2, ")
                          + marcas()
                          + Q("FROM VIEWLIQ V INNER JOIN DESPES A ON A.PK_DESPES = V.FK_DESPES "
                              "INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS "
                              "LEFT JOIN TABUNIDADE H ON H.PK_TABUNIDADE = B.FK_TABUNIDADE "
                              "INNER JOIN VIEWLIQ O ON %1 ")
                          + protocolo(Q("VIEWLIQ"), Q("V.PK_VIEWLIQ"), QString())
                          + Q("WHERE B.EMPRESA = :EMPRESA AND V.VADEM < 0 AND V.DATAE") + kPeriodo + Q("%2");
    // In the first form a reversal with NUMSUBA 1 shows NUMSUB_ORIGEM 1, from the same commitment.
    // A union sorts by position: 19 is ENVIOU_TCE and 20 is CANCELAR, so a column added to or
    // removed from the template before them means changing these numbers.
    return forma.arg(Q("O.PKEMP = V.PKEMP AND O.NUMSUB = V.NUMSUBA"), Q("AND B.EXTRA = 'N'"))
           + Q(" UNION ALL ")
           + forma.arg(Q("O.PKEMP = A.PKEMPA AND O.NUMSUB = 1"), Q("AND A.TPEM = 'DA'"))
           + Q(" ORDER BY 19, 20");
}

// Lists commitments that already have a receipt and whose contract, bid or agreement can now be
// sent after them. aColuna must be CONTRATO, LICITACAO or CONVENIO: it picks the branch and is
// also spliced in as the protocol column that holds the marks. Any other text takes the agreement
// branch but still reads its own column.
QString EmpenhoPosterior(const QString& aColuna)
{
    // Columns of the linked record; each branch ends them with a comma because the mark columns
    // follow.
    QString colunas;
    // Holds further WHERE conditions, not joins; they are appended after the EXTRA test and so
    // begin with AND.
    QString juncoes;
    if (aColuna == u"CONTRATO") {
        // L.CONTRATO is the state of this later send, kept apart from L.ENVIOU, the state of the
        // commitment itself.
        colunas = Q("L.CONTRATO AS ENVIOU_CONTRATO, COALESCE(F.CODIGO, 'Sem Contrato') AS CONTRATO, ")
                  + recibo(Q("CONTRATOS"), Q("F.PK_CONTRATOS")) + Q(" AS TCE_CONTRATO_ID, L.RETORNO_REGINF, ");
        // Without a receipt for the contract there is no identifier to link to, so the commitment
        // waits outside the list.
        juncoes = Q(" AND ") + recibo(Q("CONTRATOS"), Q("F.PK_CONTRATOS")) + Q(" IS NOT NULL");
    } else if (aColuna == u"LICITACAO") {
        // TCE_LICIT_ID may be null here, since the condition below also admits a bid known only by
        // its CODTCE.
        colunas = Q("L.LICITACAO AS ENVIOU_LIC, COALESCE(E.PROCLIC, 'Sem Licitação') AS PROCLIC, ")
                  + recibo(Q("CADLIC"), Q("E.PK_CADLIC")) + Q(" AS TCE_LICIT_ID, ");
        // F is the contract, so the year test also drops commitments without a contract: a null
        // year never passes. The brackets are needed to keep the OR from undoing the conditions
        // before it.
        juncoes = Q(" AND F.ANO >= 2025 AND (") + recibo(Q("CADLIC"), Q("E.PK_CADLIC"))
                  + Q(" IS NOT NULL OR TRIM(COALESCE(D.CODTCE, '')) <> '')");
    } else {
        // Also the branch for any aColuna other than the two tested above.
        colunas = Q("L.CONVENIO AS ENVIOU_CONVENIO, COALESCE(N.CONVENIO, 'Sem Convênio') AS CONVENIO, ")
                  + recibo(Q("CADCONV"), Q("N.PK_CADCONV")) + Q(" AS TCE_CONVENIO_ID, ");
        // The agreement must have its receipt first, as with the contract.
        juncoes = Q(" AND ") + recibo(Q("CADCONV"), Q("N.PK_CADCONV")) + Q(" IS NOT NULL");
    }
    // The protocol row is an inner join here, because only a commitment with a non-blank receipt
    // can get a later link. PROJATIV comes whole, unlike in Empenho. ENVIAR and ENVIOU_TCE read
    // the column aColuna, so marking a later send leaves the commitment's own mark alone.
    return Q("SELECT ") + colunasEmpenho(Q("CODUNDORC"))
           + Q("(SELECT FIRST 1 I.TIPOACAO FROM TCEKV_TIPOACAO I WHERE I.FK_TABFUNCAO = B.FK_TABFUNCAO "
               "AND I.FK_TABSUBFUNCAO = B.FK_TABSUBFUNCAO AND I.PROJATIV = B.PROJATIV AND I.DB IS NOT DISTINCT FROM B.DB "
               "ORDER BY I.PK_TCEKV_TIPOACAO) AS TIPO_ACAO, B.PROJATIV, A.VADEM, "
               "CAST(SUBSTRING(A.PRODU FROM 1 FOR 2048) AS VARCHAR(2048)) AS HISTO, A.PK_DESPES, "
               "L.RETORNO_IDREMESSA, L.PK_TCE_PROTOCOLO, ")
           + colunas + SqlEnviar(Q("L.") + aColuna) + Q(" AS ENVIAR, ") + SqlEnviouTCE(Q("L.") + aColuna)
           + Q(" AS ENVIOU_TCE, ") + SqlEnviar(Q("L.CANCELA")) + Q(" AS CANCELAR ") + kJuncoesEmpenho
           + Q("INNER JOIN TCE_PROTOCOLO L ON L.TABELA = 'DESPES' AND L.CHAVE = CAST(A.PK_DESPES AS VARCHAR(30)) "
               "AND COALESCE(L.TIPO1, '') = '' AND TRIM(COALESCE(L.RETORNO_REGINF, '')) <> '' ")
           + Q("WHERE B.EMPRESA = :EMPRESA AND A.DATAE") + kPeriodo + Q("AND A.VADEM > 0 AND B.EXTRA = 'N'") + juncoes
           + Q(" ORDER BY 1, ENVIAR DESC, ENVIOU_TCE");
}

// Lists the payment orders with COMP 'S', or their annulments when aAnulacao is set. Payments are
// dated by DTPAG, annulments by DATAE.
QString Pagamento(bool aAnulacao)
{
    // VALOR and DESCO must have the same sign: 900 and 100 is a payment, -900 and 0 an annulment,
    // and an order with 900 and -100 is in neither list. ENVIAR comes from the order's own row,
    // while ENVIOU_TCE is worked out from its parts. The EXISTS test needs just one part on a
    // budgetary allocation.
    return Q("SELECT O.PK_ORDPAG, O.ORDPG, O.ORDPGSEQ, O.DTPAG, O.VALOR, O.DESCO, O.EMPRESA, L.PK_TCE_PROTOCOLO, ")
           + marcas(kOrdemEnviada) + Q("FROM ORDPAG O ")
           + protocolo(Q("ORDPAG"), Q("O.PK_ORDPAG"), Q(" AND L.EMPRESA = O.EMPRESA AND COALESCE(L.TIPO1, '') = ''"))
           + Q("WHERE O.EMPRESA = :EMPRESA AND O.COMP = 'S' AND ")
           + (aAnulacao ? Q("O.DATAE") + kPeriodo + Q("AND O.VALOR <= 0 AND O.DESCO <= 0 ")
                        : Q("O.DTPAG") + kPeriodo + Q("AND O.VALOR >= 0 AND O.DESCO >= 0 "))
           + Q("AND EXISTS (SELECT 1 FROM SUBORD S INNER JOIN DESPES SD ON SD.PKEMP = S.PKEMP "
               "INNER JOIN DESDIS SB ON SB.PK_DESDIS = SD.FK_DESDIS WHERE S.FK_ORDPAG = O.PK_ORDPAG AND SB.EXTRA = 'N') "
               "ORDER BY O.ORDPGSEQ");
}

// Splits one payment order into its parts, one per commitment and liquidation, with value and
// deduction side by side. :TABELA and :TIPO choose which protocol row supplies the marks.
QString PagDet()
{
    // Lines with CHEQN 'DESCONTO' add to DESCO and the others to VALOR. IS DISTINCT FROM also
    // counts lines with a null CHEQN as value. A line of 900 and a deduction of 100 give VALOR 900
    // and DESCO 100; with no deduction line DESCO is null, not 0. A new plain column must also go
    // into GROUP BY.
    return Q("SELECT R.EMPRESA, R.ORDPG, R.PKEMP, U.CODETALVOR, A.NEMPG, R.NUMSUB, S.PK_SUBORD, ")
           + SqlEnviar(Q("L.ENVIOU")) + Q(" AS ENVIAR, ") + SqlEnviouTCE(Q("L.ENVIOU")) + Q(" AS ENVIOU_TCE, ")
           + SqlEnviouTCE(Q("L.CANCELA"))
           + Q(" AS CANCELOU_TCE, L.RETORNO_REGINF, L.PK_TCE_PROTOCOLO, L.TIPO2, "
               "SUM(CASE WHEN R.CHEQN = 'DESCONTO' THEN R.DESCO END) AS DESCO, "
               "SUM(CASE WHEN R.CHEQN IS DISTINCT FROM 'DESCONTO' THEN R.VALOR END) AS VALOR "
               "FROM RATEIO_PAGAMENTO R "
               "LEFT JOIN SUBORD S ON S.ORDPG = R.ORDPG AND S.PKEMP = R.PKEMP AND S.NUMSUB = R.NUMSUB "
               "LEFT JOIN DESPES A ON A.PKEMP = R.PKEMP "
               "LEFT JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS "
               "LEFT JOIN TABUNIDADE U ON U.PK_TABUNIDADE = B.FK_TABUNIDADE "
               "LEFT JOIN TCE_PROTOCOLO L ON L.TABELA = :TABELA AND COALESCE(L.TIPO1, '') = :TIPO "
               "AND L.CHAVE = CAST(S.PK_SUBORD AS VARCHAR(30)) "
               "WHERE R.EMPRESA = :EMPRESA AND R.ORDPG = :ORDPG "
               "GROUP BY R.EMPRESA, R.ORDPG, R.PKEMP, U.CODETALVOR, A.NEMPG, R.NUMSUB, S.PK_SUBORD, L.ENVIOU, L.CANCELA, "
               "L.RETORNO_REGINF, L.PK_TCE_PROTOCOLO, L.TIPO2 "
               "ORDER BY A.NEMPG, R.NUMSUB");
}

// Lists the deductions of one commitment within a payment order, the detail behind the DESCO sum
// of PagDet.
QString PagDetDesc()
{
    // The balance account is found through the revenue record with the same FICHA and entity, and
    // then its extra-budgetary account. It is an empty text, not null, when either is missing.
    return Q("SELECT R.EMPRESA, R.FICHAREC, R.VALOR, COALESCE((SELECT FIRST 1 X.BALCO_TCE FROM RECDIS RD "
             "INNER JOIN EXTRA X ON X.PK_EXTRA = RD.FK_EXTRA WHERE RD.FICHA = R.FICHAREC AND RD.EMPRESA = R.EMPRESA), '') "
             "AS BALCO_TCE FROM RATEIO_PAGAMENTO R "
             "WHERE R.EMPRESA = :EMPRESA AND R.ORDPG = :ORDPG AND R.PKEMP = :PKEMP AND R.CHEQN = 'DESCONTO'");
}

// Lists deduction annulments posted as credit orders, dated by DTLAN, with the payment order they
// go back to.
QString PagamentoDA()
{
    // The path runs from the credit order to its 'DA' commitment, through PKEMPA to the annulled
    // commitment's liquidation, and on to the part and payment order that paid it. These are inner
    // joins, so a break in the chain leaves the credit order out, and several liquidations or
    // payments give a row each. DESCO is a fixed 0.
    return Q("SELECT A.PK_ORDCRE, A.ORDCRE, A.DTLAN, A.VALOR, D.NEMPG, E.NUMSUB, L.PK_TCE_PROTOCOLO, L.RETORNO_REGINF, "
             "C.EMPRESA, H.DTPAG AS DTPAG_ORIGEM, H.ORDPGSEQ AS ORDPGSEQ_ORIGEM, 0 AS DESCO, K.CODETALVOR, ")
           + marcas()
           + Q("FROM ORDCRE A "
               "INNER JOIN DESCON_DETALHE B ON B.PK_DESCON_DETALHE = A.FK_DESCON_DETALHE "
               "INNER JOIN DESCON C ON C.PK_DESCON = B.FK_DESCON "
               "INNER JOIN DESPES D ON D.ORDCRE = A.ORDCRE AND D.TPEM = 'DA' "
               "INNER JOIN VIEWLIQ E ON E.PKEMP = D.PKEMPA "
               "INNER JOIN DESSUB F ON F.FK_VIEWLIQ = E.PK_VIEWLIQ "
               "INNER JOIN SUBORD G ON G.FK_DESSUB = F.PK_DESSUB "
               "INNER JOIN ORDPAG H ON H.PK_ORDPAG = G.FK_ORDPAG "
               "LEFT JOIN DESDIS J ON J.PK_DESDIS = D.FK_DESDIS "
               "LEFT JOIN TABUNIDADE K ON K.PK_TABUNIDADE = J.FK_TABUNIDADE ")
           + protocolo(Q("ORDCRE"), Q("A.PK_ORDCRE"), Q(" AND L.EMPRESA = C.EMPRESA AND COALESCE(L.TIPO1, '') = ''"))
           + Q("WHERE C.EMPRESA = :EMPRESA AND A.DTLAN") + kPeriodo;
}

// Lists commitments of extra-budgetary origin from the retention balances, under column names like
// those of the other commitment sets.
QString EmpenhoOrigem()
{
    // These records have no bid, contract or agreement, so fixed texts stand in those columns. The
    // classification is cut by position as in EmpenhoRestos, but from CFPRO and without the
    // programme. :EMPRESA appears both in the protocol join and in WHERE. Only accounts whose
    // ESPECIFIC begins with '(7)' are admitted.
    return Q("SELECT CAST('' AS VARCHAR(1)) AS CATEC, CAST('Sem Licitação' AS VARCHAR(20)) AS PROCLIC, "
             "CAST('Sem Contrato' AS VARCHAR(20)) AS CONTRATOOUTERMO, CAST('Sem Convênio' AS VARCHAR(20)) AS CONVENIO, "
             "CAST('Origem Extra' AS VARCHAR(20)) AS HISTO, CAST('N' AS VARCHAR(1)) AS CARONA, "
             "CAST('' AS VARCHAR(1)) AS TCE_LICIT_ID, A.CATEC AS CATEC_ANT2, "
             "(SELECT FIRST 1 U.CODETALVOR FROM TABUNIDADE U WHERE U.CODLO = A.CODLO) AS CODETALVOR, "
             "(SELECT FIRST 1 P.TIPOACAO FROM TCEKV_TIPOACAO P WHERE P.FUNCAO = SUBSTRING(A.CFPRO FROM 1 FOR 2) "
             "AND P.SUBFUNCAO = SUBSTRING(A.CFPRO FROM 4 FOR 3) AND P.PROJATIV = SUBSTRING(A.CFPRO FROM 13 FOR 4) "
             "AND P.DB IS NOT DISTINCT FROM A.DB AND P.EMPRESA = B.EMPRESA ORDER BY P.PK_TCEKV_TIPOACAO) AS TIPOACAO, "
             "SUBSTRING(A.CFPRO FROM 13 FOR 4) AS PROJATIV, A.FRC AS FONCODIGO, A.FRI AS FONINDUSO, A.FRG AS FONGRUPO, "
             "A.FORN_IDENT AS CIC, A.DATAEMP AS DATAE, "
             "(SELECT FIRST 1 DF.NOME FROM DESFOR DF WHERE DF.AUDESP_NUMERO = A.FORN_IDENT) AS NOME, A.NEMPG, A.TPEM, ")
           + codtip(Q("A.FORN_TIPO"))
           + Q(" AS CODTIP, T.ESPECIFIC, T.ESPECIFIC_P, A.PK_DESPES_RETENCAO_SALDO, B.EMPRESA, ") + marcas()
           + Q("FROM DESPES_RETENCAO_SALDO A "
               "INNER JOIN EXTRA B ON B.PK_EXTRA = A.FK_EXTRA "
               "INNER JOIN CONPLA_TCE T ON T.BALCO = B.BALCO_TCE ")
           + protocolo(Q("DESPES_RETENCAO_SALDO"), Q("A.PK_DESPES_RETENCAO_SALDO"),
                       Q(" AND L.EMPRESA = :EMPRESA AND COALESCE(L.TIPO1, '') = ''"))
           + Q("WHERE B.EMPRESA = :EMPRESA AND A.DATAEMP") + kPeriodo + Q("AND T.ESPECIFIC STARTING WITH '(7)'");
}

// Date column for the period filter of a monitor section; types 1 and 2 are commitments, 3 and 4
// liquidations, 5 and 6 payments.
QString DataMonitor(int aTipo)
{
    // The aliases must exist in the FROM of the matching branch of SecaoMonitor. Type 4, for
    // example, gives V.DATAE, the liquidation's date.
    return aTipo >= 5 ? Q("O.DTPAG") : aTipo >= 3 ? Q("V.DATAE") : Q("A.DATAE");
}

// Entity column for the same filters: payments take it from the order, the other types from the
// allocation.
QString EmpresaMonitor(int aTipo)
{
    return aTipo >= 5 ? Q("O.EMPRESA") : Q("B.EMPRESA");
}

// The type isn't needed, as every section joins its protocol row as L.
QString ReciboMonitor(int)
{
    // Null and blanks both become an empty text, so one comparison separates sent from not sent.
    return Q("TRIM(COALESCE(L.RETORNO_REGINF, ''))");
}

// Builds one section of the monitor report. All types give the same columns in the same order,
// with casts to equal types, so that sections can be put together in a union. aTipo must be from 1
// to 6.
QString SecaoMonitor(int aTipo, const QString& aCondicoes)
{
    // Indexed by aTipo - 1, so the order must follow the type numbers; there is no range check.
    static const char* const descricoes[] = {"Empenho", "Estorno de Empenho", "Liquidação", "Estorno de Liquidação",
                                             "Pagamento", "Estorno de Pagamento"};
    // The number is filled first and the description second, by two separate calls. The names hold
    // accented letters, hence fromUtf8.
    const QString fim = Q("CAST(%1 AS INTEGER) AS TIPO, CAST('%2' AS VARCHAR(30)) AS TIPO_DESCR, ")
                            .arg(aTipo)
                            .arg(QString::fromUtf8(descricoes[aTipo - 1]));
    // ENVIOU follows the receipt, not the protocol row's own ENVIOU: a row marked as sent but
    // without a receipt shows 'Não'. The inner join to TABEMPRESA in each branch supplies T.NOME.
    const QString comum = Q("%1 AS DATA, %2 AS EMPRESA, CAST(L.RETORNO_REGINF AS VARCHAR(50)) AS PROTOCOLO_TCE, "
                            "CAST(CASE WHEN TRIM(COALESCE(L.RETORNO_REGINF, '')) = '' THEN 'Não' ELSE 'Sim' END "
                            "AS VARCHAR(3)) AS ENVIOU, T.NOME AS EMPRESANOME, ")
                              .arg(DataMonitor(aTipo), EmpresaMonitor(aTipo))
                          + fim;
    // Each branch ends inside its WHERE clause, ready for the caller's conditions.
    QString sql;
    if (aTipo <= 2) {
        // NUMERO is text for display and NUMERO1 to NUMERO3 are its numeric parts for sorting,
        // since as text '10' comes before '9'. Type 2 also requires a null ANO_RESTO, which leaves
        // out annulments of remainders.
        sql = Q("SELECT CAST(A.NEMPG AS VARCHAR(60)) AS NUMERO, ") + comum
              + Q("CAST(A.NEMPG AS BIGINT) AS NUMERO1, CAST(0 AS BIGINT) AS NUMERO2, CAST(0 AS BIGINT) AS NUMERO3, "
                  "L.DATA AS DATAENVIO FROM DESPES A INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS "
                  "INNER JOIN TABEMPRESA T ON T.EMPRESA = B.EMPRESA ")
              + protocolo(Q("DESPES"), Q("A.PK_DESPES"),
                          aTipo == 1 ? Q(" AND COALESCE(L.TIPO1, '') = ''") : Q(" AND L.TIPO1 = 'AN'"))
              + Q("WHERE COALESCE(A.TPEM, '') <> 'EX' AND ") + kTesteBalanco
              + (aTipo == 1 ? Q(" AND A.VADEM > 0") : Q(" AND A.ANO_RESTO IS NULL AND A.VADEM < 0"));
    } else if (aTipo <= 4) {
        // Commitment 1523 with liquidation 2 shows '1523|2', with NUMERO1 1523 and NUMERO2 2. The
        // sign of the liquidation's value separates types 3 and 4, and TIPO1 picks the matching
        // protocol row.
        sql = Q("SELECT CAST(A.NEMPG || '|' || V.NUMSUB AS VARCHAR(60)) AS NUMERO, ") + comum
              + Q("CAST(A.NEMPG AS BIGINT) AS NUMERO1, CAST(V.NUMSUB AS BIGINT) AS NUMERO2, CAST(0 AS BIGINT) AS NUMERO3, "
                  "L.DATA AS DATAENVIO FROM VIEWLIQ V INNER JOIN DESPES A ON A.PK_DESPES = V.FK_DESPES "
                  "INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS INNER JOIN TABEMPRESA T ON T.EMPRESA = B.EMPRESA ")
              + protocolo(Q("VIEWLIQ"), Q("V.PK_VIEWLIQ"),
                          Q(" AND L.EMPRESA = B.EMPRESA")
                              + (aTipo == 3 ? Q(" AND COALESCE(L.TIPO1, '') = ''") : Q(" AND L.TIPO1 = 'AN'")))
              + Q("WHERE COALESCE(A.TPEM, '') <> 'EX' AND ") + kTesteBalanco
              + (aTipo == 3 ? Q(" AND V.VADEM > 0") : Q(" AND V.VADEM < 0"));
    } else {
        // One row per part of the order: order 45, commitment 1523, liquidation 2 shows
        // '45|1523|2'. The signs are tested on the whole order, as in Pagamento, while the receipt
        // is that of the part.
        sql = Q("SELECT CAST(O.ORDPGSEQ || '|' || A.NEMPG || '|' || S.NUMSUB AS VARCHAR(60)) AS NUMERO, ") + comum
              + Q("CAST(O.ORDPGSEQ AS BIGINT) AS NUMERO1, CAST(A.NEMPG AS BIGINT) AS NUMERO2, "
                  "CAST(S.NUMSUB AS BIGINT) AS NUMERO3, L.DATA AS DATAENVIO "
                  "FROM ORDPAG O INNER JOIN SUBORD S ON S.FK_ORDPAG = O.PK_ORDPAG "
                  "INNER JOIN DESSUB DS ON DS.PK_DESSUB = S.FK_DESSUB "
                  "INNER JOIN DESPES A ON A.PKEMP = S.PKEMP INNER JOIN TABEMPRESA T ON T.EMPRESA = O.EMPRESA ")
              + protocolo(Q("SUBORD"), Q("S.PK_SUBORD"), QString())
              + Q("WHERE COALESCE(A.TPEM, '') <> 'EX' AND O.COMP = 'S' AND ")
              + (aTipo == 5 ? Q("O.VALOR >= 0 AND O.DESCO >= 0") : Q("O.VALOR <= 0 AND O.DESCO <= 0"));
    }
    // The conditions go straight onto the WHERE clause, so a non-empty text must start with "
    // AND", and it may use only aliases of this type's branch.
    return sql + aCondicoes;
}

} // namespace execucao::sql
