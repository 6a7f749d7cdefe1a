/*
 * Builds and receipts the reversal of a payment, in one of two modes chosen by FDevolucao: a
 * parcela of a cancelling payment order, or a credit order that returns money. Each mode has its
 * own query, but both give the column names MontaJson reads, so one body builds either document.
 * The mode switches the key column, the sequence rule, the sign of the amount and the receipt
 * kind. The public fields must keep their values from MontaJson through GravaProtocolo, or the
 * receipt would not describe the document built.
 */
#include "reporting/execucao/EtalvorJsonEstornoPagamento.h"

#include "reporting/core/LayoutEtalvor.h"
#include "reporting/execucao/EtalvorExecucaoComum.h"

namespace {
const QString kMensagemValor = QStringLiteral("O Valor do pagamento deve ser preenchido!");
} // namespace

QString TEtalvorJsonEstornoPagamento::GetURI()
{
    return CaminhoEtalvor(LExercicio, QStringLiteral("/execucaoorcamentaria/estornopagamento/enviar"));
}

// The order of E leads to X, X.ORDPG_ANULA to the cancelled order Y, and F.NUMSUBA to the matching
// parcela E2 inside Y. DB may be null on both sides, hence IS NOT DISTINCT FROM, which lets two
// nulls match. The GROUP BY folds the apportionment rows into one record: 'DESCONTO' rows add up
// in DESCO, the others, including those with a null CHEQN, in VALOR. Without rows of a kind its
// sum is null, not zero.
QString TEtalvorJsonEstornoPagamento::SqlEstorno()
{
    // The parcela of the payment order (RATEIO_PAGAMENTO with its commitment, allocation, budget unit
    // and SUBORD), with the reversing order X, the reversed order Y, the reversed parcela E2 and its
    // receipt I2.
    return QStringLiteral(
        "SELECT A.EMPRESA, A.ORDPG, A.PKEMP, D.CODETALVOR, B.NEMPG, A.NUMSUB, B.ELEMENTO, A.DTLAN, A.ORDPGSEQ, "
        "E.PK_SUBORD, Y.DTPAG AS DTPAG_ORIGEM, Y.ORDPGSEQ AS ORDPGSEQ_ORIGEM, I2.TIPO2 AS SEQUENCIAL_OP, "
        "SUM(CASE WHEN A.CHEQN = 'DESCONTO' THEN A.DESCO END) AS DESCO, "
        "SUM(CASE WHEN A.CHEQN IS DISTINCT FROM 'DESCONTO' THEN A.VALOR END) AS VALOR "
        "FROM RATEIO_PAGAMENTO A "
        "INNER JOIN DESPES B ON A.PKEMP = B.PKEMP "
        "INNER JOIN DESDIS C ON B.FK_DESDIS = C.PK_DESDIS "
        "INNER JOIN TABUNIDADE D ON C.FK_TABUNIDADE = D.PK_TABUNIDADE "
        "INNER JOIN SUBORD E ON A.ORDPG = E.ORDPG AND A.PKEMP = E.PKEMP AND A.NUMSUB = E.NUMSUB "
        "INNER JOIN DESSUB F ON E.FK_DESSUB = F.PK_DESSUB "
        "INNER JOIN ORDPAG X ON X.ORDPG = A.ORDPG AND X.DB IS NOT DISTINCT FROM A.DB "
        "INNER JOIN ORDPAG Y ON Y.ORDPG = X.ORDPG_ANULA AND Y.DB IS NOT DISTINCT FROM X.DB "
        "INNER JOIN SUBORD E2 ON Y.ORDPG = E2.ORDPG AND A.PKEMP = E2.PKEMP AND F.NUMSUBA = E2.NUMSUB "
        "LEFT JOIN TCE_PROTOCOLO I2 ON I2.TABELA = 'SUBORD' AND COALESCE(I2.TIPO1, '') = '' "
        "AND I2.CHAVE = CAST(E2.PK_SUBORD AS VARCHAR(30)) "
        "WHERE A.EMPRESA = :EMPRESA AND E.PK_SUBORD = :FILTRO "
        "GROUP BY A.EMPRESA, A.ORDPG, A.PKEMP, D.CODETALVOR, B.NEMPG, A.NUMSUB, B.ELEMENTO, A.DTLAN, A.ORDPGSEQ, "
        "E.PK_SUBORD, Y.DTPAG, Y.ORDPGSEQ, I2.TIPO2 "
        "ORDER BY B.NEMPG, A.NUMSUB");
}

