// Reversal builders against a real database and the court double: the documents posted (golden
// files), the paths of each exercise, the refusals, and the receipts in the protocol ledger.
#include "AmbienteExecucao.h"

#include "reporting/execucao/EtalvorJsonEstornoEmpenho.h"
#include "reporting/execucao/EtalvorJsonEstornoLiquidacao.h"
#include "reporting/execucao/EtalvorJsonEstornoPagamento.h"

using namespace execucao_teste;

namespace {

// Drives the reversal builders through one factory, NovoBuilder, so that table-driven cases can
// name a kind instead of a class. A send enters through EnviarDadosETALVOR, and its effects are
// checked in three places: the message list, the documents the court double recorded and the rows
// of TCE_PROTOCOLO. Other tests call ValidaDados, MontaJson or VisualizarJson directly to look at
// one stage of that path. A receipt written by one send can decide what the next one does, so the
// order of calls inside a test matters.
enum class Tipo { Empenho, Liquidacao, Pagamento, Devolucao };

// Payment and devolution share one builder class and differ here only in FDevolucao. The sequence
// and the padrao flag reach only those two kinds, so the 0 given for commitments and liquidations
// in the golden table has no effect.
std::unique_ptr<TEtalvorJsonPadrao> NovoBuilder(Ambiente& amb, Tipo tipo, int sequencia = 1, bool padrao = false)
{
    switch (tipo) {
    case Tipo::Empenho:
        return amb.Builder<TEtalvorJsonEstornoEmpenho>();
    case Tipo::Liquidacao:
        return amb.Builder<TEtalvorJsonEstornoLiquidacao>();
    case Tipo::Pagamento:
    case Tipo::Devolucao: {
        // The three fields are set before the builder is handed out, because a send reads its
        // sequence and kind from the builder and not from the arguments of EnviarDadosETALVOR.
        auto b = amb.Builder<TEtalvorJsonEstornoPagamento>();
        b->FSequencia = sequencia;
        b->FPadraoBrantova = padrao;
        b->FDevolucao = tipo == Tipo::Devolucao;
        return b;
    }
    }
    // Every enumerator returns inside the switch, so this is reached only by a value outside the
    // enum.
    return nullptr;
}

// One record to send and what the court must receive for it. The key is text because the builders
// take it as a filter string.
struct CasoGolden {
    const char* nome;
    Tipo tipo;
    const char* chave;
    int sequencia;
    bool padrao;
    const char* arquivo;
    const char* caminho; // path of 2025; 2026 puts "/v2" in front
};

// Payment 501 appears twice with the same sequence, once for each value of padrao, and both sends
// must succeed in the same exercise: an earlier receipt does not block a payment reversal. A
// liquidation reversal is blocked by one, so a liquidation key can appear only once here.
const CasoGolden kCasos[] = {
    {"EmpenhoValorPositivo", Tipo::Empenho, "101", 0, false, "estorno_empenho_valorpositivo_2025",
     "/execucaoorcamentaria/estornoempenho/enviar"},
    {"EmpenhoNumeroDoProtocoloEMotivoCortado", Tipo::Empenho, "102", 0, false, "estorno_empenho_tipo2_2025",
     "/execucaoorcamentaria/estornoempenho/enviar"},
    {"LiquidacaoNoMesmoEmpenho", Tipo::Liquidacao, "201", 0, false, "estorno_liquidacao_mesmoempenho_2025",
     "/execucaoorcamentaria/estornoliquidacao/enviar"},
    {"LiquidacaoNoEmpenhoDeAnulacao", Tipo::Liquidacao, "204", 0, false,
     "estorno_liquidacao_empenhoanulacao_2025", "/execucaoorcamentaria/estornoliquidacao/enviar"},
    {"PagamentoPadraoBrantova", Tipo::Pagamento, "501", 1, true, "estorno_pagamento_padraobrantova_2025",
     "/execucaoorcamentaria/estornopagamento/enviar"},
    {"PagamentoSemPadrao", Tipo::Pagamento, "501", 1, false, "estorno_pagamento_sempadrao_2025",
     "/execucaoorcamentaria/estornopagamento/enviar"},
    {"DevolucaoSemRecibo", Tipo::Devolucao, "800", 1, false, "estorno_devolucao_semrecibo_2025",
     "/execucaoorcamentaria/estornopagamento/enviar"},
    {"DevolucaoComRecibo", Tipo::Devolucao, "801", 1, false, "estorno_devolucao_comrecibo_2025",
     "/execucaoorcamentaria/estornopagamento/enviar"},
};

// GoogleTest constructs a new fixture object for each test and mode, so the environment and the
// message list are never carried from one test to the next.
class EstornoTest : public ::testing::TestWithParam<DbMode> {
protected:
    // GetParam() can be used in this initializer because GoogleTest sets the parameter before it
    // constructs the fixture.
    Ambiente amb{GetParam(), QStringLiteral("data/execucao_c.sql")};
    QStringList mensagens;
};

TEST_P(EstornoTest, PostedDocumentsEqualTheGoldenFilesInBothExercises)
{
    // Highest ledger key before the first send. Deleting only the rows above it drops what the
    // sends appended and keeps the rows the fixture came with.
    const QVariant ultimo = amb.cnx->selectOne(QStringLiteral("SELECT MAX(PK_TCE_PROTOCOLO) FROM TCE_PROTOCOLO")).values.at(0);
    for (const int ano : {2025, 2026}) {
        amb.Exercicio(ano);
        // The receipts of the year before go, so the liquidation reversals may be sent again.
        amb.cnx->execute(QStringLiteral("DELETE FROM TCE_PROTOCOLO WHERE PK_TCE_PROTOCOLO > :P"), {{QStringLiteral("P"), ultimo}});
        // Without the delete above, the 2026 pass would stop at liquidation 201, refused as
        // already sent in the 2025 pass.
        for (const CasoGolden& c : kCasos) {
            SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(ano));
            // The court double keeps its requests and the list its messages across cases; both are
            // emptied so that the single document expected below belongs to this case.
            amb.court.clearRequests();
            mensagens.clear();
            auto b = NovoBuilder(amb, c.tipo, c.sequencia, c.padrao);
            // A failed ASSERT leaves the whole test, so the remaining cases and the second
            // exercise are not run after it.
            ASSERT_TRUE(b->EnviarDadosETALVOR(1, QString::fromLatin1(c.chave), mensagens))
                << mensagens.join(u'\n').toStdString();
            const auto docs = amb.Documentos();
            ASSERT_EQ(docs.size(), 1);
            const QString caminho = QString::fromLatin1(c.caminho);
            // For EmpenhoValorPositivo, 2025 expects "/execucaoorcamentaria/estornoempenho/enviar"
            // and 2026 expects "/v2/execucaoorcamentaria/estornoempenho/enviar".
            EXPECT_EQ(docs[0].path, ano > 2025 ? QStringLiteral("/v2") + caminho : caminho);
            // Both exercises compare with the same 2025 file byte for byte, so the year may change
            // the path of a reversal but not its body, key order or number format.
            EXPECT_EQ(docs[0].body, Golden(QString::fromLatin1(c.arquivo)));
        }
    }
}

