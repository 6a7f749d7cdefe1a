// The rules service and its data module on real Firebird databases: the exercise's main database
// (core fixture, single- or multi-entity) and the chart-of-accounts database TCE_PCASP.FDB.
#include "MockPCASP.h"
#include "PCASPTesteConfig.h"

#include "data/CadCli.h"
#include "pcasp/DmPCASP.h"
#include "pcasp/TCE_verifica.h"
#include "pcasp/TPCASP.h"
#include "pcasp/TPCASPDataZOMP.h"
#include "platform/db/DbError.h"
#include "platform/db/MemDataSet.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>

using ::testing::NiceMock;
using ::testing::Return;

namespace {

const QStringList kPrincipal = {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql"),
                                QStringLiteral("schema/pcasp_main.sql")};
// Differs from kPrincipal only in the data script, so both kinds of database share one schema and
// a test can switch between them by the list it passes to Abre.
const QStringList kPrincipalMulti = {QStringLiteral("schema/core.sql"), QStringLiteral("data/core_multi.sql"),
                                     QStringLiteral("schema/pcasp_main.sql")};
const QStringList kPlano = {QStringLiteral("schema/tce_pcasp.sql"), QStringLiteral("data/tce_pcasp.sql")};

// One message that the data module asked to show, kept so that tests can check both its wording
// and its kind.
struct Mensagem {
    QString texto;
    TipoMensagemPCASP tipo;
};

// Each test runs once for every mode in TestDatabase::modes(). The data module behind dmPCASP() is
// shared by all tests and outlives the fixture, so its service, its hooks and SistemaTCE are reset
// both before and after each test.
class PCASPBanco : public ::testing::TestWithParam<DbMode> {
protected:
    // The main database, and the chart-of-accounts one when the test reads it.
    void Abre(const QStringList& principal, bool comPlano = true)
    {
        // A second call in the same test replaces the databases while conexao and conexaoPCASP may
        // still be attached to the old ones. A test that opens twice has to reset both connections
        // first, as the start-up test does at the end of its loop.
        m_principal = std::make_unique<TestDatabase>(GetParam(), principal, QStringLiteral("ZOMP2025.FDB"));
        conexao = m_principal->connect();
        // Without the chart conexaoPCASP stays null, and Sessao then hands a null chart connection
        // to the data module.
        if (comPlano) {
            m_plano = std::make_unique<TestDatabase>(GetParam(), kPlano, QStringLiteral("TCE_PCASP.FDB"));
            conexaoPCASP = m_plano->connect();
        }
    }

    void SetUp() override
    {
        LiberaServicoPCASP();
        SistemaTCE.clear();
        TdmPCASP& dm = dmPCASP();
        dm.Mensagem = [this](const QString& t, TipoMensagemPCASP tipo) { mensagens.push_back({t, tipo}); };
        // Only the parameter HABIL_FONRO of module CONTAS is answered, from the member a test
        // sets. Any other question gets the empty text, the same answer as for a parameter that is
        // not set.
        dm.RetornaParametro = [this](const QString& m, const QString& p) {
            return m == QLatin1String("CONTAS") && p == QLatin1String("HABIL_FONRO") ? habilFonro : QString();
        };
        dm.TrataErroBanco = [this](const QString& t) { errosBanco << t; };
    }

    void TearDown() override
    {
        LiberaServicoPCASP();
        TdmPCASP& dm = dmPCASP();
        // The hooks captured this fixture by pointer. One left in place would write into a
        // destroyed object the next time the data module reports something.
        dm.Mensagem = nullptr;
        dm.RetornaParametro = nullptr;
        dm.TrataErroBanco = nullptr;
        dm.ErroServico.clear();
        SistemaTCE.clear();
    }

    // Client row of the session for the data module's predicates.
    void Cliente(const QString& est, const QString& mexer, const QString& pcasp = QStringLiteral("S"))
    {
        // There is no WHERE, so every client row is changed. On a multi-entity database this would
        // give all entities the same state, exercise and PCASP flag.
        conexao->execute(QStringLiteral("UPDATE CADCLI SET EST = :EST, MEXER = :MEXER, PCASP = :PCASP"),
                         {{QStringLiteral("EST"), est}, {QStringLiteral("MEXER"), mexer}, {QStringLiteral("PCASP"), pcasp}});
        // Drops the client row that the data module has already read, so that the next predicate
        // sees the new values.
        dmPCASP().FechaCliente();
    }

    // The data module borrows the raw pointers and the fixture keeps ownership. The default of -1
    // means that the session has no database number, as on a single-entity database.
    void Sessao(int db = -1) { dmPCASP().DefineSessao(conexao.get(), conexaoPCASP ? conexaoPCASP.get() : nullptr, db); }

