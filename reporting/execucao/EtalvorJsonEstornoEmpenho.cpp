#include "reporting/execucao/EtalvorJsonEstornoEmpenho.h"

#include "data/Interposers.h"
#include "reporting/core/LayoutEtalvor.h"
#include "reporting/execucao/EtalvorJsonEstornoComum.h"

#include <stdexcept>

QString TEtalvorJsonEstornoEmpenho::MontaSQL(const QString&)
{
    return QStringLiteral(
        "SELECT D.CODETALVOR AS CODUNDORC, C.NEMPG AS NEMPG_ORIGEM, A.NEMPG, A.DATAE, "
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
        TRegistroEstorno r(FDMQry.get(), QStringLiteral("PK_DESPES"), aFiltroRegistro, [&](TFDQuery& q) {
            AbreQuery(q, MontaSQL(aFiltroRegistro), {{QStringLiteral("FILTRO"), aFiltroRegistro.trimmed()}});
        });
        if (!r.Encontrado())
            throw std::runtime_error(
                QStringLiteral("estorno PK_DESPES = %1 não encontrado").arg(aFiltroRegistro).toStdString());
        LEmpresa = r.Texto(QStringLiteral("EMPRESA"));

        const QString seq2 = r.Texto(QStringLiteral("SEQUENCIA_LANC2")).trimmed();
        const QString numeroEstorno = seq2.isEmpty() ? r.Texto(QStringLiteral("SEQUENCIA_LANC")) : seq2;

        aJson["dataEstorno"] = Json::Text(r.Data(QStringLiteral("DATAE")));
        aJson["descricaoMotivoEstorno"] = Json::Text(r.Texto(QStringLiteral("PRODU")).left(253));
        aJson["numeroEmpenho"] = Json::Int(InteiroDoCampo(r.Texto(QStringLiteral("NEMPG_ORIGEM")), QStringLiteral("NEMPG_ORIGEM")));
        aJson["numeroEstorno"] = Json::Int(InteiroDoCampo(numeroEstorno, QStringLiteral("numeroEstorno")));
        aJson["unidadeOrcamentaria"] = Json::Text(UnidadeOrcamentaria5(r.Texto(QStringLiteral("CODUNDORC")), QStringLiteral("CODUNDORC")));
        aJson["valorEstornoEmpenho"] = Json::Amount(-r.Valor(QStringLiteral("VADEM")));
        FChave = aFiltroRegistro;
        return true;
    } catch (const std::exception& e) {
        aMensagensRetorno.append(QStringLiteral("Erro ao enviar estorno de empenho: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TEtalvorJsonEstornoEmpenho::GravaProtocolo()
{
    GravaReciboEstorno(*Conexao(), QStringLiteral("Estorno de Empenhos"),
                       {FChave, LEmpresa, QString(), FCodigoRegistroETalvor, FIDRemessaETalvor, FZomp_Usuario, FHomologa});
}
