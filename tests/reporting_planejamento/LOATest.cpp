// Annual budget law documents: golden documents in both year forms through the court double with
// their receipts, the budget options and rules of the lists, every validation message with
// nothing posted.
#include "AmbientePlanejamento.h"

#include "reporting/planejamento/EtalvorJsonLOA.h"

using namespace planejamento_teste;

namespace {

// Takes string literals only, since QStringLiteral builds the string at compile time; adjacent
// literals inside one Q(...) join into a single text, which the long messages below rely on. The
// namespace does not limit the macro's reach.
#define Q QStringLiteral

// Each test runs once per DbMode, which GetParam() hands to the environment.
class LOATest : public ::testing::TestWithParam<DbMode> {
protected:
    // No exercise is given here, and the tests that leave it so expect the 2026 form; those for
    // 2025 and 2027 call amb.Exercicio before they create their builder.
    Ambiente amb{GetParam()};
    QStringList mensagens;
};

TEST_P(LOATest, LawOf2026GoesUnderV2AndItsLawTakesTheReceipt)
{
    auto b = amb.Builder<TEtalvorJsonLOA>();
    // ASSERT ends the test on a refused send and prints the collected messages, so the checks
    // below run only after a successful one.
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QString(), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    // Exactly one post is required, which also guards the docs[0] accesses that follow.
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].path, Q("/v2/planejamento/leiorcamentariaanual/enviar"));
    EXPECT_TRUE(ConfereGolden(Q("loa_2026"), docs[0].body));
    ConfereRecibo(amb, Q("AUTORCAM"), Q("26003"), Q("LOA"));
}

// Up to 2025 the projects come from the plan of that time: the actions with an expense item, the
// court code and breakdown of their project or activity, the value of the exercise's plan year.
TEST_P(LOATest, LawOf2025GoesWithoutV2WithItsProjectsFromThePlanTablesOfThatTime)
{
    amb.Exercicio(2025);
    auto b = amb.Builder<TEtalvorJsonLOA>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QString(), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].path, Q("/planejamento/leiorcamentariaanual/enviar"));
    EXPECT_TRUE(ConfereGolden(Q("loa_2025"), docs[0].body));
    // The 2025 form changes the path and the source of the projects, yet the receipt is expected
    // on the same AUTORCAM row 26003 as in 2026.
    ConfereRecibo(amb, Q("AUTORCAM"), Q("26003"), Q("LOA"));
}

TEST_P(LOATest, ModalityOptionBreakdownTypesAndThePlanYearOfTheValue)
{
    // Type '3' set here is what the breakdown check further down expects as tipoDesdobramentoAcao
    // 9.
    amb.Executa(Q("UPDATE TABPROJATIV SET TIPO = '3' WHERE PROJATIV = '2003'"));
    auto b = amb.Builder<TEtalvorJsonLOA>();
    b->FAteModalidade = true;
    QString erro;
    const Json::Value doc = Monta(*b, erro);
    ASSERT_FALSE(doc.is_null()) << erro.toStdString();
    // Textos gives one string per list entry with the fields joined by spaces, so order counts
    // too. With the modality option on, elemento is 0 in both rows.
    EXPECT_EQ(Textos(doc["fontesRecursos"], {"codigoAcao", "elemento", "valorOrcado"}),
              (QStringList{Q("010002 0 500000.00"), Q("020001 0 100000.50")}));
    EXPECT_EQ(Json::ValueText(doc["quantidadeRegistrosFonteRecursos"]), Q("2"));
    EXPECT_EQ(Textos(doc["projetosAtividades"][2]["desdobramentoAcoes"], {"codigoDesdobramentoAcao", "tipoDesdobramentoAcao"}),
              QStringList{Q("2 9")});

    // 2027, the second year of the plan: each project still carries V1, the plan's first-year value.
    amb.Exercicio(2027);
    // Type 3 is the budget hearing: the validation test deletes the rows of that type to get the
    // LOA's missing-hearing message.
    Audiencia(amb, 3, Q("2026-09-15"));
    // A separate builder keeps the FAteModalidade set on the first one out of the 2027 document.
    auto seguinte = amb.Builder<TEtalvorJsonLOA>();
    const Json::Value doc2027 = Monta(*seguinte, erro);
    ASSERT_FALSE(doc2027.is_null()) << erro.toStdString();
    EXPECT_EQ(Textos(doc2027["projetosAtividades"], {"codigoAcao", "valorAcao"}),
              (QStringList{Q("010002 500000.00"), Q("020001 100000.50"), Q("77 1200000.00")}));
}

