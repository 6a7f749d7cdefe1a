// What a null column gives in the planning documents, field by field: each row sets one column of
// the fixture to null (inside a transaction rolled back afterwards), builds the document through
// MontaJson and reads the key the null reaches. Where the layout gives a null no value of its own,
// the build is refused with a message naming the record and the column.
#include "AmbientePlanejamento.h"

#include "reporting/planejamento/EtalvorJsonAlteracaoOrcamentaria.h"
#include "reporting/planejamento/EtalvorJsonGestaoFiscal.h"
#include "reporting/planejamento/EtalvorJsonLDOInicial.h"
#include "reporting/planejamento/EtalvorJsonLOA.h"
#include "reporting/planejamento/EtalvorJsonMetaFisicaRealizada.h"
#include "reporting/planejamento/EtalvorJsonPPAInicial.h"

#include <functional>
#include <memory>

using namespace planejamento_teste;

namespace {

#define Q QStringLiteral

using envio_teste::ConfereNulo;
using envio_teste::kSemChave;
using envio_teste::ValorNaChave;

// "componente:<code>": the value of that component of a fiscal report.
const QString kComponente = Q("componente:");

struct Caso {
    const char* builder; // names the row in a failure
    std::function<std::unique_ptr<TEtalvorJsonPadrao>(Ambiente&)> cria;
    int entidade;
    const char* filtro;
    QStringList sql;   // sets the column to null
    QString chave;     // JSON pointer of the key the null reaches, or kComponente and a code
    QString esperado;  // its text, or kSemChave
    QString mensagem;  // a message the build adds (empty: none)
};

class RegraNuloTest : public ::testing::TestWithParam<DbMode> {
protected:
    // With the sending fixtures: the achievements and the budget decrees.
    Ambiente amb{GetParam(), 2026, {Q("schema/planejamento_envio.sql"), Q("data/planejamento_envio.sql")}};
    // The fiscal report's registers, in the exercise of their fixture.
    std::unique_ptr<Ambiente> fiscal;

    Ambiente& AmbienteDe(const Caso& c)
    {
        if (c.chave.startsWith(kComponente) || QString::fromUtf8(c.builder) == u"LRF") {
            if (!fiscal)
                fiscal = std::make_unique<Ambiente>(GetParam(), 2025,
                                                    QStringList{Q("schema/gestao_fiscal.sql"), Q("data/gestao_fiscal.sql")});
            return *fiscal;
        }
        return amb;
    }

    // The text of the key the row names in the document, or kSemChave.
    static QString Valor(const Json::Value& doc, const QString& chave)
    {
        if (chave.startsWith(kComponente)) {
            for (const auto& c : doc.value("componentesFiscais", Json::Value::array()))
                if (Json::ValueText(c["codigoComponente"]) == chave.mid(kComponente.size()))
                    return Json::ValueText(c["valorComponente"]);
            return kSemChave;
        }
        return ValorNaChave(doc, chave);
    }