    // The databases are declared before the connections. Members are destroyed in reverse order,
    // so the connections close before the databases they point to go away.
    std::unique_ptr<TestDatabase> m_principal;
    std::unique_ptr<TestDatabase> m_plano;
    std::unique_ptr<Connection> conexao;
    std::unique_ptr<Connection> conexaoPCASP;
    std::vector<Mensagem> mensagens;
    QStringList errosBanco;
    // Empty stands for a parameter that is not set, which the FONRO rule treats differently from
    // an explicit 'S' or 'N'.
    QString habilFonro;
};

// --- data access -------------------------------------------------------------------------------

TEST_P(PCASPBanco, DataAccessRunsEachStatementOnItsConnection)
{
    Abre(kPrincipal);
    TPCASPDataZOMP acesso(conexao.get(), conexaoPCASP.get());

    MemDataSet cliente;
    acesso.Consulta(QStringLiteral("select EST, MEXER from cadcli"), cliente);
    ASSERT_EQ(cliente.RecordCount(), 1);
    cliente.First();
    EXPECT_EQ(cliente.FieldByName(QStringLiteral("EST")).AsString(), QStringLiteral("MS"));
    // Read by position: field 1 is MEXER, the second column of the select.
    EXPECT_EQ(cliente.Fields(1).AsString(), QStringLiteral("2025"));

    MemDataSet estados;
    acesso.ConsultaPCASP(QStringLiteral("select UF, UTILIZA_PLANO_PADRAO from ESTADOS_PCASP where uf = 'GO'"), estados);
    ASSERT_EQ(estados.RecordCount(), 1);
    EXPECT_EQ(estados.FieldByName(QStringLiteral("UTILIZA_PLANO_PADRAO")).AsString(), QStringLiteral("S"));

    // The chart's table is not in the main database, and the other way round.
    MemDataSet x;
    // Both failures come from the database itself, as an unknown table, which shows that each
    // method really uses its own connection.
    EXPECT_THROW(acesso.Consulta(QStringLiteral("select * from ESTADOS_PCASP"), x), DbError);
    EXPECT_THROW(acesso.ConsultaPCASP(QStringLiteral("select * from CADCLI"), x), DbError);
}

TEST_P(PCASPBanco, EmptyResultKeepsTheFieldDefinitions)
{
    Abre(kPrincipal);
    TPCASPDataZOMP acesso(conexao.get(), conexaoPCASP.get());
    MemDataSet ds;
    acesso.ConsultaPCASP(QStringLiteral("select * from ESTADOS_PCASP where uf = 'XX'"), ds);
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    // Five is the number of columns that select * finds in ESTADOS_PCASP, so a column added to
    // that table changes this value.
    EXPECT_EQ(ds.FieldCount(), 5);
    EXPECT_NE(ds.FindField(QStringLiteral("EXERC_INICIAL")), nullptr);
}

TEST_P(PCASPBanco, DataAccessWithoutConnectionsUsesTheSessionsCentralOnes)
{
    Abre(kPrincipal);
    TPCASPDataZOMP acesso;
    MemDataSet ds;
    // Neither the object nor the session has a connection yet, so the refusal is the service's own
    // EPCASP and not a DbError from the database.
    EXPECT_THROW(acesso.Consulta(QStringLiteral("select * from cadcli"), ds), EPCASP);
    EXPECT_THROW(acesso.ConsultaPCASP(QStringLiteral("select * from versao"), ds), EPCASP);

    Sessao();
    // The same object that failed above now works. It looks up the session's connections at each
    // call and not when it is constructed.
    acesso.Consulta(QStringLiteral("select MEXER from cadcli"), ds);
    EXPECT_EQ(ds.Fields(0).AsString(), QStringLiteral("2025"));
    acesso.ConsultaPCASP(QStringLiteral("select NROVERSAO from versao"), ds);
    EXPECT_EQ(ds.Fields(0).AsInteger(), 2623);
}

TEST_P(PCASPBanco, DesconectaLeavesTheBorrowedConnectionsAsTheyAre)
{
    Abre(kPrincipal);
    TPCASPDataZOMP acesso(conexao.get(), conexaoPCASP.get());
    // The transaction is left open on purpose: Desconecta must neither commit nor roll back work
    // that belongs to the owner of the connection.
    conexao->startTransaction();
    conexao->execute(QStringLiteral("UPDATE CADCLI SET CID = 'Outra'"));
    acesso.Desconecta();
    // The second call checks that repeating it does no harm.
    acesso.Desconecta();
    EXPECT_TRUE(conexao->connected());
    EXPECT_TRUE(conexaoPCASP->connected());
    ASSERT_TRUE(conexao->inTransaction());
    conexao->rollback();
    // The old city name is back, so the update was still pending when Desconecta ran and the
    // rollback could undo it.
    EXPECT_EQ(dbvalue::toString(conexao->selectOne(QStringLiteral("select CID from cadcli")).values.at(0)),
              QStringLiteral("São João da Serra"));
}

// --- start-up of the service ----------------------------------------------------------------------

TEST_P(PCASPBanco, SingleEntityDatabaseGivesAUsableService)
{
    Abre(kPrincipal);
    CriaServicoPCASP(conexao.get(), conexaoPCASP.get(), QStringLiteral("MS"), QStringLiteral("2025"), -1, kCNPJFonteMG);
    IPCASP& s = dmPCASP().ServicoPCASP();
    EXPECT_EQ(s.GetUFPlano(), QStringLiteral("MS"));
    EXPECT_EQ(s.GetUFReceita(), QStringLiteral("MS"));
    EXPECT_FALSE(s.GetUtilizaPlanoPadrao());
    EXPECT_TRUE(s.UtilizaPcasp());
    EXPECT_TRUE(s.UtilizaNaturezaReceita2018());
    // PCASPAtivo is not among the methods of the interface, so the test needs the concrete class
    // to read it.
    auto* t = dynamic_cast<TPCASP*>(dmPCASP().PCASP_OBJ.get());
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->PCASPAtivo());
    EXPECT_TRUE(dmPCASP().ErroServico.isEmpty());
    // The central connections stay usable.
    EXPECT_TRUE(conexao->connected());
    EXPECT_TRUE(conexaoPCASP->connected());
}

