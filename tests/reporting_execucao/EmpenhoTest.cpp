// Commitment documents and the later sends of commitments, built from fixture records and sent
// to the court double.
#include "AmbienteExecucao.h"

#include "reporting/execucao/EtalvorJsonEmpenho.h"
#include "reporting/execucao/EtalvorJsonEmpenhoPosterior.h"

using namespace execucao_teste;

namespace {

// Golden files are compared as one decoded text, so a change in key order or spacing fails a test
// just as a changed value does.
QString GoldenTexto(const QString& nome)
{
    return QString::fromUtf8(Golden(nome));
}

// GoogleTest builds a new fixture object for each test and each database mode, so a test can alter
// rows or builder flags without undoing them at its end.
class EmpenhoTest : public ::testing::TestWithParam<DbMode> {
protected:
    std::unique_ptr<TEtalvorJsonEmpenho> Empenho() { return amb.Builder<TEtalvorJsonEmpenho>(); }
    void Exercicio(int ano) { amb.Exercicio(ano); }
    QList<CourtRequest> Documentos() const { return amb.Documentos(); }
    // tipo1 tells apart ledger rows that share a table and key. A carried-over commitment is
    // looked up with RESTO, an ordinary one with the empty default.
    Row Protocolo(const QString& tabela, const QString& chave, const QString& tipo1 = QString())
    {
        return amb.Protocolo(tabela, chave, tipo1);
    }

    // Must stay the first data member: court and cnx below are initialised from it, and C++
    // initialises members in the order of their declaration.
    Ambiente amb{GetParam(), QStringLiteral("data/execucao_a.sql")};
    CourtDouble& court = amb.court;
    // Borrowed from amb, which keeps ownership. Builders created with this pointer must not
    // outlive the fixture.
    Connection* cnx = amb.cnx.get();
};

// The year decides both the document text and the address: 2025 posts without a version prefix,
// 2026 under /v2. One builder makes both documents of a year, so nothing of 1001 may remain in the
// document of 1002.
TEST_P(EmpenhoTest, CurrentCommitmentGoldenDocuments)
{
    auto b = Empenho();
    EXPECT_EQ(Documento(*b, QStringLiteral("1001")), GoldenTexto(QStringLiteral("empenho_atual_2025")));
    EXPECT_EQ(b->GetURI(), QStringLiteral("/execucaoorcamentaria/empenho/enviar"));
    EXPECT_EQ(Documento(*b, QStringLiteral("1002")), GoldenTexto(QStringLiteral("empenho_vinculos_2025")));

    Exercicio(2026);
    // The 2026 documents come from a builder created after the change of year. Whether a builder
    // that already exists would follow the change is not covered here.
    auto b26 = Empenho();
    EXPECT_EQ(Documento(*b26, QStringLiteral("1001")), GoldenTexto(QStringLiteral("empenho_atual_2026")));
    EXPECT_EQ(b26->GetURI(), QStringLiteral("/v2/execucaoorcamentaria/empenho/enviar"));
    EXPECT_EQ(Documento(*b26, QStringLiteral("1002")), GoldenTexto(QStringLiteral("empenho_vinculos_2026")));
}

TEST_P(EmpenhoTest, BidAndContractReferences)
{
    // filtro is the commitment key, edital and contrato are the texts expected in the document,
    // and licitacao is the flag expected in LLicitacao afterwards. Text and flag are separate
    // results: 1006 and 1007 both write "Sem Licitação", yet the flag is S for the first and N for
    // the second.
    struct Caso {
        const char* filtro;
        const char* edital;
        const char* contrato;
        const char* licitacao;
    };
    // The reference takes several shapes. A registered bid gives its code; adhesions and bids of
    // another entity give a 14-digit number, '#', then number/year; a 2025 bid without a code
    // falls back to number/year, as in 8/2025; a 2023 one falls back to the fixed text. An
    // amendment is appended directly to the contract, so 0003/2023 and A2/24 become
    // 0003/2023A2/24.
    const Caso casos[] = {
        {"1002", "LIC-REG-9", "0015/2025", "S"},              // registered bid; 2025 contract with a term
        {"1003", "98765432000110#7/2025", "Sem Contrato", "S"}, // adhesion
        {"1004", "22333444000155#5/2025", "Sem Contrato", "S"}, // bid of another entity
        {"1005", "8/2025", "Sem Contrato", "S"},                // 2025 bid without a code
        {"1006", "Sem Licitação", "Sem Contrato", "S"},         // 2023 bid without a code
        {"1007", "Sem Licitação", "0003/2023A2/24", "N"},       // 2023 contract with an amendment
    };
    // One builder serves all six records on purpose of the check: after 1002 has produced contract
    // 0015/2025, 1003 must come out as "Sem Contrato", so leftovers from the record before would
    // show.
    auto b = Empenho();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filtro);
        QStringList m;
        Json::Value doc = Json::Value::object();
        // A failed build ends the whole test here, because the checks below would read keys from
        // an incomplete document. The collected messages are printed as the reason.
        ASSERT_TRUE(b->MontaJson(1, QString::fromLatin1(c.filtro), m, doc)) << m.join(u'|').toStdString();
        // The expected texts hold accented letters in UTF-8, hence fromUtf8. The filter and the
        // flag are plain ASCII, for which fromLatin1 is enough.
        EXPECT_EQ(Json::ValueText(doc["numeroEdital"]), QString::fromUtf8(c.edital));
        EXPECT_EQ(Json::ValueText(doc["numeroContratoOuAditivo"]), QString::fromUtf8(c.contrato));
        EXPECT_EQ(b->LLicitacao, QString::fromLatin1(c.licitacao));
    }
}

