/*
 * Exercises what data/Interposers.h adds to connections, queries and client datasets: the
 * command-line switches, the columns that count as required, temporary keys for new rows, writing
 * back through a provider and closing idle connections. The switches belong to no object, so a
 * test sets them before it opens or posts anything, and both fixtures put them back in TearDown.
 * The ChavesTest cases need no database. The InterposersDbTest cases run once for each database
 * mode, build their own database and mostly reach it through conecta(). Where rows are written
 * back, the result is read over a second connection instead of the dataset under test.
 */
#include "AmbienteFD.h"
#include "data/Interposers.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace {
#define Q QStringLiteral

// Restores the switches of a plain run after each test.
class ChavesTest : public ::testing::Test {
protected:
    // The switches outlive the test that sets them, so design left on would change the next test.
    // gtest calls this even when an ASSERT has ended the body early.
    void TearDown() override { DefineChavesLinhaComando(false, false); }
};

// Log lines written while the object lives.
struct LogCapturado {
    // The list is static because a message handler is a plain function pointer: its lambda can
    // capture nothing and reaches the lines through this function. All instances therefore share
    // one list, and creating another object empties it.
    static QStringList& linhas()
    {
        static QStringList l;
        return l;
    }
    QtMessageHandler anterior;
    LogCapturado()
    {
        linhas().clear();
        // The call returns the handler it replaces, which the destructor installs again. Meanwhile
        // messages go into the list without their type and are not passed on to the former
        // handler.
        anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { linhas() << m; });
    }
    ~LogCapturado() { qInstallMessageHandler(anterior); }
};

FieldDef campo(const QString& nome, FieldType tipo, int tamanho = 0, bool requerido = false)
{
    FieldDef def;
    def.name = nome;
    def.type = tipo;
    def.size = tamanho;
    def.required = requerido;
    return def;
}

// Keeps the autoReconnect value the connection was constructed with. setParams would bring in the
// flag of db.params(), so the flag is read first and written back before open. Without this,
// ConnectionsReconnectAndStartNoIdleMonitor would test the value of TestDatabase and not the
// default of TFDConnection.
std::unique_ptr<TFDConnection> conecta(const TestDatabase& db)
{
    auto c = std::make_unique<TFDConnection>();
    const bool reconecta = c->params().autoReconnect;
    c->setParams(db.params());
    c->params().autoReconnect = reconecta;
    c->open();
    return c;
}

// A client dataset with the key candidates of the edge cases, a database number and a text.
void defineCampos(TClientDataSet& cds, FieldType tipoChave = FieldType::BigInt)
{
    // The order and the spelling are deliberate. PK_AD_REQ and PK_ORIGEM come before the real key,
    // so taking the first "PK_" field would pick the wrong one. The mixed case of pk_item and Db
    // shows that names are found whatever their case.
    cds.AddFieldDef(campo(Q("PK_AD_REQ"), FieldType::BigInt));
    cds.AddFieldDef(campo(Q("PK_ORIGEM"), FieldType::BigInt));
    cds.AddFieldDef(campo(Q("pk_item"), tipoChave));
    cds.AddFieldDef(campo(Q("Db"), FieldType::Integer));
    cds.AddFieldDef(campo(Q("NOME"), FieldType::VarChar, 20));
}
} // namespace

TEST_F(ChavesTest, SwitchesAreTheSecondAndThirdArgumentsExactly)
{
    // Argument 0 is the program, so the switches are read at indexes 2 and 3. {prog, x, design,
    // ignorapk} sets both, while {prog, design, ignorapk} has each word one place too early and
    // sets neither. Case counts: DESIGN is not design.
    const struct {
        QStringList args;
        // regra is false for one pair only, design without ignorapk; the other three pairs leave
        // the key-column rule on.
        bool design, ignorapk, regra;
    } casos[] = {
        {{Q("prog")}, false, false, true},
        {{Q("prog"), Q("x"), Q("design")}, true, false, false},
        {{Q("prog"), Q("x"), Q("design"), Q("ignorapk")}, true, true, true},
        {{Q("prog"), Q("x"), Q(""), Q("ignorapk")}, false, true, true},
        {{Q("prog"), Q("design"), Q("ignorapk")}, false, false, true},
        {{Q("prog"), Q("x"), Q("DESIGN")}, false, false, true},
        {{Q("prog"), Q("x"), Q("design"), Q("IgnoraPK")}, true, false, false},
    };
    for (const auto& c : casos) {
        // Each call has to clear switches as well as set them: the fourth case expects design off
        // right after the third has turned it on.
        LeChavesLinhaComando(c.args);
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        EXPECT_EQ(ModoDesign(), c.design);
        EXPECT_EQ(IgnoraPK(), c.ignorapk);
        EXPECT_EQ(RegraColunasChave(), c.regra);
    }
}

