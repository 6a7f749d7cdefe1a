/*
 * Validates, builds and receipts the reversal of a liquidation. One query text covers two ways of
 * booking the reversal, and both ValidaDados and MontaJson read it through LeRegistro, so they see
 * the same columns. MontaJson also leaves the year, the entity and the key in the object, where
 * the path and the receipt take them from. It has to run before GetURI and GravaProtocolo for each
 * record.
 */
#include "reporting/execucao/EtalvorJsonEstornoLiquidacao.h"

#include "reporting/core/LayoutEtalvor.h"
#include "reporting/execucao/EtalvorExecucaoComum.h"

#include <stdexcept>

namespace {

// One form of the reversal: its reversed liquidation E and where NUMSUB_ORIGEM comes from.
QString SelectEstorno(const QString& aNumsubOrigem, const QString& aJuncaoOrigem, const QString& aCondicao)
{
    // A is the reversing row, B its commitment and E the reversed liquidation. F, G and H are the
    // receipts of B, E and A; being LEFT joins with COALESCE, a missing receipt reads as 'N' and
    // does not drop the record. The three placeholders change only the origin number, the join to
    // E and an extra condition, so both forms return the same columns in the same order, as UNION
    // ALL requires.
    return QStringLiteral(
               "SELECT A.PK_VIEWLIQ, A.DATAE, E.DATAE AS DATAE_ORIGEM, B.NEMPG, A.NUMSUB, %1 AS NUMSUB_ORIGEM, "
               "D.CODETALVOR AS CODUNDORC, A.VADEM, CAST(A.PRODU AS VARCHAR(2048)) AS PRODU, "
               "COALESCE(F.ENVIOU, 'N') AS ENVIOU_EMPENHO, COALESCE(G.ENVIOU, 'N') AS ENVIOU_ORIGEM, "
               "COALESCE(H.ENVIOU, 'N') AS ENVIOU, C.EMPRESA, COALESCE(H.TIPO2, '') AS TIPO2 "
               "FROM VIEWLIQ A "
               "INNER JOIN DESPES B ON B.PK_DESPES = A.FK_DESPES "
               "INNER JOIN DESDIS C ON C.PK_DESDIS = B.FK_DESDIS "
               "INNER JOIN TABUNIDADE D ON D.PK_TABUNIDADE = C.FK_TABUNIDADE "
               "INNER JOIN VIEWLIQ E ON %2 "
               "LEFT JOIN TCE_PROTOCOLO F ON F.TABELA = 'DESPES' AND F.CHAVE = CAST(B.PK_DESPES AS VARCHAR(30)) "
               "LEFT JOIN TCE_PROTOCOLO G ON G.TABELA = 'VIEWLIQ' AND G.CHAVE = CAST(E.PK_VIEWLIQ AS VARCHAR(30)) "
               "LEFT JOIN TCE_PROTOCOLO H ON H.TABELA = 'VIEWLIQ' AND H.CHAVE = CAST(A.PK_VIEWLIQ AS VARCHAR(30)) "
               "WHERE A.PK_VIEWLIQ = :FILTRO%3")
        .arg(aNumsubOrigem, aJuncaoOrigem, aCondicao);
}
} // namespace

// In the first form, a row with NUMSUB 3 and NUMSUBA 1 finds liquidation 1 under the same PKEMP,
// and NUMSUB_ORIGEM is 1. In the second form the link goes through the commitment: B.PKEMPA leads
// to the annulled one, and the number comes from the liquidation found there. Both halves use the
// same :FILTRO name, so one bound value serves them.
QString TEtalvorJsonEstornoLiquidacao::MontaSQL(const QString&)
{
    // 1: reversal inside the same commitment; 2: reversal booked on an annulment commitment, of a
    // liquidation 1 or 2 (with an amount) of the annulled commitment.
    return SelectEstorno(QStringLiteral("A.NUMSUBA"), QStringLiteral("E.NUMSUB = A.NUMSUBA AND E.PKEMP = A.PKEMP"),
                         QString())
        + QStringLiteral(" UNION ALL ")
        + SelectEstorno(QStringLiteral("E.NUMSUB"),
                        QStringLiteral("E.PKEMP = B.PKEMPA AND E.NUMSUB IN (1, 2) AND E.VADEM <> 0"),
                        QStringLiteral(" AND B.TPEM = 'DA'"));
}