// VisualizarJson takes the message list before the key, the reverse of EnviarDadosETALVOR.
TEST_P(EstornoTest, PreviewShowsPathAndIndentedDocumentWithoutSending)
{
    amb.Exercicio(2026);
    auto b = NovoBuilder(amb, Tipo::Empenho);
    const QString texto = b->VisualizarJson(1, mensagens, QStringLiteral("101"));
    // The address and the document are separated by a lone carriage return, while the document
    // itself is indented with line feeds.
    EXPECT_TRUE(texto.startsWith(amb.court.baseUrl() + QStringLiteral("/v2/execucaoorcamentaria/estornoempenho/enviar\r{\n  \"dataEstorno\": \"2025-03-10\",")))
        << texto.toStdString();
    // Amounts keep two decimals in the text: 150.00 must not shrink to 150.
    EXPECT_TRUE(texto.contains(QStringLiteral("\"valorEstornoEmpenho\": 150.00")));
    // All requests are checked here, not just posted documents, so a preview may not even ask for
    // a token.
    EXPECT_TRUE(amb.court.requests().isEmpty());
    EXPECT_TRUE(amb.Protocolos(QStringLiteral("DESPES"), QStringLiteral("101")).empty());
}

// A refused record: the messages, in order, and nothing posted or written.
struct CasoRecusa {
    const char* nome;
    Tipo tipo;
    const char* chave;
    // Compared as a whole list, so a missing, extra or reordered message fails the case.
    QStringList esperadas;
};


