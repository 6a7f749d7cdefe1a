// Comparison of the protocol ledger with the court's spreadsheet of a service, and the ledger repair.
#include "config/DmConfiguracoes.h"

#include "data/AppException.h"
#include "data/Instalacao.h"
#include "data/Interposers.h"
#include "data/Tdm.h"
#include "platform/sheet/Planilha.h"

#include <QCoreApplication>
#include <QDate>
#include <stdexcept>

namespace {

// Literals are decoded as UTF-8, so accented letters would survive whatever the local 8-bit
// encoding is.
QString Q(const char* s)
{
    return QString::fromUtf8(s);
}

// D(x): day/month/year, day and month with two digits, the year unpadded.
QString D(const QString& x)
{
    // One arg call fills all three %1 places, because QString replaces each occurrence of the
    // lowest-numbered marker. 5 March 2024 becomes 05/03/2024.
    return Q("LPAD(CAST(EXTRACT(DAY FROM %1) AS VARCHAR(2)), 2, '0') || '/' || "
             "LPAD(CAST(EXTRACT(MONTH FROM %1) AS VARCHAR(2)), 2, '0') || '/' || CAST(EXTRACT(YEAR FROM %1) AS VARCHAR(4))")
        .arg(x);
}

// The ledger's CHAVE holds the key of the source row as text, so a numeric primary key goes
// through this cast before it is compared with CHAVE.
QString Txt(const QString& x)
{
    return Q("CAST(%1 AS VARCHAR(30))").arg(x);
}

// The columns every service lists: the ledger row, the court's code, the spreadsheet's protocol.
QString Comuns(const QString& p, const QString& codigo, const QString& empresa)
{
    // These seven columns keep a fixed order, so a service's own columns start at position 8; the
    // ORDER BY 8 and ORDER BY 10 clauses below count on that. The three-argument arg replaces in a
    // single pass, so a percent sign inside codigo is not taken for a marker.
    return Q("SELECT %1.PK_TCE_PROTOCOLO, %1.TABELA, %1.CHAVE, %1.RETORNO_REGINF, CAST(%2 AS VARCHAR(200)) AS CODIGO, "
             "CAST('' AS VARCHAR(60)) AS PROTOCOLO_XLS, %3 AS EMPRESA")
        .arg(p, codigo, empresa);
}

// No foreign EXTRA: the allocation b has no EXTRA row whose BALCO differs from '321101'.
QString SemExtraAlheio(const QString& b)
{
    // An allocation with a null FK_EXTRA passes, since the equality then matches no EXTRA row. A
    // matching row with a null BALCO does not exclude it either, because the comparison is then
    // unknown.
    return Q("NOT EXISTS(SELECT 1 FROM EXTRA XE WHERE XE.PK_EXTRA = %1.FK_EXTRA AND XE.BALCO <> '321101')").arg(b);
}

// Builds the listing of one service, with the code expected in the spreadsheet in CODIGO and, for
// some services, an alternative in CODIGO2. Each statement is filtered by the named parameter
// :EMPRESA. The TelaConfiguracoes variant differs in four services: 5 has no CODIGO2, 7 has no EX
// half, 8 tests the value of DESPES instead of VIEWLIQ, and 9 has no test on the order's values.
QString SqlServico(int aTipo, TdmConfiguracoes::VarianteComparacao v)
{
    const bool tela = v == TdmConfiguracoes::VarianteComparacao::TelaConfiguracoes;
    switch (aTipo) {
    case 1:
        // From 2025 on the code is the contract number plus characters 6 and 7 of CODIGO: number
        // 12 and CODIGO 'ABCDE25' give '12/25'. Earlier years use CODIGO unchanged. DB is compared
        // with IS NOT DISTINCT FROM so that two nulls match, where a plain equality would drop the
        // row.
        return Comuns(Q("P"), Q("CASE WHEN C.ANO >= 2025 THEN C.CONTRATONUM || '/' || SUBSTRING(C.CODIGO FROM 6 FOR 2) "
                                "ELSE C.CODIGO END"),
                      Q("C.EMPRESA"))
               + Q(", C.CONTRATO_XML AS CODIGO2 FROM TCE_PROTOCOLO P INNER JOIN CONTRATOS C ON P.TABELA = 'CONTRATOS' "
                   "AND P.CHAVE = ")
               + Txt(Q("C.PK_CONTRATOS")) + Q(" AND P.DB IS NOT DISTINCT FROM C.DB WHERE C.EMPRESA = :EMPRESA ORDER BY 1");
    case 2:
        // TERMOTCE drops the leading zeros of the first five characters of TERMO through the
        // integer cast, then adds characters 7 and 8. CODIGO '15/24' with TERMO '00003/24' gives
        // '15/24A3/24 (15/24)'. Those five characters must be numeric, or the cast makes the query
        // fail.
        return Comuns(Q("P"), Q("C.CODIGO"), Q("C.EMPRESA"))
               + Q(", A.TERMO, C.CONTRATONUM, C.CONTRATO_XML, CAST(C.CODIGO || 'A' || "
                   "CAST(CAST(SUBSTRING(A.TERMO FROM 1 FOR 5) AS INTEGER) AS VARCHAR(5)) || '/' || "
                   "SUBSTRING(A.TERMO FROM 7 FOR 2) || ' (' || C.CODIGO || ')' AS VARCHAR(200)) AS TERMOTCE "
                   "FROM TCE_PROTOCOLO P INNER JOIN CONTRATOSADITAMENTO A ON P.TABELA = 'CONTRATOSADITAMENTO' AND P.CHAVE = ")
               + Txt(Q("A.PK_CONTRATOSADITAMENTO"))
               + Q(" AND P.DB IS NOT DISTINCT FROM A.DB INNER JOIN CONTRATOS C ON C.PK_CONTRATOS = A.FK_CONTRATOS "
                   "WHERE C.EMPRESA = :EMPRESA ORDER BY 1");
    case 3:
    case 4:
    case 5: {
        // The three services read the same CADLIC rows and differ by the TIPO1 of the ledger row,
        // so a process with several ledger rows is listed by each service with its own one.
        const QString tipo1 = aTipo == 3 ? Q("PPUB") : aTipo == 4 ? Q("HLIC") : Q("DILIC");
        QString extra;
        // The second code joins the last two digits of the year, NATUREZATCE padded to two, '010'
        // and PROCLIC: 2024, '7' and '15' give '240701015'. COALESCE matters here, since one null
        // in a concatenation would make the whole code null; a null NATUREZATCE yields '00'
        // instead.
        if (aTipo == 5 && !tela)
            extra = Q(", CAST(RIGHT(CAST(L.ANO AS VARCHAR(4)), 2) || LPAD(COALESCE(TRIM(L.NATUREZATCE), ''), 2, '0') || "
                      "'010' || L.PROCLIC AS VARCHAR(60)) AS CODIGO2");
        return Comuns(Q("P"), Q("L.PROCLIC"), Q("L.EMPRESA")) + extra
               + Q(" FROM TCE_PROTOCOLO P INNER JOIN CADLIC L ON P.TABELA = 'CADLIC' AND P.TIPO1 = '") + tipo1
               + Q("' AND P.CHAVE = ") + Txt(Q("L.PK_CADLIC")) + Q(" WHERE L.EMPRESA = :EMPRESA ORDER BY 1");
    }
    case 6:
        // A process can have several publications, so the date is part of the code: PROCLIC '15'
        // published on 5 March 2024 is listed as '15 05/03/2024'.
        return Comuns(Q("P"), Q("L.PROCLIC || ' ' || ") + D(Q("U.DTPUB")), Q("L.EMPRESA"))
               + Q(" FROM TCE_PROTOCOLO P INNER JOIN PUBLICLIC U ON P.TABELA = 'PUBLICLIC' AND P.TIPO1 = 'PUB' AND P.CHAVE = ")
               + Txt(Q("U.PK_PUBLICLIC")) + Q(" INNER JOIN CADLIC L ON L.PK_CADLIC = U.FK_CADLIC WHERE L.EMPRESA = :EMPRESA ORDER BY 1");
    case 7: {
        // First half: positive DESPES rows whose TPEM is not 'EX', with a code such as '45/U1' for
        // NEMPG 45 and CODETALVOR 'U1'.
        const QString parte1 =
            Comuns(Q("P"), Q("A.NEMPG || '/' || U.CODETALVOR"), Q("B.EMPRESA")) + Q(", A.NEMPG, A.DATAE ")
            + Q("FROM TCE_PROTOCOLO P INNER JOIN DESPES A ON P.TABELA = 'DESPES' AND P.CHAVE = ") + Txt(Q("A.PK_DESPES"))
            + Q(" INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS INNER JOIN TABUNIDADE U ON U.PK_TABUNIDADE = B.FK_TABUNIDADE "
                "WHERE A.TPEM <> 'EX' AND A.VADEM > 0 AND ")
            + SemExtraAlheio(Q("B")) + Q(" AND B.EMPRESA = :EMPRESA");
        if (tela)
            return parte1 + Q(" ORDER BY 8, 1");
        // Second half: the 'EX' rows. Their unit is found by CODLO_ANT and DB rather than through
        // the allocation, and the code starts with the year and a 12-digit number: ANO_RESTO 2023,
        // NEMPG 45 and unit 'U1' give '2023000000000045/U1'. Its columns must stay the same in
        // number, order and type as those of the first half.
        const QString parte2 =
            Comuns(Q("P"), Q("A.ANO_RESTO || LPAD(CAST(A.NEMPG AS VARCHAR(12)), 12, '0') || '/' || U.CODETALVOR"),
                   Q("B.EMPRESA"))
            + Q(", A.NEMPG, A.DATAE FROM TCE_PROTOCOLO P INNER JOIN DESPES A ON P.TABELA = 'DESPES' AND P.TIPO1 = 'RESTO' "
                "AND P.CHAVE = ")
            + Txt(Q("A.PK_DESPES"))
            + Q(" INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS INNER JOIN TABUNIDADE U ON U.CODLO = A.CODLO_ANT "
                "AND U.DB IS NOT DISTINCT FROM A.DB WHERE A.TPEM = 'EX' AND A.VADEM > 0 AND ")
            + SemExtraAlheio(Q("B")) + Q(" AND B.EMPRESA = :EMPRESA");
        // The halves split on TPEM, so UNION ALL cannot list a row in both. The result of a union
        // is sorted by position: 8 is NEMPG and 1 the ledger key.
        return parte1 + Q(" UNION ALL ") + parte2 + Q(" ORDER BY 8, 1");
    }
    case 8:
        // The code joins NEMPG, unit, date and NUMSUB, as in '45/U1 05/03/2024 2'. NUMSUB tells
        // apart two VIEWLIQ rows of the same DESPES row on the same day.
        return Comuns(Q("P"), Q("A.NEMPG || '/' || U.CODETALVOR || ' ' || ") + D(Q("V.DATAE")) + Q(" || ' ' || V.NUMSUB"),
                      Q("B.EMPRESA"))
               + Q(", V.DATAE FROM TCE_PROTOCOLO P INNER JOIN VIEWLIQ V ON P.TABELA = 'VIEWLIQ' AND P.CHAVE = ")
               + Txt(Q("V.PK_VIEWLIQ"))
               + Q(" INNER JOIN DESPES A ON A.PK_DESPES = V.FK_DESPES INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS "
                   "INNER JOIN TABUNIDADE U ON U.PK_TABUNIDADE = B.FK_TABUNIDADE WHERE B.EXTRA = 'N' AND ")
               + (tela ? Q("A.VADEM > 0") : Q("V.VADEM > 0")) + Q(" AND B.EMPRESA = :EMPRESA ORDER BY A.NEMPG, 1");
    case 9:
        // After the payment date comes ORDPGSEQ, four zeros and TIPO2: order 12 with TIPO2 '3'
        // ends in '1200003'. A null TIPO2 counts as empty text, so the code ends in '120000' and
        // does not become null as a whole.
        return Comuns(Q("P"),
                      Q("A.NEMPG || '/' || U.CODETALVOR || ' ' || ") + D(Q("O.DTPAG"))
                          + Q(" || ' ' || O.ORDPGSEQ || '0000' || COALESCE(P.TIPO2, '')"),
                      Q("O.EMPRESA"))
               + Q(", O.DTPAG FROM TCE_PROTOCOLO P INNER JOIN SUBORD S ON P.TABELA = 'SUBORD' AND P.CHAVE = ")
               + Txt(Q("S.PK_SUBORD"))
               + Q(" INNER JOIN ORDPAG O ON O.PK_ORDPAG = S.FK_ORDPAG INNER JOIN DESSUB DS ON DS.PK_DESSUB = S.FK_DESSUB "
                   "INNER JOIN DESPES A ON A.PKEMP = S.PKEMP INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS "
                   "INNER JOIN TABUNIDADE U ON U.PK_TABUNIDADE = B.FK_TABUNIDADE WHERE B.EXTRA = 'N' AND ")
               + (tela ? QString() : Q("O.VALOR >= 0 AND O.DESCO >= 0 AND "))
               + Q("O.EMPRESA = :EMPRESA ORDER BY O.ORDPGSEQ, A.NEMPG, 1");
    case 10: {
        // Both halves pair a VIEWLIQ row A, which owns the ledger row, with the row E it refers
        // to. The first takes negative A rows and finds E by its NUMSUBA within the same PKEMP;
        // the second takes A rows whose DESPES is of type 'DA' and finds E with the same NUMSUB
        // under PKEMPA. One lambda builds both, which keeps their column lists equal for the
        // union.
        auto parte = [](bool primeira) {
            // The shared start names E first and A second: '45/U1 05/03/2024 2 10/03/2024 '.
            // CODIGO completes it with A's NUMSUB, CODIGO2 with the ledger's TIPO2 in the first
            // half or a fixed '1' in the second.
            const QString base = Q("B.NEMPG || '/' || D.CODETALVOR || ' ' || ") + D(Q("E.DATAE")) + Q(" || ' ' || E.NUMSUB || ' ' || ")
                                 + D(Q("A.DATAE")) + Q(" || ' ' || ");
            return Comuns(Q("H"), base + Q("A.NUMSUB"), Q("C.EMPRESA")) + Q(", CAST(") + base
                   + (primeira ? Q("COALESCE(H.TIPO2, '')") : Q("'1'"))
                   + Q(" AS VARCHAR(200)) AS CODIGO2, A.DATAE, B.NEMPG FROM VIEWLIQ A "
                       "INNER JOIN DESPES B ON B.PK_DESPES = A.FK_DESPES INNER JOIN DESDIS C ON C.PK_DESDIS = B.FK_DESDIS "
                       "INNER JOIN TABUNIDADE D ON D.PK_TABUNIDADE = C.FK_TABUNIDADE ")
                   + (primeira ? Q("INNER JOIN VIEWLIQ E ON E.NUMSUBA = A.NUMSUB AND E.PKEMP = A.PKEMP ")
                               : Q("INNER JOIN VIEWLIQ E ON E.NUMSUB = A.NUMSUB AND E.PKEMP = B.PKEMPA "))
                   + Q("INNER JOIN TCE_PROTOCOLO H ON H.TABELA = 'VIEWLIQ' AND H.CHAVE = ") + Txt(Q("A.PK_VIEWLIQ"))
                   + (primeira ? Q(" WHERE A.VADEM < 0 AND C.EXTRA = 'N'") : Q(" WHERE B.TPEM = 'DA'"))
                   + Q(" AND C.EMPRESA = :EMPRESA");
        };
        // Position 10 is NEMPG here, after CODIGO2 and DATAE. A column added before it would
        // change the sort without any error.
        return parte(true) + Q(" UNION ALL ") + parte(false) + Q(" ORDER BY 10, 1");
    }
    case 11:
        // When TIPO2 is null, the sequence number is worked out by counting the DESPES rows of the
        // same PKEMPA up to this PKEMP. With PKEMP 101, 105 and 109 under one PKEMPA, row 105 gets
        // 2.
        return Comuns(Q("P"),
                      Q("A.NEMPG || '/' || U.CODETALVOR || ' ' || COALESCE(P.TIPO2, CAST((SELECT COUNT(*) FROM DESPES Z "
                        "WHERE Z.PKEMPA = A.PKEMPA AND Z.PKEMP <= A.PKEMP) AS VARCHAR(10)))"),
                      Q("B.EMPRESA"))
               + Q(", A.DATAE FROM TCE_PROTOCOLO P INNER JOIN DESPES A ON P.TABELA = 'DESPES' AND P.TIPO1 = 'AN' AND P.CHAVE = ")
               + Txt(Q("A.PK_DESPES"))
               + Q(" INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS INNER JOIN TABUNIDADE U ON U.PK_TABUNIDADE = B.FK_TABUNIDADE "
                   "WHERE A.TPEM <> 'EX' AND A.VADEM < 0 AND ")
               + SemExtraAlheio(Q("B")) + Q(" AND B.EMPRESA = :EMPRESA ORDER BY A.NEMPG, 1");
    case 12:
        // Same code format and unit lookup as the 'EX' half of service 7, so a change to one has
        // to be made in the other.
        return Comuns(Q("P"), Q("A.ANO_RESTO || LPAD(CAST(A.NEMPG AS VARCHAR(12)), 12, '0') || '/' || U.CODETALVOR"),
                      Q("B.EMPRESA"))
               + Q(", A.PKEMPR FROM TCE_PROTOCOLO P INNER JOIN DESPES A ON P.TABELA = 'DESPES' AND P.TIPO1 = 'RESTO' AND P.CHAVE = ")
               + Txt(Q("A.PK_DESPES"))
               + Q(" INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS INNER JOIN TABUNIDADE U ON U.CODLO = A.CODLO_ANT "
                   "AND U.DB IS NOT DISTINCT FROM A.DB WHERE A.TPEM = 'EX' AND A.VADEM > 0 AND ")
               + SemExtraAlheio(Q("B")) + Q(" AND B.EMPRESA = :EMPRESA ORDER BY A.NEMPG, 1");
    case 13:
        // The column list is written out because of DISTINCT but keeps the order of Comuns. X is
        // the order that cancels and Y the one named by its ORDPG_ANULA; the code gives Y first,
        // as in '45/U1 05/03/2024 1200001 10/03/2024 1500001' for orders 12 and 15 with TIPO2 '1'.
        // DISTINCT folds repeated RATEIO_PAGAMENTO rows for the same order, PKEMP and NUMSUB. I2
        // is a LEFT JOIN, so a cancellation stays listed when Y has no ledger row.
        return Q("SELECT DISTINCT I.PK_TCE_PROTOCOLO, I.TABELA, I.CHAVE, I.RETORNO_REGINF, CAST(B.NEMPG || '/' || D.CODETALVOR || ' ' || ")
               + D(Q("Y.DTPAG")) + Q(" || ' ' || Y.ORDPGSEQ || '0000' || COALESCE(I2.TIPO2, '') || ' ' || ") + D(Q("X.DTPAG"))
               + Q(" || ' ' || X.ORDPGSEQ || '0000' || COALESCE(I.TIPO2, '') AS VARCHAR(200)) AS CODIGO, "
                   "CAST('' AS VARCHAR(60)) AS PROTOCOLO_XLS, X.EMPRESA, Y.DTPAG, X.ORDPGSEQ, B.NEMPG "
                   "FROM RATEIO_PAGAMENTO R INNER JOIN DESPES B ON B.PKEMP = R.PKEMP "
                   "INNER JOIN DESDIS C ON C.PK_DESDIS = B.FK_DESDIS INNER JOIN TABUNIDADE D ON D.PK_TABUNIDADE = C.FK_TABUNIDADE "
                   "INNER JOIN SUBORD E ON E.ORDPG = R.ORDPG AND E.PKEMP = R.PKEMP AND E.NUMSUB = R.NUMSUB "
                   "INNER JOIN DESSUB F ON F.PK_DESSUB = E.FK_DESSUB "
                   "INNER JOIN ORDPAG X ON X.ORDPG = R.ORDPG AND X.DB IS NOT DISTINCT FROM R.DB "
                   "INNER JOIN ORDPAG Y ON Y.ORDPG = X.ORDPG_ANULA AND Y.DB IS NOT DISTINCT FROM X.DB "
                   "INNER JOIN SUBORD E2 ON E2.ORDPG = Y.ORDPG AND E2.PKEMP = R.PKEMP AND E2.NUMSUB = F.NUMSUBA "
                   "INNER JOIN TCE_PROTOCOLO I ON I.TABELA = 'SUBORD' AND COALESCE(I.TIPO1, '') = '' AND I.CHAVE = ")
               + Txt(Q("E.PK_SUBORD"))
               + Q(" LEFT JOIN TCE_PROTOCOLO I2 ON I2.TABELA = 'SUBORD' AND COALESCE(I2.TIPO1, '') = '' AND I2.CHAVE = ")
               + Txt(Q("E2.PK_SUBORD"))
               + Q(" WHERE C.EXTRA = 'N' AND X.VALOR <= 0 AND X.DESCO <= 0 AND X.EMPRESA = :EMPRESA "
                   "ORDER BY X.ORDPGSEQ, B.NEMPG, 1");
    // An empty statement tells CarregaInf to leave the data set closed.
    default:
        return QString();
    }
}

// The result is a key for the spreadsheet reader, not always a table name: CADLIC_DIRETA,
// DESPES_RESTO, VIEWLIQ_AN and SUBORD_AN separate services whose ledger rows share a TABELA with
// another service. Services 3 and 4 share one key, and so do 7 and 11.
QString TabelaDoServico(int aTipo)
{
    switch (aTipo) {
    case 1: return Q("CONTRATOS");
    case 2: return Q("CONTRATOSADITAMENTO");
    case 3:
    case 4: return Q("CADLIC");
    case 5: return Q("CADLIC_DIRETA");
    case 6: return Q("PUBLICLIC");
    case 7: return Q("DESPES");
    case 8: return Q("VIEWLIQ");
    case 9: return Q("SUBORD");
    case 10: return Q("VIEWLIQ_AN");
    case 11: return Q("DESPES");
    case 12: return Q("DESPES_RESTO");
    case 13: return Q("SUBORD_AN");
    default: return QString();
    }
}

// Decides whether a date box holds a limit. Empty text, an unfilled mask and 30/12/1899, day zero
// of serial dates, count as no limit. Other text passes, so FiltraInf still checks that it parses.
bool LimiteConta(const QString& aData)
{
    const QString t = aData.trimmed();
    return !t.isEmpty() && aData != Q("  /  /    ") && t != Q("/  /") && t != Q("30/12/1899");
}

} // namespace

