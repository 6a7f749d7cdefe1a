/*
 * Builds the JSON document of one parcela and leaves its key and receipt data ready for the
 * protocol. MontaJson reads the record through LeRegistro, fills in the fields and has
 * DesembolsoPlanoUnico append one object for each disbursement row that sqlDesembolsos returns.
 * Problems with the data and exceptions end up in the caller's message list, and they make the
 * result false. The exercise, FSequencia and the key members are shared state: set FSequencia
 * before MontaJson and keep it until GravaProtocolo, which writes it to the receipt.
 */
#include "reporting/execucao/EtalvorJsonPagamento.h"

#include "data/FuncoesGerais.h"
#include "data/Interposers.h"
#include "platform/rtl/Format.h"
#include "reporting/core/LayoutEtalvor.h"
#include "reporting/execucao/EtalvorExecucaoComum.h"

#include <stdexcept>

namespace {

// Bank code (4), agency (6) and account (15) without "-" and ".", zero-filled (LPAD also cuts a
// longer text), then the allocation's resource: use, group (3) and source (4, "0000" -> "7000").
const QString kContaCorrenteBanco = QStringLiteral(
    "CAST(LPAD(REPLACE(REPLACE(C.BANCO, '-', ''), '.', ''), 4, '0') || "
    "LPAD(REPLACE(REPLACE(COALESCE(C.AGENCIA_XML || C.DVAGENCIA_XML, C.AGENCIA), '-', ''), '.', ''), 6, '0') || "
    "LPAD(REPLACE(REPLACE(COALESCE(C.CONTA_XML || C.DV_CONTA_XML, C.CONTAC), '-', ''), '.', ''), 15, '0') || "
    "E.FONINDUSO || LPAD(E.FONGRUPO, 3, '0') || "
    "IIF(LPAD(E.FONCODIGO, 4, '0') = '0000', '7000', LPAD(E.FONCODIGO, 4, '0')) AS VARCHAR(60))");

// The parcela's distribution rows (A) of order, commitment and liquidation.
const QString kDoRateio = QStringLiteral(
    "A.ORDPG = :ORDPG AND A.PKEMP = :PKEMP AND A.NUMSUB = :NUMSUB");

// Current-account kind (ESPECIFIC) of the retention's account: ESPECIFIC_P when the first non-null of
// ESPECIFIC_P and IDENTIFICADOR_SUP_FINAN is "P", else ESPECIFIC.
const QString kEspecificacao = QStringLiteral(
    "IIF(COALESCE(P.ESPECIFIC_P, P.IDENTIFICADOR_SUP_FINAN) = 'P', P.ESPECIFIC_P, P.ESPECIFIC)");

// Three branches split the distribution rows without overlap: CHEQN 'DESCONTO' with a FICHA_EXTRA,
// CHEQN other than 'DESCONTO' or null, and 'DESCONTO' without a FICHA_EXTRA. UNION ALL keeps equal
// rows so that the outer SUM counts them both: 100.00 and 50.00 with the same account and
// current-account data become one disbursement of 150.00. A change to one branch's condition needs
// the matching change in the others, or a row is counted twice or lost.
QString sqlDesembolsos()
{
    // The three fragments go in with a single arg call, so text inserted for one marker is not
    // scanned for the others. The markers repeat: %1 twice, %2 in each branch and %3 in the last
    // two. The current-account tag decides which columns ContaCorrenteContabil reads, so each
    // branch leaves blank the ones its tag does not need. In the second branch account 111110100
    // gets tag 2, which makes the resource its current account instead of the bank details in
    // CONTA_CORRENTE.
    return QStringLiteral(
               "WITH TEMP AS ("
               // Retentions booked to an extra-budgetary receipt.
               "SELECT CAST(D.BALCO_TCE AS VARCHAR(20)) AS BALCO_TCE, "
               "  CAST((SELECT NUMERO FROM PEGA_NUMERO(COALESCE(%1, '0'))) AS VARCHAR(100)) AS CORRENTE_TAG, "
               "  CAST(%1 AS VARCHAR(100)) AS CORRENTE_DESC, "
               "  CAST(G.CODETALVOR AS VARCHAR(20)) AS CODETALVOR, "
               "  CAST(EXTRACT(YEAR FROM E.DATAE) AS VARCHAR(4)) AS ANO, "
               "  CAST(E.NEMPG AS VARCHAR(20)) AS NEMPG, "
               "  CAST(COALESCE(B2.FONINDUSO, F.FONINDUSO) AS VARCHAR(10)) AS FONINDUSO, "
               "  CAST(COALESCE(B2.FONGRUPO, F.FONGRUPO) AS VARCHAR(10)) AS FONGRUPO, "
               "  CAST(COALESCE(B2.FONCODIGO, F.FONCODIGO) AS VARCHAR(10)) AS FONCODIGO, "
               "  CAST('' AS VARCHAR(60)) AS CONTA_CORRENTE, "
               "  CAST(A.VALOR AS NUMERIC(18,2)) AS VALOR "
               "FROM RATEIO_PAGAMENTO A "
               "INNER JOIN DESCON_DETALHE B ON A.CONTAD = B.CONTAD "
               "LEFT JOIN RECDIS C ON C.EMPRESA = A.EMPRESA AND C.FICHA = A.FICHAREC "
               "LEFT JOIN EXTRA D ON D.PK_EXTRA = C.FK_EXTRA AND D.EMPRESA = A.EMPRESA "
               "INNER JOIN DESPES E ON E.PKEMP = A.PKEMP "
               "INNER JOIN DESDIS F ON F.PK_DESDIS = E.FK_DESDIS AND F.EXTRA = 'N' "
               "INNER JOIN TABUNIDADE G ON G.PK_TABUNIDADE = F.FK_TABUNIDADE "
               "LEFT JOIN CONPLA_TCE P ON P.BALCO = D.BALCO_TCE "
               "LEFT JOIN RECEIT RC ON RC.PKEMP = A.PKEMP AND RC.NUMSUB = A.NUMSUB AND RC.VAREC = A.VALOR "
               "  AND RC.FICHA = A.FICHAREC "
               "LEFT JOIN DESCON_DETALHE B2 ON B2.CONTAD = RC.CONTAD "
               "WHERE %2 AND A.CHEQN = 'DESCONTO' AND TRIM(COALESCE(C.FICHA_EXTRA, '')) <> '' "
               "UNION ALL "
               // The payment proper, out of the bank account.
               "SELECT CAST(B.BALCO_TCE AS VARCHAR(20)), "
               "  CAST(IIF(B.BALCO_TCE = '111110100', '2', '') AS VARCHAR(100)), "
               "  CAST('' AS VARCHAR(100)), CAST('' AS VARCHAR(20)), CAST('' AS VARCHAR(4)), CAST('' AS VARCHAR(20)), "
               "  CAST(E.FONINDUSO AS VARCHAR(10)), CAST(E.FONGRUPO AS VARCHAR(10)), CAST(E.FONCODIGO AS VARCHAR(10)), "
               "  %3, CAST(A.VALOR AS NUMERIC(18,2)) "
               "FROM RATEIO_PAGAMENTO A "
               "INNER JOIN DESCON_DETALHE B ON A.CONTAD = B.CONTAD "
               "INNER JOIN DESCON C ON C.PK_DESCON = B.FK_DESCON "
               "INNER JOIN DESPES D ON D.PKEMP = A.PKEMP "
               "INNER JOIN DESDIS E ON E.PK_DESDIS = D.FK_DESDIS AND E.EXTRA = 'N' "
               "WHERE %2 AND COALESCE(A.CHEQN, '') <> 'DESCONTO' "
               "UNION ALL "
               // Retentions booked to a budget receipt.
               "SELECT CAST(B.BALCO_TCE AS VARCHAR(20)), CAST('' AS VARCHAR(100)), CAST('' AS VARCHAR(100)), "
               "  CAST('' AS VARCHAR(20)), CAST('' AS VARCHAR(4)), CAST('' AS VARCHAR(20)), "
               "  CAST('' AS VARCHAR(10)), CAST('' AS VARCHAR(10)), CAST('' AS VARCHAR(10)), "
               "  %3, CAST(A.VALOR AS NUMERIC(18,2)) "
               "FROM RATEIO_PAGAMENTO A "
               "INNER JOIN DESCON_DETALHE B ON A.CONTAD = B.CONTAD "
               "INNER JOIN DESCON C ON C.PK_DESCON = B.FK_DESCON "
               "INNER JOIN DESPES D ON D.PKEMP = A.PKEMP "
               "INNER JOIN DESDIS E ON E.PK_DESDIS = D.FK_DESDIS AND E.EXTRA = 'N' "
               "WHERE %2 AND A.CHEQN = 'DESCONTO' AND NOT EXISTS(SELECT 1 FROM RECDIS R "
               "  WHERE R.EMPRESA = A.EMPRESA AND R.FICHA = A.FICHAREC AND TRIM(COALESCE(R.FICHA_EXTRA, '')) <> '')"
               ") "
               "SELECT BALCO_TCE, CORRENTE_TAG, CORRENTE_DESC, CODETALVOR, ANO, NEMPG, FONINDUSO, FONGRUPO, "
               "  FONCODIGO, CONTA_CORRENTE, SUM(VALOR) AS VALOR "
               "FROM TEMP "
               "GROUP BY BALCO_TCE, CORRENTE_TAG, CORRENTE_DESC, CODETALVOR, ANO, NEMPG, FONINDUSO, FONGRUPO, "
               "  FONCODIGO, CONTA_CORRENTE")
        .arg(kEspecificacao, kDoRateio, kContaCorrenteBanco);
}

// contaCorrenteContabil of a disbursement; nullopt when the tag gives none.
std::optional<QString> ContaCorrenteContabil(const TRegistroEtalvor& d)
{
    // CORRENTE_TAG comes from PEGA_NUMERO for extra-budgetary retentions, is "2" or blank for
    // payments and is blank for budget retentions.
    const QString tag = d.Aparado(QStringLiteral("CORRENTE_TAG"));
    const QString fonCodigo = d.Texto(QStringLiteral("FONCODIGO"));
    // The same replacement that kContaCorrenteBanco makes in SQL, repeated here because tags 2 and
    // 7 build their text from the separate resource columns.
    const QString fonte = fonCodigo == QLatin1String("0000") ? QStringLiteral("7000") : fonCodigo;
    const QString usoGrupo = d.Texto(QStringLiteral("FONINDUSO")) + d.Texto(QStringLiteral("FONGRUPO"));
    // A blank tag means that the SELECT has already put together the whole text in CONTA_CORRENTE.
    if (tag.isEmpty())
        return d.Texto(QStringLiteral("CONTA_CORRENTE"));
    // Use, group and source in sequence: "1", "500" and "0000" give "15007000".
    if (tag == QLatin1String("2"))
        return usoGrupo + fonte;
    // Unit (5), year (4), commitment digits (16), sixteen zeros, then the resource. Unit "1001",
    // year "2024", commitment "57" and resource "15007000" give "01001", "2024",
    // "0000000000000057", the zeros and "15007000", 49 characters in all. The commitment number is
    // reduced to its digits before it is filled with zeros.
    if (tag == QLatin1String("7"))
        return ZerosEsquerda(5, d.Texto(QStringLiteral("CODETALVOR"))) + d.Texto(QStringLiteral("ANO"))
               + ZerosEsquerda(16, SomenteNumeros(d.Texto(QStringLiteral("NEMPG")))) + QString(16, QLatin1Char('0'))
               + usoGrupo + fonte;
    // Another tag gives no text at all, which is different from an empty text:
    // DesembolsoPlanoUnico then leaves the key out of the object.
    return std::nullopt;
}

} // namespace

