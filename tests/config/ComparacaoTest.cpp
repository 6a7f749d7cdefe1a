// The comparison of the protocol ledger with the court's spreadsheet and the ledger repair.
#include "tests/config/AmbienteConfig.h"

#include "data/Interposers.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <mutex>

using namespace config_teste;

namespace {

// One record of each service of entity 1 (and one of entity 2 and one with a foreign EXTRA, which
// no service lists), with their ledger rows.
void RegistrosDosServicos(Base& b)
{
    // Parent rows come before the rows that point to them, such as TABUNIDADE, DESDIS, DESPES,
    // then VIEWLIQ_BASE, and each table has its own range of keys. Commitment 30 (PKEMP 300,
    // number 77) is the hub: reversal 32 names it through PKEMPA, liquidations 40 to 42 through
    // FK_DESPES, and parcelas 70 and 71 through PKEMP. A changed number or date here changes the
    // codes expected in CodigosDosTrezeServicos.
    for (const char* sql : {
             "INSERT INTO TABUNIDADE (PK_TABUNIDADE, DB, CODLO, NOME, CODETALVOR) VALUES (10, 1, '0201', 'SECRETARIA', 'U02')",
             "INSERT INTO TABUNIDADE (PK_TABUNIDADE, DB, CODLO, NOME, CODETALVOR) VALUES (11, 1, '0100', 'GABINETE', 'U01')",
             "INSERT INTO EXTRA (PK_EXTRA, BALCO) VALUES (2, '111111')",
             "INSERT INTO DESDIS (PK_DESDIS, DB, FICHA, EMPRESA, FK_TABUNIDADE, EXTRA) VALUES (20, 1, 5, 1, 10, 'N')",
             "INSERT INTO DESDIS (PK_DESDIS, DB, FICHA, EMPRESA, FK_TABUNIDADE, EXTRA, FK_EXTRA) VALUES (21, 1, 6, 1, 10, 'N', 2)",
             "INSERT INTO DESPES (PK_DESPES, DB, FK_DESDIS, PKEMP, NEMPG, TPEM, VADEM, DATAE) "
             "VALUES (30, 1, 20, 300, 77, 'OR', 100, '2025-03-04')",
             "INSERT INTO DESPES (PK_DESPES, DB, FK_DESDIS, PKEMP, NEMPG, TPEM, VADEM, DATAE, ANO_RESTO, CODLO_ANT, PKEMPR) "
             "VALUES (31, 1, 20, 310, 5, 'EX', 50, '2025-01-02', '2023', '0100', 900)",
             "INSERT INTO DESPES (PK_DESPES, DB, FK_DESDIS, PKEMP, PKEMPA, NEMPG, TPEM, VADEM, DATAE) "
             "VALUES (32, 1, 20, 320, 300, 77, 'OR', -10, '2025-03-08')",
             "INSERT INTO DESPES (PK_DESPES, DB, FK_DESDIS, PKEMP, NEMPG, TPEM, VADEM, DATAE) "
             "VALUES (33, 1, 21, 330, 78, 'OR', 10, '2025-03-09')",
             // A commitment and a reversal without TPEM: TPEM <> 'EX' does not hold, services 7 and 11 skip them.
             "INSERT INTO DESPES (PK_DESPES, DB, FK_DESDIS, PKEMP, NEMPG, TPEM, VADEM, DATAE) "
             "VALUES (34, 1, 20, 340, 79, NULL, 10, '2025-03-11')",
             "INSERT INTO DESPES (PK_DESPES, DB, FK_DESDIS, PKEMP, PKEMPA, NEMPG, TPEM, VADEM, DATAE) "
             "VALUES (35, 1, 20, 350, 340, 79, NULL, -4, '2025-03-12')",
             "INSERT INTO VIEWLIQ_BASE (PK_VIEWLIQ, DB, FK_DESPES, PKEMP, NUMSUB, DATAE, VADEM) "
             "VALUES (40, 1, 30, 300, 1, '2025-03-10', 60)",
             "INSERT INTO VIEWLIQ_BASE (PK_VIEWLIQ, DB, FK_DESPES, PKEMP, NUMSUB, DATAE, VADEM) "
             "VALUES (41, 1, 30, 300, 2, '2025-04-01', -20)",
             "INSERT INTO VIEWLIQ_BASE (PK_VIEWLIQ, DB, FK_DESPES, PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) "
             "VALUES (42, 1, 30, 300, 3, 2, '2025-04-02', 5)",
             "INSERT INTO ORDPAG (PK_ORDPAG, DB, ORDPG, DTPAG, ORDPGSEQ, EMPRESA, VALOR, DESCO) "
             "VALUES (50, 1, 500, '2025-05-06', 12, 1, 60, 0)",
             "INSERT INTO ORDPAG (PK_ORDPAG, DB, ORDPG, ORDPG_ANULA, DTPAG, ORDPGSEQ, EMPRESA, VALOR, DESCO) "
             "VALUES (51, 1, 501, 500, '2025-05-20', 13, 1, -60, 0)",
             "INSERT INTO DESSUB (PK_DESSUB) VALUES (60)",
             "INSERT INTO DESSUB (PK_DESSUB, NUMSUBA) VALUES (61, 1)",
             "INSERT INTO SUBORD (PK_SUBORD, DB, ORDPG, PKEMP, NUMSUB, FK_DESSUB, FK_ORDPAG) VALUES (70, 1, 500, 300, 1, 60, 50)",
             "INSERT INTO SUBORD (PK_SUBORD, DB, ORDPG, PKEMP, NUMSUB, FK_DESSUB, FK_ORDPAG) VALUES (71, 1, 501, 300, 2, 61, 51)",
             "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, DB, EMPRESA, ORDPG, PKEMP, NUMSUB) VALUES (80, 1, 1, 501, 300, 2)",
             "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, ANO, CONTRATONUM, CODIGO, CONTRATO_XML) "
             "VALUES (1, 1, 1, 2025, '15', '00015250001', 'XML-15')",
             "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, ANO, CONTRATONUM, CODIGO) VALUES (2, 1, 1, 2024, '7', 'CT-2024-07')",
             "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, ANO, CONTRATONUM, CODIGO) VALUES (3, 1, 2, 2025, '9', '00009250001')",
             "INSERT INTO CONTRATOSADITAMENTO (PK_CONTRATOSADITAMENTO, DB, FK_CONTRATOS, TERMO) VALUES (5, 1, 2, '00003/25')",
             "INSERT INTO CADLIC (PK_CADLIC, DB, EMPRESA, PROCLIC, ANO, NATUREZATCE) VALUES (7, 1, 1, '12/2025', 2025, '3')",
             "INSERT INTO PUBLICLIC (PK_PUBLICLIC, DB, FK_CADLIC, DTPUB) VALUES (8, 1, 7, '2025-02-03')",
         })
        b.Executa(QString::fromUtf8(sql));
    b.Protocolo(QStringLiteral("CONTRATOS"), 1, {}, {}, QStringLiteral("N"));
    b.Protocolo(QStringLiteral("CONTRATOS"), 2, {}, {}, QStringLiteral("N"));
    // The sixth argument is the entity. Contract 3 belongs to entity 2, so it must stay out of the
    // lists loaded for entity 1.
    b.Protocolo(QStringLiteral("CONTRATOS"), 3, {}, {}, QStringLiteral("N"), 2);
    b.Protocolo(QStringLiteral("CONTRATOSADITAMENTO"), 5, {}, {}, QStringLiteral("N"));
    // The same CADLIC record gets three ledger rows that differ only in type, yet services 3, 4
    // and 5 each expect the code 12/2025 just once. A service that ignored the type would list it
    // three times.
    b.Protocolo(QStringLiteral("CADLIC"), 7, QStringLiteral("PPUB"), {}, QStringLiteral("N"));
    b.Protocolo(QStringLiteral("CADLIC"), 7, QStringLiteral("HLIC"), {}, QStringLiteral("N"));
    b.Protocolo(QStringLiteral("CADLIC"), 7, QStringLiteral("DILIC"), {}, QStringLiteral("N"));
    b.Protocolo(QStringLiteral("PUBLICLIC"), 8, QStringLiteral("PUB"), {}, QStringLiteral("N"));
    b.Protocolo(QStringLiteral("DESPES"), 30, {}, {}, QStringLiteral("N"));
    b.Protocolo(QStringLiteral("DESPES"), 31, QStringLiteral("RESTO"), {}, QStringLiteral("N"));
    b.Protocolo(QStringLiteral("DESPES"), 32, QStringLiteral("AN"), {}, QStringLiteral("N"));
    // Commitment 33 hangs from DESDIS 21, the one with FK_EXTRA 2. Its ledger row is otherwise
    // ordinary, so only that link can explain why 78 is missing from the list of service 7.
    b.Protocolo(QStringLiteral("DESPES"), 33, {}, {}, QStringLiteral("N"));
    b.Protocolo(QStringLiteral("DESPES"), 34, {}, {}, QStringLiteral("N"));
    b.Protocolo(QStringLiteral("DESPES"), 35, QStringLiteral("AN"), {}, QStringLiteral("N"));
    b.Protocolo(QStringLiteral("VIEWLIQ"), 40, {}, {}, QStringLiteral("N"));
    // The last argument is TIPO2. Service 10 shows it in CODIGO2, where the code ends in 7
    // although the reversed liquidation has NUMSUB 2.
    b.Protocolo(QStringLiteral("VIEWLIQ"), 41, {}, {}, QStringLiteral("N"), 1, QStringLiteral("7"));
    b.Protocolo(QStringLiteral("VIEWLIQ"), 42, {}, {}, QStringLiteral("N"));
    // For payments TIPO2 forms the tail of the code, padded to five digits after ORDPGSEQ: 12 and
    // 3 give 1200003, and 13 and 4 give 1300004.
    b.Protocolo(QStringLiteral("SUBORD"), 70, {}, {}, QStringLiteral("N"), 1, QStringLiteral("3"));
    b.Protocolo(QStringLiteral("SUBORD"), 71, {}, {}, QStringLiteral("N"), 1, QStringLiteral("4"));
}

// Reads one column over the rows the dataset currently shows, in their order, as text. It moves
// the cursor and leaves it at the end, so a caller that needs a certain row must position the
// dataset again. An empty dataset gives an empty list.
QStringList Coluna(DataSet& d, const QString& campo)
{
    QStringList r;
    for (d.First(); !d.Eof(); d.Next())
        r << d.FieldByName(campo).AsString();
    return r;
}

// What one service is expected to load: the table name left in FTabela, the CODIGO values in row
// order, and optionally the values of one more column.
struct CasoServico {
    int tipo;
    const char* tabela;
    std::vector<const char*> codigos;
    // Null when the service has no further column to check; extras is then empty and not looked
    // at.
    const char* campoExtra;
    std::vector<const char*> extras;
};

// Shares one embedded database among its tests, because the record set is large and the tests only
// load and filter it. A test that writes to it would change what the others see, so it should
// create a Base of its own, as the later tests do.
class ServicosTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        base = new Base(DbMode::Embedded);
        RegistrosDosServicos(*base);
    }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }
    // Exists only between SetUpTestSuite and TearDownTestSuite, so it can't be used from static
    // initialisers or from other suites.
    static Base* base;
};
Base* ServicosTest::base = nullptr;