QString TEtalvorJsonEstornoLiquidacao::GetURI()
{
    return CaminhoEtalvor(LExercicio, QStringLiteral("/execucaoorcamentaria/estornoliquidacao/enviar"));
}

TRegistroEtalvor TEtalvorJsonEstornoLiquidacao::LeRegistro(const QString& aFiltroRegistro)
{
    return RegistroDoDocumento({{QStringLiteral("PK_VIEWLIQ")}, {aFiltroRegistro}}, MontaSQL(aFiltroRegistro),
                               {{QStringLiteral("FILTRO"), aFiltroRegistro.trimmed()}});
}

// The marks compared with "S" come from the query's COALESCE. A reversal without a receipt reads
// 'N' and passes the first check, whereas an origin without a receipt reads 'N' and is refused by
// the last one, which keeps the sending order: liquidation first, its reversal afterwards.
bool TEtalvorJsonEstornoLiquidacao::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    aMensagensRetorno.clear();
    Verifica(LeRegistro(aFiltroRegistro),
             {{TVerificacao::Igual, "ENVIOU", QStringLiteral("Este empenho já foi enviado!"), "S"},
              {TVerificacao::Vazio, "CODUNDORC", execucao::MensagemSemUnidade()},
              {TVerificacao::Vazio, "PRODU", QStringLiteral("O Motivo da Anulação da liquidação deve ser preenchido!")},
              {TVerificacao::Vazio, "DATAE", QStringLiteral("A Data da anulação deve ser preenchida!")},
              {TVerificacao::Vazio, "VADEM", QStringLiteral("O Valor da anulação deve ser preenchido!")},
              {TVerificacao::Diferente, "ENVIOU_ORIGEM",
               QStringLiteral("A Liquidação de origem deve ser enviada antes da anulação!"), "S"}},
             aMensagensRetorno);
    return aMensagensRetorno.isEmpty();
}

bool TEtalvorJsonEstornoLiquidacao::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                              Json::Value& aJson)
{
    try {
        LExercicio = GetExercicio();
        const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
        // An absent record is turned into an exception so that it takes the same way out as a
        // conversion error: one prefixed message and False.
        if (!r.Encontrado())
            throw std::runtime_error(
                QStringLiteral("estorno PK_VIEWLIQ = %1 não encontrado").arg(aFiltroRegistro).toStdString());
        LEmpresa = r.Texto(QStringLiteral("EMPRESA"));

        // The position kept in the protocol row, else the reversing row's own number.
        const QString sequencial = r.Vazio(QStringLiteral("TIPO2")) ? QStringLiteral("NUMSUB") : QStringLiteral("TIPO2");
        aJson["dataEstorno"] = Json::Text(r.Data(QStringLiteral("DATAE")));
        aJson["dataLiquidacao"] = Json::Text(r.Data(QStringLiteral("DATAE_ORIGEM")));
        aJson["descricaoMotivoEstorno"] = Json::Text(r.Texto(QStringLiteral("PRODU")).left(253));
        aJson["numeroEmpenho"] = Json::Int(r.Inteiro(QStringLiteral("NEMPG")));
        // Two numbers travel together: this one identifies the reversed liquidation, the next one
        // the reversal itself. With origin 1, reversing row 3 and no stored TIPO2, they are 1 and
        // 3; a stored TIPO2 of 2 would make them 1 and 2.
        aJson["sequencialLiquidacao"] = Json::Int(r.Inteiro(QStringLiteral("NUMSUB_ORIGEM")));
        aJson["sequencialEstornoLiquidacao"] = Json::Int(r.Inteiro(sequencial));
        aJson["unidadeOrcamentaria"] = Json::Text(r.UnidadeOrcamentaria(QStringLiteral("CODUNDORC")));
        // Negated because the reversing row carries a negative amount: -80.00 goes out as 80.00.
        aJson["valorEstornoLiquidacao"] = Json::Amount(-r.Valor(QStringLiteral("VADEM")));
        FChave = aFiltroRegistro;
        return true;
    } catch (const std::exception& e) {
        aMensagensRetorno.append(QStringLiteral("Erro ao enviar estorno de liquidação: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TEtalvorJsonEstornoLiquidacao::GravaProtocolo()
{
    execucao::GravaReciboProtocolo(*Conexao(), QStringLiteral("Estorno de Liquidações"), ReciboDoEnvio());
}