    // Builds the row's document with its statements applied, then undoes them.
    Json::Value Documento(const Caso& c, QStringList& aMensagens, bool aplica)
    {
        Ambiente& a = AmbienteDe(c);
        a.cnx->startTransaction();
        if (aplica)
            for (const QString& sql : c.sql)
                a.cnx->execute(sql);
        auto b = c.cria(a);
        Json::Value doc = Json::Value::object();
        b->MontaJson(c.entidade, QString::fromLatin1(c.filtro), aMensagens, doc);
        a.cnx->rollback();
        return doc;
    }
};

template <class B>
std::function<std::unique_ptr<TEtalvorJsonPadrao>(Ambiente&)> Cria()
{
    return [](Ambiente& a) -> std::unique_ptr<TEtalvorJsonPadrao> { return a.Builder<B>(); };
}

TEST_P(RegraNuloTest, EachNullGivesTheValueOfItsLayout)
{
    const QString kNatureza = Q("\rNatureza Politica não informada\r    --Verifique ");
    const Caso casos[] = {
        // Multi-year plan: a null protocol (and project) or law number leaves its key out.
        {"PPA", Cria<TEtalvorJsonPPAInicial>(), 1, "", {Q("UPDATE AUTORCAM SET PROTOCOLO = NULL, PROJETO = NULL")},
         "/numeroProtocoloLegislativo", kSemChave, Q("\rProtocolo da lei do PPA não informado!!")},
        {"PPA", Cria<TEtalvorJsonPPAInicial>(), 1, "", {Q("UPDATE AUTORCAM SET LEI = NULL WHERE TIPOLEI = 'PPA'")},
         "/numeroTextoJuridico", kSemChave, Q("\rNumero da lei do PPA não informado!!")},
        {"PPA", Cria<TEtalvorJsonPPAInicial>(), 1, "", {Q("UPDATE TCEKV_TIPOACAO SET TIPOACAO = NULL")},
         "/programas/0/acoes/0/codigoAcao", kSemChave, Q("\rTipo Ação Vazio!!")},
        {"PPA", Cria<TEtalvorJsonPPAInicial>(), 1, "", {Q("UPDATE PPA_CADUNIMEDIDA SET DESCRICAO = NULL")},
         "/programas/0/acoes/0/metasFisicasAcoes/0/descricaoUnidadeMedida", kSemChave,
         Q("\rDescrição da Unidade Vazia!")},
        {"PPA", Cria<TEtalvorJsonPPAInicial>(), 1, "", {Q("UPDATE TCEKV_TIPOACAO SET NATPOLITICA = NULL")},
         "/programas/0/acoes/0/naturezaPoliticaPublica", kSemChave, kNatureza},
        {"PPA", Cria<TEtalvorJsonPPAInicial>(), 1, "", {Q("UPDATE PLA_PPAINDICADOR SET POLARIDADE = NULL")},
         "/programas/0/indicadorProgramas/0/polaridade", kSemChave, Q("\rPolaridade do indicador não informada")},
        // Budget-guidelines law: the same for its protocol and law number.
        {"LDO", Cria<TEtalvorJsonLDOInicial>(), 1, "", {Q("UPDATE AUTORCAM SET PROTOCOLO = NULL, PROJETO = NULL")},
         "/numeroProtocoloLegislativo", kSemChave, Q("Protocolo da lei LDO não informado!!")},
        {"LDO", Cria<TEtalvorJsonLDOInicial>(), 1, "", {Q("UPDATE AUTORCAM SET LEI = NULL WHERE TIPOLEI = 'LDO'")},
         "/numeroTextoJuridico", kSemChave, Q("Numero da lei LDO não informado!!")},
        // Annual budget law: a unit without court code leaves the unit's key out of every list.
        {"LOA", Cria<TEtalvorJsonLOA>(), 1, "", {Q("UPDATE TABUNIDADE SET CODETALVOR = NULL")},
         "/fontesRecursos/0/codigoUnidadeOrcamentaria", kSemChave,
         Q("\rNão foi possivel gerar Registros da Fonte de Recurso, Unidade ")},
        {"LOA", Cria<TEtalvorJsonLOA>(), 1, "", {Q("UPDATE TABUNIDADE SET CODETALVOR = NULL")},
         "/previsaoReceitas/0/codigoUnidadeOrcamentaria", kSemChave,
         Q("\rNão foi possivel gerar Registros da Previsão de Receita, Unidade ")},
        {"LOA", Cria<TEtalvorJsonLOA>(), 1, "", {Q("UPDATE TABUNIDADE SET CODETALVOR = NULL")},
         "/unidadesOrcamentarias/0/codigoUnidadeOrcamentaria", kSemChave,
         Q("\rNão foi possivel gerar Registros das Unidades Orçamentarias, Unidade ")},
        // Physical goals: no achievements (a null sum) and a null action type leave their keys out.
        {"Meta física", Cria<TEtalvorJsonMetaFisicaRealizada>(), 1, "", {Q("DELETE FROM PPA_ACOES_EXEC")},
         "/metasFisicasRealizadas/0/quantidadeUnidadeMedida", kSemChave, Q("\rQuantidade Realizada esta com o valor = 0 ")},
        {"Meta física", Cria<TEtalvorJsonMetaFisicaRealizada>(), 1, "", {Q("UPDATE TCEKV_TIPOACAO SET TIPOACAO = NULL")},
         "/metasFisicasRealizadas/0/tipoAcao", kSemChave, Q("\rTipo Ação Vazio!!")},
        // Budget change: a null policy nature leaves its key out.
        {"Alteração", Cria<TEtalvorJsonAlteracaoOrcamentaria>(), 1, "26001",
         {Q("UPDATE TCEKV_TIPOACAO SET NATPOLITICA = NULL")}, "/projetosAtividades/0/naturezaPoliticaPublica", kSemChave,
         kNatureza},
        // Fiscal report: the register values the layout reads "null as 0" go out as 0.00; a null
        // report type of an executive's publicity is read as 0, with its message.
        {"LRF", Cria<TEtalvorJsonGestaoFiscal>(), 1, "6", {Q("UPDATE ETALVOR_LRF SET VALOR1 = NULL WHERE ENTIDADE = 1")},
         kComponente + Q("6094"), Q("0.00"), QString()},
        {"LRF", Cria<TEtalvorJsonGestaoFiscal>(), 1, "6", {Q("UPDATE ANEXO_RGF_02 SET QUAD_3 = NULL")},
         kComponente + Q("6040"), Q("0.00"), QString()},
        {"LRF", Cria<TEtalvorJsonGestaoFiscal>(), 1, "6", {Q("UPDATE ANEXO_RREO_06 SET SALDO_BIM = NULL WHERE CODIGO = 78")},
         kComponente + Q("6809"), Q("0.00"), QString()},
        {"LRF", Cria<TEtalvorJsonGestaoFiscal>(), 1, "6", {Q("UPDATE ETALVOR_REMUNERACAO SET VALOR = NULL WHERE CARGO = 1")},
         kComponente + Q("6109"), Q("0.00"), QString()},
        {"LRF", Cria<TEtalvorJsonGestaoFiscal>(), 2, "1", {Q("UPDATE ETALVOR_LRF SET VALOR1 = NULL WHERE ENTIDADE = 2")},
         kComponente + Q("6053"), Q("0.00"), QString()},
        {"LRF", Cria<TEtalvorJsonGestaoFiscal>(), 1, "3", {Q("UPDATE TRANSP_ATOS_PUBLICACOES SET TIPO_TCE = NULL")},
         Q("/publicidades/0/tipoRelatorioFiscal"), Q("0"), Q("Informe o Tipo de Relatorio fiscal no modulo Transparencia Admin !!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.builder) + " " + c.chave.toStdString());
        ConfereNulo([&](bool aplica, QStringList& mensagens) { return Valor(Documento(c, mensagens, aplica), c.chave); },
                    c.esperado, c.mensagem);
    }
}

// A null the layout gives no value for is refused, never sent as a made-up figure: the policy
// nature of a project of the budget law is a number of the document.
TEST_P(RegraNuloTest, NullWithoutRuleIsRefusedNamingItsColumn)
{
    amb.Executa(Q("UPDATE TCEKV_TIPOACAO SET NATPOLITICA = NULL"));
    auto b = amb.Builder<TEtalvorJsonLOA>();
    QStringList mensagens;
    Json::Value doc = Json::Value::object();
    EXPECT_FALSE(b->MontaJson(1, QString(), mensagens, doc));
    EXPECT_EQ(mensagens,
              QStringList{Q("Erro LOA: Registro projeto/atividade 1: a coluna NATPOLITICA não tem valor")});
}

INSTANTIATE_TEST_SUITE_P(Modos, RegraNuloTest, ::testing::Values(DbMode::Embedded),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
