// Planning data module on real databases: the six record queries in both year forms, marking
// through the queries' posts, the budget options and the numbering of the plan indicators.
#include "AmbientePlanejamento.h"

#include "reporting/planejamento/DmPlanejamentoOrcamentario.h"

#include <QDate>

using namespace planejamento_teste;

namespace {

// The macro ignores the namespace below and stays defined to the end of the translation unit. Its
// argument must be a string literal, since QStringLiteral builds the QString at compile time.
#define Q QStringLiteral

// Each TEST_P body runs once per database mode, with a new fixture and so a new Ambiente each
// time. Cases looped inside one body share that database, so they must reset what they change.
class DmPlanejamentoTest : public ::testing::TestWithParam<DbMode> {
protected:
    // Builds a new module and then destroys the one held in dm, so a reference returned by an
    // earlier call dangles unless the caller has first moved dm elsewhere.
    TdmPlanejamentoOrcamentario& Modulo()
    {
        dm = std::make_unique<TdmPlanejamentoOrcamentario>(amb.cnx.get(), amb.cadcli.get());
        return *dm;
    }

    // The keys of the query's rows, in order.
    static QStringList Chaves(TFDQuery& q, const char* campo)
    {
        // Closing before opening makes the query read the database again instead of returning rows
        // it already holds. The loop leaves the query at its end, so a caller that reads fields
        // afterwards must call First() again.
        QStringList r;
        q.Close();
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName(QString::fromLatin1(campo)).AsString();
        return r;
    }

    // Ticks (or unticks) a check column of the first row of the query and posts it, as the
    // selection dialog's grid does.
    static void Marca(TFDQuery& q, const char* campo, bool marcado)
    {
        // An open query is kept as it is, so consecutive ticks work on the same result set, as
        // they do in a grid that stays open.
        if (!q.Active())
            q.Open();
        // The query may stand at its end after Chaves. Only the first row is ever marked, so the
        // record under test has to be the first one listed.
        q.First();
        q.Edit();
        q.FieldByName(QString::fromLatin1(campo)).SetAsString(marcado ? Q("S") : Q("N"));
        q.Post();
    }

