/*
 * Drives TPCASP through a fake data access that serves canned rows and records the SQL text it
 * receives, so a test can check both the answer and the statements behind it. The constructor
 * reads the client row and the state's chart flags; usage and MG source questions then build on
 * that state. A test fills the fake before it creates the object, since the constructor already
 * queries it. Later tests cover copying with Assign, the default-constructed object and the
 * hand-over to the current-account column dispatcher.
 */
#include "FakeDataAccess.h"
#include "MockPCASP.h"
#include "PCASPTesteConfig.h"
#include "ServicoTeste.h"

#include "pcasp/TPCASP.h"
#include "pcasp/contacorrente/CamposContaCorrente.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The fake's flags are what the ESTADOS_PCASP query returns, in the order revenue, expense, chart.
// Leaving them out means the state has no row there, which is different from a row of three "N".
// The fake is shared, so a test can still change its fields before construction and read its
// recorded statements afterwards.
std::shared_ptr<FakeDataAccess> Acesso(std::optional<std::array<QString, 3>> flags = std::nullopt)
{
    auto a = std::make_shared<FakeDataAccess>();
    a->flags = flags;
    return a;
}

// A flag "S" normally selects "SP" and any other value the state itself, item by item: PB in 2014
// with S, N, N gives SP, PB, PB. Some states override this by year. MA moves from SP to its own
// chart in 2020 and RJ in 2025, whatever the flags say, while RR, PI and PB are on SP in 2013. PE
// in 2013 has just its chart forced to SP, and its revenue and expense still follow the flags.
TEST(TPCASP, CarregaUFPadraoStateRules)
{
    // The last column is kept apart from the chart state. SP with N, N, N resolves to "SP" yet
    // reports false, and with S, S, S it reports true, so comparing the chart state with "SP"
    // can't replace the boolean. The AP row has no flags and stays on its own state, and the MS
    // row shows that a lower-case "s" doesn't count as "S".
    struct Caso {
        const char* est;
        const char* ano;
        std::optional<std::array<QString, 3>> flags;
        const char* receita;
        const char* despesa;
        const char* plano;
        bool padrao;
    } casos[] = {
        {"MA", "2019", Flags("N", "N", "N"), "SP", "SP", "SP", true},
        {"MA", "2020", Flags("S", "S", "S"), "MA", "MA", "MA", false},
        {"RJ", "2024", Flags("N", "N", "N"), "SP", "SP", "SP", true},
        {"RJ", "2025", Flags("S", "S", "S"), "RJ", "RJ", "RJ", false},
        {"RR", "2013", Flags("N", "N", "N"), "SP", "SP", "SP", true},
        {"RR", "2014", Flags("N", "N", "N"), "RR", "RR", "RR", false},
        {"PI", "2013", std::nullopt, "SP", "SP", "SP", true},
        {"PB", "2013", Flags("N", "N", "N"), "SP", "SP", "SP", true},
        {"PB", "2014", Flags("S", "N", "N"), "SP", "PB", "PB", false},
        {"PE", "2013", Flags("N", "S", "N"), "PE", "SP", "SP", true},
        {"PE", "2014", Flags("N", "S", "N"), "PE", "SP", "PE", false},
        {"GO", "2025", Flags("S", "N", "S"), "SP", "GO", "SP", true},
        {"SP", "2025", Flags("N", "N", "N"), "SP", "SP", "SP", false},
        {"SP", "2025", Flags("S", "S", "S"), "SP", "SP", "SP", true},
        {"AP", "2025", std::nullopt, "AP", "AP", "AP", false},
        {"MS", "2025", Flags("s", "s", "s"), "MS", "MS", "MS", false},
        // The year is converted only by the rules that need it.
        {"GO", "ano", Flags("N", "S", "N"), "GO", "SP", "GO", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.est) + " " + c.ano);
        auto acesso = Acesso(c.flags);
        // Database number -1 means none was given. The object is rebuilt for each case because the
        // flags are read during construction.
        TPCASP p(QString::fromLatin1(c.est), QString::fromLatin1(c.ano), acesso, -1);
        EXPECT_EQ(p.GetUFReceita(), QString::fromLatin1(c.receita));
        EXPECT_EQ(p.GetUFDespesa(), QString::fromLatin1(c.despesa));
        EXPECT_EQ(p.GetUFPlano(), QString::fromLatin1(c.plano));
        EXPECT_EQ(p.GetUtilizaPlanoPadrao(), c.padrao);
        // A fatal check, because at(0) below needs the list to hold a statement. It also pins that
        // the three flags come from a single query.
        ASSERT_EQ(acesso->sqlPCASP.size(), 1);
        EXPECT_EQ(acesso->sqlPCASP.at(0),
                  QStringLiteral("select UTILIZA_RECEITA_PADRAO,UTILIZA_DESPESA_PADRAO,UTILIZA_PLANO_PADRAO from "
                                 "ESTADOS_PCASP where uf = '")
                      + QString::fromLatin1(c.est) + u'\'');
        // One disconnect is counted once construction is over, so the chart connection isn't held
        // open between questions.
        EXPECT_EQ(acesso->desconectas, 1);
    }
}

