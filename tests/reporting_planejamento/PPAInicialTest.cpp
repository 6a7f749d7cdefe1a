// Multi-year plan documents: golden documents in both year forms through the court double with
// their receipts, every validation message with nothing posted, the only-JSON preview.
#include "AmbientePlanejamento.h"

#include "reporting/planejamento/EtalvorJsonPPAInicial.h"

using namespace planejamento_teste;

namespace {

// Checks the builder of the multi-year plan by sending it to a court double, by building it
// without a send and by previewing it. The exercise decides the path, the source tables and the
// table that takes the receipt: AUTORCAM in 2026, PPA_CADASTRO in 2025. Each test starts from a
// new environment and changes rows or the exercise before it uses the builder. Refusals are listed
// as data, pairing SQL changes with the messages they must cause.
#define Q QStringLiteral

class PPAInicialTest : public ::testing::TestWithParam<DbMode> {
protected:
    // No exercise is passed, and the tests that set none expect the 2026 paths and golden file.
    // Tests of 2025 have to switch it themselves.
    Ambiente amb{GetParam()};
    QStringList mensagens;
};

TEST_P(PPAInicialTest, PlanOf2026GoesUnderV2FromTheNewTablesAndItsLawTakesTheReceipt)
{
    auto b = amb.Builder<TEtalvorJsonPPAInicial>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QString(), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].path, Q("/v2/planejamento/planoplurianual/enviar"));
    EXPECT_TRUE(ConfereGolden(Q("ppa_2026"), docs[0].body));
    ConfereRecibo(amb, Q("AUTORCAM"), Q("1"), Q("PPA"));

    // A second send edits the same row.
    auto outro = amb.Builder<TEtalvorJsonPPAInicial>();
    // The homologating send uses a new builder and its own message list, so nothing but the
    // database links it to the first send. The receipt check at the end looks for the same
    // AUTORCAM key, this time with its last argument true.
    outro->FHomologa = true;
    QStringList segunda;
    ASSERT_TRUE(outro->EnviarDadosETALVOR(1, QString(), segunda)) << segunda.join(u'|').toStdString();
    // Index 1 is the second request the court double received. Its path equals the first one's,
    // and the Host header shows that homologation was also directed to the local double and its
    // port.
    const CourtRequest homologado = amb.Documentos().at(1);
    EXPECT_EQ(homologado.path, Q("/v2/planejamento/planoplurianual/enviar"));
    EXPECT_EQ(homologado.header("Host"), Q("localhost:%1").arg(amb.court.port()).toUtf8());
    ConfereRecibo(amb, Q("AUTORCAM"), Q("1"), Q("PPA"), true);
}

TEST_P(PPAInicialTest, PlanOf2025GoesWithoutV2FromThePlanTablesOfThatTime)
{
    amb.Exercicio(2025);
    auto b = amb.Builder<TEtalvorJsonPPAInicial>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QString(), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].path, Q("/planejamento/planoplurianual/enviar"));
    EXPECT_TRUE(ConfereGolden(Q("ppa_2025"), docs[0].body));
    ConfereRecibo(amb, Q("PPA_CADASTRO"), Q("2201"), Q("PPA"));
    // Looks at the other table too: a receipt written to both places would pass the check above.
    EXPECT_TRUE(amb.Protocolos(Q("AUTORCAM"), Q("PPA")).empty());
}