    // Members are destroyed in reverse order, so the module goes before the connections whose
    // pointers it received. Swapping the two declarations would leave it with dangling pointers
    // while it is destroyed.
    Ambiente amb{GetParam()};
    std::unique_ptr<TdmPlanejamentoOrcamentario> dm;
};

TEST_P(DmPlanejamentoTest, QueriesListTheRecordsOfTheExerciseWithTheirProtocolColumns)
{
    // Only the plan, the guidelines and the plan-change laws differ between the two exercises. The
    // budget law, goals and decrees must give the same keys in both, so they are written directly
    // in the expectations.
    const struct {
        int exercicio;
        QStringList ppa, ldo, leiAlt;
    } anos[] = {
        {2025, {Q("2201")}, {Q("2501")}, {Q("2502")}},
        {2026, {Q("1")}, {Q("2")}, {}},
    };
    // A decree with two protocol rows of different TIPO1 is listed once per row.
    amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, ENVIOU) "
                  "VALUES (-1, 'CADDECRETO', '26001', 'AN', 'S')"));
    amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, ENVIOU) "
                  "VALUES (-1, 'CADDECRETO', '26001', NULL, 'X')"));
    for (const auto& a : anos) {
        SCOPED_TRACE(a.exercicio);
        amb.Exercicio(a.exercicio);
        TdmPlanejamentoOrcamentario& m = Modulo();
        // The plan query has no SQL until CarregaDadosANO picks the form for the year, so that
        // call must come before the query is opened.
        EXPECT_TRUE(m.qryPPAInicial->SQL().isEmpty());
        m.CarregaDadosANO(a.exercicio);
        EXPECT_EQ(Chaves(*m.qryPPAInicial, "PK_PPA_CADASTRO"), a.ppa);
        EXPECT_EQ(Chaves(*m.qryLDO, "PK_PPA_CADASTRO"), a.ldo);
        EXPECT_EQ(Chaves(*m.qryLOA, "PK_AUTORCAM"), QStringList{Q("26003")});
        EXPECT_EQ(Chaves(*m.qryMetaRealizada, "PK_PPA_CADASTRO"), QStringList{Q("2201")});
        EXPECT_EQ(Chaves(*m.qryAltOrcDecretos, "PK_CADDECRETO"), (QStringList{Q("26001"), Q("26001")}));
        EXPECT_EQ(Chaves(*m.qryLeiAlt, "PK_PPA_CADASTRO"), a.leiAlt);

        for (TFDQuery* q : {m.qryPPAInicial.get(), m.qryLDO.get(), m.qryLOA.get(), m.qryMetaRealizada.get(),
                            m.qryAltOrcDecretos.get(), m.qryLeiAlt.get()}) {
            SCOPED_TRACE(q->Name.toStdString());
            for (const char* campo : {"ENVIAR", "ENVIOU_TCE", "CANCELAR", "CANCELOU_TCE", "EMPRESA", "RETORNO_REGINF",
                                      "PK_TCE_PROTOCOLO"})
                EXPECT_NE(q->FindField(QString::fromLatin1(campo)), nullptr) << campo;
            // The decree's two protocol rows were inserted without EMPRESA, yet the column must
            // read 1 on both. A query with no rows, such as the plan changes of 2026, passes this
            // loop without checking a value.
            for (q->First(); !q->Eof(); q->Next())
                EXPECT_EQ(q->FieldByName(Q("EMPRESA")).AsString(), Q("1"));
        }
        // The display columns of the selection dialog.
        for (const char* campo : {"DTAPROV", "DTENVIO", "MODULO", "LEI", "PROTOCOLO", "ANOINI"})
            EXPECT_NE(m.qryLDO->FindField(QString::fromLatin1(campo)), nullptr) << campo;
        for (const char* campo : {"ANO_ORCAMENTO", "DTLEI", "DTPUB", "DTVIG", "LEI"})
            EXPECT_NE(m.qryLOA->FindField(QString::fromLatin1(campo)), nullptr) << campo;
        for (const char* campo : {"DECRETONUM", "DTLAN", "HISTORICO", "LEI", "DTLEI", "TIPO_DECRETO", "TIPOLEI"})
            EXPECT_NE(m.qryAltOrcDecretos->FindField(QString::fromLatin1(campo)), nullptr) << campo;
        m.qryAltOrcDecretos->First();
        EXPECT_EQ(m.qryAltOrcDecretos->FieldByName(Q("TIPO_DECRETO")).AsString(), Q("'"));
        EXPECT_EQ(m.qryAltOrcDecretos->FieldByName(Q("TIPOLEI")).AsString(), Q("1"));
        m.FechaQry();
        EXPECT_FALSE(m.qryLOA->Active());
    }
}