// FRESTO and FOrigemEx make the same builder class read other kinds of record. Flag and entity are
// set before the document is requested, and each kind gets its own builder, so the two flags are
// never combined.
TEST_P(EmpenhoTest, RemainingBalanceAndExtraOriginGoldenDocuments)
{
    auto b = Empenho();
    b->FRESTO = true;
    b->FEntidade = QStringLiteral("1");
    EXPECT_EQ(Documento(*b, QStringLiteral("900")), GoldenTexto(QStringLiteral("empenho_resto_2025")));

    auto e = Empenho();
    e->FOrigemEx = true;
    e->FEntidade = QStringLiteral("1");
    EXPECT_EQ(Documento(*e, QStringLiteral("3001")), GoldenTexto(QStringLiteral("empenho_origemextra_2025")));
}

TEST_P(EmpenhoTest, ValidationMessagesAndNothingPosted)
{
    auto b = Empenho();
    QStringList m;
    // Record 1010 breaks several rules at once. The checks do not stop at the first failure:
    // "already sent" comes first and six more messages follow, so a user sees everything to be
    // corrected in one attempt.
    EXPECT_FALSE(b->EnviarDadosETALVOR(1, QStringLiteral("1010"), m));
    const QStringList esperado{
        kCR + QStringLiteral("Este empenho já foi enviado!"),
        kCR + QStringLiteral("O CPF/CNPJ do Fornecedor do empenho deve ser preenchido!"),
        kCR + QStringLiteral("O Nome do Fornecedor do empenho deve ser preenchido!"),
        kCR + QStringLiteral("O Histórico do empenho deve ser preenchido!"),
        kCR + QStringLiteral("A Data do empenho deve ser preenchida!"),
        kCR + QStringLiteral("O Valor do empenho deve ser preenchido!"),
        kCR + QStringLiteral("O Convênio: 4/2025, que esta vinculada ao empenho não foi enviada ao e-Talvor!") + kCR
            + QStringLiteral("    -- Faça o Envio do registro do Convênio para o e-Talvor"),
    };
    // Compares the whole list, so the order of the messages and their leading kCR are part of what
    // is tested, not just their presence.
    EXPECT_EQ(m, esperado);

    // A filter without a record: the missing values are reported.
    EXPECT_FALSE(b->EnviarDadosETALVOR(1, QStringLiteral("999999"), m));
    // The list is replaced by each call, not extended: the seven messages from 1010 plus these
    // five would otherwise make twelve.
    EXPECT_EQ(m.size(), 5);
    EXPECT_TRUE(court.requests().isEmpty());
}