TEST_F(ServicosTest, CodigosDosTrezeServicos)
{
    // Some codes traced: contract 1, stored as 00015250001, is listed as 15/25, while CT-2024-07
    // stays as stored. Commitment 31 becomes 2023000000000005/U01, that is ANO_RESTO 2023, number
    // 5 padded to twelve digits, and the CODETALVOR of unit 0100 from CODLO_ANT, not the U02 of
    // its own DESDIS. Liquidation 41, with the amount -20, is missing from service 8 and appears
    // only as the reversed part in service 10.
    const CasoServico casos[] = {
        {1, "CONTRATOS", {"15/25", "CT-2024-07"}, "CODIGO2", {"XML-15", ""}},
        {2, "CONTRATOSADITAMENTO", {"CT-2024-07"}, "TERMOTCE", {"CT-2024-07A3/25 (CT-2024-07)"}},
        {3, "CADLIC", {"12/2025"}, nullptr, {}},
        {4, "CADLIC", {"12/2025"}, nullptr, {}},
        {5, "CADLIC_DIRETA", {"12/2025"}, "CODIGO2", {"250301012/2025"}},
        {6, "PUBLICLIC", {"12/2025 03/02/2025"}, nullptr, {}},
        {7, "DESPES", {"2023000000000005/U01", "77/U02"}, "NEMPG", {"5", "77"}},
        {8, "VIEWLIQ", {"77/U02 10/03/2025 1", "77/U02 02/04/2025 3"}, "DATAE", {"10/03/2025", "02/04/2025"}},
        {9, "SUBORD", {"77/U02 06/05/2025 1200003"}, "DTPAG", {"06/05/2025"}},
        {10, "VIEWLIQ_AN", {"77/U02 02/04/2025 3 01/04/2025 2"}, "CODIGO2", {"77/U02 02/04/2025 3 01/04/2025 7"}},
        {11, "DESPES", {"77/U02 1"}, "DATAE", {"08/03/2025"}},
        {12, "DESPES_RESTO", {"2023000000000005/U01"}, "PKEMPR", {"900"}},
        {13, "SUBORD_AN", {"77/U02 06/05/2025 1200003 20/05/2025 1300004"}, "DTPAG", {"06/05/2025"}},
    };
    // One module serves all the services in turn, so each CarregaInf also has to replace the query
    // and table name left by the one before.
    TdmConfiguracoes m(base->cnx.get(), base->cadcli.get(), nullptr);
    for (const CasoServico& c : casos) {
        // The same expectations run for each service; the trace puts the service number in the
        // failure text.
        SCOPED_TRACE(c.tipo);
        m.CarregaInf(c.tipo, QStringLiteral("1"));
        EXPECT_EQ(m.FTabela, QString::fromLatin1(c.tabela));
        QStringList esperados;
        for (const char* s : c.codigos)
            esperados << QString::fromUtf8(s);
        // The lists are compared with their order, so the sort order of each query is tested along
        // with its rows.
        EXPECT_EQ(Coluna(*m.qryComparaInf, QStringLiteral("CODIGO")), esperados);
        // The receipt column is there from the start but stays empty until a spreadsheet is read.
        // A null QString equals an empty one, so either value passes.
        EXPECT_EQ(Coluna(*m.qryComparaInf, QStringLiteral("PROTOCOLO_XLS")), QStringList(esperados.size(), QString()));
        if (c.campoExtra) {
            QStringList extras;
            for (const char* s : c.extras)
                extras << QString::fromUtf8(s);
            EXPECT_EQ(Coluna(*m.qryComparaInf, QString::fromLatin1(c.campoExtra)), extras);
        }
    }
    // Any other service opens nothing.
    m.CarregaInf(14, QStringLiteral("1"));
    // Service 13 was loaded just before, so this also shows that an unknown service closes the old
    // query and clears SUBORD_AN from FTabela.
    EXPECT_FALSE(m.qryComparaInf->Active());
    EXPECT_TRUE(m.FTabela.isEmpty());
}