void TdmConfiguracoes::CarregaInf(int aTipo, const QString& aEmpresa, VarianteComparacao aVariante)
{
    // The key, the variant and the counter are set even when the type has no listing, so nothing
    // of the previous service is left for CarregaPlanilha.
    FTabela = TabelaDoServico(aTipo);
    FVariante = aVariante;
    FNaoListados = 0;
    qryComparaInf->Close();
    const QString sql = SqlServico(aTipo, aVariante);
    if (!sql.isEmpty()) {
        qryComparaInf->SetSQL(sql);
        // Text that is not a number becomes 0, and the listing is then limited to EMPRESA 0.
        qryComparaInf->ParamByName(Q("EMPRESA")).SetValue(aEmpresa.trimmed().toInt());
        qryComparaInf->Open();
        // PROTOCOLO_XLS is the one column left writable. A posted value there is what marks a row
        // as found in the spreadsheet, so an edit to another column would blur that mark.
        for (Field* f : qryComparaInf->AllFields()) {
            f->ReadOnly = f->FieldName() != Q("PROTOCOLO_XLS");
            f->InUpdate = false;
        }
    }
    // Date limits belong to the previous listing and may name a column this one lacks, so the
    // filter is dropped.
    qryComparaInf->ClearFilter();
}

// Narrows the open listing to the period in FData1 and FData2. Services without a date column
// return before the filter is touched, though FTabela has already changed.
void TdmConfiguracoes::FiltraInf(int aTipo)
{
    FTabela = TabelaDoServico(aTipo);
    QString coluna;
    // The column has to exist in the service's SELECT. For service 10 it is the date of row A; for
    // 13 it is the date of Y, the cancelled order, not that of the cancellation.
    if (aTipo == 7 || aTipo == 8 || aTipo == 10 || aTipo == 11)
        coluna = Q("DATAE");
    else if (aTipo == 9 || aTipo == 13)
        coluna = Q("DTPAG");
    else
        return;
    qryComparaInf->ClearFilter();
    // A limit that does not parse gives an invalid date and is handled as if it were not filled
    // in. With neither limit valid, the listing stays unfiltered.
    const QDate de = LimiteConta(FData1) ? QDate::fromString(FData1.trimmed(), Q("dd/MM/yyyy")) : QDate();
    const QDate ate = LimiteConta(FData2) ? QDate::fromString(FData2.trimmed(), Q("dd/MM/yyyy")) : QDate();
    if (!de.isValid() && !ate.isValid())
        return;
    // The column and dates are captured by value because the data set calls the filter after this
    // method has returned. Both limits are inclusive: 01/03/2024 to 31/03/2024 keeps the 31st and
    // drops 1 April. A row without a date is dropped as soon as one limit is set.
    qryComparaInf->SetFilter([coluna, de, ate](DataSet& d) {
        const QDate v = d.FieldByName(coluna).AsDate();
        if (de.isValid() && (!v.isValid() || v < de))
            return false;
        if (ate.isValid() && (!v.isValid() || v > ate))
            return false;
        return true;
    });
}

