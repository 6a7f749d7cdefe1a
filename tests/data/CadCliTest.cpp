/*
 * Runs TCadCli, the reader and writer of the CADCLI record, against real databases built from SQL
 * scripts, in each mode that TestDatabase::modes() lists. A test makes a TestDatabase, opens a
 * connection and hands it to TCadCli as a raw pointer together with a database number, then
 * compares the answers. The connection therefore has to outlive the TCadCli. Parameter answers are
 * cached inside TCadCli, so a read made earlier in a test can decide what a later one gives.
 */
#include "data/CadCli.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

class CadCliTest : public ::testing::TestWithParam<DbMode> {};

TEST_P(CadCliTest, SingleEntityDatabaseHasNoDatabaseCondition)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql")});
    auto c = db.connect();
    // The 5 has no effect here: this database is not divided by DB number, so GetDB stays -1 and
    // FiltraDB adds nothing to a query.
    TCadCli cli(c.get(), 5);
    EXPECT_TRUE(cli.Atualizado());
    EXPECT_EQ(cli.NROSCRIPT(), 15343);
    EXPECT_FALSE(cli.EstruturaDB());
    EXPECT_EQ(cli.GetDB(), -1);
    EXPECT_EQ(cli.FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE")), QString());
    EXPECT_EQ(cli.Exercicio(), QStringLiteral("2025"));
    EXPECT_EQ(cli.Estado(), QStringLiteral("MS"));
    EXPECT_EQ(cli.CIDADE(), QStringLiteral("São João da Serra"));
    EXPECT_EQ(cli.ENDERECO(), QStringLiteral("Rua das Ações, 100"));
    EXPECT_TRUE(cli.CONTROLE_RESERVA());
    EXPECT_TRUE(cli.PCASP());
    EXPECT_FALSE(cli.SEMXML());
    EXPECT_TRUE(cli.GeraOrdemCreditoAutomatico());
    EXPECT_EQ(cli.CICLO_PPA(), 2022);
    EXPECT_EQ(cli.Empresa(), QStringLiteral("1"));
    EXPECT_EQ(cli.EmpresaTipo(), QStringLiteral("1"));
    EXPECT_EQ(cli.CHAVE(), QStringLiteral("CHAVE-DEMO"));
    EXPECT_TRUE(cli.Implantado());
    EXPECT_EQ(cli.LeiPPAInicial(), QStringLiteral("1.234/2021"));
    EXPECT_EQ(cli.LeiLDOInicial(), QStringLiteral("1.300/2024"));
}