TEST_F(ServicosTest, VariantesDaTelaDeConfiguracoes)
{
    TdmConfiguracoes m(base->cnx.get(), base->cadcli.get(), nullptr);
    using V = TdmConfiguracoes::VarianteComparacao;
    // "Empenhos": only the first part of the commitments.
    m.CarregaInf(7, QStringLiteral("1"), V::TelaConfiguracoes);
    // The standard variant also lists 2023000000000005/U01 for service 7; here that commitment of
    // an earlier year must be gone.
    EXPECT_EQ(Coluna(*m.qryComparaInf, QStringLiteral("CODIGO")), QStringList{QStringLiteral("77/U02")});
    // "Pagamentos": without the amount conditions, so the reversing order's parcela is listed too.
    m.CarregaInf(9, QStringLiteral("1"), V::TelaConfiguracoes);
    // Order 501 has VALOR -60, which keeps parcela 71 out of the standard list of service 9.
    EXPECT_EQ(Coluna(*m.qryComparaInf, QStringLiteral("CODIGO")),
              (QStringList{QStringLiteral("77/U02 06/05/2025 1200003"), QStringLiteral("77/U02 20/05/2025 1300004")}));
    // "Compra Direta": without CODIGO2.
    m.CarregaInf(5, QStringLiteral("1"), V::TelaConfiguracoes);
    // FindField answers null for an absent column, so the test can check for absence without an
    // exception.
    EXPECT_EQ(m.qryComparaInf->FindField(QStringLiteral("CODIGO2")), nullptr);
}