int TdmConfiguracoes::CarregaPlanilha(const QString& aArquivo)
{
    // Three steps: the listing is copied to plain rows, the reader matches them against the file,
    // and the matches are posted back by ledger key. FTabela must already be set by CarregaInf or
    // FiltraInf for the same service. The result is the number of rows matched.
    return AplicaLeitura(LePlanilhaComparacao(aArquivo, FTabela, SegundaChave(), LinhasComparacao()));
}

QVector<TLinhaComparacao> TdmConfiguracoes::LinhasComparacao()
{
    QVector<TLinhaComparacao> linhas;
    // A listing that is not open gives an empty vector, so the reader has nothing to match.
    if (!qryComparaInf->Active())
        return linhas;
    qryComparaInf->CheckBrowseMode();
    // CODIGO2 exists for services 1, 10 and, outside the settings screen, 5; TERMOTCE only for 2.
    // In the other listings the pointer is null and the text stays empty.
    Field* codigo2 = qryComparaInf->FindField(Q("CODIGO2"));
    Field* termo = qryComparaInf->FindField(Q("TERMOTCE"));
    qryComparaInf->DisableControls();
    for (qryComparaInf->First(); !qryComparaInf->Eof(); qryComparaInf->Next()) {
        TLinhaComparacao l;
        l.pk = qryComparaInf->FieldByName(Q("PK_TCE_PROTOCOLO")).AsLargeInt();
        l.codigo = qryComparaInf->FieldByName(Q("CODIGO")).AsString();
        l.codigo2 = codigo2 ? codigo2->AsString() : QString();
        l.termo = termo ? termo->AsString() : QString();
        linhas.append(l);
    }
    // The walk leaves the cursor past the end, so it goes back to the first row before the
    // controls are enabled again.
    qryComparaInf->First();
    qryComparaInf->EnableControls();
    return linhas;
}