// These four states have a rule that compares the year, so "20x0" has to be converted and
// std::invalid_argument escapes from the constructor. The GO case with year "ano" in the table
// above is the counterpart: no rule looks at its year and construction succeeds.
TEST(TPCASP, NonNumericYearRaisesWhereAStateRuleNeedsIt)
{
    for (const char* est : {"MA", "RJ", "RR", "PE"})
        EXPECT_THROW(TPCASP(QString::fromLatin1(est), QStringLiteral("20x0"), Acesso(), -1), std::invalid_argument)
            << est;
}

// The quote is doubled inside the SQL literal, so X' is sent as 'X''': opening quote, X, two
// quotes for one, closing quote. The doubling is confined to the statement, and the object keeps
// the plain X' as its chart state.
TEST(TPCASP, StateWithAQuoteIsQuotedInTheStatement)
{
    auto acesso = Acesso();
    TPCASP p(QStringLiteral("X'"), QStringLiteral("2025"), acesso, -1);
    EXPECT_TRUE(acesso->sqlPCASP.at(0).endsWith(QStringLiteral("where uf = 'X'''")));
    EXPECT_EQ(p.GetUFPlano(), QStringLiteral("X'"));
}

// With two client rows and no database number the object can't tell which client is meant, so
// construction ends in EPCASP.
TEST(TPCASP, WithoutDatabaseNumberMoreThanOneClientRowIsRefused)
{
    auto acesso = Acesso();
    acesso->qtdCadcli = 2;
    try {
        TPCASP p(QStringLiteral("MS"), QStringLiteral("2025"), acesso, -1);
        // FAIL records the failure and returns from the test, so the checks below run just when
        // the expected exception was caught.
        FAIL() << "created";
    } catch (const EPCASP& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Necessário informar o DB no construtor da classe “TPCASP” do Projeto!"));
    }
    // The count is the first statement, and the refusal comes before the client's own row or the
    // chart database is touched. Moving the count later would break both checks.
    EXPECT_EQ(acesso->sqlPrincipal, QStringList{QStringLiteral("select count(CGC) from cadcli ")});
    EXPECT_TRUE(acesso->sqlPCASP.isEmpty());
}

// When the count raises no objection, the client row is read without a WHERE clause and the number
// stays -1 instead of being filled in from the row. The recorded texts are compared whole,
// trailing space included.
TEST(TPCASP, OneClientRowWithoutDatabaseNumberAddsNoCondition)
{
    auto acesso = Acesso();
    TPCASP p(QStringLiteral("MS"), QStringLiteral("2025"), acesso, -1);
    EXPECT_EQ(acesso->sqlPrincipal, (QStringList{QStringLiteral("select count(CGC) from cadcli "),
                                                 QStringLiteral("select pcasp from cadcli ")}));
    EXPECT_EQ(p.DB(), -1);
}

// Five client rows would be refused without a number. With database 3 the count isn't asked at
// all, and the WHERE clause picks the row. The spaces around the clause are part of the compared
// text.
TEST(TPCASP, DatabaseNumberSkipsTheCountAndFiltersTheClient)
{
    auto acesso = Acesso();
    acesso->qtdCadcli = 5;
    TPCASP p(QStringLiteral("MS"), QStringLiteral("2025"), acesso, 3);
    EXPECT_EQ(acesso->sqlPrincipal, QStringList{QStringLiteral("select pcasp from cadcli   WHERE DB = 3 ")});
}

// Just the exact text "S" switches the chart on. A missing value counts as off and raises no
// error.
TEST(TPCASP, PCASPFlagIsACaseSensitiveS)
{
    struct Caso {
        std::optional<QString> pcasp;
        bool ativo;
    } casos[] = {{QStringLiteral("S"), true}, {QStringLiteral("s"), false}, {QStringLiteral("N"), false},
                 {std::nullopt, false}};
    for (const Caso& c : casos) {
        auto acesso = Acesso();
        acesso->pcasp = c.pcasp;
        TPCASP p(QStringLiteral("MS"), QStringLiteral("2025"), acesso, 1);
        EXPECT_EQ(p.PCASPAtivo(), c.ativo) << c.pcasp.value_or(QStringLiteral("<none>")).toStdString();
    }
}