class InterposersDbTest : public ::testing::TestWithParam<DbMode> {
protected:
    void TearDown() override { DefineChavesLinhaComando(false, false); }
};

TEST_P(InterposersDbTest, KeyAndDatabaseNumberColumnsAreNotRequiredUnderTheKeyRule)
{
    TestDatabase db(GetParam(), {Q("schema/core.sql")});
    auto c = conecta(db);
    c->execute(Q("CREATE GENERATOR GEN_TESTE_CHAVE"));
    c->execute(Q("CREATE TABLE TESTE_CHAVE (PK_X BIGINT NOT NULL PRIMARY KEY, DB INTEGER NOT NULL, "
                 "NOME VARCHAR(20) NOT NULL)"));
    // Both columns are NOT NULL, so a row the client lets through without them depends on this
    // trigger. PK_X comes from the generator. DB comes from the session variable _DB, or is -1
    // when that is unset, as it is here.
    c->execute(Q("CREATE TRIGGER TESTE_CHAVE_BI FOR TESTE_CHAVE ACTIVE BEFORE INSERT AS BEGIN "
                 "IF (NEW.PK_X IS NULL) THEN NEW.PK_X = GEN_ID(GEN_TESTE_CHAVE, 1); "
                 "IF (NEW.DB IS NULL) THEN NEW.DB = COALESCE(RDB$GET_CONTEXT('USER_SESSION', '_DB'), -1); END"));

    // aceita follows the key-column rule: false just for design without ignorapk.
    const struct {
        bool design, ignorapk, aceita;
    } casos[] = {{false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
    int gravadas = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(testing::Message() << "design " << caso.design << " ignorapk " << caso.ignorapk);
        DefineChavesLinhaComando(caso.design, caso.ignorapk);
        // Each pair gets a new query, opened after the switches are set, because the Required
        // flags are read straight after Open.
        TFDQuery q(c.get());
        q.SetSQL(Q("SELECT PK_X, DB, NOME FROM TESTE_CHAVE"));
        q.Open();
        // All three columns are NOT NULL in the table. The rule lifts the requirement from PK_X
        // and DB, and NOME shows that ordinary columns keep it.
        EXPECT_EQ(q.FieldByName(Q("PK_X")).Required, !caso.aceita);
        EXPECT_EQ(q.FieldByName(Q("DB")).Required, !caso.aceita);
        EXPECT_TRUE(q.FieldByName(Q("NOME")).Required);

        // NOME stays required in every case.
        q.Append();
        // The refused Post leaves the row in insert state, so the same row is completed below and
        // posted again.
        EXPECT_THROW(q.Post(), DbError);
        q.FieldByName(Q("NOME")).SetAsString(Q("linha"));
        if (caso.aceita) {
            EXPECT_NO_THROW(q.Post());
            q.ApplyUpdates(); // the database fills the key and the database number
            ++gravadas;
        } else {
            try {
                q.Post();
                ADD_FAILURE() << "row accepted";
            } catch (const DbError& e) {
                // The kind and the field name tell this refusal from any other DbError, for
                // example one raised by the database.
                EXPECT_EQ(e.kind(), DbError::Kind::RequiredField);
                EXPECT_TRUE(e.message().contains(Q("PK_X")));
            }
            // Drops the refused row, so that the table holds rows from the accepted cases only.
            q.Cancel();
        }
    }
    // Three of the four cases are accepted, so N is 3. The first GEN_ID of a new generator gives
    // 1, which is the lowest key, and DB is -1 from the trigger's COALESCE.
    const Row r = c->selectOne(Q("SELECT COUNT(*) AS N, MIN(PK_X) AS K, MIN(DB) AS D FROM TESTE_CHAVE"));
    EXPECT_EQ(dbvalue::toInt64(r.value(Q("N"))), gravadas);
    EXPECT_EQ(dbvalue::toInt64(r.value(Q("K"))), 1);
    EXPECT_EQ(dbvalue::toInt64(r.value(Q("D"))), -1);

    // The attribute step takes "PK_" fields out of the update key under the rule only.
    for (const bool design : {false, true}) {
        DefineChavesLinhaComando(design, false);
        TFDQuery q(c.get());
        q.SetSQL(Q("SELECT PK_X, DB, NOME FROM TESTE_CHAVE"));
        q.Open();
        // All fields are put into the key by hand first, so a false value afterwards can only come
        // from SetFieldAttributes.
        for (Field* f : q.AllFields())
            f->InKey = true;
        q.SetFieldAttributes(q.AllFields());
        // With ignorapk off, the rule holds exactly when design is off. PK_X therefore keeps InKey
        // when design is true and loses it when design is false, while DB keeps it both times.
        EXPECT_EQ(q.FieldByName(Q("PK_X")).InKey, design);
        EXPECT_TRUE(q.FieldByName(Q("DB")).InKey);
        EXPECT_TRUE(q.FieldByName(Q("NOME")).Required);
    }
}

TEST_P(InterposersDbTest, ExecSqlOverloadsBindValuesInOrderAndRecordActivity)
{
    TestDatabase db(GetParam(), {Q("schema/core.sql")});
    auto c = conecta(db);
    TFDQuery q(c.get());
    q.Name = Q("qryTeste");
    const QDateTime antes = c->LastActivity();
    // The list is matched to the parameters by position: 10 goes to :PK, 7 to :EMPRESA and the
    // text to :NOME. The result is the number of rows affected.
    EXPECT_EQ(q.ExecSQL(Q("INSERT INTO TABEMPRESA (PK_TABEMPRESA, EMPRESA, NOME) VALUES (:PK, :EMPRESA, :NOME)"),
                        {10, 7, Q("SETE")}),
              1);
    // Not strictly greater, because both times may fall into the same clock tick.
    EXPECT_GE(c->LastActivity(), antes);
    // Values converted to their types first; an empty text runs the current statement.
    EXPECT_EQ(q.ExecSQL(Q("UPDATE TABEMPRESA SET NOME = :NOME WHERE EMPRESA = :EMPRESA"), {12, Q("7")},
                        {FieldType::VarChar, FieldType::Integer}),
              1);
    // Runs the UPDATE above once more with the values still bound. It matches the same row, so the
    // count is 1 although NOME does not change.
    EXPECT_EQ(q.ExecSQL(QString()), 1);
    // Matching no row is not an error; it gives a count of 0.
    EXPECT_EQ(q.ExecSQL(Q("DELETE FROM TABEMPRESA WHERE EMPRESA = 99")), 0);
    // Two values for a single parameter: the surplus value is refused, not dropped.
    EXPECT_THROW(q.ExecSQL(Q("DELETE FROM TABEMPRESA WHERE EMPRESA = :E"), {1, 2}), DbError);
    const Row r = c->selectOne(Q("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 7"));
    // The number 12 was converted to text for NOME, and the text "7" to an integer for EMPRESA, as
    // the type list asked.
    EXPECT_EQ(dbvalue::toString(r.value(Q("NOME"))), Q("12"));

    // A null query has to be tolerated; returning without a crash is all that is tested here.
    SetQuerySql(nullptr, Q("SELECT 1 FROM RDB$DATABASE"));
    q.SetSQL(Q("SELECT NOME FROM TABEMPRESA"));
    q.Open();
    // Replacing the text of an open query closes it and does not open it again, so a caller has to
    // call Open itself.
    SetQuerySql(&q, Q("SELECT EMPRESA FROM TABEMPRESA"));
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.SQL(), Q("SELECT EMPRESA FROM TABEMPRESA"));
}

