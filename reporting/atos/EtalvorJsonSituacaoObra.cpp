/*
 * Builds the monthly JSON of works situations for one entity and records its receipt. MontaJson
 * and ValidaDados both read the filter through LePeriodo, which leaves the year and month in FAno
 * and FMes; the query, the document's anoMes and GravaProtocolo then reuse those two fields.
 * GravaProtocolo therefore belongs after a build or a validation on the same object. LExercicio,
 * set at the start of MontaJson, decides both the tag name of the situation type and the address
 * GetURI returns.
 */
#include "reporting/atos/EtalvorJsonSituacaoObra.h"

#include "data/FuncoesGerais.h"
#include "data/Interposers.h"
#include "reporting/core/LayoutEtalvor.h"

namespace {

#define Q QStringLiteral

// The contract value is worked out as of each situation: amendments with DTLAN after DT_SITUACAO
// are left out, and COALESCE turns the null sum of a contract without amendments into 0, since
// null would fail the comparison. A 300000 contract with a 40000 amendment counts only from that
// amendment's date on. A work linked to two contracts gives a row for each one that passes.
const QString kSituacoes =
    Q("SELECT A.TIPO_SITUACAO, A.DT_SITUACAO, D.CONTRATO_XML, A.DESC_SITUACAO, A.MOTIVO, D.CODIGO, D.CONTRATONUM, D.ANO"
      " FROM CADOBRA_SITUACAO A"
      " INNER JOIN CADOBRA B ON A.FK_CADOBRA = B.PK_CADOBRA"
      " INNER JOIN CONTRATOS_OBRA C ON C.FK_CADOBRA = B.PK_CADOBRA"
      " INNER JOIN CONTRATOS D ON C.FK_CONTRATOS = D.PK_CONTRATOS AND B.EMPRESA = D.EMPRESA"
      " LEFT JOIN CADLICITACAO E ON D.FK_CADLICITACAO = E.PK_CADLICITACAO"
      " WHERE B.EMPRESA = :EMPRESA"
      " AND ( D.VALCON + COALESCE(( SELECT SUM(CA.VALOR) FROM CONTRATOSADITAMENTO CA"
      " WHERE CA.FK_CONTRATOS = D.PK_CONTRATOS AND CA.DTLAN <= A.DT_SITUACAO ), 0)) >= :VALOR_MINIMO"
      " AND EXTRACT(MONTH FROM A.DT_SITUACAO) = :MES AND EXTRACT(YEAR FROM A.DT_SITUACAO) = :ANO"
      " ORDER BY A.DT_SITUACAO, A.PK_CADOBRA_SITUACAO, D.PK_CONTRATOS");

} // namespace

QString TEtalvorJsonSituacaoObra::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/atosjuridicos/situacaoObraServicoEngenharia/enviar"),
                          Q("/v2/atosjuridicos/situacaocontrato/enviar"));
}

bool TEtalvorJsonSituacaoObra::LePeriodo(const QString& aFiltroRegistro)
{
    FAno = aFiltroRegistro.mid(0, 4);
    FMes = aFiltroRegistro.mid(4, 2);
    bool anoOk = false, mesOk = false;
    FAno.toInt(&anoOk);
    const int mes = FMes.toInt(&mesOk);
    // mid() cuts the month to two characters, so the size limit is what refuses "2026123" instead
    // of reading it as month 12. "20265" gives 2026 and 5; "202605" is refused for its leading
    // zero.
    return FAno.size() == 4 && anoOk && mesOk && !FMes.startsWith(u'0') && mes >= 1 && mes <= 12
        && aFiltroRegistro.size() <= 6;
}

bool TEtalvorJsonSituacaoObra::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    if (LePeriodo(aFiltroRegistro))
        return true;
    aMensagensRetorno.append(Q("\rSituação Obra: período inválido (\"") + aFiltroRegistro
                             + Q("\"); informe o ano e o mês, por exemplo 20265"));
    return false;
}

bool TEtalvorJsonSituacaoObra::MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                         Json::Value& aJson)
{
    aMensagensRetorno.clear();
    try {
        LExercicio = GetExercicio();
        if (!LePeriodo(aFiltroRegistro)) {
            // Called only for its message: the filter is already known to be refused.
            ValidaDados(aEntidade, aFiltroRegistro, aMensagensRetorno);
            return false;
        }
        FChave = QString::number(aEntidade);
        const QString chaveTipo = LayoutV2(LExercicio) ? Q("tipoSituacaoOcorrenciaContrato") : Q("tipoSituacaoObra");
        TFDQuery q;
        AbreQuery(q, kSituacoes,
                  {{Q("EMPRESA"), aEntidade}, {Q("VALOR_MINIMO"), kValorMinimoObra}, {Q("MES"), FMes.toInt()},
                   {Q("ANO"), FAno.toInt()}});
        Json::Value situacoes = Json::Value::array();
        for (q.First(); !q.Eof(); q.Next()) {
            const TRegistroEtalvor r = Linha(q, Q("situação da obra"));
            Json::Value s = Json::Value::object();
            s["numeroContratoAditivo"] = Json::Text(contratos::NumeroContratoSituacao(
                r.Texto(Q("CONTRATO_XML")), int(r.InteiroOpcional(Q("ANO")).value_or(0)), r.Texto(Q("CONTRATONUM")),
                r.Texto(Q("CODIGO"))));
            s[chaveTipo.toStdString()] = Json::Text(PegaNumero(r.Texto(Q("TIPO_SITUACAO"))));
            situacoes.push_back(std::move(s));
            Progresso(q.RecordCount(), q.RecNo(), Q("Exportando Situações das Obras..."));
        }
        // Only the document pads the month; FMes stays unpadded for the receipt's Tipo2.
        aJson["anoMes"] = Json::Text(FAno + ZerosEsquerda(2, FMes));
        aJson["situacoes"] = std::move(situacoes);
        return true;
    } catch (const std::exception& e) {
        aMensagensRetorno.append(Q("\rErro Situação Obra: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TEtalvorJsonSituacaoObra::GravaProtocolo()
{
    TReciboProtocolo recibo = ReciboDoEnvio();
    recibo.Tipo1 = FAno;
    recibo.Tipo2 = FMes;
    GravaReciboAtos(Q("Situação da Obra ou Serviço de Engenharia"), recibo);
}
