// The part document: the first part's arrays of January and December against golden documents,
// the layout of 2026, the parts after the first, the counts of the final part and the faults that
// stop a part.
#include "tests/reporting_contabil/AmbienteContabil.h"

#include "reporting/core/ProtocoloTCE.h"

using namespace contabil_teste;

namespace {
// Builds single parts of a month's accounting package and compares their JSON, counts and error
// messages with fixed expectations, in every database mode. Parte sets the part's number, final
// flag, key range and period on a builder. MontaJson then fills the document from that range, and
// on a final part MontaJsonFinalizacao gives the closing document with the month's counts. The
// last test goes through EnviarDadosETALVOR instead and reads back the rows left in TCE_PROTOCOLO.
#define Q QStringLiteral

class DocumentoTest : public ::testing::TestWithParam<DbMode> {};

// A builder for the part [inicio, fim] of a month.
std::unique_ptr<TEtalvorJsonRegistrosContabeisParcial> Parte(Ambiente& amb, int parte, bool final, int inicio, int fim,
                                                             const QString& periodo)
{
    // Each test declares amb before its builders, so they are destroyed before the environment
    // they came from.
    auto b = amb.Builder();
    b->FParte = parte;
    b->FFinal = final;
    // Both ends count: 101 to 106 gives six entries in the second test. A last key below the
    // first, such as 1 to 0, makes an empty range and not an error.
    b->Finicio = inicio;
    b->FFim = fim;
    // The name becomes TABELA in the part's protocol row, so part 1 is stored as CONTABIL_PARTE_1.
    // The last test finds the part rows by that prefix.
    b->FNome = Q("CONTABIL_PARTE_%1").arg(parte);
    // The period is year and month in six digits, while MontaJson takes the month again as text
    // without a leading zero. A test must give both for the same month.
    b->FPeriodo = periodo;
    return b;
}

// Lists the keys in the object's own order. The lists it is compared with are sensitive to order
// and length, so an extra array fails a test just as a missing one does.
QStringList Chaves(const Json::Value& objeto)
{
    QStringList r;
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        r << QString::fromStdString(it.key());
    return r;
}

} // namespace

TEST_P(DocumentoTest, FirstPartsOfJanuaryAndDecemberMatchTheirGoldenDocuments)
{
    Ambiente amb(GetParam());
    auto janeiro = Parte(amb, 1, true, 101, 114, Q("202501"));
    // The comparison is on UTF-8 bytes, so accents, key order and number format all count, not
    // just equal values.
    EXPECT_EQ(Documento(*janeiro, Q("1")).toUtf8(), Golden(Q("parte1_janeiro_2025")));
    // January: the accounts opened up to its last day, its two debts, one investment group (the
    // one without any amount is left out) and twelve entries (the closing one left out).
    EXPECT_EQ(janeiro->LQtdContas, 4);
    EXPECT_EQ(janeiro->LQtdDividas, 2);
    EXPECT_EQ(janeiro->LQtdAplicacoes, 1);
    EXPECT_EQ(janeiro->LQtdLancamentos, 12);
    EXPECT_EQ(janeiro->LQtdSaldosBancarios, 0);
    EXPECT_EQ(janeiro->LQtdConciliacoes, 0);
    Json::Value fechamento;
    // Nothing was sent, so the package key is empty. The text also fixes the order of the fields,
    // which differs from the order in the posted body that PartesTest checks. Debts and their
    // documents are counted apart, though both are 2 here.
    ASSERT_TRUE(janeiro->MontaJsonFinalizacao(fechamento));
    EXPECT_EQ(Json::DumpText(fechamento),
              Q(R"({"chavePacote":"","quantidadeContaBancaria":4,"quantidadeDivida":2,"quantidadeDocumentoDivida":2,)"
                R"("quantidadeLancamentoContabilPU":12,"quantidadeAplicacaoFinanceiraPU":1,)"
                R"("quantidadeSaldosBancarios":0,"quantidadeConciliacaoBancaria":0})"));

    // FFinaliza is left unset, as in January, so it is month 12 that lets the closing entries in:
    // the four keys 201 to 204 all give an entry.
    auto dezembro = Parte(amb, 1, true, 201, 204, Q("202512"));
    EXPECT_EQ(Documento(*dezembro, Q("12")).toUtf8(), Golden(Q("parte1_dezembro_2025")));
    // December: its closing entries are in, with its balances and reconciliation items.
    EXPECT_EQ(dezembro->LQtdLancamentos, 4);
    EXPECT_EQ(dezembro->LQtdSaldosBancarios, 1);
    EXPECT_EQ(dezembro->LQtdConciliacoes, 5);
    EXPECT_EQ(dezembro->LQtdDividas, 1);
}