TEST_P(InterposersDbTest, ConnectionsReconnectAndStartNoIdleMonitor)
{
    TestDatabase db(GetParam(), {Q("schema/core.sql")});
    auto a = conecta(db);
    auto b = conecta(db);
    for (TFDConnection* c : {a.get(), b.get()}) {
        EXPECT_TRUE(c->params().autoReconnect);
        EXPECT_EQ(c->MonitorThread(), nullptr);
        EXPECT_TRUE(c->connected());
    }

    // This monitor is not started. Rodada is one round of its check and takes the current time as
    // an argument, so the test moves the clock forward without waiting.
    TIdleMonitorThread monitor(a.get());
    EXPECT_EQ(monitor.CheckInterval(), 10000);
    EXPECT_EQ(monitor.IdleTimeoutSeconds(), 60);
    const QDateTime ultima = a->LastActivity();
    // 59 seconds is still under the limit of 60, so the connection stays open.
    monitor.Rodada(ultima.addSecs(59));
    EXPECT_TRUE(a->connected());
    // Inside a transaction an idle connection only gets its time refreshed.
    a->startTransaction();
    // An hour is far past the limit, but closing now would lose the open transaction.
    monitor.Rodada(ultima.addSecs(3600));
    EXPECT_TRUE(a->connected());
    EXPECT_GE(a->LastActivity(), ultima);
    a->commit();
    // Idle for a whole minute: disconnected; the next statement connects again.
    monitor.Rodada(a->LastActivity().addSecs(60));
    // Exactly 60 seconds counts as idle, where 59 did not. The time is measured from LastActivity
    // as read after the commit, because the earlier round and the commit may have moved it.
    EXPECT_FALSE(a->connected());
    EXPECT_FALSE(a->selectOne(Q("SELECT 1 AS UM FROM RDB$DATABASE")).isEmpty());
    EXPECT_TRUE(a->connected());

    // A started monitor ends at once when it is destroyed.
    {
        // The inner block destroys the running monitor while b is still alive, as the thread works
        // on that connection. b has only just been opened, so it must still be connected
        // afterwards.
        TIdleMonitorThread iniciado(b.get());
        iniciado.start();
    }
    EXPECT_TRUE(b->connected());
}

