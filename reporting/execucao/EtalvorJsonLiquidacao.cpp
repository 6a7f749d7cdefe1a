#include "reporting/execucao/EtalvorJsonLiquidacao.h"

#include "data/CadCli.h"
#include "data/Interposers.h"
#include "platform/db/DbError.h"
#include "platform/rtl/Format.h"
#include "reporting/core/LayoutEtalvor.h"

#include <stdexcept>

namespace execucao {

QString TRegistro::Texto(const QString& aColuna) const
{
    return dbvalue::toString(Valor(aColuna));
}

qint64 TRegistro::Inteiro(const QString& aColuna) const
{
    const QVariant v = Valor(aColuna);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return StrToInt64(v.toString().trimmed());
    return dbvalue::toInt64(v);
}

Decimal TRegistro::Valor2(const QString& aColuna) const
{
    return dbvalue::toDecimal(Valor(aColuna), 2);
}

QString TRegistro::Data(const QString& aColuna) const
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), dbvalue::toDateTime(Valor(aColuna)));
}

QString TRegistro::UnidadeOrcamentaria(const QString& aColuna) const
{
    const QString codigo = Aparado(aColuna);
    const qint64 numero = codigo.isEmpty() ? 0 : StrToInt64(codigo);
    return QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0'));
}

TRegistro RegistroAtual(DataSet& aDados)
{
    TRegistro r;
    if (!aDados.Active() || aDados.IsEmpty())
        return r;
    for (Field* f : aDados.AllFields())
        r.Define(f->FieldName(), f->Value());
    return r;
}

TRegistro LeRegistroCache(MemDataSet* aCache, const QString& aCampo, const QString& aChave,
                          const std::function<TRegistro()>& aConsulta)
{
    if (!aCache || !aCache->Active())
        return aConsulta();
    aCache->SetFilter([aCampo, aChave](DataSet& d) { return d.FieldByName(aCampo).AsString() == aChave; });
    aCache->First();
    return RegistroAtual(*aCache);
}

} // namespace execucao

using execucao::TRegistro;

TEtalvorJsonLiquidacao::~TEtalvorJsonLiquidacao()
{
    LiberaObjetos();
}

QString TEtalvorJsonLiquidacao::MontaSQL(const QString&)
{
    QString sql = QStringLiteral(
        "SELECT A.PK_VIEWLIQ, A.DATAE, B.NEMPG, A.NUMSUB, D.CODETALVOR AS CODUNDORC, A.VADEM, C.EMPRESA, "
        "COALESCE(E.ENVIOU, 'N') AS ENVIOU, COALESCE(F.ENVIOU, 'N') AS ENVIOU_EMPENHO "
        "FROM VIEWLIQ A "
        "INNER JOIN DESPES B ON B.PK_DESPES = A.FK_DESPES "
        "INNER JOIN DESDIS C ON C.PK_DESDIS = B.FK_DESDIS "
        "INNER JOIN TABUNIDADE D ON D.PK_TABUNIDADE = C.FK_TABUNIDADE "
        "LEFT JOIN TCE_PROTOCOLO E ON E.TABELA = 'VIEWLIQ' AND E.CHAVE = CAST(A.PK_VIEWLIQ AS VARCHAR(30)) "
        "LEFT JOIN TCE_PROTOCOLO F ON F.TABELA = 'DESPES' AND F.CHAVE = CAST(B.PK_DESPES AS VARCHAR(30)) ");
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

TRegistro TEtalvorJsonLiquidacao::LeRegistro(const QString& aFiltroRegistro)
{
    return execucao::LeRegistroCache(FDMQry.get(), QStringLiteral("PK_VIEWLIQ"), aFiltroRegistro, [&] {
        TFDQuery q;
        ParamList parametros{{QStringLiteral("FILTRO"), aFiltroRegistro}};
        if (FPKEMP)
            parametros.emplace_back(QStringLiteral("NUMLIQ"), FNumliq);
        AbreQuery(q, MontaSQL(aFiltroRegistro), parametros);
        q.First();
        return execucao::RegistroAtual(q);
    });
}

bool TEtalvorJsonLiquidacao::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    aMensagensRetorno.clear();
    const TRegistro r = LeRegistro(aFiltroRegistro);
    if (r.Aparado(QStringLiteral("ENVIOU")) == QLatin1String("S"))
        aMensagensRetorno.append(QStringLiteral("Esta liquidação já foi enviada!"));
    if (r.Aparado(QStringLiteral("CODUNDORC")).isEmpty())
        aMensagensRetorno.append(execucao::MensagemSemUnidade());
    if (r.Aparado(QStringLiteral("DATAE")).isEmpty())
        aMensagensRetorno.append(QStringLiteral("A Data da liquidação deve ser preenchida!"));
    if (r.Aparado(QStringLiteral("VADEM")).isEmpty())
        aMensagensRetorno.append(QStringLiteral("O Valor da liquidação deve ser preenchido!"));
    if (r.Aparado(QStringLiteral("ENVIOU_EMPENHO")) != QLatin1String("S"))
        aMensagensRetorno.append(QStringLiteral("O Empenho deve ser enviado antes do envio da liquidação!"));
    return aMensagensRetorno.isEmpty();
}