// A refused creation leaves three traces: the exception itself, an empty PCASP_OBJ, and the reason
// kept in ErroServico, which ServicoPCASP() adds to its own sentence when someone asks for the
// service later.
TEST_P(PCASPBanco, MultiEntityDatabaseNeedsTheDatabaseNumber)
{
    Abre(kPrincipalMulti);
    const QString recusa = QStringLiteral("Necessário informar o DB no construtor da classe “TPCASP” do Projeto!");
    // Written as try and catch because the wording is checked as well as the type. The FAIL stops
    // the test if the creation goes through.
    try {
        CriaServicoPCASP(conexao.get(), conexaoPCASP.get(), QStringLiteral("MS"), QStringLiteral("2025"), -1,
                         kCNPJFonteMG);
        FAIL() << "created";
    } catch (const EPCASP& e) {
        EXPECT_EQ(e.Mensagem(), recusa);
    }
    EXPECT_FALSE(dmPCASP().PCASP_OBJ);
    EXPECT_EQ(dmPCASP().ErroServico, recusa);
    try {
        dmPCASP().ServicoPCASP();
        FAIL() << "no service expected";
    } catch (const EPCASP& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("O serviço PCASP não está disponível nesta sessão. ") + recusa);
    }
    // A data-module lookup that needs the service reports it instead of calling through nothing.
    EXPECT_TRUE(dmPCASP().RETORNA_FILTRO_PCASP(QStringLiteral("R"), QStringLiteral("V"), QStringLiteral("1.1"), QString())
                    .isEmpty());
    // The lookup turns the missing service into an empty text and one message, so its callers do
    // not have to catch an exception.
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].texto, QStringLiteral("Não foi possível retornar o filtro do PCASP."));
}

TEST_P(PCASPBanco, MultiEntityDatabaseWithTheSessionsNumberGivesAUsableService)
{
    Abre(kPrincipalMulti);
    CriaServicoPCASP(conexao.get(), conexaoPCASP.get(), QStringLiteral("MG"), QStringLiteral("2026"), 2, kCNPJFonteMG);
    auto* t = dynamic_cast<TPCASP*>(&dmPCASP().ServicoPCASP());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetUFPlano(), QStringLiteral("MG"));
    EXPECT_FALSE(t->PCASPAtivo()); // CADCLI of database 2 has PCASP 'N'
    EXPECT_EQ(t->FiltroFonte(), QStringLiteral(" CONDIA_TCE.fonINDUSO||CONDIA_TCE.fonGRUPO||CONDIA_TCE.foncodigo "));
    EXPECT_TRUE(t->UtilizaPcasp()); // MG from 2015

    // Creating again replaces the service, so the pointer t from the first one must not be used
    // any more and is fetched anew.
    CriaServicoPCASP(conexao.get(), conexaoPCASP.get(), QStringLiteral("MS"), QStringLiteral("2025"), 1, kCNPJFonteMG);
    t = dynamic_cast<TPCASP*>(&dmPCASP().ServicoPCASP());
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->PCASPAtivo()); // database 1 has PCASP 'S'
    EXPECT_TRUE(t->FiltroFonte().isEmpty());
    EXPECT_EQ(dmPCASP().DB(), 1);
}

TEST_P(PCASPBanco, MGClientWithTheConfiguredNumberUsesTheOldestSourceExpressionUpTo2017)
{
    Abre(kPrincipal);
    // The client's CGC is set to the same number that is passed as the configured one. That match
    // selects the short group and code expression.
    conexao->execute(QStringLiteral("UPDATE CADCLI SET EST = 'MG', MEXER = '2017', CGC = :CGC"),
                     {{QStringLiteral("CGC"), kCNPJFonteMG}});
    CriaServicoPCASP(conexao.get(), conexaoPCASP.get(), QStringLiteral("MG"), QStringLiteral("2017"), -1, kCNPJFonteMG);
    auto* t = dynamic_cast<TPCASP*>(&dmPCASP().ServicoPCASP());
    EXPECT_EQ(t->FiltroFonte(), QStringLiteral(" CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo "));
    // The same client and exercise with no configured number fall back to the SUBSTRING
    // expression, so the match alone makes the difference.
    CriaServicoPCASP(conexao.get(), conexaoPCASP.get(), QStringLiteral("MG"), QStringLiteral("2017"), -1, QString());
    t = dynamic_cast<TPCASP*>(&dmPCASP().ServicoPCASP());
    EXPECT_TRUE(t->FiltroFonte().startsWith(QStringLiteral("SUBSTRING(")));
}

TEST_P(PCASPBanco, MissingChartDatabaseFailsTheCreationAndLeavesNoService)
{
    Abre(kPrincipal);
    // Copies the working parameters and changes only the database name, so the missing file is the
    // only possible cause of the failure.
    ConnectionParams p = conexaoPCASP->params();
    p.database = m_plano->databaseText() + QStringLiteral(".nao-existe");
    Connection ausente(p);
    // The database error passes through with its own type instead of being turned into EPCASP, and
    // creation still records a reason and leaves no service behind.
    EXPECT_THROW(CriaServicoPCASP(conexao.get(), &ausente, QStringLiteral("MS"), QStringLiteral("2025"), -1, QString()),
                 DbError);
    EXPECT_FALSE(dmPCASP().PCASP_OBJ);
    EXPECT_FALSE(dmPCASP().ErroServico.isEmpty());
}