// The lambda names each instance after its mode. gtest requires these names to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, InterposersDbTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

// ---------------------------------------------------------------------------------------------
// Client datasets

TEST_F(ChavesTest, ClientDataSetFindsItsKeyAndDatabaseNumberFields)
{
    TClientDataSet cds;
    defineCampos(cds);
    cds.CreateDataSet();
    // The name comes back as it was declared, in lower case, though FieldByName below finds the
    // field as PK_ITEM.
    EXPECT_EQ(cds.PKField(), Q("pk_item"));
    EXPECT_EQ(cds.DBField(), Q("Db"));
    EXPECT_TRUE(cds.FieldByName(Q("PK_ITEM")).InKey);
    EXPECT_TRUE(cds.FieldByName(Q("PK_ITEM")).InUpdate);
    EXPECT_TRUE(cds.FieldByName(Q("DB")).InKey);
    EXPECT_FALSE(cds.FieldByName(Q("PK_AD_REQ")).InKey);
    EXPECT_FALSE(cds.FieldByName(Q("PK_ORIGEM")).InKey);
    EXPECT_FALSE(cds.FieldByName(Q("NOME")).InKey);

    // Without candidates there is no key; new rows are left as they are.
    TClientDataSet semChave;
    semChave.AddFieldDef(campo(Q("PK_ORIGEM"), FieldType::BigInt));
    semChave.AddFieldDef(campo(Q("NOME"), FieldType::VarChar, 20));
    semChave.CreateDataSet();
    // PK_ORIGEM starts with "PK_" but does not become the key even when it is the only such field.
    EXPECT_TRUE(semChave.PKField().isEmpty());
    EXPECT_TRUE(semChave.DBField().isEmpty());
    semChave.Append();
    EXPECT_TRUE(semChave.FieldByName(Q("PK_ORIGEM")).IsNull());
    semChave.Post();
}

