// The bank, investment and debt arrays of the first part, and the month's counts of the final part.
#include "reporting/contabil/EtalvorJsonRegistrosContabeisParcial.h"

#include "data/FuncoesGerais.h"
#include "data/Interposers.h"
#include "reporting/contabil/SqlContabil.h"


namespace {
// Builds the JSON arrays of an entity's bank accounts, debts and investments for a month, and in
// December also the bank balances and the reconciliation items. Each builder runs one query,
// reports progress row by row and takes a row's values through a TRegistroEtalvor. When
// EscreveArrays() is false the rows are still read and counted but no object is written, so the
// counts do not depend on the arrays. On the final part (FFinal) the builder leaves its count in
// its LQtd member; outside December the two year-end builders return before touching theirs.
#define Q QStringLiteral

// Stands in for a missing date in dataOuZero, so the JSON field still holds a date in the usual
// format.
const QString kDataZero = Q("1899-12-30");

// Bank, agency and account of a DESCON row D, as the arrays read them.
const QString kColunasConta =
    Q("D.BANCO, COALESCE(D.AGENCIA_XML, '') || COALESCE(D.DVAGENCIA_XML, '') AS AGENCIA, "
      "COALESCE(D.CONTA_XML, '') || '-' || COALESCE(D.DV_CONTA_XML, '') AS CONTA, D.NOME_COMPLETO");
// The entity's accounts other than the cash account.
const QString kContasDaEntidade = Q("D.EMPRESA = :EMPRESA AND COALESCE(D.BALCO_TCE, '') NOT LIKE '1111101%'");
// A movement O not linked to a detail of the long-term group 12.
const QString kForaDoGrupo12 = Q("NOT EXISTS (SELECT 1 FROM DESCON_DETALHE DD WHERE DD.PK_DESCON_DETALHE = "
                                 "O.FK_DESCON_DETALHE AND DD.BALCO_TCE LIKE '12%')");

// Takes the width first so that the field sizes line up in the builders: 4 for the bank, 6 for the
// agency and 15 for the account in the three arrays that carry a bank account.
QString Z(int n, const QString& x)
{
    return ZerosEsquerda(n, x);
}

// A date column as "YYYY-MM-DD"; the zero date when it is null.
QString dataOuZero(const TRegistroEtalvor& r, const QString& coluna)
{
    return r.Vazio(coluna) ? kDataZero : r.Data(coluna);
}

// The kind of a cash-book document by its type's description.
int tipoDocumento(const QString& descricao)
{
    // Case and outer blanks are removed first. The deposit must then be the whole text, while the
    // other two words may stand anywhere in it, and their order decides: "Ordem paga em cheque"
    // gives 1, not 2, because the cheque is tested first.
    const QString d = descricao.trimmed().toUpper();
    if (d == Q("DEPÓSITO"))
        return 6;
    if (d.contains(Q("CHEQUE")))
        return 1;
    if (d.contains(Q("ORDEM")))
        return 2;
    // Whatever matched nothing above gets 4, an empty description included.
    return 4;
}

// The month's rows of a dated column: up to the last day of January in January, within the month
// otherwise.
QString filtroMes(const QString& coluna, bool janeiro)
{
    // The result starts with " AND ", so it must follow another condition. January has no lower
    // bound, which also brings in rows dated in earlier years; its text does not name
    // :DATA_INICIO, so callers must not bind that parameter then. A row whose date is null fails
    // both comparisons and is left out.
    return janeiro ? Q(" AND %1 <= :DATA_FIM").arg(coluna) : Q(" AND %1 BETWEEN :DATA_INICIO AND :DATA_FIM").arg(coluna);
}
} // namespace