TEST_F(ServicosTest, FiltraInfPorDatas)
{
    TdmConfiguracoes m(base->cnx.get(), base->cadcli.get(), nullptr);
    // Loaded once for all the cases: the two rows are dated 10/03/2025 and 02/04/2025. Each
    // FiltraInf must therefore replace the filter of the previous case and not narrow it further.
    m.CarregaInf(8, QStringLiteral("1"));
    const struct {
        const char* de;
        const char* ate;
        int linhas;
    } casos[] = {
        {"30/12/1899", "", 2},           // the zero date does not count: filter off
        {"  /  /    ", "  /  /    ", 2}, // empty masked dates
        {"10/03/2025", "10/03/2025", 1}, // both days included
        {"11/03/2025", "", 1},
        {"", "01/04/2025", 1},
        {"03/04/2025", "", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.de) + " - " + c.ate);
        // FiltraInf takes its range from these two fields, so both are set before the call, as
        // day/month/year text. A start of 11/03/2025 drops the March row and keeps the April one;
        // a start of 03/04/2025 drops both.
        m.FData1 = QString::fromLatin1(c.de);
        m.FData2 = QString::fromLatin1(c.ate);
        m.FiltraInf(8);
        EXPECT_EQ(m.qryComparaInf->RecordCount(), c.linhas);
    }
    // Services without dates leave the filter as it is and only name their table.
    m.FiltraInf(3);
    // The query still holds the rows of service 8: FiltraInf changes the table name without
    // loading anything.
    EXPECT_EQ(m.FTabela, QStringLiteral("CADLIC"));
}

// The court's spreadsheet of contracts compared with the ledger of entity 1.
class PlanilhaContratosTest : public ::testing::TestWithParam<DbMode> {};

