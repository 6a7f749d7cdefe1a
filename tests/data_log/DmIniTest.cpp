/*
 * Tests TdmINI, which keeps ini-style settings as rows of TAB_INIDB, looked up by file, section
 * and key and, for per-user values, by user code. One test lets it take the connection of the
 * central data module; the others hand it one through setConexao or leave it without. A missing
 * value and a failed read both give an empty string, so some tests also count rows with linhas().
 */
#include "Apoio.h"
#include "data/DmIni.h"
#include "data/Tdm.h"

#include <gtest/gtest.h>

namespace {
const QString kArquivo = QStringLiteral("Velmorask.ini");
const QString kSecao = QStringLiteral("frmExecucaoOrcamentaria");

// Counts the rows of all users, files and sections, so 1 after two writes means that the second
// updated the row instead of adding another.
int linhas(Connection& c)
{
    return c.selectOne(QStringLiteral("SELECT COUNT(*) AS N FROM TAB_INIDB")).value(QStringLiteral("N")).toInt();
}
} // namespace

class DmIniBanco : public ::testing::TestWithParam<DbMode> {};

TEST_P(DmIniBanco, TakesTheCentralConnection)
{
    apoio::Instalacao inst(GetParam());
    Tdm d;
    // The central module is installed and set up before ini is built, because ini gets no
    // connection through setConexao here.
    SetDm(&d);
    d.DataModuleCreate();
    TdmINI ini;
    EXPECT_EQ(ini.Conexao(), d.Conexao.get());
    EXPECT_EQ(ini.sqlAtualiza->GetConnection(), d.Conexao.get());
    ini.SET_INI(kArquivo, kSecao, QStringLiteral("ckAnOP"), QStringLiteral("1"));
    EXPECT_EQ(ini.GET_INI(kArquivo, kSecao, QStringLiteral("ckAnOP")), QStringLiteral("1"));
    // d is a local object, so the global pointer is cleared before d goes out of scope.
    SetDm(nullptr);
}

TEST_P(DmIniBanco, ReadsAndWritesPerUserAndShared)
{
    TestDatabase db(GetParam(), apoio::kBaseLog);
    auto c = db.connect();
    TdmINI ini;
    ini.setConexao(c.get());

    EXPECT_EQ(ini.GET_INI(kArquivo, kSecao, QStringLiteral("nunca")), QString());

    ini.SET_INI(kArquivo, kSecao, QStringLiteral("ckAnOP"), QStringLiteral("1"));
    ini.SET_INI(kArquivo, kSecao, QStringLiteral("ckAnOP"), QStringLiteral("0"));
    EXPECT_EQ(ini.GET_INI(kArquivo, kSecao, QStringLiteral("ckAnOP")), QStringLiteral("0"));
    EXPECT_EQ(linhas(*c), 1);
    // The program never sets a user code: the per-user rows have an empty one.
    EXPECT_EQ(c->selectOne(QStringLiteral("SELECT CODIGO_USER FROM TAB_INIDB")).value(QStringLiteral("CODIGO_USER")).toString(),
              QString());

    // Shared and per-user values do not see each other.
    ini.SET_INI_GERAL(kArquivo, kSecao, QStringLiteral("ckResto"), QStringLiteral("1"));
    EXPECT_EQ(ini.GET_INI(kArquivo, kSecao, QStringLiteral("ckResto")), QString());
    EXPECT_EQ(ini.GET_INI_GERAL(kArquivo, kSecao, QStringLiteral("ckResto")), QStringLiteral("1"));
    EXPECT_EQ(ini.GET_INI_GERAL(kArquivo, kSecao, QStringLiteral("ckAnOP")), QString());

    ini.CodigoUsuario = QStringLiteral("17");
    // The file, section and key are those of the row holding "0" above; only the user code
    // differs, so the code is part of the lookup.
    EXPECT_EQ(ini.GET_INI(kArquivo, kSecao, QStringLiteral("ckAnOP")), QString());

    // A section with an apostrophe is found again.
    ini.SET_INI(kArquivo, QStringLiteral("frm'Teste"), QStringLiteral("ck"), QStringLiteral("x'y"));
    // Section and value both contain an apostrophe, which would end the literal early in SQL
    // joined together from strings.
    EXPECT_EQ(ini.GET_INI(kArquivo, QStringLiteral("frm'Teste"), QStringLiteral("ck")), QStringLiteral("x'y"));
}

TEST_P(DmIniBanco, ErrorsAreNotReported)
{
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql")}); // no TAB_INIDB
    auto c = db.connect();
    TdmINI ini;
    ini.setConexao(c.get());
    // The statement fails on the missing table and the error is swallowed, so a caller cannot tell
    // from the call that nothing was saved.
    EXPECT_NO_THROW(ini.SET_INI(kArquivo, kSecao, QStringLiteral("ck"), QStringLiteral("1")));
    EXPECT_EQ(ini.GET_INI(kArquivo, kSecao, QStringLiteral("ck")), QString());
    TdmINI semConexao;
    EXPECT_EQ(semConexao.GET_INI_GERAL(kArquivo, kSecao, QStringLiteral("ck")), QString());
    EXPECT_NO_THROW(semConexao.SET_INI_GERAL(kArquivo, kSecao, QStringLiteral("ck"), QStringLiteral("1")));
}

TEST_P(DmIniBanco, FailedWriteLeavesTheTableUnchanged)
{
    TestDatabase db(GetParam(), apoio::kBaseLog);
    auto c = db.connect();
    TdmINI ini;
    ini.setConexao(c.get());
    ini.SET_INI(kArquivo, kSecao, QStringLiteral("ck"), QStringLiteral("1"));
    // A value longer than the column fails and keeps the row.
    ini.SET_INI(kArquivo, kSecao, QStringLiteral("ck"), QString(2000, u'x'));
    // The old value and the count together show that the row was neither lost nor doubled, as
    // could happen if a write deleted the row before inserting it.
    EXPECT_EQ(ini.GET_INI(kArquivo, kSecao, QStringLiteral("ck")), QStringLiteral("1"));
    EXPECT_EQ(linhas(*c), 1);
}

INSTANTIATE_TEST_SUITE_P(Modos, DmIniBanco, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
