/*
 * Builds the court document of a work's measurement and records its receipt. ValidaDados only asks
 * whether the record can be read; MontaJson reads it again, fills the JSON and, in the second
 * layout, adds the documents and their count. Both go through LeRegistro, so they agree on what
 * counts as found. MontaJson also sets LExercicio, which GetURI needs to choose the path, and
 * FChave, the key of the measurement being sent.
 */
#include "reporting/atos/EtalvorJsonContratoMedicao.h"

#include "data/FuncoesGerais.h"
#include "reporting/core/LayoutEtalvor.h"

namespace {

#define Q QStringLiteral

// One row per contract of the work; the first contract by key gives the document.
const QString kMedicao =
    Q("SELECT A.PK_CADOBRAMEDICAO, D.CODIGO, D.CONTRATONUM, D.CONTRATO_XML, D.ANO, A.SEQMEDOBRA,"
      " EXTRACT(MONTH FROM A.DTMED) AS MES, EXTRACT(YEAR FROM A.DTMED) AS ANO_CONV, A.DTMED, A.VALOR"
      " FROM CADOBRAMEDICAO A"
      " INNER JOIN CADOBRA B ON A.FK_CADOBRA = B.PK_CADOBRA"
      " INNER JOIN CONTRATOS_OBRA C ON C.FK_CADOBRA = B.PK_CADOBRA"
      " INNER JOIN CONTRATOS D ON C.FK_CONTRATOS = D.PK_CONTRATOS"
      " LEFT JOIN CADLICITACAO E ON D.FK_CADLICITACAO = E.PK_CADLICITACAO"
      " WHERE A.PK_CADOBRAMEDICAO = :CHAVE ORDER BY D.PK_CONTRATOS");

// The documents come from every contract linked to the work, not just the one that gives the
// number. The tests on CODIGO_TCE also drop documents without a matching model, despite the LEFT
// JOIN. A document must carry the measurement's own date and belong to no term.
const QString kDocumentos =
    Q("SELECT D.ARQDIGITAL, D.TPARQDIGITAL, D.TITULO, M.CODIGO_TCE FROM DOCUMENTOS_RTF D"
      " LEFT JOIN MODELO_RTF M ON M.CODIGO = D.TIPO AND (COALESCE(M.CONTROLE, 'LICITACAO') = 'CONTRATO')"
      " INNER JOIN CONTRATOS CONT ON D.CHAVE = CONT.CODIGO"
      " INNER JOIN CONTRATOS_OBRA CO ON CO.CONTRATO = CONT.CODIGO"
      " INNER JOIN CADOBRA CA ON CA.SEQUENCIAL = CO.CODOBRA"
      " INNER JOIN CADOBRAMEDICAO CD ON CD.FK_CADOBRA = CA.PK_CADOBRA"
      " WHERE D.DATADOC = CD.DTMED AND CD.PK_CADOBRAMEDICAO = :CHAVE"
      " AND D.termo IS NULL AND COALESCE(M.CODIGO_TCE,'') <> '' AND M.CODIGO_TCE = '60' ");

const QString kSemDocumento =
    Q("\r-Não foi encontrado nenhum documento referente a medição no contrato !\r    -- Crie um Modelo de documento com o "
      "tipo 60 em  -> Modulo Compras/Contas -> Cadastro Contratos -> Imprimir. ->  Documentos Personalizados -> "
      "Cadastro de Modelo de documento -> Criar um documento e depois gerar docmento para contrato com a mesma data da "
      "medição");

} // namespace

QString TEtalvorJsonContratoMedicao::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/atosjuridicos/medicaoContrato/enviar"));
}

TRegistroEtalvor TEtalvorJsonContratoMedicao::LeRegistro(const QString& aFiltroRegistro)
{
    return RegistroDoDocumento({{Q("PK_CADOBRAMEDICAO")}, {aFiltroRegistro}}, kMedicao, {{Q("CHAVE"), aFiltroRegistro}});
}

// The inner joins of kMedicao give no row for a work without a contract, hence the two causes in
// one message. The list is not cleared here, so the message joins those already present.
bool TEtalvorJsonContratoMedicao::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    if (LeRegistro(aFiltroRegistro).Encontrado())
        return true;
    aMensagensRetorno.append(Q("\r-Medição não encontrada ou obra sem contrato (PK_CADOBRAMEDICAO ") + aFiltroRegistro
                             + u')');
    return false;
}

bool TEtalvorJsonContratoMedicao::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                            Json::Value& aJson)
{
    aMensagensRetorno.clear();
    try {
        LExercicio = GetExercicio();
        const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
        if (!r.Encontrado()) {
            // Called for its message alone; the build fails whatever it returns.
            ValidaDados(0, aFiltroRegistro, aMensagensRetorno);
            return false;
        }
        FChave = aFiltroRegistro;
        const bool v2 = LayoutV2(LExercicio);
        // The month is padded to two digits, so March 2025 gives "202503" and not "20253".
        aJson["anoMes"] = Json::Text(r.Texto(Q("ANO_CONV")) + ZerosEsquerda(2, r.Texto(Q("MES"))));
        aJson["data"] = Json::Text(r.Data(Q("DTMED")));
        Json::Value documentos = Json::Value::array();
        if (v2)
            documentos = DocumentosArmazenados(kDocumentos, {{Q("CHAVE"), aFiltroRegistro}}, kSemDocumento, aMensagensRetorno);
        // Counted before the list is moved into aJson, because a moved-from value no longer tells
        // its size.
        const auto nDocumentos = documentos.size();
        if (v2)
            aJson["documentos"] = std::move(documentos);
        aJson["numero"] = Json::Int(r.Inteiro(Q("SEQMEDOBRA")));
        // An empty ANO is passed on as 0 instead of stopping the build.
        aJson["numeroContratoAditivo"] = Json::Text(contratos::NumeroContratoMedicao(
            r.Texto(Q("CONTRATO_XML")), int(r.InteiroOpcional(Q("ANO")).value_or(0)), r.Texto(Q("CONTRATONUM")),
            r.Texto(Q("CODIGO"))));
        if (v2)
            aJson["quantidadeRegistrosDocumentoMedicao"] = Json::Int(qint64(nDocumentos));
        aJson["valor"] = Json::Amount(r.Valor(Q("VALOR")));
        Progresso(1, 1, Q("Exportando Medição dos Contratos..."));
        return true;
    } catch (const std::exception& e) {
        aMensagensRetorno.append(Q("\rErro Medição Contrato: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TEtalvorJsonContratoMedicao::GravaProtocolo()
{
    GravaReciboAtos(Q("Medição Contrato"), ReciboDoEnvio());
}
