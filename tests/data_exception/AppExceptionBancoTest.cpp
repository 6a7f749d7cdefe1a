// Real errors of a test database through the handler.
#include "Captura.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDatabase.h"

#include <functional>
#include <memory>

namespace {

// Gives each case a database of its own, built from the exception script in the mode under test.
// Errors raised there go to tratador, and the results are read from caixas and logs.
class AppExceptionBanco : public CapturaTratador, public ::testing::WithParamInterface<DbMode> {
protected:
    void SetUp() override
    {
        // An override does not run the base version by itself; without this call the preparation
        // done by CapturaTratador would be skipped.
        CapturaTratador::SetUp();
        db = std::make_unique<TestDatabase>(GetParam(), QStringList{Q("schema/exception_test.sql")});
    }

    // Runs f and returns the data-layer error it raised.
    static DbError ErroDe(const std::function<void()>& f)
    {
        // Only DbError is caught; an exception of another type leaves the function and fails the
        // test.
        try {
            f();
        } catch (const DbError& e) {
            return e;
        }
        // FAIL cannot be used in a function that returns a value. The failure is recorded and an
        // empty error is returned so that the caller can go on.
        ADD_FAILURE() << "no DbError";
        return DbError(DbError::Kind::Generic, QString());
    }

    // Checks that no captured box or log line holds the database password. An empty password is
    // left out, because every string contains the empty string.
    void SemSenha()
    {
        const QString senha = db->params().password;
        if (senha.isEmpty())
            return;
        for (const auto& c : caixas)
            EXPECT_FALSE(c.text.contains(senha)) << c.text;
        for (const auto& l : logs)
            EXPECT_FALSE(l.contains(senha)) << l;
    }

    std::unique_ptr<TestDatabase> db;
};

const char* kDica = "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!";

struct CasoBanco {
    const char* nome;
    const char* sql;
    DbError::Kind kind;
    const char* caption;
    QString esperado;
};

} // namespace

TEST_P(AppExceptionBanco, StatementErrorsBecomePortugueseMessages)
{
    // Each statement is meant to fail, so the rows stay as the script left them. Group 1 must
    // exist and be referenced: that makes the insert a duplicate and blocks the delete.
    const std::vector<CasoBanco> casos = {
        {"chave primária", "INSERT INTO EXC_GRUPO (ID, NOME) VALUES (1, 'Repetido')", DbError::Kind::KeyViolation,
         "Atenção", Q("Chave Primária já existente. Regitro não pode ser duplicado")},
        {"chave estrangeira", "DELETE FROM EXC_GRUPO WHERE ID = 1", DbError::Kind::ForeignKey, "Atenção",
         Q("Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não foram excluídos")},
        {"coluna desconhecida", "SELECT NOPE FROM EXC_GRUPO", DbError::Kind::UnknownObject, "ERRO DE ESTRUTURA",
         Q("O Campo \"NOPE\" não foi encontrado na tabela !! \rAtualize a estrutura dos arquivos!!!\r") + Q(kDica)
             + Q("\r\rCaso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" através "
                 "do módulo \"atualizador automático via internet\" ou pelo site.")},
        {"tabela desconhecida", "SELECT * FROM EXC_NADA", DbError::Kind::UnknownObject, "ERRO DE ESTRUTURA",
         Q("A Tabela \"EXC_NADA\" não foi encontrada no banco de dados !! \rAtualize a estrutura dos arquivos!!!\r")
             + Q(kDica)
             + Q("\r\rCaso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
                 "atualizador automático ou pela internet no site. ")},
        {"campo obrigatório", "INSERT INTO EXC_ITEM (ID, GRUPO, NOME) VALUES (5, 1, NULL)", DbError::Kind::RequiredField,
         "Atenção", Q("O Campo 'NOME' deve ser preenchido!!")},
    };
    auto c = db->connect();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Emptied for each row, so that the count of one below speaks for this error alone.
        caixas.clear();
        const DbError e = ErroDe([&] { c->selectAll(Q(caso.sql)); });
        EXPECT_EQ(e.kind(), caso.kind) << e.message();
        tratador->AppException(e);
        ASSERT_EQ(caixas.size(), 1u) << e.message();
        EXPECT_EQ(caixas[0].caption, Q(caso.caption));
        EXPECT_EQ(caixas[0].text, caso.esperado) << e.message();
    }
}

