// Occurrences: golden documents of a dispensation's erratum (the composed process number) in both
// exercises and of a suspension of a 2026 auction (its court code); the codes sent as texts; the
// receipt found whatever its TIPO1; every refusal with nothing posted.
#include "AmbienteResultado.h"

#include "reporting/atos/EtalvorJsonOcorrencia.h"

using namespace resultado_teste;

namespace {

#define Q QStringLiteral

class OcorrenciaTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteResultado amb{GetParam()};
};

TEST_P(OcorrenciaTest, GoldenDocumentsOfEachExerciseAndTheReceipt)
{
    const struct {
        int exercicio;
        const char* chave;
        const char* golden;
        const char* caminho;
    } casos[] = {
        {2025, "23801", "ocorrencia_2025", "/atosjuridicos/ocorrenciaLicitacao/enviar"},
        {2026, "23801", "ocorrencia_2025", "/v2/atosjuridicos/ocorrenciaLicitacao/enviar"},
        {2026, "23803", "ocorrencia_2026", "/v2/atosjuridicos/ocorrenciaLicitacao/enviar"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.exercicio);
        amb.Exercicio(c.exercicio);
        auto b = amb.Builder<TEtalvorJsonOcorrencia>();
        EnviaEConfere(amb, *b, QString::fromUtf8(c.chave), QString::fromUtf8(c.golden), QString::fromUtf8(c.caminho));
        EXPECT_EQ(Linhas(amb, Q("OCORRENCIALIC"), QString::fromUtf8(c.chave), {"FK_OCORRENCIALIC", "CANCELA"}),
                  QStringList{Q("- - S ") + UltimoRegistro(amb) + u' ' + QString::fromUtf8(c.chave) + Q(" N")});
    }
    // The court's codes go as JSON texts, numbers as they may look.
    const QByteArray corpo = amb.Documentos().at(0).body;
    EXPECT_TRUE(corpo.contains("\"tipoOcorrenciaLicitacao\":\"20\"")) << corpo.toStdString();
    EXPECT_TRUE(corpo.contains("\"tipoDecisaoOcorrencia\":\"1\"")) << corpo.toStdString();
}

// A protocol row of the occurrence with another TIPO1 is the one that receives the receipt.
TEST_P(OcorrenciaTest, TheReceiptFindsTheOccurrencesRowWhateverItsTipo1)
{
    amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, ENVIOU, CANCELA) "
                  "VALUES (-1, 'OCORRENCIALIC', '23802', 'X1', 'X', 'S')"));
    QStringList mensagens;
    ASSERT_TRUE(amb.Builder<TEtalvorJsonOcorrencia>()->EnviarDadosETALVOR(1, Q("23802"), mensagens))
        << mensagens.join(u'|').toStdString();
    EXPECT_EQ(Linhas(amb, Q("OCORRENCIALIC"), Q("23802"), {"CANCELA"}), QStringList{Q("- - S ") + UltimoRegistro(amb) + Q(" N")});
    EXPECT_EQ(Json::ValueText(Json::Parse(amb.Documentos().last().body).value()["numeroEdital"]), Q("000011/25"));
}

TEST_P(OcorrenciaTest, EveryRefusalGivesItsMessagesAndNothingIsPosted)
{
    const CasoValidacao casos[] = {
        {"not found", 2026, Q("999"), {},
         {Q("\r-Ocorrência não encontrada (PK_OCORRENCIALIC 999): a ocorrência deve ser de uma licitação cadastrada")}},
        {"bid of another database number", 2026, Q("23803"), {Q("UPDATE OCORRENCIALIC SET DB = 2 WHERE PK_OCORRENCIALIC = 23803")},
         {Q("\r-Ocorrência não encontrada (PK_OCORRENCIALIC 23803): a ocorrência deve ser de uma licitação cadastrada")}},
        {"no date", 2026, Q("23803"), {Q("UPDATE OCORRENCIALIC SET DT_OCORRENCIA = NULL WHERE PK_OCORRENCIALIC = 23803")},
         {Q("\rData da Ocorrência da Licitação 2026000123 não informada!    -- Ajuste em -> Modulo Compras -> Cadastro "
            "Licitação -> Ocorrências")}},
    };
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonOcorrencia>(amb, c);
}

INSTANTIATE_TEST_SUITE_P(Modos, OcorrenciaTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
