// Physical goals achieved, budget changes and plan changes: golden documents in both year forms
// through the court double with their receipts, the rules the documents are built by, and every
// validation message with nothing posted.
#include "AmbientePlanejamento.h"

#include "reporting/planejamento/EtalvorJsonAlteracaoOrcamentaria.h"
#include "reporting/planejamento/EtalvorJsonAlteracaoPPA.h"
#include "reporting/planejamento/EtalvorJsonMetaFisicaRealizada.h"

using namespace planejamento_teste;

namespace {

// Drives three document builders, for achieved physical goals, budget changes and plan changes,
// against a test database and a court double. A golden test picks the exercise, takes a builder
// from the environment, sends one record by its key, then compares the request's path and body
// and, in all but one of them, the receipt row. The rule tests call MontaJson directly and read
// the JSON tree it fills. The refusal tests run tables of SQL changes, each with the exact
// messages it must produce. The exercise has to be set before the builder is used, because path,
// number format and source rows follow from it.
#define Q QStringLiteral

const QStringList kScriptsEnvio{Q("schema/planejamento_envio.sql"), Q("data/planejamento_envio.sql")};

// GoogleTest builds a new fixture, and so a new environment, for each test and mode, so rows
// changed by one test do not reach another. Within a test the rows, the flags and the message list
// carry over from one send to the next.
class MetasAlteracoesTest : public ::testing::TestWithParam<DbMode> {
protected:
    Ambiente amb{GetParam(), 2026, kScriptsEnvio};
    QStringList mensagens;

    // The one document the court received, its path and its golden file.
    void ConfereDocumento(const QString& caminho, const QString& golden)
    {
        // The count is asserted first because docs[0] would be out of range on an empty list. A
        // failed ASSERT leaves only this helper, so the calling test still goes on to its receipt
        // check.
        const auto docs = amb.Documentos();
        ASSERT_EQ(docs.size(), 1);
        EXPECT_EQ(docs[0].path, caminho);
        EXPECT_TRUE(ConfereGolden(golden, docs[0].body));
    }
    // Gives the ENVIOU_ALT values of a table as one comma-separated text. The rows are sorted by
    // the value itself, so the text says how many rows hold each value, not which rows: "0,0,1,1"
    // is two rows at 0 and two at 1.
    QString Flags(const QString& tabela)
    {
        QStringList r;
        // COALESCE turns a null flag into -1, which keeps it apart from a stored 0 and sorts it
        // first. The table name is joined into the text because SQL does not take an identifier as
        // a bound value.
        for (const Row& l : amb.cnx->selectAll(Q("SELECT COALESCE(ENVIOU_ALT, -1) FROM ") + tabela + Q(" ORDER BY 1")))
            r << dbvalue::toString(l.values.at(0));
        return r.join(u',');
    }
};

// ---- Physical goals ---------------------------------------------------------------------------

TEST_P(MetasAlteracoesTest, GoalsOf2026GoUnderV2AndThePlanRowTakesTheReceipt)
{
    auto b = amb.Builder<TEtalvorJsonMetaFisicaRealizada>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, Q("2201"), mensagens)) << mensagens.join(u'|').toStdString();
    ConfereDocumento(Q("/v2/planejamento/metafisicarealizada/enviar"), Q("metafisica_2026"));
    ConfereRecibo(amb, Q("PPA_CADASTRO"), Q("2201"), Q("METAR"));
}

// Without a record filter the first plan row is the plan; the path of 2025 has no "/v2".
TEST_P(MetasAlteracoesTest, GoalsOf2025GoWithoutV2)
{
    // The fixture starts in 2026, so the exercise is changed before the builder is made; the order
    // matters for the path and the golden file expected below.
    amb.Exercicio(2025);
    auto b = amb.Builder<TEtalvorJsonMetaFisicaRealizada>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QString(), mensagens)) << mensagens.join(u'|').toStdString();
    ConfereDocumento(Q("/planejamento/metafisicarealizada/enviar"), Q("metafisica_2025"));
    ConfereRecibo(amb, Q("PPA_CADASTRO"), Q("2201"), Q("METAR"));
}