// The start-up sequence of the central data module: the client record switched to the session's
// database number, then the service made from its state, exercise and number.
TEST_P(PCASPBanco, StartUpWithTheClientRecordOnSingleAndMultiEntityDatabases)
{
    // dbSessao is the number asked for and dbEsperado the one the client record settles on: 3
    // becomes -1 on the single-entity database. The last flag is the answer of Usa_Fonro before
    // the parameter row is inserted.
    struct Caso {
        QStringList banco;
        int dbSessao;
        int dbEsperado;
        const char* plano;
        bool pcasp;
        bool fonroSemParametro;
    } casos[] = {
        {kPrincipal, 3, -1, "MS", true, false},      // single entity: the number is ignored
        {kPrincipalMulti, 2, 2, "MG", false, true},  // MG 2026 uses FONRO by its state and year
        {kPrincipalMulti, 1, 1, "MS", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco.at(1).toStdString() + " " + std::to_string(c.dbSessao));
        Abre(c.banco);
        // The record starts without a number and is then switched to the session's, which is the
        // order the start-up follows. State and exercise must be read after the switch, because
        // they come from the row of that database.
        TCadCli cli(conexao.get(), -1);
        cli.refreshConnection(c.dbSessao);
        ASSERT_EQ(cli.GetDB(), c.dbEsperado);
        // The lookup holds cli by reference, so it may be called only while cli is alive.
        // LiberaServicoPCASP runs at the end of the loop body, before cli goes out of scope.
        CriaServicoPCASP(conexao.get(), conexaoPCASP.get(), cli.Estado(), cli.Exercicio(), cli.GetDB(), kCNPJFonteMG,
                         [&cli](const QString& m, const QString& p) { return cli.RETORNA_PARAMETRO(m, p); });
        IPCASP& s = dmPCASP().ServicoPCASP();
        EXPECT_EQ(s.GetUFPlano(), QString::fromLatin1(c.plano));
        EXPECT_EQ(dynamic_cast<TPCASP&>(s).PCASPAtivo(), c.pcasp);
        EXPECT_TRUE(s.UtilizaPcasp());
        // The data module reads the session's client row and the client record's parameters.
        EXPECT_EQ(dmPCASP().CampoCliente(QStringLiteral("EST")), QString::fromLatin1(c.plano));
        EXPECT_EQ(dmPCASP().Usa_Fonro(), c.fonroSemParametro);
        // The table needs a number even on a single-entity database, so the -1 of the first case
        // is stored as 1.
        conexao->execute(QStringLiteral("INSERT INTO CONFIG_ZOMP (PK_CONFIG_ZOMP, DB, MODULO, PARAMETRO, VALOR) "
                                        "VALUES (-1, :DB, 'CONTAS', 'HABIL_FONRO', 'S')"),
                         {{QStringLiteral("DB"), c.dbEsperado < 0 ? 1 : c.dbEsperado}});
        // Parameters already read are dropped so that the new row is found. In the two MS cases
        // the answer then turns from false to true. It comes from the client record, since
        // habilFonro stays empty in this test.
        cli.FECHA_CDS_PARAMETRO();
        EXPECT_TRUE(dmPCASP().Usa_Fonro());
        // The service is released first and the connections after it, so that the next Abre can
        // replace the databases with nothing attached to them.
        LiberaServicoPCASP();
        EXPECT_FALSE(dmPCASP().PCASP_OBJ);
        conexao.reset();
        conexaoPCASP.reset();
    }
}

// --- audit-system predicates ------------------------------------------------------------------

TEST_P(PCASPBanco, AuditSystemPredicates)
{
    Abre(kPrincipal, false);
    Sessao();
    // sistema is the name a predicate leaves in SistemaTCE when it answers true. The rows also fix
    // the limits between exercises: SIMAM for PR starts in 2012, and AL changes from SICAP in 2021
    // to SIAP in 2022 under the same predicate.
    struct Caso {
        const char* est;
        const char* mexer;
        const char* nome;
        bool (*predicado)();
        bool esperado;
        const char* sistema;
    } casos[] = {
        {"PA", "2025", "Usa_ECONTAS", Usa_ECONTAS, true, "ECONTAS"},
        {"pa", "2025", "Usa_ECONTAS", Usa_ECONTAS, true, "ECONTAS"},
        {"MS", "2025", "Usa_ECONTAS", Usa_ECONTAS, false, ""},
        {"PR", "2011", "Usa_SIMAM", Usa_SIMAM, false, ""},
        {"PR", "2012", "Usa_SIMAM", Usa_SIMAM, true, "SIMAM"},
        {"TO", "2025", "Usa_SICAP", Usa_SICAP, true, "SICAP"},
        {"AL", "2021", "Usa_SICAP_AL", Usa_SICAP_AL, true, "SICAP"},
        {"AL", "2022", "Usa_SICAP_AL", Usa_SICAP_AL, true, "SIAP"},
        {"TO", "2021", "Usa_SICAP_AL", Usa_SICAP_AL, false, ""},
        {"PE", "2025", "Usa_SAGRES_PE", Usa_SAGRES_PE, true, "SAGRES"},
        {"PI", "2025", "Usa_SAGRES_PI", Usa_SAGRES_PI, true, "SAGRES"},
        {"SE", "2025", "Usa_SAGRES_SE", Usa_SAGRES_SE, true, "SAGRES"},
        {"PE", "2025", "Usa_SAGRES_SE", Usa_SAGRES_SE, false, ""},
        {"MG", "2025", "Usa_SICOM", Usa_SICOM, true, "SICOM"},
        {"mg", "2025", "Usa_SICOM", Usa_SICOM, false, ""},
        {"mt", "2025", "Usa_APLIC", Usa_APLIC, true, "APLIC"},
        {"RS", "2025", "Usa_SIAPC", Usa_SIAPC, true, "SIAPC"},
        {"RO", "2025", "Usa_SIGAP", Usa_SIGAP, true, "SIGAP"},
        {"CE", "2025", "Usa_SIM", Usa_SIM, true, "SIM"},
        {"GO", "2025", "Usa_SIM", Usa_SIM, false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " " + c.est + " " + c.mexer);
        Cliente(QString::fromLatin1(c.est), QString::fromLatin1(c.mexer));
        // A predicate that answers false does not set the name. Without this reset the name left
        // by the case before would show up where the empty text is expected.
        SistemaTCE.clear();
        EXPECT_EQ(c.predicado(), c.esperado);
        EXPECT_EQ(SistemaTCE, QString::fromLatin1(c.sistema));
    }

    Cliente(QStringLiteral("MS"), QStringLiteral("2025"), QStringLiteral("S"));
    // Usa_PCASP is the exception among the predicates: it answers from the client's PCASP flag and
    // leaves the audit system's name as it was.
    SistemaTCE = QStringLiteral("SIM");
    EXPECT_TRUE(Usa_PCASP());
    EXPECT_EQ(SistemaTCE, QStringLiteral("SIM"));
    Cliente(QStringLiteral("MS"), QStringLiteral("2025"), QStringLiteral("N"));
    EXPECT_FALSE(Usa_PCASP());
}