// Follows five contracts through load, spreadsheet and save. A ledger row is rewritten only if the
// spreadsheet lists its code and the receipt differs by more than surrounding blanks.
TEST_P(PlanilhaContratosTest, AtualizaSoOsListados)
{
    Base b(GetParam());
    for (const char* sql : {
             "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, ANO, CONTRATONUM, CODIGO) VALUES (1, 1, 1, 2025, '15', '00015250001')",
             "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, ANO, CONTRATONUM, CODIGO) VALUES (2, 1, 1, 2024, '7', 'CT-2024-07')",
             "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, ANO, CONTRATONUM, CODIGO) VALUES (3, 1, 1, 2025, '16', '00016250001')",
             "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, ANO, CONTRATONUM, CODIGO) VALUES (4, 1, 1, 2024, '1', 'CT-NUM')",
             "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, ANO, CONTRATONUM, CODIGO) VALUES (5, 1, 1, 2024, '2', '(ABC) 15/25 X')",
         })
        b.Executa(QString::fromUtf8(sql));
    // Starts as X, so the later S proves that saving a receipt also sets ENVIOU, whatever mark was
    // there.
    const qint64 listado = b.Protocolo(QStringLiteral("CONTRATOS"), 1, {}, {}, QStringLiteral("X"));
    // The spreadsheet holds P-200 for this contract. ENVIOU starts as N so that an unneeded
    // rewrite would show up as S even if the receipt looked the same.
    const qint64 igual = b.Protocolo(QStringLiteral("CONTRATOS"), 2, {}, QStringLiteral(" P-200 "), QStringLiteral("N"));
    const qint64 naoListado = b.Protocolo(QStringLiteral("CONTRATOS"), 3, {}, QStringLiteral("R-OLD"), QStringLiteral("S"));
    const qint64 numero = b.Protocolo(QStringLiteral("CONTRATOS"), 4, {}, {}, QStringLiteral("N"));
    // The code (ABC) 15/25 X contains 15/25, the listed code of contract 1. It must not receive
    // that contract's receipt.
    const qint64 pulado = b.Protocolo(QStringLiteral("CONTRATOS"), 5, {}, QStringLiteral("R-5"), QStringLiteral("S"));

    Mensagens msg;
    TdmConfiguracoes m(b.cnx.get(), b.cadcli.get(), nullptr);
    // Salvar asks and reports through this object, which records the texts and gives the answer.
    // It is declared before the module and so outlives it.
    m.FMensagens = &msg;
    m.CarregaInf(1, QStringLiteral("1"));
    // CarregaInf has to come first, since the spreadsheet is matched against the rows it loaded.
    // The result counts matched rows, including the one whose receipt is already right: contracts
    // 1, 2 and 4 give 3, and contracts 3 and 5 are the 2 not listed.
    EXPECT_EQ(m.CarregaPlanilha(Fixture(QStringLiteral("sheets/protocolos_contratos.xls"))), 3);
    EXPECT_EQ(m.NaoListados(), 2);
    // ASSERT, because after a failed Locate the next line would read the receipt of some other
    // row.
    ASSERT_TRUE(m.qryComparaInf->Locate({QStringLiteral("CODIGO")}, {QStringLiteral("CT-NUM")}));
    EXPECT_EQ(m.qryComparaInf->FieldByName(QStringLiteral("PROTOCOLO_XLS")).AsString(), QStringLiteral("12345"));

    m.Salvar();
    EXPECT_EQ(msg.perguntas, QStringList{QStringLiteral("Deseja acertar os protocolos de acordo com o XLS do e-Talvor ?")});
    EXPECT_EQ(msg.mensagens, QStringList{QStringLiteral("Alterações salvas com sucesso!")});
    // Joins receipt and ENVIOU so that one comparison checks both. COALESCE is needed because a
    // null receipt would make the whole concatenation null.
    auto linha = [&b](qint64 pk) {
        return b.Valor(QStringLiteral("SELECT COALESCE(RETORNO_REGINF, '') || '|' || ENVIOU FROM TCE_PROTOCOLO "
                                      "WHERE PK_TCE_PROTOCOLO = :PK"),
                       {{QStringLiteral("PK"), pk}});
    };
    EXPECT_EQ(linha(listado), QStringLiteral("P-100|S"));
    EXPECT_EQ(linha(igual), QStringLiteral(" P-200 |N")) << "equal but for blanks: not rewritten";
    EXPECT_EQ(linha(numero), QStringLiteral("12345|S"));
    EXPECT_EQ(linha(naoListado), QStringLiteral("R-OLD|S")) << "a row the spreadsheet did not list keeps its receipt";
    EXPECT_EQ(linha(pulado), QStringLiteral("R-5|S"));
}