// Record 1011 gets none of the messages tested above for 1010. What stops it are missing
// classification codes, and these too are gathered into one list before the send is refused.
TEST_P(EmpenhoTest, MissingValuesInTheDocumentStopTheSend)
{
    auto b = Empenho();
    QStringList m;
    EXPECT_FALSE(b->EnviarDadosETALVOR(1, QStringLiteral("1011"), m));
    const QStringList esperado{
        kCR + QStringLiteral("O Código da Categoria Econômica da ficha do empenho deve ser preenchido!"),
        kCR + QStringLiteral("Tipo Ação Vazio!!") + kCR + QStringLiteral("    --Verifique a Projativ 099")
            + QStringLiteral(" No seguinte caminho -> Modulo e-Talvor -> Configurações Iniciais -> Tipo Ações"),
        kCR + QStringLiteral("O Código do Detalhamento do Elemento do empenho deve ser preenchido!"),
        kCR + QStringLiteral("O Código do Elemento da ficha do empenho deve ser preenchido!"),
        kCR + QStringLiteral("O Código do Grupo Natureza da ficha do empenho deve ser preenchido!"),
        kCR + QStringLiteral("O Código da Modalidade de Aplicação da ficha do empenho deve ser preenchido!"),
        kCR + QStringLiteral("O Código da Unidade Orçamentária deve ser preenchido!") + kCR
            + QStringLiteral("    -- Preencha em Auxiliares -> Configurações Iniciais -> Unidades Orçamentárias"),
    };
    EXPECT_EQ(m, esperado);
    // A commitment number that is no JSON number names the record and the key.
    EXPECT_FALSE(b->EnviarDadosETALVOR(1, QStringLiteral("1012"), m));
    // Guards the two reads of m[0] below, and shows again that the seven messages of the previous
    // call are gone. Only the record and key are checked in the text, so the rest of the wording
    // may change.
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].contains(QStringLiteral("1012"))) << m[0].toStdString();
    EXPECT_TRUE(m[0].contains(QStringLiteral("numeroEmpenho"))) << m[0].toStdString();
    EXPECT_TRUE(Documentos().isEmpty());
}

// Commitment 1002 has a bid, a contract and an agreement, which is why all three link columns of
// its receipt are expected to be S.
TEST_P(EmpenhoTest, SendPostsTheDocumentAndWritesTheReceipt)
{
    auto b = Empenho();
    QStringList m;
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("1002"), m)) << m.join(u'|').toStdString();
    ASSERT_EQ(Documentos().size(), 1);
    EXPECT_EQ(Documentos()[0].path, QStringLiteral("/execucaoorcamentaria/empenho/enviar"));
    // The posted bytes must equal the golden text that the document test uses for 1002, so what is
    // built for display and what is sent cannot drift apart.
    EXPECT_EQ(QString::fromUtf8(Documentos()[0].body), GoldenTexto(QStringLiteral("empenho_vinculos_2025")));
    const Row r = Protocolo(QStringLiteral("DESPES"), QStringLiteral("1002"));
    EXPECT_EQ(Campo(r, "ENVIOU"), QStringLiteral("S"));
    EXPECT_EQ(Campo(r, "FK_DESPES"), QStringLiteral("1002"));
    EXPECT_EQ(Campo(r, "EMPRESA"), QStringLiteral("1"));
    EXPECT_EQ(Campo(r, "LICITACAO"), QStringLiteral("S"));
    EXPECT_EQ(Campo(r, "CONTRATO"), QStringLiteral("S"));
    EXPECT_EQ(Campo(r, "CONVENIO"), QStringLiteral("S"));
    EXPECT_EQ(Campo(r, "USUARIO"), QStringLiteral("MARIA"));
    EXPECT_EQ(Campo(r, "CANCELA"), QStringLiteral("N"));
    EXPECT_EQ(Campo(r, "TIPO_ENVIO"), QStringLiteral("0"));
    // The receipt code must be the one the court double issued for this send. Taking it from the
    // double's own register ties the ledger row to that registration.
    EXPECT_EQ(Campo(r, "RETORNO_REGINF"), court.registros().at(0).codigoRegistroInformacao);
    // Sent once: the next attempt is refused before anything is posted.
    EXPECT_FALSE(b->EnviarDadosETALVOR(1, QStringLiteral("1002"), m));
    EXPECT_EQ(m, QStringList{kCR + QStringLiteral("Este empenho já foi enviado!")});
    EXPECT_EQ(Documentos().size(), 1);
}

