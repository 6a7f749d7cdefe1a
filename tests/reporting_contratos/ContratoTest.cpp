// Contract documents: golden documents of both exercises through the court double with their
// receipts, the rules of the bid number, items and allocations, every refusal with nothing posted.
#include "AmbienteContratos.h"

#include "reporting/atos/EtalvorJsonContrato.h"

using namespace contratos_teste;

namespace {

// Checks the contract builder through full sends to the court double, through builds that must
// leave the database untouched, and through sends it has to refuse. The golden test sends one
// contract in two exercises, and its last checks read what both sends left behind. Tests that try
// variants change the fixture rows in a transaction, build from them and roll back before
// asserting. The suite runs once for each database mode.
#define Q QStringLiteral

class ContratoTest : public ::testing::TestWithParam<DbMode> {
protected:
    // The exercise is 2026 by default. Tests that do not call Exercicio therefore build the layout
    // that holds the allocations.
    Ambiente amb{GetParam()};
    QString erro;

    QString EnviaTce(int pk)
    {
        return amb.Valor(Q("SELECT COALESCE(ENVIA_TCE, '-') FROM CONTRATOS_PUBLICACOES WHERE PK_CONTRATOS_PUBLICACOES = %1").arg(pk));
    }
};

// 2025: 26 keys without the allocations, the path without "/v2"; 2026: the allocations and their
// counter, "/v2". The receipt is the contract's row and the publications sent are marked.
TEST_P(ContratoTest, GoldenDocumentsOfBothExercisesAndTheReceipt)
{
    amb.Exercicio(2025);
    auto b = amb.Builder<TEtalvorJsonContrato>();
    EnviaEConfere(amb, *b, Q("22001"), Q("contrato_2025"), Q("/atosjuridicos/contrato/enviar"));
    ConfereRecibo(amb, Q("CONTRATOS"), Q("22001"), QString());
    // Without a send these rows hold two 'N' and one NULL, as the preview test reads them, so 'S'
    // in all three comes from the send.
    for (int pk : {22041, 22042, 22043})
        EXPECT_EQ(EnviaTce(pk), Q("S")) << pk;
    EXPECT_EQ(EnviaTce(22044), Q("X")); // the amendment's publication is not the contract's

    amb.Exercicio(2026);
    auto b26 = amb.Builder<TEtalvorJsonContrato>();
    EnviaEConfere(amb, *b26, Q("22001"), Q("contrato_2026"), Q("/v2/atosjuridicos/contrato/enviar"));
    // After two sends the contract must still have one protocol row, now with the codes of the
    // 2026 registration.
    ConfereRecibo(amb, Q("CONTRATOS"), Q("22001"), QString());

    const Json::Value doc26 = Json::Parse(amb.Documentos().last().body).value();
    EXPECT_EQ(Chaves(doc26).size(), 26);
    // The test has posted two documents, so the first is the one of 2025. It has 24 keys, two
    // fewer than that of 2026.
    const Json::Value doc25 = Json::Parse(amb.Documentos().first().body).value();
    EXPECT_EQ(Chaves(doc25).size(), 24);
    EXPECT_FALSE(doc25.contains("dotacaoOrcamentaria"));
}

// A contract of 2024 of a bid of 2024: its code as number, an empty bid number and no items
// without a message; a null signature date; a natural person; building writes nothing.
TEST_P(ContratoTest, ContractOf2024AndPreviewWritesNothing)
{
    auto b = amb.Builder<TEtalvorJsonContrato>();
    QStringList mensagens;
    // The preview and the Monta call below use the same builder, so the checks at the end cover
    // two builds. An empty preview means a refusal, with the reasons in mensagens.
    const QString previa = b->VisualizarJson(1, mensagens, Q("22002"));
    ASSERT_FALSE(previa.isEmpty()) << mensagens.join(u'|').toStdString();
    const Json::Value doc = Monta(*b, Q("22002"), erro);
    ASSERT_FALSE(doc.is_null()) << erro.toStdString();
    EXPECT_EQ(Json::ValueText(doc["numeroContrato"]), Q("0007/2024"));
    EXPECT_EQ(Json::ValueText(doc["numeroEdital"]), QString());
    // 1899-12-30 is day zero of Delphi dates, so a null date is sent as that day and not as an
    // empty text.
    EXPECT_EQ(Json::ValueText(doc["dataAssinatura"]), Q("1899-12-30"));
    EXPECT_EQ(Json::ValueText(doc["tipoPessoaContratado"]), Q("1"));
    EXPECT_EQ(Json::ValueText(doc["nomeGestorFiscalContrato"]), Q("PAULO FISCAL")); // the inspector, no manager
    EXPECT_TRUE(doc["itensContratados"].empty());
    EXPECT_EQ(Json::ValueText(doc["quantidadeRegistrosItensContratados"]), Q("0"));
    EXPECT_EQ(Json::ValueText(doc["valorContrato"]), Q("500000.00"));
    EXPECT_EQ(amb.court.registros().size(), 0);
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM TCE_PROTOCOLO WHERE TABELA = 'CONTRATOS' AND CHAVE = '22002'")), 0);
    EXPECT_EQ(EnviaTce(22046), Q("S"));
    // LIST with an empty separator runs the three flags together, so "NN-" is two 'N' and one
    // NULL. A build that marked publications as a send does would give "SSS".
    EXPECT_EQ(amb.Valor(Q("SELECT LIST(COALESCE(ENVIA_TCE, '-'), '') FROM CONTRATOS_PUBLICACOES "
                          "WHERE PK_CONTRATOS_PUBLICACOES IN (22041, 22042, 22043)")),
              Q("NN-"));
}

// The bid number: the supplier's credentialing registration first, the bid's registration of
// another supplier, an adhesion's managing body.
TEST_P(ContratoTest, BidNumberRules)
{
    struct Caso {
        const char* nome;
        QStringList sql;
        QString edital;
    };
    // The inserted rows differ in FK_DESFOR: 22501 is the contract's supplier and gives
    // CRED-22501, while 22504 is another one and the number stays LIC-2025-15. The contract takes
    // the code as it stands, whereas its amendment takes it only once the signature date is moved
    // to July. The adhesion number joins the managing body's registration and its bid number with
    // "#", giving 98111222000133#45/2024.
    const Caso casos[] = {
        {"bid sent", {}, Q("LIC-2025-15")},
        {"credentialing of the supplier",
         {Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, FK_DESFOR, ENVIOU, RETORNO_REGINF) "
            "VALUES (-1, 'CADLIC', '22601', 'DILIC', 'CRED', 22501, 'S', 'CRED-22501')")},
         Q("CRED-22501")},
        {"credentialing of another supplier",
         {Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, FK_DESFOR, ENVIOU, RETORNO_REGINF) "
            "VALUES (-1, 'CADLIC', '22601', 'DILIC', 'CRED', 22504, 'S', 'CRED-22504')")},
         Q("LIC-2025-15")},
        {"bid row of another supplier",
         {Q("UPDATE CADLIC SET FK_DESFOR = 22504 WHERE PK_CADLIC = 22601")}, Q("LIC-2025-15")},
        {"adhesion",
         {Q("UPDATE CONTRATOS SET FK_CADLICITACAO = 22653 WHERE PK_CONTRATOS = 22001")}, Q("98111222000133#45/2024")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        amb.cnx->startTransaction();
        for (const QString& s : c.sql)
            amb.Executa(s);
        auto b = amb.Builder<TEtalvorJsonContrato>();
        const Json::Value doc = Monta(*b, Q("22001"), erro);
        // A failed ASSERT returns from the test, so the rollback stands before it; the document is
        // already in memory by then.
        amb.cnx->rollback();
        ASSERT_FALSE(doc.is_null()) << erro.toStdString();
        EXPECT_EQ(Json::ValueText(doc["numeroEdital"]), c.edital);
    }
}

