/*
 * Checks how the send and cancel marks of TCE_PROTOCOLO are shown, set and tidied up. The database
 * tests build an AmbienteLedger from the mode parameter, put rows in with insere, act through
 * l.protocolo and read back with linhas or linha. A mark is "X" for selected, "S" for done, and
 * "N", empty or null for neither; MarcaEnvio turns the caller's ticks into these marks and
 * AcertaRegistros removes surplus rows by them. Comparisons go through txt, which shows a null
 * column as "<null>", so null and empty stay distinct. The remaining tests cover package keys, the
 * caller's transaction and the database number.
 */
#include "ApoioLedger.h"

#include "platform/db/DbError.h"

namespace {
// Holds no state of its own: the parameter is the DbMode, and the test bodies hand it to their own
// AmbienteLedger.
class MarcasTest : public ::testing::TestWithParam<DbMode> {};

// One recorded call of the TelaCarregando hook. The members follow the hook's argument order
// because the recording lambda fills them by position; swapping two of the three ints would still
// compile and mix up the values.
struct Chamada {
    bool visivel;
    QString titulo;
    int parte, total, tamanho;
};
} // namespace

// A stored mark gives two shown values: "X" reads as selected and not done, "S" as done and no
// longer selected. The comparison is case-sensitive: "x" does not select, and ValorEnviouTCE hands
// it through unchanged instead of turning it into "N".
TEST(ValoresMostrados, MarksAreShownAsSelectionAndDoneState)
{
    const struct {
        QVariant marca;
        const char* enviar;
        const char* enviouTce;
    } casos[] = {
        {QVariant(), "N", "N"},       {Q(""), "N", "N"},   {Q(" "), "N", "N"}, {Q("X"), "S", "N"},
        {Q("S"), "N", "S"},           {Q("N"), "N", "N"},  {Q("x"), "N", "x"},
    };
    for (const auto& c : casos) {
        // Null and empty marks both give an empty text, so null is named explicitly to tell the
        // two cases apart in a failure message.
        SCOPED_TRACE(c.marca.isNull() ? std::string("null") : c.marca.toString().toStdString());
        EXPECT_EQ(ValorEnviar(c.marca), QString::fromLatin1(c.enviar));
        EXPECT_EQ(ValorEnviouTCE(c.marca), QString::fromLatin1(c.enviouTce));
    }
}

// The shown values exist twice, as SQL expressions for queries and as C++ routines. This test runs
// both over the same rows, so a change to one without the other fails here.
TEST_P(MarcasTest, TheSqlOfTheShownValuesAgreesWithTheRoutines)
{
    AmbienteLedger l(GetParam());
    const QVariant marcas[] = {QVariant(), Q(""), Q("X"), Q("S"), Q("N")};
    // ENVIOU walks the marks forwards and CANCELA backwards, so the two columns mostly differ and
    // a mixed-up column shows: row 1 holds "" and "S", row 3 holds "S" and "". The 5 and the 4 - i
    // depend on the length of marcas.
    for (int i = 0; i < 5; ++i)
        l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), QString::number(i)}, {Q("ENVIOU"), marcas[i]},
                  {Q("CANCELA"), marcas[4 - i]}});
    // Record keys 0..5: key 5 has no ledger row at all.
    const std::vector<Row> rows = l.cnx().selectAll(
        Q("SELECT K.N, P.ENVIOU, P.CANCELA, %1 AS ENVIAR, %2 AS ENVIOU_TCE, %3 AS CANCELAR, %4 AS CANCELOU_TCE "
          "FROM (SELECT 0 AS N FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL "
          "SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL "
          "SELECT 4 FROM RDB$DATABASE UNION ALL SELECT 5 FROM RDB$DATABASE) K "
          "LEFT JOIN TCE_PROTOCOLO P ON P.TABELA = 'DESPES' AND P.CHAVE = CAST(K.N AS VARCHAR(30)) ORDER BY K.N")
            .arg(SqlEnviar(Q("P.ENVIOU")), SqlEnviouTCE(Q("P.ENVIOU")), SqlEnviar(Q("P.CANCELA")),
                 SqlEnviouTCE(Q("P.CANCELA"))));
    // RDB$DATABASE has a single row, so the union yields one record per key, and the LEFT JOIN
    // keeps key 5 with null marks. The assertion stops the test here because rows[5] is read
    // below.
    ASSERT_EQ(rows.size(), 6u);
    for (const Row& r : rows) {
        SCOPED_TRACE(txt(r, "N").toStdString());
        EXPECT_EQ(txt(r, "ENVIAR"), ValorEnviar(r.value(Q("ENVIOU"))));
        EXPECT_EQ(txt(r, "ENVIOU_TCE"), ValorEnviouTCE(r.value(Q("ENVIOU"))));
        EXPECT_EQ(txt(r, "CANCELAR"), ValorEnviar(r.value(Q("CANCELA"))));
        EXPECT_EQ(txt(r, "CANCELOU_TCE"), ValorEnviouTCE(r.value(Q("CANCELA"))));
    }
    // Agreement alone would also hold if both sides were wrong in the same way, so a few results
    // are fixed literally. ORDER BY K.N makes the index equal the key: row 2 was stored with "X",
    // row 3 with "S", and row 5 has no ledger record.
    EXPECT_EQ(txt(rows[2], "ENVIAR"), Q("S"));
    EXPECT_EQ(txt(rows[3], "ENVIOU_TCE"), Q("S"));
    EXPECT_EQ(txt(rows[5], "ENVIAR"), Q("N"));
    EXPECT_EQ(txt(rows[5], "ENVIOU_TCE"), Q("N"));
}