TEST_P(EmpenhoTest, RemainingBalanceReceiptUpdatesTheMarkedRow)
{
    // Prepares the row as a ticked record has it before sending, with ENVIOU at X and TIPO1 at
    // RESTO. The send has to find this row and turn it to S.
    cnx->execute(QStringLiteral("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, EMPRESA, ENVIOU) "
                                "VALUES (-1, 'DESPES', '900', 'RESTO', 1, 'X')"));
    auto b = Empenho();
    b->FRESTO = true;
    b->FEntidade = QStringLiteral("1");
    QStringList m;
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("900"), m)) << m.join(u'|').toStdString();
    // Counts by key alone, so a second row for 900 under another table or TIPO1 would also be
    // noticed: an insert instead of an update would give 2.
    const auto n = cnx->selectOne(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO WHERE CHAVE = '900'"));
    EXPECT_EQ(n.values.at(0).toInt(), 1);
    const Row r = Protocolo(QStringLiteral("DESPES"), QStringLiteral("900"), QStringLiteral("RESTO"));
    EXPECT_EQ(Campo(r, "ENVIOU"), QStringLiteral("S"));
    EXPECT_EQ(Campo(r, "LICITACAO"), QStringLiteral("N"));

    // The extra-origin receipt appends its own row.
    auto e = Empenho();
    e->FOrigemEx = true;
    e->FEntidade = QStringLiteral("1");
    ASSERT_TRUE(e->EnviarDadosETALVOR(1, QStringLiteral("3001"), m)) << m.join(u'|').toStdString();
    // The extra-origin receipt is filed under its own table name and found with an empty TIPO1,
    // unlike the carried-over one, which shares DESPES and needs RESTO.
    EXPECT_EQ(Campo(Protocolo(QStringLiteral("DESPES_RETENCAO_SALDO"), QStringLiteral("3001")), "ENVIOU"),
              QStringLiteral("S"));
}

TEST_P(EmpenhoTest, PkempModeFindsTheRecordByPkempInTheQueryAndInALoadedCache)
{
    // PKEMP and PK_DESPES of the two commitments cross each other.
    cnx->execute(QStringLiteral("UPDATE DESPES SET PKEMP = 2002 WHERE PK_DESPES = 1001"));
    cnx->execute(QStringLiteral("UPDATE DESPES SET PKEMP = 2001 WHERE PK_DESPES = 1002"));
    // 2002 and 2001 above are only a stopover. Writing the crossed values directly would give both
    // commitments the same PKEMP between two statements, if the other row still held it.
    cnx->execute(QStringLiteral("UPDATE DESPES SET PKEMP = 1002 WHERE PK_DESPES = 1001"));
    cnx->execute(QStringLiteral("UPDATE DESPES SET PKEMP = 1001 WHERE PK_DESPES = 1002"));
    const QString de1001 = GoldenTexto(QStringLiteral("empenho_atual_2025"));
    const QString de1002 = GoldenTexto(QStringLiteral("empenho_vinculos_2025"));

    auto b = Empenho();
    // With this flag the filter is matched against PKEMP. After the crossing, filter 1002
    // therefore selects the row whose PK_DESPES is 1001 and yields that row's document.
    b->FPKEMP = true;
    EXPECT_EQ(Documento(*b, QStringLiteral("1002")), de1001);

    TFDQuery q(cnx);
    // Takes the builder's own SQL in PKEMP mode and widens its condition to load both rows with
    // the right columns. The replacement depends on the exact WHERE text; if that text changes,
    // nothing is replaced, and the check for two records below guards the loop.
    q.SetSQL(b->MontaSQL(QString()).replace(QStringLiteral("WHERE A.PKEMP = :FILTRO"),
                                            QStringLiteral("WHERE A.PK_DESPES IN (1001, 1002)")));
    q.Open();
    for (const bool pkemp : {true, false}) {
        SCOPED_TRACE(pkemp);
        auto c = Empenho();
        c->FPKEMP = pkemp;
        // Fills the builder's cache before the document is requested. Each pass copies from the
        // same two rows, so any difference between the passes comes from FPKEMP alone.
        c->FDMQry->CopyFrom(q);
        ASSERT_EQ(c->FDMQry->RecordCount(), 2);
        // Both keys are looked up in each mode. A search that simply took the first cached row
        // would get one of the two right and fail on the other.
        EXPECT_EQ(Documento(*c, QStringLiteral("1002")), pkemp ? de1001 : de1002);
        EXPECT_EQ(Documento(*c, QStringLiteral("1001")), pkemp ? de1002 : de1001);
    }
}

