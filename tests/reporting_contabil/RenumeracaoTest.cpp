// The renumbering of control numbers: the MS order and groups, where MS continues from, the
// batches and the audit log, the other states' generator and groups, the diary locks of
// incorporated entities, and the lock checks before a renumbering.
#include "tests/reporting_contabil/AmbienteContabil.h"

#include "platform/rtl/Format.h"
#include "reporting/contabil/AcertaSequencialSagres.h"
#include "reporting/contabil/DmNumContabil.h"
#include "reporting/contabil/DmRegistrosContabeis.h"
#include "tests/support/ProgressoTeste.h"

using namespace contabil_teste;

namespace {
// QStringLiteral works on literals only, so text that arrives at run time as const char* goes
// through QString::fromLatin1 in the helpers below.
#define Q QStringLiteral

// The parameter is the database mode: each TEST_P body runs once for each value of
// TestDatabase::modes(), and builds its own Ambiente from GetParam(), so nothing carries over from
// one test to the next.
class RenumeracaoTest : public ::testing::TestWithParam<DbMode> {};

// Filled by position in the braces of the tests, so the order of the fields matters. The two with
// defaults come last so that a test can leave them out when account and reversal play no part in
// what it checks.
struct Lancamento {
    int sequencia;
    const char* ug;
    const char* ie;
    const char* data;
    const char* evento;
    const char* chave;
    const char* balco = "111110100";
    // Null is stored as SQL NULL, an entry that is no reversal; the generator test passes "S" for
    // one that is.
    const char* estorno = nullptr;
};

// The entity that the renumbering selects by is UG; DB is fixed at 1 for every row. SEQ_SAGRES is
// left out of the insert, so a test can tell an entry the run skipped by its empty number.
void Insere(Connection& cnx, std::initializer_list<Lancamento> lancamentos)
{
    for (const Lancamento& l : lancamentos)
        cnx.execute(Q("INSERT INTO CONDIA_TCE (SEQUENCIA, DB, DATAE, UG, BALCO, IE, EVENTO, CHAVE, ESTORNO, DEBIT, CREDI) "
                      "VALUES (:S, 1, :D, :UG, :B, :IE, :E, :C, :ES, 1, 0)"),
                    {{Q("S"), l.sequencia},
                     {Q("D"), QDate::fromString(QString::fromLatin1(l.data), Q("yyyy-MM-dd"))},
                     {Q("UG"), QString::fromLatin1(l.ug)},
                     {Q("B"), QString::fromLatin1(l.balco)},
                     {Q("IE"), QString::fromLatin1(l.ie)},
                     {Q("E"), QString::fromLatin1(l.evento)},
                     {Q("C"), QString::fromLatin1(l.chave)},
                     {Q("ES"), l.estorno ? QVariant(QString::fromLatin1(l.estorno)) : QVariant()}});
}

// SEQUENCIA -> SEQ_SAGRES of the entries in a key range ("" for none).
std::map<int, QString> Numeros(Ambiente& amb, int de, int ate)
{
    // Returning a map lets a test compare a whole range at once: a row too many or too few fails
    // the comparison just as a wrong number does.
    std::map<int, QString> r;
    for (const Row& l : amb.cnx->selectAll(Q("SELECT SEQUENCIA, SEQ_SAGRES FROM CONDIA_TCE WHERE SEQUENCIA BETWEEN :A "
                                             "AND :B ORDER BY SEQUENCIA"),
                                           {{Q("A"), de}, {Q("B"), ate}}))
        r[static_cast<int>(dbvalue::toInt64(l.values.at(0)))] = dbvalue::toString(l.values.at(1));
    return r;
}

// The update comes first and the TCadCli is built anew after it, so later calls that take
// *amb.cadcli get an object made with the new state in place. The old object is destroyed here: a
// reference taken before this call must not be used after it.
void Estado(Ambiente& amb, const QString& uf)
{
    amb.cnx->execute(Q("UPDATE CADCLI SET EST = :E"), {{Q("E"), uf}});
    amb.cadcli = std::make_unique<TCadCli>(amb.cnx.get(), -1);
}

// GEN_ID with a step of 0 reads the generator without advancing it, so checking it does not
// disturb the numbers of the next run.
long long Gerador(Ambiente& amb)
{
    return amb.Conta(Q("SELECT GEN_ID(GEN_CONPLA_SAGRES_ID, 0) FROM RDB$DATABASE"));
}

} // namespace