// The year is tested first: from 2023 the three-column expression applies even to the configured
// registration number. From 2018 to 2022 the SUBSTRING form applies to everyone. Up to 2017 the
// two-column form is kept for a client whose CGC equals the configured number, and other clients
// get the SUBSTRING form.
TEST(TPCASP, MGSourceExpression)
{
    const QString antiga = QStringLiteral(" CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo ");
    const QString tres = QStringLiteral(" CONDIA_TCE.fonINDUSO||CONDIA_TCE.fonGRUPO||CONDIA_TCE.foncodigo ");
    const QString substring = QStringLiteral(
        "SUBSTRING(LPAD(nullif(CONDIA_TCE.foncodigo, ''), 2, '0') from 2 for 1) || "
        "SUBSTRING(LPAD(nullif(CONDIA_TCE.vingrupo, ''), 3, '0') from 2 for 2)");
    const QString outro = QStringLiteral("11.111.111/0001-11");
    struct Caso {
        const char* ano;
        QString cgc;
        QString configurado;
        QString esperado;
    } casos[] = {
        {"2023", outro, kCNPJFonteMG, tres},
        {"2026", kCNPJFonteMG, kCNPJFonteMG, tres},
        {"2022", outro, kCNPJFonteMG, substring},
        {"2018", kCNPJFonteMG, kCNPJFonteMG, substring},
        {"2017", kCNPJFonteMG, kCNPJFonteMG, antiga},
        {"2016", kCNPJFonteMG, kCNPJFonteMG, antiga},
        {"2017", outro, kCNPJFonteMG, substring},
        // No number configured: the rule never applies, not even for an empty CGC.
        {"2017", QString(), QString(), substring},
        {"2017", kCNPJFonteMG, QString(), substring},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ano) + " " + c.cgc.toStdString() + " / " + c.configurado.toStdString());
        auto acesso = Acesso();
        acesso->cgc = c.cgc;
        TPCASP p(QStringLiteral("MG"), QString::fromLatin1(c.ano), acesso, 2, c.configurado);
        EXPECT_EQ(p.FiltroFonte(), c.esperado);
        // The CGC is the last thing read from the main database, and it's read even for 2023 and
        // 2026, where the expression doesn't depend on it.
        EXPECT_EQ(acesso->sqlPrincipal.last(), QStringLiteral("select cgc from cadcli   WHERE DB = 2 "));
    }
}

// The state comparison is case sensitive, so "mg" is treated like any other state. The matching
// CGC and the year 2017 would select an expression for MG; here the expression is empty and the
// CGC query is never sent.
TEST(TPCASP, SourceExpressionIsEmptyForOtherStates)
{
    for (const char* est : {"MS", "SP", "mg"}) {
        auto acesso = Acesso();
        acesso->cgc = kCNPJFonteMG;
        TPCASP p(QString::fromLatin1(est), QStringLiteral("2017"), acesso, -1, kCNPJFonteMG);
        EXPECT_TRUE(p.FiltroFonte().isEmpty()) << est;
        EXPECT_EQ(acesso->Contagem(acesso->sqlPrincipal, QStringLiteral("select cgc")), 0) << est;
    }
}

// The chart is in use from the state's initial exercise on, that year included: with 2014 stored,
// 2014 answers true and 2013 false. A missing or empty initial exercise sets no lower limit. PA in
// 2014 with the client flag "S" is answered true without a query, although its stored initial
// exercise is 2015; with the flag "N" the query is sent and the answer is false.
TEST(TPCASP, UtilizaPcaspIsAskedOnceAndCached)
{
    struct Caso {
        const char* est;
        const char* ano;
        std::optional<QString> pcasp;
        std::optional<QString> exercInicial;
        bool esperado;
        int consultas;
    } casos[] = {
        {"MS", "2025", QStringLiteral("S"), QStringLiteral("2014"), true, 1},
        {"MS", "2014", QStringLiteral("S"), QStringLiteral("2014"), true, 1},
        {"MS", "2013", QStringLiteral("S"), QStringLiteral("2014"), false, 1},
        {"PA", "2014", QStringLiteral("S"), QStringLiteral("2015"), true, 0},
        {"PA", "2014", QStringLiteral("N"), QStringLiteral("2015"), false, 1},
        {"PA", "2015", QStringLiteral("S"), QStringLiteral("2015"), true, 1},
        {"AP", "2025", QStringLiteral("S"), std::nullopt, true, 1},
        {"AP", "2025", QStringLiteral("S"), QString(), true, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.est) + " " + c.ano);
        auto acesso = Acesso();
        acesso->pcasp = c.pcasp;
        acesso->exercInicial = c.exercInicial;
        TPCASP p(QString::fromLatin1(c.est), QString::fromLatin1(c.ano), acesso, -1);
        // Construction doesn't ask for the initial exercise; the first UtilizaPcasp call does, and
        // clears the pending state. That also holds for the PA case that needs no query.
        EXPECT_TRUE(p.ConsultaUtilizaPcaspPendente());
        EXPECT_EQ(p.UtilizaPcasp(), c.esperado);
        EXPECT_EQ(p.UtilizaPcasp(), c.esperado);
        EXPECT_FALSE(p.ConsultaUtilizaPcaspPendente());
        // The count is taken after two calls, so 1 proves that the second came from the cache. It
        // matches the whole statement because the flags query goes to the same list.
        EXPECT_EQ(acesso->Contagem(acesso->sqlPCASP, QStringLiteral("select exerc_inicial from ESTADOS_PCASP where uf = '")
                                                         + QString::fromLatin1(c.est) + u'\''),
                  c.consultas);
    }
}