TEST_F(ChavesTest, NewRowsGetUniqueNegativeTemporaryKeys)
{
    TClientDataSet cds;
    defineCampos(cds);
    cds.CreateDataSet();
    // A set drops duplicates, so a size of 200 after 200 rows proves that no key was repeated.
    std::set<qint64> chaves;
    for (int i = 0; i < 200; ++i) {
        cds.Append();
        const Field& k = cds.FieldByName(Q("PK_ITEM"));
        ASSERT_FALSE(k.IsNull());
        EXPECT_LT(k.AsLargeInt(), 0);
        // The bound is -9223372036854775806, two above the smallest qint64, so a temporary key can
        // be negated without overflow.
        EXPECT_GE(k.AsLargeInt(), -std::numeric_limits<qint64>::max() + 1);
        EXPECT_EQ(cds.FieldByName(Q("DB")).AsInteger(), -1); // no central data module: no database number
        EXPECT_TRUE(cds.FieldByName(Q("PK_AD_REQ")).IsNull());
        chaves.insert(k.AsLargeInt());
        cds.Post();
    }
    EXPECT_EQ(chaves.size(), 200u);

    // A negative key the caller set is kept while no other row holds it; positive keys are never touched.
    qint64 dada = -5;
    // The event runs inside Append, before the temporary key is given. It captures dada by
    // reference, so changing the variable below changes what later rows receive.
    cds.OnNewRecord = [&dada](DataSet& ds) { ds.FieldByName(Q("PK_ITEM")).SetAsInteger(dada); };
    cds.Append();
    EXPECT_EQ(cds.FieldByName(Q("PK_ITEM")).AsLargeInt(), -5);
    cds.Post();
    cds.Insert();
    // The event offers -5 again, but the row posted just before holds it, so an unused negative
    // key takes its place. The set shows that it differs from the 200 earlier keys too.
    const qint64 outra = cds.FieldByName(Q("PK_ITEM")).AsLargeInt();
    EXPECT_LT(outra, 0);
    EXPECT_NE(outra, -5);
    EXPECT_EQ(chaves.count(outra), 0u);
    cds.Post();
    dada = 7;
    // Both rows are posted with key 7: a repeated positive key is neither replaced nor refused.
    for (int i = 0; i < 2; ++i) {
        cds.Append();
        EXPECT_EQ(cds.FieldByName(Q("PK_ITEM")).AsLargeInt(), 7);
        cds.Post();
    }

    // A database number given by the event is kept.
    cds.OnNewRecord = [](DataSet& ds) { ds.FieldByName(Q("DB")).SetAsInteger(3); };
    cds.Append();
    EXPECT_EQ(cds.FieldByName(Q("DB")).AsInteger(), 3);
    cds.Cancel();

    // Errors of the new-record step are ignored: the row stays as the event left it.
    cds.OnNewRecord = [](DataSet& ds) {
        ds.FieldByName(Q("NOME")).SetAsString(Q("antes"));
        throw std::runtime_error("falha no evento");
    };
    EXPECT_NO_THROW(cds.Append());
    EXPECT_EQ(cds.State(), DataSetState::Insert);
    EXPECT_EQ(cds.FieldByName(Q("NOME")).AsString(), Q("antes"));
    // The exception cut the new-record step short before a key was given, so the key is still null
    // while the text set by the event remains.
    EXPECT_TRUE(cds.FieldByName(Q("PK_ITEM")).IsNull());
    cds.Cancel();
}

TEST_F(ChavesTest, TemporaryKeysFitAnIntegerKeyField)
{
    TClientDataSet cds;
    // With a 32-bit key field the temporary keys have to stay within the range of that type.
    defineCampos(cds, FieldType::Integer);
    cds.CreateDataSet();
    std::set<qint64> chaves;
    for (int i = 0; i < 50; ++i) {
        cds.Append();
        const qint64 k = cds.FieldByName(Q("PK_ITEM")).AsLargeInt();
        EXPECT_LT(k, 0);
        // The bound is -2147483647. The cast to qint64 comes before the minus sign, so the
        // comparison is made in 64 bits.
        EXPECT_GE(k, -qint64(std::numeric_limits<qint32>::max()));
        chaves.insert(k);
        cds.Post();
    }
    EXPECT_EQ(chaves.size(), 50u);
}

