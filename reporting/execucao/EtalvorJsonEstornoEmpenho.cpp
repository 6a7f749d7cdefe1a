/*
 * Builds and receipts the reversal of a commitment from one reversing DESPES row. MontaJson stores
 * the year and the entity, reads the row and fills the document; GetURI then uses that year, and
 * GravaProtocolo writes the receipt from the state left behind. It therefore has to run before the
 * other two for each record.
 */
#include "reporting/execucao/EtalvorJsonEstornoEmpenho.h"

#include "reporting/core/LayoutEtalvor.h"
#include "reporting/execucao/EtalvorExecucaoComum.h"

#include <stdexcept>

// The commitment C is reached through the row's own FK_DESPES, and its number goes out as
// NEMPG_ORIGEM. The protocol joins are LEFT joins, so a row without a receipt is still read, with
// 'N' as its mark. SEQUENCIA_LANC counts the rows with the same PKEMPA up to and including this
// PKEMP: with PKEMP 10, 14 and 20, row 14 gets 2.
QString TEtalvorJsonEstornoEmpenho::MontaSQL(const QString&)
{
    return QStringLiteral(
        "SELECT A.PK_DESPES, D.CODETALVOR AS CODUNDORC, C.NEMPG AS NEMPG_ORIGEM, A.NEMPG, A.DATAE, "
        "CAST(A.PRODU AS VARCHAR(2048)) AS PRODU, A.VADEM, "
        "COALESCE(E.ENVIOU, 'N') AS ENVIOU, COALESCE(F.ENVIOU, 'N') AS ENVIOU_ORIGEM, B.EMPRESA, "
        "(SELECT COUNT(*) FROM DESPES S WHERE S.PKEMPA = A.PKEMPA AND S.PKEMP <= A.PKEMP) AS SEQUENCIA_LANC, "
        "E.TIPO2 AS SEQUENCIA_LANC2 "
        "FROM DESPES A "
        "INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS "
        "INNER JOIN DESPES C ON C.PK_DESPES = A.FK_DESPES "
        "INNER JOIN TABUNIDADE D ON D.PK_TABUNIDADE = B.FK_TABUNIDADE "
        "LEFT JOIN TCE_PROTOCOLO E ON E.TABELA = 'DESPES' AND E.CHAVE = CAST(A.PK_DESPES AS VARCHAR(30)) "
        "LEFT JOIN TCE_PROTOCOLO F ON F.TABELA = 'DESPES' AND F.CHAVE = CAST(C.PK_DESPES AS VARCHAR(30)) "
        "WHERE A.PK_DESPES = :FILTRO");
}

QString TEtalvorJsonEstornoEmpenho::GetURI()
{
    return CaminhoEtalvor(LExercicio, QStringLiteral("/execucaoorcamentaria/estornoempenho/enviar"));
}

bool TEtalvorJsonEstornoEmpenho::ValidaDados(int, const QString&, QStringList& aMensagensRetorno)
{
    aMensagensRetorno.clear();
    return true;
}

bool TEtalvorJsonEstornoEmpenho::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                           Json::Value& aJson)
{
    try {
        LExercicio = GetExercicio();
        const TRegistroEtalvor r = RegistroDoDocumento({{QStringLiteral("PK_DESPES")}, {aFiltroRegistro}},
                                                       MontaSQL(aFiltroRegistro),
                                                       {{QStringLiteral("FILTRO"), aFiltroRegistro.trimmed()}});
        if (!r.Encontrado())
            throw std::runtime_error(
                QStringLiteral("estorno PK_DESPES = %1 não encontrado").arg(aFiltroRegistro).toStdString());
        LEmpresa = r.Texto(QStringLiteral("EMPRESA"));

        // The position kept in the protocol row, else the count of reversals up to this one.
        const QString sequencia =
            r.Vazio(QStringLiteral("SEQUENCIA_LANC2")) ? QStringLiteral("SEQUENCIA_LANC") : QStringLiteral("SEQUENCIA_LANC2");
        aJson["dataEstorno"] = Json::Text(r.Data(QStringLiteral("DATAE")));
        aJson["descricaoMotivoEstorno"] = Json::Text(r.Texto(QStringLiteral("PRODU")).left(253));
        aJson["numeroEmpenho"] = Json::Int(r.Inteiro(QStringLiteral("NEMPG_ORIGEM")));
        // Preferring the stored position keeps the number stable when the count would now give
        // another one.
        aJson["numeroEstorno"] = Json::Int(r.Inteiro(sequencia));
        aJson["unidadeOrcamentaria"] = Json::Text(r.UnidadeOrcamentaria(QStringLiteral("CODUNDORC")));
        // The reversing row holds a negative amount: -150.00 is sent as 150.00.
        aJson["valorEstornoEmpenho"] = Json::Amount(-r.Valor(QStringLiteral("VADEM")));
        // Set last, so a build that throws does not move the key to the failed record.
        FChave = aFiltroRegistro;
        return true;
    } catch (const std::exception& e) {
        // Some members may already be in aJson when an error arrives here; the caller has to go by
        // the False result.
        aMensagensRetorno.append(QStringLiteral("Erro ao enviar estorno de empenho: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TEtalvorJsonEstornoEmpenho::GravaProtocolo()
{
    execucao::GravaReciboProtocolo(*Conexao(), QStringLiteral("Estorno de Empenhos"), ReciboDoEnvio());
}