// Inside a destructor the virtual call runs this class's own LiberaObjetos, which only clears
// pointers.
TEtalvorJsonPagamento::~TEtalvorJsonPagamento()
{
    LiberaObjetos();
}

// The path depends on LExercicio, which MontaJson refreshes from GetExercicio. A call made before
// that works with whatever the member held until then.
QString TEtalvorJsonPagamento::GetURI()
{
    return CaminhoEtalvor(LExercicio, QStringLiteral("/execucaoorcamentaria/pagamentoempenho/enviar"));
}

// An empty filter selects the three-part key from the members, any other filter the single
// PK_SUBORD.
TRegistroEtalvor TEtalvorJsonPagamento::LeRegistro(int aEntidade, const QString& aFiltroRegistro)
{
    // Names and values pair up by position, so FPkemp, FOrdpg and FNumsub must stay in the order
    // PKEMP, ORDPG, NUMSUB.
    const TChaveRegistro chave = aFiltroRegistro.isEmpty()
                                     ? TChaveRegistro{{QStringLiteral("PKEMP"), QStringLiteral("ORDPG"), QStringLiteral("NUMSUB")},
                                                      {FPkemp, FOrdpg, FNumsub}}
                                     : TChaveRegistro{{QStringLiteral("PK_SUBORD")}, {aFiltroRegistro}};
    // The query is passed as a function so that it need not run when the record is already loaded.
    // It captures by reference and is meant for use within this call only.
    return RegistroDoDocumento(chave, [&] { return ConsultaPagamento(aEntidade, aFiltroRegistro, chave.Nome()); });
}