// Two kinds of refusal are covered. Validation collects a line for each thing missing, as the five
// lines of liquidation 205 show, while an error met in building gives a single line starting with
// "Erro ao enviar". Key 999 shows the difference: for a liquidation or payment it reads as a
// record with empty fields, for a commitment as a reversal not found.
TEST_P(EstornoTest, RefusedRecordsGiveTheirMessagesAndPostNothing)
{
    const std::vector<CasoRecusa> casos = {
        {"LiquidacaoJaEnviadaSemDados", Tipo::Liquidacao, "205",
         {QStringLiteral("Este empenho já foi enviado!"), kSemUnidade,
          QStringLiteral("O Motivo da Anulação da liquidação deve ser preenchido!"),
          QStringLiteral("A Data da anulação deve ser preenchida!"),
          QStringLiteral("O Valor da anulação deve ser preenchido!")}},
        {"LiquidacaoDeOrigemNaoEnviada", Tipo::Liquidacao, "202",
         {QStringLiteral("A Liquidação de origem deve ser enviada antes da anulação!")}},
        {"LiquidacaoInexistente", Tipo::Liquidacao, "999",
         {kSemUnidade, QStringLiteral("O Motivo da Anulação da liquidação deve ser preenchido!"),
          QStringLiteral("A Data da anulação deve ser preenchida!"),
          QStringLiteral("O Valor da anulação deve ser preenchido!"),
          QStringLiteral("A Liquidação de origem deve ser enviada antes da anulação!")}},
        {"PagamentoSemUnidadeNemValor", Tipo::Pagamento, "502",
         {kSemUnidade, QStringLiteral("O Valor do pagamento deve ser preenchido!")}},
        {"PagamentoInexistente", Tipo::Pagamento, "999",
         {kSemUnidade, QStringLiteral("O Valor do pagamento deve ser preenchido!")}},
        {"DevolucaoInexistente", Tipo::Devolucao, "999",
         {kSemUnidade, QStringLiteral("O Valor do pagamento deve ser preenchido!")}},
        {"PagamentoComSequencialInvalido", Tipo::Pagamento, "504",
         {QStringLiteral("Erro ao enviar estorno de pagamento: Registro PK_SUBORD 504: sequencialPagamento "
                         "(ORDPGSEQ_ORIGEM, SEQUENCIAL_OP) (\"\") não é um número válido")}},
        {"EmpenhoComNumeroDoProtocoloInvalido", Tipo::Empenho, "103",
         {QStringLiteral("Erro ao enviar estorno de empenho: Registro PK_DESPES 103: a coluna SEQUENCIA_LANC2 (\"A1\") "
                         "não é um número inteiro válido")}},
        {"EmpenhoInexistente", Tipo::Empenho, "999",
         {QStringLiteral("Erro ao enviar estorno de empenho: estorno PK_DESPES = 999 não encontrado")}},
    };
    amb.cnx->execute(QStringLiteral("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, "
                                    "ENVIOU) VALUES (-1, 'DESPES', '103', 'AN', 'A1', 1, 'X')"));
    // Counted after the insert above, which gives commitment 103 the TIPO2 value "A1" that its
    // message reports as SEQUENCIA_LANC2. Counting earlier would make the final comparison off by
    // one.
    const long long protocolos = amb.ContaProtocolos();
    for (const CasoRecusa& c : casos) {
        SCOPED_TRACE(c.nome);
        amb.court.clearRequests();
        mensagens.clear();
        // A new builder for each case keeps fields and cached rows of one refusal out of the next.
        auto b = NovoBuilder(amb, c.tipo);
        EXPECT_FALSE(b->EnviarDadosETALVOR(1, QString::fromLatin1(c.chave), mensagens));
        EXPECT_EQ(mensagens, c.esperadas);
        EXPECT_TRUE(amb.Documentos().isEmpty());
    }
    // One count covers the whole table: a ledger row added by any of the refused cases shows up
    // here.
    EXPECT_EQ(amb.ContaProtocolos(), protocolos);
}