TEST_P(MetasAlteracoesTest, GoalsWithNothingAchievedOrWithoutActionTypeAreRefused)
{
    // Deleted achievements and achievements that add up to 0 must end in the same message. A null
    // action type gets its own message, while the text 'X' fails the integer conversion and is
    // reported with the column and its value.
    const CasoValidacao casos[] = {
        {"action without achievements", 2026, {Q("DELETE FROM PPA_ACOES_EXEC WHERE CODACAO = 2")},
         {Q("\rQuantidade Realizada esta com o valor = 0 \r    --Verifique a Ação: 1002  No seguinte caminho -> Modulo "
            "PPA -> LDO -> 07 - Evolução Anual dos Indicadores e Ações(Acumulado)")}},
        {"achievements summing to zero", 2025, {Q("UPDATE PPA_ACOES_EXEC SET INDICEJUN = 0 WHERE CODACAO = 2")},
         {Q("\rQuantidade Realizada esta com o valor = 0 \r    --Verifique a Ação: 1002  No seguinte caminho -> Modulo "
            "PPA -> LDO -> 07 - Evolução Anual dos Indicadores e Ações(Acumulado)")}},
        {"action without action type", 2026, {Q("UPDATE TCEKV_TIPOACAO SET TIPOACAO = NULL WHERE PROJATIV = '2003'")},
         {Q("\rTipo Ação Vazio!!\r    --Verifique a Projativ 2003 No seguinte caminho -> Modulo e-Talvor -> "
            "Configurações Iniciais -> Tipo Ações")}},
        {"action type that is no number", 2026, {Q("UPDATE TCEKV_TIPOACAO SET TIPOACAO = 'X' WHERE PROJATIV = '2003'")},
         {Q("Erro Meta Fisica Realizada: Registro ação 2003: a coluna TIPOACAO (\"X\") não é um número inteiro válido")}},
    };
    // Each case lists only its own messages, so the SQL of one case must no longer be in effect
    // when the next one runs; the deleted achievements, for instance, would add their message to
    // the action type cases.
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonMetaFisicaRealizada>(amb, c, Q("2201"));
}

// ---- Budget changes ---------------------------------------------------------------------------

TEST_P(MetasAlteracoesTest, DecreeOf2026GoesUnderV2WithItsNewActionAndUnitAndTakesTheReceipt)
{
    // Decree 26001 is the key of the CADDECRETO row, not the decree's number, which is 10. Its
    // receipt is looked up with an empty kind, unlike the receipts in PPA_CADASTRO, which are told
    // apart by "METAR" and "ALT".
    auto b = amb.Builder<TEtalvorJsonAlteracaoOrcamentaria>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, Q("26001"), mensagens)) << mensagens.join(u'|').toStdString();
    ConfereDocumento(Q("/v2/planejamento/alteracaoorcamentaria/enviar"), Q("alteracaoorcamentaria_2026"));
    ConfereRecibo(amb, Q("CADDECRETO"), Q("26001"), QString());
}

TEST_P(MetasAlteracoesTest, DecreeOf2025GoesWithoutV2WithItsNumbersAsIntegers)
{
    amb.Exercicio(2025);
    auto b = amb.Builder<TEtalvorJsonAlteracaoOrcamentaria>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, Q("26001"), mensagens)) << mensagens.join(u'|').toStdString();
    ConfereDocumento(Q("/planejamento/alteracaoorcamentaria/enviar"), Q("alteracaoorcamentaria_2025"));
}