TEST_P(EmpenhoTest, PegaDadosByPkemp)
{
    auto b = Empenho();
    EXPECT_EQ(b->PegaDados(QStringLiteral("PK_DESPES"), QStringLiteral("1002")), QStringLiteral("1002"));
    EXPECT_EQ(b->PegaDados(QStringLiteral("PK_DESPES_PROTOCLO"), QStringLiteral("1002")), QString());
    // A field that yields nothing gives an empty text, not an error. QString() equals any empty
    // string in Qt, so these checks do not tell null from empty.
    EXPECT_EQ(b->PegaDados(QStringLiteral("OUTRO"), QStringLiteral("1002")), QString());
}

TEST_P(EmpenhoTest, LaterSendsGoldenDocumentsAndReceipts)
{
    struct Caso {
        // A plain function pointer, to which a lambda converts only while it captures nothing. The
        // lambdas below also spell out their return type, since one deduced as a pointer to the
        // derived class would not match this signature.
        std::unique_ptr<TEtalvorJsonPadrao> (*cria)(Connection*, TCadCli*);
        const char* golden;
        const char* caminho;
        const char* coluna;
    };
    const Caso casos[] = {
        {[](Connection* c, TCadCli* k) -> std::unique_ptr<TEtalvorJsonPadrao> {
             return std::make_unique<TEtalvorJsonEmpenhoSemContrato>(c, k, nullptr);
         },
         "posterior_contrato", "/execucaoorcamentaria/empenhosemcontrato/enviar", "CONTRATO"},
        {[](Connection* c, TCadCli* k) -> std::unique_ptr<TEtalvorJsonPadrao> {
             return std::make_unique<TEtalvorJsonEmpenhoSemLicitacao>(c, k, nullptr);
         },
         "posterior_licitacao", "/execucaoorcamentaria/empenhosemlicitacao/enviar", "LICITACAO"},
        {[](Connection* c, TCadCli* k) -> std::unique_ptr<TEtalvorJsonPadrao> {
             return std::make_unique<TEtalvorJsonEmpenhoSemConvenio>(c, k, nullptr);
         },
         "posterior_convenio", "/execucaoorcamentaria/empenhosemconvenio/enviar", "CONVENIO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.golden);
        // The three builders share one court double. Without clearing, the second pass would find
        // two documents and fail the check for exactly one.
        court.clearRequests();
        auto b = c.cria(cnx, amb.cadcli.get());
        QStringList m;
        // All three passes use commitment 1020, so completing one link must not block the later
        // send of another.
        ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("1020"), m)) << m.join(u'|').toStdString();
        ASSERT_EQ(Documentos().size(), 1);
        EXPECT_EQ(Documentos()[0].path, QString::fromLatin1(c.caminho));
        EXPECT_EQ(QString::fromUtf8(Documentos()[0].body), GoldenTexto(QString::fromLatin1(c.golden) + QStringLiteral("_2025")));
        const Row r = Protocolo(QStringLiteral("DESPES"), QStringLiteral("1020"));
        EXPECT_EQ(Campo(r, c.coluna), QStringLiteral("S"));
        EXPECT_EQ(Campo(r, "ENVIOU"), QStringLiteral("S"));
        // The code stays EMP-REG-1020 after each of the three sends: a later send marks its own
        // column and leaves the commitment's registration code in place.
        EXPECT_EQ(Campo(r, "RETORNO_REGINF"), QStringLiteral("EMP-REG-1020"));
    }

    Exercicio(2026);
    TEtalvorJsonEmpenhoSemContrato b(cnx, amb.cadcli.get(), nullptr);
    // For 2026 only the address changes; the document still has to match the 2025 golden text. It
    // can also be built again although the contract was already sent in the loop.
    EXPECT_EQ(Documento(b, QStringLiteral("1020")), GoldenTexto(QStringLiteral("posterior_contrato_2025")));
    EXPECT_EQ(b.GetURI(), QStringLiteral("/v2/execucaoorcamentaria/empenhosemcontrato/enviar"));
}

// Nothing has sent commitment 1001 in this test, so it has no registration that a contract could
// be added to. The refusal is a single message naming the key, and no document leaves.
TEST_P(EmpenhoTest, LaterSendOfAnUnregisteredCommitmentIsRefused)
{
    TEtalvorJsonEmpenhoSemContrato b(cnx, amb.cadcli.get(), nullptr);
    QStringList m;
    EXPECT_FALSE(b.EnviarDadosETALVOR(1, QStringLiteral("1001"), m));
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].contains(QStringLiteral("1001")));
    EXPECT_TRUE(Documentos().isEmpty());
}

// Repeats each test for each database mode. GoogleTest requires the names returned here to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bases, EmpenhoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
