// The rules service's look-ups, filters and matrix columns on real Firebird databases: the
// exercise's main database and the chart-of-accounts database, one pair per mode for the suite.
// Every SQL condition and column list is prepared and run inside a real SELECT.
#include "ServicoTeste.h"

#include "pcasp/DmPCASP.h"
#include "pcasp/ListasPCASP.h"
#include "pcasp/TPCASPDataZOMP.h"
#include "platform/db/DbError.h"
#include "platform/db/MemDataSet.h"
#include "platform/rtl/Strings.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Two lists because the service works with two connections. TABCATEC exists in both databases, and
// the nature conditions are run against each of them.
const QStringList kPrincipal = {"schema/core.sql",     "data/core.sql",          "schema/pcasp_main.sql",
                                "schema/pcasp_cc.sql", "schema/pcasp_cc_more.sql", "schema/pcasp_regras.sql"};
const QStringList kPlano = {"schema/tce_pcasp.sql", "schema/tce_pcasp_regras.sql", "data/tce_pcasp.sql",
                            "data/tce_pcasp_regras.sql"};

// A row of the caller's query (the expense rows the filters select).
struct LinhaDespesa {
    // The tests expect lists of these ids, so renumbering a row means changing those lists. A null
    // pointer in a text field is stored as NULL, and so is a fonro of 0.
    int id = 0;
    const char* fonte = nullptr;
    const char* co = nullptr;
    const char* tipoMsc = nullptr;
    const char* cfpro = nullptr;
    const char* cfproAnt = nullptr;
    const char* funcao = nullptr;
    const char* subfuncao = nullptr;
    const char* tipoZomp = nullptr;
    const char* balco = nullptr;
    const char* conta = nullptr;
    int fonro = 0;
    // The default resource code 001 is shared by all rows but 18, which has 919. The
    // unearmarked-resource test of PB counts on this.
    const char* foncodigo = "001";
    const char* fongrupo = "001";
    const char* vingrupo = nullptr;
    const char* vincodigo = nullptr;
    const char* evgrupo = nullptr;
    const char* evcodigo = nullptr;
};

// clang-format off
const LinhaDespesa kLinhas[] = {
    {.id = 1, .fonte = "1.500.1001", .co = "1001", .cfpro = "12.361", .cfproAnt = "12.361", .funcao = "12", .subfuncao = "361", .tipoZomp = "EF", .balco = "321110100"},
    {.id = 2, .fonte = "1.500.1002", .co = "1002", .cfpro = "10.301", .cfproAnt = "10.301", .funcao = "10", .subfuncao = "301", .balco = "331110100"},
    {.id = 3, .fonte = "1.500.0000", .funcao = "04", .conta = "1"},
    {.id = 4, .fonte = "1.502.1002", .co = "1002", .funcao = "10"},
    {.id = 5, .fonte = "1.502.0000", .co = "0", .funcao = "10"},
    {.id = 6, .fonte = "1.503.1002", .co = "1002"},
    {.id = 7, .fonte = "2.500.1002", .co = "1002", .funcao = "10"},
    {.id = 8, .fonte = "1.540.1070", .co = "1070"},
    {.id = 9, .fonte = "1.540.0000"},
    {.id = 10, .fonte = "1.541.1071", .co = "1071"},
    {.id = 11, .fonte = "1.602.0000"},
    {.id = 12, .fonte = "1.700.3110", .co = "3110", .funcao = "04"},
    {.id = 13, .fonte = "1.700.3120", .co = "3120", .funcao = "04"},
    {.id = 14, .fonro = 77000},
    {.id = 15, .fonro = 72000},
    {.id = 16, .fonro = 80000},
    {.id = 17, .vingrupo = "312", .vincodigo = "01"},
    {.id = 18, .foncodigo = "919"},
    {.id = 19, .evgrupo = "100", .evcodigo = "01"},
    {.id = 20, .fonte = "1.118.0000"},
    {.id = 21, .fonte = "1.001.0000", .tipoMsc = "SD", .funcao = "10"},
    {.id = 22, .fonte = "1.503.0000", .co = "0"},
    {.id = 23, .vingrupo = "900", .vincodigo = "01"},
    {.id = 24, .fonte = "1.500.1001", .co = "1001", .cfpro = "12.365", .cfproAnt = "12.365", .tipoZomp = "CR", .balco = "321110100"},
};
// clang-format on

QString Texto(const char* v)
{
    // A null pointer has to give the bare keyword; quoted, it would be the four-letter text 'NULL'
    // and the IS NULL cases would be lost.
    return v ? QuotedStr(QString::fromLatin1(v)) : QStringLiteral("NULL");
}

// The caller's query of the conditions, as a table of this test's database: the expense rows with
// every column the conditions name, and the COVID-19 marks of resource, event and court source codes.
void CriaLinhasDespesa(Connection& c)
{
    // The INSERT below names no columns, so the order here must stay that of the value list.
    c.execute("CREATE TABLE LINHA_DESPESA (ID INTEGER NOT NULL PRIMARY KEY, FONTE_STN VARCHAR(20), COMPFR_STN "
              "VARCHAR(4), TIPO_MSC VARCHAR(2), CFPRO VARCHAR(10), CFPRO_ANT VARCHAR(10), FUNCAO VARCHAR(2), SUBFUNCAO "
              "VARCHAR(3), TIPO_ZOMP VARCHAR(2), BALCO VARCHAR(20), CONTA VARCHAR(20), FONRO INTEGER, FONCODIGO "
              "VARCHAR(4), FONGRUPO VARCHAR(3), VINGRUPO VARCHAR(3), VINCODIGO VARCHAR(4), EVGRUPO VARCHAR(3), "
              "EVCODIGO VARCHAR(4))");
    // The id is put in by arg before the other values are appended, so a percent sign in a value
    // could not be taken for a placeholder.
    for (const LinhaDespesa& l : kLinhas)
        c.execute(QStringLiteral("INSERT INTO LINHA_DESPESA VALUES (%1, ").arg(l.id)
                  + QStringList{Texto(l.fonte), Texto(l.co), Texto(l.tipoMsc), Texto(l.cfpro), Texto(l.cfproAnt),
                                Texto(l.funcao), Texto(l.subfuncao), Texto(l.tipoZomp), Texto(l.balco), Texto(l.conta),
                                l.fonro ? QString::number(l.fonro) : QStringLiteral("NULL"), Texto(l.foncodigo),
                                Texto(l.fongrupo), Texto(l.vingrupo), Texto(l.vincodigo), Texto(l.evgrupo),
                                Texto(l.evcodigo)}
                        .join(QStringLiteral(", "))
                  + u')');
    // The marks are spelled covid19, Covid19 and COVID19, so a comparison that minds letter case
    // would lose rows. The NULL mark of 312/01 and the mark OUTRO of 80000 are the
    // counterexamples: SE in 2021 takes row 23 but not 17, and the detailed COVID-19 condition of
    // MT leaves out row 16.
    c.execute("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, FILTROPADRAO) VALUES ('900', '01', 'covid19')");
    c.execute("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, FILTROPADRAO) VALUES ('312', '01', NULL)");
    c.execute("INSERT INTO EVCODIGO (EVGRUPO, EVCODIGO, FILTROPADRAO) VALUES ('100', '01', 'Covid19')");
    c.execute("INSERT INTO FONRO (FONRO, FILTROPADRAO) VALUES (77000, 'COVID19')");
    c.execute("INSERT INTO FONRO (FONRO, FILTROPADRAO) VALUES (80000, 'OUTRO')");
}