TEST_P(MarcasTest, MarcaEnvioOfAMonthPackageWithoutRowCreatesIt)
{
    AmbienteLedger l(GetParam());
    std::vector<Chamada> janela;
    // Records the calls instead of showing a window. janela is captured by reference, so it has to
    // be alive whenever MarcaEnvio runs.
    l.a.d->TelaCarregando = [&janela](bool v, const QString& t, int p, int tot, int tam) {
        janela.push_back({v, t, p, tot, tam});
    };
    // Taken before the call, so that the date check below, which accepts the same day or a later
    // one, also holds when midnight passes in between.
    const QDate hoje = QDate::currentDate();
    // The arguments are table, key, send tick, TIPO1, TIPO2, entity and cancel tick. Ticks are not
    // stored as given: the send tick "S" becomes the mark "X", because "S" in the column means
    // already sent.
    l.protocolo.MarcaEnvio(Q("CONTABIL"), 7, Q("S"), Q("2025"), Q("03"), Q("7"), Q("N"));

    const std::vector<Row> rows = l.linhas();
    ASSERT_EQ(rows.size(), 1u);
    const Row& r = rows[0];
    EXPECT_GT(dbvalue::toInt64(r.value(Q("PK_TCE_PROTOCOLO"))), 0);
    EXPECT_EQ(txt(r, "TABELA"), Q("CONTABIL"));
    EXPECT_EQ(txt(r, "CHAVE"), Q("7"));
    EXPECT_EQ(txt(r, "TIPO1"), Q("2025"));
    EXPECT_EQ(txt(r, "TIPO2"), Q("03"));
    EXPECT_EQ(txt(r, "EMPRESA"), Q("7"));
    EXPECT_EQ(txt(r, "ENVIOU"), Q("X"));
    EXPECT_EQ(txt(r, "CANCELA"), Q("N"));
    EXPECT_GE(r.value(Q("DATA")).toDate(), hoje);
    EXPECT_FALSE(r.value(Q("HORA")).isNull());
    // Marking only selects the record. The registration code comes with the receipt, so it has to
    // be null at this point.
    EXPECT_EQ(txt(r, "RETORNO_REGINF"), Q("<null>"));
    EXPECT_EQ(txt(r, "DB"), Q("<null>")); // a session without a database number

    // The wait window: shown with "Aguarde..." (no counter, size 12), hidden at the end.
    ASSERT_EQ(janela.size(), 2u);
    EXPECT_TRUE(janela[0].visivel);
    EXPECT_EQ(janela[0].titulo, Q("Aguarde..."));
    EXPECT_EQ(janela[0].parte, 0);
    EXPECT_EQ(janela[0].total, 0);
    EXPECT_EQ(janela[0].tamanho, 12);
    EXPECT_FALSE(janela[1].visivel);
}