// Lists the accounts whose DTLAN passes filtroMes: for March only those of March, for January
// those of January and of all earlier years. An account without its full name is both written and
// reported.
Json::Value TEtalvorJsonRegistrosContabeisParcial::MontaContasBancarias(const TMes& m, QStringList& aMensagens)
{
    Json::Value contas = Json::Value::array();
    const bool janeiro = m.inicio.month() == 1;
    ParamList p{{Q("EMPRESA"), m.entidade}, {Q("DATA_FIM"), m.fim}};
    // Bound only when filtroMes has put :DATA_INICIO into the SQL.
    if (!janeiro)
        p.emplace_back(Q("DATA_INICIO"), m.inicio);
    TFDQuery q;
    // The three pieces go in through a single arg call, which replaces them in one pass, so the %
    // of a LIKE pattern inside a piece is not read as a place marker.
    AbreQuery(q,
              Q("SELECT %1 FROM DESCON D WHERE %2%3 ORDER BY D.PK_DESCON, D.CONTA")
                  .arg(kColunasConta, kContasDaEntidade, filtroMes(Q("D.DTLAN"), janeiro)),
              p);
    const int total = q.RecordCount();
    int i = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        Progresso(total, ++i, Q("Exportando Contas Bancarias..."));
        if (!EscreveArrays())
            continue;
        const TRegistroEtalvor r = TRegistroEtalvor::DaLinhaAtual(q, Q("Conta ") + q.FieldByName(Q("CONTA")).AsString());
        Json::Value c = Json::Value::object();
        c["codigoBanco"] = Json::Text(Z(4, r.Texto(Q("BANCO"))));
        // The SQL has already joined the agency and its check digit; PegaNumero is applied to the
        // joined text before it is padded.
        c["codigoAgencia"] = Json::Text(Z(6, PegaNumero(r.Texto(Q("AGENCIA")))));
        c["codigoConta"] = Json::Text(Z(15, r.Texto(Q("CONTA"))));
        c["nomeConta"] = Json::Text(r.Texto(Q("NOME_COMPLETO")));
        contas.push_back(std::move(c));
        // The object is already in the array, so this message does not remove the account. It is
        // reached only when the arrays are written.
        if (r.Vazio(Q("NOME_COMPLETO")))
            ErroConta(aMensagens, r.Texto(Q("CONTA")), Q(" Sem a Descrição Completa preenchida"));
    }
    // Taken from the query and not from the array, which stays empty when EscreveArrays() is
    // false.
    if (FFinal)
        LQtdContas = total;
    return contas;
}

// Works like MontaContasBancarias, with the month taken from the registration date DATA_INSCR.
// ObjetoDivida composes the object and receives the message list for what it has to report.
Json::Value TEtalvorJsonRegistrosContabeisParcial::MontaDividas(const TMes& m, QStringList& aMensagens)
{
    Json::Value dividas = Json::Value::array();
    const bool janeiro = m.inicio.month() == 1;
    ParamList p{{Q("EMPRESA"), m.entidade}, {Q("DATA_FIM"), m.fim}};
    if (!janeiro)
        p.emplace_back(Q("DATA_INICIO"), m.inicio);
    TFDQuery q;
    // The entity condition comes first because the text of filtroMes begins with AND.
    AbreQuery(q,
              SqlDividas(Q("DV.EMPRESA = :EMPRESA") + filtroMes(Q("DV.DATA_INSCR"), janeiro)), p);
    const int total = q.RecordCount();
    int i = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        Progresso(total, ++i, Q("Exportando Dividas..."));
        if (!EscreveArrays())
            continue;
        const TRegistroEtalvor r =
            TRegistroEtalvor::DaLinhaAtual(q, Q("PK_DIVIDA ") + q.FieldByName(Q("PK_DIVIDA")).AsString());
        dividas.push_back(ObjetoDivida(r, aMensagens));
    }
    if (FFinal)
        LQtdDividas = total;
    return dividas;
}