int TdmConfiguracoes::AplicaLeitura(const TLeituraPlanilha& aLeitura)
{
    int encontrados = 0;
    FNaoListados = 0;
    qryComparaInf->DisableControls();
    for (qryComparaInf->First(); !qryComparaInf->Eof(); qryComparaInf->Next()) {
        // Rows are found by ledger key, so the order of the listing may change between
        // LinhasComparacao and this step.
        const auto it = aLeitura.protocolos.constFind(qryComparaInf->FieldByName(Q("PK_TCE_PROTOCOLO")).AsLargeInt());
        if (it == aLeitura.protocolos.constEnd()) {
            // Only rows no spreadsheet has marked yet count as unlisted, so several files can be
            // loaded in turn. With 10 rows, a file matching 6 leaves 4; a second one matching 3 of
            // those returns 3 and leaves 1.
            if (qryComparaInf->RowUpdateStatus() == UpdateStatus::Unmodified)
                ++FNaoListados;
            continue;
        }
        // The Post changes the row's update status, which AcertosDaComparacao reads later. No
        // ApplyUpdates follows, and the ledger is written in GravaAcertos.
        qryComparaInf->Edit();
        qryComparaInf->FieldByName(Q("PROTOCOLO_XLS")).SetValue(it.value());
        qryComparaInf->Post();
        ++encontrados;
    }
    qryComparaInf->First();
    qryComparaInf->EnableControls();
    return encontrados;
}

