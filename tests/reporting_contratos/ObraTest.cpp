// Works situations and measurements: golden documents of both exercises with their receipts, the
// works-value threshold, the measurement's documents of 2026, a work under two contracts, errors.
#include "AmbienteContratos.h"

#include "reporting/atos/EtalvorJsonContratoMedicao.h"
#include "reporting/atos/EtalvorJsonSituacaoObra.h"

using namespace contratos_teste;

namespace {

#define Q QStringLiteral

// Situations are sent by period and measurements by record key. Both kinds of test set the
// exercise, adjust the fixtures by SQL and then inspect the built or posted document.
class ObraTest : public ::testing::TestWithParam<DbMode> {
protected:
    Ambiente amb{GetParam()};
    QString erro;
};

// November 2025 (exercise 2025): the situation after the amendment of 40000 brought contract 15
// to 340000; May 2026 (exercise 2026): both works, the new key of the situation type and path.
TEST_P(ObraTest, SituationGoldenDocumentsOfBothExercisesAndTheirReceipts)
{
    amb.Exercicio(2025);
    // The filter is the year followed by the month without a leading zero: "202511" is November
    // 2025, "20265" May 2026.
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonSituacaoObra>(), Q("202511"), Q("situacao_obra_2025"),
                  Q("/atosjuridicos/situacaoObraServicoEngenharia/enviar"));
    // The receipt is not filed under the filter text: the key is "1", and year and month are given
    // separately.
    ConfereRecibo(amb, Q("CADOBRA_SITUACAO"), Q("1"), Q("2025"), Q("11"));

    amb.Exercicio(2026);
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonSituacaoObra>(), Q("20265"), Q("situacao_obra_2026"),
                  Q("/v2/atosjuridicos/situacaocontrato/enviar"));
    // Both periods share the key "1", so two rows come back and only TIPO1 and TIPO2 tell them
    // apart. The row of the second send is expected last.
    const auto linhas = amb.Protocolos(Q("CADOBRA_SITUACAO"), Q("1"));
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(Campo(linhas.back(), "TIPO1") + u'/' + Campo(linhas.back(), "TIPO2"), Q("2026/5"));
    EXPECT_EQ(Campo(linhas.back(), "ENVIOU"), Q("S"));
}

// A situation counts when the contract's value with its amendments signed up to the situation's
// date reaches 330000 (exactly 330000 counts); a month without one is sent with an empty list.
TEST_P(ObraTest, SituationThreshold)
{
    // contratos holds the expected situations as "number type"; an empty list means that the
    // contract stays below the threshold or does not belong to the entity.
    struct Caso {
        const char* nome;
        QStringList sql;
        QString filtro;
        QStringList contratos;
    };
    // The contract is worth 300000. Its amendment of 40000 gives 340000, one of 30000 gives
    // exactly 330000 and still counts, and one of 29999.99 gives 329999.99 and does not. Dated
    // 2025-11-11, the amendment comes after the situation and is left out, so 300000 remains.
    const Caso casos[] = {
        {"before the amendment: 300000", {}, Q("20258"), {}},
        {"after the amendment: 340000", {}, Q("202511"), {Q("15/25 2")}},
        {"amendment signed after the situation",
         {Q("UPDATE CONTRATOSADITAMENTO SET DTLAN = '2025-11-11' WHERE PK_CONTRATOSADITAMENTO = 22101")}, Q("202511"), {}},
        {"exactly 330000", {Q("UPDATE CONTRATOSADITAMENTO SET VALOR = 30000 WHERE PK_CONTRATOSADITAMENTO = 22101")},
         Q("202511"), {Q("15/25 2")}},
        {"just under", {Q("UPDATE CONTRATOSADITAMENTO SET VALOR = 29999.99 WHERE PK_CONTRATOSADITAMENTO = 22101")},
         Q("202511"), {}},
        {"first-layout number kept untrimmed",
         {Q("UPDATE CONTRATOS SET CONTRATO_XML = ' 15-A' WHERE PK_CONTRATOS = 22001")}, Q("202511"), {Q(" 15-A 2")}},
        {"work of another entity", {Q("UPDATE CADOBRA SET EMPRESA = 2 WHERE PK_CADOBRA = 22401")}, Q("202511"), {}},
    };
    amb.Exercicio(2025);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case changes the same fixture rows, so its SQL runs in a transaction that is undone
        // before the next one.
        amb.cnx->startTransaction();
        for (const QString& s : c.sql)
            amb.Executa(s);
        const Json::Value doc = Monta(*amb.Builder<TEtalvorJsonSituacaoObra>(), c.filtro, erro);
        // Rolled back before the ASSERT, which leaves the test at once on failure and would
        // otherwise keep the transaction open.
        amb.cnx->rollback();
        ASSERT_FALSE(doc.is_null()) << erro.toStdString();
        EXPECT_EQ(Textos(doc["situacoes"], {"numeroContratoAditivo", "tipoSituacaoObra"}), c.contratos);
        // An empty comparison list alone would not prove that the key is there as an array.
        EXPECT_TRUE(doc["situacoes"].is_array());
    }
}