// Gives one object per account and source of funds with the month's applied, redeemed and yield
// totals. Groups in which all three are zero are neither written nor counted.
Json::Value TEtalvorJsonRegistrosContabeisParcial::MontaAplicacoes(const TMes& m, QStringList& aMensagens)
{
    Json::Value aplicacoes = Json::Value::array();
    TFDQuery q;
    // The event code and the side of an entry choose its sum. With event 3.R.058 a debit is
    // applied and a credit redeemed; with 16.IPC14.1 a credit is redeemed and a debit is yield;
    // with 15.R.001 either side adds to the yield. So debit 1000 and credit 300 under 3.R.058 plus
    // debit 12 under 15.R.001 give 1000, 300 and 12.
    AbreQuery(q,
              Q("SELECT CONPLA_TCE.BALCO, CONDIA_TCE.UG, CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, "
                "SUM(CASE WHEN CONDIA_TCE.DEBIT <> 0 AND CONDIA_TCE.EVENTO = '3.R.058' THEN CONDIA_TCE.DEBIT ELSE 0 END) "
                "AS APLICADO, "
                "SUM(CASE WHEN CONDIA_TCE.CREDI <> 0 AND CONDIA_TCE.EVENTO IN ('3.R.058', '16.IPC14.1') "
                "THEN CONDIA_TCE.CREDI ELSE 0 END) AS RESGATADO, "
                "SUM(CASE WHEN CONDIA_TCE.DEBIT <> 0 AND CONDIA_TCE.EVENTO IN ('15.R.001', '16.IPC14.1') "
                "THEN CONDIA_TCE.DEBIT WHEN CONDIA_TCE.DEBIT = 0 AND CONDIA_TCE.CREDI <> 0 "
                "AND CONDIA_TCE.EVENTO = '15.R.001' THEN CONDIA_TCE.CREDI ELSE 0 END) AS RENDIMENTO "
                "FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "
                "WHERE CONDIA_TCE.UG = CAST(:UG AS INTEGER) AND CONDIA_TCE.IE >= 4 "
                "AND UPPER(CONPLA_TCE.BALCO) LIKE '11441%' AND CONDIA_TCE.DATAE BETWEEN :DATA_INICIO AND :DATA_FIM "
                "GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 3, 4, 5"),
              {{Q("UG"), m.entidade}, {Q("DATA_INICIO"), m.inicio}, {Q("DATA_FIM"), m.fim}});
    const int total = q.RecordCount();
    int i = 0;
    int escritos = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        Progresso(total, ++i, Q("Exportando Aplicações Financeiras..."));
        const TRegistroEtalvor r = TRegistroEtalvor::DaLinhaAtual(
            q, Q("conta ") + q.FieldByName(Q("BALCO")).AsString() + Q(", fonte ")
                   + q.FieldByName(Q("FONINDUSO")).AsString() + q.FieldByName(Q("FONGRUPO")).AsString()
                   + q.FieldByName(Q("FONCODIGO")).AsString());
        const Decimal aplicado = r.Valor(Q("APLICADO"));
        const Decimal resgatado = r.Valor(Q("RESGATADO"));
        const Decimal rendimento = r.Valor(Q("RENDIMENTO"));
        // A group made up only of other events still comes back from the query, with three zero
        // sums.
        if (aplicado.isZero() && resgatado.isZero() && rendimento.isZero())
            continue;
        // Counted before the EscreveArrays() test, so the count is the same whether or not the
        // array is written; RecordCount would include the zero groups.
        ++escritos;
        if (!EscreveArrays())
            continue;
        Json::Value a = Json::Value::object();
        a["codigoContaContabil"] = Json::Text(r.Texto(Q("BALCO")));
        // Layout 2 reads just the three source columns, which is why the query selects and groups
        // by them. If one is blank, SetCamposCC adds a message and the text here is empty.
        a["contaCorrenteContabil"] = Json::Text(SetCamposCC(r, Q("2"), aMensagens));
        a["valorAplicado"] = Json::Amount(aplicado);
        a["valorResgatado"] = Json::Amount(resgatado);
        a["valorRendimento"] = Json::Amount(rendimento);
        aplicacoes.push_back(std::move(a));
    }
    if (FFinal)
        LQtdAplicacoes = escritos;
    return aplicacoes;
}