TEST_P(DocumentoTest, PartsAfterTheFirstCarryOnlyTheEntriesAndTheFinalOneCountsTheMonth)
{
    Ambiente amb(GetParam());
    // A part numbered above 1 and not final: it may carry neither the other arrays nor the month's
    // counts.
    auto segunda = Parte(amb, 2, false, 101, 106, Q("202501"));
    Json::Value doc;
    QStringList m;
    ASSERT_TRUE(segunda->MontaJson(1, Q("1"), m, doc)) << m.join(u'|').toStdString();
    EXPECT_EQ(Chaves(doc), QStringList{Q("lancamentosContabeis")});
    EXPECT_EQ(doc["lancamentosContabeis"].size(), 6u);
    // Counts cannot be negative, so a sum of zero shows that each of the four was left untouched.
    EXPECT_EQ(segunda->LQtdContas + segunda->LQtdDividas + segunda->LQtdAplicacoes + segunda->LQtdLancamentos, 0);
    Json::Value fechamento;
    // A part that is not final refuses to make the closing document and leaves the value passed in
    // as null.
    EXPECT_FALSE(segunda->MontaJsonFinalizacao(fechamento));
    EXPECT_TRUE(fechamento.is_null());

    auto final = Parte(amb, 2, true, 107, 114, Q("202501"));
    // doc still holds the six entries of the earlier part. It is emptied so that the size checked
    // below is this part's alone.
    doc = Json::Value::object();
    ASSERT_TRUE(final->MontaJson(1, Q("1"), m, doc)) << m.join(u'|').toStdString();
    EXPECT_EQ(Chaves(doc), QStringList{Q("lancamentosContabeis")});
    EXPECT_EQ(doc["lancamentosContabeis"].size(), 6u);
    // The counts are the month's, whatever part computes them.
    EXPECT_EQ(final->LQtdContas, 4);
    EXPECT_EQ(final->LQtdDividas, 2);
    EXPECT_EQ(final->LQtdAplicacoes, 1);
    EXPECT_EQ(final->LQtdLancamentos, 12);

    // A month without entries nor movements (November): every array present and empty.
    auto novembro = Parte(amb, 1, true, 1, 0, Q("202511"));
    // The range 1 to 0 is empty, but this is part 1, so the six arrays of the 2025 layout are
    // still written.
    EXPECT_EQ(Documento(*novembro, Q("11")),
              Q(R"({"aplicacoesFinanceiras":[],"conciliacoesBancarias":[],"contasBancarias":[],"dividas":[],)"
                R"("lancamentosContabeis":[],"saldosBancarios":[]})"));
    EXPECT_EQ(novembro->LQtdSaldosBancarios + novembro->LQtdConciliacoes + novembro->LQtdLancamentos, 0);

    // Closing entries of a month other than 12 go only when the entity's closing is sent with it.
    auto comFechamento = Parte(amb, 1, true, 101, 114, Q("202501"));
    // With this flag January's closing entry joins the other twelve. Both the array and the count
    // go to 13, so the closing document would still agree with what was sent.
    comFechamento->FFinaliza = true;
    doc = Json::Value::object();
    ASSERT_TRUE(comFechamento->MontaJson(1, Q("1"), m, doc));
    EXPECT_EQ(doc["lancamentosContabeis"].size(), 13u);
    EXPECT_EQ(comFechamento->LQtdLancamentos, 13);
}