TEST_P(PlanilhaContratosTest, RecusarAPerguntaNaoGravaNada)
{
    Base b(GetParam());
    b.Executa(QStringLiteral("INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, ANO, CONTRATONUM, CODIGO) "
                             "VALUES (1, 1, 1, 2025, '15', '00015250001')"));
    const qint64 pk = b.Protocolo(QStringLiteral("CONTRATOS"), 1, {}, {}, QStringLiteral("N"));
    Mensagens msg;
    // Makes the recorded question come back as declined. The receipts are matched in the loaded
    // rows by then, but the ledger must stay as it was.
    msg.resposta = false;
    TdmConfiguracoes m(b.cnx.get(), b.cadcli.get(), nullptr);
    m.FMensagens = &msg;
    m.CarregaInf(1, QStringLiteral("1"));
    m.CarregaPlanilha(Fixture(QStringLiteral("sheets/protocolos_contratos.xls")));
    m.Salvar();
    EXPECT_TRUE(msg.mensagens.isEmpty()) << "declined: Salvar ends without a message";
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT ENVIOU FROM TCE_PROTOCOLO WHERE PK_TCE_PROTOCOLO = :PK"), {{QStringLiteral("PK"), pk}}),
              QStringLiteral("N"));
    // A spreadsheet that cannot be read raises; nothing is written.
    EXPECT_THROW(m.CarregaPlanilha(Fixture(QStringLiteral("sheets/nao-existe.xls"))), PlanilhaErro);
}

// The comparison away from the caller's thread: the spreadsheet read on a worker with progress,
// the receipts written on another worker through an attachment of its own.
TEST_P(PlanilhaContratosTest, NumaThreadComProgressoEConexaoPropria)
{
    Base b(GetParam());
    for (const char* sql : {
             "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, ANO, CONTRATONUM, CODIGO) VALUES (1, 1, 1, 2025, '15', '00015250001')",
             "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, ANO, CONTRATONUM, CODIGO) VALUES (2, 1, 1, 2024, '7', 'CT-2024-07')",
             "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, ANO, CONTRATONUM, CODIGO) VALUES (4, 1, 1, 2024, '1', 'CT-NUM')",
         })
        b.Executa(QString::fromUtf8(sql));
    const qint64 listado = b.Protocolo(QStringLiteral("CONTRATOS"), 1, {}, {}, QStringLiteral("X"));
    const qint64 igual = b.Protocolo(QStringLiteral("CONTRATOS"), 2, {}, QStringLiteral(" P-200 "), QStringLiteral("N"));
    const qint64 numero = b.Protocolo(QStringLiteral("CONTRATOS"), 4, {}, {}, QStringLiteral("N"));
    TdmConfiguracoes m(b.cnx.get(), b.cadcli.get(), nullptr);
    m.CarregaInf(1, QStringLiteral("1"));

    // Kept for comparison with the thread on which the callbacks run.
    const Qt::HANDLE principal = QThread::currentThreadId();
    std::mutex trava;
    QSet<Qt::HANDLE> threads;
    QList<std::pair<int, int>> passos;
    // Runs on the worker, so the lock guards the thread set and the list of steps. The test reads
    // them only after Aguarda.
    const auto progresso = [&](int feitas, int total) {
        std::lock_guard<std::mutex> g(trava);
        threads.insert(QThread::currentThreadId());
        passos.append({feitas, total});
    };
    TExecucaoComparacao execucao;
    TLeituraPlanilha leitura;
    // A placeholder that is not empty: if the final callback never ran, the check for an empty
    // error would fail instead of passing by accident.
    QString erro = QStringLiteral("<não terminou>");
    // The table name, the key option and the rows are all taken from the module here, on the
    // calling thread. The worker gets these arguments and not the module, whose dataset belongs to
    // this thread.
    execucao.LePlanilha(Fixture(QStringLiteral("sheets/protocolos_contratos.xls")), m.FTabela, m.SegundaChave(),
                        m.LinhasComparacao(), progresso, [&](const TLeituraPlanilha& l, const QString& e) {
                            leitura = l;
                            erro = e;
                        });
    // The callbacks hold references to local variables, so the test must wait here before it reads
    // them or leaves the scope.
    execucao.Aguarda();
    EXPECT_EQ(erro, QString());
    // Counts the rows read, matched or not: five rows here against three matches below. Progress
    // is reported once for each row, ending with 5 of 5.
    EXPECT_EQ(leitura.linhasLidas, 5);
    EXPECT_EQ(passos.size(), 5);
    EXPECT_EQ(passos.constLast(), std::make_pair(5, 5));
    EXPECT_EQ(threads.size(), 1);
    EXPECT_FALSE(threads.contains(principal)) << "the spreadsheet is read on the worker";
    // Only now do the receipts reach the dataset, back on the calling thread. The count is the
    // same 3 that CarregaPlanilha returns for these contracts.
    EXPECT_EQ(m.AplicaLeitura(leitura), 3);

    // Three matched rows less contract 2, whose receipt differs only in blanks, leave two to
    // write.
    const QVector<TAcertoProtocolo> acertos = m.AcertosDaComparacao();
    ASSERT_EQ(acertos.size(), 2) << "the row equal but for blanks is not rewritten";
    // Both are emptied so that the checks after the second step can't be met by what the reading
    // left behind.
    threads.clear();
    passos.clear();
    // Starts at -1, a count that can't occur, so that 0 proves the callback reported that no row
    // was refused.
    int recusados = -1;
    // Gets the connection parameters and not the open connection, so the worker can attach for
    // itself.
    execucao.GravaAcertos(b.db.params(), acertos, progresso, [&](int n, const QStringList&, const QString& e) {
        recusados = n;
        erro = e;
        // The worker's own attachment is a second one to the database.
        if (QThread::currentThreadId() != principal)
            threads.insert(nullptr);
    });
    execucao.Aguarda();
    EXPECT_EQ(erro, QString());
    EXPECT_EQ(recusados, 0);
    EXPECT_EQ(passos.constLast(), std::make_pair(2, 2));
    EXPECT_FALSE(threads.contains(principal));
    EXPECT_TRUE(threads.contains(nullptr));
    auto linha = [&b](qint64 pk) {
        return b.Valor(QStringLiteral("SELECT COALESCE(RETORNO_REGINF, '') || '|' || ENVIOU FROM TCE_PROTOCOLO "
                                      "WHERE PK_TCE_PROTOCOLO = :PK"),
                       {{QStringLiteral("PK"), pk}});
    };
    // The worker wrote through another attachment, so these values are visible here only because
    // it committed them.
    EXPECT_EQ(linha(listado), QStringLiteral("P-100|S"));
    EXPECT_EQ(linha(igual), QStringLiteral(" P-200 |N"));
    EXPECT_EQ(linha(numero), QStringLiteral("12345|S"));

    // A file that cannot be read ends the step with its text; nothing is matched.
    execucao.LePlanilha(Fixture(QStringLiteral("sheets/nao-existe.xls")), m.FTabela, true, m.LinhasComparacao(), {},
                        [&](const TLeituraPlanilha& l, const QString& e) {
                            // Until this assignment leitura still holds the receipts of the first
                            // reading, so the check for an empty result also proves that the
                            // callback ran.
                            leitura = l;
                            erro = e;
                        });
    execucao.Aguarda();
    // On the worker a failed reading arrives as text in the callback, whereas CarregaPlanilha
    // raises PlanilhaErro. The text must name the file.
    EXPECT_TRUE(erro.contains(QStringLiteral("nao-existe.xls"))) << erro.toStdString();
    EXPECT_TRUE(leitura.protocolos.isEmpty());
}

