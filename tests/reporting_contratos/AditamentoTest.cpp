// Amendment and apostille documents: golden documents of both exercises with their receipts and
// the closing of the term's publications, the term's own supplier, items and bid number rules,
// every refusal with nothing posted.
#include "AmbienteContratos.h"

#include "reporting/atos/EtalvorJsonContratoAditamento.h"

using namespace contratos_teste;

namespace {

// Checks the amendment and apostille builder by posting whole documents to the court double, by
// building without posting, and by provoking refusals. One builder class covers both kinds of
// document, and FApostilamento selects which. The golden test keeps its changes from step to step,
// so its sends, receipts and flag checks depend on their order. The other two tests change fixture
// rows in a transaction per case and roll it back, so their cases do not affect each other.
#define Q QStringLiteral

class AditamentoTest : public ::testing::TestWithParam<DbMode> {
protected:
    // Googletest makes a new fixture, and so a new environment, for each test and mode. Its
    // exercise is 2026 until a test calls Exercicio.
    Ambiente amb{GetParam()};
    QString erro;

    // Gives a new builder on each call, so a send cannot inherit builder state from the one
    // before.
    std::unique_ptr<TEtalvorJsonContratoAditamento> Builder(bool apostila)
    {
        auto b = amb.Builder<TEtalvorJsonContratoAditamento>();
        b->FApostilamento = apostila;
        return b;
    }
    // COALESCE turns NULL into '-', so a flag that was never set can be told from 'N', 'X' or 'S'.
    QString EnviaTce(int pk)
    {
        return amb.Valor(Q("SELECT COALESCE(ENVIA_TCE, '-') FROM CONTRATOS_PUBLICACOES WHERE PK_CONTRATOS_PUBLICACOES = %1").arg(pk));
    }
};

TEST_P(AditamentoTest, GoldenDocumentsOfBothExercisesReceiptsAndTheTermsPublications)
{
    amb.Exercicio(2025);
    EnviaEConfere(amb, *Builder(false), Q("22101"), Q("aditamento_2025"), Q("/atosjuridicos/contrato/enviar"));
    // ConfereRecibo compares the row with the last document the court registered, so it has to
    // follow its own send before another one goes out.
    ConfereRecibo(amb, Q("CONTRATOSADITAMENTO"), Q("22101"), QString());
    EXPECT_EQ(Campo(amb.Protocolos(Q("CONTRATOSADITAMENTO"), Q("22101")).front(), "FK_CONTRATOSADITAMENTO"), Q("22101"));
    EXPECT_EQ(EnviaTce(22044), Q("S"));
    EXPECT_EQ(EnviaTce(22045), Q("X")); // the apostille's publication waits for the apostille
    EnviaEConfere(amb, *Builder(true), Q("22151"), Q("apostilamento_2025"), Q("/atosjuridicos/contrato/enviar"));
    ConfereRecibo(amb, Q("CONTRATOSAPOSTILAMENTO"), Q("22151"), QString());
    EXPECT_EQ(EnviaTce(22045), Q("S"));
    // The 2025 send left this flag at 'S'. Back at 'X', the last flag check can pass only if the
    // 2026 send marks the publication again.
    amb.Executa(Q("UPDATE CONTRATOS_PUBLICACOES SET ENVIA_TCE = 'X' WHERE PK_CONTRATOS_PUBLICACOES = 22045"));

    amb.Exercicio(2026);
    EnviaEConfere(amb, *Builder(false), Q("22101"), Q("aditamento_2026"), Q("/v2/atosjuridicos/contrato/enviar"));
    // The amendment has now been sent twice, yet the check still wants exactly one row for its
    // key, carrying the registration of the second send.
    ConfereRecibo(amb, Q("CONTRATOSADITAMENTO"), Q("22101"), QString());
    EnviaEConfere(amb, *Builder(true), Q("22151"), Q("apostilamento_2026"), Q("/v2/atosjuridicos/contrato/enviar"));
    ConfereRecibo(amb, Q("CONTRATOSAPOSTILAMENTO"), Q("22151"), QString());
    EXPECT_EQ(EnviaTce(22045), Q("S"));

    // The apostille of 2026: an empty allocation list, no items, 0 in the three counters.
    const Json::Value apostila = Json::Parse(amb.Documentos().last().body).value();
    EXPECT_EQ(Chaves(apostila).size(), 26);
    EXPECT_TRUE(apostila["dotacaoOrcamentaria"].is_array() && apostila["dotacaoOrcamentaria"].empty());
    for (const char* k : {"quantidadeRegistrosDotacaoOrcamentaria", "quantidadeRegistrosItensContratados",
                          "quantidadeRegistrosItensContratadosAdicionais"})
        EXPECT_EQ(Json::ValueText(apostila[k]), Q("0")) << k;
}

// An amendment with its own supplier sends that supplier's number and "s", the contract's supplier
// name and person type stay; type 12 has no items; the credentialing code only for contracts
// signed from July; the first-layout numbers.
TEST_P(AditamentoTest, SupplierItemsBidNumberAndFirstLayoutNumbers)
{
    struct Caso {
        const char* nome;
        QStringList sql;
        // Three strings, each joining its fields with one blank: supplier number, own-supplier
        // flag and person type; contract number, superior contract and bid number; item counter.
        // An empty last field leaves a trailing blank, as in "123A3/24 123 ".
        QStringList esperado; // codigoCicContratado indicativo... nomeContratado numeroContrato numeroEdital itens
    };
    // Two cases insert this row. They differ in the contract's signature date alone, so that date
    // decides between LIC-2025-15 and CRED-22501.
    const QString cred = Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, FK_DESFOR, ENVIOU, "
                           "RETORNO_REGINF) VALUES (-1, 'CADLIC', '22601', 'DILIC', 'CRED', 22501, 'S', 'CRED-22501')");
    // The contract number is the superior contract, "A" and the term: 15/25 with term 2 of 25
    // gives 15/25A2/25. For contracts of 2024 the term 00003/24 loses its zeros; its year stays
    // after 123 (123A3/24) but is dropped after 1234567 (1234567A3). Those two cases write the new
    // TERMO to the amendment, its stored document and its publication together, so that the three
    // rows still agree.
    const Caso casos[] = {
        {"as it is", {}, {Q("12345678000190 n 2"), Q("15/25A2/25 15/25 LIC-2025-15"), Q("1")}},
        {"own supplier", {Q("UPDATE CONTRATOSADITAMENTO SET CODIF = 22504 WHERE PK_CONTRATOSADITAMENTO = 22101")},
         {Q("44555666000177 s 2"), Q("15/25A2/25 15/25 LIC-2025-15"), Q("1")}},
        {"type 12", {Q("UPDATE CONTRATOSADITAMENTO SET TIPO_TCE = 12 WHERE PK_CONTRATOSADITAMENTO = 22101")},
         {Q("12345678000190 n 2"), Q("15/25A2/25 15/25 LIC-2025-15"), Q("0")}},
        {"credentialing, contract signed in March", {cred}, {Q("12345678000190 n 2"), Q("15/25A2/25 15/25 LIC-2025-15"), Q("1")}},
        {"credentialing, contract signed in July",
         {cred, Q("UPDATE CONTRATOS SET DTASSI = '2025-07-01' WHERE PK_CONTRATOS = 22001")},
         {Q("12345678000190 n 2"), Q("15/25A2/25 15/25 CRED-22501"), Q("1")}},
        {"contract of 2024 numbered 1234567",
         {Q("UPDATE CONTRATOS SET ANO = 2024, CONTRATO_XML = '1234567' WHERE PK_CONTRATOS = 22001"),
          Q("UPDATE CONTRATOSADITAMENTO SET TERMO = '00003/24' WHERE PK_CONTRATOSADITAMENTO = 22101"),
          Q("UPDATE DOCUMENTOS_RTF SET TERMO = '00003/24' WHERE PK_DOCUMENTOS_RTF = 22033"),
          Q("UPDATE CONTRATOS_PUBLICACOES SET TERMO = '00003/24' WHERE PK_CONTRATOS_PUBLICACOES = 22044")},
         {Q("12345678000190 n 2"), Q("1234567A3 1234567 "), Q("0")}},
        {"contract of 2024 numbered 123",
         {Q("UPDATE CONTRATOS SET ANO = 2024, CONTRATO_XML = '123' WHERE PK_CONTRATOS = 22001"),
          Q("UPDATE CONTRATOSADITAMENTO SET TERMO = '00003/24' WHERE PK_CONTRATOSADITAMENTO = 22101"),
          Q("UPDATE DOCUMENTOS_RTF SET TERMO = '00003/24' WHERE PK_DOCUMENTOS_RTF = 22033"),
          Q("UPDATE CONTRATOS_PUBLICACOES SET TERMO = '00003/24' WHERE PK_CONTRATOS_PUBLICACOES = 22044")},
         {Q("12345678000190 n 2"), Q("123A3/24 123 "), Q("0")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        amb.cnx->startTransaction();
        for (const QString& s : c.sql)
            amb.Executa(s);
        const Json::Value doc = Monta(*Builder(false), Q("22101"), erro);
        // The rollback comes before the assertion because a failed ASSERT leaves the test at once
        // and would skip it, keeping the transaction open.
        amb.cnx->rollback();
        ASSERT_FALSE(doc.is_null()) << erro.toStdString();
        const QStringList obtido{
            Json::ValueText(doc["codigoCicContratado"]) + u' ' + Json::ValueText(doc["indicativoContratacaoCnpjDiferenteHomologado"])
                + u' ' + Json::ValueText(doc["tipoPessoaContratado"]),
            Json::ValueText(doc["numeroContrato"]) + u' ' + Json::ValueText(doc["numeroContratoSuperior"]) + u' '
                + Json::ValueText(doc["numeroEdital"]),
            Json::ValueText(doc["quantidadeRegistrosItensContratados"])};
        EXPECT_EQ(obtido, c.esperado);
        EXPECT_EQ(Json::ValueText(doc["nomeContratado"]), Q("CONSTRUTORA ALFA LTDA"));
    }
}

TEST_P(AditamentoTest, EveryRefusalGivesItsMessagesAndNothingIsPosted)
{
    // An empty type and type 9 end in the same refusal, so both cases share this text. It is
    // compared character by character, carriage returns and accents included.
    const QString tipo = Q("\r-O tipo de aditamento vinculado ao termo não é de um tipo valido para o TCE\r    -- Faça o ajuste "
                           "do tipo de termo, e depois tente enviar o contrato novamente");
    // The bid case sets PROCLIC along with the bid key, and the message names 16/2025. TERMO
    // '2/25' is refused as a term, while '00003/24' in the test above is accepted; the refusal
    // quotes the record, the column and the value.
    const CasoValidacao aditamentos[] = {
        {"amendment not found", 2026, Q("999"), {}, {Q("\r-Aditamento não encontrado (999)")}},
        {"type not filled", 2026, Q("22101"), {Q("UPDATE CONTRATOSADITAMENTO SET TIPO_TCE = NULL WHERE PK_CONTRATOSADITAMENTO = 22101")},
         {tipo}},
        {"type 9", 2025, Q("22101"), {Q("UPDATE CONTRATOSADITAMENTO SET TIPO_TCE = 9 WHERE PK_CONTRATOSADITAMENTO = 22101")}, {tipo}},
        {"no document marked per amendment", 2026, Q("22101"), {Q("UPDATE MODELO_RTF SET PAR11 = 0 WHERE PK_MODELO_RTF = 22022")},
         {Q("\rNão foi encontrado nenhum documento vinculado ao Aditamento !\r    -- Crie um Modelo de documento em  -> "
            "Modulo Compras/Contas -> Cadastro Contratos -> Imprimir. ->  Documentos Personalizados -> Cadastro de Modelo de "
            "documento -> Marcar opção de Imprimir por Aditamento / Ajuste  -> Criar um documento e depois gerar documento "
            "para o Aditamento")}},
        {"publication without medium", 2026, Q("22101"),
         {Q("UPDATE CONTRATOS_PUBLICACOES SET VEICPUB = NULL WHERE PK_CONTRATOS_PUBLICACOES = 22044")},
         {Q("\rVeiculo de publicação vazio, faça os devidos ajustes!!")}},
        {"bid never sent", 2026, Q("22101"),
         {Q("UPDATE CONTRATOS SET FK_CADLICITACAO = 22652, PROCLIC = '16/2025' WHERE PK_CONTRATOS = 22001")},
         {Q("\r-Licitação 16/2025 vinculado ao contrato não foi enviada ao e-Talvor\r    -- Faça o envio da licitação para o "
            "e-Talvor, e depois tente enviar o contrato novamente")}},
        {"term without number and year", 2026, Q("22101"),
         {Q("UPDATE CONTRATOSADITAMENTO SET TERMO = '2/25' WHERE PK_CONTRATOSADITAMENTO = 22101")},
         {Q("\rErro Aditamento: Registro PK_TERMO 22101: a coluna TERMO (\"2/25\") não é um termo com número e ano")}},
    };
    for (const CasoValidacao& c : aditamentos)
        ConfereValidacao<TEtalvorJsonContratoAditamento>(amb, c);

    // Kept apart from the amendments because these cases need the flag set. The first removes the
    // contracts' protocol rows, not the apostille, and gets the one message that covers both
    // situations. The second clears PAR12 on model 22023, where the amendment case clears PAR11 on
    // model 22022.
    const CasoValidacao apostilas[] = {
        {"contract without protocol row", 2026, Q("22151"), {Q("DELETE FROM TCE_PROTOCOLO WHERE TABELA = 'CONTRATOS'")},
         {Q("\r-Apostilamento não encontrado ou contrato sem registro no protocolo (22151)")}},
        {"no document marked per apostille", 2025, Q("22151"), {Q("UPDATE MODELO_RTF SET PAR12 = 0 WHERE PK_MODELO_RTF = 22023")},
         {Q("\rNão foi encontrado nenhum documento vinculado ao Apostilamento !\r    -- Crie um Modelo de documento em  -> "
            "Modulo Compras/Contas -> Cadastro Contratos -> Imprimir. ->  Documentos Personalizados -> Cadastro de Modelo de "
            "documento -> Marcar opção de Imprimir por Apostilamento  -> Criar um documento e depois gerar documento para o "
            "Apostilamento")}},
    };
    // The lambda runs on the new builder after the case's statements and just before the send. The
    // builder type is written out because it cannot be deduced from a lambda.
    for (const CasoValidacao& c : apostilas)
        ConfereValidacao<TEtalvorJsonContratoAditamento>(amb, c, [](TEtalvorJsonContratoAditamento& b) { b.FApostilamento = true; });
}

// Runs the suite for each mode that TestDatabase::modes() returns. Googletest needs unique test
// names, so DbModeName must give a different text for each mode.
INSTANTIATE_TEST_SUITE_P(Modos, AditamentoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