TEST_F(ChavesTest, SupportModeListsEmptyRequiredFieldsAndThePostGoesOn)
{
    // Lives outside the loop, so it gathers the messages of both rounds. The single one expected
    // at the end means that the round without design stays silent.
    MensagensCapturadas mensagens;
    for (const bool design : {false, true}) {
        DefineChavesLinhaComando(design, false);
        TClientDataSet cds;
        cds.Name = Q("cdsTeste");
        cds.AddFieldDef(campo(Q("NOME"), FieldType::VarChar, 20, true));
        cds.AddFieldDef(campo(Q("CIDADE"), FieldType::VarChar, 20, true));
        cds.AddFieldDef(campo(Q("OBS"), FieldType::VarChar, 20));
        cds.CreateDataSet();
        // With Required still set, Post would refuse the empty fields with an error. Since NOME is
        // reported all the same, the check must go by the field definitions and not by this flag.
        cds.FieldByName(Q("NOME")).Required = false;
        cds.FieldByName(Q("CIDADE")).Required = false;
        bool eventoAntes = false;
        // CIDADE is empty until this event fills it, and the message does not list it. The check
        // therefore looks at the row after BeforePost has run.
        cds.BeforePost = [&eventoAntes](DataSet& ds) {
            eventoAntes = true;
            ds.FieldByName(Q("CIDADE")).SetAsString(Q("Campo Grande"));
        };
        cds.Append();
        EXPECT_NO_THROW(cds.Post());
        EXPECT_TRUE(eventoAntes);
        EXPECT_EQ(cds.RecordCount(), 1);
    }
    ASSERT_EQ(mensagens.textos.size(), 1);
    // After the fixed heading come the dataset's name and one line for each empty required field,
    // each ended by a lone carriage return. OBS was empty too but is not defined as required.
    EXPECT_EQ(mensagens.textos.first(), Q("** ANALISE APENAS EM DESIGN        **\r"
                                          "** CAMPOS REQUERIDOS SEM PREENCHER **\r"
                                          "**cdsTeste**\r"
                                          "NOME()\r"));
}

TEST_F(ChavesTest, ClientDataSetRulesRunWhenTheBaseClassStartsOrPostsTheRow)
{
    MensagensCapturadas mensagens;
    // Design turns the check for empty fields on; new rows still get their temporary keys.
    DefineChavesLinhaComando(true, false);
    TClientDataSet cds;
    cds.Name = Q("cdsGrade");
    defineCampos(cds);
    cds.AddFieldDef(campo(Q("CIDADE"), FieldType::VarChar, 20, true));
    cds.CreateDataSet();
    cds.FieldByName(Q("CIDADE")).Required = false;
    // Calls through the base reference reach the rules of TClientDataSet only if the methods are
    // virtual or the base class calls hooks. Methods that merely hid those of DataSet would be
    // skipped here.
    DataSet& grade = cds; // the way a grid or a shared routine reaches it

    // Edit on an empty dataset starts a new row with the key and the database number.
    grade.Edit();
    ASSERT_EQ(grade.State(), DataSetState::Insert);
    const qint64 primeira = grade.FieldByName(Q("PK_ITEM")).AsLargeInt();
    EXPECT_LT(primeira, 0);
    EXPECT_EQ(grade.FieldByName(Q("DB")).AsInteger(), -1);
    // Moving off the row posts it: the support-mode check runs.
    grade.First();
    EXPECT_EQ(grade.State(), DataSetState::Browse);
    // CIDADE is the one field defined as required, so it alone follows the dataset's name.
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos.first().endsWith(Q("**cdsGrade**\rCIDADE()\r")));

    // Insert and CheckBrowseMode of the base class.
    grade.Insert();
    const qint64 segunda = grade.FieldByName(Q("PK_ITEM")).AsLargeInt();
    EXPECT_LT(segunda, 0);
    EXPECT_NE(segunda, primeira);
    grade.FieldByName(Q("CIDADE")).SetAsString(Q("Dourados"));
    grade.CheckBrowseMode();
    EXPECT_EQ(mensagens.textos.size(), 1); // nothing left empty

    // An edit posted by a move goes through the check as well.
    grade.Last();
    grade.Edit();
    grade.FieldByName(Q("CIDADE")).Clear();
    // With two rows, Prior from the last one really moves, and that posts the pending edit. CIDADE
    // was just cleared, so a second message appears, and the row count stays at 2.
    grade.Prior();
    EXPECT_EQ(mensagens.textos.size(), 2);
    EXPECT_EQ(grade.RecordCount(), 2);
}