// The law fields come from the plan law in AUTORCAM in every exercise; its protocol number is
// PROTOCOLO, else PROJETO. Up to 2025 the receipt goes to the plan's register of PPA_CADASTRO.
TEST_P(PPAInicialTest, LawFieldsOfEveryExerciseFromAutorcamWithTheBillAsProtocolFallback)
{
    // The first row has both numbers, and PROTOCOLO must win. The other two leave it null, so "PJ
    // 9/2025" is expected from PROJETO, once in each year form.
    const struct {
        int exercicio;
        const char* protocolo; // nullptr: null
        const char* projeto;
        const char* esperado;
    } casos[] = {
        {2025, "PL 45/2025", "PJ 9/2025", "PL 45/2025"},
        {2025, nullptr, "PJ 9/2025", "PJ 9/2025"},
        {2026, nullptr, "PJ 9/2025", "PJ 9/2025"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.exercicio) + " " + c.esperado);
        amb.Exercicio(c.exercicio);
        // An empty QVariant is bound as SQL NULL, which is what a null pointer in the table stands
        // for. Each pass writes both columns again, so nothing has to be rolled back between
        // cases.
        amb.cnx->execute(Q("UPDATE AUTORCAM SET PROTOCOLO = :P, PROJETO = :J WHERE TIPOLEI = 'PPA'"),
                         {{Q("P"), c.protocolo ? QVariant(QString::fromUtf8(c.protocolo)) : QVariant()},
                          {Q("J"), QString::fromUtf8(c.projeto)}});
        auto b = amb.Builder<TEtalvorJsonPPAInicial>();
        QString erro;
        // Monta returns a null document when the build fails and puts the reason in erro. The
        // assertion stops there, before fields of a missing document are read.
        const Json::Value doc = Monta(*b, erro);
        ASSERT_FALSE(doc.is_null()) << erro.toStdString();
        EXPECT_EQ(Json::ValueText(doc["dataDevolucaoExecutivo"]), Q("2025-08-20"));
        EXPECT_EQ(Json::ValueText(doc["dataEnvioLegislativo"]), Q("2025-05-30"));
        EXPECT_EQ(Json::ValueText(doc["descricaoEmenta"]), Q("PPA"));
        EXPECT_EQ(Json::ValueText(doc["numeroProtocoloLegislativo"]), QString::fromUtf8(c.esperado));
        EXPECT_EQ(Json::ValueText(doc["numeroTextoJuridico"]), Q("2345"));
    }
}