// Repeats each test of the suite for every database mode that TestDatabase offers, with the mode's
// name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Modos, PlanilhaContratosTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

// The repair deletes ledger rows marked N without a receipt, apart from certain tables and marks.
// Each row below differs from a deletable one in one respect, and the variable name says which.
TEST(ValidaRegistros, ReparaSemApagarLinhasProtegidas)
{
    Base b(DbMode::Embedded);
    b.Executa(QStringLiteral("INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, ANO, CODIGO) VALUES (1, 1, 1, 2025, 'C1')"));
    const qint64 semRecibo = b.Protocolo(QStringLiteral("CADLIC"), 7, QStringLiteral("PPUB"), {}, QStringLiteral("N"));
    const qint64 marcaUsuario = b.Protocolo(QStringLiteral("CADLIC"), 8, QStringLiteral("PPUB"), {}, QStringLiteral("X"));
    // This row and the next two are N without a receipt, just like semRecibo. Only their table
    // names protect them.
    const qint64 chavePacote = b.Protocolo(QStringLiteral("CHAVE_CONTABIL"), 1, {}, {}, QStringLiteral("N"));
    const qint64 opcaoPlanejamento = b.Protocolo(QStringLiteral("PARAM_ORC"), 1, {}, {}, QStringLiteral("N"));
    const qint64 conta = b.Protocolo(QStringLiteral("CONTABIL"), 1, {}, {}, QStringLiteral("N"));
    // No contract 99 exists, so this row has lost its record; the receipt alone must keep it.
    const qint64 contratoSumido = b.Protocolo(QStringLiteral("CONTRATOS"), 99, {}, QStringLiteral("R-99"), QStringLiteral("S"));
    // Contract 1 does exist, which shows that having a record does not save a row without a
    // receipt.
    const qint64 enviadoSemRecibo = b.Protocolo(QStringLiteral("CONTRATOS"), 1, {}, {}, QStringLiteral("S"));
    const qint64 tipo2 = b.Protocolo(QStringLiteral("SUBORD"), 70, {}, QStringLiteral("R-70"), QStringLiteral("S"), 1,
                                     QStringLiteral("31/12"));
    // Gives the row a second thing to repair besides its TIPO2: the cancel mark S is expected to
    // become N, while the mark X set further down must protect its row.
    b.Executa(QStringLiteral("UPDATE TCE_PROTOCOLO SET CANCELA = 'S' WHERE PK_TCE_PROTOCOLO = :PK"),
              {{QStringLiteral("PK"), tipo2}});
    const qint64 cancelado = b.Protocolo(QStringLiteral("CADLIC"), 9, QStringLiteral("PPUB"), {}, QStringLiteral("N"));
    b.Executa(QStringLiteral("UPDATE TCE_PROTOCOLO SET CANCELA = 'X' WHERE PK_TCE_PROTOCOLO = :PK"),
              {{QStringLiteral("PK"), cancelado}});

    TdmConfiguracoes m(b.cnx.get(), b.cadcli.get(), nullptr);
    m.ValidaRegistros(QString());
    auto existe = [&b](qint64 pk) {
        return b.Conta(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO WHERE PK_TCE_PROTOCOLO = %1").arg(pk)) == 1;
    };
    EXPECT_FALSE(existe(semRecibo));
    EXPECT_FALSE(existe(enviadoSemRecibo)) << "ENVIOU 'S' without receipt became 'N', then went";
    EXPECT_TRUE(existe(marcaUsuario));
    EXPECT_TRUE(existe(chavePacote));
    EXPECT_TRUE(existe(opcaoPlanejamento));
    EXPECT_TRUE(existe(conta));
    EXPECT_TRUE(existe(contratoSumido)) << "a row with a receipt is never deleted";
    EXPECT_TRUE(existe(cancelado));
    // The text <nulo> tells a null TIPO2 from an empty one and keeps the concatenation from
    // becoming null.
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT COALESCE(TIPO2, '<nulo>') || '|' || CANCELA FROM TCE_PROTOCOLO "
                                     "WHERE PK_TCE_PROTOCOLO = %1").arg(tipo2)),
              QStringLiteral("<nulo>|N"));
}

