/*
 * Checks the start-up data module, in each database mode the test support offers, for the year's
 * connection, session values, schedule flags and the rules service. The parameterized cases first
 * build an InstalacaoComBase, the installation that DataModuleCreate and GetAgendamento then work
 * from. Where a case uses both, AssumeValoresInicio comes after DataModuleCreate. The
 * ValoresInicio cases use no database: they put values in the environment, call LeValoresInicio
 * and look for what is left of the password. The last two work as a pair, one starting this
 * program again to run the other.
 */
#include "tests/data/InstalacaoComBase.h"
#include "tests/support/InstalacaoTeste.h"
#include "data/Caminhos.h"
#include "data/Instalacao.h"
#include "data/Tdm.h"
#include "pcasp/DmPCASP.h"
#include "platform/os/Os.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// Gives GetAgendamento a chosen machine identifier, so that a match or mismatch does not depend on
// the computer running the tests.
class MaquinaFixa : public Tdm {
public:
    QString id;
    QString GetMachineGuid() override { return id; }
};
} // namespace

class TdmTest : public ::testing::TestWithParam<DbMode> {};

TEST_P(TdmTest, CreateConnectsTheYearsDatabaseAndLoadsTheClient)
{
    // Declared before d, so it is destroyed after it: the installation outlasts the module that
    // uses it.
    InstalacaoComBase i(GetParam(), QStringLiteral("2025"));
    Tdm d;
    d.DataModuleCreate();
    EXPECT_TRUE(d.Conexao->connected());
    EXPECT_TRUE(d.Conexao->params().database.endsWith(QStringLiteral("/ZOMP_8/ARQ2025/ZOMP2025.FDB")));
    // Only server mode puts a host before the path, which is why the check above looks at the end
    // of the name.
    if (GetParam() == DbMode::Server) {
        EXPECT_TRUE(d.Conexao->params().database.startsWith(QStringLiteral("localhost:")));
    }
    EXPECT_TRUE(d.qrCliente->Active());
    EXPECT_EQ(d.qrCliente->FieldByName(QStringLiteral("MEXER")).AsString(), QStringLiteral("2025"));
    ASSERT_TRUE(d.CadCli);
    EXPECT_EQ(d.CadCli->Estado(), QStringLiteral("MS"));
    EXPECT_EQ(d.GET_MODULO(), QStringLiteral("ETALVOR"));
    // Still empty because AssumeValoresInicio has not been called.
    EXPECT_EQ(d.GET_USUARIO(), QString());

    // Opened by the test, unlike qrCliente, which is already active here. Ano and End_CGC are
    // composed texts, so the comparisons also fix the spaces around the dash.
    d.cdscliente->Open();
    EXPECT_EQ(d.cdscliente->FieldByName(QStringLiteral("ENTIDADENOME")).AsString(), QStringLiteral("PREFEITURA MUNICIPAL"));
    EXPECT_EQ(d.cdscliente->FieldByName(QStringLiteral("Ano")).AsString(),
              QStringLiteral("Orçamento Programa     -     Exercício de  2025"));
    EXPECT_EQ(d.cdscliente->FieldByName(QStringLiteral("End_CGC")).AsString(),
              QStringLiteral("Rua das Ações, 100     -     CNPJ:12.345.678/0001-90"));

    // The previous year's database (2024) does not exist: that connection alone is refused.
    try {
        // If open succeeds, FAIL returns from the test; it throws nothing, so the catch below
        // cannot hide it.
        d.ConexaoAnt->open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi encontrada a Base de Dados do ano Anterior ! Alguns relatórios "
                                              "ficarão incompletos sem essas informações!"));
    }
}