TEST_P(RenumeracaoTest, MSNumbersTheEventsInTheirOrderAfterTheHighestNumberOfTheExercise)
{
    Ambiente amb(GetParam());
    // With 11 as the highest number so far, 401 and 402 share 12, 403 gets 13, 404 gets 14
    // although its date is earlier, and 405 gets 15. Kind and unit type therefore weigh more than
    // the date in the order.
    Insere(*amb.cnx, {
                         {401, "1", "0", "2025-04-02", "E1", "K1"},
                         {402, "1", "1", "2025-04-02", "E1", "K1"}, // kind 0 counts as 1: same event
                         {403, "1", "1", "2025-04-02", "E2", "K1"}, // another event
                         {404, "1", "4", "2025-04-01", "E1", "K1"}, // a later kind, an earlier date
                         {405, "2", "0", "2025-04-01", "E1", "K1"}, // unit type 2 comes after 1
                         {406, "1", "1", "2025-05-01", "E1", "K1"}, // outside the period
                     });
    BarraTeste barra;
    AcertaSequencialSagres(*amb.cnx, *amb.cadcli, Q("1, 2"), QString(), &barra, QDate(2025, 4, 1), QDate(2025, 4, 30));
    // From 2025 MS continues after the highest number of the whole exercise (11, in December).
    EXPECT_EQ(Numeros(amb, 401, 406), (std::map<int, QString>{{401, Q("12")}, {402, Q("12")}, {403, Q("13")},
                                                               {404, Q("14")}, {405, Q("15")}, {406, QString()}}));
    // Progress counts entries, not numbers: five entries are written with four different numbers,
    // and 406 is not counted because its date is outside the period.
    EXPECT_EQ(barra.total, 5);
    EXPECT_EQ(barra.completas, 5);

    // January starts at 1 whatever the numbers given before.
    AcertaSequencialSagres(*amb.cnx, *amb.cadcli, Q("1"), QString(), nullptr, QDate(2025, 1, 1), QDate(2025, 1, 31));
    const std::map<int, QString> janeiro = Numeros(amb, 101, 113);
    EXPECT_EQ(janeiro.at(101), janeiro.at(102)); // one revenue event
    EXPECT_EQ(janeiro.at(105), janeiro.at(106));
    EXPECT_NE(janeiro.at(101), janeiro.at(103));
    // The exercise already holds numbers up to 15 from the run above, so a run that continued from
    // the highest would have started January at 16.
    EXPECT_EQ(amb.Valor(Q("SELECT MIN(SEQ_SAGRES) FROM CONDIA_TCE WHERE SEQUENCIA BETWEEN 101 AND 113")), Q("1"));
    EXPECT_EQ(amb.Valor(Q("SELECT SEQ_SAGRES FROM CONDIA_TCE WHERE SEQUENCIA = 114")), Q("1")); // entity 2 untouched

    // Entities are numbers: anything else is refused before any work.
    EXPECT_THROW(AcertaSequencialSagres(*amb.cnx, *amb.cadcli, Q("1) OR (1=1"), QString(), nullptr, QDate(2025, 4, 1),
                                        QDate(2025, 4, 30)),
                 ConvertError);
}