struct Bancos {
    std::unique_ptr<TestDatabase> principal;
    std::unique_ptr<TestDatabase> plano;
};

// One pair of databases per mode for every suite of this file, dropped when the tests end.
std::map<DbMode, Bancos>& Todos()
{
    // Created at the first call and shared by the three fixtures, so a mode's databases are built
    // once and not per fixture class.
    static std::map<DbMode, Bancos> bancos;
    return bancos;
}

class LiberaBancos : public ::testing::Environment {
public:
    // Runs after the last test, when the fixtures and their connections are gone, and before
    // static objects are destroyed, so the databases are not dropped during program exit.
    void TearDown() override { Todos().clear(); }
};

// The registration has to happen before the tests start, which a namespace-scope initializer
// ensures. GoogleTest takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const kLiberaBancos = ::testing::AddGlobalTestEnvironment(new LiberaBancos);

// Connections are new for each test but the databases behind them are shared, so a change that is
// committed reaches the tests that follow. Tests that write therefore open a transaction and roll
// it back; a change made outside one must be undone by hand.
class RegrasBanco : public ::testing::TestWithParam<DbMode> {
protected:
    void SetUp() override
    {
        // operator[] adds an empty pair for a mode not seen yet, and the null pointer inside it
        // tells the first test of that mode to build the databases.
        Bancos& b = Todos()[GetParam()];
        if (!b.principal) {
            b.principal = std::make_unique<TestDatabase>(GetParam(), kPrincipal, QStringLiteral("ZOMP2025.FDB"));
            b.plano = std::make_unique<TestDatabase>(GetParam(), kPlano, QStringLiteral("TCE_PCASP.FDB"));
            // This uses a temporary connection of its own. The connections opened below must
            // already see the table and its rows, so this work may not be left in an open
            // transaction.
            CriaLinhasDespesa(*b.principal->connect());
        }
        conexao = b.principal->connect();
        conexaoPCASP = b.plano->connect();
    }

    // A failed ASSERT leaves the test body early with its transaction still open; the rollback
    // here keeps those rows out of the shared databases. MatrizBanco relies on it in every test,
    // as it opens a transaction in SetUp and never ends it itself.
    void TearDown() override
    {
        if (conexao->inTransaction())
            conexao->rollback();
        if (conexaoPCASP->inTransaction())
            conexaoPCASP->rollback();
    }

    // The data object gets raw pointers while the fixture keeps ownership, so a service must not
    // outlive the test. Each call gives a new service with nothing cached, which the tests use to
    // compare a warm service with a cold one.
    std::unique_ptr<TPCASP> Servico(const char* uf, const char* ano)
    {
        return std::make_unique<TPCASP>(QString::fromLatin1(uf), QString::fromLatin1(ano),
                                        std::make_shared<TPCASPDataZOMP>(conexao.get(), conexaoPCASP.get()), -1);
    }

    // Runs a SELECT; a failure is reported with the statement.
    std::vector<Row> Executa(Connection& c, const QString& sql)
    {
        // ADD_FAILURE records the error without leaving the test, so a loop over many conditions
        // goes on and reports each statement that fails. The empty result then stands for the
        // rows.
        try {
            return c.selectAll(sql);
        } catch (const DbError& e) {
            ADD_FAILURE() << e.message().toStdString() << "\n" << sql.toStdString();
            return {};
        }
    }

    // Both close with the fixture object, before LiberaBancos drops the databases they point to.
    std::unique_ptr<Connection> conexao;
    std::unique_ptr<Connection> conexaoPCASP;
};

// ---- look-ups ----------------------------------------------------------------------------------

TEST_P(RegrasBanco, Event_version_and_its_minimum)
{
    auto p = Servico("SE", "2025");
    EXPECT_EQ(p->GetVersaoEvento(), 12);
    EXPECT_TRUE(p->VersaoEventoMinima(12));
    EXPECT_FALSE(p->VersaoEventoMinima(13));
    // An empty VERSAO reads as 0.
    conexaoPCASP->startTransaction();
    conexaoPCASP->execute("DELETE FROM VERSAO");
    // The same service answered 12 a moment ago and answers 12 again at the end, so the version is
    // queried at each call and never kept.
    EXPECT_EQ(p->GetVersaoEvento(), 0);
    EXPECT_TRUE(p->VersaoEventoMinima(0));
    conexaoPCASP->rollback();
    // A VERSAO without the event column: the look-up fails, the minimum answers False.
    conexaoPCASP->execute("ALTER TABLE VERSAO ALTER COLUMN NROVERSAOEVENTO TO NROVERSAOEVENTO_X");
    // The two methods treat a database error differently: GetVersaoEvento lets it through,
    // VersaoEventoMinima turns it into False. Minimum 0 shows this best, as even the empty table
    // satisfied it.
    EXPECT_THROW(p->GetVersaoEvento(), DbError);
    EXPECT_FALSE(p->VersaoEventoMinima(0));
    // Must be undone by hand: the rename was made outside a transaction, so the rollback in
    // TearDown would not restore the column for later tests.
    conexaoPCASP->execute("ALTER TABLE VERSAO ALTER COLUMN NROVERSAOEVENTO_X TO NROVERSAOEVENTO");
    EXPECT_EQ(p->GetVersaoEvento(), 12);
}