// Both columns follow the same rule independently: a stored "S" stays, otherwise a tick of exactly
// "S" gives "X" and any other tick gives "N". Example: ENVIOU "N" and CANCELA "S" with the ticks
// "S" and "N" end as "X" and "S".
TEST_P(MarcasTest, MarcaEnvioSetsBothMarksOfTheRowOfItsFiveColumns)
{
    AmbienteLedger l(GetParam());
    // Dating the row yesterday makes it visible if an edit were to rewrite DATA.
    const QDate ontem = QDate::currentDate().addDays(-1);
    const struct {
        const char* caso;
        QVariant enviouAntes, cancelaAntes, tipo2Antes;
        const char* enviar;
        const char* cancelar;
        const char* enviou;
        const char* cancela;
    } casos[] = {
        {"select", Q("N"), Q("N"), Q("03"), "S", "N", "X", "N"},
        {"untick a selected row", Q("X"), Q("N"), Q("03"), "N", "N", "N", "N"},
        // A done mark "S" is never put back to "X" or "N" by a tick.
        {"mark a sent row for cancelling", Q("S"), QVariant(), Q("03"), "N", "S", "S", "X"},
        {"a sent row ticked again stays sent", Q("S"), Q("N"), Q("03"), "S", "N", "S", "N"},
        {"only S selects", QVariant(), QVariant(), Q("03"), "s", "x", "N", "N"},
        {"untick a cancel mark of a sent row", Q("S"), Q("X"), Q("03"), "N", "N", "S", "N"},
        {"a cancelled row ticked for sending again", Q("N"), Q("S"), Q("03"), "S", "N", "X", "S"},
        {"a cancelled row keeps its cancel mark when unticked", Q("X"), Q("S"), Q("03"), "N", "S", "N", "S"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case needs the table to itself, since the check below expects exactly one row.
        l.cnx().execute(Q("DELETE FROM TCE_PROTOCOLO"));
        const qint64 pk = l.insere({{Q("TABELA"), Q("CONTABIL")}, {Q("CHAVE"), Q("7")}, {Q("TIPO1"), Q("2025")},
                                    {Q("TIPO2"), c.tipo2Antes}, {Q("EMPRESA"), 7}, {Q("ENVIOU"), c.enviouAntes},
                                    {Q("CANCELA"), c.cancelaAntes}, {Q("DATA"), ontem},
                                    {Q("RETORNO_REGINF"), Q("REG-1")}});
        l.protocolo.MarcaEnvio(Q("CONTABIL"), 7, QString::fromLatin1(c.enviar), Q("2025"), Q("03"), Q("7"),
                               QString::fromLatin1(c.cancelar));
        const std::vector<Row> rows = l.linhas();
        ASSERT_EQ(rows.size(), 1u);
        const Row& r = rows[0];
        // The same primary key proves that the row was edited in place, not deleted and inserted
        // again.
        EXPECT_EQ(dbvalue::toInt64(r.value(Q("PK_TCE_PROTOCOLO"))), pk);
        EXPECT_EQ(txt(r, "ENVIOU"), QString::fromLatin1(c.enviou));
        EXPECT_EQ(txt(r, "CANCELA"), QString::fromLatin1(c.cancela));
        // An edited row keeps its date and everything else.
        EXPECT_EQ(r.value(Q("DATA")).toDate(), ontem);
        EXPECT_EQ(txt(r, "RETORNO_REGINF"), Q("REG-1"));
    }
}

TEST_P(MarcasTest, MarcaEnvioFindsTheRowByAllFiveColumns)
{
    AmbienteLedger l(GetParam());
    // Rows that differ from the key (CONTABIL, 7, 2025, 03, 7) in one column each, and one whose
    // empty sub-kind is stored as null.
    l.insere({{Q("TABELA"), Q("CONTABIL")}, {Q("CHAVE"), Q("7")}, {Q("TIPO1"), Q("2025")}, {Q("TIPO2"), Q("04")},
              {Q("EMPRESA"), 7}, {Q("ENVIOU"), Q("N")}});
    l.insere({{Q("TABELA"), Q("CONTABIL")}, {Q("CHAVE"), Q("7")}, {Q("TIPO1"), Q("2024")}, {Q("TIPO2"), Q("03")},
              {Q("EMPRESA"), 7}, {Q("ENVIOU"), Q("N")}});
    l.insere({{Q("TABELA"), Q("CONTABIL")}, {Q("CHAVE"), Q("7")}, {Q("TIPO1"), Q("2025")}, {Q("TIPO2"), Q("03")},
              {Q("EMPRESA"), 8}, {Q("ENVIOU"), Q("N")}});
    l.insere({{Q("TABELA"), Q("CONTABIL")}, {Q("CHAVE"), Q("8")}, {Q("TIPO1"), Q("2025")}, {Q("TIPO2"), Q("03")},
              {Q("EMPRESA"), 7}, {Q("ENVIOU"), Q("N")}});
    l.insere({{Q("TABELA"), Q("CONTABIL_PARTE_1")}, {Q("CHAVE"), Q("7")}, {Q("TIPO1"), Q("2025")},
              {Q("TIPO2"), Q("03")}, {Q("EMPRESA"), 7}, {Q("ENVIOU"), Q("N")}});
    // TIPO1 and TIPO2 are not given here, so they are stored as null; the call with empty
    // sub-kinds further down has to find this row.
    const qint64 semTipo = l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("55")}, {Q("EMPRESA"), 7},
                                     {Q("ENVIOU"), Q("N")}});

    l.protocolo.MarcaEnvio(Q("CONTABIL"), 7, Q("S"), Q("2025"), Q("03"), Q("7"), Q("N"));
    // Exactly one "X" means that the near misses kept their "N" and only the new row was marked.
    EXPECT_EQ(l.linhas(Q("ENVIOU = 'X'")).size(), 1u);
    EXPECT_EQ(l.linhas().size(), 7u); // none of the five matched: a new row

    // "" matches a null sub-kind: the existing row is marked, no row is added.
    l.protocolo.MarcaEnvio(Q("DESPES"), 55, Q("S"), QString(), QString(), Q("7"), Q("N"));
    // Still seven: the six rows inserted by the test plus the one that the first call created.
    EXPECT_EQ(l.linhas().size(), 7u);
    EXPECT_EQ(txt(l.linha(semTipo), "ENVIOU"), Q("X"));
    EXPECT_EQ(txt(l.linha(semTipo), "TIPO1"), Q("<null>"));

    // A new row with empty sub-kinds keeps them empty (not null), so the mark counts see them.
    l.protocolo.MarcaEnvio(Q("VIEWLIQ"), 9, Q("S"), QString(), QString(), Q("7"), Q("N"));
    const std::vector<Row> novas = l.linhas(Q("TABELA = 'VIEWLIQ'"));
    ASSERT_EQ(novas.size(), 1u);
    // txt would give "<null>" for a null column, so comparing with an empty QString demands an
    // empty, non-null value.
    EXPECT_EQ(txt(novas[0], "TIPO1"), QString());
    EXPECT_EQ(txt(novas[0], "TIPO2"), QString());

    // A blank entity is a row without entity.
    l.protocolo.MarcaEnvio(Q("VIEWLIQ"), 9, Q("S"), QString(), QString(), QString(), Q("N"));
    // The first call passed an empty entity and this one a blank; both must reach the same row.
    // The ticks are reversed to prove it: the row goes from "X" and "N" to "N" and "X" instead of
    // a second row appearing.
    l.protocolo.MarcaEnvio(Q("VIEWLIQ"), 9, Q("N"), QString(), QString(), Q(" "), Q("S"));
    const std::vector<Row> semEmpresa = l.linhas(Q("TABELA = 'VIEWLIQ' AND EMPRESA IS NULL"));
    ASSERT_EQ(semEmpresa.size(), 1u);
    EXPECT_EQ(txt(semEmpresa[0], "ENVIOU"), Q("N"));
    EXPECT_EQ(txt(semEmpresa[0], "CANCELA"), Q("X"));
}

