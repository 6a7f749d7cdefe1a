// Contract new publications: golden documents of both exercises with their receipts and the
// publication marked sent only then; publications that are not of a sent contract of the entity
// are refused with nothing posted; a preview writes nothing.
#include "AmbienteContratos.h"

#include "reporting/atos/EtalvorJsonNovaPublicacaoContrato.h"

using namespace contratos_teste;

namespace {

#define Q QStringLiteral

// The tests work on publication 22043 and compare the protocol row with the publication's own
// ENVIA_TCE column, which the send also writes.
class NovaPublicacaoContratoTest : public ::testing::TestWithParam<DbMode> {
protected:
    Ambiente amb{GetParam()};

    QString EnviaTce()
    {
        // NULL is read as '-', so a publication never marked can be told apart from one with an
        // empty text.
        return amb.Valor(Q("SELECT COALESCE(ENVIA_TCE, '-') FROM CONTRATOS_PUBLICACOES WHERE PK_CONTRATOS_PUBLICACOES = 22043"));
    }
};

// The third publication by date of contract 15 of 2025: "15/25", sequence 3.
TEST_P(NovaPublicacaoContratoTest, GoldenDocumentsOfBothExercisesAndTheReceipt)
{
    amb.Exercicio(2025);
    auto b = amb.Builder<TEtalvorJsonNovaPublicacaoContrato>();
    QStringList mensagens;
    // The preview must come before the send: afterwards ENVIA_TCE is 'S' anyway and the next check
    // could not show that the preview left it alone.
    EXPECT_FALSE(b->VisualizarJson(1, mensagens, Q("22043")).isEmpty()) << mensagens.join(u'|').toStdString();
    EXPECT_EQ(EnviaTce(), Q("-"));

    EnviaEConfere(amb, *b, Q("22043"), Q("nova_publicacao_contrato_2025"),
                  Q("/atosjuridicos/contratoNovaPublicacao/enviar"));
    ConfereRecibo(amb, Q("CONTRATOS_PUBLICACOES"), Q("22043"), Q("NPUB"));
    // The column changes from '-' to 'S' only through the send with its receipt.
    EXPECT_EQ(EnviaTce(), Q("S"));

    amb.Exercicio(2026);
    // No protocol row is deleted here and ENVIA_TCE is already 'S', yet the publication must go
    // out again: unlike an agreement, it is not refused for having been sent.
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonNovaPublicacaoContrato>(), Q("22043"), Q("nova_publicacao_contrato_2026"),
                  Q("/v2/atosjuridicos/contratoNovaPublicacao/enviar"));
    ConfereRecibo(amb, Q("CONTRATOS_PUBLICACOES"), Q("22043"), Q("NPUB"));
}

TEST_P(NovaPublicacaoContratoTest, PublicationsNotOfASentContractOfTheEntityAreRefused)
{
    // The tail of the message after the key. Three different causes share it, so the text alone
    // does not tell which condition failed.
    const QString naoEncontrada = Q("): a publicação deve ser do próprio contrato, da entidade, e o contrato já enviado ao e-Talvor");
    // In the first case the contract is only marked ('X'), which does not count as sent.
    // Publication 22044 needs no SQL because it belongs to a term in the fixtures. The last case
    // passes the search and fails while the document is built, so its message names the record and
    // the column.
    const CasoValidacao casos[] = {
        {"contract not sent", 2026, Q("22043"),
         {Q("UPDATE TCE_PROTOCOLO SET ENVIOU = 'X' WHERE TABELA = 'CONTRATOS' AND CHAVE = '22001'")},
         {Q("\r-Publicação de contrato não encontrada (22043") + naoEncontrada}},
        {"publication of a term", 2026, Q("22044"), {}, {Q("\r-Publicação de contrato não encontrada (22044") + naoEncontrada}},
        {"contract of another entity", 2026, Q("22043"), {Q("UPDATE CONTRATOS SET EMPRESA = 2 WHERE PK_CONTRATOS = 22001")},
         {Q("\r-Publicação de contrato não encontrada (22043") + naoEncontrada}},
        {"publication without medium", 2025, Q("22043"),
         {Q("UPDATE CONTRATOS_PUBLICACOES SET VEICPUB = NULL WHERE PK_CONTRATOS_PUBLICACOES = 22043")},
         {Q("\rErro Nova Publicação Contrato: Registro PK_CONTRATOS_PUBLICACOES 22043: a coluna VEICPUB não tem valor")}},
    };
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonNovaPublicacaoContrato>(amb, c);
}

// The suite is repeated for each database mode, with the mode's name as suffix.
INSTANTIATE_TEST_SUITE_P(Modos, NovaPublicacaoContratoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
