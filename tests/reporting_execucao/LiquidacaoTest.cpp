// Liquidation documents: golden documents through the court double, validation messages with
// nothing posted, receipts.
#include "AmbienteExecucao.h"

#include "reporting/execucao/EtalvorJsonLiquidacao.h"

using namespace execucao_teste;

namespace {

// Sends liquidations through TEtalvorJsonLiquidacao and compares the posted body and path, then
// the ledger row that holds the court's answer. Validation comes before building and posting, so a
// refused record yields messages only and its preview is empty text. One test builds a document
// without that validation, and another fills the builder's FDMQry first, to show that a loaded
// cache takes precedence over the database.
const QString kEmpenhoNaoEnviado = QStringLiteral("O Empenho deve ser enviado antes do envio da liquidação!");

// The environment and the message list are constructed anew for each test and mode, so a receipt
// held in them does not reach the next test.
class LiquidacaoTest : public ::testing::TestWithParam<DbMode> {
protected:
    Ambiente amb{GetParam(), QStringLiteral("data/execucao_b.sql")};
    QStringList mensagens;
};

TEST_P(LiquidacaoTest, DocumentWithInvoicesAndFiscalDocumentsIsSentAndItsReceiptWritten)
{
    auto b = amb.Builder<TEtalvorJsonLiquidacao>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("201"), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].path, QStringLiteral("/execucaoorcamentaria/liquidacao/enviar"));
    EXPECT_EQ(docs[0].body, Golden(QStringLiteral("liquidacao_documentos_2025")));

    const Row p = amb.Protocolo(QStringLiteral("VIEWLIQ"), QStringLiteral("201"));
    ASSERT_FALSE(p.isEmpty());
    EXPECT_EQ(Campo(p, "ENVIOU"), QStringLiteral("S"));
    EXPECT_EQ(Campo(p, "CANCELA"), QStringLiteral("N"));
    EXPECT_EQ(Campo(p, "EMPRESA"), QStringLiteral("1"));
    EXPECT_EQ(Campo(p, "FK_VIEWLIQ"), QStringLiteral("201"));
    // The empty TIPO1 tells this receipt from that of a reversal, which is kept under the same
    // VIEWLIQ table with AN.
    EXPECT_EQ(Campo(p, "TIPO1"), QString());
    EXPECT_EQ(Campo(p, "USUARIO"), QStringLiteral("MARIA"));
    EXPECT_EQ(Campo(p, "TIPO_ENVIO"), QStringLiteral("0"));
    const auto registros = amb.court.registros();
    ASSERT_EQ(registros.size(), 1);
    // Both codes are compared with those the court double issued for this document, so the ledger
    // must hold the answer itself and not just some non-empty text.
    EXPECT_EQ(Campo(p, "RETORNO_REGINF"), registros[0].codigoRegistroInformacao);
    EXPECT_EQ(Campo(p, "RETORNO_IDREMESSA"), registros[0].idRemessaOnline);
}

// The same record 201 as in the test before, but with a golden file of its own for 2026. A change
// to the document has to be checked against both files.
TEST_P(LiquidacaoTest, From2026ThePathCarriesV2AndTheDocumentKeepsItsKeys)
{
    amb.Exercicio(2026);
    auto b = amb.Builder<TEtalvorJsonLiquidacao>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("201"), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].path, QStringLiteral("/v2/execucaoorcamentaria/liquidacao/enviar"));
    EXPECT_EQ(docs[0].body, Golden(QStringLiteral("liquidacao_documentos_2026")));
}

// Liquidation 203 gathers its document types in one body, so a wrong mapping of any of them shows
// as a difference from the golden file.
TEST_P(LiquidacaoTest, DocumentTypeMapOfInvoicesAndFiscalDocuments)
{
    auto b = amb.Builder<TEtalvorJsonLiquidacao>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("203"), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].body, Golden(QStringLiteral("liquidacao_tipos_2025")));
}