// Items by lot for bids of 2026 or with a court code typed by hand; additional items -1; the
// allocation options (up to the modality, action breakdown).
TEST_P(ContratoTest, ItemsAndAllocationOptions)
{
    auto b = amb.Builder<TEtalvorJsonContrato>();
    Json::Value doc = Monta(*b, Q("22001"), erro);
    ASSERT_FALSE(doc.is_null()) << erro.toStdString();
    // Textos gives one string per list entry, the named fields joined by blanks: item number 5,
    // quantity 3.0000, value 1500.0000. Comparing the whole list also checks that there is just
    // one item.
    EXPECT_EQ(Textos(doc["itensContratados"], {"numeroSequencial", "quantidadeItemContratado", "valorItemContratado"}),
              QStringList{Q("5 3.0000 1500.0000")});
    EXPECT_EQ(Textos(doc["itensContratadosAdicionais"], {"numeroSequencial", "quantidadeItemContratado", "valorItemContratado"}),
              QStringList{Q("-1 2.5000 80.1250")});
    EXPECT_EQ(Textos(doc["dotacaoOrcamentaria"], {"codigoDesdobramentoAcao", "elementoDespesa", "numeroAcaoGoverno",
                                                  "tipoDesdobramentoAcao", "valorPrevistoLOA"}),
              QStringList{Q("2 39 010221 2 250000.00")});

    // The code typed on the bid switches the items to numbering by lot. The second statement
    // prepares the action type whose 77 shows up in the allocation once the options are on.
    amb.cnx->startTransaction();
    amb.Executa(Q("UPDATE CADLICITACAO SET CODTCE = 'MANUAL-1' WHERE PK_CADLICITACAO = 22651"));
    amb.Executa(Q("UPDATE TCEKV_TIPOACAO SET APENAS_ACAO = 'S', TIPOACAO = '77' WHERE PK_TCEKV_TIPOACAO = 22063"));
    // The options are set on a builder that has already built once, so the second document also
    // shows that they take effect on a later build.
    b->FAteModalidade = true;
    b->FDesdobro = true;
    doc = Monta(*b, Q("22001"), erro);
    amb.cnx->rollback();
    ASSERT_FALSE(doc.is_null()) << erro.toStdString();
    // Lot 1 holding item 1 keeps the item's number; any other item goes by its lot.
    EXPECT_EQ(Textos(doc["itensContratados"], {"numeroSequencial", "quantidadeItemContratado"}),
              (QStringList{Q("1 3.0000"), Q("2 2.5000")}));
    // Against the first document, the breakdown code and the action number become 77, the expense
    // element goes from 39 to 0 and the value from 250000.00 to 300000.50.
    EXPECT_EQ(Textos(doc["dotacaoOrcamentaria"], {"codigoDesdobramentoAcao", "elementoDespesa", "numeroAcaoGoverno",
                                                  "valorPrevistoLOA"}),
              QStringList{Q("77 0 77 300000.50")});
}