TEST_P(PCASPBanco, PredicatesReadTheSessionsClientRow)
{
    Abre(kPrincipalMulti, false);
    Sessao(2);
    EXPECT_TRUE(Usa_SICOM());
    // Only the session is defined again, with no FechaCliente, so DefineSessao has to make the
    // data module read the client row of the new number.
    Sessao(1);
    EXPECT_FALSE(Usa_SICOM());
    EXPECT_TRUE(Usa_PCASP());
}

TEST_P(PCASPBanco, UsaFonro)
{
    Abre(kPrincipal, false);
    Sessao();
    // For several states the pairs of rows sit on both sides of the first exercise with FONRO: PI
    // 2020, PE 2021, AL 2022 and MG 2023. MT is true in 2013 without PCASP but false in 2014
    // without it, even with the parameter at 'S'.
    struct Caso {
        const char* est;
        const char* mexer;
        const char* pcasp;
        const char* parametro;
        bool esperado;
    } casos[] = {
        {"MT", "2025", "S", "", true},   {"MT", "2013", "N", "", true},   {"MT", "2014", "N", "S", false},
        {"GO", "2025", "S", "S", true},  {"GO", "2025", "S", "N", false}, {"RO", "2010", "N", "", true},
        {"PA", "2010", "N", "", true},   {"rs", "2010", "N", "", true},   {"PI", "2019", "S", "", false},
        {"PI", "2020", "S", "", true},   {"PE", "2020", "S", "", false},  {"PE", "2021", "S", "", true},
        {"SE", "2010", "S", "", true},   {"CE", "2010", "S", "", true},   {"AL", "2021", "S", "", false},
        {"AL", "2022", "S", "", true},   {"MG", "2022", "S", "", false},  {"MG", "2023", "S", "", true},
        {"MS", "2025", "S", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.est) + " " + c.mexer + " " + c.pcasp + " " + c.parametro);
        Cliente(QString::fromLatin1(c.est), QString::fromLatin1(c.mexer), QString::fromLatin1(c.pcasp));
        // The hook set in SetUp reads this member when it is called, so changing it between cases
        // needs no new hook.
        habilFonro = QString::fromLatin1(c.parametro);
        EXPECT_EQ(dmPCASP().Usa_Fonro(), c.esperado);
    }
}

TEST_P(PCASPBanco, AtivaNivelDetalha)
{
    Abre(kPrincipal, false);
    Sessao();
    // The five rows separate the two ways to qualify. An amount above zero is enough (1500 and 3),
    // and so is credit 'OR' with an amount of zero; 'SU' with zero or with a null amount is
    // refused.
    conexao->execute(QStringLiteral(
        "INSERT INTO DESDIS (PK_DESDIS, FICHA, DOTAC, CREDITO) VALUES (1, '10', 1500.00, 'SU')"));
    conexao->execute(QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, FICHA, DOTAC, CREDITO) VALUES (2, '11', 0, 'OR')"));
    conexao->execute(QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, FICHA, DOTAC, CREDITO) VALUES (3, '12', 0, 'SU')"));
    conexao->execute(QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, FICHA, DOTAC, CREDITO) VALUES (4, '13', NULL, 'SU')"));
    // The doubled quote in the SQL stores the ficha as 1'4. The lookup for it has to succeed, so
    // the quote must reach the database as data.
    conexao->execute(QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, FICHA, DOTAC, CREDITO) VALUES (5, '1''4', 3, 'SU')"));
    struct Caso {
        const char* est;
        const char* nivel;
        const char* ficha;
        bool esperado;
    } casos[] = {
        {"MT", "M", "10", true},  {"MT", "M", "11", true}, {"MT", "M", "12", false}, {"MT", "M", "13", false},
        {"MT", "M", "1'4", true}, {"MT", "N", "10", false}, {"MS", "M", "10", false}, {"mt", "M", "10", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.est) + " " + c.nivel + " " + c.ficha);
        Cliente(QString::fromLatin1(c.est), QStringLiteral("2025"));
        // Runs after Cliente has closed the client row and before anything reads it again, so the
        // level is seen without another FechaCliente.
        conexao->execute(QStringLiteral("UPDATE CADCLI SET TCEMT_NIVELDETALHA = :N"),
                         {{QStringLiteral("N"), QString::fromLatin1(c.nivel)}});
        EXPECT_EQ(dmPCASP().AtivaNivelDetalha(QString::fromLatin1(c.ficha)), c.esperado);
    }
}

// --- version check -------------------------------------------------------------------------------

TEST_P(PCASPBanco, TabdefScriptBelowTheMinimum)
{
    Abre(kPrincipal, false);
    Sessao();
    // One below the minimum of 18618, the nearest value that must be refused.
    conexao->execute(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = 18617"));
    // The argument decides only whether the warning is shown. The answer is the same in both
    // calls.
    EXPECT_FALSE(dmPCASP().TABDEF_OK_PCASP(false));
    EXPECT_TRUE(mensagens.empty());
    EXPECT_FALSE(dmPCASP().TABDEF_OK_PCASP(true));
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].tipo, TipoMensagemPCASP::Aviso);
    EXPECT_EQ(mensagens[0].texto,
              QStringLiteral("Para utilizar essa versão do contas será necessário ATUALIZAR O TABDEF no mínimo para o "
                             "script 18618 !\nO script atual do seu banco de dados é 18617.\nO módulo será finalizado."));
}

