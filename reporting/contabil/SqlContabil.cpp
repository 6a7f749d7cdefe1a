/*
 * Composes the SELECT text for debts, filling numbered markers with aliases and a condition;
 * nothing is executed here.
 */
#include "reporting/contabil/SqlContabil.h"

#include "reporting/core/LayoutEtalvor.h"

QString SqlColunasDivida(const QString& aDivida, const QString& aCredor, const QString& aContrato)
{
    // ORIGEM 1 gives '05', 2 gives '06', and another value or NULL gives '08'. Contract 12 of 2025
    // with no CONTRATO_XML becomes "12/25". With no joined contract the year test fails and
    // CONTRATO is NULL.
    return QStringLiteral(
               "COALESCE(%1.LEI, %1.PROC_JUD_NUM, %1.NATO_OUTROS) AS LEI, "
               "COALESCE(%1.LEI_DATA, %1.DT_PROC_JUD, %1.DTATO_OUTROS) AS LEI_DATA, "
               "COALESCE(%2.AUDESP_NUMERO, %2.INSMF) AS CNPJ, "
               "CASE %1.ORIGEM WHEN 1 THEN '05' WHEN 2 THEN '06' ELSE '08' END AS TIPO, "
               "CASE WHEN %3.ANO >= %4 AND COALESCE(%3.CONTRATO_XML, '') = '' "
               "THEN %3.CONTRATONUM || '/' || RIGHT(CAST(%3.ANO AS VARCHAR(4)), 2) "
               "ELSE COALESCE(%3.CONTRATO_XML, %3.CODIGO) END AS CONTRATO")
        .arg(aDivida, aCredor, aContrato)
        .arg(kPrimeiroAnoNumeracaoEtalvor);
}

QString SqlDividas(const QString& aCondicao)
{
    // Both texts go in through one arg call, so a "%1" inside aCondicao is not taken for a marker.
    return QStringLiteral("SELECT DV.PK_DIVIDA, %1, C.CODIGO, C.ANO, C.CONTRATO_XML, C.CONTRATONUM, C.DTASSI, "
                          "DV.SALDO_INICIAL, DV.OBJETODIVIDA, DV.FK_CONTRATOS "
                          "FROM DIVIDA DV INNER JOIN DESFOR F ON F.PK_DESFOR = DV.FK_DESFOR "
                          "LEFT JOIN CONTRATOS C ON C.PK_CONTRATOS = DV.FK_CONTRATOS "
                          "WHERE %2 ORDER BY DV.PK_DIVIDA")
        .arg(SqlColunasDivida(QStringLiteral("DV"), QStringLiteral("F"), QStringLiteral("C")), aCondicao);
}