// The way back to the payment runs through the annulment: D carries the credit order's number, its
// PKEMPA gives the annulled commitment, and from that commitment's liquidation the joins go down
// to parcela G and order H. DESCO is a constant 0 and ORDCRE is renamed ORDPGSEQ, so the builder
// finds the same names as in the other mode.
QString TEtalvorJsonEstornoPagamento::SqlDevolucao()
{
    // The credit order with its bank account, the annulment commitment D, the liquidation of the
    // annulled commitment, the paid parcela G and its order H, and G's payment receipt I2.
    return QStringLiteral(
        "SELECT A.PK_ORDCRE, A.ORDCRE AS ORDPGSEQ, A.DTLAN, A.VALOR, D.NEMPG, H.DTPAG AS DTPAG_ORIGEM, "
        "H.ORDPGSEQ AS ORDPGSEQ_ORIGEM, 0 AS DESCO, K.CODETALVOR, C.EMPRESA, I2.TIPO2 AS SEQUENCIAL_OP "
        "FROM ORDCRE A "
        "INNER JOIN DESCON_DETALHE B ON B.PK_DESCON_DETALHE = A.FK_DESCON_DETALHE "
        "INNER JOIN DESCON C ON C.PK_DESCON = B.FK_DESCON "
        "INNER JOIN DESPES D ON D.ORDCRE = A.ORDCRE "
        "INNER JOIN VIEWLIQ E ON D.PKEMPA = E.PKEMP "
        "INNER JOIN DESSUB F ON E.PK_VIEWLIQ = F.FK_VIEWLIQ "
        "INNER JOIN SUBORD G ON F.PK_DESSUB = G.FK_DESSUB "
        "INNER JOIN ORDPAG H ON H.PK_ORDPAG = G.FK_ORDPAG "
        "INNER JOIN DESDIS J ON J.PK_DESDIS = D.FK_DESDIS "
        "INNER JOIN TABUNIDADE K ON K.PK_TABUNIDADE = J.FK_TABUNIDADE "
        "LEFT JOIN TCE_PROTOCOLO I2 ON I2.TABELA = 'SUBORD' AND I2.CHAVE = CAST(G.PK_SUBORD AS VARCHAR(30)) "
        "WHERE D.TPEM = 'DA' AND C.EMPRESA = :EMPRESA AND A.PK_ORDCRE = :FILTRO");
}