TEST_P(RegrasBanco, Accounts_of_an_expense_nature)
{
    std::shared_ptr<IPCASPDespesaResult> r;
    // SE keeps 3.3.90.30.01 as 3390300100 (default sub-detail "00").
    Servico("SE", "2025")->GetContasDespesa(QStringLiteral("3.3.90.30.01"), r);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetFiltroDebito(), "BALCO LIKE '3311%' ");
    EXPECT_EQ(r->GetFiltroCredito(), "BALCO LIKE '2131%' ");
    EXPECT_EQ(r->GetContaDebito(), "331110100");
    EXPECT_EQ(r->GetContaCredito(), "213110100");
    // A nature not in the table: a new result with four empty texts.
    std::shared_ptr<IPCASPDespesaResult> antes = r;
    Servico("SE", "2025")->GetContasDespesa(QStringLiteral("3.3.90.39.00"), r);
    // The copy in antes keeps the first result alive, so the new one cannot be given the same
    // address and the comparison means something.
    EXPECT_NE(r, antes);
    // Joining the four texts is enough: the sum is empty only if each of them is.
    EXPECT_EQ(r->GetFiltroDebito() + r->GetFiltroCredito() + r->GetContaDebito() + r->GetContaCredito(), QString());

    // RS: the whole code in TABCATEC; else a valid, not imported sub-detail nature of the main database.
    Servico("RS", "2025")->GetContasDespesa(QStringLiteral("3.3.90.30.01.02.03"), r);
    EXPECT_EQ(r->GetContaDebito(), "331110200");
    EXPECT_EQ(r->GetFiltroDebito(), "BALCO = '331110200' ");
    // The rows stay uncommitted. The service sees them because it reads through this very
    // connection, and the rollback at the end removes them.
    conexao->startTransaction();
    conexao->execute("INSERT INTO TABCATEC_SUB (CATECSUB, VALIDO, IMPORTADO, EMPENHO_DEBITO, EMPENHO_CREDITO, "
                     "CONTA_VARIACAO, CONTA_COMPETEN) VALUES ('3.3.90.30.01.99', 'S', 'N', "
                     "'/*CONTA*/ LIKE ''3311%'' OR /*CONTA*/ LIKE ''3312%''', '/*CONTA*/ LIKE ''2131%''', '331119900', "
                     "'213119900')");
    // This row and the next fail one requirement each, imported here and not valid there. Their
    // account '1' would appear in the result if either were accepted by mistake.
    conexao->execute("INSERT INTO TABCATEC_SUB (CATECSUB, VALIDO, IMPORTADO, CONTA_VARIACAO) "
                     "VALUES ('3.3.90.30.01.98', 'S', 'S', '1')");
    conexao->execute("INSERT INTO TABCATEC_SUB (CATECSUB, VALIDO, IMPORTADO, CONTA_VARIACAO) "
                     "VALUES ('3.3.90.30.01.97', 'N', 'N', '1')");
    auto rs = Servico("RS", "2025");
    rs->GetContasDespesa(QStringLiteral("3.3.90.30.01.99"), r);
    EXPECT_EQ(r->GetFiltroDebito(), "BALCO LIKE '3311%' OR BALCO LIKE '3312%'");
    EXPECT_EQ(r->GetFiltroCredito(), "BALCO LIKE '2131%'");
    EXPECT_EQ(r->GetContaDebito(), "331119900");
    EXPECT_EQ(r->GetContaCredito(), "213119900");
    // In order: imported, not valid, absent, and the good code with a stray quote, which must
    // neither break the statement nor find row 99. The result comes in filled by the previous
    // look-up, so an empty account also proves that it was replaced.
    for (const char* catec : {"3.3.90.30.01.98", "3.3.90.30.01.97", "3.3.90.30.01.96", "3.3.90.30.01.99'"}) {
        rs->GetContasDespesa(QString::fromLatin1(catec), r);
        EXPECT_EQ(r->GetContaDebito(), QString()) << catec;
    }
    // Another state does not look at the sub-detail natures.
    Servico("SE", "2025")->GetContasDespesa(QStringLiteral("3.3.90.30.01.99"), r);
    EXPECT_EQ(r->GetContaDebito(), QString());
    conexao->rollback();
}

TEST_P(RegrasBanco, Accounts_of_a_revenue_code)
{
    std::shared_ptr<IPCASPReceitaResult> r;
    auto se = Servico("SE", "2025");
    // The digits 1112500100000000 are cut to 11125001 for the look-up.
    se->GetContasReceita(QStringLiteral("1.1.1.2.50.0.1.00.00.00.00"), r);  // SE keeps 8 digits
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetFILTRO_BALCO_PATRIM_V(), "BALCO LIKE '4112%' ");
    EXPECT_EQ(r->GetFILTRO_BALCO_PATRIM_C(), "BALCO LIKE '1121%' ");
    EXPECT_EQ(r->GetCONTA_BALCO_PATRIM_V(), "411210100");
    EXPECT_EQ(r->GetCONTA_BALCO_PATRIM_C(), "112110100");
    se->GetContasReceita(QStringLiteral("1.7.1.8.51.0.1"), r);
    // Filter and account are independent: this code has an account but no filter, and the account
    // is still returned.
    EXPECT_EQ(r->GetFILTRO_BALCO_PATRIM_V(), QString());
    EXPECT_EQ(r->GetCONTA_BALCO_PATRIM_V(), "452110100");
    // A quote in the code finds nothing and raises nothing, and the account of the previous call
    // does not survive in the result.
    se->GetContasReceita(QStringLiteral("9.9.9'9"), r);
    EXPECT_EQ(r->GetCONTA_BALCO_PATRIM_V() + r->GetFILTRO_BALCO_PATRIM_V(), QString());
}

TEST_P(RegrasBanco, Counterpart_account_of_the_year_end_event)
{
    auto se = Servico("SE", "2025");  // the event of 2024 of the SE chart
    EXPECT_EQ(se->GetContaContrapartida("211110100"), "213110100");
    EXPECT_EQ(se->GetContaContrapartida("213110100"), QString());  // a credit row
    EXPECT_EQ(se->GetContaContrapartida("218810100"), QString());  // the last row has no next one
    EXPECT_EQ(se->GetContaContrapartida("821110100"), QString());  // not a liability
    EXPECT_EQ(se->GetContaContrapartida("2111101"), QString());
    // Same account, other answers: the event depends on the exercise and on the state. For
    // 211110100 SE gives 213110100 in 2025 and 215110100 in 2026, while MS gives 214110100 in
    // 2025.
    EXPECT_EQ(Servico("SE", "2026")->GetContaContrapartida("211110100"), "215110100");
    EXPECT_EQ(Servico("MS", "2025")->GetContaContrapartida("211110100"), "214110100");
    EXPECT_EQ(Servico("GO", "2025")->GetContaContrapartida("211110100"), QString());  // chart SP: no event
}

TEST_P(RegrasBanco, Auxiliary_files)
{
    auto p = Servico("SE", "2025");
    // Filled beforehand so that the null result of an unknown file proves the method clears the
    // variable instead of leaving it as it was.
    QVariant dados = QStringLiteral("antes");
    p->GetArqAux(QStringLiteral("leiaute_msc.txt"), dados);
    EXPECT_EQ(dados.toByteArray(), QByteArray("UG;BALCO;PO"));
    p->GetArqAux(QStringLiteral("outro.txt"), dados);
    EXPECT_TRUE(dados.isNull());
    dados = QStringLiteral("antes");
    // The name has to be treated as a value. Read as SQL it would make the condition true for
    // every row, and some file would come back.
    p->GetArqAux(QStringLiteral("x' OR '1'='1"), dados);
    EXPECT_TRUE(dados.isNull());
}