TRegistroEtalvor TEtalvorJsonPagamento::ConsultaPagamento(int aEntidade, const QString& aFiltroRegistro,
                                                          const QString& aNome)
{
    // Retentions and paid amounts are summed apart. Neither CASE has an ELSE, so a parcela with no
    // row of one kind gets NULL for that sum, not zero, and MontaJson relies on this to tell a
    // missing paid value from a retention that is simply absent. COALESCE puts rows with a null
    // CHEQN on the paid side.
    QString sql = QStringLiteral(
        "SELECT A.EMPRESA, A.ORDPG, A.PKEMP, D.CODETALVOR, B.NEMPG, A.NUMSUB, B.ELEMENTO, A.DTLAN, A.ORDPGSEQ, "
        "E.PK_SUBORD, "
        "SUM(CASE WHEN A.CHEQN = 'DESCONTO' THEN A.DESCO END) AS DESCO, "
        "SUM(CASE WHEN COALESCE(A.CHEQN, '') <> 'DESCONTO' THEN A.VALOR END) AS VALOR "
        "FROM RATEIO_PAGAMENTO A "
        "INNER JOIN DESPES B ON A.PKEMP = B.PKEMP "
        "INNER JOIN DESDIS C ON B.FK_DESDIS = C.PK_DESDIS "
        "INNER JOIN TABUNIDADE D ON C.FK_TABUNIDADE = D.PK_TABUNIDADE "
        "INNER JOIN SUBORD E ON A.ORDPG = E.ORDPG AND A.PKEMP = E.PKEMP AND A.NUMSUB = E.NUMSUB "
        "WHERE A.EMPRESA = :EMPRESA ");
    ParamList parametros{{QStringLiteral("EMPRESA"), aEntidade}};
    // The condition and its parameters are added together, so that the names bound are exactly
    // those in the text. The choice matches the key that LeRegistro builds from the same filter.
    if (!aFiltroRegistro.isEmpty()) {
        sql += QStringLiteral("AND E.PK_SUBORD = :FILTRO ");
        parametros.emplace_back(QStringLiteral("FILTRO"), aFiltroRegistro);
    } else {
        sql += QStringLiteral("AND E.PKEMP = :PKEMP AND E.ORDPG = :ORDPG AND E.NUMSUB = :NUMSUB ");
        parametros.emplace_back(QStringLiteral("PKEMP"), FPkemp);
        parametros.emplace_back(QStringLiteral("ORDPG"), FOrdpg);
        parametros.emplace_back(QStringLiteral("NUMSUB"), FNumsub);
    }
    // Each plain column of the SELECT must also be listed here, because the other two are sums. A
    // new column goes in both places.
    sql += QStringLiteral(
        "GROUP BY A.EMPRESA, A.ORDPG, A.PKEMP, D.CODETALVOR, B.NEMPG, A.NUMSUB, B.ELEMENTO, A.DTLAN, A.ORDPGSEQ, "
        "E.PK_SUBORD "
        "ORDER BY B.NEMPG, A.NUMSUB");
    return AbreRegistro(sql, parametros, aNome);
}