// Gives the balance of each account over the whole exercise, so its dates come from LExercicio and
// not from the month. Outside December the array is empty.
Json::Value TEtalvorJsonRegistrosContabeisParcial::MontaSaldosBancarios(const TMes& m, QStringList&)
{
    Json::Value saldos = Json::Value::array();
    if (!m.dezembro)
        return saldos;
    const QDate inicioAno(LExercicio, 1, 1);
    const QDate fimAno(LExercicio, 12, 31);
    TFDQuery q;
    // A movement already posted within the exercise is left out; one not posted, or posted before
    // or after the exercise, can stay. HAVING drops an account only when both sums are zero:
    // credits of 500 against debits of 500 still give an object, with balance 0.
    AbreQuery(q,
              Q("SELECT D.BANCO, COALESCE(D.AGENCIA_XML, '') || COALESCE(D.DVAGENCIA_XML, '') AS AGENCIA, "
                "COALESCE(D.CONTA_XML, '') || '-' || COALESCE(D.DV_CONTA_XML, '') AS CONTA, D.NOME_COMPLETO, "
                "COALESCE(SUM(O.CREDI), 0) AS CREDI, COALESCE(SUM(O.DEBIT), 0) AS DEBIT "
                "FROM DESCON D LEFT JOIN PROCEDURE_ORDCAIBANCO(D.CONTA, :INICIO_ANO, :FIM_ANO) O ON 1 = 1 "
                "WHERE %1 AND COALESCE(D.BALCO_TCE, '') NOT LIKE '12%' "
                "AND (O.DTCONCILIA IS NULL OR O.DTCONCILIA <= :FIM_ANO) "
                "AND (O.DTCONTABILIZADO IS NULL OR O.DTCONTABILIZADO > :FIM_ANO OR O.DTCONTABILIZADO < :INICIO_ANO) "
                "AND EXTRACT(YEAR FROM O.DTCONCILIA) >= :ANO "
                "AND (O.FK_DESCON_DETALHE IS NULL OR UPPER(O.NOME) LIKE '%INICIAL%' OR %2) "
                "GROUP BY 1, 2, 3, 4 HAVING SUM(O.CREDI) <> 0 OR SUM(O.DEBIT) <> 0 ORDER BY 1, 2, 3")
                  .arg(kContasDaEntidade, kForaDoGrupo12),
              {{Q("EMPRESA"), m.entidade}, {Q("INICIO_ANO"), inicioAno}, {Q("FIM_ANO"), fimAno}, {Q("ANO"), LExercicio}});
    const int total = q.RecordCount();
    int i = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        Progresso(total, ++i, Q("Exportando Saldos Bancarios..."));
        if (!EscreveArrays())
            continue;
        const TRegistroEtalvor r = TRegistroEtalvor::DaLinhaAtual(q, Q("Conta ") + q.FieldByName(Q("CONTA")).AsString());
        Json::Value s = Json::Value::object();
        s["codigoBanco"] = Json::Text(Z(4, r.Texto(Q("BANCO"))));
        s["codigoAgencia"] = Json::Text(Z(6, PegaNumero(r.Texto(Q("AGENCIA")))));
        s["codigoConta"] = Json::Text(Z(15, r.Texto(Q("CONTA"))));
        // Credits less debits: 500 and 120 give 380, and the balance is negative when the debits
        // are larger.
        s["valorSaldo"] = Json::Amount(r.Valor(Q("CREDI")) - r.Valor(Q("DEBIT")));
        saldos.push_back(std::move(s));
    }
    if (FFinal)
        LQtdSaldosBancarios = total;
    return saldos;
}