TEST_P(RegrasBanco, National_expense_nature_structure)
{
    auto p = Servico("SE", "2025");
    // With true only an analytic row counts, with false a synthetic one will do; 3.3.90.30.02
    // fails the first and passes the second.
    EXPECT_TRUE(p->CatecExiste(QStringLiteral("3.3.90.30.01"), true));
    EXPECT_TRUE(p->CatecExiste(QStringLiteral("3.3.90.30.01.05"), true));  // the sub-detail is not looked at
    EXPECT_FALSE(p->CatecExiste(QStringLiteral("3.3.90.30.02"), true));    // synthetic only
    EXPECT_TRUE(p->CatecExiste(QStringLiteral("3.3.90.30.02"), false));
    EXPECT_FALSE(p->CatecExiste(QStringLiteral("3.3.90.30.03"), false));
    // A code that stops above the element is not accepted as existing, even though natures below
    // it do.
    EXPECT_FALSE(p->CatecExiste(QStringLiteral("3.3.90"), false));

    // The structure is read once and kept: a row removed afterwards is still found.
    conexaoPCASP->startTransaction();
    conexaoPCASP->execute("DELETE FROM TABCATEC WHERE UF = 'ZZ'");
    EXPECT_TRUE(p->CatecExiste(QStringLiteral("3.3.90.30.01"), true));
    // Asked inside the same transaction, so only the cache explains the different answers: the new
    // service has to read the table and finds the rows gone.
    EXPECT_FALSE(Servico("SE", "2025")->CatecExiste(QStringLiteral("3.3.90.30.01"), true));
    conexaoPCASP->rollback();

    // An exercise without a structure.
    EXPECT_FALSE(Servico("SE", "2019")->CatecExiste(QStringLiteral("3.3.90.30.01"), false));

    MemDataSet lista;
    p->GetListaCatec(lista);
    EXPECT_EQ(lista.RecordCount(), 9);
    ASSERT_NE(lista.FindField(QStringLiteral("DESCRICAO")), nullptr);
    // The list keeps natures as ten digits without dots. Locate also moves to the record that the
    // next two lines read, hence the ASSERT.
    ASSERT_TRUE(lista.Locate({QStringLiteral("CATEC")}, {QStringLiteral("3190940000")}));
    EXPECT_EQ(lista.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("INDENIZAÇÕES TRABALHISTAS"));
    EXPECT_EQ(lista.FieldByName(QStringLiteral("TIPO")).AsString(), QStringLiteral("A"));
    MemDataSet vazia;
    Servico("SE", "2019")->GetListaCatec(vazia);
    // Without a structure the caller still gets an open dataset with no records, so it can loop
    // over it without a special case.
    EXPECT_TRUE(vazia.Active());
    EXPECT_EQ(vazia.RecordCount(), 0);
}

TEST_P(RegrasBanco, Expense_nature_condition_of_the_most_specific_level)
{
    struct Caso {
        const char* uf;
        const char* ano;
        const char* catec;
        const char* opcao;
        const char* filtro;
    } casos[] = {
        {"SE", "2025", "3.3.90.30.01", "", " TABCATEC.CATEC LIKE '339030%' "},
        {"SE", "2025", "3.3.90.99", "", " TABCATEC.CATEC LIKE '3390%' "},
        {"SE", "2025", "3.3.71.30", "", " TABCATEC.CATEC LIKE '33%' "},
        {"SE", "2025", "3.5.90.30", "", " TABCATEC.CATEC LIKE '3%' "},
        {"SE", "2025", "4.4.90.51", "", " TABCATEC.CATEC LIKE '-1%' "},
        {"SE", "2025", "7.1.00.00", "", " TABCATEC.CATEC LIKE '99999999%' "},
        {"SE", "2025", "3.3.90.94", "", " TABCATEC.CATEC LIKE '3390%' "},
        // GO keeps these natures in another group.
        {"GO", "2025", "3.3.90.94", "", " TABCATEC.CATEC LIKE '319094%' "},
        {"GO", "2025", "3.1.90.34", "", " TABCATEC.CATEC LIKE '3390%' "},
        // From 2021 some expense states also take indemnities and restitutions.
        {"RS", "2025", "3.3.20.01.01", "", " (( TABCATEC.CATEC LIKE '33%' ) OR (TABCATEC.CATEC LIKE '339098%') OR (TABCATEC.CATEC LIKE '339198%')) "},
        {"RS", "2025", "3.3.20.01", "01", " (( TABCATEC.CATEC LIKE '33%' ) OR (TABCATEC.CATEC LIKE '339098%') OR (TABCATEC.CATEC LIKE '339198%')) "},
        {"RS", "2025", "3.3.20.01", "02", " TABCATEC.CATEC LIKE '33%' "},
        {"RR", "2025", "3.3.20.03.01", "", " TABCATEC.CATEC LIKE '33%' "},
        {"SP", "2025", "3.3.90.93.98", "", " (( TABCATEC.CATEC LIKE '339093%' ) OR (TABCATEC.CATEC LIKE '339098%')) "},
        {"RS", "2020", "3.3.20.01.01", "", " TABCATEC.CATEC LIKE '33%' "},
        {"SE", "2019", "3.3.90.30.01", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " " + c.ano + " " + c.catec + " " + c.opcao);
        QString f = QStringLiteral("antes");
        auto p = Servico(c.uf, c.ano);
        p->GetFiltroCatec(QString::fromLatin1(c.catec), QString::fromLatin1(c.opcao), f);
        EXPECT_EQ(f, QString::fromLatin1(c.filtro));
        // A filter left on the cached dataset would hide rows from whatever reads it next.
        EXPECT_FALSE(p->CdsNMSC()->Filtered());  // the cache's filter is removed
        // An empty text after WHERE would be a syntax error, so such a case ends here.
        if (f.isEmpty())
            continue;
        // The condition selects natures of TABCATEC in both databases.
        Executa(*conexaoPCASP, "SELECT COUNT(*) FROM TABCATEC WHERE" + f);
        Executa(*conexao, "SELECT COUNT(*) FROM TABCATEC WHERE" + f);
    }
    // A quote in the nature never reaches the text unquoted.
    QString f;
    // Below the category no level matches a text with a quote in it, so the search falls back to
    // 3.
    Servico("SE", "2025")->GetFiltroCatec(QStringLiteral("3'.3"), QString(), f);
    EXPECT_EQ(f, " TABCATEC.CATEC LIKE '3%' ");
}

