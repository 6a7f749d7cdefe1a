/*
 * Checks TLogDB, which describes the running program and its user to the database's audit log.
 * GetInstance wraps a caller's connection, iniciaLog sends the standard session values, and the
 * chained operations change single values or add texts to the log. The values live in the database
 * session, so they vanish on disconnect and have to be sent again by a connect step. The functions
 * that compute the values are tested first without a database; the LogDBBanco tests then read the
 * values back on the same connection.
 */
#include "Apoio.h"
#include "data/FDScripts.h"
#include "data/LogDB.h"
#include "platform/os/Os.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

using apoio::texto;

namespace {
// Exactly 32 characters, 26 letters and 6 digits. It serves both the direct calls to MarcasSessao
// and the stored installation setting.
const QString kChave32 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");

// The connect step of a data-access connection: the audit context and the user on every connect.
void contextoAoConectar(Connection& c)
{
    // The lambda captures nothing and works on the connection it is handed. The name has an accent
    // and an apostrophe, so it also tests encoding and quoting.
    c.afterConnect = [](Connection& cx) {
        TLogDB::GetInstance(&cx)->iniciaLog().logNomeUsuarioZOMP(QStringLiteral("JOSÉ D'ÁVILA"));
    };
}

std::vector<Row> chamadasAddlog(Connection& c)
{
    // ADDLOG_CHAMADAS holds a row for each call that reached the log procedure, so the number of
    // rows shows which calls were sent and which were dropped beforehand.
    return c.selectAll(QStringLiteral("SELECT TEXTOLOG, ACAO, TABELA, DB, USUARIO FROM ADDLOG_CHAMADAS"));
}
} // namespace

TEST(LogDBClasse, PlainConstructorRefuses)
{
    // Caught by hand rather than with EXPECT_THROW because the message is compared too. FAIL is
    // reached only if nothing is thrown, and an exception of another type would leave the block
    // and fail the test.
    try {
        TLogDB obj;
        FAIL() << "the constructor must refuse";
    } catch (const ELogDB& e) {
        EXPECT_EQ(e.Mensagem(),
                  QStringLiteral("Não use o constructor da classe diretamente, recupere a instância ativa com TLogDB.GetInstance"));
    }
}

TEST(LogDBClasse, NoConnectionRefuses)
{
    try {
        // A null connection is an error, unlike the unconnected one in the next test, which is
        // accepted silently.
        TLogDB::GetInstance(nullptr);
        FAIL();
    } catch (const ELogDB& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Obrigado informar a conexão!!!"));
    }
}

TEST(LogDBClasse, EveryCallMakesANewObjectAndADisconnectedOneIsSilent)
{
    Connection semBanco; // no database text: nothing connects, every context statement is skipped
    const ILogDBPtr a = TLogDB::GetInstance(&semBanco);
    const ILogDBPtr b = TLogDB::GetInstance(&semBanco);
    // Both objects are still alive here, so different addresses prove that nothing is shared or
    // reused between calls.
    EXPECT_NE(a.get(), b.get());
    // The object refers to the caller's connection and does not copy it, so the connection has to
    // outlive the object.
    EXPECT_EQ(dynamic_cast<TLogDB*>(a.get())->Conexao(), &semBanco);
    EXPECT_NO_THROW(a->iniciaLog().logLigado().logNomeUsuarioZOMP(QStringLiteral("X")).addTabelaIgnoraLog(QStringLiteral("T")));
    EXPECT_FALSE(semBanco.connected());
}

TEST(LogDBClasse, ActionNames)
{
    EXPECT_EQ(TEnumConverter::EnumToString(TAcaoLogDB::INCLUIU), QStringLiteral("INCLUIU"));
    EXPECT_EQ(TEnumConverter::EnumToString(TAcaoLogDB::LAYOUT), QStringLiteral("LAYOUT"));
    // Pins the position in the enum: an action inserted before LAYOUT would shift this number.
    EXPECT_EQ(static_cast<int>(TAcaoLogDB::LAYOUT), 15);
    EXPECT_EQ(TEnumConverter::EnumToString(TAcaoLogDB::TABDEF), QStringLiteral("TABDEF"));
}