TEST_P(PCASPBanco, TabdefChartEventsVersion)
{
    Abre(kPrincipal);
    Sessao();
    // Exactly the minimum, which has to pass so that the checks below reach the chart's version.
    conexao->execute(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = 18618"));

    Cliente(QStringLiteral("MS"), QStringLiteral("2025"), QStringLiteral("N"));
    conexaoPCASP->execute(QStringLiteral("UPDATE VERSAO SET NROVERSAO = 1"));
    EXPECT_TRUE(dmPCASP().TABDEF_OK_PCASP(true)); // no PCASP: the chart is not asked
    EXPECT_TRUE(mensagens.empty());

    Cliente(QStringLiteral("MS"), QStringLiteral("2025"), QStringLiteral("S"));
    // The chart's version is still 1 from above. Only the PCASP flag has changed, and that alone
    // turns the answer to false.
    EXPECT_FALSE(dmPCASP().TABDEF_OK_PCASP(false));
    EXPECT_TRUE(mensagens.empty());
    conexaoPCASP->execute(QStringLiteral("UPDATE VERSAO SET NROVERSAO = 2622"));
    EXPECT_FALSE(dmPCASP().TABDEF_OK_PCASP(true));
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].tipo, TipoMensagemPCASP::Aviso);
    EXPECT_EQ(mensagens[0].texto,
              QStringLiteral("Para utilizar esse módulo! É necessário ATUALIZAR OS \"Eventos Contábeis\" no mínimo para a "
                             "Versão 8.21.0.2623 !\nA versão atual é 8.21.0.2622.\nO módulo será finalizado!"));
    // The check closes the chart connection when it is done. The next statement runs on that same
    // connection, which therefore has to open again on use.
    EXPECT_FALSE(conexaoPCASP->connected());

    conexaoPCASP->execute(QStringLiteral("UPDATE VERSAO SET NROVERSAO = 2623"));
    mensagens.clear();
    EXPECT_TRUE(dmPCASP().TABDEF_OK_PCASP(true));
    EXPECT_TRUE(mensagens.empty());
}

TEST_P(PCASPBanco, TabdefWithTheChartDatabaseUnreachable)
{
    Abre(kPrincipal, false);
    // Well above the script minimum, so the first check passes and the unreachable chart is what
    // fails.
    conexao->execute(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = 20000"));
    ConnectionParams p = conexao->params();
    p.database = m_principal->databaseText() + QStringLiteral(".nao-existe");
    Connection ausente(p);
    dmPCASP().DefineSessao(conexao.get(), &ausente, -1);
    // The message appears although the argument is false, and its kind is Informacao. An
    // unreachable chart is reported in either case, unlike an old version.
    EXPECT_FALSE(dmPCASP().TABDEF_OK_PCASP(false));
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].tipo, TipoMensagemPCASP::Informacao);
    // This text has a blank before 2623 and does not name a current version, since none could be
    // read. It differs from the warning for an old version.
    EXPECT_EQ(mensagens[0].texto,
              QStringLiteral("Para utilizar a versão desse módulo! É necessário ATUALIZAR O \"Eventos Contábeis\" no "
                             "mínimo para a Versão 8.21.0. 2623 !\nO módulo será finalizado!"));
}

// --- account conditions --------------------------------------------------------------------------

class PCASPFiltro : public PCASPBanco {
protected:
    // Installs a mock as the data module's service and also returns it, so a test can change an
    // answer afterwards. NiceMock keeps gMock from printing warnings about calls that have no
    // expectation.
    std::shared_ptr<NiceMock<MockPCASP>> Servico(int niveis, bool natureza2018, const char* ufReceita = "SE",
                                                 const char* ufDespesa = "SE")
    {
        auto m = std::make_shared<NiceMock<MockPCASP>>();
        ON_CALL(*m, GetNiveisReceita()).WillByDefault(Return(niveis));
        ON_CALL(*m, UtilizaNaturezaReceita2018()).WillByDefault(Return(natureza2018));
        ON_CALL(*m, GetUFReceita()).WillByDefault(Return(QString::fromLatin1(ufReceita)));
        ON_CALL(*m, GetUFDespesa()).WillByDefault(Return(QString::fromLatin1(ufDespesa)));
        dmPCASP().PCASP_OBJ = m;
        return m;
    }

    QString Filtro(const char* tipo, const char* tpfiltro, const QString& codigo, const QString& ficha = QString())
    {
        return dmPCASP().RETORNA_FILTRO_PCASP(QString::fromLatin1(tipo), QString::fromLatin1(tpfiltro), codigo, ficha);
    }
};

TEST_P(PCASPFiltro, RevenueCodeIsCutByTheLevelsOfTheRevenueStructure)
{
    Abre(kPrincipal);
    Sessao();
    Cliente(QStringLiteral("SE"), QStringLiteral("2025"));
    // The code has 16 digits without its dots, and the expected values follow its length: 16, 14,
    // 12 and 10, two digits less for each level dropped, until the eight digits 11125001 give
    // '4112%'. The 2018 structure is always one step shorter, so 11 levels with it match 10 levels
    // without it.
    struct Caso {
        int niveis;
        bool natureza2018;
        const char* esperado;
    } casos[] = {
        {11, true, "/*CONTA*/ = '14' "}, {11, false, "/*CONTA*/ = '16' "}, {10, true, "/*CONTA*/ = '12' "},
        {10, false, "/*CONTA*/ = '14' "}, {9, true, "/*CONTA*/ = '10' "},  {9, false, "/*CONTA*/ = '12' "},
        {8, true, "/*CONTA*/ LIKE '4112%' "}, {8, false, "/*CONTA*/ = '10' "}, {7, false, "/*CONTA*/ LIKE '4112%' "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.niveis) + (c.natureza2018 ? " 2018" : " old"));
        Servico(c.niveis, c.natureza2018);
        EXPECT_EQ(Filtro("R", "V", QStringLiteral("1.1.1.2.50.0.1.00.00.00.00")), QString::fromLatin1(c.esperado));
    }
    EXPECT_TRUE(mensagens.empty());
    // Each lookup closes the chart connection when it ends, as the version check does.
    EXPECT_FALSE(conexaoPCASP->connected());
}