TEST_P(RenumeracaoTest, MSContinuesFromThePreviousMonthBefore2025AndFromTheWholeExerciseAfter)
{
    Ambiente amb(GetParam());
    // 703 is the only one of entity 2. It falls in the same month as 702, so that the choice of
    // entities alone decides between 50 and 70 below.
    Insere(*amb.cnx, {{701, "1", "4", "2024-01-15", "E", "A"}, {702, "1", "4", "2024-02-15", "E", "B"},
                      {703, "2", "4", "2024-02-20", "E", "C"}, {704, "1", "4", "2024-03-15", "E", "D"}});
    // The numbers deliberately do not grow with the dates: 900 in January, 50 and 70 in February,
    // 800 in March. Each way of choosing the starting point then gives a different result.
    amb.cnx->execute(Q("UPDATE CONDIA_TCE SET SEQ_SAGRES = CASE SEQUENCIA WHEN 701 THEN 900 WHEN 702 THEN 50 "
                       "WHEN 703 THEN 70 WHEN 704 THEN 800 END WHERE SEQUENCIA BETWEEN 701 AND 704"));
    // Before 2025 only the month just before the start counts. March gives 50, not January's 900,
    // and May gives 0 because April is empty, without going back to March's 800. The 900 expected
    // for 2025 belongs to 701, an entry dated 2024, so that search is not narrowed to dates of
    // 2025.
    const struct {
        int exercicio;
        QDate inicio;
        QList<int> entidades;
        qint64 esperado;
    } casos[] = {
        {2024, QDate(2024, 1, 1), {1}, 0},       // January
        {2024, QDate(2024, 3, 1), {1}, 50},      // February of entity 1
        {2024, QDate(2024, 3, 1), {1, 2}, 70},   // February of both
        {2024, QDate(2024, 5, 1), {1}, 0},       // April has none
        {2025, QDate(2025, 3, 1), {1}, 900},     // the whole exercise, March included
        {2025, QDate(2025, 3, 1), {3}, 0},       // no entry at all
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.toString(Q("yyyy-MM")).toStdString());
        EXPECT_EQ(UltimoSeqSagres(*amb.cnx, c.exercicio, c.inicio, c.entidades), c.esperado);
    }

    amb.Exercicio(2024);
    AcertaSequencialSagres(*amb.cnx, *amb.cadcli, Q("1"), QString(), nullptr, QDate(2024, 3, 1), QDate(2024, 3, 31));
    // 704 held 800 before the run. It is renumbered to 51, one above February's 50, so a number
    // already present is replaced and not kept.
    EXPECT_EQ(amb.Valor(Q("SELECT SEQ_SAGRES FROM CONDIA_TCE WHERE SEQUENCIA = 704")), Q("51"));
}

TEST_P(RenumeracaoTest, FiveThousandAndOneEntriesAreWrittenInTwoBatchesOutOfTheAuditLog)
{
    Ambiente amb(GetParam());
    // One entry more than a full batch, with SEQUENCIA from 500000 up so that the last check can
    // pick out the generated entries. The smallest second batch shows that the remainder is
    // written too.
    amb.GeraMes(2025, 5, 5001, 500000);
    amb.cnx->execute(Q("CREATE TABLE LOTES_TESTE (TRANSACAO BIGINT, EXCECOES VARCHAR(1000))"));
    // The trigger notes, for each updated row, the transaction and the session's list of tables
    // kept out of the log. USER_SESSION values belong to the connection, so the trigger sees what
    // the renumbering set on that same connection.
    amb.cnx->execute(Q("CREATE TRIGGER CONDIA_TCE_LOTE_TESTE FOR CONDIA_TCE ACTIVE AFTER UPDATE POSITION 99 AS "
                       "BEGIN INSERT INTO LOTES_TESTE VALUES (CURRENT_TRANSACTION, "
                       "RDB$GET_CONTEXT('USER_SESSION', 'SESSION_EXCEPT_TABLES')); END"));
    AcertaSequencialSagres(*amb.cnx, *amb.cadcli, Q("1"), QString(), nullptr, QDate(2025, 5, 1), QDate(2025, 5, 31));

    std::vector<long long> lotes;
    // Each transaction is one batch, so the count per transaction is the batch size. Sorting by
    // the count, largest first, puts the full batch ahead of the single leftover without relying
    // on transaction ids.
    for (const Row& r : amb.cnx->selectAll(Q("SELECT COUNT(*) FROM LOTES_TESTE GROUP BY TRANSACAO ORDER BY 1 DESC")))
        lotes.push_back(dbvalue::toInt64(r.values.at(0)));
    EXPECT_EQ(lotes, (std::vector<long long>{kLoteSequencialSagres, 1}));
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM LOTES_TESTE WHERE EXCECOES <> ';CONDIA_TCE;'")), 0);
    // After the last batch the session logs every table again.
    EXPECT_EQ(amb.Valor(Q("SELECT RDB$GET_CONTEXT('USER_SESSION', 'SESSION_EXCEPT_TABLES') FROM RDB$DATABASE")), Q(";"));
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM CONDIA_TCE WHERE SEQUENCIA >= 500000 AND SEQ_SAGRES IS NULL")), 0);
}