TEST_P(RegrasBanco, Movement_of_a_month_or_of_the_opening)
{
    auto p = Servico("SE", "2025");
    // Opening: entity 1 keeps its diary open with no dates; 2 (the chamber) is closed here.
    conexao->startTransaction();
    conexao->execute("UPDATE TABEMPRESA SET ABERTURA_DIARIO = 'N' WHERE EMPRESA = 2");
    // Dates decide whether an entity takes part in the opening. One extinct on 2024-06-30 still
    // opens 2024 but not 2025; the one on the next line, begun on 2025-03-01, opens 2026 but not
    // 2025.
    conexao->execute("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME, DATA_EXT) VALUES (-1, 1, 3, 'EXTINTA', '2024-06-30')");
    conexao->execute("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME, DATA_INICIO) VALUES (-1, 1, 4, 'NOVA', '2025-03-01')");
    // Month 0 asks for the opening and an empty entity means any of them, so entity 1 alone is
    // enough for True here.
    EXPECT_TRUE(p->ExisteMovimento(0, QString()));
    EXPECT_TRUE(p->ExisteMovimento(0, QStringLiteral("1")));
    EXPECT_FALSE(p->ExisteMovimento(0, QStringLiteral("2")));
    EXPECT_FALSE(p->ExisteMovimento(0, QStringLiteral("3")));
    EXPECT_TRUE(Servico("SE", "2024")->ExisteMovimento(0, QStringLiteral("3")));
    EXPECT_FALSE(p->ExisteMovimento(0, QStringLiteral("4")));
    EXPECT_TRUE(Servico("SE", "2026")->ExisteMovimento(0, QStringLiteral("4")));
    // The entity goes in as one quoted literal: Firebird refuses it as a number instead of running it.
    EXPECT_THROW(p->ExisteMovimento(0, QStringLiteral("1' OR '1'='1")), DbError);
    // The refused statement above fails on its own and leaves the transaction open, so this update
    // still runs inside it and is rolled back below.
    conexao->execute("UPDATE TABEMPRESA SET ABERTURA_DIARIO = 'N'");
    EXPECT_FALSE(p->ExisteMovimento(0, QString()));
    conexao->rollback();

    // Closing months: False without a query.
    EXPECT_FALSE(p->ExisteMovimento(13, QString()));
    EXPECT_FALSE(p->ExisteMovimento(14, QStringLiteral("1")));

    // Each kind of movement alone, in March, for entity 1.
    const QStringList comuns = {
        "INSERT INTO DESDIS (PK_DESDIS, DB, FICHA, EXTRA, EMPRESA) VALUES (1, 1, '10', 'N', 1)",
        "INSERT INTO DESDIS (PK_DESDIS, DB, FICHA, EXTRA, EMPRESA) VALUES (2, 1, '20', 'S', 1)",
        "INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (100, 10, 0, '2025-01-15')",
        "INSERT INTO RECDIS (PK_RECDIS, FICHA, EXTRA, EMPRESA) VALUES (1, 30, 'N', 1)",
        "INSERT INTO DESCON (CONTA, EMPRESA) VALUES ('C1', 1)",
        "INSERT INTO DESCON_DETALHE (CONTA, CONTAD) VALUES ('C1', 'D1')",
    };
    struct Caso {
        const char* nome;
        const char* insert;
    } casos[] = {
        {"ledger", "INSERT INTO ORDCAI (REG, CONTA, CONTAD, DTLAN, DEBIT, CREDI) VALUES (1, 'C1', 'D1', '2025-03-10', 10, 0)"},
        {"commitment", "INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (101, 10, 5, '2025-03-10')"},
        {"liquidation", "INSERT INTO VIEWLIQ_BASE (PK_VIEWLIQ, PKEMP, VADEM, DATAE) VALUES (1, 100, 5, '2025-03-10')"},
        {"payment", "INSERT INTO DESALD (NLANC, FICHA, VALOR, DTLAN) VALUES (1, 10, 5, '2025-03-10')"},
        {"revenue", "INSERT INTO RECALP (NLANC, FICHA, VALOR, DTLAN) VALUES (1, 30, 5, '2025-03-10')"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        conexao->startTransaction();
        for (const QString& sql : comuns)
            conexao->execute(sql);
        // The base rows alone are no movement, so the True that follows can come only from the row
        // of this case.
        EXPECT_FALSE(p->ExisteMovimento(3, QString()));
        conexao->execute(QString::fromLatin1(c.insert));
        EXPECT_TRUE(p->ExisteMovimento(3, QString()));
        EXPECT_TRUE(p->ExisteMovimento(3, QStringLiteral("1")));
        // Another entity and another month must stay False, which shows that both limits are
        // applied to this kind of movement.
        EXPECT_FALSE(p->ExisteMovimento(3, QStringLiteral("2")));
        EXPECT_FALSE(p->ExisteMovimento(4, QString()));
        // Without it the row of this case would stay, and a later kind could pass thanks to it.
        conexao->rollback();
    }
    // Rows that do not count: a ledger entry of 1 January, zero amounts, an extra-budgetary line.
    conexao->startTransaction();
    for (const QString& sql : comuns)
        conexao->execute(sql);
    conexao->execute("INSERT INTO ORDCAI (REG, CONTA, CONTAD, DTLAN, DEBIT, CREDI) VALUES (2, 'C1', 'D1', '2025-01-01', 10, 0)");
    conexao->execute("INSERT INTO ORDCAI (REG, CONTA, CONTAD, DTLAN, DEBIT, CREDI) VALUES (3, 'C1', 'D1', '2025-03-10', 0, 0)");
    conexao->execute("INSERT INTO DESALD (NLANC, FICHA, VALOR, DTLAN) VALUES (2, 20, 5, '2025-03-10')");
    // January holds two candidates: the ledger entry of the 1st and base commitment 100, whose
    // amount is zero. Neither counts.
    EXPECT_FALSE(p->ExisteMovimento(1, QString()));
    EXPECT_FALSE(p->ExisteMovimento(3, QString()));
    conexao->rollback();
}

// ---- spending-limit and resource filters ----------------------------------------------------------

class FiltrosBanco : public RegrasBanco {
protected:
    // The ids of the rows the condition selects (A the row, B the same row as the second source).
    QList<int> Selecionados(const QString& filtro)
    {
        QList<int> ids;
        // B is the same row as A, so a condition that names either alias can run and the expected
        // ids stay those of one table. The order by id makes the result comparable with a plain
        // list.
        for (const Row& r : Executa(*conexao, "SELECT A.ID FROM LINHA_DESPESA A LEFT JOIN LINHA_DESPESA B ON B.ID = A.ID "
                                              "WHERE " + filtro + " ORDER BY A.ID"))
            ids << r.value("ID").toInt();
        return ids;
    }
};

TEST_P(FiltrosBanco, Every_condition_prepares_and_runs)
{
    // Each distinct condition once.
    QSet<QString> feitas;
    int executadas = 0;
    auto roda = [&](const QString& f) {
        // An empty text cannot follow WHERE. The set spans all years and states, so a condition
        // that several of them share goes to the database only once.
        if (f.isEmpty() || feitas.contains(f))
            return;
        feitas.insert(f);
        Selecionados(f);
        ++executadas;
    };
    for (const char* ano : {"2019", "2020", "2021", "2022", "2026"}) {
        for (const char* uf : {"MT", "RS", "SP", "RN", "SE"}) {
            SCOPED_TRACE(std::string(ano) + " " + uf);
            auto p = Servico(uf, ano);
            QString f;
            // The null list makes the code alone decide the condition; the ticked categories are
            // tested separately.
            for (int codigo = 0; codigo <= 2; ++codigo) {
                p->CarregaFiltroCovidEmendas(QStringLiteral("A"), static_cast<quint8>(codigo), nullptr, f);
                roda(f);
            }
            for (int codigo = 0; codigo <= 7; ++codigo) {
                p->CarregaFiltroLimites(QStringLiteral("A"), static_cast<quint8>(codigo), nullptr, f);
                roda(f);
            }
            for (int codigo = 0; codigo <= 15; ++codigo) {
                // Both sources, the first alone and the second alone, since an empty alias leaves
                // that side out and changes the SQL.
                for (const auto& [a, b] : {std::pair{"A", "B"}, {"A", ""}, {"", "B"}}) {
                    p->CarregaFiltroLimitesDetalhado(QString::fromLatin1(a), QString::fromLatin1(b),
                                                     static_cast<quint8>(codigo), nullptr, f);
                    roda(f);
                }
            }
        }
    }
    // Every state's unearmarked-resource condition.
    for (const char* uf : {"AM", "AP", "BA", "CE", "GO", "MA", "MG", "MS", "MT", "PA", "PB", "PI", "RJ", "RN", "RO",
                           "RR", "RS", "SP", "TO"}) {
        // Declared inside the loop so that each state has to fill it; a text left from the
        // previous state would hide a missing one.
        QString f;
        Servico(uf, "2025")->GetFiltroRecursoLivre(QStringLiteral("A"), f);
        ASSERT_FALSE(f.isEmpty()) << uf;
        roda(f);
    }
    // Sanity: the loops reached the tables (the distinct conditions of every band, state and alias).
    EXPECT_GT(executadas, 150);
}

TEST_P(FiltrosBanco, Conditions_select_the_rows_they_promise)
{
    struct Caso {
        const char* uf;
        const char* ano;
        int lista;  // 0 COVID and amendments, 1 limits, 2 detailed
        // The number means something only within its list: for SE in 2022, code 2 selects row 13
        // in list 0, row 8 in list 1 and row 1 in list 2.
        int codigo;
        // An empty alias leaves that source out. For MT, detailed code 10 selects 14 and 15 by A
        // alone, and by B alone also 19, which carries only a marked event.
        const char* a;
        const char* b;
        // Read these against kLinhas. Limits code 5 of 2022 takes 2, 4 and 6 but not 5 or 22,
        // whose complement is 0, nor 7, whose source begins with 2. Detailed code 11 also drops 6,
        // which has no function. Rows 1 and 24 share a source: limits code 0 takes both, while
        // detailed codes 2 and 0 separate them by TIPO_ZOMP.
        QList<int> ids;
    } casos[] = {
        // Health from own resources from 2022: all three sources need CO 1002.
        {"SE", "2022", 1, 5, "A", "", {2, 4, 6}},
        {"SE", "2021", 1, 5, "A", "", {21}},
        {"SE", "2022", 1, 0, "A", "", {1, 24}},
        {"SE", "2022", 1, 2, "A", "", {8}},
        {"SE", "2022", 1, 3, "A", "", {9, 10}},  // any CO but 1070, a missing one too
        {"SE", "2021", 1, 2, "A", "", {20}},
        {"SE", "2020", 1, 2, "A", "", {}},
        {"SE", "2022", 1, 6, "A", "", {7}},
        {"SE", "2022", 1, 7, "A", "", {3}},
        {"MT", "2022", 1, 4, "A", "", {11, 14, 15, 16}},
        {"MT", "2021", 1, 4, "A", "", {14, 15, 16}},
        {"SP", "2022", 0, 0, "A", "", {11, 17, 23}},
        {"RN", "2021", 0, 0, "A", "", {18, 23}},
        {"SE", "2021", 0, 0, "A", "", {23}},
        {"SE", "2022", 0, 1, "A", "", {12}},
        {"SE", "2022", 0, 2, "A", "", {13}},
        {"MT", "2022", 2, 10, "A", "", {14, 15}},
        {"MT", "2022", 2, 10, "", "B", {14, 15, 19}},
        {"RS", "2022", 2, 10, "A", "B", {19}},
        {"SE", "2022", 2, 10, "A", "B", {19, 23}},
        {"SE", "2022", 2, 11, "A", "", {2, 4}},
        {"SE", "2022", 2, 0, "", "B", {24}},
        {"SE", "2022", 2, 0, "A", "B", {24}},
        {"SE", "2022", 2, 2, "A", "", {1}},
        {"SE", "2022", 2, 14, "A", "", {12}},
        {"SE", "2022", 2, 15, "", "B", {13}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 lista %3 codigo %4 %5%6").arg(c.uf, c.ano).arg(c.lista).arg(c.codigo).arg(c.a, c.b).toStdString());
        auto p = Servico(c.uf, c.ano);
        QString f;
        if (c.lista == 0)
            p->CarregaFiltroCovidEmendas(QString::fromLatin1(c.a), static_cast<quint8>(c.codigo), nullptr, f);
        else if (c.lista == 1)
            p->CarregaFiltroLimites(QString::fromLatin1(c.a), static_cast<quint8>(c.codigo), nullptr, f);
        else
            p->CarregaFiltroLimitesDetalhado(QString::fromLatin1(c.a), QString::fromLatin1(c.b),
                                             static_cast<quint8>(c.codigo), nullptr, f);
        EXPECT_EQ(Selecionados(f), c.ids);
    }
    // Two ticked categories select the rows of either.
    TListaMarcavel lista;
    QString f;
    auto p = Servico("SE", "2022");
    // This call comes first because the next line indexes the list's items, which a new list does
    // not have yet. Code 3 then reads the ticks, and items 1 and 2 give the rows of codes 1 and 2
    // together.
    p->CarregaFiltroCovidEmendas(QStringLiteral("A"), 4, &lista, f);
    lista.Itens[1].marcado = lista.Itens[2].marcado = true;
    p->CarregaFiltroCovidEmendas(QStringLiteral("A"), 3, &lista, f);
    EXPECT_EQ(Selecionados(f), QList<int>({12, 13}));
    // The unearmarked resources of PB: codes 00, 001 and 111.
    Servico("PB", "2025")->GetFiltroRecursoLivre(QStringLiteral("A"), f);
    // All other rows keep the default code 001, so the expected size follows the table when such
    // rows are added.
    EXPECT_EQ(Selecionados(f).size(), static_cast<qsizetype>(std::size(kLinhas)) - 1);  // all but 919
    EXPECT_FALSE(Selecionados(f).contains(18));
}

// ---- information-complement columns of the accounting matrix ---------------------------------------

class MatrizBanco : public RegrasBanco {
protected:
    void SetUp() override
    {
        // Must come first, as it creates the connection used below. The transaction opened next is
        // left for the base TearDown to roll back, so the rows never reach the other suites.
        RegrasBanco::SetUp();
        conexao->startTransaction();
        conexao->execute("UPDATE TABEMPRESA SET CONTA_MATRIZ = '10131' WHERE EMPRESA = 1");
        conexao->execute("INSERT INTO CONPLA_TCE (BALCO, IDENTIFICADOR_SUP_FINAN, CONTA_MATRIZ) VALUES ('218810100', 'F', '218810100')");
        // Account and entry disagree on purpose. This account says P while its entry has its own
        // F; the liability's entry has none while its account says F. Both must come out as
        // financial, the first through the entry and the second through the account.
        conexao->execute("INSERT INTO CONPLA_TCE (BALCO, IDENTIFICADOR_SUP_FINAN, CONTA_MATRIZ) VALUES ('111110100', 'P', '111110100')");
        conexao->execute("INSERT INTO STN_SQL (ANEXO, ITEM, BALCO, EXERCICIO) VALUES ('RGF02', 5, '218810100', '2025')");
        // This row and the next two hold the keys that both entries below carry, so the joins of
        // the layouts have something to match.
        conexao->execute("INSERT INTO RECTAB (CODRE, NOMRE, CODRENUMERO, VALIDO, CONTA_MATRIZ, CODRE_ORIGEM) "
                         "VALUES ('R-IPTU', 'IPTU', '1112500100', 'S', '11125001', NULL)");
        conexao->execute("INSERT INTO TABFUNCAOSUBFUNCAO (FUNCAO, SUBFUNCAO, CONTA_MATRIZ) VALUES ('12', '361', '12361')");
        conexao->execute("INSERT INTO TABCATEC (CATEC, NOME, CONTA_MATRIZ) VALUES ('3.3.90.30', 'MATERIAL', '3390300000')");
        // A liability listed in the debt annex, without its own ISF, and a cash entry.
        conexao->execute("INSERT INTO CONDIA_TCE (SEQUENCIA, UG, BALCO, ISF, CODRE, FONTE_STN, COMPFR_STN, CDCATEC, "
                         "CDCATEC_STN, CDFUNCAO, CDSUBFUNCAO, TIPO_MSC, ANO_DOC, FONRO) VALUES (1, '1', '218810100', NULL, "
                         "'11125001', '1.500.1001', '1001', '3.3.90.30', '33903000', '12', '361', 'ED', '2025', 15001001)");
        // FONRO holds source and tracking code together: 15000000 is 1500 and 0000, 15001001 in
        // the entry above is 1500 and 1001.
        conexao->execute("INSERT INTO CONDIA_TCE (SEQUENCIA, UG, BALCO, ISF, CODRE, FONTE_STN, COMPFR_STN, CDCATEC, "
                         "CDCATEC_STN, CDFUNCAO, CDSUBFUNCAO, TIPO_MSC, ANO_DOC, FONRO) VALUES (2, '1', '111110100', 'F', "
                         "'11125001', '1.500.0000', '0', '3.3.90.30', '33903000', '12', '361', 'SD', '2025', 15000000)");
    }

    // The balances query of the matrix: select items, joins and grouping of one answer each.
    std::vector<Row> Matriz(const QString& s, const QString& l, const QString& g)
    {
        // The pieces are joined as they come, so the select items must end with a comma and the
        // grouping must begin with one. Firebird refuses a plain select item that is missing from
        // GROUP BY, so running the query also proves that the two answers agree.
        return Executa(*conexao, "SELECT A.BALCO, " + s + "COUNT(*) AS QTD FROM CONDIA_TCE A "
                                 "JOIN CONPLA_TCE X ON X.BALCO = A.BALCO JOIN CONPLA_TCE B ON B.BALCO = A.BALCO"
                                 + l + " GROUP BY A.BALCO" + g + " ORDER BY 1");
    }

    // Hides the free function of the same name inside this fixture. An invalid variant gives an
    // empty text, which adds nothing to the query.
    static QString Texto(const QVariant& v) { return v.toString(); }
};

TEST_P(MatrizBanco, Every_layout_answer_prepares_and_runs)
{
    int consultas = 0;
    for (const char* uf : {"SC", "PB", "PA", "CE", "MS", "BA", "RS"}) {
        for (const char* ex : {"2017", "2018", "2019", "2020", "2021", "2024"}) {
            auto p = Servico(uf, ex);
            for (int tipo = 0; tipo <= 9; ++tipo) {
                QVariant s, l, g;
                p->GetCamposMSC(tipo, QStringLiteral("S"), s);
                p->GetCamposMSC(tipo, QStringLiteral("L"), l);
                p->GetCamposMSC(tipo, QStringLiteral("G"), g);
                if (!s.isValid())
                    continue;  // no such layout in that exercise
                if (!l.isValid())
                    continue;  // layout 6 of a 7-level revenue structure has no join
                SCOPED_TRACE(QStringLiteral("%1 %2 layout %3").arg(uf, ex).arg(tipo).toStdString());
                // Two rows mean that no join lost an account for lack of a match and that the
                // grouping did not split one.
                EXPECT_EQ(Matriz(Texto(s), Texto(l), Texto(g)).size(), 2u);
                ++consultas;
            }
        }
    }
    for (const char* ex : {"2022", "2025"}) {
        auto p = Servico("SC", ex);
        for (int tipo = 0; tipo <= 9; ++tipo) {
            QVariant s, l, g, a;
            p->GetCamposMSCTipoEmpresa(tipo, QStringLiteral("S"), s);
            p->GetCamposMSCTipoEmpresa(tipo, QStringLiteral("L"), l);
            p->GetCamposMSCTipoEmpresa(tipo, QStringLiteral("G"), g);
            // The layouts by entity type are not checked for validity first. A missing one would
            // still be noticed, because an empty field list makes the SELECT below fail.
            p->GetCamposMSCTipoEmpresa(tipo, QStringLiteral("A"), a);
            SCOPED_TRACE(QStringLiteral("tipo de empresa %1 layout %2").arg(ex).arg(tipo).toStdString());
            EXPECT_EQ(Matriz(Texto(s), Texto(l), Texto(g)).size(), 2u);
            // The field names are ledger columns.
            Executa(*conexao, "SELECT " + a.toStringList().join(QStringLiteral(", ")) + " FROM CONDIA_TCE");
            ++consultas;
        }
    }
    // Guards against the two continue statements above: if most layouts stopped answering, the
    // loops would pass without testing much.
    EXPECT_GT(consultas, 300);
}

TEST_P(MatrizBanco, Items_give_the_codes_of_the_complements)
{
    // Asks for the three pieces of one layout and runs them together; porTipo chooses between the
    // two families of layouts, which number their contents differently.
    auto valores = [&](TPCASP& p, bool porTipo, int tipo) {
        QVariant s, l, g;
        if (porTipo) {
            p.GetCamposMSCTipoEmpresa(tipo, QStringLiteral("S"), s);
            p.GetCamposMSCTipoEmpresa(tipo, QStringLiteral("L"), l);
            p.GetCamposMSCTipoEmpresa(tipo, QStringLiteral("G"), g);
        } else {
            p.GetCamposMSC(tipo, QStringLiteral("S"), s);
            p.GetCamposMSC(tipo, QStringLiteral("L"), l);
            p.GetCamposMSC(tipo, QStringLiteral("G"), g);
        }
        return Matriz(Texto(s), Texto(l), Texto(g));
    };
    // Rows in account order: 111110100 (cash, own ISF 'F'), 218810100 (listed liability, account 'F').
    auto e2024 = Servico("SC", "2024");
    std::vector<Row> r = valores(*e2024, false, 3);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].value("PO").toString(), "10131");
    EXPECT_EQ(r[0].value("FP").toString(), "1");
    EXPECT_EQ(r[1].value("FP").toString(), "1");
    EXPECT_EQ(r[0].value("DC").toInt(), 1);
    EXPECT_TRUE(r[1].value("DC").isNull());
    r = valores(*e2024, false, 4);
    // The complement '0' of the cash entry means none and becomes null, while 1001 comes through
    // unchanged.
    EXPECT_TRUE(r[0].value("CF").isNull());
    EXPECT_EQ(r[1].value("CF").toString(), "1001");
    EXPECT_EQ(r[1].value("FR").toString(), "1.500.1001");
    r = valores(*e2024, false, 6);
    EXPECT_EQ(r[0].value("NR").toString(), "11125001");
    r = valores(*e2024, false, 9);
    EXPECT_EQ(r[0].value("FS").toString(), "12361");
    EXPECT_EQ(r[0].value("ND").toString(), "33903000");
    EXPECT_EQ(r[0].value("AI").toString(), "2025");
    r = valores(*Servico("SC", "2019"), false, 7);
    EXPECT_EQ(r[0].value("ES").toString(), "2");
    EXPECT_EQ(r[1].value("ES").toString(), "1");
    // The number of a layout is tied to the exercise: 7 gives ES in 2019 but ND in 2018.
    r = valores(*Servico("SC", "2018"), false, 7);
    EXPECT_EQ(r[0].value("ND").toString(), "33903000");
    r = valores(*Servico("SC", "2020"), false, 8);
    EXPECT_TRUE(r[0].value("DC").isNull());
    EXPECT_EQ(r[1].value("DC").toString(), "1");  // a matrix account 21...

    // By entity type: PO from the type, source and tracking code from FONRO (a zero code is null).
    auto e2025 = Servico("SC", "2025");
    r = valores(*e2025, true, 4);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].value("PO").toString(), "10131");
    EXPECT_EQ(r[0].value("FR").toString(), "1500");
    EXPECT_TRUE(r[0].value("CO").isNull());
    EXPECT_EQ(r[1].value("CO").toString(), "1001");
    r = valores(*e2025, true, 8);
    EXPECT_TRUE(r[0].value("DC").isNull());
    EXPECT_EQ(r[1].value("DC").toString(), "1");  // 21 or a financial 22 account: '1'
    r = valores(*e2025, true, 7);
    EXPECT_EQ(r[0].value("FS").toString(), "12361");
    // This family returns the nature with its dots, as kept in CDCATEC; the other gave 33903000,
    // the text of CDCATEC_STN.
    EXPECT_EQ(r[0].value("ND").toString(), "3.3.90.30");
    conexao->execute("UPDATE TABEMPRESA SET TIPO = 8 WHERE EMPRESA = 1");
    // The matrix account of the entity is still 10131, so the new code can come only from its
    // type.
    EXPECT_EQ(valores(*e2025, true, 1)[0].value("PO").toString(), "10132");
}