TEST_P(InterposersDbTest, ClientDataSetWritesItsChangesBackThroughTheProvider)
{
    AmbienteFD a(GetParam(), {Q("data/core_multi.sql")});
    a.sessao(Q("MASTER"), Q("2"));
    // The dataset is given the address of this query, so the query is declared first and destroyed
    // last.
    TFDQuery provedor(a.d->Conexao.get());
    TClientDataSet cds;
    cds.SetProvider(&provedor);
    cds.CommandText = Q("SELECT PK_TABEMPRESA, DB, EMPRESA, NOME FROM TABEMPRESA WHERE DB = :DB ORDER BY EMPRESA");
    // The parameter gets no value here. Open puts in the session's number, 2, which is why a
    // single row comes back.
    cds.CreateParam(Q("DB"));
    cds.Open();
    ASSERT_EQ(cds.RecordCount(), 1);
    const qint64 existente = cds.FieldByName(Q("PK_TABEMPRESA")).AsLargeInt();

    // A new row started by the base class: temporary key, the session's database number.
    DataSet& grade = cds;
    grade.Append();
    const qint64 temporaria = grade.FieldByName(Q("PK_TABEMPRESA")).AsLargeInt();
    EXPECT_LT(temporaria, 0);
    grade.FieldByName(Q("EMPRESA")).SetAsInteger(7);
    grade.FieldByName(Q("NOME")).SetAsString(Q("FUNDO SETE"));
    // Moving to the first row posts the new one and lands on the existing row, which is edited
    // next.
    grade.First();
    grade.Edit();
    grade.FieldByName(Q("NOME")).SetAsString(Q("PREFEITURA DOIS ALTERADA"));
    grade.Post();
    // One insert and one update, applied together.
    EXPECT_EQ(cds.ApplyUpdates(), 2);
    EXPECT_FALSE(cds.UpdatesPending());

    // The database gave the new row its key, which came back into the dataset.
    ASSERT_TRUE(cds.Locate({Q("EMPRESA")}, {7}));
    const qint64 definitiva = cds.FieldByName(Q("PK_TABEMPRESA")).AsLargeInt();
    EXPECT_GT(definitiva, 0);
    // Another connection sees committed data only, so these checks also prove that ApplyUpdates
    // committed.
    auto outra = a.db.connect();
    const Row nova = outra->selectOne(Q("SELECT PK_TABEMPRESA, DB, NOME FROM TABEMPRESA WHERE EMPRESA = 7"));
    ASSERT_FALSE(nova.isEmpty());
    EXPECT_EQ(dbvalue::toInt64(nova.value(Q("PK_TABEMPRESA"))), definitiva);
    EXPECT_EQ(dbvalue::toInt64(nova.value(Q("DB"))), 2);
    EXPECT_EQ(dbvalue::toString(nova.value(Q("NOME"))), Q("FUNDO SETE"));
    EXPECT_EQ(dbvalue::toString(outra->selectOne(Q("SELECT NOME FROM TABEMPRESA WHERE PK_TABEMPRESA = :PK"),
                                                 {{Q("PK"), existente}})
                                    .value(Q("NOME"))),
              Q("PREFEITURA DOIS ALTERADA"));

    // Deleted by its key and database number; the other entity's rows stay.
    const qint64 antes = dbvalue::toInt64(outra->selectOne(Q("SELECT COUNT(*) AS N FROM TABEMPRESA")).value(Q("N")));
    // The cursor is still on the row that Locate found, EMPRESA 7. The delete stays in the dataset
    // until ApplyUpdates sends it, and the count must then drop by exactly one.
    cds.Delete();
    EXPECT_EQ(cds.ApplyUpdates(), 1);
    EXPECT_EQ(dbvalue::toInt64(outra->selectOne(Q("SELECT COUNT(*) AS N FROM TABEMPRESA")).value(Q("N"))), antes - 1);
    EXPECT_TRUE(outra->selectOne(Q("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 7")).isEmpty());
}