TEST_P(DocumentoTest, From2026ThePartHasFourArraysTheV2PathAndLongControlNumbers)
{
    Ambiente amb(GetParam());
    // The year is changed before the builder is made, and the builder made after it uses the 2026
    // layout and path.
    amb.Exercicio(2026);
    amb.GeraMes(2026, 1, 2, 300000);
    amb.cnx->execute(Q("UPDATE CONDIA_TCE SET SEQ_SAGRES = 123 WHERE SEQUENCIA >= 300000"));
    // Two generated entries take the keys 300000 and 300001, so this range holds exactly both.
    auto b = Parte(amb, 1, true, 300000, 300001, Q("202601"));
    Json::Value doc;
    QStringList m;
    ASSERT_TRUE(b->MontaJson(1, Q("1"), m, doc)) << m.join(u'|').toStdString();
    EXPECT_EQ(Chaves(doc), (QStringList{Q("aplicacoesFinanceiras"), Q("conciliacoesBancarias"),
                                        Q("lancamentosContabeis"), Q("saldosBancarios")}));
    ASSERT_EQ(doc["lancamentosContabeis"].size(), 2u);
    // Entry 300001 is the credit side of the first generated pair (I = 1): day offset 1 / 2 = 0
    // gives 1 January, and 10 + MOD(0, 90) gives 10.00. Its control number 123 is padded with
    // zeros behind 26, the last two digits of the year. Account 6789 and its digit 0 appear joined
    // as 67890.
    EXPECT_EQ(Json::DumpText(doc["lancamentosContabeis"][1]),
              Q(R"({"codigoContaContabil":"111115001","contaCorrenteContabil":"0001012345000000000067890)"
                R"(15007000","dataLancamento":"2026-01-01","historicoLancamento":"Movimento 1",)"
                R"("indicativoEstornoLancamento":"N","numeroControle":"2600000000000123","numeroSequencial":300001,)"
                R"("tipoLancamento":"01","tipoMovimentoContabil":"02","valorLancamento":10.00})"));
    // The path ends with an empty key because no package has been opened for this builder.
    EXPECT_EQ(b->GetURI(), Q("/v2/registroscontabeis/municipais/enviarParcial?chavePacote="));

    Json::Value fechamento;
    // Accounts and debts are no longer arrays of the part in 2026, so their counts are missing
    // here too and four remain.
    ASSERT_TRUE(b->MontaJsonFinalizacao(fechamento));
    EXPECT_EQ(Json::DumpText(fechamento),
              Q(R"({"chavePacote":"","quantidadeLancamentoContabilPU":2,"quantidadeAplicacaoFinanceiraPU":0,)"
                R"("quantidadeSaldosBancarios":0,"quantidadeConciliacaoBancaria":0})"));
    // The preview of a 2026 part shows no closing document.
    m.clear();
    // VisualizarJson takes the message list before the month, the reverse of MontaJson.
    const QString previa = b->VisualizarJson(1, m, Q("1"));
    EXPECT_TRUE(previa.contains(Q("\"lancamentosContabeis\""))) << previa.left(200).toStdString();
    EXPECT_FALSE(previa.contains(Q("finalizarEnvio")));

    // Up to 2025 the preview of the final part ends with the closing document.
    amb.Exercicio(2025);
    auto janeiro = Parte(amb, 1, true, 101, 114, Q("202501"));
    m.clear();
    const QString previa2025 = janeiro->VisualizarJson(1, m, Q("1"));
    // The preview sets the path of the closing call between carriage returns, not line feeds. A
    // position above 0 means the part's own JSON comes before it.
    const qsizetype fim = previa2025.indexOf(Q("\r/registroscontabeis/finalizarEnvio\r"));
    ASSERT_GT(fim, 0) << m.join(u'|').toStdString();
    EXPECT_TRUE(previa2025.startsWith(u'['));
    // The preview is indented JSON with a space after the colon, unlike the compact text of
    // DumpText.
    EXPECT_TRUE(previa2025.mid(fim).contains(Q("\"chavePacote\": \"\"")));
}