TEST_P(DmPlanejamentoTest, PostingATickMarksTheRecordsProtocolRowAndKeepsDoneMarks)
{
    using Consulta = std::unique_ptr<TFDQuery> TdmPlanejamentoOrcamentario::*;
    // The query is a pointer to member, not an object, because each case builds its own module and
    // the table is set up before any of them exists.
    const struct {
        int exercicio;
        Consulta consulta;
        const char* tabela; // the plan and guidelines laws: by exercise
        const char* chave;
        const char* tipo1;
    } casos[] = {
        {2025, &TdmPlanejamentoOrcamentario::qryPPAInicial, nullptr, "2201", "PPA"},
        {2026, &TdmPlanejamentoOrcamentario::qryPPAInicial, nullptr, "1", "PPA"},
        {2025, &TdmPlanejamentoOrcamentario::qryLDO, nullptr, "2501", "LDO"},
        {2026, &TdmPlanejamentoOrcamentario::qryLDO, nullptr, "2", "LDO"},
        {2026, &TdmPlanejamentoOrcamentario::qryLOA, "AUTORCAM", "26003", "LOA"},
        {2026, &TdmPlanejamentoOrcamentario::qryMetaRealizada, "PPA_CADASTRO", "2201", "METAR"},
        {2026, &TdmPlanejamentoOrcamentario::qryAltOrcDecretos, "CADDECRETO", "26001", ""},
        {2025, &TdmPlanejamentoOrcamentario::qryLeiAlt, "PPA_CADASTRO", "2502", "ALT"},
    };
    for (const auto& c : casos) {
        // A null table name is resolved by year: the plan of 2025 is looked for under
        // PPA_CADASTRO, that of 2026 under AUTORCAM. A name given in the table wins over the year.
        const QString tabela = c.tabela ? QString::fromUtf8(c.tabela) : c.exercicio > 2025 ? Q("AUTORCAM") : Q("PPA_CADASTRO");
        SCOPED_TRACE((tabela + u' ' + QString::fromUtf8(c.chave) + u' ' + QString::fromUtf8(c.tipo1)).toStdString());
        amb.Exercicio(c.exercicio);
        TdmPlanejamentoOrcamentario& m = Modulo();
        m.CarregaDadosANO(c.exercicio);
        TFDQuery& q = *(m.*c.consulta);
        // Reads the protocol table afresh on each call, so every expectation sees what the last
        // post stored, not what the query holds in memory.
        const auto linha = [&] {
            std::vector<Row> r;
            for (const Row& p : amb.Protocolos(tabela, QString::fromUtf8(c.tipo1)))
                if (Campo(p, "CHAVE") == QString::fromUtf8(c.chave))
                    r.push_back(p);
            return r;
        };
        // Gives ENVIOU and CANCELA as one text, such as "X/N". If the key has no row or several,
        // the text becomes "0 linhas" or "2 linhas", so a duplicated row fails the comparison
        // instead of going unnoticed.
        const auto marcas = [&] {
            const auto r = linha();
            return r.size() == 1 ? Campo(r[0], "ENVIOU") + u'/' + Campo(r[0], "CANCELA") : Q("%1 linhas").arg(r.size());
        };

        Marca(q, "ENVIAR", true);
        EXPECT_EQ(marcas(), Q("X/N"));
        // Stops the test here if the row is missing, because the next lines index linha()[0].
        ASSERT_EQ(linha().size(), 1u);
        EXPECT_EQ(Campo(linha()[0], "EMPRESA"), Q("1"));
        EXPECT_EQ(linha()[0].value(Q("DATA")).toDate(), QDate::currentDate());
        // Called only to reopen the query, so that the marks below come from the database and not
        // from the edited row. It ends past the last row, hence the First() that follows.
        Chaves(q, "ENVIAR");
        q.First();
        EXPECT_EQ(q.FieldByName(Q("ENVIAR")).AsString(), Q("S"));
        EXPECT_EQ(q.FieldByName(Q("ENVIOU_TCE")).AsString(), Q("N"));

        Marca(q, "ENVIAR", false);
        // Unticking turns X into N but keeps the protocol row; a deleted row would give "0
        // linhas".
        EXPECT_EQ(marcas(), Q("N/N"));
        // Sent: a tick leaves it sent; the cancel tick marks it for cancelling.
        amb.Executa(Q("UPDATE TCE_PROTOCOLO SET ENVIOU = 'S', EMPRESA = 2"));
        // EMPRESA was set to 2 so that finding 1 again shows the post does write the row, even
        // though it leaves ENVIOU at S.
        Marca(q, "ENVIAR", true);
        EXPECT_EQ(marcas(), Q("S/N"));
        EXPECT_EQ(Campo(linha()[0], "EMPRESA"), Q("1"));
        Marca(q, "CANCELAR", true);
        EXPECT_EQ(marcas(), Q("S/X"));
        amb.Executa(Q("UPDATE TCE_PROTOCOLO SET CANCELA = 'S'"));
        // CANCELA is now S, a finished cancellation, and unticking must not turn it back to N.
        Marca(q, "CANCELAR", false);
        EXPECT_EQ(marcas(), Q("S/S"));
        // The cases share one database, so the next one has to start without protocol rows.
        amb.Executa(Q("DELETE FROM TCE_PROTOCOLO"));
    }
}