// Joins two sources: bank movements (ORDCAIBANCO) that lack the reconciliation or the posting
// date, and cash-book movements (ORDCAI) not yet reconciled. Outside December the array is empty.
Json::Value TEtalvorJsonRegistrosContabeisParcial::MontaConciliacoes(const TMes& m, QStringList&)
{
    Json::Value conciliacoes = Json::Value::array();
    if (!m.dezembro)
        return conciliacoes;
    TFDQuery q;
    // The second SELECT must keep the column order of the first, which gives the names; the sort
    // also goes by position, 8 being DATA_OPERACAO and 10 NUMERO_DOC. TIPO_TCE is 1 for a credit
    // and 2 for a debit without reconciliation date, 3 and 4 for bank movements that have one. A
    // bank debit of 80 that is reconciled but not posted gets TIPO_TCE 4 and TIPO_DOC 3.
    AbreQuery(q,
              Q("SELECT %1, O.DEBIT, O.CREDI, O.CHEQN, O.DTCONCILIA AS DATA_OPERACAO, O.DTCONTABILIZADO AS DATA2, "
                "O.NLANC AS NUMERO_DOC, "
                "CASE WHEN O.CREDI <> 0 AND O.DTCONCILIA IS NULL THEN 1 WHEN O.DEBIT <> 0 AND O.DTCONCILIA IS NULL "
                "THEN 2 WHEN O.CREDI <> 0 THEN 3 WHEN O.DEBIT <> 0 THEN 4 END AS TIPO_TCE, "
                "CASE WHEN O.CREDI <> 0 THEN 7 WHEN O.DEBIT <> 0 THEN 3 END AS TIPO_DOC, "
                "CAST(NULL AS VARCHAR(60)) AS DESCR "
                "FROM DESCON D INNER JOIN ORDCAIBANCO O ON O.CONTA = D.CONTA "
                "WHERE %2 AND %3 AND (O.DTCONTABILIZADO IS NULL OR O.DTCONCILIA IS NULL) "
                "AND (O.DEBIT <> 0 OR O.CREDI <> 0) "
                "UNION ALL "
                "SELECT %1, O.DEBIT, O.CREDI, O.CHEQN, O.DTLAN, CAST(NULL AS DATE), O.REG, "
                "CASE WHEN O.CREDI <> 0 THEN 1 WHEN O.DEBIT <> 0 THEN 2 END, CAST(NULL AS INTEGER), T.DESCR "
                "FROM DESCON D INNER JOIN ORDCAI O ON O.CONTA = D.CONTA "
                "LEFT JOIN TIPO_DOC_FINANCEIRO T ON T.CODIGO = O.TIPODOCFINAN "
                "WHERE %2 AND %3 AND O.DTCONCILIA IS NULL AND (O.DEBIT <> 0 OR O.CREDI <> 0) "
                "ORDER BY 8, 10")
                  .arg(kColunasConta, kContasDaEntidade, kForaDoGrupo12),
              {{Q("EMPRESA"), m.entidade}});
    const int total = q.RecordCount();
    int n = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        // Also the numeroSequencial of the object, so it runs from 1 in the order of the query.
        ++n;
        Progresso(total, n, Q("Exportando Conciliações..."));
        if (!EscreveArrays())
            continue;
        const TRegistroEtalvor r =
            TRegistroEtalvor::DaLinhaAtual(q, Q("Movimento ") + q.FieldByName(Q("NUMERO_DOC")).AsString());
        // A bank movement without reconciliation date falls back on its posting date; when both
        // are null the zero date is written.
        const QString data = r.Vazio(Q("DATA_OPERACAO")) ? dataOuZero(r, Q("DATA2")) : r.Data(Q("DATA_OPERACAO"));
        const QString cheque = r.Texto(Q("CHEQN"));
        // TIPO_DOC is null for the cash-book rows, whose kind is then worked out from the
        // description of their document type.
        const int tipoDoc = r.Vazio(Q("TIPO_DOC")) ? tipoDocumento(r.Texto(Q("DESCR")))
                                                   : static_cast<int>(r.Inteiro(Q("TIPO_DOC")));
        const std::optional<Decimal> debito = r.ValorOpcional(Q("DEBIT"));
        Json::Value c = Json::Value::object();
        c["codigoBanco"] = Json::Text(Z(4, r.Texto(Q("BANCO"))));
        c["codigoAgencia"] = Json::Text(Z(6, r.Texto(Q("AGENCIA"))));
        c["codigoConta"] = Json::Text(Z(15, r.Texto(Q("CONTA"))));
        c["dataOperacao"] = Json::Text(data);
        c["descricaoOperacao"] = Json::Text(r.Texto(Q("NOME_COMPLETO")));
        // A cheque number of blanks counts as none, and the movement's own number takes its place.
        c["numeroDocumento"] = Json::Text(cheque.trimmed().isEmpty() ? r.Texto(Q("NUMERO_DOC")) : cheque);
        c["numeroSequencial"] = Json::Int(n);
        c["tipoDocumentoConciliacao"] = Json::Int(tipoDoc);
        c["tipoOperacao"] = Json::Int(r.Inteiro(Q("TIPO_TCE")));
        // The amount comes from whichever side is filled: a null or zero debit with a credit of
        // 45.10 gives 45.10.
        c["valorOperacao"] = Json::Amount(!debito || debito->isZero() ? r.Valor(Q("CREDI")) : *debito);
        conciliacoes.push_back(std::move(c));
    }
    if (FFinal)
        LQtdConciliacoes = total;
    return conciliacoes;
}