// The 2018 revenue classification starts in 2018, but in 2019 for TO. The two TO rows for 2018 and
// 2019 fix that one-year delay.
TEST(TPCASP, UtilizaNaturezaReceita2018)
{
    struct Caso {
        const char* est;
        const char* ano;
        bool esperado;
    } casos[] = {{"TO", "2018", false}, {"TO", "2019", true}, {"MS", "2018", true}, {"MS", "2017", false},
                 {"TO", "2017", false}, {"SP", "2026", true}};
    for (const Caso& c : casos) {
        TPCASP p(QString::fromLatin1(c.est), QString::fromLatin1(c.ano), Acesso(), -1);
        EXPECT_EQ(p.UtilizaNaturezaReceita2018(), c.esperado) << c.est << " " << c.ano;
    }
    // MS has no year rule at construction, so the bad year is accepted there and surfaces when
    // this method converts it.
    TPCASP invalido(QStringLiteral("MS"), QStringLiteral("dois mil"), Acesso(), -1);
    EXPECT_THROW(invalido.UtilizaNaturezaReceita2018(), std::invalid_argument);
}

// Assign receives the pointer by reference and creates a TPCASP when it's empty. The source is
// given values that are easy to tell from defaults: flags S, N, S lead to SP, MG, SP, and the year
// 2017 with the configured number leads to the two-column source expression.
TEST(TPCASP, AssignIntoAnUnassignedReferenceMakesAnEqualObjectWithItsOwnEmptyCache)
{
    auto acesso = Acesso(Flags("S", "N", "S"));
    acesso->cgc = kCNPJFonteMG;
    acesso->exercInicial = QStringLiteral("2014");
    TPCASP origem(QStringLiteral("MG"), QStringLiteral("2017"), acesso, 4, kCNPJFonteMG);
    // The call matters for the end of the test, because it fills the cached answer before the copy
    // is made.
    ASSERT_TRUE(origem.UtilizaPcasp());
    FieldDef def;
    def.name = QStringLiteral("C");
    // The source's dataset gets a field and is opened, so that a shared or cloned dataset would
    // show up in the checks on the copy.
    origem.CdsNMSC()->AddFieldDef(def);
    origem.CdsNMSC()->CreateDataSet();

    std::shared_ptr<IPCASP> copia;
    origem.Assign(copia);
    ASSERT_TRUE(copia);
    // The created object has to be a TPCASP. The cast result is checked fatally because the lines
    // below dereference it.
    auto* c = dynamic_cast<TPCASP*>(copia.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Estado(), QStringLiteral("MG"));
    EXPECT_EQ(c->Exercicio(), QStringLiteral("2017"));
    EXPECT_EQ(c->DB(), 4);
    EXPECT_EQ(c->PCASPAtivo(), origem.PCASPAtivo());
    EXPECT_EQ(c->FiltroFonte(), QStringLiteral(" CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo "));
    EXPECT_EQ(c->GetUFReceita(), QStringLiteral("SP"));
    EXPECT_EQ(c->GetUFDespesa(), QStringLiteral("MG"));
    EXPECT_EQ(c->GetUFPlano(), QStringLiteral("SP"));
    EXPECT_TRUE(c->GetUtilizaPlanoPadrao());
    // The data access is shared between source and copy, while the dataset is a separate object
    // that starts closed.
    EXPECT_EQ(c->DataAccess(), origem.DataAccess());
    ASSERT_NE(c->CdsNMSC(), nullptr);
    EXPECT_NE(c->CdsNMSC(), origem.CdsNMSC());
    EXPECT_FALSE(c->CdsNMSC()->Active());
    // The cached answer is copied: the copy asks nothing.
    const int antes = acesso->sqlPCASP.size();
    EXPECT_TRUE(c->UtilizaPcasp());
    EXPECT_EQ(acesso->sqlPCASP.size(), antes);
}

