// Payment documents: golden documents with their disbursement compositions, refusals by MontaJson
// after the token, receipts with the parcela's position.
#include "AmbienteExecucao.h"

#include "reporting/execucao/EtalvorJsonPagamento.h"

using namespace execucao_teste;

namespace {

// Sends parts of payment orders through TEtalvorJsonPagamento to a court double and checks the
// posted document, the messages and the receipt row in TCE_PROTOCOLO. Each test sets FSequencia on
// the builder before it builds or sends, because the part's position comes from the caller.
// EnviarDadosETALVOR then takes the token, builds the document with MontaJson and posts it; a
// refusal by MontaJson ends the send, so no document reaches the court. Tests that need other data
// change the tables before they create the builder.
const QString kSemValor = QStringLiteral("O Valor do pagamento deve ser preenchido!");

class PagamentoTest : public ::testing::TestWithParam<DbMode> {
protected:
    Ambiente amb{GetParam(), QStringLiteral("data/execucao_b.sql")};
    QStringList mensagens;
};

TEST_P(PagamentoTest, PartWithBankAndRetentionsGivesGrossValueAndOneDisbursementPerAccount)
{
    auto b = amb.Builder<TEtalvorJsonPagamento>();
    b->FSequencia = 1;
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("301"), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].path, QStringLiteral("/execucaoorcamentaria/pagamentoempenho/enviar"));
    // The whole body is compared with the stored document, so the gross value, the disbursements
    // and their order are all covered by this one line.
    EXPECT_EQ(docs[0].body, Golden(QStringLiteral("pagamento_retencoes_2025")));

    const Row p = amb.Protocolo(QStringLiteral("SUBORD"), QStringLiteral("301"));
    ASSERT_FALSE(p.isEmpty());
    EXPECT_EQ(Campo(p, "ENVIOU"), QStringLiteral("S"));
    // TIPO2 holds the FSequencia given above, not a number read from the part.
    EXPECT_EQ(Campo(p, "TIPO2"), QStringLiteral("1"));
    EXPECT_EQ(Campo(p, "FK_SUBORD"), QStringLiteral("301"));
    EXPECT_EQ(Campo(p, "EMPRESA"), QStringLiteral("1"));
    EXPECT_EQ(Campo(p, "CANCELA"), QStringLiteral("N"));
    EXPECT_EQ(Campo(p, "USUARIO"), QStringLiteral("MARIA"));
    // The receipt is the code the court double gave to this registration, which ties the ledger
    // row to the court's record.
    EXPECT_EQ(Campo(p, "RETORNO_REGINF"), amb.court.registros().at(0).codigoRegistroInformacao);
}

TEST_P(PagamentoTest, From2026ThePathCarriesV2)
{
    // Same part and sequence as the test above; only the year differs, and with it the path prefix
    // and the expected document.
    amb.Exercicio(2026);
    auto b = amb.Builder<TEtalvorJsonPagamento>();
    b->FSequencia = 1;
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("301"), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].path, QStringLiteral("/v2/execucaoorcamentaria/pagamentoempenho/enviar"));
    EXPECT_EQ(docs[0].body, Golden(QStringLiteral("pagamento_retencoes_2026")));
}

TEST_P(PagamentoTest, AccountabilityElementSequenceAndRetentionsWithAndWithoutCurrentAccount)
{
    auto b = amb.Builder<TEtalvorJsonPagamento>();
    // The sequence becomes part of the document's payment number, so this 12 and the golden
    // document have to change together.
    b->FSequencia = 12;
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("302"), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].body, Golden(QStringLiteral("pagamento_prazo_2025")));
}