TEST_P(RenumeracaoTest, OtherStatesNumberFromTheGeneratorByTheirOwnGroups)
{
    Ambiente amb(GetParam());
    Estado(amb, Q("AC"));
    // The inner GEN_ID reads the current value and the outer one adds the difference to 100, so
    // the generator stands at 100 whatever it held before. It is a SELECT run for its side effect.
    amb.cnx->selectOne(Q("SELECT GEN_ID(GEN_CONPLA_SAGRES_ID, 100 - GEN_ID(GEN_CONPLA_SAGRES_ID, 0)) FROM RDB$DATABASE"));
    // Class decides before kind band: 602 gets 101 though its kind is 4, then 605 of band 1 gets
    // 102. 601 and 603 share 103, and the reversal 604 gets 104 although the rest of its data
    // equals that of 601.
    Insere(*amb.cnx, {
                         {601, "1", "4", "2025-06-01", "E1", "K1", "111110100"},
                         {602, "1", "4", "2025-06-01", "E1", "K1", "521110100"}, // class O sorts before P
                         {603, "1", "4", "2025-06-01", "E1", "K1", "111115001"}, // class P: with 601
                         {604, "1", "4", "2025-06-01", "E1", "K1", "111110100", "S"}, // a reversal, last
                         {605, "1", "2", "2025-06-01", "E1", "K1", "111110100"}, // kind band 1, before 2
                     });
    AcertaSequencialSagres(*amb.cnx, *amb.cadcli, Q("1"), QString(), nullptr, QDate(2025, 6, 1), QDate(2025, 6, 30));
    EXPECT_EQ(Numeros(amb, 601, 605), (std::map<int, QString>{{601, Q("103")}, {602, Q("101")}, {603, Q("103")},
                                                               {604, Q("104")}, {605, Q("102")}}));
    // The generator ends one above the last number given.
    EXPECT_EQ(Gerador(amb), 105);

    // MT: the kind selector keeps one band ("O": kind 2) and leaves the others as they were.
    Estado(amb, Q("MT"));
    AcertaSequencialSagres(*amb.cnx, *amb.cadcli, Q("1"), Q("O"), nullptr, QDate(2025, 6, 1), QDate(2025, 6, 30));
    // Only 605 has kind 2. It gets 106, not 105: the generator stood at 105 after the first run
    // and the next number is taken above it, so 105 is given to no entry here.
    EXPECT_EQ(Numeros(amb, 601, 605), (std::map<int, QString>{{601, Q("103")}, {602, Q("101")}, {603, Q("103")},
                                                               {604, Q("104")}, {605, Q("106")}}));
    EXPECT_EQ(Gerador(amb), 107);

    // A state that renumbers nothing.
    Estado(amb, Q("SP"));
    AcertaSequencialSagres(*amb.cnx, *amb.cadcli, Q("1"), QString(), nullptr, QDate(2025, 6, 1), QDate(2025, 6, 30));
    // Both checks are needed: the number shows that the entry was not written, the generator that
    // no number was drawn and thrown away.
    EXPECT_EQ(Numeros(amb, 605, 605).at(605), Q("106"));
    EXPECT_EQ(Gerador(amb), 107);
}