TEST_P(LiquidacaoTest, MarkedLiquidationWithoutDocumentsGivesAnEmptyArrayAndItsMarkedRowTakesTheReceipt)
{
    // Taken before the send. An equal count afterwards, together with ENVIOU "S", proves that the
    // receipt went into the row already there and that none was appended.
    const long long antes = amb.Conta(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO"));
    auto b = amb.Builder<TEtalvorJsonLiquidacao>();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("202"), mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].body, Golden(QStringLiteral("liquidacao_semdocumentos_2025")));
    EXPECT_EQ(amb.Conta(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO")), antes);
    const Row p = amb.Protocolo(QStringLiteral("VIEWLIQ"), QStringLiteral("202"));
    EXPECT_EQ(Campo(p, "ENVIOU"), QStringLiteral("S"));
    EXPECT_EQ(Campo(p, "RETORNO_REGINF"), amb.court.registros().at(0).codigoRegistroInformacao);
}

// The key to send and the complete list of messages expected for it, in order.
struct CasoValidacao {
    const char* filtro;
    QStringList esperadas;
};

// Each refused key goes through both a send and a preview, since the two must apply the same
// checks. Record 205 shows that the checks do not stop at the first failure, and 999 that a
// missing record is reported as empty fields plus an unsent commitment.
TEST_P(LiquidacaoTest, EachValidationMessageRefusesTheRecordBeforeAnythingIsPosted)
{
    const std::vector<CasoValidacao> casos = {
        {"204", {QStringLiteral("Esta liquidação já foi enviada!")}},
        {"205",
         {kSemUnidade, QStringLiteral("A Data da liquidação deve ser preenchida!"),
          QStringLiteral("O Valor da liquidação deve ser preenchido!")}},
        {"206", {kEmpenhoNaoEnviado}},
        {"207", {kEmpenhoNaoEnviado}},
        {"999",
         {kSemUnidade, QStringLiteral("A Data da liquidação deve ser preenchida!"),
          QStringLiteral("O Valor da liquidação deve ser preenchido!"), kEmpenhoNaoEnviado}},
    };
    // One builder serves all the cases, so anything it kept from one record would show up in the
    // messages of the next.
    auto b = amb.Builder<TEtalvorJsonLiquidacao>();
    for (const auto& c : casos) {
        // The line put in beforehand must be gone after the call: a send replaces the caller's
        // messages and does not add to them.
        QStringList m{QStringLiteral("linha anterior")};
        EXPECT_FALSE(b->EnviarDadosETALVOR(1, QString::fromLatin1(c.filtro), m)) << c.filtro;
        EXPECT_EQ(m, c.esperadas) << c.filtro;
        EXPECT_TRUE(b->VisualizarJson(1, m, QString::fromLatin1(c.filtro)).isEmpty()) << c.filtro;
    }
    // Covers every case at once, and token requests as well as documents.
    EXPECT_TRUE(amb.court.requests().isEmpty());
    // Liquidation 204 was already sent. Neither the refused send nor the refused preview may
    // overwrite the receipt it holds.
    EXPECT_EQ(Campo(amb.Protocolo(QStringLiteral("VIEWLIQ"), QStringLiteral("204")), "RETORNO_REGINF"),
              QStringLiteral("L-204"));
}

TEST_P(LiquidacaoTest, BudgetUnitCodeThatIsNoIntegerEndsTheBuildWithItsMessage)
{
    // The code "AB" is not empty, so validation lets the record through and the error arises while
    // the document is built. The message names the column as the builder's query calls it,
    // CODUNDORC, not CODETALVOR as in the table.
    amb.cnx->execute(QStringLiteral("UPDATE TABUNIDADE SET CODETALVOR = 'AB' WHERE PK_TABUNIDADE = 9101"));
    auto b = amb.Builder<TEtalvorJsonLiquidacao>();
    EXPECT_FALSE(b->EnviarDadosETALVOR(1, QStringLiteral("201"), mensagens));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro ao enviar liquidação: Registro PK_VIEWLIQ 201: a coluna CODUNDORC "
                                                    "(\"AB\") não é um código de unidade orçamentária válido")});
    EXPECT_TRUE(amb.Documentos().isEmpty());
    // A build that fails must leave no ledger row, or the liquidation would look marked or sent.
    EXPECT_TRUE(amb.Protocolo(QStringLiteral("VIEWLIQ"), QStringLiteral("201")).isEmpty());
}