TEST_P(ObraTest, SituationRefusalsPostNothing)
{
    // "2026" has no digits left for a month and "202613" gives month 13; both are refused with the
    // filter quoted in the message.
    const CasoValidacao casos[] = {
        {"month missing", 2026, Q("2026"), {},
         {Q("\rSituação Obra: período inválido (\"2026\"); informe o ano e o mês, por exemplo 20265")}},
        {"month 13", 2026, Q("202613"), {},
         {Q("\rSituação Obra: período inválido (\"202613\"); informe o ano e o mês, por exemplo 20265")}},
    };
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonSituacaoObra>(amb, c);
}

// 2025 without documents; 2026 with the type-60 document of the measurement's day; a 2026
// measurement without one is still sent, with its message.
TEST_P(ObraTest, MeasurementGoldenDocumentsOfBothExercisesAndTheirReceipts)
{
    amb.Exercicio(2025);
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonContratoMedicao>(), Q("22431"), Q("medicao_2025"),
                  Q("/atosjuridicos/medicaoContrato/enviar"));
    ConfereRecibo(amb, Q("CADOBRAMEDICAO"), Q("22431"), QString());

    amb.Exercicio(2026);
    // The measurement was just sent for 2025 and its row is not deleted, yet it must go out again.
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonContratoMedicao>(), Q("22431"), Q("medicao_2026"),
                  Q("/v2/atosjuridicos/medicaoContrato/enviar"));
    ConfereRecibo(amb, Q("CADOBRAMEDICAO"), Q("22431"), QString());

    // Moves the document away from the measurement's day, so that none is found for it.
    amb.Executa(Q("UPDATE DOCUMENTOS_RTF SET DATADOC = '2026-05-11' WHERE PK_DOCUMENTOS_RTF = 22032"));
    QStringList mensagens;
    ASSERT_TRUE(amb.Builder<TEtalvorJsonContratoMedicao>()->EnviarDadosETALVOR(1, Q("22431"), mensagens));
    const Json::Value doc = Json::Parse(amb.Documentos().last().body).value();
    EXPECT_TRUE(doc["documentos"].empty());
    EXPECT_EQ(Json::ValueText(doc["quantidadeRegistrosDocumentoMedicao"]), Q("0"));
    // The send succeeded and still left a message, so a filled list does not by itself mean a
    // refusal.
    EXPECT_TRUE(mensagens.join(u'|').contains(Q("Não foi encontrado nenhum documento referente a medição no contrato !")))
        << mensagens.join(u'|').toStdString();
}

// A work built under two contracts gives one document with each key once, of the first contract.
TEST_P(ObraTest, MeasurementOfAWorkUnderTwoContractsGivesOneDocument)
{
    // Links the fixture's work to a second contract, so a plain join would return the measurement
    // twice.
    amb.Executa(Q("INSERT INTO CONTRATOS_OBRA (PK_CONTRATOS_OBRA, DB, FK_CADOBRA, FK_CONTRATOS, CONTRATO, CODOBRA) "
                  "VALUES (22413, 1, 22401, 22002, '0007/2024', 22401)"));
    QStringList mensagens;
    ASSERT_TRUE(amb.Builder<TEtalvorJsonContratoMedicao>()->EnviarDadosETALVOR(1, Q("22431"), mensagens))
        << mensagens.join(u'|').toStdString();
    const QByteArray corpo = amb.Documentos().last().body;
    // Counted in the raw body, because a key written twice could go unnoticed once the text is
    // parsed.
    EXPECT_EQ(corpo.count("\"numeroContratoAditivo\""), 1);
    EXPECT_EQ(Json::ValueText(Json::Parse(corpo).value()["numeroContratoAditivo"]), Q("15/25"));
    // Also checked on the raw text: the value must keep both decimals, 1234.50 and not 1234.5.
    EXPECT_TRUE(corpo.contains("\"valor\":1234.50")) << corpo.toStdString();
}

TEST_P(ObraTest, MeasurementRefusalsPostNothing)
{
    // An unknown key and a work without contract give the same message, told apart only by the key
    // in it. A missing value is noticed later, while the document is built, and names the record
    // and column.
    const CasoValidacao casos[] = {
        {"not found", 2026, Q("999"), {}, {Q("\r-Medição não encontrada ou obra sem contrato (PK_CADOBRAMEDICAO 999)")}},
        {"work without contract", 2025, Q("22431"), {Q("DELETE FROM CONTRATOS_OBRA WHERE FK_CADOBRA = 22401")},
         {Q("\r-Medição não encontrada ou obra sem contrato (PK_CADOBRAMEDICAO 22431)")}},
        {"no value", 2025, Q("22431"), {Q("UPDATE CADOBRAMEDICAO SET VALOR = NULL WHERE PK_CADOBRAMEDICAO = 22431")},
         {Q("\rErro Medição Contrato: Registro PK_CADOBRAMEDICAO 22431: a coluna VALOR não tem valor")}},
    };
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonContratoMedicao>(amb, c);
}

// Runs the tests of situations and measurements alike in every database mode.
INSTANTIATE_TEST_SUITE_P(Modos, ObraTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