TEST_P(DmPlanejamentoTest, BudgetOptionsAreStoredAndTheModalityLocksOnceTheExercisesLawWasSent)
{
    TdmPlanejamentoOrcamentario& m = Modulo(); // the options are stored through this module
    // Two characters per state: M for ticked, H for enabled, and a dash where either is off. "M-"
    // is a ticked box that is locked.
    const auto estado = [](TdmPlanejamentoOrcamentario::TEstadoOpcao e) {
        return QString(e.Marcada ? u'M' : u'-') + (e.Habilitada ? u'H' : u'-');
    };
    EXPECT_EQ(estado(m.ValidaEnvioModalidade()), Q("-H"));
    EXPECT_EQ(estado(m.ValidaEnvioDesdobramento()), Q("-H"));
    EXPECT_FALSE(m.FAteModalidade);
    EXPECT_FALSE(m.FDesdobro);
    // Takes ownership of the first module so that m stays valid; the later Modulo() calls would
    // otherwise destroy it.
    auto guardado = std::move(dm);

    m.SalvaEnvioModalidade(true);
    m.SalvaEnvioDesdobramento(false);
    m.SalvaEnvioDesdobramento(true);
    const auto opcoes = amb.cnx->selectAll(Q("SELECT TIPO1, TIPO2, CHAVE FROM TCE_PROTOCOLO WHERE TABELA = 'PARAM_ORC' "
                                             "ORDER BY TIPO1"));
    // Three saves leave two rows, one per option: saving the breakdown again replaces its earlier
    // value instead of adding a row.
    ASSERT_EQ(opcoes.size(), 2u);
    EXPECT_EQ(Campo(opcoes[0], "TIPO1") + Campo(opcoes[0], "TIPO2") + Campo(opcoes[0], "CHAVE"), Q("DESDS"));
    EXPECT_EQ(Campo(opcoes[1], "TIPO1") + Campo(opcoes[1], "TIPO2") + Campo(opcoes[1], "CHAVE"), Q("MODS"));
    // A newly built module must read the option back from the database, since it shares no memory
    // with m.
    EXPECT_EQ(estado(Modulo().ValidaEnvioModalidade()), Q("MH"));
    EXPECT_TRUE(dm->FAteModalidade);

    // The budget law of 2026 sent: the modality box locks in 2026, not in 2027; the breakdown never.
    amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, ENVIOU) "
                  "VALUES (-1, 'AUTORCAM', '26003', 'LOA', 'S')"));
    amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, ENVIOU) "
                  "VALUES (-1, 'AUTORCAM', '26009', 'LOA', 'N')"));
    // One sent law is enough to lock the box, although the row of law 26009 holds N. The tick
    // itself stays.
    EXPECT_EQ(estado(Modulo().ValidaEnvioModalidade()), Q("M-"));
    EXPECT_EQ(estado(dm->ValidaEnvioDesdobramento()), Q("MH"));
    EXPECT_TRUE(dm->FDesdobro);
    amb.Exercicio(2027);
    // The tick stored earlier still shows in 2027, so the option is not kept per exercise; only
    // the lock depends on it.
    EXPECT_EQ(estado(Modulo().ValidaEnvioModalidade()), Q("MH"));

    m.SalvaEnvioModalidade(false);
    EXPECT_EQ(estado(Modulo().ValidaEnvioModalidade()), Q("-H"));
    EXPECT_FALSE(dm->FAteModalidade);
}