// Built without its validation, a liquidation whose unit has no court code carries "00000".
TEST_P(LiquidacaoTest, EmptyBudgetUnitCodeGivesFiveZerosInTheDocument)
{
    amb.cnx->execute(QStringLiteral("UPDATE TABUNIDADE SET CODETALVOR = NULL WHERE PK_TABUNIDADE = 9101"));
    auto b = amb.Builder<TEtalvorJsonLiquidacao>();
    QString erro;
    // Monta gives back a null value when the build fails and puts the reason in erro, hence the
    // check before the key is read.
    const Json::Value doc = envio_teste::Monta(*b, QStringLiteral("201"), erro);
    ASSERT_FALSE(doc.is_null()) << erro.toStdString();
    // A NULL code is padded to five zeros, whereas the text "AB" in the test above ends the build.
    EXPECT_EQ(Json::ValueText(doc["unidadeOrcamentaria"]), QStringLiteral("00000"));
}

TEST_P(LiquidacaoTest, PreviewShowsPathAndIndentedDocumentWithoutSending)
{
    auto b = amb.Builder<TEtalvorJsonLiquidacao>();
    const QString texto = b->VisualizarJson(1, mensagens, QStringLiteral("202"));
    // The expected text is the golden body run through Json::Format, so the preview may differ
    // from the posted document only in its indentation. The address is joined to it by a lone
    // carriage return.
    EXPECT_EQ(texto.toStdString(), (amb.court.baseUrl() + QStringLiteral("/execucaoorcamentaria/liquidacao/enviar\r")
                         + Json::Format(QString::fromUtf8(Golden(QStringLiteral("liquidacao_semdocumentos_2025")))))
                                  .toStdString());
    EXPECT_TRUE(amb.court.requests().isEmpty());
}

TEST_P(LiquidacaoTest, RecordLoadedByTheCallerIsReadFromTheCache)
{
    auto b = amb.Builder<TEtalvorJsonLiquidacao>();
    TFDQuery q(amb.cnx.get());
    // Loads 202 and 204 in one query. The replaced text must match the WHERE clause of MontaSQL
    // exactly, because QString::replace leaves the query as it is when it finds nothing.
    q.SetSQL(b->MontaSQL(QString()).replace(QStringLiteral("WHERE A.PK_VIEWLIQ = :FILTRO"),
                                            QStringLiteral("WHERE A.PK_VIEWLIQ IN (202, 204)")));
    q.Open();
    b->FDMQry->CopyFrom(q);
    ASSERT_TRUE(b->FDMQry->Active());
    // The cached row of 202 says it was sent; the database says it is only marked.
    b->FDMQry->ClearFilter();
    // Edit and Post change only the copied row in memory. Cache and database now disagree about
    // 202, which shows which of them validation reads.
    ASSERT_TRUE(b->FDMQry->Locate({QStringLiteral("PK_VIEWLIQ")}, {202}));
    b->FDMQry->Edit();
    b->FDMQry->FieldByName(QStringLiteral("ENVIOU")).SetAsString(QStringLiteral("S"));
    b->FDMQry->Post();
    // An earlier test sends 202 successfully from the database, so a refusal here can come only
    // from the edited cache row.
    EXPECT_FALSE(b->ValidaDados(1, QStringLiteral("202"), mensagens));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Esta liquidação já foi enviada!")});
    // The cache stays loaded as it was: whole, unfiltered.
    EXPECT_TRUE(b->FDMQry->Active());
    EXPECT_EQ(b->FDMQry->RecordCount(), 2);
    // A filter left on after the lookup would hide 204 from whoever uses the cache next.
    EXPECT_FALSE(b->FDMQry->Filtered());
}

// Repeats the whole suite for each database mode, with the mode's name as the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Bases, LiquidacaoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