QVector<TAcertoProtocolo> TdmConfiguracoes::AcertosDaComparacao()
{
    QVector<TAcertoProtocolo> acertos;
    qryComparaInf->CheckBrowseMode();
    qryComparaInf->DisableControls();
    for (qryComparaInf->First(); !qryComparaInf->Eof(); qryComparaInf->Next()) {
        // An unmodified row was not in the spreadsheet, so it yields no correction.
        if (qryComparaInf->RowUpdateStatus() == UpdateStatus::Unmodified)
            continue;
        const QString xls = qryComparaInf->FieldByName(Q("PROTOCOLO_XLS")).AsString();
        // Both sides are trimmed for the comparison, so a receipt that differs only in outer
        // spaces is not rewritten. The value passed on is the untrimmed one.
        if (xls.trimmed().isEmpty()
            || qryComparaInf->FieldByName(Q("RETORNO_REGINF")).AsString().trimmed() == xls.trimmed())
            continue;
        acertos.append({qryComparaInf->FieldByName(Q("PK_TCE_PROTOCOLO")).AsLargeInt(), xls});
    }
    qryComparaInf->First();
    qryComparaInf->EnableControls();
    return acertos;
}

// Writes the spreadsheet's protocols into the ledger rows it listed (the rows whose PROTOCOLO_XLS
// was posted) with a protocol. A row the spreadsheet did not list, or listed without a protocol,
// keeps its receipt.
bool TdmConfiguracoes::AplicaComparacao()
{
    if (!Pergunta(Q("Deseja acertar os protocolos de acordo com o XLS do e-Talvor ?"), false))
        return false;
    // No error list is passed, so each refused row is reported through TrataErroBanco. The true
    // returned below means that the user confirmed.
    GravaAcertos(AcertosDaComparacao());
    return true;
}