TEST_P(RenumeracaoTest, DiaryLocksOfIncorporatedEntitiesAreLiftedForTheRunAndRestoredAlsoAfterAFailure)
{
    Ambiente amb(GetParam());
    // The locked entity is 2 while the run below is for entity 1, and the lock reaches past the
    // April being renumbered. The lifting thus covers incorporated entities outside the list
    // passed in.
    amb.cnx->execute(Q("UPDATE TABEMPRESA SET INCORPORADO = 'S', TRAVADIARIO = '2025-05-31' WHERE EMPRESA = 2"));
    Insere(*amb.cnx, {{401, "1", "4", "2025-04-02", "E1", "K1"}, {402, "1", "4", "2025-04-03", "E1", "K2"}});
    amb.cnx->execute(Q("CREATE TABLE TRAVA_DURANTE (TRAVADIARIO DATE)"));
    // Fires once per updated entry and copies the lock of entity 2 as it stands at that moment.
    // Two rows with NULL then prove that the lock was lifted while both entries were being
    // written.
    amb.cnx->execute(Q("CREATE TRIGGER CONDIA_TCE_TRAVA_TESTE FOR CONDIA_TCE ACTIVE AFTER UPDATE POSITION 99 AS "
                       "BEGIN INSERT INTO TRAVA_DURANTE SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 2; END"));
    AcertaSequencialSagres(*amb.cnx, *amb.cadcli, Q("1"), QString(), nullptr, QDate(2025, 4, 1), QDate(2025, 4, 30));
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM TRAVA_DURANTE WHERE TRAVADIARIO IS NULL")), 2);
    EXPECT_EQ(amb.Valor(Q("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 2")), Q("31/05/2025"));

    // A batch that fails: rolled back, the error reaches the caller, the lock is back.
    const std::map<int, QString> antes = Numeros(amb, 401, 402);
    amb.cnx->execute(Q("CREATE EXCEPTION E_TESTE 'falha no lote'"));
    // Only 402 fails, so an update of 401 in the same batch has to be undone as well. A second run
    // would continue above the numbers of the first, so without the rollback 401 would differ from
    // the saved copy.
    amb.cnx->execute(Q("CREATE TRIGGER CONDIA_TCE_FALHA_TESTE FOR CONDIA_TCE ACTIVE BEFORE UPDATE POSITION 98 AS "
                       "BEGIN IF (NEW.SEQUENCIA = 402) THEN EXCEPTION E_TESTE; END"));
    EXPECT_THROW(AcertaSequencialSagres(*amb.cnx, *amb.cadcli, Q("1"), QString(), nullptr, QDate(2025, 4, 1),
                                        QDate(2025, 4, 30)),
                 DbError);
    // The lock has to come back even though the batch was rolled back, and no transaction may stay
    // open on the connection for the caller to trip over.
    EXPECT_EQ(amb.Valor(Q("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 2")), Q("31/05/2025"));
    EXPECT_EQ(Numeros(amb, 401, 402), antes);
    EXPECT_FALSE(amb.cnx->inTransaction());
}

TEST_P(RenumeracaoTest, LockChecksRefuseARenumberingTheLockDatesDoNotAllow)
{
    Ambiente amb(GetParam());
    TDmNumContabil dm({}, {}, 2025, amb.cnx.get());
    const QString naoLancado = Q("Diário/Razão não lançado para a entidade selecionada.");
    const QString semMes = Q("Não existe lançamento no Diário/Razão para o mês selecionado.");
    // Only the start of the message: the lock date follows as dd/MM/yyyy, and the cases below
    // append it.
    const QString travado = Q("Não é possível executar a rotina de acerto sequencial contábil para o mês selecionado "
                              "pois o Diário já está travado até ");
    // TRAVA must reach the end of the month: for March, 28 February is refused and 31 March
    // passes. TRAVADIARIO works the other way round: 31 March refuses March and 28 February lets
    // it through. An empty expected text means that the renumbering is allowed.
    const struct {
        const char* trava;
        const char* diario;
        const char* mes;
        bool dezembroLivre;
        QString esperado;
    } casos[] = {
        {nullptr, nullptr, "03", true, naoLancado},
        {"2025-02-28", nullptr, "03", true, semMes},
        {"2025-03-31", nullptr, "03", true, QString()},
        {"2025-12-31", "2025-03-31", "03", true, travado + Q("31/03/2025")},
        {"2025-12-31", "2025-02-28", "03", true, QString()},
        {"2025-12-31", "2025-12-31", "12", true, QString()},               // the data module's December
        {"2025-12-31", "2025-12-31", "12", false, travado + Q("31/12/2025")}, // the dialog's
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.mes) + (c.diario ? c.diario : "-"));
        // Both columns are written for every case, NULL included, so no lock is left over from the
        // case before.
        amb.cnx->execute(Q("UPDATE TABEMPRESA SET TRAVA = :T, TRAVADIARIO = :D WHERE EMPRESA = 1"),
                         {{Q("T"), c.trava ? QVariant(QDate::fromString(QString::fromLatin1(c.trava), Q("yyyy-MM-dd")))
                                           : QVariant()},
                          {Q("D"), c.diario ? QVariant(QDate::fromString(QString::fromLatin1(c.diario), Q("yyyy-MM-dd")))
                                            : QVariant()}});
        // No value means no objection; value_or turns it into the empty text used in the table.
        EXPECT_EQ(dm.VerificaTravas(Q("1"), QString::fromLatin1(c.mes), c.dezembroLivre).value_or(QString()),
                  c.esperado);
    }
    // Here the optional itself is compared, so the check also fails if no message comes back. An
    // unknown entity gets the same answer as one whose TRAVA is NULL.
    EXPECT_EQ(dm.VerificaTravas(Q("99"), Q("03"), true), naoLancado); // no such entity
    EXPECT_EQ(dm.NomeEmpresa(Q("2")).value_or(QString()), Q("CÂMARA MUNICIPAL"));
    EXPECT_FALSE(dm.NomeEmpresa(Q("1 OR 1=1")).has_value());
}