TEST_P(CadCliTest, MultiEntityDatabaseFiltersByTheSessionNumber)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql"), QStringLiteral("data/core_multi.sql")});
    auto c = db.connect();
    TCadCli cli(c.get(), 2);
    EXPECT_TRUE(cli.EstruturaDB());
    EXPECT_EQ(cli.GetDB(), 2);
    // The blanks are compared too: one at the start, one more before the joining word, one at the
    // end. An empty alias drops the dot, a padded alias is trimmed (" B " gives "B.DB"), and
    // without a joining word a single leading blank is left.
    EXPECT_EQ(cli.FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE")), QStringLiteral("  WHERE A.DB = 2 "));
    EXPECT_EQ(cli.FiltraDB(QString(), QStringLiteral("AND")), QStringLiteral("  AND DB = 2 "));
    EXPECT_EQ(cli.FiltraDB(QStringLiteral(" B "), QString()), QStringLiteral(" B.DB = 2 "));
    EXPECT_EQ(cli.Estado(), QStringLiteral("MG"));
    EXPECT_EQ(cli.Exercicio(), QStringLiteral("2026"));
    EXPECT_EQ(cli.Empresa(), QStringLiteral("5"));
    EXPECT_EQ(cli.RETORNA_PARAMETRO(QStringLiteral("ETALVOR"), QStringLiteral("AMBIENTE")), QStringLiteral("dois"));

    // The database context of the connection carries the number.
    const Row ctx = c->selectOne(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') AS V FROM RDB$DATABASE"));
    // USER_SESSION variables belong to one Firebird connection, so the value has to be read
    // through c, the connection TCadCli was given.
    EXPECT_EQ(dbvalue::toString(ctx.value(QStringLiteral("V"))), QStringLiteral("2"));

    // Switching the number reloads the record; 0 is a valid number.
    cli.refreshConnection(1);
    EXPECT_EQ(cli.Estado(), QStringLiteral("MS"));
    // The read of AMBIENTE above filled the parameter cache with "dois" for number 2; closing it
    // makes the next read fetch the row of number 1.
    cli.FECHA_CDS_PARAMETRO();
    EXPECT_EQ(cli.RETORNA_PARAMETRO(QStringLiteral("ETALVOR"), QStringLiteral("AMBIENTE")), QStringLiteral("um"));
    cli.refreshConnection(0);
    EXPECT_EQ(cli.FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE")), QStringLiteral("  WHERE A.DB = 0 "));
}

TEST_P(CadCliTest, ParametersWithPerEntityValues)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql")});
    auto c = db.connect();
    TCadCli cli(c.get(), -1);
    QString empresa;
    // The callback reads the local variable at call time, so each assignment below changes the
    // session's entity without a new TCadCli.
    cli.EmpresaSessao = [&] { return empresa; };
    const QString m = QStringLiteral("ETALVOR");
    EXPECT_EQ(cli.RETORNA_PARAMETRO(m, QStringLiteral("AMBIENTE")), QStringLiteral("1")); // trimmed
    EXPECT_EQ(cli.RETORNA_PARAMETRO(m, QStringLiteral("DIAS_ENVIO")), QStringLiteral("7"));
    EXPECT_EQ(cli.RETORNA_PARAMETRO(m, QStringLiteral("NAO_EXISTE")), QString());
    EXPECT_EQ(cli.RETORNA_PARAMETRO(QStringLiteral("etalvor"), QStringLiteral("AMBIENTE")), QString()); // exact match
    empresa = QStringLiteral("2");
    // Entity 2 gets 15 for DIAS_ENVIO where an empty session gets 7. Going on to entity 1 gives 7
    // again, so an answer cached for one entity must not be reused for another.
    EXPECT_EQ(cli.RETORNA_PARAMETRO(m, QStringLiteral("DIAS_ENVIO")), QStringLiteral("15"));
    empresa = QStringLiteral("1");
    EXPECT_EQ(cli.RETORNA_PARAMETRO(m, QStringLiteral("DIAS_ENVIO")), QStringLiteral("7"));

    // The caches stay until closed: a new row is seen only after FECHA_CDS_PARAMETRO.
    c->execute(QStringLiteral("INSERT INTO CONFIG_ZOMP (PK_CONFIG_ZOMP, MODULO, PARAMETRO, VALOR) VALUES (-1, 'ETALVOR', 'NOVO', 'x')"));
    EXPECT_EQ(cli.RETORNA_PARAMETRO(m, QStringLiteral("NOVO")), QString());
    cli.FECHA_CDS_PARAMETRO();
    EXPECT_EQ(cli.RETORNA_PARAMETRO(m, QStringLiteral("NOVO")), QStringLiteral("x"));
}

TEST_P(CadCliTest, OlderConfigTableWithoutKeyStillAnswers)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql")});
    auto c = db.connect();
    // Dropping the per-entity table as well leaves VALOR as the only source, so session entity 2
    // must fall back to it instead of failing on the absent table.
    c->execute(QStringLiteral("DROP TABLE CONFIG_ZOMP_EMPRESA"));
    c->execute(QStringLiteral("DROP TABLE CONFIG_ZOMP"));
    c->execute(QStringLiteral("CREATE TABLE CONFIG_ZOMP (MODULO VARCHAR(30), PARAMETRO VARCHAR(60), VALOR VARCHAR(255))"));
    c->execute(QStringLiteral("INSERT INTO CONFIG_ZOMP VALUES ('ETALVOR', 'AMBIENTE', '0')"));
    TCadCli cli(c.get(), -1);
    cli.EmpresaSessao = [] { return QStringLiteral("2"); };
    EXPECT_EQ(cli.RETORNA_PARAMETRO(QStringLiteral("ETALVOR"), QStringLiteral("AMBIENTE")), QStringLiteral("0"));
}

