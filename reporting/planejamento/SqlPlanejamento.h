#pragma once
// Statement parts shared by the planning documents.
#include <QString>

namespace planejamento {

// The actions of the plan from 2026 (PLA_PPAACOES A) with their program (B, C), project or
// activity (D), action name (E), entity (F), function (G), subfunction (H), indicator (I) and its
// unit (J), and the court's action code of the same program, function, subfunction, project or
// activity and entity (X, when there is one).
inline const QString kAcoesPPA = QStringLiteral(
    " FROM PLA_PPAACOES A"
    " JOIN PLA_PPAPROG B ON B.PK_PLA_PPAPROG = A.FK_PLA_PPAPROG"
    " JOIN TABPROGRAMA C ON C.PK_TABPROGRAMA = B.FK_TABPROGRAMA"
    " JOIN TABPROJATIV D ON D.PK_TABPROJATIV = A.FK_TABPROJATIV"
    " JOIN TABACAO E ON E.PK_TABACAO = A.FK_TABACAO"
    " JOIN TABEMPRESA F ON F.EMPRESA = A.EMPRESA"
    " JOIN TABFUNCAO G ON G.PK_TABFUNCAO = A.FK_TABFUNCAO"
    " JOIN TABSUBFUNCAO H ON H.PK_TABSUBFUNCAO = A.FK_TABSUBFUNCAO"
    " JOIN PLA_PPACADINDICADOR I ON I.PK_PLA_PPACADINDICADOR = A.FK_PLA_PPACADINDICADOR"
    " JOIN PPA_CADUNIMEDIDA J ON J.PK_PPA_CADUNIMEDIDA = I.FK_PPA_CADUNIMEDIDA"
    " LEFT JOIN TCEKV_TIPOACAO X ON X.PROGRAMA = C.PROGRAMA AND X.FUNCAO = G.FUNCAO AND X.SUBFUNCAO = H.SUBFUNCAO"
    " AND X.PROJATIV = D.PROJATIV AND X.EMPRESA = A.EMPRESA");

// The actions of the plan up to 2025 (PPA_ACOES A) with their project or activity (B), its unit
// (C), program (E), entity (X) and court action code (D).
inline const QString kAcoesPPAAnterior = QStringLiteral(
    " FROM PPA_ACOES A"
    " JOIN TABPROJATIV B ON B.PROJATIV = A.PROJATIV"
    " LEFT JOIN PPA_CADUNIMEDIDA C ON C.PK_PPA_CADUNIMEDIDA = B.FK_PPA_CADUNIMEDIDA"
    " JOIN PPA_PROGRAMA E ON E.CODPROG = A.CODPROG"
    " JOIN TABEMPRESA X ON X.EMPRESA = A.EMPRESA"
    " LEFT JOIN TCEKV_TIPOACAO D ON D.PROGRAMA = E.PROGRAMA AND D.FUNCAO = A.FUNCAO AND D.SUBFUNCAO = A.SUBFUNCAO"
    " AND D.PROJATIV = A.PROJATIV AND D.EMPRESA = A.EMPRESA");

// The action's plan law (aColunaLei, a CODLEI) was dated (DTLEI, or the date column given) on or
// before the first day of the exercise (:INICIO_EXERCICIO, a date).
inline QString LeiEmVigor(const QString& aColunaLei, const QString& aColunaData = QStringLiteral("DTLEI"))
{
    return QStringLiteral("EXISTS(SELECT FIRST 1 L.LEI FROM PPA_CADASTRO L WHERE L.CODLEI = %1"
                          " AND L.%2 <= :INICIO_EXERCICIO)")
        .arg(aColunaLei, aColunaData);
}

// Goal of an action of the plan up to 2025 (over kAcoesPPAAnterior): aMeta (an expression over the
// goal columns of alias P) summed over every PPA_ACOES row of the same project or activity,
// function, subfunction, program number and database when the client sums goals
// (CADCLI.ADP_SOMAMETA, 'S' when empty), else of the first such row.
inline QString MetaGlobalAnterior(const QString& aMeta)
{
    const QString mesmaAcao = QStringLiteral(
        " FROM PPA_ACOES P JOIN PPA_PROGRAMA R ON R.CODPROG = P.CODPROG"
        " WHERE P.PROJATIV = A.PROJATIV AND P.FUNCAO = A.FUNCAO AND P.SUBFUNCAO = A.SUBFUNCAO"
        " AND R.PROGRAMA = E.PROGRAMA AND P.DB = A.DB");
    return QStringLiteral("CASE WHEN (SELECT FIRST 1 COALESCE(K.ADP_SOMAMETA, 'S') FROM CADCLI K WHERE K.DB = A.DB) = 'S'"
                          " THEN (SELECT SUM(%1)%2) ELSE (SELECT FIRST 1 %1%2 ORDER BY P.PK_PPA_ACOES) END")
        .arg(aMeta, mesmaAcao);
}

// The cross-cutting themes of one court action code (:TIPOACAO), in their order.
inline const QString kTemasTransversais = QStringLiteral(
    "SELECT A.PK_TCEKV_TEMA_TRANSVERSAIS, A.DB, A.FK_TCEKV_TIPOACAO, A.CODTRANSVERSAL, B.TIPOACAO, B.PROGRAMA,"
    " B.PROJATIV FROM TCEKV_TEMA_TRANSVERSAIS A"
    " JOIN TCEKV_TIPOACAO B ON B.PK_TCEKV_TIPOACAO = A.FK_TCEKV_TIPOACAO"
    " WHERE A.FK_TCEKV_TIPOACAO = :TIPOACAO ORDER BY A.PK_TCEKV_TEMA_TRANSVERSAIS");

} // namespace planejamento