TEST_P(LOATest, EveryMissingDatumAddsItsMessageAndNothingIsPosted)
{
    // Shared tail of the messages about a unit without court code; only the list name and the unit
    // in front of it differ.
    const QString verifique = Q(" com o Cod. TCE Vazio!\r    -- Verifique em  -> Modulo e-Talvor -> Configurações "
                                "Iniciais -> Unidades Orçamentarias ");
    const QString criePublicidade =
        Q("    -- Crie uma publicidade com documento em  -> Modulo Transparencia Admin -> Atos e Publicações ");
    // Expected messages are listed in full, repeats included: clearing the code of unit 0201 gives
    // four, two from the funding sources and one each from the revenue forecast and the budget
    // units. Deleting only entity 1's acts gives the document message alone, while deleting those
    // of every entity adds the publicity one.
    const CasoValidacao casos[] = {
        {"revenue item of another unit in execution", 2026, {Q("UPDATE RECDIS SET CODLOREC = '0999' WHERE FICHA = 2")},
         {Q("\rFicha:2, com o Codigo de Unidade Orçamentaria diferente entre o planejamento e execução    -- Verifique o "
            "Poder, Orgão e Unidade de ambas as fichas no Modulo Contas e Orçamento -> Manutenção de ficha")}},
        {"budget unit without court code", 2026, {Q("UPDATE TABUNIDADE SET CODETALVOR = NULL WHERE PK_TABUNIDADE = 1801")},
         {Q("\rNão foi possivel gerar Registros da Fonte de Recurso, Unidade 0201") + verifique,
          Q("\rNão foi possivel gerar Registros da Fonte de Recurso, Unidade 0201") + verifique,
          Q("\rNão foi possivel gerar Registros da Previsão de Receita, Unidade 0201") + verifique,
          Q("\rNão foi possivel gerar Registros das Unidades Orçamentarias, Unidade 0201") + verifique}},
        {"no hearing of the budget", 2026, {Q("DELETE FROM ETALVOR_AUDIENCIA WHERE TIPO_AUDIENCIA = 3")},
         {Q("\rNão foi encontrado nenhuma Audiência para o envio da LOA!\r    -- Crie uma Audiência em  -> Modulo "
            "e-Talvor -> Configurações Iniciais -> Audiência ")}},
        {"document only of another entity", 2026,
         {Q("DELETE FROM TRANSP_ATOS_PUBLICACOES WHERE TIPO_PUBLICIDADE = 3 AND EMPRESA = 1")},
         {Q("\rNão foi encontrado nenhum Documento para a LOA!\r") + criePublicidade}},
        {"no publicity act", 2026, {Q("DELETE FROM TRANSP_ATOS_PUBLICACOES WHERE TIPO_PUBLICIDADE = 3")},
         {Q("\rNão foi encontrado nenhum Documento para a LOA!\r") + criePublicidade,
          Q("\rNão foi encontrado nenhuma Publicidade para a LOA!") + criePublicidade}},
        {"economic category that is no number", 2026, {Q("UPDATE DESORC SET CATEGORIA = 'X' WHERE PK_DESORC = 3")},
         {Q("Erro LOA: Registro fonte de recurso 1: a coluna CATEGORIA (\"X\") não é um número inteiro válido")}},
    };
    // No case expects messages caused by an earlier one, so the list holds only if each starts
    // from unchanged fixture data.
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonLOA>(amb, c);
}

// The lambda names each instance after its mode; googletest needs these names unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modos, LOATest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