TEST_P(AppExceptionBanco, LockConflictOfTwoConnections)
{
    auto primeira = db->connect();
    primeira->startTransaction();
    // Left uncommitted, so this connection holds the lock on row 1 until the rollback.
    primeira->execute(Q("UPDATE EXC_GRUPO SET NOME = 'Primeira' WHERE ID = 1"));

    ConnectionParams p = db->params();
    // Both connections run in this one thread: an update that waited for the lock would never let
    // the rollback below be reached.
    p.lockTimeout = 0; // no wait
    Connection segunda(p);
    segunda.open();
    const DbError e = ErroDe([&] { segunda.execute(Q("UPDATE EXC_GRUPO SET NOME = 'Segunda' WHERE ID = 1")); });
    // Done before the checks, so the lock is released even when an assertion ends the test.
    primeira->rollback();
    EXPECT_EQ(e.kind(), DbError::Kind::LockConflict) << e.message();

    tratador->AppException(e);
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].text, Q("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, "
                                "ou tente mais tarde."))
        << e.message();
}

// The attachment is killed from another connection; the handler shows the failure, keeps the
// login out of every text and reopens the central connection.
TEST_P(AppExceptionBanco, LostConnectionIsReopened)
{
    ConnectionParams p = db->params();
    // The loss has to come out as an error for the handler, not be repaired by the connection
    // itself.
    p.autoReconnect = false;
    Connection central(p);
    central.open();
    // Firebird's number for this attachment. It picks the one to end and later shows that the
    // connection is a new one.
    const QVariant id = central.selectOne(Q("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE")).value(Q("ID"));

    auto outra = db->connect();
    outra->execute(Q("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"), {{Q("ID"), id}});

    // The killed attachment is noticed only when the next statement uses it.
    const DbError e = ErroDe([&] { central.selectOne(Q("SELECT 1 AS UM FROM RDB$DATABASE")); });
    EXPECT_EQ(e.kind(), DbError::Kind::ConnectionLost) << e.message();

    AmbienteTratador amb;
    // Holds central by reference, so central must live for as long as the handler may call this.
    amb.ConexaoCentral = [&] { return &central; };
    SetAmbienteTratador(amb);
    tratador->AppException(e);

    ASSERT_EQ(caixas.size(), 1u); // data-layer error: no parameter list
    EXPECT_EQ(caixas[0].text, Q("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + e.message());
    SemSenha();
    EXPECT_TRUE(central.connected());
    EXPECT_EQ(central.selectOne(Q("SELECT 1 AS UM FROM RDB$DATABASE")).value(Q("UM")).toInt(), 1);
    // Another attachment number proves a real reopen, where an answer alone could have come from
    // the old connection.
    EXPECT_NE(central.selectOne(Q("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE")).value(Q("ID")), id);
}

TEST_P(AppExceptionBanco, UnknownErrorOfTheDatabaseShowsItsTextAndLogs)
{
    auto c = db->connect();
    // The misspelled keyword gives a syntax error that no rule translates, so the box shows the
    // text unchanged and the single log line carries the code.
    const DbError e = ErroDe([&] { c->selectAll(Q("SELEC 1 FROM RDB$DATABASE")); });
    tratador->AppException(e);
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].text, e.message());
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].contains(QString::number(e.iscCode())));
}

// Runs each case once per database mode, with the mode's name in the test name.
INSTANTIATE_TEST_SUITE_P(Modos, AppExceptionBanco, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