TEST_P(MetasAlteracoesTest, DecreeLegalTextModalityOptionAndWhatASentDecreeLeavesToTheNext)
{
    QString erro;
    // Up to the modality: the two elements of 3.3.90 changed the same way are one element 0.
    auto b = amb.Builder<TEtalvorJsonAlteracaoOrcamentaria>();
    // The option is set on the builder before MontaJson, which reads it while grouping the
    // changes. Only this builder has it; the ones made further down keep the default.
    b->FAteModalidade = true;
    QStringList m;
    Json::Value doc = Json::Value::object();
    ASSERT_TRUE(b->MontaJson(1, Q("26001"), m, doc)) << m.join(u'|').toStdString();
    // Textos gives one string for each list item with the named fields joined by a space, so "0 01
    // 1000.00" is element 0, change type 01 and value 1000.00. Different change types stay
    // separate items even though all have element 0.
    EXPECT_EQ(Textos(doc["alteracoesOrcamentarias"], {"elemento", "tipoAlteracao", "valorAlteracao"}),
              (QStringList{Q("0 01 1000.00"), Q("0 04 500.00"), Q("0 02 1500.75")}));

    // The expected number is compared with the dumped JSON, so its quotes are part of the check:
    // "\"2500\"" is a string and "2500" an integer. When the decree is named from 2026 on, the
    // last two digits of the exercise follow it: decree 12 in 2027 gives "12/27". Up to 2025
    // decree 10 is plain 10.
    struct Caso {
        const char* nome;
        int exercicio;
        const char* sql;
        const char* numero;
        const char* tipo;
    } casos[] = {
        {"no type, law credit type 2, 2026", 2026, "UPDATE AUTORCAM SET TIPOCREDITO = 2 WHERE PK_AUTORCAM = 26003", "\"2500\"",
         "5"},
        {"type 3, decree 12 in 2027", 2027, "UPDATE CADDECRETO SET TIPO_DECRETO = '3', DECRETONUM = '12'", "\"12/27\"", "3"},
        {"type 5 in 2025", 2025, "UPDATE CADDECRETO SET TIPO_DECRETO = '5'", "2500", "5"},
        {"no type, law credit type 1, 2025", 2025, "UPDATE CADDECRETO SET TIPO_DECRETO = NULL", "10", "1"},
        // The other branches: TIPO_DECRETO 5 names the law, any other type or no type without law
        // credit type 2 the decree; a string from 2026, an integer up to 2025.
        {"type 5 in 2026", 2026, "UPDATE CADDECRETO SET TIPO_DECRETO = '5'", "\"2500\"", "5"},
        {"type 3 in 2025", 2025, "UPDATE CADDECRETO SET TIPO_DECRETO = '3'", "10", "3"},
        {"no type, law credit type 2, 2025", 2025, "UPDATE AUTORCAM SET TIPOCREDITO = 2 WHERE PK_AUTORCAM = 26003",
         "2500", "5"},
        {"no type, law credit type 1, 2026", 2026, "UPDATE CADDECRETO SET TIPO_DECRETO = NULL", "\"10/26\"", "1"},
        {"empty type, law credit type 1, 2027", 2027, "UPDATE CADDECRETO SET TIPO_DECRETO = ''", "\"10/27\"", "1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The transaction confines the case's UPDATE, so every case starts from the same rows. The
        // checks before the rollback are EXPECT, not ASSERT: an early return would leave the
        // transaction open.
        amb.cnx->startTransaction();
        amb.Executa(QString::fromUtf8(c.sql));
        amb.Exercicio(c.exercicio);
        auto d = amb.Builder<TEtalvorJsonAlteracaoOrcamentaria>();
        QStringList msgs;
        Json::Value j = Json::Value::object();
        EXPECT_TRUE(d->MontaJson(1, Q("26001"), msgs, j)) << msgs.join(u'|').toStdString();
        EXPECT_EQ(QString::fromStdString(Json::Dump(j["numeroTextoJuridico"])), QString::fromUtf8(c.numero));
        EXPECT_EQ(Json::ValueText(j["tipoTextoJuridico"]), QString::fromUtf8(c.tipo));
        amb.cnx->rollback();
    }
    // The last case ran in 2027. The sends below belong to 2026, so the exercise is set again
    // instead of being left to the rollback.
    amb.Exercicio(2026);

    // Once decree 10 is sent (and the plan sent action 2123), another decree on the same new action and
    // unit creates neither.
    ASSERT_TRUE(amb.Builder<TEtalvorJsonAlteracaoOrcamentaria>()->EnviarDadosETALVOR(1, Q("26001"), mensagens));
    // Completes decree 26002 so that it can be built: law 2500, number 11 and no decree type,
    // which leaves the kind of legal text to the law's credit type.
    amb.Executa(Q("UPDATE CADDECRETO SET LEI = '2500', DTLEI = '2025-12-10', DECRETO = '11', DECRETONUM = '11', TIPO_DECRETO = NULL"
                  " WHERE PK_CADDECRETO = 26002"));
    amb.Executa(Q("INSERT INTO DESALD (PK_DESALD, DB, FK_DESDIS, FK_DECRETO, DECRETO, FICHA, VALOR, IE)"
                  " VALUES (9206, 1, 9103, 26002, '11', 103, 100, 3)"));
    // Act 5 is the first decree's only document and publicity. Without moving it to decree 26002,
    // the build would be refused for lacking both.
    amb.Executa(Q("UPDATE TRANSP_ATOS_PUBLICACOES SET FK_CADDECRETO = 26002 WHERE ID_ANEXOS = 5"));
    amb.Executa(Q("UPDATE PPA_ACOES SET ENVIOTCE = 'S' WHERE PROJATIV = '2123'"));
    auto seguinte = amb.Builder<TEtalvorJsonAlteracaoOrcamentaria>();
    QStringList m2;
    Json::Value doc2 = Json::Value::object();
    ASSERT_TRUE(seguinte->MontaJson(1, Q("26002"), m2, doc2)) << m2.join(u'|').toStdString();
    // Only the creation lists are empty. The change itself must still name the action, which is
    // why its code is checked right after.
    EXPECT_EQ(doc2["projetosAtividades"].size(), 0u);
    EXPECT_EQ(doc2["unidadesOrcamentarias"].size(), 0u);
    EXPECT_EQ(Textos(doc2["alteracoesOrcamentarias"], {"codigoAcao", "tipoAlteracao", "valorAlteracao"}),
              QStringList{Q("010123 02 100.00")});
}

TEST_P(MetasAlteracoesTest, DecreeWithoutUnitCodeNatureDocumentsOrPublicityIsRefused)
{
    const QString semDocumento =
        Q("Não foi encontrado nenhum Documento para as Alterações Orçamentarias com o numero do Decreto!\r"
          "    -- Crie uma publicidade com documento em  -> Modulo Transparencia Admin -> Atos e Publicações ");
    const QString semPublicidade =
        Q("Não foi encontrado nenhuma Publidade para as Alterações Orçamentarias com a mesma data do decreto!\r"
          "    -- Crie uma publicidade com documento em  -> Modulo Transparencia Admin -> Atos e Publicações ");
    // One deleted act yields two messages, documents first and publicity second, because the same
    // row feeds both lists. The number '10/A' is tried in 2025 since the decree number is written
    // as an integer only up to that exercise; later it is text and needs no conversion.
    const CasoValidacao casos[] = {
        {"new unit without court code", 2026, {Q("UPDATE TABUNIDADE SET CODETALVOR = NULL WHERE PK_TABUNIDADE = 1803")},
         {Q("\rNão foi possivel gerar Registros das Unidades Orçamentarias, Unidade 0401 com o Cod. TCE Vazio!\r    -- "
            "Verifique em  -> Modulo e-Talvor -> Configurações Iniciais -> Unidades Orçamentarias ")}},
        {"new action without policy nature", 2026, {Q("UPDATE TCEKV_TIPOACAO SET NATPOLITICA = NULL WHERE PROJATIV = '2123'")},
         {Q("\rNatureza Politica não informada\r    --Verifique o codigo de ação : 1, e a Ação: 123 No seguinte "
            "caminho -> Modulo e-Talvor -> Configurações")}},
        {"no documents nor publicity", 2026, {Q("DELETE FROM TRANSP_ATOS_PUBLICACOES WHERE ID_ANEXOS = 5")},
         {semDocumento, semPublicidade}},
        {"decree number that is no integer up to 2025", 2025, {Q("UPDATE CADDECRETO SET DECRETONUM = '10/A'")},
         {Q("Erro ao enviar Alterações Orçamentárias (Suplementações): Registro PK_CADDECRETO 26001: a coluna "
            "DECRETONUM (\"10/A\") não é um número inteiro válido")}},
    };
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonAlteracaoOrcamentaria>(amb, c, Q("26001"));
}

// ---- Plan changes -----------------------------------------------------------------------------

TEST_P(MetasAlteracoesTest, ChangeLawOf2026GoesUnderV2TakesItsReceiptAndMarksTheFlagsSent)
{
    auto b = amb.Builder<TEtalvorJsonAlteracaoPPA>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, Q("2601"), mensagens)) << mensagens.join(u'|').toStdString();
    ConfereDocumento(Q("/v2/planejamento/alteracaoplanoplurianual/enviar"), Q("alteracaoppa_2026"));
    ConfereRecibo(amb, Q("PPA_CADASTRO"), Q("2601"), Q("ALT"));
    // Refused sends leave the action types at "0,0,1,1", as the last test of this group checks. An
    // accepted send therefore moves the rows at 0 to 2 as well as those at 1.
    EXPECT_EQ(Flags(Q("TCEKV_TIPOACAO")), Q("2,2,2,2"));
    EXPECT_EQ(Flags(Q("TCEKV_TEMA_TRANSVERSAIS")), Q("2,2,2,2"));
}