TEST_P(PCASPFiltro, RevenueConditionsAndAccounts)
{
    Abre(kPrincipal);
    Sessao();
    Servico(8, true);
    Cliente(QStringLiteral("SE"), QStringLiteral("2025"));
    EXPECT_EQ(Filtro("R", "C", QStringLiteral("1.1.1.2.50.0.1")), QStringLiteral("/*CONTA*/ LIKE '1121%' "));
    // FPM: no stored variation condition (null) and an empty competence one: the accounts serve.
    EXPECT_EQ(Filtro("R", "V", QStringLiteral("1.7.1.8.51.0.1")), QStringLiteral("/*CONTA*/ LIKE '452110100' "));
    // Filter type 'C' reads the competence side and 'V' the variation side, so the same code leads
    // to two different accounts.
    EXPECT_EQ(Filtro("R", "C", QStringLiteral("1.7.1.8.51.0.1")), QStringLiteral("/*CONTA*/ LIKE '113610100' "));
    // Unknown code, blank code, unknown filter type, unknown kind: empty, no message.
    EXPECT_EQ(Filtro("R", "V", QStringLiteral("9.9.9.9")), QString());
    EXPECT_EQ(Filtro("R", "V", QStringLiteral("   ")), QString());
    EXPECT_EQ(Filtro("R", "X", QStringLiteral("1.1.1.2.50.0.1")), QString());
    EXPECT_EQ(Filtro("Q", "V", QStringLiteral("1.1.1.2.50.0.1")), QString());
    // A quote in the code is quoted, not spliced.
    EXPECT_EQ(Filtro("R", "V", QStringLiteral("1'1")), QString());
    // Finding nothing is a normal answer with an empty text. Messages are kept for failures.
    EXPECT_TRUE(mensagens.empty());
}

TEST_P(PCASPFiltro, DeductorRevenueFrom2023)
{
    Abre(kPrincipal);
    Sessao();
    Servico(8, true);
    const QString codigo = QStringLiteral("1321.04.1.1");
    Cliente(QStringLiteral("SE"), QStringLiteral("2023"));
    // The special account needs both the 2023 exercise and this ficha. With ficha 9810001, or with
    // exercise 2022, the stored condition '4451%' is used. The leading blank belongs to the
    // expected text.
    EXPECT_EQ(Filtro("R", "V", codigo, QStringLiteral("9910001")), QStringLiteral(" /*CONTA*/ LIKE '46511%' "));
    EXPECT_EQ(Filtro("R", "V", codigo, QStringLiteral("9810001")), QStringLiteral("/*CONTA*/ LIKE '4451%' "));
    Cliente(QStringLiteral("SE"), QStringLiteral("2022"));
    EXPECT_EQ(Filtro("R", "V", codigo, QStringLiteral("9910001")), QStringLiteral("/*CONTA*/ LIKE '4451%' "));
}

TEST_P(PCASPFiltro, ExpenseNatureKeyByAuditSystem)
{
    Abre(kPrincipal);
    Sessao();
    // The state is given twice: here for the service, which tells where the chart rows are found,
    // and in the client row, which decides how the code is cut.
    Servico(8, true, "SE", "SE");
    Cliente(QStringLiteral("SE"), QStringLiteral("2025"));
    const QString se = QStringLiteral("3.3.90.30.01.02");
    EXPECT_EQ(Filtro("D", "ED", se), QStringLiteral("/*CONTA*/ LIKE '3311%' "));
    EXPECT_EQ(Filtro("D", "EC", se), QStringLiteral("/*CONTA*/ LIKE '2131%' "));
    // The types ED and EC return a condition with the marker, while DD and CD return the bare
    // account number.
    EXPECT_EQ(Filtro("D", "DD", se), QStringLiteral("331110100"));
    EXPECT_EQ(Filtro("D", "CD", se), QStringLiteral("213110100"));
    EXPECT_EQ(Filtro("D", "XX", se), QString());

    // RS keeps the whole code.
    Servico(8, true, "RS", "RS");
    Cliente(QStringLiteral("RS"), QStringLiteral("2025"));
    EXPECT_EQ(Filtro("D", "DD", QStringLiteral("3.3.90.30.01.02.03")), QStringLiteral("331110200"));
    // The lookup asks the audit-system predicates on its way, so SistemaTCE keeps the name of the
    // one that matched.
    EXPECT_EQ(SistemaTCE, QStringLiteral("SIAPC"));
    // SE with the same code is cut and finds nothing under RS.
    Cliente(QStringLiteral("SE"), QStringLiteral("2025"));
    // The mock still answers RS and only the client row has changed, so the empty result comes
    // from the shorter key alone.
    EXPECT_EQ(Filtro("D", "DD", QStringLiteral("3.3.90.30.01.02.03")), QString());
    EXPECT_TRUE(mensagens.empty());
    EXPECT_FALSE(conexaoPCASP->connected());
}