// Indicators in key order across both programs; their codes before and after. A code held twice
// (empty ones, null or blank, count as one code) clears every code and numbers them all 1 to 4;
// otherwise the empty ones follow the highest number held.
TEST_P(DmPlanejamentoTest, RepeatedIndicatorCodesAreClearedAndEveryIndicatorNumberedAgain)
{
    amb.Executa(Q("INSERT INTO PLA_PPAINDICADOR (PK_PLA_PPAINDICADOR, DB, FK_PLA_PPAPROG, FK_PLA_PPACADINDICADOR) "
                  "VALUES (3, 1, 1, 1)"));
    amb.Executa(Q("INSERT INTO PLA_PPAINDICADOR (PK_PLA_PPAINDICADOR, DB, FK_PLA_PPAPROG, FK_PLA_PPACADINDICADOR) "
                  "VALUES (4, 1, 2, 2)"));
    // In the sixth case 7 is the highest code, so the null gets 8 and the blank 9, in key order.
    // In the last, "A" is kept but not counted: the highest number is 3 and the null gets 4.
    const struct {
        const char* nome;
        std::vector<const char*> antes; // nullptr: null
        QStringList depois;
    } casos[] = {
        {"every code held", {"1", "2", "3", "4"}, {Q("1"), Q("2"), Q("3"), Q("4")}},
        {"codes 1, 2, 2 and one empty", {"1", "2", "2", nullptr}, {Q("1"), Q("2"), Q("3"), Q("4")}},
        {"one repeated code among others", {"9", "5", "9", "6"}, {Q("1"), Q("2"), Q("3"), Q("4")}},
        {"none held", {nullptr, nullptr, nullptr, nullptr}, {Q("1"), Q("2"), Q("3"), Q("4")}},
        {"two nulls are one code twice", {"7", nullptr, "2", nullptr}, {Q("1"), Q("2"), Q("3"), Q("4")}},
        {"one null and one blank follow the highest", {"7", nullptr, "2", " "}, {Q("7"), Q("8"), Q("2"), Q("9")}},
        {"a code that is no number does not count", {"A", nullptr, "3", "1"}, {Q("A"), Q("4"), Q("3"), Q("1")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // All four codes are rewritten for each case, so the numbering left by the previous one
        // has no effect. Index i belongs to key i + 1, and a null pointer is bound as SQL NULL.
        for (int i = 0; i < 4; ++i)
            amb.cnx->execute(Q("UPDATE PLA_PPAINDICADOR SET CODTCE = :C WHERE PK_PLA_PPAINDICADOR = :PK"),
                             {{Q("C"), c.antes[i] ? QVariant(QString::fromUtf8(c.antes[i])) : QVariant()}, {Q("PK"), i + 1}});
        TdmPlanejamentoOrcamentario& m = Modulo();
        EXPECT_TRUE(m.PreencheCodIndicador()) << m.MsgErro.toStdString();
        QStringList codigos;
        // Key order matches the order of the expected list, so each code is compared with its own
        // indicator.
        for (const Row& r : amb.cnx->selectAll(Q("SELECT CODTCE FROM PLA_PPAINDICADOR ORDER BY PK_PLA_PPAINDICADOR")))
            codigos << Campo(r, "CODTCE");
        EXPECT_EQ(codigos, c.depois);
    }
}

// The mode's name becomes part of the test name, which GoogleTest requires to be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Modos, DmPlanejamentoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

// Progress of the planning screen, without a database.
TEST(DmPlanejamentoProgresso, ReportsToTheScreensBarAndLabelAndRefusesNegativeCounts)
{
    struct Barra : IBarraProgresso {
        int total = 0, feito = 0;
        int TotalParts() const override { return total; }
        int PartsComplete() const override { return feito; }
        void SetTotalParts(int v) override { total = v; }
        void SetPartsComplete(int v) override { feito = v; }
    } barra;
    struct Rotulo : IRotuloProgresso {
        QString texto;
        int desenhos = 0;
        void SetCaption(const QString& t) override { texto = t; }
        void Repaint() override { ++desenhos; }
    } rotulo;
    // This connection is given no database, so building the module and reporting progress must
    // work without one.
    Connection semBase;
    TdmPlanejamentoOrcamentario m(&semBase, nullptr);
    // Neither bar nor label is set yet, and the call must simply do nothing visible.
    m.InformaProgresso(3, 1, Q("Exportando"));
    m.FProgresso = &barra;
    m.FLabel = &rotulo;
    m.InformaProgresso(5, 2, Q("Exportando PPA Inicial..."));
    EXPECT_EQ(barra.total, 5);
    EXPECT_EQ(barra.feito, 2);
    EXPECT_EQ(rotulo.texto, Q("Exportando PPA Inicial..."));
    // A single repaint: the earlier call made without a label is not made up for later.
    EXPECT_EQ(rotulo.desenhos, 1);
    // A negative total is refused with an exception, even with a bar and a label attached.
    EXPECT_THROW(m.InformaProgresso(-1, 0, QString()), std::range_error);
}

} // namespace