// Here the target already exists as a default-constructed TPCASP, and Assign fills it. The source
// was never asked, so the pending state is carried over too.
TEST(TPCASP, AssignBeforeTheFirstUsageCheckLeavesTheCopyToAskOnce)
{
    auto acesso = Acesso();
    acesso->exercInicial = QStringLiteral("2030");
    TPCASP origem(QStringLiteral("MS"), QStringLiteral("2025"), acesso, -1);
    std::shared_ptr<IPCASP> copia = std::make_shared<TPCASP>();
    origem.Assign(copia);
    // The initial exercise 2030 lies after 2025, hence false. Asking twice with one recorded query
    // shows that a negative answer is cached like a positive one.
    EXPECT_FALSE(copia->UtilizaPcasp());
    EXPECT_FALSE(copia->UtilizaPcasp());
    EXPECT_EQ(acesso->Contagem(acesso->sqlPCASP, QStringLiteral("select exerc_inicial")), 1);
}

// A non-empty target of another class is neither replaced nor partly filled in silently: the call
// ends in EPCASP.
TEST(TPCASP, AssignIntoAnotherImplementationIsAnInvalidCast)
{
    TPCASP origem(QStringLiteral("MS"), QStringLiteral("2025"), Acesso(), -1);
    std::shared_ptr<IPCASP> outro = std::make_shared<MockPCASP>();
    EXPECT_THROW(origem.Assign(outro), EPCASP);
}

// Without arguments nothing is queried and there is neither a data access nor a dataset, so
// callers must expect null pointers. The database number is 0 here, unlike the -1 that stands for
// "not given" in the other constructor.
TEST(TPCASP, EmptyObject)
{
    TPCASP vazio;
    EXPECT_TRUE(vazio.Estado().isEmpty());
    EXPECT_TRUE(vazio.GetUFPlano().isEmpty());
    EXPECT_FALSE(vazio.GetUtilizaPlanoPadrao());
    EXPECT_FALSE(vazio.PCASPAtivo());
    EXPECT_EQ(vazio.DB(), 0);
    EXPECT_EQ(vazio.DataAccess(), nullptr);
    EXPECT_EQ(vazio.CdsNMSC(), nullptr);
}

// The method passes on the resolved chart state, not the client's own state. That's why GO with a
// chart flag "S" has to match a direct dispatcher call for "SP".
TEST(TPCASP, GetCamposContaCorrenteAnswersThroughTheChartState)
{
    // AP has no ESTADOS_PCASP row: its own chart, which has no member, so the default columns.
    TPCASP ap(QStringLiteral("AP"), QStringLiteral("2025"), Acesso(), -1);
    QVariant r;
    EXPECT_TRUE(ap.GetCamposContaCorrente(0, QStringLiteral("A"), r));
    EXPECT_EQ(r.toStringList(), (QStringList{QStringLiteral("UG"), QStringLiteral("BALCO"), QStringLiteral("ISF")}));

    // GO on the standard chart answers as the dispatcher does for "SP".
    TPCASP go(QStringLiteral("GO"), QStringLiteral("2025"), Acesso(Flags("S", "N", "S")), -1);
    for (const char* modo : {"A", "S"}) {
        // Both variables start with the same text, so the comparison also holds when a mode is
        // left unanswered and the value isn't touched.
        QVariant viaServico = QStringLiteral("antes");
        QVariant direto = QStringLiteral("antes");
        const bool a = go.GetCamposContaCorrente(3, QString::fromLatin1(modo), viaServico);
        const bool b = GetCamposContaCorrente(QStringLiteral("SP"), QStringLiteral("2025"), 3, QString::fromLatin1(modo),
                                              direto);
        EXPECT_EQ(a, b) << modo;
        EXPECT_EQ(viaServico, direto) << modo;
    }

    // A mode nobody answers leaves the caller's value.
    QVariant intocado = QStringLiteral("antes");
    EXPECT_FALSE(ap.GetCamposContaCorrente(0, QStringLiteral("L"), intocado));
    EXPECT_EQ(intocado, QVariant(QStringLiteral("antes")));
}

} // namespace