// ---- the data module's account condition through the session's service ----------------------------

TEST_P(RegrasBanco, Data_module_account_condition_answers_through_the_service)
{
    QStringList mensagens;
    TdmPCASP& dm = dmPCASP();
    // The data module outlives this test and the handler refers to a local list, so it has to be
    // taken off again before the test returns.
    dm.Mensagem = [&mensagens](const QString& t, TipoMensagemPCASP) { mensagens << t; };
    // The service created here is the one the data module asks. It works on the fixture's
    // connections and must be released before they close.
    CriaServicoPCASP(conexao.get(), conexaoPCASP.get(), QStringLiteral("SE"), QStringLiteral("2025"), -1, QString());
    // SE in 2025: 8 revenue levels of the 2018 structure, so the code is cut to 8 digits.
    EXPECT_EQ(dm.RETORNA_FILTRO_PCASP("R", "V", "1.1.1.2.50.0.1.00.00.00.00", QString()), "/*CONTA*/ LIKE '4112%' ");
    EXPECT_EQ(dm.RETORNA_FILTRO_PCASP("R", "C", "1.1.1.2.50.0.1", QString()), "/*CONTA*/ LIKE '1121%' ");
    // The expense state of the service (SE) and the client's audit system (MS: the code cut to 8 + "00").
    EXPECT_EQ(dm.RETORNA_FILTRO_PCASP("D", "ED", "3.3.90.30.01.02", QString()), "/*CONTA*/ LIKE '3311%' ");
    EXPECT_EQ(dm.RETORNA_FILTRO_PCASP("D", "CD", "3.3.90.30.01.02", QString()), "213110100");
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
    LiberaServicoPCASP();
    dm.Mensagem = nullptr;
}

// A parameterized suite runs only for the fixture class named here, so a new derived fixture needs
// its own line. GoogleTest builds test names from the generated text, which must therefore be
// unique per mode and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modos, RegrasBanco, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const ::testing::TestParamInfo<DbMode>& i) { return DbModeName(i.param); });
INSTANTIATE_TEST_SUITE_P(Modos, FiltrosBanco, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const ::testing::TestParamInfo<DbMode>& i) { return DbModeName(i.param); });
INSTANTIATE_TEST_SUITE_P(Modos, MatrizBanco, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const ::testing::TestParamInfo<DbMode>& i) { return DbModeName(i.param); });

} // namespace