// Writes the corrections one row at a time and returns how many the database refused. A refused
// row does not stop the others. No transaction is opened here, so a caller that needs all or
// nothing must provide one.
int TdmConfiguracoes::GravaAcertos(const QVector<TAcertoProtocolo>& aAcertos, QStringList* aErros,
                                   const TProgressoComparacao& aProgresso, const std::atomic<bool>* aParar)
{
    int recusados = 0;
    qryProtocoloTCE->Close();
    qryProtocoloTCE->SetSQL(Q("SELECT PK_TCE_PROTOCOLO, RETORNO_REGINF, ENVIOU FROM TCE_PROTOCOLO WHERE PK_TCE_PROTOCOLO = :PK"));
    for (int i = 0; i < aAcertos.size(); ++i) {
        // The stop flag is read between rows, so a row in progress is finished and the earlier
        // ones stay written.
        if (aParar && *aParar)
            break;
        if (aProgresso)
            aProgresso(i + 1, static_cast<int>(aAcertos.size()));
        const TAcertoProtocolo& a = aAcertos.at(i);
        try {
            qryProtocoloTCE->Close();
            qryProtocoloTCE->ParamByName(Q("PK")).SetValue(a.pk);
            qryProtocoloTCE->Open();
            // A ledger row deleted since the listing was loaded is passed over and does not count
            // as refused.
            if (qryProtocoloTCE->IsEmpty())
                continue;
            // The key flag is set after each Open and before the Edit, so that the update
            // addresses the row by its primary key.
            qryProtocoloTCE->FieldByName(Q("PK_TCE_PROTOCOLO")).InKey = true;
            qryProtocoloTCE->Edit();
            qryProtocoloTCE->FieldByName(Q("RETORNO_REGINF")).SetValue(a.protocolo);
            // ENVIOU follows the protocol, which keeps a row from being marked as sent without a
            // receipt. AcertosDaComparacao passes no blank protocol, but another caller's blank
            // one would reset the row to 'N'.
            qryProtocoloTCE->FieldByName(Q("ENVIOU")).SetValue(a.protocolo.trimmed().isEmpty() ? Q("N") : Q("S"));
            qryProtocoloTCE->Post();
            qryProtocoloTCE->ApplyUpdates();
        } catch (const DbError& e) {
            ++recusados;
            ++Erros;
            if (aErros)
                aErros->append(e.message());
            else
                TrataErroBanco(e.message());
        }
    }
    qryProtocoloTCE->Close();
    return recusados;
}