TEST_P(PPAInicialTest, EveryMissingDatumAddsItsMessageAndNothingIsPosted)
{
    const QString configuracoes = Q(" No seguinte caminho -> Modulo e-Talvor -> Configurações");
    // Each case breaks one datum and expects only the message for it, so the cases must not see
    // each other's changes. An empty text counts as missing just like null, as with the law number
    // and the unit description. Polarity '7' is treated as not informed, whereas the code '1A' is
    // reported as an invalid integer. The program without actions needs two inserts, the program
    // itself and its plan row.
    const CasoValidacao casos[] = {
        {"law without protocol number", 2026,
         {Q("UPDATE AUTORCAM SET PROTOCOLO = NULL, PROJETO = NULL WHERE TIPOLEI = 'PPA'")},
         {Q("\rProtocolo da lei do PPA não informado!!\r    -- Informe o n° do Protocolo em  -> Modulo PPA -> Programas "
            "PPA > Lei do PPA ")}},
        {"law of 2025 without number", 2025, {Q("UPDATE AUTORCAM SET LEI = '' WHERE TIPOLEI = 'PPA'")},
         {Q("\rNumero da lei do PPA não informado!!\r    -- Informe o numero da lei em  -> Modulo PPA -> Programas PPA > "
            "Lei do PPA ")}},
        {"program without actions", 2026,
         {Q("INSERT INTO TABPROGRAMA (PK_TABPROGRAMA, DB, PROGRAMA, NOME) VALUES (3, 1, '0003', 'SEM AÇÕES')"),
          Q("INSERT INTO PLA_PPAPROG (PK_PLA_PPAPROG, DB, FK_TABPROGRAMA, PPA, OBJETIVO) VALUES (3, 1, 3, 'S', 'x')")},
         {Q("\rNão foi encontrado nenhuma Ação para o programa:0003")}},
        {"action without court action type", 2026,
         {Q("UPDATE TCEKV_TIPOACAO SET TIPOACAO = NULL WHERE PK_TCEKV_TIPOACAO = 2601")},
         {Q("\rTipo Ação Vazio!!\r    --Verifique a Projativ 2001 No seguinte caminho -> Modulo e-Talvor -> "
            "Configurações Iniciais -> Tipo Ações")}},
        {"unit of measure without description", 2026,
         {Q("UPDATE PPA_CADUNIMEDIDA SET DESCRICAO = '' WHERE PK_PPA_CADUNIMEDIDA = 2")},
         {Q("\rDescrição da Unidade Vazia!\r    --Verifique o Programa : 0002 e a Projativ 2003")}},
        {"goal of zero units", 2026, {Q("UPDATE PLA_PPAACOES SET META1_ATU = 0 WHERE PK_PLA_PPAACOES = 2")},
         {Q("\rQuantidade de Unidade Medida com o valor = 0\r    --Verifique o Programa: 0002, e a Ação: 1002  No "
            "seguinte caminho -> Modulo PPA -> Programas PPA -> Programas")}},
        {"action without policy nature", 2026,
         {Q("UPDATE TCEKV_TIPOACAO SET NATPOLITICA = NULL WHERE PK_TCEKV_TIPOACAO = 2602")},
         {Q("\rNatureza Politica não informada\r    --Verifique o Programa: 0002, e a Ação: 1002 ") + configuracoes}},
        {"non-diffuse action without cross-cutting theme", 2026,
         {Q("DELETE FROM TCEKV_TEMA_TRANSVERSAIS WHERE FK_TCEKV_TIPOACAO = 2603")},
         {Q("\rNatureza Politica é diferente de Difusa, sendo assim é obrigatorio informar o Tema Transversal\r    "
            "--Verifique o Programa: 0002, e a Ação: 2003 ")
          + configuracoes}},
        {"indicator without polarity", 2026,
         {Q("UPDATE PLA_PPAINDICADOR SET POLARIDADE = '7' WHERE PK_PLA_PPAINDICADOR = 2")},
         {Q("\rPolaridade do indicador não informada não informada\r    --Verifique o Programa: 0002 ")}},
        {"no hearing of the plan", 2026, {Q("DELETE FROM ETALVOR_AUDIENCIA WHERE TIPO_AUDIENCIA = 1")},
         {Q("\rNão foi encontrado nenhuma Audiência para o envio da PPA!\r    -- Crie uma Audiência em  -> Modulo "
            "e-Talvor -> Configurações Iniciais -> Audiência ")}},
        {"document kept in the document-flow service, no facade in the session", 2026,
         {Q("UPDATE TRANSP_ATOS_PUBLICACOES SET ID_FX_ARQUIVO = '77' WHERE ID_ANEXOS = 1")},
         {Q("Falha ao recuperar arquivo da API de Arquivos: integração com o fluxo de documentos não disponível nesta "
            "sessão")}},
        {"indicator code that is no number", 2026,
         {Q("UPDATE PLA_PPAINDICADOR SET CODTCE = '1A' WHERE PK_PLA_PPAINDICADOR = 1")},
         {Q("\rErro PPA Inicial: Registro PK_PLA_PPAINDICADOR 1: a coluna CODTCE (\"1A\") não é um número inteiro "
            "válido")}},
    };
    // No record key is given, unlike in the checks of goals, decrees and change laws: the plan is
    // found from the exercise alone.
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonPPAInicial>(amb, c);
}

TEST_P(PPAInicialTest, OnlyJsonShowsTheDocumentAndWritesNothing)
{
    auto b = amb.Builder<TEtalvorJsonPPAInicial>();
    // The preview is one text: the address the document would be sent to, a carriage return, then
    // the JSON. With any message in the list the text is not examined further.
    const QString texto = b->VisualizarJson(1, mensagens, QString());
    ASSERT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
    // The first carriage return ends the address, so the text is cut there and the JSON starts one
    // position later. Comparing that part with the golden file of the real send ties the preview
    // to what is actually posted.
    const qsizetype quebra = texto.indexOf(u'\r');
    EXPECT_EQ(texto.left(quebra), amb.court.baseUrl() + Q("/v2/planejamento/planoplurianual/enviar"));
    EXPECT_TRUE(ConfereGolden(Q("ppa_2026"), texto.mid(quebra + 1).toUtf8()));
    EXPECT_TRUE(amb.court.requests().isEmpty());
    // The receipt table is counted as a whole, without a filter, so a receipt for any table or
    // kind would be noticed.
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM TCE_PROTOCOLO")), 0);
}

INSTANTIATE_TEST_SUITE_P(Modos, PPAInicialTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