// Liquidation 202 is refused because its origin was not sent. An empty request list, and not
// merely an empty document list, shows that the refusal came before any contact with the court.
TEST_P(EstornoTest, LiquidationChecksRunBeforeTheTokenRequest)
{
    auto b = NovoBuilder(amb, Tipo::Liquidacao);
    EXPECT_FALSE(b->EnviarDadosETALVOR(1, QStringLiteral("202"), mensagens));
    EXPECT_TRUE(amb.court.requests().isEmpty());
}

// Unlike a liquidation reversal, a commitment reversal that already has a receipt may be sent
// again. The second send must update the row of the first, so the ledger holds one row for 101
// after both.
TEST_P(EstornoTest, CommitmentReversalReceiptIsAppendedOnceAndEditedAfter)
{
    auto b = NovoBuilder(amb, Tipo::Empenho);
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("101"), mensagens)) << mensagens.join(u'\n').toStdString();
    auto linhas = amb.Protocolos(QStringLiteral("DESPES"), QStringLiteral("101"));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(Campo(linhas[0], "TIPO1"), QStringLiteral("AN"));
    EXPECT_EQ(Campo(linhas[0], "FK_DESPES"), QStringLiteral("101"));
    EXPECT_EQ(Campo(linhas[0], "EMPRESA"), QStringLiteral("1"));
    EXPECT_EQ(Campo(linhas[0], "ENVIOU"), QStringLiteral("S"));
    EXPECT_EQ(Campo(linhas[0], "CANCELA"), QStringLiteral("N"));
    EXPECT_EQ(Campo(linhas[0], "USUARIO"), QStringLiteral("MARIA"));
    EXPECT_EQ(Campo(linhas[0], "TIPO_ENVIO"), QStringLiteral("0"));
    EXPECT_FALSE(Campo(linhas[0], "RETORNO_REGINF").isEmpty());
    const QString primeiro = Campo(linhas[0], "RETORNO_REGINF");

    // A different user for the second send makes it visible which of the two sends last wrote the
    // row.
    b->FZomp_Usuario = QStringLiteral("JOSE");
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("101"), mensagens)) << mensagens.join(u'\n').toStdString();
    linhas = amb.Protocolos(QStringLiteral("DESPES"), QStringLiteral("101"));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(Campo(linhas[0], "USUARIO"), QStringLiteral("JOSE"));
    // A changed code shows that the second answer replaced the first receipt and that the row was
    // not just left as it was.
    EXPECT_NE(Campo(linhas[0], "RETORNO_REGINF"), primeiro);
}