TEST_P(PagamentoTest, PartsOfOneOrderCarryTheirPositionInTheReceipt)
{
    auto b = amb.Builder<TEtalvorJsonPagamento>();
    int sequencia = 0;
    for (const char* parte : {"301", "302"}) {
        // Raised before each send: 301 goes out as 1 and 302 as 2, the values expected in TIPO2
        // below.
        b->FSequencia = ++sequencia;
        ASSERT_TRUE(b->EnviarDadosETALVOR(1, QString::fromLatin1(parte), mensagens)) << parte;
    }
    EXPECT_EQ(Campo(amb.Protocolo(QStringLiteral("SUBORD"), QStringLiteral("301")), "TIPO2"), QStringLiteral("1"));
    EXPECT_EQ(Campo(amb.Protocolo(QStringLiteral("SUBORD"), QStringLiteral("302")), "TIPO2"), QStringLiteral("2"));
    // A second send of the first parcela edits its row.
    b->FSequencia = 1;
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("301"), mensagens));
    // One row for 301 and one for 302; a repeated send that inserted instead of editing would give
    // 3.
    EXPECT_EQ(amb.Conta(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO WHERE TABELA = 'SUBORD'")), 2);
}

// A part's key and the exact messages, in order, that its refusal gives.
struct CasoRecusa {
    const char* filtro;
    QStringList esperadas;
};

TEST_P(PagamentoTest, PartsWithoutUnitCodeOrPaidValueAreRefusedAfterTheTokenAndNothingIsPosted)
{
    const std::vector<CasoRecusa> casos = {
        {"303", {kSemUnidade, kSemValor}},
        {"999", {kSemUnidade, kSemValor}},
    };
    auto b = amb.Builder<TEtalvorJsonPagamento>();
    b->FSequencia = 1;
    for (const auto& c : casos) {
        QStringList m;
        // ValidaDados lets the part through without a message, so the refusal seen next comes from
        // the later build.
        EXPECT_TRUE(b->ValidaDados(1, QString::fromLatin1(c.filtro), m));
        EXPECT_TRUE(m.isEmpty());
        EXPECT_FALSE(b->EnviarDadosETALVOR(1, QString::fromLatin1(c.filtro), m)) << c.filtro;
        EXPECT_EQ(m, c.esperadas) << c.filtro;
    }
    // One login for each of the two cases: the token is requested before the document is built,
    // even if the build then refuses.
    EXPECT_EQ(amb.court.requestsTo(CourtDouble::kLoginPath).size(), 2);
    EXPECT_TRUE(amb.Documentos().isEmpty());
    // A refused part leaves no receipt row behind.
    EXPECT_EQ(amb.Conta(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO WHERE TABELA = 'SUBORD'")), 0);
}

// The payment number is ORDPGSEQ followed by FSequencia padded to five digits. With nothing in
// front, 1 stays "00001", and JSON allows no number with leading zeros, so the build refuses it
// and quotes the text.
TEST_P(PagamentoTest, SequenceThatIsNoJsonNumberIsRefusedNamingThePartAndTheField)
{
    auto b = amb.Builder<TEtalvorJsonPagamento>();
    b->FSequencia = 1;
    EXPECT_FALSE(b->EnviarDadosETALVOR(1, QStringLiteral("304"), mensagens));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro ao enviar pagamento: Registro PK_SUBORD 304: "
                                                    "sequencialPagamentoEmpenho (ORDPGSEQ) (\"00001\") não é um número válido")});
    EXPECT_TRUE(amb.Documentos().isEmpty());
}

TEST_P(PagamentoTest, ElementThatIsNoIntegerEndsTheBuildWithItsMessage)
{
    // Changes the commitment behind part 301, so the message names the part being sent together
    // with the column and the text that could not be read.
    amb.cnx->execute(QStringLiteral("UPDATE DESPES SET ELEMENTO = 'XX' WHERE PK_DESPES = 101"));
    auto b = amb.Builder<TEtalvorJsonPagamento>();
    b->FSequencia = 1;
    EXPECT_FALSE(b->EnviarDadosETALVOR(1, QStringLiteral("301"), mensagens));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro ao enviar pagamento: Registro PK_SUBORD 301: a coluna ELEMENTO "
                                                    "(\"XX\") não é um número inteiro válido")});
    EXPECT_TRUE(amb.Documentos().isEmpty());
}

TEST_P(PagamentoTest, PartWithoutRetentionsOrElementIsSentWithItsPaidValue)
{
    // Parcela 304 pays 70.00 from the bank and retains nothing; its commitment has no element.
    amb.cnx->execute(QStringLiteral("UPDATE RATEIO_PAGAMENTO SET ORDPGSEQ = 9 WHERE PK_RATEIO_PAGAMENTO = 8"));
    // Takes the element away as well, so the document is built without the key checked last in
    // this test.
    amb.cnx->execute(QStringLiteral("UPDATE DESPES SET ELEMENTO = NULL WHERE PKEMP = 1004"));
    auto b = amb.Builder<TEtalvorJsonPagamento>();
    b->FSequencia = 1;
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("304"), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    // Compared as text because parsing would lose the difference between 70.00 and 70.
    EXPECT_TRUE(docs[0].body.contains(R"("valorPagamento":70.00)")) << docs[0].body.toStdString();
    // ORDPGSEQ 9 followed by the padded sequence 00001 gives 900001, a valid JSON number, unlike
    // the "00001" of the refusal test.
    EXPECT_TRUE(docs[0].body.contains(R"("sequencialPagamentoEmpenho":900001)")) << docs[0].body.toStdString();
    EXPECT_FALSE(docs[0].body.contains("dataPrazoFinalPrestacaoContas"));
}

TEST_P(PagamentoTest, PartOfAnotherEntityIsNotFound)
{
    auto b = amb.Builder<TEtalvorJsonPagamento>();
    b->FSequencia = 1;
    Json::Value doc = Json::Value::object();
    // Calls MontaJson directly, so neither token nor posting is involved. Part 301 builds under
    // entity 1; under entity 2 it gives the two messages for missing values rather than one of its
    // own.
    EXPECT_FALSE(b->MontaJson(2, QStringLiteral("301"), mensagens, doc));
    EXPECT_EQ(mensagens, (QStringList{kSemUnidade, kSemValor}));
}

// Every test above runs once per database mode.
INSTANTIATE_TEST_SUITE_P(Bases, PagamentoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