TEST_P(RenumeracaoTest, TheDataModuleRenumbersAfterItsChecksAndLocksTheDiaryOnlyForward)
{
    Ambiente amb(GetParam());
    // The client record is handed over as a function and not as a reference, so the data module
    // gets whatever object amb.cadcli holds when it asks. The lambda captures amb by reference, so
    // amb has to outlive the module.
    TdmRegistrosContabeis dm(amb.cnx.get(), [&amb]() -> TCadCli& { return *amb.cadcli; });
    // Stands in for the message dialogs: it keeps the texts in order for the checks and answers no
    // to any question, so the test never waits for a user.
    struct Mensagens : IMensagens {
        QStringList textos;
        void Mensagem(const QString& t, TTipoMensagem) override { textos << t; }
        bool Pergunta(const QString&) override { return false; }
    } mensagens;
    dm.FMensagens = &mensagens;
    BarraTeste barra;
    dm.FProgresso = &barra;
    // Emptying exactly these 13 entries makes the NULL counts below exact: 13 as long as nothing
    // has run, 0 once January is renumbered.
    amb.cnx->execute(Q("UPDATE CONDIA_TCE SET SEQ_SAGRES = NULL WHERE SEQUENCIA BETWEEN 101 AND 113"));

    // Refused by the checks: nothing renumbered.
    amb.cnx->execute(Q("UPDATE TABEMPRESA SET TRAVA = NULL WHERE EMPRESA = 1"));
    // VerificaSeqContabil takes no arguments; entity and month reach it through these two fields,
    // which stay set for the second call.
    dm.FUg = Q("1");
    dm.FMes = Q("01");
    EXPECT_FALSE(dm.VerificaSeqContabil());
    EXPECT_EQ(mensagens.textos, QStringList{Q("Diário/Razão não lançado para a entidade selecionada.")});
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM CONDIA_TCE WHERE SEQ_SAGRES IS NULL")), 13);

    amb.cnx->execute(Q("UPDATE TABEMPRESA SET TRAVA = '2025-12-31' WHERE EMPRESA = 1"));
    EXPECT_TRUE(dm.VerificaSeqContabil());
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM CONDIA_TCE WHERE SEQ_SAGRES IS NULL")), 0);
    // The bar was already attached during the refused call, so exactly 13 steps also shows that
    // the refusal advanced nothing.
    EXPECT_EQ(barra.completas, 13);

    // The diary lock: the end of the month of the exercise; an earlier month changes nothing.
    amb.Exercicio(2024);
    // February 2024 shows that the last day comes from the calendar of the current exercise: 29 in
    // a leap year.
    dm.TRAVA_DIARIO(Q("1"), Q("02"));
    EXPECT_EQ(amb.Valor(Q("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1")), Q("29/02/2024"));
    amb.Exercicio(2025);
    dm.TRAVA_DIARIO(Q("1"), Q("05"));
    // March would move the lock back from 31 May to 31 March, so it is ignored.
    dm.TRAVA_DIARIO(Q("1"), Q("03"));
    EXPECT_EQ(amb.Valor(Q("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1")), Q("31/05/2025"));
    // With an empty entity the December lock must not land on entity 1, which would otherwise show
    // 31/12/2025 below.
    dm.TRAVA_DIARIO(QString(), Q("12"));
    // Read as January, the month gives 31 January, earlier than the 31 May in place, so the
    // forward-only rule leaves the lock alone.
    dm.TRAVA_DIARIO(Q("1"), Q("mês")); // no number: January
    EXPECT_EQ(amb.Valor(Q("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1")), Q("31/05/2025"));
}

// The lambda names each instance after its mode, so a failure shows which mode it came from.
// GoogleTest requires these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modos, RenumeracaoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
