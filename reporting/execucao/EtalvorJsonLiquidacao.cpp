/*
 * Validates, builds and receipts a liquidation together with the documents that support it. The
 * record can be addressed by its own key or, with FPKEMP set, by commitment and liquidation
 * number; MontaSQL and LeRegistro both follow that flag and must stay in step. MontaJson reads the
 * main record, lets DocumentosComprobatorios fill the nested array, and leaves the year, entity
 * and key for GetURI and GravaProtocolo. It has to run before those two for each record.
 */
#include "reporting/execucao/EtalvorJsonLiquidacao.h"

#include "data/CadCli.h"
#include "data/Interposers.h"
#include "platform/db/DbError.h"
#include "platform/rtl/Format.h"
#include "reporting/core/LayoutEtalvor.h"

#include <stdexcept>

TEtalvorJsonLiquidacao::~TEtalvorJsonLiquidacao()
{
    // Only clears the two pointers; the values they point to belong to the JSON document or to a
    // local variable, so nothing is deleted here.
    LiberaObjetos();
}

// The commitment's receipt is joined beside the liquidation's own, because ValidaDados needs both
// marks. Each is a LEFT join read through COALESCE, so a liquidation that was not sent yet still
// comes back, with 'N'.
QString TEtalvorJsonLiquidacao::MontaSQL(const QString&)
{
    QString sql = QStringLiteral(
        "SELECT A.PK_VIEWLIQ, A.PKEMP, A.DATAE, B.NEMPG, A.NUMSUB, D.CODETALVOR AS CODUNDORC, A.VADEM, C.EMPRESA, "
        "COALESCE(E.ENVIOU, 'N') AS ENVIOU, COALESCE(F.ENVIOU, 'N') AS ENVIOU_EMPENHO "
        "FROM VIEWLIQ A "
        "INNER JOIN DESPES B ON B.PK_DESPES = A.FK_DESPES "
        "INNER JOIN DESDIS C ON C.PK_DESDIS = B.FK_DESDIS "
        "INNER JOIN TABUNIDADE D ON D.PK_TABUNIDADE = C.FK_TABUNIDADE "
        "LEFT JOIN TCE_PROTOCOLO E ON E.TABELA = 'VIEWLIQ' AND E.CHAVE = CAST(A.PK_VIEWLIQ AS VARCHAR(30)) "
        "LEFT JOIN TCE_PROTOCOLO F ON F.TABELA = 'DESPES' AND F.CHAVE = CAST(B.PK_DESPES AS VARCHAR(30)) ");
    // A commitment can have several liquidations, so its PKEMP alone does not name one: PKEMP 500
    // needs NUMSUB 2 beside it. This text has two parameters, the other form one, and LeRegistro
    // binds accordingly.
    if (FPKEMP)
        sql += QStringLiteral("WHERE A.PKEMP = :FILTRO AND A.NUMSUB = :NUMLIQ");
    else
        sql += QStringLiteral("WHERE A.PK_VIEWLIQ = :FILTRO");
    return sql;
}

QString TEtalvorJsonLiquidacao::GetURI()
{
    return CaminhoEtalvor(LExercicio, QStringLiteral("/execucaoorcamentaria/liquidacao/enviar"));
}

TRegistroEtalvor TEtalvorJsonLiquidacao::LeRegistro(const QString& aFiltroRegistro)
{
    // The key columns and their values are listed in the same order, PKEMP with the filter and
    // NUMSUB with FNumliq. Changing the condition in MontaSQL means changing this list and the
    // bound parameters too.
    if (FPKEMP)
        return RegistroDoDocumento({{QStringLiteral("PKEMP"), QStringLiteral("NUMSUB")}, {aFiltroRegistro, QString::number(FNumliq)}},
                                   MontaSQL(aFiltroRegistro),
                                   {{QStringLiteral("FILTRO"), aFiltroRegistro}, {QStringLiteral("NUMLIQ"), FNumliq}});
    return RegistroDoDocumento({{QStringLiteral("PK_VIEWLIQ")}, {aFiltroRegistro}}, MontaSQL(aFiltroRegistro),
                               {{QStringLiteral("FILTRO"), aFiltroRegistro}});
}