bool TEtalvorJsonLiquidacao::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                       Json::Value& aJson)
{
    try {
        LExercicio = GetExercicio();
        const TRegistro r = LeRegistro(aFiltroRegistro);
        LEmpresa = r.Aparado(QStringLiteral("EMPRESA"));
        const QString pkViewliq = r.Texto(QStringLiteral("PK_VIEWLIQ"));

        aJson["dataLiquidacao"] = Json::Text(r.Data(QStringLiteral("DATAE")));
        aJson["numeroEmpenho"] = Json::Int(r.Inteiro(QStringLiteral("NEMPG")));
        aJson["documentosComprobatorios"] = Json::Value::array();
        const int quantidade = DocumentosComprobatorios(pkViewliq, aJson["documentosComprobatorios"]);
        // The array and its objects belong to the document from here on.
        LiberaObjetos();
        aJson["quantidadeRegistrosDocumentosComprobatoriosLiquidacao"] = Json::Int(quantidade);
        aJson["sequencialLiquidacao"] = Json::Int(r.Inteiro(QStringLiteral("NUMSUB")));
        aJson["unidadeOrcamentaria"] = Json::Text(r.UnidadeOrcamentaria(QStringLiteral("CODUNDORC")));
        aJson["valorLiquidacao"] = Json::Amount(r.Valor2(QStringLiteral("VADEM")));

        FChave = pkViewliq;
        return true;
    } catch (const std::exception& e) {
        aMensagensRetorno.append(QStringLiteral("Erro ao enviar liquidação: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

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

    TFDQuery q;
    AbreQuery(q, sql, {{QStringLiteral("PK_VIEWLIQ"), aPkViewliq}});

    FJArrayDocumento = &aDocumentos;
    int quantidade = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistro d = execucao::RegistroAtual(q);
        Json::Value documento = Json::Value::object();
        FJObjDocumento = &documento;
        documento["dataDocumento"] = Json::Text(d.Data(QStringLiteral("DTLAN")));
        documento["chaveAcesso"] = Json::Text(d.Texto(QStringLiteral("CHAVE_NOTA")));
        documento["numeroDocumento"] = Json::Text(d.Texto(QStringLiteral("NOTA")));
        documento["valorDocumento"] = Json::Amount(d.Valor2(QStringLiteral("VALOR")));
        documento["codigoTipoDocumento"] = Json::Int(d.Inteiro(QStringLiteral("TIPO_DOCUMENTO")));
        aDocumentos.push_back(std::move(documento));
        FJObjDocumento = &aDocumentos.back();
        ++quantidade;
    }
    return quantidade;
}

void TEtalvorJsonLiquidacao::GravaProtocolo()
{
    TReciboProtocolo recibo;
    recibo.Chave = FChave;
    if (const auto empresa = TryStrToInt(LEmpresa))
        recibo.Empresa = *empresa;
    recibo.Exercicio = LExercicio;
    recibo.CodigoRegistro = FCodigoRegistroETalvor;
    recibo.IdRemessa = FIDRemessaETalvor;
    recibo.Usuario = FZomp_Usuario;
    recibo.Homologa = FHomologa;
    execucao::GravaReciboProtocolo(*Conexao(), QStringLiteral("Liquidações"), recibo);
}

void TEtalvorJsonLiquidacao::LiberaObjetos()
{
    FJObjDocumento = nullptr;
    FJArrayDocumento = nullptr;
}