TEST_P(PCASPFiltro, ErrorGivesAnEmptyTextAndAMessage)
{
    Abre(kPrincipal);
    Sessao();
    auto m = Servico(8, true);
    // Set after Servico has installed the mock; for the same call the latest ON_CALL wins over the
    // default of 8.
    ON_CALL(*m, GetNiveisReceita()).WillByDefault([]() -> int { throw EPCASP(QStringLiteral("falha na consulta dos níveis")); });
    Cliente(QStringLiteral("SE"), QStringLiteral("2025"));
    EXPECT_EQ(Filtro("R", "V", QStringLiteral("1.1.1.2.50.0.1")), QString());
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].tipo, TipoMensagemPCASP::Informacao);
    EXPECT_EQ(mensagens[0].texto, QStringLiteral("Não foi possível retornar o filtro do PCASP."));
    // The connection is closed on the failure path as well, not only after a successful lookup.
    EXPECT_FALSE(conexaoPCASP->connected());
}

// --- datasets ------------------------------------------------------------------------------------

TEST_P(PCASPBanco, ValidExpenseNaturesAndTheCourtsChart)
{
    Abre(kPrincipalMulti, false);
    // Each of the five rows tests one part of the filter: a null EXCLUIDO counts as not excluded,
    // 'N' is kept, and the other three drop out for being invalid, excluded or of another
    // database.
    conexao->execute(QStringLiteral("INSERT INTO TABCATEC (CATEC, DB, NOME, TIPO_CAT, VALIDO, EXCLUIDO) "
                                    "VALUES ('33903001', 2, 'Combustíveis', 'A', 'S', NULL)"));
    conexao->execute(QStringLiteral("INSERT INTO TABCATEC (CATEC, DB, NOME, TIPO_CAT, VALIDO, EXCLUIDO) "
                                    "VALUES ('33903002', 2, 'Alimentos', 'A', 'S', 'N')"));
    conexao->execute(QStringLiteral("INSERT INTO TABCATEC (CATEC, DB, NOME, TIPO_CAT, VALIDO, EXCLUIDO) "
                                    "VALUES ('33903003', 2, 'Inválida', 'A', 'N', NULL)"));
    conexao->execute(QStringLiteral("INSERT INTO TABCATEC (CATEC, DB, NOME, TIPO_CAT, VALIDO, EXCLUIDO) "
                                    "VALUES ('33903004', 2, 'Excluída', 'A', 'S', 'S')"));
    conexao->execute(QStringLiteral("INSERT INTO TABCATEC (CATEC, DB, NOME, TIPO_CAT, VALIDO, EXCLUIDO) "
                                    "VALUES ('33903005', 1, 'Outra base', 'A', 'S', NULL)"));
    conexao->execute(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, DB, TITCO) VALUES ('111110100', 2, 'Caixa')"));
    conexao->execute(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, DB, TITCO) VALUES ('111110200', 1, 'Bancos')"));
    Sessao(2);

    TdmPCASP& dm = dmPCASP();
    // The dataset is opened after Sessao(2), because the session's number becomes part of its SQL.
    dm.AbreCdsValidaCatec();
    Query& catec = dm.CdsValidaCatec();
    EXPECT_EQ(catec.SQL(), QStringLiteral("select catec, nome, TIPO_CAT from tabcatec where valido = 'S' and "
                                          "coalesce(excluido, 'N') <> 'S'   AND DB = 2 "));
    QStringList codigos;
    for (catec.First(); !catec.Eof(); catec.Next())
        codigos << catec.FieldByName(QStringLiteral("CATEC")).AsString();
    // The select has no ORDER BY, so the order of the rows is not fixed and the codes are sorted
    // before they are compared.
    codigos.sort();
    EXPECT_EQ(codigos, (QStringList{QStringLiteral("33903001"), QStringLiteral("33903002")}));
    EXPECT_TRUE(catec.FieldByName(QStringLiteral("CATEC")).Required);
    EXPECT_TRUE(catec.FieldByName(QStringLiteral("NOME")).Required);

    dm.AbreCDSCONPLA_TCE();
    Query& conpla = dm.CDSCONPLA_TCE();
    // The row of database 1 is filtered out. The ASSERT also ensures that the edit further down
    // works on the intended account.
    ASSERT_EQ(conpla.RecordCount(), 1);
    EXPECT_EQ(conpla.FieldByName(QStringLiteral("TITCO")).AsString(), QStringLiteral("Caixa"));
    EXPECT_TRUE(conpla.FieldByName(QStringLiteral("BALCO")).Required);

    // A change the database refuses is shown and stays pending for correction.
    catec.First();
    catec.Edit();
    // 300 characters are more than the database accepts for the name. Post still succeeds, because
    // it only changes the dataset; the refusal comes when the change is applied.
    catec.FieldByName(QStringLiteral("NOME")).SetAsString(QString(300, u'x'));
    catec.Post();
    EXPECT_EQ(dm.AplicaCdsValidaCatec(), 0);
    EXPECT_EQ(errosBanco.size(), 1);
    EXPECT_TRUE(catec.UpdatesPending());

    conpla.Edit();
    conpla.FieldByName(QStringLiteral("TITCO")).SetAsString(QStringLiteral("Caixa Geral"));
    conpla.Post();
    EXPECT_EQ(dm.AplicaCDSCONPLA_TCE(), 1);
    // Reads the title back with a separate statement, so the value comes from the database and not
    // from the dataset's own copy.
    EXPECT_EQ(dbvalue::toString(conexao->selectOne(QStringLiteral("select TITCO from CONPLA_TCE where BALCO = '111110100'"))
                                    .values.at(0)),
              QStringLiteral("Caixa Geral"));
}

INSTANTIATE_TEST_SUITE_P(Modos, PCASPBanco, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
// The derived fixture is a test suite of its own and does not inherit the instantiation above.
// Without this line its tests would be defined but have no modes to run in.
INSTANTIATE_TEST_SUITE_P(Modos, PCASPFiltro, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