TEST(LogDBValores, SessionWeb)
{
    // A .dll gives "S" even on a local drive. The same .exe name gives "S" from a network share
    // and "N" from drive C, and a Unix path without an extension gives "N".
    const std::pair<const char*, const char*> casos[] = {
        {"\\\\servidor\\zomp_8\\Velmorask.exe", "S"},
        {"C:\\ZOMP_8\\Modulo.dll", "S"},
        {"C:\\ZOMP_8\\Velmorask.exe", "N"},
        {"/opt/velmorask/velmorask", "N"},
    };
    for (const auto& [caminho, esperado] : casos)
        EXPECT_EQ(TLogDB::ValorSessionWeb(QString::fromUtf8(caminho)), QString::fromUtf8(esperado)) << caminho;
}

TEST(LogDBValores, ComputerIpUserAndHeader)
{
    // The name is cut to 16 characters, so "ESTACAO-CONTABILIDADE-01" becomes "ESTACAO-CONTABIL"
    // before the address is added. The parentheses appear only when both parts are present.
    EXPECT_EQ(TLogDB::ValorComputador(QStringLiteral("ESTACAO-CONTABILIDADE-01"), QStringLiteral("10.0.0.5")),
              QStringLiteral("ESTACAO-CONTABIL (10.0.0.5)"));
    EXPECT_EQ(TLogDB::ValorComputador(QStringLiteral("PC1"), QString()), QStringLiteral("PC1"));
    EXPECT_EQ(TLogDB::ValorComputador(QString(), QStringLiteral("10.0.0.5")), QStringLiteral("10.0.0.5"));

    QStringList enderecos;
    for (int i = 1; i <= 12; ++i)
        enderecos << QStringLiteral("10.0.0.%1").arg(i);
    // Of twelve addresses the eleventh is returned, so the search stops after eleven entries. A
    // shorter list gives its last entry, and an empty one gives an empty text.
    EXPECT_EQ(TLogDB::UltimoIPv4(enderecos), QStringLiteral("10.0.0.11"));
    EXPECT_EQ(TLogDB::UltimoIPv4(enderecos.mid(0, 2)), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(TLogDB::UltimoIPv4({}), QString());

    // A user name of 20 characters or more is sent whole.
    const QString longo = QStringLiteral("usuario.com.nome.bem.comprido");
    EXPECT_EQ(TLogDB::ValorUsuarioSO(longo), longo);
    EXPECT_EQ(TLogDB::ValorUsuarioSO(QString()), QStringLiteral("Unknown"));

    EXPECT_EQ(TLogDB::ValorHeaderLog(QStringLiteral("Debian 12")), QStringLiteral("Versão SO: Debian 12"));
    // The limit covers the whole text: the 11-character prefix and 300 more would make 311, and
    // 255 remain.
    EXPECT_EQ(TLogDB::ValorHeaderLog(QString(300, u'x')).size(), 255);
}

TEST(LogDBValores, SessionMarks)
{
    // The two marks have separate limits, 200 and 255 characters, and this input reaches both. The
    // second begins with the session number and a dot.
    const auto [ch1, ch2] = TLogDB::MarcasSessao(QString(150, u'a'), QStringLiteral("42"), kChave32);
    EXPECT_EQ(ch1.size(), 200);
    EXPECT_TRUE(ch2.startsWith(QStringLiteral("42.")));
    EXPECT_EQ(ch2.size(), 255);
    // Only the letter case of the key differs, so a different mark proves that the key takes part
    // in the result.
    EXPECT_NE(ch1, TLogDB::MarcasSessao(QString(150, u'a'), QStringLiteral("42"), kChave32.toLower()).first);
    // Without a text and a session number both marks are empty, even though a key is given.
    const auto [vazio1, vazio2] = TLogDB::MarcasSessao(QString(), QString(), kChave32);
    EXPECT_EQ(vazio1, QString());
    EXPECT_EQ(vazio2, QString());
}

// Carries the DbMode for the tests that need a real database.
class LogDBBanco : public ::testing::TestWithParam<DbMode> {};

TEST_P(LogDBBanco, ConnectSetsTheAuditContextReadableInTheSession)
{
    InstalacaoTeste inst;
    // The installation file, the key and the application version all have to be set before
    // c.open(), because the connect step reads them while connecting.
    inst.escreveIni(QStringLiteral("[ZOMP]\nTipo=SERVIDOR\n"));
    ::Instalacao::Grava(QString::fromLatin1(TLogDB::kChaveMarcasSessao), kChave32, true);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.3"));
    TestDatabase db(GetParam(), apoio::kBaseLog);

    Connection c(db.params());
    contextoAoConectar(c);
    c.open();

    const QString caminho = ProgramPath();
    EXPECT_EQ(texto(c, QStringLiteral("SESSION_WEB")), QStringLiteral("N"));
    EXPECT_EQ(texto(c, QStringLiteral("SESSION_PROCESSO_CAM")), caminho);
    EXPECT_EQ(texto(c, QStringLiteral("SESSION_PROCESSO_NOME")), QFileInfo(caminho).fileName());
    // The version is padded to four parts, so 1.0.3 is sent as 1.0.3.0.
    EXPECT_EQ(texto(c, QStringLiteral("SESSION_PROCESSO_VRS")), QStringLiteral("1.0.3.0"));
    // Compares only the beginning, since an address may follow the name; 16 is the length
    // ValorComputador cuts it to.
    EXPECT_TRUE(texto(c, QStringLiteral("SESSION_COMPUTADOR")).startsWith(ComputerName().left(16)));
    EXPECT_EQ(texto(c, QStringLiteral("SESSION_TIPOCNX")), QStringLiteral("SERVIDOR"));
    EXPECT_EQ(texto(c, QStringLiteral("SESSION_USER_SO")), TLogDB::ValorUsuarioSO(OsUserName()));
    EXPECT_TRUE(texto(c, QStringLiteral("SESSION_CONECTADO_FB")).contains(QStringLiteral("Firebird 3.0")));
    EXPECT_TRUE(texto(c, QStringLiteral("SESSION_ADD_HEADER_LOG")).startsWith(QStringLiteral("Versão SO: ")));
    EXPECT_EQ(texto(c, QStringLiteral("SESSION_USER")), QStringLiteral("JOSÉ D'ÁVILA"));

    // CURRENT_CONNECTION is the number of this very attachment, so it has to be read over c to
    // match the start of CH2.
    const QString id = c.selectOne(QStringLiteral("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE"))
                           .value(QStringLiteral("ID"))
                           .toString();
    const QString ch1 = texto(c, QStringLiteral("CH1"));
    const QString ch2 = texto(c, QStringLiteral("CH2"));
    EXPECT_FALSE(ch1.isEmpty());
    EXPECT_LE(ch1.size(), 200);
    EXPECT_TRUE(ch2.startsWith(id + QLatin1Char('.')));
    EXPECT_LE(ch2.size(), 255);

    // A new session (reconnect) is set up again by the connect step.
    c.close();
    c.open();
    EXPECT_EQ(texto(c, QStringLiteral("SESSION_USER")), QStringLiteral("JOSÉ D'ÁVILA"));
    EXPECT_EQ(texto(c, QStringLiteral("SESSION_TIPOCNX")), QStringLiteral("SERVIDOR"));
    // The application version is shared by the whole process. Left in place, it would break the
    // next test, which expects 0.0.0.0.
    QCoreApplication::setApplicationVersion(QString());
}

TEST_P(LogDBBanco, DefaultsWithoutInstallationFileAndClient)
{
    InstalacaoTeste inst; // no ZOMP.INI
    TestDatabase db(GetParam(), apoio::kBaseLog);
    auto c = db.connect();
    // With the client row gone, CH1 ends up empty. The other two fallbacks come from the absent
    // installation file, which gives TERMINAL, and the unset application version, which gives
    // 0.0.0.0.
    c->execute(QStringLiteral("DELETE FROM CADCLI"));
    TLogDB::GetInstance(c.get())->iniciaLog();
    EXPECT_EQ(texto(*c, QStringLiteral("SESSION_TIPOCNX")), QStringLiteral("TERMINAL"));
    EXPECT_EQ(texto(*c, QStringLiteral("SESSION_PROCESSO_VRS")), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(texto(*c, QStringLiteral("CH1")), QString());
}

TEST_P(LogDBBanco, GetInstanceConnectsADisconnectedConnectionAndStartsTheLog)
{
    InstalacaoTeste inst;
    TestDatabase db(GetParam(), apoio::kBaseLog);
    Connection c(db.params());
    ASSERT_FALSE(c.connected());
    // iniciaLog is not called here: GetInstance opens the connection and sends the standard values
    // itself, as the process name below shows. The user name is trimmed on its way.
    TLogDB::GetInstance(&c)->logNomeUsuarioZOMP(QStringLiteral("  ANA  "));
    ASSERT_TRUE(c.connected());
    EXPECT_EQ(texto(c, QStringLiteral("SESSION_PROCESSO_NOME")), QFileInfo(ProgramPath()).fileName());
    EXPECT_EQ(texto(c, QStringLiteral("SESSION_USER")), QStringLiteral("ANA"));
}

TEST_P(LogDBBanco, SessionValuesOfTheChainedOperations)
{
    InstalacaoTeste inst;
    TestDatabase db(GetParam(), apoio::kBaseLog);
    auto c = db.connect();
    const ILogDBPtr log = TLogDB::GetInstance(c.get());
    log->logDesligado();
    EXPECT_EQ(texto(*c, QStringLiteral("SESSION_LOG")), QStringLiteral("N"));
    // The header text goes into the same variable that iniciaLog fills with the system version,
    // and it replaces that text instead of extending it.
    log->logLigado().logCpfUsuarioZOMP(QStringLiteral(" 123.456.789-09 ")).logAddHeaderLog(QStringLiteral("Cabeçalho"));
    EXPECT_EQ(texto(*c, QStringLiteral("SESSION_LOG")), QStringLiteral("S"));
    EXPECT_EQ(texto(*c, QStringLiteral("SESSION_CPF")), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(texto(*c, QStringLiteral("SESSION_ADD_HEADER_LOG")), QStringLiteral("Cabeçalho"));
    log->logNomeUsuarioZOMP(QStringLiteral("O'BRIEN"));
    EXPECT_EQ(texto(*c, QStringLiteral("SESSION_USER")), QStringLiteral("O'BRIEN"));
}

TEST_P(LogDBBanco, TablesLeftOutOfTheLog)
{
    InstalacaoTeste inst;
    TestDatabase db(GetParam(), apoio::kBaseLog);
    auto c = db.connect();
    const ILogDBPtr log = TLogDB::GetInstance(c.get());
    const QString lista = QStringLiteral("SESSION_EXCEPT_TABLES");
    // Names are trimmed, and the list has a semicolon at both ends, so a whole name can be looked
    // up as ";PESSOA;" without matching part of a longer one.
    log->addTabelaIgnoraLog(QStringLiteral(" CONDIA_TCE ")).addTabelaIgnoraLog(QStringLiteral("PESSOA"));
    EXPECT_EQ(texto(*c, lista), QStringLiteral(";CONDIA_TCE;PESSOA;"));
    // A name that already begins with "-" sends nothing.
    log->removeTabelaIgnoraLog(QStringLiteral("-PESSOA"));
    EXPECT_EQ(texto(*c, lista), QStringLiteral(";CONDIA_TCE;PESSOA;"));
    log->removeTabelaIgnoraLog(QStringLiteral("PESSOA"));
    EXPECT_EQ(texto(*c, lista), QStringLiteral(";CONDIA_TCE;"));
    // A blank name is passed on unchanged (the database empties the list).
    log->removeTabelaIgnoraLog(QStringLiteral("  "));
    EXPECT_EQ(texto(*c, lista), QStringLiteral(";"));
    // A blank name empties the list when adding too: CONDIA_TCE goes in first and is gone after
    // the second call.
    log->addTabelaIgnoraLog(QStringLiteral("CONDIA_TCE")).addTabelaIgnoraLog(QString());
    EXPECT_EQ(texto(*c, lista), QStringLiteral(";"));
}

TEST_P(LogDBBanco, TextsAddedToTheDatabaseLog)
{
    InstalacaoTeste inst;
    TestDatabase db(GetParam(), apoio::kBaseLog);
    auto c = db.connect();
    const ILogDBPtr log = TLogDB::GetInstance(c.get());
    log->logNomeUsuarioZOMP(QStringLiteral("MARIA"));
    // A text of blanks is dropped before the procedure is called, so no row appears.
    log->addTextoLog(QStringLiteral("   "), -1);
    EXPECT_TRUE(chamadasAddlog(*c).empty());

    // Five calls give four rows, because the last has a blank text and is dropped despite its
    // action and table. The call without an action is recorded as MSG.
    log->addTextoLog(QStringLiteral("  Importando protocolos do e-talvor  "), -1)
        .addTextoLog(QStringLiteral("alterou"), TAcaoLogDB::ALTEROU, 3)
        .addTextoLog(QStringLiteral("sem tabela"), TAcaoLogDB::ALTEROU, QStringLiteral("  "), 3)
        .addTextoLog(QStringLiteral("com tabela"), TAcaoLogDB::EXCLUIU, QStringLiteral(" pessoa "), -1)
        .addTextoLog(QStringLiteral("   "), TAcaoLogDB::ERRO, QStringLiteral("pessoa"), -1);
    const std::vector<Row> r = chamadasAddlog(*c);
    ASSERT_EQ(r.size(), 4u);
    const auto v = [&](size_t i, const char* col) { return r[i].value(QLatin1String(col)); };
    EXPECT_EQ(v(0, "TEXTOLOG").toString(), QStringLiteral("Importando protocolos do e-talvor"));
    EXPECT_EQ(v(0, "ACAO").toString(), QStringLiteral("MSG"));
    // A table that is not given arrives as NULL, not as an empty text; the blank table of the
    // third call is treated the same way.
    EXPECT_TRUE(v(0, "TABELA").isNull());
    EXPECT_EQ(v(0, "DB").toInt(), -1);
    // The procedure takes the user from the session, so logNomeUsuarioZOMP has to come before the
    // texts it should apply to.
    EXPECT_EQ(v(0, "USUARIO").toString(), QStringLiteral("MARIA"));
    EXPECT_EQ(v(1, "ACAO").toString(), QStringLiteral("ALTEROU"));
    EXPECT_TRUE(v(1, "TABELA").isNull());
    EXPECT_EQ(v(1, "DB").toInt(), 3);
    EXPECT_TRUE(v(2, "TABELA").isNull());
    EXPECT_EQ(v(3, "ACAO").toString(), QStringLiteral("EXCLUIU"));
    // The table name is trimmed and put in upper case, from " pessoa " to "PESSOA".
    EXPECT_EQ(v(3, "TABELA").toString(), QStringLiteral("PESSOA"));
}

TEST_P(LogDBBanco, ErrorsOfTheLogProcedureReachTheCallerButNotThoseOfTheTableList)
{
    InstalacaoTeste inst;
    TestDatabase db(GetParam(), {QStringLiteral("schema/core.sql")}); // no ADDLOG, no table list
    auto c = db.connect();
    const ILogDBPtr log = TLogDB::GetInstance(c.get());
    // A failure to change the table list is swallowed and the chain goes on, so a caller gets no
    // sign that the table is still being logged. A text that cannot be written raises DbError
    // instead.
    EXPECT_NO_THROW(log->addTabelaIgnoraLog(QStringLiteral("PESSOA")).removeTabelaIgnoraLog(QStringLiteral("PESSOA")));
    EXPECT_THROW(log->addTextoLog(QStringLiteral("texto"), -1), DbError);
}

// Runs the LogDBBanco tests once for each mode that TestDatabase::modes() returns, with the mode's
// name in the test name.
INSTANTIATE_TEST_SUITE_P(Modos, LogDBBanco, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