// A failure has to do two things: reach the caller as DbError and still close the wait window. Two
// causes are tried, an entity that is not a number and a constraint that rejects the mark itself.
TEST_P(MarcasTest, AnErrorWhileMarkingReachesTheCallerAndHidesTheWaitWindow)
{
    AmbienteLedger l(GetParam());
    std::vector<bool> janela;
    l.a.d->TelaCarregando = [&janela](bool v, const QString&, int, int, int) { janela.push_back(v); };

    EXPECT_THROW(l.protocolo.MarcaEnvio(Q("DESPES"), 1, Q("S"), QString(), QString(), Q("sete"), Q("N")), DbError);
    EXPECT_EQ(janela, (std::vector<bool>{true, false}));

    // Emptied so that the second failure is judged by its own show and hide pair.
    janela.clear();
    // From here on the table refuses "X", which is the mark a send tick writes, so a well-formed
    // call fails in the database.
    l.cnx().execute(Q("ALTER TABLE TCE_PROTOCOLO ADD CHECK (ENVIOU <> 'X')"));
    EXPECT_THROW(l.protocolo.MarcaEnvio(Q("DESPES"), 1, Q("S"), QString(), QString(), Q("7"), Q("N")), DbError);
    EXPECT_EQ(janela, (std::vector<bool>{true, false}));
    EXPECT_TRUE(l.linhas().empty());
}