TEST_P(MetasAlteracoesTest, ChangeLawOf2025GoesWithoutV2WithThePlanOfThatTime)
{
    amb.Exercicio(2025);
    auto b = amb.Builder<TEtalvorJsonAlteracaoPPA>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, Q("2502"), mensagens)) << mensagens.join(u'|').toStdString();
    ConfereDocumento(Q("/planejamento/alteracaoplanoplurianual/enviar"), Q("alteracaoppa_2025"));
    ConfereRecibo(amb, Q("PPA_CADASTRO"), Q("2502"), Q("ALT"));
}

// Two laws with one builder: each from its own row and programs, the second carries only what was
// flagged after the first, and each gets its own receipt.
TEST_P(MetasAlteracoesTest, TwoChangeLawsInOneRunEachFromItsOwnRowWithItsOwnReceipt)
{
    // The builder is deliberately reused: anything it kept from law 2601, such as programs or
    // actions, would show up in the document of law 2602.
    auto b = amb.Builder<TEtalvorJsonAlteracaoPPA>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, Q("2601"), mensagens)) << mensagens.join(u'|').toStdString();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, Q("2602"), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 2);
    const Json::Value primeiro = *Json::Parse(docs[0].body), segundo = *Json::Parse(docs[1].body);
    EXPECT_EQ(Json::ValueText(primeiro["numeroTextoJuridico"]), Q("2610"));
    EXPECT_EQ(Json::ValueText(segundo["numeroTextoJuridico"]), Q("2625"));
    EXPECT_EQ(Textos(primeiro["alteracoesProgramas"], {"codigoPrograma", "tipoAtualizacao"}), QStringList{Q("2 1")});
    EXPECT_EQ(Textos(segundo["alteracoesProgramas"], {"codigoPrograma", "tipoAtualizacao"}), QStringList{Q("1 2")});
    // The raw body is searched, not the parsed tree, so that the two decimals are checked as they
    // were sent, including the final zero of 75000.40.
    EXPECT_TRUE(docs[0].body.contains("\"valorGlobalPrograma\":75000.40"));
    EXPECT_TRUE(docs[1].body.contains("\"valorGlobalPrograma\":2000.30"));
    EXPECT_EQ(primeiro["alteracoesAcao"].size(), 2u);
    // The first send already took the two flagged actions, so none is left for the second. The
    // list is then empty and its counter is still written, as 0.
    EXPECT_EQ(segundo["alteracoesAcao"].size(), 0u);
    EXPECT_EQ(Json::ValueText(segundo["quantidadeRegistrosAlteracaoMetaFisicaAcao"]), Q("0"));
    const auto protocolos = amb.Protocolos(Q("PPA_CADASTRO"), Q("ALT"));
    ASSERT_EQ(protocolos.size(), 2u);
    EXPECT_EQ(Campo(protocolos[0], "CHAVE"), Q("2601"));
    EXPECT_EQ(Campo(protocolos[1], "CHAVE"), Q("2602"));
    const auto registros = amb.court.registros();
    ASSERT_EQ(registros.size(), 2);
    // Each receipt row is matched with the court's registration at the same position. Codes
    // swapped between the two laws would fail here even though both rows exist.
    EXPECT_EQ(Campo(protocolos[0], "RETORNO_REGINF"), registros[0].codigoRegistroInformacao);
    EXPECT_EQ(Campo(protocolos[1], "RETORNO_REGINF"), registros[1].codigoRegistroInformacao);
}

TEST_P(MetasAlteracoesTest, ChangeLawWithoutPublicityIsRefusedAndWritesNothing)
{
    // The second case changes no rows: law 2601 is refused merely because the exercise is 2027, so
    // the search for the change depends on the exercise as well as the key.
    const CasoValidacao casos[] = {
        {"no publicity acts", 2026, {Q("DELETE FROM TRANSP_ATOS_PUBLICACOES WHERE ID_ANEXOS = 6")},
         {Q("Erro ao enviar Alterações PPA:  É necessário Informar as Publicidades ")}},
        {"a law whose change starts in another exercise", 2027, {},
         {Q("Erro ao enviar Alterações PPA: Alteração do PPA não encontrada no exercício: PK_PPA_CADASTRO 2601")}},
    };
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonAlteracaoPPA>(amb, c, Q("2601"));
    EXPECT_EQ(Flags(Q("TCEKV_TIPOACAO")), Q("0,0,1,1"));
}

// Runs every test above once for each mode that TestDatabase::modes() returns. The lambda puts the
// mode's name into the test name, where GoogleTest requires names that are unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Modos, MetasAlteracoesTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