TEST_P(InterposersDbTest, ClientDataSetParameterDbCarriesTheSessionsDatabaseNumber)
{
    AmbienteFD a(GetParam(), {Q("data/core_multi.sql")});
    a.sessao(Q("MASTER"), Q("2"));
    ASSERT_EQ(NumeroDBSessao(), 2);

    TFDQuery provedor(a.d->Conexao.get());
    TClientDataSet cds;
    cds.SetProvider(&provedor);
    cds.CommandText = Q("SELECT PK_TABEMPRESA, DB, EMPRESA, NOME FROM TABEMPRESA WHERE DB = :DB");
    // Created in lower case and with the value 1, both on purpose: Open finds it as DB and
    // overwrites the 1 with the session's 2.
    cds.CreateParam(Q("db")).SetAsInteger(1);
    cds.Open();
    EXPECT_EQ(cds.ParamByName(Q("DB")).AsInteger(), 2);
    ASSERT_EQ(cds.RecordCount(), 1);
    EXPECT_EQ(cds.FieldByName(Q("NOME")).AsString(), Q("PREFEITURA DOIS"));
    EXPECT_EQ(cds.PKField(), Q("PK_TABEMPRESA"));
    cds.Append();
    EXPECT_EQ(cds.FieldByName(Q("DB")).AsInteger(), 2);
    EXPECT_LT(cds.FieldByName(Q("PK_TABEMPRESA")).AsLargeInt(), 0);
    cds.Cancel();

    // Without a "DB" parameter the other parameters go to the provider as given.
    TClientDataSet porEmpresa;
    porEmpresa.SetProvider(&provedor);
    porEmpresa.CommandText = Q("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = :EMPRESA");
    // This reads a row of entity 1 while the session is on entity 2: without a DB parameter,
    // nothing narrows the query to the session's entity.
    porEmpresa.CreateParam(Q("EMPRESA")).SetAsInteger(1);
    porEmpresa.Open();
    EXPECT_EQ(porEmpresa.ParamCount(), 1);
    EXPECT_EQ(porEmpresa.ParamByName(Q("EMPRESA")).AsInteger(), 1);
    ASSERT_EQ(porEmpresa.RecordCount(), 1);
    EXPECT_EQ(porEmpresa.FieldByName(Q("NOME")).AsString(), Q("PREFEITURA UM"));
}

TEST_P(InterposersDbTest, ARefusedDataPacketIsLogged)
{
    TestDatabase db(GetParam(), {Q("schema/core.sql"), Q("data/core.sql")});
    auto c = conecta(db);
    TFDQuery provedor(c.get());
    provedor.SetSQL(Q("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA"));

    // Fields of the dataset's own are filled by name.
    TClientDataSet proprio;
    // The provider sends EMPRESA as well, but a dataset with fields of its own takes just those
    // and ignores the other column.
    proprio.AddFieldDef(campo(Q("NOME"), FieldType::VarChar, 100));
    proprio.SetProvider(&provedor);
    proprio.Open();
    ASSERT_EQ(proprio.RecordCount(), 2);
    EXPECT_EQ(proprio.FieldCount(), 1);
    EXPECT_EQ(proprio.FieldByName(Q("NOME")).AsString(), Q("PREFEITURA MUNICIPAL"));

    // Created after the successful dataset, so that the count of log lines covers the refused
    // packet only.
    LogCapturado log;
    TClientDataSet cds;
    cds.Name = Q("cdsEntidades");
    cds.AddFieldDef(campo(Q("NOME"), FieldType::VarChar, 100));
    // The provider's query has no SIGLA. One missing field refuses the whole packet, even though
    // NOME would match.
    cds.AddFieldDef(campo(Q("SIGLA"), FieldType::VarChar, 10));
    cds.SetProvider(&provedor);
    // The failure does not reach the caller as an exception: the dataset is open but empty, and
    // the log line is what tells this from a query without rows.
    EXPECT_NO_THROW(cds.Open());
    EXPECT_TRUE(cds.Active());
    EXPECT_EQ(cds.RecordCount(), 0);
    ASSERT_EQ(LogCapturado::linhas().size(), 1);
    EXPECT_EQ(LogCapturado::linhas().first(),
              Q("cdsEntidades: pacote de dados recusado, o campo SIGLA não veio no pacote."));
}