TEST_P(ContratoTest, EveryRefusalGivesItsMessagesAndNothingIsPosted)
{
    const QString semLicitacao = Q("\r-Licitação 16/2025 vinculado ao contrato não foi enviada ao e-Talvor\r    -- Faça o envio da "
                                   "licitação para o e-Talvor, e depois tente enviar o contrato novamente");
    // Its case blanks two fields, INSMF and PROCLIC_ORGAO_CARONA, and expects this text twice. The
    // lists are compared whole, so a single message would fail.
    const QString carona = Q("\r-Licitação 7/2025 com dados de Carona invalidos \r    -- Faça o ajuste no cadastro da licitação "
                             "no modulo contras");
    // This refusal is for a bid that was sent; the 2024 contract above has no items either and
    // builds without a message.
    const QString semItens = Q("\r- O contrato está vinculado a uma licitação, mas nenhum item foi encontrado!\r    -- Vincule os "
                               "itens ao contrato em: Módulo Contas/Compras -> Cadastro de Contratos -> Itens da Licitação.");
    // The last case stores the text X1 where an integer is read, and the refusal names the
    // allocation record, the column and the value. It runs in 2026 because the 2025 layout carries
    // no allocations.
    const CasoValidacao casos[] = {
        {"not found", 2026, Q("999"), {}, {Q("\r-Contrato não encontrado (PK_CONTRATOS 999)")}},
        {"no stored document", 2026, Q("22001"), {Q("DELETE FROM DOCUMENTOS_RTF WHERE CHAVE = '0015/2025'")},
         {Q("\r-Não foi encontrado nenhum documento vinculado ao Contrato !\r    -- Crie um Modelo de documento em  -> Modulo "
            "Compras/Contas -> Cadastro Contratos -> Imprimir. ->  Documentos Personalizados -> Cadastro de Modelo de "
            "documento -> Criar um documento e depois gerar docmento para contrato")}},
        // Blanks alone compare equal to '' in the query; a control character reaches the builder.
        {"court type of control characters", 2026, Q("22001"),
         {Q("UPDATE MODELO_RTF SET CODIGO_TCE = ASCII_CHAR(9) WHERE PK_MODELO_RTF = 22021")},
         {Q("\r-Modelo de documento informado sem Tipo de Documento(TCE) informado!\r    -- Informe o Tipo de documento em -> "
            "Modulo Compras/Contas -> Cadastro de Contratos -> Imprimir. ->  Documentos Personalizados -> Cadastro de "
            "Modelo de documento -> Tipo de Documento")}},
        {"bid never sent", 2026, Q("22001"), {Q("UPDATE CONTRATOS SET FK_CADLICITACAO = 22652 WHERE PK_CONTRATOS = 22001")},
         {semLicitacao}},
        {"adhesion without the managing body's registration", 2026, Q("22001"),
         {Q("UPDATE CONTRATOS SET FK_CADLICITACAO = 22653 WHERE PK_CONTRATOS = 22001"),
          Q("UPDATE DESFOR SET INSMF = NULL WHERE CODIF = 22503"),
          Q("UPDATE CADLIC SET PROCLIC_ORGAO_CARONA = ' ' WHERE PK_CADLIC = 22603")},
         {carona, carona}},
        {"sent bid without items", 2025, Q("22001"), {Q("DELETE FROM CADPROLIC_DETALHE WHERE PK_CADPROLIC_DETALHE = 22054")},
         {semItens}},
        {"value that is no number", 2026, Q("22001"), {Q("UPDATE TABUNIDADE SET CODETALVOR = 'X1' WHERE CODLO = 'C2201'")},
         {Q("\rErro Contrato: Registro dotação 1: a coluna CODETALVOR (\"X1\") não é um número inteiro válido")}},
    };
    // ConfereValidacao takes its picture of the ledger and the flags after the case's statements,
    // so those statements do not count as changes made by the send.
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonContrato>(amb, c);
}

// Each TEST_P above runs once per mode, and the printed test name ends in the text of DbModeName.
INSTANTIATE_TEST_SUITE_P(Modos, ContratoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