TEST(ValidaRegistros, FalhaDesfazTudo)
{
    Base b(DbMode::Embedded);
    const qint64 tipo2 = b.Protocolo(QStringLiteral("SUBORD"), 70, {}, QStringLiteral("R"), QStringLiteral("S"), 1,
                                     QStringLiteral("31/12"));
    // Makes the repair fail on a missing table, while the SUBORD row above is one that a
    // successful run would change.
    b.Executa(QStringLiteral("DROP TABLE CADOBRAMEDICAO"));
    TdmConfiguracoes m(b.cnx.get(), b.cadcli.get(), nullptr);
    try {
        m.ValidaRegistros(QString());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // Checks only the start of the text, because the rest comes from the database's own error.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Erro ao validar registros: ")));
    }
    // The TIPO2 that the previous test sees cleared is still here, so a failed run leaves no
    // partial repair.
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT TIPO2 FROM TCE_PROTOCOLO WHERE PK_TCE_PROTOCOLO = %1").arg(tipo2)),
              QStringLiteral("31/12"));
}

TEST(Mostrainf, PrefixoDeSuporteEDesign)
{
    // Created first and therefore destroyed last, so the test installation outlasts the database
    // and the module that are used with it.
    InstalacaoTesteMostra inst;
    Base b(DbMode::Embedded);
    TdmConfiguracoes m(b.cnx.get(), b.cadcli.get(), nullptr);
    // The login maria lacks the mark and is refused. The last case is the subtle one: #maria does
    // not begin with the whole prefix #S and is accepted all the same, so a plain test for the
    // full prefix would be wrong.
    const struct {
        const char* prefixo;
        const char* login;
        bool mostra;
    } casos[] = {{"#", "#suporte", true}, {"#", "maria", false}, {"", "#suporte", false}, {"#S", "#maria", true}};
    for (const auto& c : casos) {
        inst.Prefixo(QString::fromLatin1(c.prefixo));
        // The module is not recreated between cases, so Mostrainf has to look at the current
        // prefix and login on each call.
        ZOMP_Login = QString::fromLatin1(c.login);
        EXPECT_EQ(m.Mostrainf(), c.mostra) << c.prefixo << " " << c.login;
    }
    // The login is global state; left set, it would carry over into tests that run later in the
    // same process.
    ZOMP_Login.clear();
}

} // namespace