// A missing unit or paid value does not stop the build: each adds its message and the rest is
// still filled in, so the user sees both at once. On false the document may therefore be partly
// filled.
bool TEtalvorJsonPagamento::MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                      Json::Value& aJson)
{
    try {
        // Set before the record is read, since GetURI builds the path from this member.
        LExercicio = GetExercicio();
        const TRegistroEtalvor r = LeRegistro(aEntidade, aFiltroRegistro);
        LEmpresa = QString::number(aEntidade);
        if (!r.Encontrado()) {
            // Nothing to build: the messages of a parcela without budget unit and paid value.
            aMensagensRetorno.append(execucao::MensagemSemUnidade());
            aMensagensRetorno.append(QStringLiteral("O Valor do pagamento deve ser preenchido!"));
            return false;
        }

        const QString dataPagamento = r.Data(QStringLiteral("DTLAN"));
        aJson["dataPagamento"] = Json::Text(dataPagamento);
        // An element left blank gives no accountability date.
        switch (r.InteiroOpcional(QStringLiteral("ELEMENTO")).value_or(0)) {
        case 41:
        case 42:
        case 43:
        case 48:
            aJson["dataPrazoFinalPrestacaoContas"] = Json::Text(dataPagamento);
            break;
        default:
            break;
        }
        // The array is created first because DesembolsoPlanoUnico appends to it through a
        // reference. Without disbursements it stays in the document as an empty array with a count
        // of 0.
        aJson["desembolsoPlanoUnico"] = Json::Value::array();
        const int quantidade = DesembolsoPlanoUnico(r, aJson["desembolsoPlanoUnico"]);
        // The array and its objects belong to the document from here on.
        LiberaObjetos();
        aJson["numeroEmpenho"] = Json::Int(r.Inteiro(QStringLiteral("NEMPG")));
        aJson["quantidadeRegistrosDesembolsoPlanoUnico"] = Json::Int(quantidade);

        // The order number, "0000" and the position are joined as text and then read as one
        // number: ORDPGSEQ 123 with FSequencia 2 gives 12300002. The position is not padded, so
        // position 12 gives 123000012, one digit longer.
        aJson["sequencialPagamentoEmpenho"]
            = r.NumeroDe(r.Texto(QStringLiteral("ORDPGSEQ")) + QStringLiteral("0000") + QString::number(FSequencia),
                         QStringLiteral("sequencialPagamentoEmpenho (ORDPGSEQ)"));

        if (!r.Vazio(QStringLiteral("CODETALVOR")))
            aJson["unidadeOrcamentaria"] = Json::Text(r.Texto(QStringLiteral("CODETALVOR")));
        else
            aMensagensRetorno.append(execucao::MensagemSemUnidade());

        // The value sent is gross, the amount paid plus the retentions: 900.00 paid and 100.00
        // retained give 1000.00.
        if (!r.Vazio(QStringLiteral("VALOR")))
            // A parcela without retentions has no DESCO: it adds nothing.
            aJson["valorPagamento"] = Json::Amount(r.Valor(QStringLiteral("VALOR"))
                                                   + r.ValorOpcional(QStringLiteral("DESCO")).value_or(Decimal()));
        else
            aMensagensRetorno.append(QStringLiteral("O Valor do pagamento deve ser preenchido!"));

        // The key is kept even when messages were added, but not when the record is missing or an
        // exception cuts the build short.
        FChave = r.Texto(QStringLiteral("PK_SUBORD"));
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        // Exceptions stop here and become a message, so the caller has a single way to learn of a
        // failure.
        aMensagensRetorno.append(QStringLiteral("Erro ao enviar pagamento: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Runs the query with the key values of the record just read, not with the members, so it works
// for both kinds of filter. The count returned becomes quantidadeRegistrosDesembolsoPlanoUnico.
int TEtalvorJsonPagamento::DesembolsoPlanoUnico(const TRegistroEtalvor& aParte, Json::Value& aDesembolsos)
{
    FJArrayDesconto = &aDesembolsos;
    return ParaCadaRegistro(sqlDesembolsos(),
                            {{QStringLiteral("ORDPG"), aParte.Parametro(QStringLiteral("ORDPG"))},
                             {QStringLiteral("PKEMP"), aParte.Parametro(QStringLiteral("PKEMP"))},
                             {QStringLiteral("NUMSUB"), aParte.Parametro(QStringLiteral("NUMSUB"))}},
                            QStringLiteral("desembolso de ") + aParte.Nome(), [&](const TRegistroEtalvor& d) {
                                Json::Value desembolso = Json::Value::object();
                                // Points at the local object only while it is being filled.
                                FJObjDesconto = &desembolso;
                                desembolso["codigoContaContabil"] = Json::Text(d.Texto(QStringLiteral("BALCO_TCE")));
                                if (const auto conta = ContaCorrenteContabil(d))
                                    desembolso["contaCorrenteContabil"] = Json::Text(*conta);
                                desembolso["valorDesembolso"] = Json::Amount(d.Valor(QStringLiteral("VALOR")));
                                aDesembolsos.push_back(std::move(desembolso));
                                // The local object has been moved from and is about to go out of
                                // scope, so the pointer moves to the copy in the array. A later
                                // push_back may relocate that element, which is why the pointer is
                                // set again for each row.
                                FJObjDesconto = &aDesembolsos.back();
                            });
}

// Tipo2 carries the parcela's position, the same number that ends sequencialPagamentoEmpenho, so
// FSequencia must not change between the two calls.
void TEtalvorJsonPagamento::GravaProtocolo()
{
    TReciboProtocolo recibo = ReciboDoEnvio();
    recibo.Tipo2 = QString::number(FSequencia);
    execucao::GravaReciboProtocolo(*Conexao(), QStringLiteral("Pagamentos"), recibo);
}

// Nothing is deleted: both pointers refer to values owned by the document or by a local variable.
// Calling it again does no harm.
void TEtalvorJsonPagamento::LiberaObjetos()
{
    FJObjDesconto = nullptr;
    FJArrayDesconto = nullptr;
}