bool TEtalvorJsonEstornoPagamento::MontaJson(int aEntidade, const QString& aFiltroRegistro,
                                             QStringList& aMensagensRetorno, Json::Value& aJson)
{
    try {
        LExercicio = GetExercicio();
        // The entity comes from the argument, not from the record, and is the same value that
        // restricts the query through :EMPRESA.
        LEmpresa = QString::number(aEntidade);
        const TRegistroEtalvor r = RegistroDoDocumento(
            {{FDevolucao ? QStringLiteral("PK_ORDCRE") : QStringLiteral("PK_SUBORD")}, {aFiltroRegistro}},
            FDevolucao ? SqlDevolucao() : SqlEstorno(),
            {{QStringLiteral("EMPRESA"), aEntidade}, {QStringLiteral("FILTRO"), aFiltroRegistro.trimmed()}});
        if (!r.Encontrado()) {
            // Nothing to build: the two messages of a record without budget unit and value.
            aMensagensRetorno.append(execucao::MensagemSemUnidade());
            aMensagensRetorno.append(kMensagemValor);
            return false;
        }
        const QString seq = QString::number(FSequencia);
        const QString sequencialOp = r.Aparado(QStringLiteral("SEQUENCIAL_OP"));
        const QString origem = r.Aparado(QStringLiteral("ORDPGSEQ_ORIGEM"));
        // The payment's number is the original order's, extended by "0000" and a position. With
        // order 45 and receipt position 2 it is 4500002. Devolution mode adds the suffix in either
        // case, falling back to FSequencia when the receipt has no position; the other mode adds
        // it only with a receipt position and FPadraoBrantova, and otherwise sends plain 45.
        QString sequencialPagamento;
        if (FDevolucao)
            sequencialPagamento = origem + QStringLiteral("0000") + (sequencialOp.isEmpty() ? seq : sequencialOp);
        else if (!sequencialOp.isEmpty() && FPadraoBrantova)
            sequencialPagamento = origem + QStringLiteral("0000") + sequencialOp;
        else
            sequencialPagamento = origem;

        aJson["dataEstorno"] = Json::Text(r.Data(QStringLiteral("DTLAN")));
        aJson["dataPagamento"] = Json::Text(r.Data(QStringLiteral("DTPAG_ORIGEM")));
        aJson["numeroEmpenho"] = Json::Int(r.Inteiro(QStringLiteral("NEMPG")));
        // Joined as text, not added: order 12 at position 3 gives 1200003. FSequencia keeps the
        // parcelas of one order apart.
        aJson["sequencialEstornoPagamento"] = r.NumeroDe(r.Aparado(QStringLiteral("ORDPGSEQ")) + QStringLiteral("0000") + seq,
                                                         QStringLiteral("sequencialEstornoPagamento (ORDPGSEQ)"));
        aJson["sequencialPagamento"] = r.NumeroDe(sequencialPagamento,
                                                  QStringLiteral("sequencialPagamento (ORDPGSEQ_ORIGEM, SEQUENCIAL_OP)"));

        // A missing unit does not stop the build, so a missing value below is reported in the same
        // pass.
        if (!r.Vazio(QStringLiteral("CODETALVOR")))
            aJson["unidadeOrcamentaria"] = Json::Text(r.UnidadeOrcamentaria(QStringLiteral("CODETALVOR")));
        else
            aMensagensRetorno.append(execucao::MensagemSemUnidade());

        if (!r.Vazio(QStringLiteral("VALOR"))) {
            // A parcela without retentions has no DESCO: it adds nothing.
            const Decimal valor =
                r.Valor(QStringLiteral("VALOR")) + r.ValorOpcional(QStringLiteral("DESCO")).value_or(Decimal());
            // A cancelling order has its total negated, so VALOR -80 with DESCO -20 gives 100. A
            // credit order's VALOR is sent with the sign it has.
            aJson["valorEstornoPagamento"] = Json::Amount(FDevolucao ? valor : -valor);
        } else {
            aMensagensRetorno.append(kMensagemValor);
        }
        FChave = aFiltroRegistro;
        // The list is not cleared in this method, so a message already in it on entry also gives
        // False.
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        aMensagensRetorno.append(QStringLiteral("Erro ao enviar estorno de pagamento: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TEtalvorJsonEstornoPagamento::GravaProtocolo()
{
    const QString tipo = FDevolucao ? QStringLiteral("Estorno de Pagamentos(Devolução)")
                                    : QStringLiteral("Estorno de Pagamentos");
    TReciboProtocolo recibo = ReciboDoEnvio();
    // The same position that closed sequencialEstornoPagamento in the document, so receipt and
    // document agree.
    recibo.Tipo2 = QString::number(FSequencia);
    execucao::GravaReciboProtocolo(*Conexao(), tipo, recibo);
}