TEST_P(EstornoTest, MarkedReversalRowTakesTheReceipt)
{
    auto b = NovoBuilder(amb, Tipo::Empenho);
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("102"), mensagens)) << mensagens.join(u'\n').toStdString();
    const auto linhas = amb.Protocolos(QStringLiteral("DESPES"), QStringLiteral("102"));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(Campo(linhas[0], "ENVIOU"), QStringLiteral("S"));
    // TIPO2 is the column read as an integer sequence when a commitment reversal is built, as
    // refused case 103 shows. Writing the receipt must leave the 3 in place.
    EXPECT_EQ(Campo(linhas[0], "TIPO2"), QStringLiteral("3"));
}

// Liquidations and their reversals both keep receipts under VIEWLIQ. AN in TIPO1 marks the
// reversal; the receipt of a plain liquidation has TIPO1 empty.
TEST_P(EstornoTest, LiquidationReversalReceiptKeysOnAN)
{
    auto b = NovoBuilder(amb, Tipo::Liquidacao);
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("201"), mensagens)) << mensagens.join(u'\n').toStdString();
    const auto linhas = amb.Protocolos(QStringLiteral("VIEWLIQ"), QStringLiteral("201"));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(Campo(linhas[0], "TIPO1"), QStringLiteral("AN"));
    EXPECT_EQ(Campo(linhas[0], "FK_VIEWLIQ"), QStringLiteral("201"));
    EXPECT_EQ(Campo(linhas[0], "EMPRESA"), QStringLiteral("1"));
    // Sent now: a second validation refuses it with the message the kind keeps.
    EXPECT_FALSE(b->ValidaDados(1, QStringLiteral("201"), mensagens));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Este empenho já foi enviado!")});
}

// FSequencia ends up in TIPO2: the payment sent with 2 stores "2" and the devolution sent with 1
// stores "1". The kind also picks the ledger table and its foreign key, SUBORD for a payment and
// ORDCRE for a devolution.
TEST_P(EstornoTest, PaymentAndDevolutionReceiptsCarryTheSequence)
{
    auto b = NovoBuilder(amb, Tipo::Pagamento, 2, true);
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens)) << mensagens.join(u'\n').toStdString();
    auto linhas = amb.Protocolos(QStringLiteral("SUBORD"), QStringLiteral("501"));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(Campo(linhas[0], "TIPO2"), QStringLiteral("2"));
    EXPECT_EQ(Campo(linhas[0], "FK_SUBORD"), QStringLiteral("501"));
    EXPECT_EQ(Campo(linhas[0], "EMPRESA"), QStringLiteral("1"));

    auto d = NovoBuilder(amb, Tipo::Devolucao, 1);
    d->FHomologa = false;
    ASSERT_TRUE(d->EnviarDadosETALVOR(1, QStringLiteral("800"), mensagens)) << mensagens.join(u'\n').toStdString();
    linhas = amb.Protocolos(QStringLiteral("ORDCRE"), QStringLiteral("800"));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(Campo(linhas[0], "TIPO2"), QStringLiteral("1"));
    EXPECT_EQ(Campo(linhas[0], "FK_ORDCRE"), QStringLiteral("800"));
}

// Parcela 504 is the one the refusal test rejects for an empty sequencialPagamento. With ORDPGSEQ
// set to 13 the same record passes, and the document carries 13 as a bare number.
TEST_P(EstornoTest, PaymentReversalWithoutRetentionsIsSentWithItsValue)
{
    // Parcela 504 reverses 10.00 and retains nothing; the reversed order gets its sequence number.
    amb.cnx->execute(QStringLiteral("UPDATE ORDPAG SET ORDPGSEQ = 13 WHERE PK_ORDPAG = 304"));
    auto b = NovoBuilder(amb, Tipo::Pagamento);
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("504"), mensagens)) << mensagens.join(u'\n').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_TRUE(docs[0].body.contains(R"("sequencialPagamento":13,)")) << docs[0].body.toStdString();
    // Matching the end of the body, closing brace included, proves that no retention data follows
    // the value.
    EXPECT_TRUE(docs[0].body.endsWith(R"("valorEstornoPagamento":10.00})")) << docs[0].body.toStdString();
}