TEST_P(CadCliTest, MissingColumnsAreAddedAtLoad)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql")});
    {
        // The inner block closes this connection before the next one opens, so TCadCli meets the
        // reduced tables through a fresh connection.
        auto c = db.connect();
        c->execute(QStringLiteral("ALTER TABLE CADCLI DROP CID"));
        c->execute(QStringLiteral("ALTER TABLE TABEMPRESA DROP TIPO"));
    }
    auto c = db.connect();
    TCadCli cli(c.get(), -1);
    EXPECT_TRUE(cli.Atualizado());
    // The column comes back but not its data: the city went with the dropped column, hence an
    // empty text where the first test reads a name.
    EXPECT_EQ(cli.CIDADE(), QString());
    const Row r = c->selectOne(QStringLiteral("SELECT COUNT(*) AS N FROM RDB$RELATION_FIELDS WHERE "
                                              "(RDB$RELATION_NAME = 'CADCLI' AND RDB$FIELD_NAME = 'CID') OR "
                                              "(RDB$RELATION_NAME = 'TABEMPRESA' AND RDB$FIELD_NAME = 'TIPO')"));
    EXPECT_EQ(dbvalue::toInt64(r.value(QStringLiteral("N"))), 2);
}

TEST_P(CadCliTest, GetCampoAndSetCampo)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql")});
    auto c = db.connect();
    TCadCli cli(c.get(), -1);
    EXPECT_EQ(cli.GetCampo(QStringLiteral("CHAVE")), QStringLiteral("CHAVE-DEMO"));
    try {
        cli.GetCampo(QStringLiteral("NAO_EXISTE"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo: NAO_EXISTE não encontrado na tabela cadcli.\r\n"
                                              "Por favor atualizar o sistema ou entra em contato com o nosso suporte"));
    }
    cli.SetCampo(QStringLiteral("CHAVE"), QStringLiteral("D'Ávila"));
    EXPECT_EQ(cli.GetCampo(QStringLiteral("CHAVE")), QStringLiteral("D'Ávila"));
    cli.SetCampo(QStringLiteral("CHAVE"), QString());
    const Row r = c->selectOne(QStringLiteral("SELECT CHAVE FROM CADCLI"));
    // An empty value is stored as NULL. The row is read directly because comparing texts would not
    // tell NULL from an empty string.
    EXPECT_TRUE(r.value(QStringLiteral("CHAVE")).isNull());
    cli.SetTRAVA(QStringLiteral("2025-01-31"));
    // The date set just before proves that an empty text clears TRAVA; otherwise the column might
    // have been NULL from the start.
    cli.SetTRAVA(QString());
    EXPECT_TRUE(c->selectOne(QStringLiteral("SELECT TRAVA FROM CADCLI")).value(QStringLiteral("TRAVA")).isNull());
    // A column name that is not a CADCLI column is refused and nothing runs.
    EXPECT_THROW(cli.SetCampo(QStringLiteral("CHAVE = 'x', NOME"), QStringLiteral("y")), DbError);
    EXPECT_THROW(cli.SetCampo(QStringLiteral("INEXISTENTE"), QStringLiteral("y")), DbError);
}

TEST_P(CadCliTest, NotConnectedGivesEmptyAnswers)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql")});
    Connection c(db.params());
    TCadCli cli(&c, -1);
    EXPECT_FALSE(c.connected());
    EXPECT_FALSE(cli.Atualizado());
    EXPECT_EQ(cli.Empresa(), QString());
    EXPECT_FALSE(cli.Implantado());
    // CHAVE is a real column; without a connection GetCampo returns an empty text and raises no
    // DbError.
    EXPECT_EQ(cli.GetCampo(QStringLiteral("CHAVE")), QString());
    EXPECT_EQ(cli.RETORNA_PARAMETRO(QStringLiteral("ETALVOR"), QStringLiteral("AMBIENTE")), QString());
}

// The lambda turns the mode into the suffix of the test name; GoogleTest needs these names unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, CadCliTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
