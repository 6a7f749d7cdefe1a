// Homologations: golden documents of a 2025 bid (in both exercises) and of a 2026 bid (in both
// exercises) with their receipts; the winner flag of each quote; the publications already sent as
// notices left out; a bid without classified suppliers; every refusal with nothing posted.
#include "AmbienteResultado.h"

#include "reporting/atos/EtalvorJsonHomologacaoLicitacao.h"

using namespace resultado_teste;

namespace {

#define Q QStringLiteral

class HomologacaoLicitacaoTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteResultado amb{GetParam()};
};

// 23511 of 2025: quotes by the detail of CADPRO, homologation date, publication 23652 already sent
// as a notice. 23512 of 2026: quotes by CADPROLIC, the ratification date, the court code. The path
// follows the exercise; the quote query follows the bid's year.
TEST_P(HomologacaoLicitacaoTest, GoldenDocumentsOfEachExerciseAndTheReceipt)
{
    const struct {
        int exercicio;
        const char* chave;
        const char* golden;
        const char* caminho;
    } casos[] = {
        {2025, "23511", "homologacao_2025", "/atosjuridicos/homologacaoLicitacaoRatificacao/enviar"},
        {2026, "23511", "homologacao_2025", "/v2/atosjuridicos/homologacaoLicitacaoRatificacao/enviar"},
        {2026, "23512", "homologacao_2026", "/v2/atosjuridicos/homologacaoLicitacaoRatificacao/enviar"},
        {2025, "23512", "homologacao_2026", "/atosjuridicos/homologacaoLicitacaoRatificacao/enviar"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.exercicio);
        amb.Exercicio(c.exercicio);
        auto b = amb.Builder<TEtalvorJsonHomologacaoLicitacao>();
        EnviaEConfere(amb, *b, QString::fromUtf8(c.chave), QString::fromUtf8(c.golden), QString::fromUtf8(c.caminho));
        EXPECT_EQ(Linhas(amb, Q("CADLIC"), QString::fromUtf8(c.chave), {"USUARIO", "FK_CADLIC", "CANCELA"}),
                  (QStringList{Q("PPUB - S REG-PPUB-") + QString::fromUtf8(c.chave) + Q(" - - N"),
                               Q("HLIC - S ") + UltimoRegistro(amb) + Q(" MARIA ") + QString::fromUtf8(c.chave) + Q(" N")}));
    }
}

TEST_P(HomologacaoLicitacaoTest, WinnersPublicationsAndABidWithoutClassifiedSuppliers)
{
    amb.Exercicio(2025);
    auto b = amb.Builder<TEtalvorJsonHomologacaoLicitacao>();
    QString erro;
    const Json::Value doc = Monta(*b, Q("23511"), erro);
    ASSERT_FALSE(doc.is_null()) << erro.toStdString();
    // STATUS 'C' with rank 1 wins; rank 2, or a disqualified ('D') rank 1, does not. The supplier
    // never classified (rank 0) is not a participant.
    EXPECT_EQ(Textos(doc["participanteCotacaoLicitacao"], {"codigoCfpCnpjParticipanteConsorcioEmpresaLider", "tipoPessoa"}),
              (QStringList{Q("22233344405 1"), Q("11222333000144 2")}));
    QStringList vencedores;
    for (const auto& p : doc["participanteCotacaoLicitacao"])
        vencedores << Textos(p["cotacao"], {"numeroSequencialItem", "numeroOrdemClassificacao", "indicativoVencedor"});
    EXPECT_EQ(vencedores, (QStringList{Q("1 2 N"), Q("2 1 N"), Q("1 1 S"), Q("2 2 N")}));
    EXPECT_EQ(Textos(doc["publicidadeHomologacao"], {"numeroSequencial", "tipoMeioComunicacao", "indicativoReaberturaPrazo"}),
              (QStringList{Q("1 11 S"), Q("3 8 N")}));

    // No supplier classified in an item: empty lists, counters 0, no message.
    amb.Executa(Q("UPDATE CADPRO SET SUBEM = 0 WHERE NUMLIC = 23511"));
    const Json::Value semParticipantes = Monta(*b, Q("23511"), erro);
    ASSERT_FALSE(semParticipantes.is_null()) << erro.toStdString();
    EXPECT_EQ(semParticipantes["participanteCotacaoLicitacao"], Json::Value::array());
    EXPECT_EQ(Json::ValueText(semParticipantes["quantidadeRegistrosParticipanteCotacaoLicitacao"]), Q("0"));
    EXPECT_EQ(Json::ValueText(semParticipantes["quantidadeRegistrosCotacao"]), Q("0"));
}

TEST_P(HomologacaoLicitacaoTest, EveryRefusalGivesItsMessagesAndNothingIsPosted)
{
    const CasoValidacao casos[] = {
        {"not found", 2026, Q("999"), {}, {Q("\r-Licitação não encontrada (PK_CADLIC 999)")}},
        {"no opening date", 2026, Q("23511"), {Q("UPDATE CADLIC SET DTENV = NULL WHERE PK_CADLIC = 23511")},
         {Q("\rData de Abertura das Propostas/Julgamento da Licitação 000011/25 não informada!    -- Ajuste no cadastro "
            "de licitação")}},
        {"neither homologation nor ratification date", 2026, Q("23512"),
         {Q("UPDATE CADLIC SET DTRETIF = NULL WHERE PK_CADLIC = 23512")},
         {Q("\rData da Homologação/Ratificação da Licitação 2026000123 não informada!    -- Ajuste no cadastro de "
            "licitação")}},
        {"participants without quotes in the items", 2026, Q("23511"),
         {Q("DELETE FROM CADPROLIC_DETALHE WHERE NUMLIC = 23511")},
         {Q("\rNão foram encontrado itens no encerramento da Licitação!")}},
        {"a homologation publication without date", 2026, Q("23511"),
         {Q("UPDATE PUBLICLIC SET DTPUB = NULL WHERE PK_PUBLICLIC = 23653")},
         {Q("\rData da Publicação vinculada para envio esta vazia!    -- Ajuste em -> Modulo Compras -> Cadastro "
            "Licitação -> Fases -> Publicações")}},
    };
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonHomologacaoLicitacao>(amb, c);
}

INSTANTIATE_TEST_SUITE_P(Modos, HomologacaoLicitacaoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
