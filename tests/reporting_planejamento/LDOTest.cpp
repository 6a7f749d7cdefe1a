// Budget-guidelines law documents: golden documents in both year forms through the court double
// with their receipts, every validation message with nothing posted.
#include "AmbientePlanejamento.h"

#include "reporting/planejamento/EtalvorJsonLDOInicial.h"

using namespace planejamento_teste;

namespace {

#define Q QStringLiteral

class LDOTest : public ::testing::TestWithParam<DbMode> {
protected:
    Ambiente amb{GetParam()};
    QStringList mensagens;
};

// 2026: the law from AUTORCAM, the goals of plan year 2026 (META1_ATU), sale proceeds used with
// their cents, both waiver lists alike, hearings of 2025 on.
TEST_P(LDOTest, LawOf2026GoesUnderV2WithTheGoalsOfItsPlanYearAndItsLawTakesTheReceipt)
{
    auto b = amb.Builder<TEtalvorJsonLDOInicial>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QString(), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].path, Q("/v2/planejamento/leidiretrizesanual/enviar"));
    EXPECT_TRUE(ConfereGolden(Q("ldo_2026"), docs[0].body));
    ConfereRecibo(amb, Q("AUTORCAM"), Q("2"), Q("LDO"));
}

// 2025: the law of PPA_CADASTRO for the exercise, the goals of plan year 2025 (META4 of the plan
// 2022-2025), hearings of 2025 on.
TEST_P(LDOTest, LawOf2025GoesWithoutV2FromThePlanTablesOfThatTime)
{
    amb.Exercicio(2025);
    auto b = amb.Builder<TEtalvorJsonLDOInicial>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QString(), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].path, Q("/planejamento/leidiretrizesanual/enviar"));
    EXPECT_TRUE(ConfereGolden(Q("ldo_2025"), docs[0].body));
    ConfereRecibo(amb, Q("PPA_CADASTRO"), Q("2501"), Q("LDO"));
}

// 2027 takes the goals of its own plan year; a liability type outside the table has a null
// description.
TEST_P(LDOTest, LaterExerciseTakesItsPlanYearAndAnUnknownRiskTypeHasNoDescription)
{
    amb.Exercicio(2027);
    Audiencia(amb, 2, Q("2026-04-10"));
    amb.Executa(Q("INSERT INTO LDO_RISCOS (PK_LDO_RISCOS, DB, TIPO, ESP, VANO1, TOT) VALUES (9, 1, 9, 'Novo', 10, '')"));
    auto b = amb.Builder<TEtalvorJsonLDOInicial>();
    QString erro;
    const Json::Value doc = Monta(*b, erro);
    ASSERT_FALSE(doc.is_null()) << erro.toStdString();
    EXPECT_EQ(Textos(doc["audiencias"], {"dataAudiencia"}), (QStringList{Q("2025-04-08"), Q("2026-04-10")}));
    QStringList metas;
    for (const auto& a : doc["acoes"])
        metas << Textos(a["metasPrioridade"], {"quantidadeUnidadePrevista"});
    EXPECT_EQ(metas, (QStringList{Q("0.00"), Q("12.00"), Q("82.00")}));
    EXPECT_EQ(Textos(doc["passivoContingenteOutrosRiscosFiscais"], {"tipoPassivoContingente", "valorPassivoContingente"}),
              (QStringList{Q("1 50000.00"), Q("3 25000.50"), Q("9 10.00"), Q("99 1000.00")}));
    EXPECT_TRUE(doc["passivoContingenteOutrosRiscosFiscais"][2]["descricaoPassivoContingente"].is_null());
}

// The guidelines hearings of the fixture are dated 2024-04-20 and 2025-04-08: whatever the exercise,
// the document lists those of 2025 and later.
TEST_P(LDOTest, HearingsOf2025OnAreListedInEveryExercise)
{
    for (const int exercicio : {2025, 2026, 2027}) {
        SCOPED_TRACE(exercicio);
        amb.Exercicio(exercicio);
        auto b = amb.Builder<TEtalvorJsonLDOInicial>();
        QString erro;
        const Json::Value doc = Monta(*b, erro);
        ASSERT_FALSE(doc.is_null()) << erro.toStdString();
        EXPECT_EQ(Textos(doc["audiencias"], {"dataAudiencia"}), QStringList{Q("2025-04-08")});
        EXPECT_EQ(Json::ValueText(doc["quantidadeRegistrosAudiencia"]), Q("1"));
    }
}

TEST_P(LDOTest, EveryMissingDatumAddsItsMessageAndNothingIsPosted)
{
    const CasoValidacao casos[] = {
        {"law without protocol number", 2026,
         {Q("UPDATE AUTORCAM SET PROTOCOLO = NULL, PROJETO = NULL WHERE TIPOLEI = 'LDO'")},
         {Q("Protocolo da lei LDO não informado!!\r    -- Informe o n° do Protocolo em  -> Modulo PPA -> Programas LDO > "
            "Lei LDO ")}},
        {"law of 2025 without number", 2025, {Q("UPDATE PPA_CADASTRO SET LEI = NULL WHERE PK_PPA_CADASTRO = 2501")},
         {Q("Numero da lei LDO não informado!!\r    -- Informe o numero da lei em  -> Modulo PPA -> Programas LDO > Lei "
            "LDO ")}},
        {"no fiscal risk with a type", 2026, {Q("UPDATE LDO_RISCOS SET TIPO = 0")},
         {Q("Não foi encontrado nenhum Risco com o Tipo deifinido nos anexos da LDO!\r    -- Preencha em Modulo PPA/LDO -> "
            "Digit. Anexos ->  11 - Riscos -> Tipo (F3)")}},
        {"guidelines hearing only of 2024", 2026,
         {Q("DELETE FROM ETALVOR_AUDIENCIA WHERE TIPO_AUDIENCIA = 2 AND DT_AUDIENCIA >= '2025-01-01'")},
         {Q("Não foi encontrado nenhuma Audiência para o envio da LDO!\r    -- Crie uma Audiência em  -> Modulo e-Talvor "
            "-> Configurações Iniciais -> Audiência ")}},
        {"no document of the entity", 2026, {Q("UPDATE TRANSP_ATOS_PUBLICACOES SET EMPRESA = 2 WHERE TIPO_PUBLICIDADE = 2")},
         {Q("Não foi encontrado nenhuma Publicidade para a LDO!\r    -- Crie uma publicidade com documento em  -> Modulo "
            "Transparencia Admin -> Atos e Publicações ")}},
        {"law without approval date", 2026, {Q("UPDATE AUTORCAM SET DTAPROV = NULL WHERE TIPOLEI = 'LDO'")},
         {Q("Erro LDO Inicial: Registro lei da LDO: a coluna DTAPROV não tem valor")}},
    };
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonLDOInicial>(amb, c);
}

INSTANTIATE_TEST_SUITE_P(Modos, LDOTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
