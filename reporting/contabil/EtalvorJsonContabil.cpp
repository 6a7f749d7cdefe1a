/*
 * Turns a month number into its first and last day within the client's exercise, as dates or as
 * quoted text, and builds the JSON object of one public-debt contract from a query row. The debt
 * object gets its documents from a second query on the contract code, each file encoded as Base64.
 * A month out of range raises, while a contract without documents only adds to the caller's
 * message list and still yields an object.
 */
#include "reporting/contabil/EtalvorJsonContabil.h"

#include "data/FuncoesGerais.h"
#include "data/Interposers.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

#include <QBuffer>

namespace {
#define Q QStringLiteral

const QString kLinhaErro = Q("---------------------------------- ERRO ----------------------------------");
const QString kLinhaFim = QString(76, u'-');
} // namespace

void TEtalvorJsonContabil::ErroConta(QStringList& aMensagens, const QString& aConta, const QString& aMotivo)
{
    aMensagens << QuebraLinha() + kLinhaErro << Q("Conta: ") + aConta + aMotivo
               << Q("Faça os ajustes necessarios no cadastro da conta bancaria") << kLinhaFim;
}

QDate TEtalvorJsonContabil::DataInicio(const QString& aFiltroRegistro)
{
    const QDate d(GetExercicio(), StrToInt(aFiltroRegistro.trimmed()), 1);
    // Month 0 or 13 gives an invalid QDate, so it raises here instead of reaching a query as an
    // empty date.
    if (!d.isValid())
        throw ConvertError(Q("'%1' is not a valid month").arg(aFiltroRegistro));
    return d;
}

QDate TEtalvorJsonContabil::DataFim(const QString& aFiltroRegistro)
{
    const QDate d = DataInicio(aFiltroRegistro);
    // The start date is already day 1, so one day less is added: 1 February 2024 plus 28 gives 29
    // February.
    return d.addDays(d.daysInMonth() - 1);
}

QString TEtalvorJsonContabil::GetDataInicio(const QString& aFiltroRegistro)
{
    return QuotedStr(DataInicio(aFiltroRegistro).toString(Q("dd.MM.yyyy")));
}

QString TEtalvorJsonContabil::GetDataFim(const QString& aFiltroRegistro)
{
    return QuotedStr(DataFim(aFiltroRegistro).toString(Q("dd.MM.yyyy")));
}

Json::Value TEtalvorJsonContabil::ObjetoDivida(const TRegistroEtalvor& r, QStringList& aMensagens, int* aQtdDocumentos)
{
    // Zeroed first because MontaDocumentosDivida, which sets the count, is skipped when CODIGO is
    // empty; the caller then reads 0 and not an old value.
    if (aQtdDocumentos)
        *aQtdDocumentos = 0;
    Json::Value d = Json::Value::object();
    d["dataContrato"] = r.Vazio(Q("DTASSI")) ? Json::Value(nullptr) : Json::Text(r.Data(Q("DTASSI")));
    d["dataLeiAutorizativa"] = r.Vazio(Q("LEI_DATA")) ? Json::Value(nullptr) : Json::Text(r.Data(Q("LEI_DATA")));
    d["descricaoEmenta"] = Json::Text(r.Texto(Q("OBJETODIVIDA")).left(255));
    if (!r.Vazio(Q("CODIGO")))
        d["documentos"] =
            MontaDocumentosDivida(r.Texto(Q("CODIGO")), r.Texto(Q("CONTRATO")), aMensagens, aQtdDocumentos);
    d["numeroCnpjContratado"] = Json::Text(PegaNumero(r.Texto(Q("CNPJ"))));
    d["numeroContrato"] = Json::Text(r.Texto(Q("CONTRATO")));
    d["numeroLeiAutorizativa"] = Json::Text(r.Texto(Q("LEI")));
    d["tipoDivida"] = Json::Int(r.Inteiro(Q("TIPO")));
    d["valorAutorizado"] = Json::Amount(r.Valor(Q("SALDO_INICIAL")));
    d["valorContratado"] = Json::Amount(r.Valor(Q("SALDO_INICIAL")));
    return d;
}

Json::Value TEtalvorJsonContabil::MontaDocumentosDivida(const QString& aCodigo, const QString& aContrato,
                                                        QStringList& aMensagens, int* aQtdDocumentos)
{
    Json::Value documentos = Json::Value::array();
    TFDQuery q;
    // The CONTROLE test sits in the join, so a document whose model is not a contract one is still
    // returned, only with a null TITULO. A null CONTROLE counts as LICITACAO and does not match.
    AbreQuery(q,
              Q("SELECT D.ARQDIGITAL, D.TPARQDIGITAL, M.TITULO FROM DOCUMENTOS_RTF D "
                "LEFT JOIN MODELO_RTF M ON M.CODIGO = D.TIPO AND COALESCE(M.CONTROLE, 'LICITACAO') = 'CONTRATO' "
                "WHERE D.CHAVE = :CHAVE AND D.TERMO IS NULL ORDER BY D.PK_DOCUMENTOS_RTF"),
              {{Q("CHAVE"), aCodigo}});
    // Counts rows before those without a file are skipped: three rows with one empty give 3 here
    // and two array entries.
    if (aQtdDocumentos)
        *aQtdDocumentos = q.RecordCount();
    if (q.IsEmpty()) {
        aMensagens.append(QuebraLinha() + Q("Não foi encontrado nenhum Documento para o Contrato(") + aCodigo
                          + Q(") da divida!") + QuebraLinha()
                          + Q("    -- Informe o Tipo de documento em -> Modulo Compras/Contas -> Cadastro de Contratos "
                              "-> Imprimir. -> ")
                          + Q(" Documentos Personalizados -> Cadastro de Modelo de documento -> Tipo de Documento"));
        return documentos;
    }
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = TRegistroEtalvor::DaLinhaAtual(q, Q("Documento do contrato ") + aCodigo);
        QByteArray arquivo = r.Parametro(Q("ARQDIGITAL")).toByteArray();
        if (arquivo.isEmpty())
            continue;
        // QBuffer reads arquivo in place, so the byte array has to stay alive and unchanged until
        // the encoding is done.
        QBuffer buffer(&arquivo);
        Json::Value doc = Json::Value::object();
        doc["arquivo"] = Json::Text(StreamParaBase64(&buffer));
        doc["nomeArquivo"] =
            Json::Text(aContrato + Q(" - ") + r.Texto(Q("TITULO")) + u'.' + r.Texto(Q("TPARQDIGITAL")));
        documentos.push_back(std::move(doc));
    }
    return documentos;
}