TEST_P(TdmTest, MissingYearDatabaseEndsTheProgram)
{
    InstalacaoComBase i(GetParam(), QStringLiteral("2025"));
    // Replaces the settings after the installation was built for 2025, so the module looks for the
    // year 2031, which was not set up.
    i.inst.escreveIni(QStringLiteral("[ZOMP]\nano=2031\nSO_Servidor=LINUX\nCaminho_Base_Dados=") + i.inst.pasta()
                      + QStringLiteral("ZOMP_8/\n"));
    Tdm d;
    try {
        d.DataModuleCreate();
        FAIL();
    } catch (const EFimPrograma& e) {
        EXPECT_EQ(e.Titulo, QStringLiteral("Erro na Base de Dados"));
        EXPECT_EQ(e.Mensagem, QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."));
    }
    EXPECT_FALSE(d.Conexao->connected());
}

TEST_P(TdmTest, SessionValuesAndDatabaseNumber)
{
    InstalacaoComBase i(GetParam(), QStringLiteral("2025"));
    Tdm d;
    d.DataModuleCreate();
    ValoresInicio v{QStringLiteral("joao"), QStringLiteral("segredo"), QStringLiteral("JOAO"), QStringLiteral("12"),
                    QStringLiteral("3")};
    d.AssumeValoresInicio(v);
    EXPECT_EQ(d.getZOMP_Login(), QStringLiteral("joao"));
    // Read as a free variable, unlike the other values, which come through d.
    EXPECT_EQ(ZOMP_Senha, QStringLiteral("segredo"));
    EXPECT_EQ(d.getZOMP_Usuario(), QStringLiteral("JOAO"));
    EXPECT_EQ(d.getZOMP_Codigo(), QStringLiteral("12"));
    // A single-entity database ignores the number.
    EXPECT_EQ(d.CadCli->GetDB(), -1);
    // The number is checked even where it goes unused: "3" was accepted and ignored above, but
    // "x1" is refused.
    v.DB = QStringLiteral("x1");
    EXPECT_THROW(d.AssumeValoresInicio(v), EInstalacao);
}

TEST_P(TdmTest, ScheduleFlags)
{
    InstalacaoComBase i(GetParam(), QStringLiteral("2025"));
    const QString base = i.inst.pasta() + QStringLiteral("ZOMP_8/");
    // Type and identifier are judged apart. "servidor" in lower case is not a server, yet its
    // identifier still matches; an absent key and an empty identifier do not count as equal.
    const struct {
        const char* tipo;
        const char* idConfigurado; // nullptr: key absent
        const char* idMaquina;
        bool naMaquina;
        bool servidor;
    } casos[] = {
        {"SERVIDOR", "abc-1", "abc-1", true, true},
        {"servidor", "abc-1", "abc-1", true, false},
        {"TERMINAL", "abc-2", "abc-1", false, false},
        {"SERVIDOR", nullptr, "abc-1", false, true},
        {"SERVIDOR", "", "", false, true}, // an unreadable identifier never matches
        {"SERVIDOR", nullptr, "", false, true},
    };
    // The two flags are not members of d and outlive each round. Row 3 expects false after row 2
    // left AgendamentoNestaMaquina true, so GetAgendamento has to set them on every call.
    for (const auto& c : casos) {
        QString ini = QStringLiteral("[ZOMP]\nano=2025\nTipo=%1\nCaminho_Base_Dados=%2\n[ETALVOR_CONFIG]\nIntervalo=3\n")
                          .arg(QLatin1String(c.tipo), base);
        // nullptr leaves the key out, while "" writes it with no value. The line is added last, so
        // it falls under [ETALVOR_CONFIG].
        if (c.idConfigurado)
            ini += QStringLiteral("ID_Computador=") + QLatin1String(c.idConfigurado) + u'\n';
        i.inst.escreveIni(ini);
        MaquinaFixa d;
        d.id = QString::fromLatin1(c.idMaquina);
        // Called without DataModuleCreate: the flags need no open connection.
        d.GetAgendamento();
        EXPECT_EQ(AgendamentoNestaMaquina, c.naMaquina) << c.tipo << " " << (c.idConfigurado ? c.idConfigurado : "-");
        EXPECT_EQ(InstalacaoServidor, c.servidor) << c.tipo;
        EXPECT_EQ(d.Intervalo, QStringLiteral("3"));
    }
}

TEST_P(TdmTest, StartUpMakesTheRulesServiceForSingleAndMultiEntityDatabases)
{
    // An empty number is accepted for the single-entity data. For the multi-entity data, number 2
    // must select the entity whose state is MG.
    const struct {
        const char* dados;
        const char* numero;
        const char* estado;
    } casos[] = {{"data/core.sql", "", "MS"}, {"data/core_multi.sql", "2", "MG"}};
    for (const auto& c : casos) {
        InstalacaoComBase i(GetParam(), QStringLiteral("2025"), QString(),
                            {QStringLiteral("schema/core.sql"), QString::fromLatin1(c.dados)}, true);
        Tdm d;
        d.DataModuleCreate();
        d.AssumeValoresInicio({QStringLiteral("u"), QString(), QStringLiteral("U"), QStringLiteral("1"),
                               QString::fromLatin1(c.numero)});
        ASSERT_TRUE(dmPCASP().PCASP_OBJ) << c.dados;
        EXPECT_EQ(d.CadCli->Estado(), QString::fromLatin1(c.estado));
        // A usable service: it answers from the chart-of-accounts database.
        EXPECT_NO_THROW(dmPCASP().ServicoPCASP().UtilizaPcasp()) << c.dados;
    }
}

// The names become part of the test names, where googletest accepts only letters, digits and
// underscores, without repeats.
INSTANTIATE_TEST_SUITE_P(Modes, TdmTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

// The session's password is read once and leaves the environment, so no process the program starts
// inherits it; the other values stay.
TEST(ValoresInicio, PasswordVariableIsGoneOnceRead)
{
    qputenv("VELMORASK_LOGIN", "joao");
    qputenv("VELMORASK_SENHA", "s3nh@ da sessão");
    qputenv("VELMORASK_USUARIO", "JOÃO");
    qputenv("VELMORASK_CODIGO", "12");
    // Spaces around the number are dropped: " 3 " must be read as "3".
    qputenv("VELMORASK_DB", " 3 ");
    const ValoresInicio v = LeValoresInicio();
    EXPECT_EQ(v.Login, QStringLiteral("joao"));
    EXPECT_EQ(v.Senha, QStringLiteral("s3nh@ da sessão"));
    EXPECT_EQ(v.Usuario, QStringLiteral("JOÃO"));
    EXPECT_EQ(v.Codigo, QStringLiteral("12"));
    EXPECT_EQ(v.DB, QStringLiteral("3"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("VELMORASK_SENHA"));

    // With no environment of its own set, the child inherits this process's, and env prints it.
    // The value is searched for as well as the name, in case it was kept under another name.
    QProcess filho;
    filho.start(QStringLiteral("env"), {});
    ASSERT_TRUE(filho.waitForFinished(10000));
    const QByteArray ambiente = filho.readAllStandardOutput();
    EXPECT_FALSE(ambiente.contains("VELMORASK_SENHA"));
    EXPECT_FALSE(ambiente.contains("s3nh@"));
    EXPECT_TRUE(ambiente.contains("VELMORASK_LOGIN=joao"));
    // Removes what LeValoresInicio leaves behind, so later tests in this process do not see it;
    // the password variable is already gone.
    for (const char* nome : {"VELMORASK_LOGIN", "VELMORASK_USUARIO", "VELMORASK_CODIGO", "VELMORASK_DB"})
        qunsetenv(nome);
}

namespace {
// Returns the environment block the process was started with, as Linux exposes it. Variables set
// later do not appear there, so the password has to be given before the start. Empty if the file
// cannot be opened.
QByteArray ambienteDoProcesso()
{
    QFile f(QStringLiteral("/proc/self/environ"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Run by the next test in a process of its own, started with the password in its environment
// (set from outside, as the program's launcher does); skipped in any other run.
TEST(ValoresInicio, ProcessoFilhoSemSenhaNoAmbiente)
{
    // The expected password comes in Base64, so that only VELMORASK_SENHA holds its text.
    const QByteArray senha = QByteArray::fromBase64(qgetenv("VELMORASK_TESTE_FILHO"));
    if (senha.isEmpty())
        GTEST_SKIP() << "only in the process started by PasswordLeavesTheProcessEnvironmentFile";
    // Without this the checks below would prove nothing: an unreadable file gives an empty array,
    // which contains no password either.
    ASSERT_TRUE(ambienteDoProcesso().contains("VELMORASK_SENHA=" + senha)); // what a reader saw until now
    const ValoresInicio v = LeValoresInicio();
    EXPECT_EQ(v.Senha, QString::fromUtf8(senha));
    EXPECT_EQ(v.Login, QStringLiteral("joao"));
    // Read again, since the first array is a copy from before the call. The login must still be
    // there, which shows that only the password entry was cleared.
    const QByteArray depois = ambienteDoProcesso();
    EXPECT_FALSE(depois.contains(senha));
    EXPECT_FALSE(depois.contains("VELMORASK_SENHA"));
    EXPECT_TRUE(depois.contains("VELMORASK_LOGIN=joao"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("VELMORASK_SENHA"));
}

// What any user allowed to read the process's environment file (the same user, root, a terminal
// server's tools) finds there once the session values were taken: no password.
TEST(ValoresInicio, PasswordLeavesTheProcessEnvironmentFile)
{
    // The time makes the value unique to this run, so a match cannot come from some other text.
    const QByteArray senha = "s3nh@-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    QProcess filho;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("VELMORASK_SENHA"), QString::fromUtf8(senha));
    // Also the switch that makes the child test run instead of skipping itself.
    ambiente.insert(QStringLiteral("VELMORASK_TESTE_FILHO"), QString::fromLatin1(senha.toBase64()));
    ambiente.insert(QStringLiteral("VELMORASK_LOGIN"), QStringLiteral("joao"));
    filho.setProcessEnvironment(ambiente);
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(ProgramPath(), {QStringLiteral("--gtest_filter=ValoresInicio.ProcessoFilhoSemSenhaNoAmbiente")});
    ASSERT_TRUE(filho.waitForFinished(60000));
    const QByteArray saida = filho.readAll();
    EXPECT_EQ(filho.exitCode(), 0) << saida.toStdString();
    // Exit code 0 is not enough: a skipped test, or a filter that matches nothing, also ends with
    // 0. This line appears only if the child test really ran and passed.
    EXPECT_TRUE(saida.contains("[  PASSED  ] 1 test")) << saida.toStdString();
}