// Rows are grouped by TABELA and CHAVE. In a group of more than one, rows marked "X" or "N" go,
// while those marked "S" or without a mark stay; a group in which nothing was sent can therefore
// vanish entirely, as key 11 does.
TEST_P(MarcasTest, AcertaRegistrosDeletesTheSurplusRowsThatWereNeverSent)
{
    AmbienteLedger l(GetParam());
    const struct {
        const char* tabela;
        const char* chave;
        QVariant tipo1;
        QVariant enviou;
        bool fica;
    } linhas[] = {
        {"DESPES", "10", QVariant(), Q("S"), true},   // one sent, one selected: the selected row goes
        {"DESPES", "10", QVariant(), Q("X"), false},
        {"DESPES", "11", QVariant(), Q("N"), false},  // two not sent: both go
        {"DESPES", "11", QVariant(), Q("N"), false},
        {"DESPES", "12", QVariant(), Q("X"), true},   // alone
        {"DESPES", "13", QVariant(), Q("S"), true},   // two sent: both stay
        {"DESPES", "13", Q("AN"), Q("S"), true},
        {"DESPES", "14", QVariant(), QVariant(), true}, // no mark stays
        {"DESPES", "14", QVariant(), Q("X"), false},
        {"DESPES", "15", QVariant(), Q("N"), false},  // three: only the sent one stays
        {"DESPES", "15", Q("AN"), Q("X"), false},     // the pair is (TABELA, CHAVE): the sub-kind is not looked at
        {"DESPES", "15", Q("RESTO"), Q("S"), true},
        {"VIEWLIQ", "10", QVariant(), Q("X"), true},  // same key, other table: alone
        {"PARAM_ORC", nullptr, Q("MOD"), QVariant(), true}, // option rows without key and mark
        {"PARAM_ORC", nullptr, Q("DESD"), QVariant(), true},
    };
    // Kept in the order of linhas, so that one index serves both the key and its expected fate.
    std::vector<qint64> pks;
    for (const auto& r : linhas)
        pks.push_back(l.insere({{Q("TABELA"), QString::fromLatin1(r.tabela)},
                                {Q("CHAVE"), r.chave ? QVariant(QString::fromLatin1(r.chave)) : QVariant()},
                                {Q("TIPO1"), r.tipo1},
                                {Q("ENVIOU"), r.enviou}}));

    // The result is the number of deleted rows: one for key 10, two for key 11, one for key 14 and
    // two for key 15.
    EXPECT_EQ(l.protocolo.AcertaRegistros(), 6);
    for (size_t i = 0; i < pks.size(); ++i) {
        SCOPED_TRACE(i);
        // linha gives an empty Row when the key no longer exists, which is how a deletion is
        // recognised.
        EXPECT_EQ(!l.linha(pks[i]).isEmpty(), linhas[i].fica);
    }
    // Nothing left to remove.
    EXPECT_EQ(l.protocolo.AcertaRegistros(), 0);
}