TEST_P(EstornoTest, PaymentReversalOfAnotherEntityIsNotFound)
{
    // Company 2 gets the unit code and token constants of the test environment, so the refusal
    // below comes from 501 not belonging to it and not from missing court settings. The messages
    // are those of a payment that does not exist.
    amb.cnx->execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = :C, TOKEN_TCE = :T WHERE EMPRESA = 2"),
                     {{QStringLiteral("C"), kCodigoUg}, {QStringLiteral("T"), kToken}});
    auto b = NovoBuilder(amb, Tipo::Pagamento);
    EXPECT_FALSE(b->EnviarDadosETALVOR(2, QStringLiteral("501"), mensagens));
    EXPECT_EQ(mensagens, (QStringList{kSemUnidade, QStringLiteral("O Valor do pagamento deve ser preenchido!")}));
    EXPECT_TRUE(amb.Documentos().isEmpty());
}

// Pasted into the SQL, "101 OR 1=1" would widen the condition to every row. Bound as a parameter
// it is one value that matches no key, and the build must end with an error line and an untouched
// document. MontaJson is called directly, so no validation stands in front of it.
TEST_P(EstornoTest, FilterTextIsBoundNotPasted)
{
    auto b = NovoBuilder(amb, Tipo::Empenho);
    QStringList linhas;
    Json::Value doc = Json::Value::object();
    EXPECT_FALSE(b->MontaJson(1, QStringLiteral("101 OR 1=1"), linhas, doc));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Erro ao enviar estorno de empenho: Erro: "))) << linhas[0].toStdString();
    EXPECT_TRUE(doc.empty());
}

TEST_P(EstornoTest, RecordsAreReadFromALoadedCacheByTheirKey)
{
    auto b = amb.Builder<TEtalvorJsonEstornoLiquidacao>();
    TFDQuery q(amb.cnx.get());
    // The replace swaps the one-key condition for two keys. QString::replace changes nothing when
    // the text is not found, so this literal must follow the wording of MontaSQL; the count of 2
    // below checks the outcome.
    q.SetSQL(b->MontaSQL(QString()).replace(QStringLiteral("A.PK_VIEWLIQ = :FILTRO"),
                                            QStringLiteral("A.PK_VIEWLIQ IN (201, 204)")));
    q.Open();
    b->FDMQry->CopyFrom(q);
    ASSERT_EQ(b->FDMQry->RecordCount(), 2);
    // The rows are read from the cache only.
    amb.cnx->execute(QStringLiteral("DELETE FROM VIEWLIQ_BASE WHERE PK_VIEWLIQ IN (201, 204)"));

    EXPECT_TRUE(b->ValidaDados(1, QStringLiteral("204"), mensagens)) << mensagens.join(u'\n').toStdString();
    Json::Value doc = Json::Value::object();
    ASSERT_TRUE(b->MontaJson(1, QStringLiteral("204"), mensagens, doc)) << mensagens.join(u'\n').toStdString();
    // The document built from the cache must equal the one posted when 204 is read from the
    // database.
    EXPECT_EQ(QByteArray::fromStdString(Json::Dump(doc)), Golden(QStringLiteral("estorno_liquidacao_empenhoanulacao_2025")));
    // The cache stays loaded as it was.
    EXPECT_EQ(b->FDMQry->RecordCount(), 2);
    // Finding a record must not leave a filter on the cache, or the other loaded rows would be
    // hidden from the next lookup.
    EXPECT_FALSE(b->FDMQry->Filtered());
    // A key the cache does not hold is a record not found, not a database read.
    EXPECT_FALSE(b->ValidaDados(1, QStringLiteral("202"), mensagens));
    EXPECT_EQ(mensagens.last(), QStringLiteral("A Liquidação de origem deve ser enviada antes da anulação!"));
}

// Runs each test above once for every database mode. GoogleTest needs the names made here to be
// unique and free of characters other than letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bases, EstornoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
