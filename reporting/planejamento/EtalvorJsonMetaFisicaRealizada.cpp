/*
 * Builds the JSON of achieved goals from two queries: one row for the plan, then one row per
 * action for the list. MontaJson reads the exercise, picks the plan, keeps its key in FChave for
 * the receipt and hands the list to Metas. Problems in an action are gathered as messages while
 * reading goes on, so a single run reports them together. The document counts as ready only if the
 * message list ends empty. GetURI works from LExercicio, which MontaJson sets.
 */
#include "reporting/planejamento/EtalvorJsonMetaFisicaRealizada.h"

#include "data/Interposers.h"
#include "reporting/core/LayoutEtalvor.h"
#include "reporting/planejamento/SqlPlanejamento.h"

namespace {
#define Q QStringLiteral
using namespace planejamento;

// The text ends inside its WHERE clause: MontaJson appends either an ORDER BY or a further AND
// condition, so no other clause may follow here. The CADCLI subquery must yield a single row.
const QString kPlano = Q("SELECT A.PK_PPA_CADASTRO, A.ANOINI, (SELECT MEXER FROM CADCLI) AS ANOATUAL, A.ANOFIM, A.LEI"
                         " FROM PPA_CADASTRO A WHERE A.MODULO = 'PPA' AND A.TIPO_LANC = 'NV'");

// The plan's actions with a court action code, each with the sum of its twelve months achieved (0
// without a row of achievements). Rows that differ only in columns not read are one action.
const QString kMetas =
    Q("SELECT DISTINCT COALESCE(D.TIPOACAO, '') AS TIPOACAO, SUBSTRING(A.PROJATIV FROM 2 FOR 3) AS CODACAO, B.NOME,"
      " C.DESCRICAO, (SELECT MEXER FROM CADCLI) AS ANO_ATUAL, A.PROJATIV,"
      " COALESCE(F.INDICEJAN, 0) + COALESCE(F.INDICEFEV, 0) + COALESCE(F.INDICEMAR, 0) + COALESCE(F.INDICEABR, 0)"
      " + COALESCE(F.INDICEMAI, 0) + COALESCE(F.INDICEJUN, 0) + COALESCE(F.INDICEJUL, 0) + COALESCE(F.INDICEAGO, 0)"
      " + COALESCE(F.INDICESET, 0) + COALESCE(F.INDICEOUT, 0) + COALESCE(F.INDICENOV, 0) + COALESCE(F.INDICEDEZ, 0)"
      " AS QTD_REALIZADO")
    + kAcoesPPAAnterior
    + Q(" LEFT JOIN PPA_ACOES_EXEC F ON A.CODACAO = F.CODACAO WHERE D.PK_TCEKV_TIPOACAO IS NOT NULL ORDER BY 6, 2, 7");

} // namespace

QString TEtalvorJsonMetaFisicaRealizada::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/planejamento/metafisicarealizada/enviar"));
}

bool TEtalvorJsonMetaFisicaRealizada::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                                Json::Value& aJson)
{
    try {
        LExercicio = GetExercicio();
        const QString chave = aFiltroRegistro.trimmed();
        // A filter of spaces alone counts as empty because it is trimmed first. The key travels as
        // a bound parameter, not as part of the SQL text.
        const TRegistroEtalvor plano =
            chave.isEmpty() ? AbreRegistro(kPlano + Q(" ORDER BY A.PK_PPA_CADASTRO"), {}, Q("plano do PPA"))
                            : AbreRegistro(kPlano + Q(" AND A.PK_PPA_CADASTRO = :CHAVE"), {{Q("CHAVE"), chave}},
                                           Q("PK_PPA_CADASTRO ") + chave);
        FChave = plano.Aparado(Q("PK_PPA_CADASTRO"));
        int quantidade = 0;
        aJson["anoInicioPPA"] = Json::Int(plano.Inteiro(Q("ANOINI")));
        aJson["anoRealizacao"] = Json::Int(plano.Inteiro(Q("ANOATUAL")));
        // Metas fills quantidade through its reference, so the count below has to be written after
        // this call.
        aJson["metasFisicasRealizadas"] = Metas(aMensagensRetorno, quantidade);
        aJson["quantidadeRegistrosMetasFisicasRealizadas"] = Json::Int(quantidade);
        ProgressoEnvio();
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        aMensagensRetorno.append(Q("Erro Meta Fisica Realizada: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

Json::Value TEtalvorJsonMetaFisicaRealizada::Metas(QStringList& aMensagens, int& aQuantidade)
{
    TFDQuery q;
    AbreQuery(q, kMetas);
    aQuantidade = q.RecordCount();
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = TRegistroEtalvor::DaLinhaAtual(q, Q("ação ") + q.FieldByName(Q("PROJATIV")).AsString());
        const QString projativ = r.Texto(Q("PROJATIV"));
        Json::Value m = Json::Value::object();
        // CODACAO is characters 2 to 4 of PROJATIV: '2015' gives '015', sent as the number 15.
        m["codigoAcao"] = Json::Int(r.Inteiro(Q("CODACAO")));
        m["descricaoUnidadeMedida"] = Json::Text(r.Texto(Q("DESCRICAO")));
        const Decimal realizado = r.Valor(Q("QTD_REALIZADO"));
        // The sum of the months is tested, so 3 in March and 2 in April send 5. A zero leaves the
        // field out and adds a message, which makes MontaJson return false.
        if (realizado.isZero())
            aMensagens.append(Q("\rQuantidade Realizada esta com o valor = 0 \r    --Verifique a Ação: ") + projativ
                              + Q(" ") + Q(" No seguinte caminho -> Modulo PPA -> LDO -> 07 - Evolução Anual dos "
                                           "Indicadores e Ações(Acumulado)"));
        else
            m["quantidadeUnidadeMedida"] = Json::Amount(realizado);
        if (r.Vazio(Q("TIPOACAO")))
            aMensagens.append(Q("\rTipo Ação Vazio!!\r    --Verifique a Projativ ") + projativ
                              + Q(" No seguinte caminho -> Modulo e-Talvor -> Configurações Iniciais -> Tipo Ações"));
        else
            m["tipoAcao"] = Json::Int(r.Inteiro(Q("TIPOACAO")));
        // An action with missing fields is still listed, which keeps the list as long as
        // aQuantidade.
        lista.push_back(std::move(m));
        Progresso(aQuantidade, q.RecNo(), Q("Exportando Ações..."));
    }
    return lista;
}

void TEtalvorJsonMetaFisicaRealizada::GravaProtocolo()
{
    GravaReciboLei(Q("Meta Física Realizada"));
}