void TdmConfiguracoes::ValidaRegistros(const QString& aTipo)
{
    // The argument has no effect: the repair runs over the whole ledger.
    Q_UNUSED(aTipo);
    // The rows of an accounting package, its parts and its key, are never touched: a part sent
    // holds no receipt by design, and resetting it would post an accepted part again.
    const QString fora = Q(" AND TABELA <> 'CHAVE_CONTABIL' AND TABELA NOT LIKE 'CONTABIL\\_PARTE\\_%' ESCAPE '\\'");
    // Rows that no repair deletes: package keys, planning options, receipts, a user's mark and a
    // cancellation.
    const QString protegidas =
        Q(" AND TABELA NOT IN ('CHAVE_CONTABIL', 'PARAM_ORC') AND COALESCE(TRIM(RETORNO_REGINF), '') = '' "
          "AND COALESCE(ENVIOU, '') <> 'X' AND COALESCE(CANCELA, '') NOT IN ('X', 'S')")
        + fora;
    // The order matters. A row sent without a receipt goes back to 'N' before CANCELA is cleared
    // on sent rows, so its CANCELA 'S' survives and shields it from the deletes; swapped, the mark
    // would be lost and the row removed. The updates of EMPRESA touch rows where it is null, so
    // their ELSE NULL changes nothing. The broad delete spares tables starting with CONTA, and the
    // last one removes CONTRATOS rows whose contract no longer exists.
    const QStringList comandos = {
        Q("UPDATE TCE_PROTOCOLO SET TIPO2 = NULL WHERE TIPO2 = '31/12'") + fora,
        Q("UPDATE TCE_PROTOCOLO SET ENVIOU = 'N' WHERE ENVIOU = 'S' AND COALESCE(TRIM(RETORNO_REGINF), '') = ''") + fora,
        Q("UPDATE TCE_PROTOCOLO SET CANCELA = 'N' WHERE ENVIOU = 'S' AND CANCELA = 'S'") + fora,
        Q("UPDATE TCE_PROTOCOLO P SET P.CONTRATO = 'N' WHERE P.TABELA = 'DESPES' AND P.CONTRATO IS NOT NULL "
          "AND P.CONTRATO <> 'N' AND EXISTS(SELECT 1 FROM DESPES D WHERE ")
            + Txt(Q("D.PK_DESPES")) + Q(" = P.CHAVE AND COALESCE(TRIM(D.CONTRATO), '') = '')"),
        Q("UPDATE TCE_PROTOCOLO P SET P.ENVIOU = 'S' WHERE P.TABELA = 'ORDPAG' AND P.ENVIOU IN ('N', 'X') "
          "AND EXISTS(SELECT 1 FROM SUBORD S INNER JOIN TCE_PROTOCOLO Q ON Q.TABELA = 'SUBORD' AND Q.CHAVE = ")
            + Txt(Q("S.PK_SUBORD")) + Q(" WHERE ") + Txt(Q("S.FK_ORDPAG"))
            + Q(" = P.CHAVE) AND NOT EXISTS(SELECT 1 FROM SUBORD S INNER JOIN TCE_PROTOCOLO Q ON Q.TABELA = 'SUBORD' "
                "AND Q.CHAVE = ")
            + Txt(Q("S.PK_SUBORD")) + Q(" WHERE ") + Txt(Q("S.FK_ORDPAG")) + Q(" = P.CHAVE AND Q.ENVIOU = 'N')"),
        Q("UPDATE TCE_PROTOCOLO P SET P.ENVIOU = 'N' WHERE P.TABELA = 'DESPES' AND P.TIPO1 = 'RESTO' AND P.ENVIOU = 'S' "
          "AND EXISTS(SELECT 1 FROM DESPES D INNER JOIN TCE_PROTOCOLO Q ON Q.TABELA = 'DESPES' AND Q.TIPO1 = 'RESTO' "
          "AND Q.CHAVE = ")
            + Txt(Q("D.PK_DESPES")) + Q(" WHERE ") + Txt(Q("D.PKEMPR")) + Q(" = P.CHAVE AND Q.ENVIOU = 'N')"),
        Q("UPDATE TCE_PROTOCOLO P SET P.ENVIOU = 'S' WHERE P.TABELA = 'DESPES' AND P.TIPO1 = 'RESTO' "
          "AND EXISTS(SELECT 1 FROM DESPES D INNER JOIN TCE_PROTOCOLO Q ON Q.TABELA = 'DESPES' AND Q.TIPO1 = 'RESTO' "
          "AND Q.CHAVE = ")
            + Txt(Q("D.PK_DESPES")) + Q(" WHERE ") + Txt(Q("D.PKEMPR")) + Q(" = P.CHAVE AND Q.ENVIOU = 'S')"),
        Q("UPDATE TCE_PROTOCOLO P SET P.EMPRESA = CASE WHEN P.TABELA = 'DESPES' THEN (SELECT FIRST 1 B.EMPRESA "
          "FROM DESPES A INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS WHERE ")
            + Txt(Q("A.PK_DESPES")) + Q(" = P.CHAVE) ELSE NULL END WHERE COALESCE(TRIM(P.RETORNO_REGINF), '') <> '' "
                                        "AND P.EMPRESA IS NULL") + fora,
        Q("UPDATE TCE_PROTOCOLO P SET P.EMPRESA = CASE WHEN P.TABELA = 'VIEWLIQ' THEN (SELECT FIRST 1 B.EMPRESA "
          "FROM VIEWLIQ V INNER JOIN DESPES A ON A.PK_DESPES = V.FK_DESPES INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS "
          "WHERE ")
            + Txt(Q("V.PK_VIEWLIQ")) + Q(" = P.CHAVE) ELSE NULL END WHERE COALESCE(TRIM(P.RETORNO_REGINF), '') <> '' "
                                        "AND P.EMPRESA IS NULL") + fora,
        Q("DELETE FROM TCE_PROTOCOLO WHERE TABELA NOT LIKE 'CONTA%'") + protegidas,
        Q("DELETE FROM TCE_PROTOCOLO P WHERE P.TABELA = 'CADOBRAMEDICAO' AND NOT EXISTS(SELECT 1 FROM CADOBRAMEDICAO M "
          "WHERE ")
            + Txt(Q("M.PK_CADOBRAMEDICAO")) + Q(" = P.CHAVE)") + protegidas,
        Q("DELETE FROM TCE_PROTOCOLO WHERE TABELA IN ('DESPES', 'VIEWLIQ') AND EMPRESA IS NULL") + protegidas,
        Q("DELETE FROM TCE_PROTOCOLO P WHERE P.TABELA IN ('DESPES', 'VIEWLIQ') AND EXISTS(SELECT 1 FROM TCE_PROTOCOLO O "
          "WHERE O.TABELA = P.TABELA AND O.CHAVE = P.CHAVE AND O.PK_TCE_PROTOCOLO <> P.PK_TCE_PROTOCOLO "
          "AND COALESCE(TRIM(O.RETORNO_REGINF), '') <> '')")
            + protegidas,
        Q("DELETE FROM TCE_PROTOCOLO P WHERE P.TABELA = 'CONTRATOS' AND NOT EXISTS(SELECT 1 FROM CONTRATOS C WHERE ")
            + Txt(Q("C.PK_CONTRATOS")) + Q(" = P.CHAVE)") + protegidas,
    };
    // If the caller already has a transaction open, the commands join it, and committing or
    // rolling back stays with the caller.
    const bool propria = !FCnx->inTransaction();
    if (propria)
        FCnx->startTransaction();
    try {
        for (const QString& c : comandos)
            FCnx->execute(c);
        if (propria)
            FCnx->commit();
    } catch (const DbError& e) {
        if (propria)
            FCnx->rollback();
        // The error leaves as a std::runtime_error, so a handler for DbError further up does not
        // catch it.
        throw std::runtime_error((Q("Erro ao validar registros: ") + e.message()).toStdString());
    }
}

bool TdmConfiguracoes::Mostrainf()
{
    // The argument list can be read only once an application object exists. Item 0 is the program,
    // so 'design' is looked for in the first two real arguments.
    const QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    if ((args.size() > 1 && args.at(1) == Q("design")) || (args.size() > 2 && args.at(2) == Q("design")))
        return true;
    // Only the first character of the setting counts: 'sup' admits each login that starts with
    // 's', in the same case. The empty check is essential, since startsWith with an empty prefix
    // is true for any login.
    const QString prefixo = Instalacao::Valor(Q("PrefixoLoginSuporte")).left(1);
    return !prefixo.isEmpty() && ZOMP_Login.startsWith(prefixo);
}