TEST_P(DocumentoTest, FaultyRecordsAreAllListedAndStopThePart)
{
    Ambiente amb(GetParam());
    // February: an account opened without its full name, a debt whose contract has no document, an
    // account whose type the rules do not know, entries without control number, and (further on) a
    // description without digits.
    amb.cnx->execute(Q("INSERT INTO CONTRATOS (PK_CONTRATOS, EMPRESA, CODIGO, CONTRATONUM, ANO, DTASSI) "
                       "VALUES (12, 1, 'CT-99', '99', 2024, '2024-02-01')"));
    // Debt 4 points to contract 12, which has just been added and has no document row.
    amb.cnx->execute(Q("INSERT INTO DIVIDA (PK_DIVIDA, DB, EMPRESA, DATA_INSCR, ORIGEM, FK_DESFOR, FK_CONTRATOS, "
                       "SALDO_INICIAL) VALUES (4, 1, 1, '2025-02-10', 1, 901, 12, 10)"));
    amb.cnx->execute(Q("INSERT INTO CONPLA_TCE (BALCO, DB, ESPECIFIC) VALUES ('899990000', 1, 'CC 25 - Outro')"));
    // Entry 301 has a control number, so its one fault is the account type 25, read from the
    // digits of 'CC 25 - Outro'.
    amb.cnx->execute(Q("INSERT INTO CONDIA_TCE (SEQUENCIA, DB, SEQ_SAGRES, DATAE, UG, BALCO, IE, DEBIT, CREDI) "
                       "VALUES (301, 1, 40, '2025-02-03', '1', '899990000', '4', 1, 0)"));
    amb.cnx->execute(Q("INSERT INTO CONDIA_TCE (SEQUENCIA, DB, SEQ_SAGRES, DATAE, UG, BALCO, IE, DEBIT, CREDI) "
                       "VALUES (302, 1, NULL, '2025-02-04', '1', '111110100', '4', 2, 0)"));
    amb.cnx->execute(Q("INSERT INTO CONDIA_TCE (SEQUENCIA, DB, SEQ_SAGRES, DATAE, UG, BALCO, IE, DEBIT, CREDI, "
                       "FONINDUSO, FONGRUPO) VALUES (303, 1, 41, '2025-02-05', '1', '114410100', '5', 3, 0, '1', '500')"));
    // The range covers the three faulty entries. The account without its full name, 99-1, is not
    // added here and comes from the base data of the environment.
    auto b = Parte(amb, 1, true, 301, 303, Q("202502"));
    QStringList m;
    Json::Value doc;
    // The build goes on after each fault and returns false at the end, so one call reports them
    // all. Stopping at the first would leave the checks below without their texts.
    EXPECT_FALSE(b->MontaJson(1, Q("2"), m, doc));
    // The list is joined with a bar and searched, so the order of the faults does not matter. A
    // bar inside an expected text marks the border between two messages.
    const QString texto = m.join(u'|');
    EXPECT_TRUE(texto.contains(Q("Conta: 99-1 Sem a Descrição Completa preenchida|Faça os ajustes necessarios no "
                                 "cadastro da conta bancaria")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(Q("\rNão foi encontrado nenhum Documento para o Contrato(CT-99) da divida!\r")));
    EXPECT_TRUE(texto.contains(Q("Conta corrente do tipo 25 (CC 25 - Outro) não tem colunas definidas")));
    EXPECT_TRUE(texto.contains(Q("Seq sagres vazia! Lançamento com a sequência: 302 sem número de controle.")));
    EXPECT_TRUE(texto.contains(Q("Inconsistência encontrada no lançamento com a sequência: 303|Motivo: Lançamento com "
                                 "campos inválidos de acordo com a especificação: 2")));

    // A description that is not blank but has no digit cannot be read as a type.
    amb.cnx->execute(Q("UPDATE CONPLA_TCE SET ESPECIFIC = 'Sem tipo' WHERE BALCO = '899990000'"));
    m.clear();
    EXPECT_FALSE(b->MontaJson(1, Q("2"), m, doc));
    // The digits of 'Sem tipo' give an empty text, and converting that to a number fails. The
    // failure ends the build and arrives as the last message, not as one entry's fault.
    EXPECT_EQ(m.last(), Q("Erro Registros Contábeis: '' is not a valid integer value"));
}

TEST_P(DocumentoTest, TheBuilderRecordsItsPartOnceAndTheMonthWhenTheClosingIsAccepted)
{
    Ambiente amb(GetParam());
    QStringList mensagens;
    auto primeira = Parte(amb, 1, false, 101, 106, Q("202501"));
    // The builder keeps a pointer to this list. The list is declared before the builders, so it
    // outlives them.
    primeira->FMensagensRetorno = &mensagens;
    ASSERT_TRUE(primeira->EnviarDadosETALVOR(1, Q("1"), mensagens)) << mensagens.join(u'|').toStdString();
    // Sent again: the same row.
    ASSERT_TRUE(primeira->EnviarDadosETALVOR(1, Q("1"), mensagens)) << mensagens.join(u'|').toStdString();
    auto final = Parte(amb, 2, true, 107, 114, Q("202501"));
    final->FMensagensRetorno = &mensagens;
    ASSERT_TRUE(final->EnviarDadosETALVOR(1, Q("1"), mensagens)) << mensagens.join(u'|').toStdString();
    // Acceptance of the closing shows in the builder itself: the diary is to be locked and the
    // closing did not fail.
    EXPECT_TRUE(final->FTravaDiario);
    EXPECT_FALSE(final->FNaoEncerrou);

    const std::vector<Row> partes = amb.cnx->selectAll(
        Q("SELECT TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, ENVIOU, CANCELA, DATA, RETORNO_REGINF FROM TCE_PROTOCOLO "
          "WHERE TABELA LIKE 'CONTABIL_PARTE_%' ORDER BY TABELA"));
    // Three sends leave two rows, since sending part 1 again used its existing row.
    ASSERT_EQ(partes.size(), 2u);
    for (const Row& r : partes) {
        EXPECT_EQ(dbvalue::toString(r.value(Q("CHAVE"))), Q("1"));
        EXPECT_EQ(dbvalue::toString(r.value(Q("TIPO1"))), Q("2025"));
        // The month is stored in two digits, 01, although it was passed as 1.
        EXPECT_EQ(dbvalue::toString(r.value(Q("TIPO2"))), Q("01"));
        EXPECT_EQ(dbvalue::toString(r.value(Q("EMPRESA"))), Q("1"));
        EXPECT_EQ(dbvalue::toString(r.value(Q("ENVIOU"))), Q("S"));
        EXPECT_EQ(dbvalue::toString(r.value(Q("CANCELA"))), Q("N"));
        // Date and receipt stay null on the part rows; they are written on the month's CONTABIL
        // row, checked below.
        EXPECT_TRUE(r.value(Q("DATA")).isNull());
        EXPECT_TRUE(r.value(Q("RETORNO_REGINF")).isNull());
    }
    const Row mes = amb.cnx->selectOne(Q("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL'"));
    ASSERT_FALSE(mes.isEmpty());
    // The closing was the last call made, so the last record of the court double is the one whose
    // receipt the month's row must hold.
    const QList<CourtRegistro> registros = amb.court.registros();
    EXPECT_EQ(dbvalue::toString(mes.value(Q("RETORNO_REGINF"))), registros.last().codigoRegistroInformacao);
    EXPECT_EQ(dbvalue::toString(mes.value(Q("RETORNO_IDREMESSA"))), registros.last().idRemessaOnline);
    EXPECT_EQ(registros.last().path, Q("/registroscontabeis/finalizarEnvio"));
    EXPECT_EQ(dbvalue::toString(mes.value(Q("ENVIOU"))), Q("S"));
    EXPECT_EQ(mes.value(Q("DATA")).toDate(), QDate::currentDate());
    EXPECT_EQ(dbvalue::toString(mes.value(Q("EMPRESA"))), Q("1"));
}

// Each test runs once for each database mode, with the mode's name in the test name.
INSTANTIATE_TEST_SUITE_P(Modos, DocumentoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