bool TEtalvorJsonLiquidacao::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    aMensagensRetorno.clear();
    // The first check refuses a second send of the same liquidation; the last one enforces the
    // order commitment, then liquidation. A commitment without a receipt reads as 'N', which
    // differs from "S", and is therefore refused.
    Verifica(LeRegistro(aFiltroRegistro),
             {{TVerificacao::Igual, "ENVIOU", QStringLiteral("Esta liquidação já foi enviada!"), "S"},
              {TVerificacao::Vazio, "CODUNDORC", execucao::MensagemSemUnidade()},
              {TVerificacao::Vazio, "DATAE", QStringLiteral("A Data da liquidação deve ser preenchida!")},
              {TVerificacao::Vazio, "VADEM", QStringLiteral("O Valor da liquidação deve ser preenchido!")},
              {TVerificacao::Diferente, "ENVIOU_EMPENHO",
               QStringLiteral("O Empenho deve ser enviado antes do envio da liquidação!"), "S"}},
             aMensagensRetorno);
    return aMensagensRetorno.isEmpty();
}

bool TEtalvorJsonLiquidacao::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                       Json::Value& aJson)
{
    try {
        LExercicio = GetExercicio();
        const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
        LEmpresa = r.Aparado(QStringLiteral("EMPRESA"));
        // Taken from the record, not from the filter, which holds a PKEMP when FPKEMP is set. The
        // document query and the receipt key both need the liquidation's own key.
        const QString pkViewliq = r.Texto(QStringLiteral("PK_VIEWLIQ"));

        aJson["dataLiquidacao"] = Json::Text(r.Data(QStringLiteral("DATAE")));
        aJson["numeroEmpenho"] = Json::Int(r.Inteiro(QStringLiteral("NEMPG")));
        // The array is created before the call, so a liquidation without documents sends an empty
        // list with a count of 0. The callee receives a reference into aJson, and no other member
        // is added while that reference is in use.
        aJson["documentosComprobatorios"] = Json::Value::array();
        const int quantidade = DocumentosComprobatorios(pkViewliq, aJson["documentosComprobatorios"]);
        // The array and its objects belong to the document from here on.
        LiberaObjetos();
        // The count is the result of the same pass that filled the array, which keeps the two
        // members consistent.
        aJson["quantidadeRegistrosDocumentosComprobatoriosLiquidacao"] = Json::Int(quantidade);
        aJson["sequencialLiquidacao"] = Json::Int(r.Inteiro(QStringLiteral("NUMSUB")));
        // An empty code gives "00000" (the validation refuses it before a send).
        aJson["unidadeOrcamentaria"] = Json::Text(r.Vazio(QStringLiteral("CODUNDORC"))
                                                      ? QStringLiteral("00000")
                                                      : r.UnidadeOrcamentaria(QStringLiteral("CODUNDORC")));
        aJson["valorLiquidacao"] = Json::Amount(r.Valor(QStringLiteral("VADEM")));

        // Stored only after the whole document is built, so an exception above leaves the previous
        // key untouched.
        FChave = pkViewliq;
        return true;
    } catch (const std::exception& e) {
        aMensagensRetorno.append(QStringLiteral("Erro ao enviar liquidação: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// DISTINCT works inside each half, and UNION ALL does not compare the halves: two identical NOTA
// rows give one entry, but the same document present in both tables gives two. The casts bring
// both halves to the same column types. A type that is null or not listed falls to ELSE and
// becomes '14'.
int TEtalvorJsonLiquidacao::DocumentosComprobatorios(const QString& aPkViewliq, Json::Value& aDocumentos)
{
    // Invoices of the liquidation (NOTA) and its other fiscal documents (VIEWLIQ_DOCFISCAL), each part
    // distinct, with the court's document type.
    static const QString sql = QStringLiteral(
        "SELECT DISTINCT "
        "  CASE A.TIPO_PB "
        "    WHEN '1 - Nota Fiscal' THEN '01' "
        "    WHEN '3 - Nota Fiscal Eletrônica Estadual' THEN '02' "
        "    WHEN '7 - Nota Fiscal Eletrônica Municipal' THEN '08' "
        "    WHEN '1 - Recibo Aluguel' THEN '14' "
        "    WHEN '2 - Fatura Telefônica' THEN '18' "
        "    WHEN '3 - Fatura de Energia Elétrica' THEN '18' "
        "    WHEN '4 - Fatura de Água' THEN '18' "
        "    WHEN '5 - Cupom Fiscal' THEN '10' "
        "    WHEN '6 - Despesas Bancárias' THEN '17' "
        "    WHEN '99 - Outros' THEN '14' "
        "    ELSE '14' END AS TIPO_DOCUMENTO, "
        "  CAST(A.NOTA AS VARCHAR(60)) AS NOTA, "
        "  CAST(COALESCE(A.NFE_CHAVE_ACESSO, A.CHAVE_NOTA) AS VARCHAR(60)) AS CHAVE_NOTA, "
        "  CAST(A.DTLAN AS TIMESTAMP) AS DTLAN, "
        "  CAST(A.VALOR AS DOUBLE PRECISION) AS VALOR "
        "FROM NOTA A "
        "INNER JOIN VIEWLIQ B ON B.PKEMP = A.PKEMP AND B.NUMSUB = A.NUMSUB "
        "INNER JOIN DESPES C ON C.PK_DESPES = B.FK_DESPES "
        "INNER JOIN DESDIS D ON D.PK_DESDIS = C.FK_DESDIS "
        "WHERE B.PK_VIEWLIQ = :PK_VIEWLIQ "
        "UNION ALL "
        "SELECT DISTINCT "
        "  CASE A.TIPODOC "
        "    WHEN 1 THEN '14' WHEN 2 THEN '18' WHEN 3 THEN '18' WHEN 4 THEN '18' "
        "    WHEN 5 THEN '10' WHEN 6 THEN '17' WHEN 99 THEN '14' "
        "    ELSE '14' END AS TIPO_DOCUMENTO, "
        "  CAST(CAST(A.NUMDOC AS VARCHAR(20)) AS VARCHAR(60)) AS NOTA, "
        "  CAST('' AS VARCHAR(60)) AS CHAVE_NOTA, "
        "  CAST(A.DATADOC AS TIMESTAMP) AS DTLAN, "
        "  CAST(A.VALORDOC AS DOUBLE PRECISION) AS VALOR "
        "FROM VIEWLIQ_DOCFISCAL A "
        "INNER JOIN VIEWLIQ B ON B.PK_VIEWLIQ = A.FK_VIEWLIQ "
        "INNER JOIN DESPES C ON C.PK_DESPES = B.FK_DESPES "
        "INNER JOIN DESDIS D ON D.PK_DESDIS = C.FK_DESDIS "
        "WHERE B.PK_VIEWLIQ = :PK_VIEWLIQ");

    // Keeps the array under construction reachable through the member; MontaJson clears it once
    // the call returns.
    FJArrayDocumento = &aDocumentos;
    return ParaCadaRegistro(sql, {{QStringLiteral("PK_VIEWLIQ"), aPkViewliq}},
                            QStringLiteral("documento da liquidação PK_VIEWLIQ ") + aPkViewliq,
                            [&](const TRegistroEtalvor& d) {
                                Json::Value documento = Json::Value::object();
                                FJObjDocumento = &documento;
                                documento["dataDocumento"] = Json::Text(d.Data(QStringLiteral("DTLAN")));
                                documento["chaveAcesso"] = Json::Text(d.Texto(QStringLiteral("CHAVE_NOTA")));
                                documento["numeroDocumento"] = Json::Text(d.Texto(QStringLiteral("NOTA")));
                                documento["valorDocumento"] = Json::Amount(d.Valor(QStringLiteral("VALOR")));
                                // The query gives the type as two-character text, but it is sent
                                // as an integer, so '08' becomes 8 and '14' stays 14.
                                documento["codigoTipoDocumento"] = Json::Int(d.Inteiro(QStringLiteral("TIPO_DOCUMENTO")));
                                aDocumentos.push_back(std::move(documento));
                                // The local value has just been moved from and ends with this
                                // call, so the pointer is moved to the element now in the array. A
                                // later push_back may relocate the elements, which is why the
                                // pointer is set anew for each record.
                                FJObjDocumento = &aDocumentos.back();
                            });
}

void TEtalvorJsonLiquidacao::GravaProtocolo()
{
    // The receipt data comes from the object's state, so this belongs after a successful MontaJson
    // for the same record.
    execucao::GravaReciboProtocolo(*Conexao(), QStringLiteral("Liquidações"), ReciboDoEnvio());
}

// Can be called repeatedly: MontaJson calls it after the array is filled and the destructor calls
// it again. It drops the references without touching the document.
void TEtalvorJsonLiquidacao::LiberaObjetos()
{
    FJObjDocumento = nullptr;
    FJArrayDocumento = nullptr;
}