TEST_P(MarcasTest, AcertaRegistrosInsideTheCallersTransactionIsUndoneWithIt)
{
    AmbienteLedger l(GetParam());
    l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("1")}, {Q("ENVIOU"), Q("N")}});
    l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("1")}, {Q("ENVIOU"), Q("X")}});
    l.cnx().startTransaction();
    // Neither row was sent, so both go.
    EXPECT_EQ(l.protocolo.AcertaRegistros(), 2);
    // The routine must leave the outer transaction open; a commit inside it would put the deletion
    // beyond the reach of the rollback below.
    EXPECT_TRUE(l.cnx().inTransaction());
    l.cnx().rollback();
    EXPECT_EQ(l.linhas().size(), 2u);
}

TEST_P(MarcasTest, SalvarChavePacoteKeepsOneKeyRowPerEntityAndPeriod)
{
    AmbienteLedger l(GetParam());
    // The period "202503" is split into TIPO1 "2025" and TIPO2 "03", and the entity fills both
    // CHAVE and EMPRESA.
    l.protocolo.SalvarChavePacote(Q("202503"), Q("PAC-1"), 7);
    std::vector<Row> rows = l.linhas();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(txt(rows[0], "TABELA"), Q("CHAVE_CONTABIL"));
    EXPECT_EQ(txt(rows[0], "TIPO1"), Q("2025"));
    EXPECT_EQ(txt(rows[0], "TIPO2"), Q("03"));
    EXPECT_EQ(txt(rows[0], "CHAVE"), Q("7"));
    EXPECT_EQ(txt(rows[0], "EMPRESA"), Q("7"));
    EXPECT_EQ(txt(rows[0], "RETORNO_CHAVEPACOTE"), Q("PAC-1"));
    EXPECT_FALSE(rows[0].value(Q("DATA")).isNull());
    EXPECT_FALSE(rows[0].value(Q("HORA")).isNull());
    // Remembered so that the later saves can be checked on this very row.
    const qint64 pk = dbvalue::toInt64(rows[0].value(Q("PK_TCE_PROTOCOLO")));

    // The next part of the month replaces the key (also with an empty one) in the same row.
    l.protocolo.SalvarChavePacote(Q("202503"), Q("PAC-2"), 7);
    // Saving an unchanged key again must not add a row either; the count below covers it.
    l.protocolo.SalvarChavePacote(Q("202503"), Q("PAC-2"), 7);
    EXPECT_EQ(txt(l.linha(pk), "RETORNO_CHAVEPACOTE"), Q("PAC-2"));
    l.protocolo.SalvarChavePacote(Q("202503"), QString(), 7);
    EXPECT_EQ(txt(l.linha(pk), "RETORNO_CHAVEPACOTE"), QString());
    EXPECT_EQ(l.linhas().size(), 1u);

    // Another month or another entity has a row of its own.
    l.protocolo.SalvarChavePacote(Q("202504"), Q("PAC-3"), 7);
    l.protocolo.SalvarChavePacote(Q("202503"), Q("PAC-4"), 8);
    // One row each for 2025/03 of entity 7, 2025/04 of entity 7 and 2025/03 of entity 8.
    EXPECT_EQ(l.linhas().size(), 3u);
    EXPECT_EQ(txt(l.linhas(Q("EMPRESA = 8"))[0], "RETORNO_CHAVEPACOTE"), Q("PAC-4"));
}

TEST_P(MarcasTest, NewRowsTakeTheSessionsDatabaseNumber)
{
    AmbienteLedger l(GetParam(), {Q("data/core_multi.sql")});
    // The second argument is the number expected in DB below. It is set after the environment was
    // built, and FDCnx is closed before the mark is written.
    l.a.sessao(Q("ANA"), Q("2"));
    l.a.fd->FDCnx->close();
    l.protocolo.MarcaEnvio(Q("DESPES"), 1, Q("S"), QString(), QString(), Q("5"), Q("N"));
    const std::vector<Row> rows = l.linhas();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(txt(rows[0], "DB"), Q("2"));
}

// TEST_P bodies run only through an instantiation: once per mode returned by
// TestDatabase::modes(), with NomeModo supplying the name suffix.
INSTANTIATE_TEST_SUITE_P(Modes, MarcasTest, ::testing::ValuesIn(TestDatabase::modes()), NomeModo);
