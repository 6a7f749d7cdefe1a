/*
 * Exercises the audit log: RegistraLog, the TdmLog module that does its work and the lookup of a
 * user's name and CPF. Sessao builds what most tests need, in a fixed order: a test installation,
 * the central module on it, then the audit module. An entry goes over the module's own connection,
 * BDLog, into LOG_DB or, in a database that logs by triggers, over the central connection into its
 * ADDLOG routine. The tests then read the tables over a separate connection. The DmLogSemModulo
 * cases do without Sessao to cover a missing module, incomplete installations and the user's copy
 * of system.ini.
 */
#include "Apoio.h"
#include "data/Caminhos.h"
#include "data/DmLog.h"
#include "data/Tdm.h"
#include "platform/os/Os.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QStringList kBaseMulti = {QStringLiteral("schema/core.sql"), QStringLiteral("data/core_multi.sql"),
                                QStringLiteral("schema/log.sql")};
const QStringList kBaseTriggers = {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql"),
                                   QStringLiteral("schema/log.sql"), QStringLiteral("schema/log_triggers.sql")};

// The installation, the central data module and the audit data module, installed as the program's.
struct Sessao {
    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse, so the installation and its database outlast the modules connected to it.
    apoio::Instalacao inst;
    Tdm d;
    std::unique_ptr<TdmLog> log;
    Sessao(DbMode mode, const QStringList& scripts = apoio::kBaseLog, const QString& db = QString())
        : inst(mode, scripts)
    {
        // The central module is installed, created and given its user and entity before the audit
        // module is built, because entries take the session's entity from it.
        SetDm(&d);
        d.DataModuleCreate();
        ValoresInicio v;
        v.Usuario = QStringLiteral("MASTER");
        v.DB = db;
        d.AssumeValoresInicio(v);
        log = std::make_unique<TdmLog>();
        SetDmLog(log.get());
    }
    ~Sessao()
    {
        // The audit module goes while the central one is still installed; d itself is destroyed
        // after this body, when the global pointer no longer refers to it.
        log.reset();
        SetDm(nullptr);
    }
    // Opens a new connection for each call, so it sees committed entries only and shares no state
    // with BDLog.
    std::vector<Row> linhas(const QString& sql)
    {
        auto c = inst.db.connect();
        return c->selectAll(sql);
    }
    // db is the entity the user belongs to. The same login and name may be added for several
    // entities, as the multi-entity test does.
    void senha(const QString& login, const QString& nome, const QVariant& cpf, int db = 1)
    {
        auto c = inst.db.connect();
        c->execute(QStringLiteral("INSERT INTO SENHA (PK_SENHA, DB, LOGIN, NOME, CPF) VALUES (-1, :DB, :LOGIN, :NOME, :CPF)"),
                   {{QStringLiteral("DB"), db}, {QStringLiteral("LOGIN"), login}, {QStringLiteral("NOME"), nome},
                    {QStringLiteral("CPF"), cpf}});
    }
};

// Ordering by ID keeps the rows in the order of the calls, which the tests rely on when they use
// r[0], r[1] and so on.
const QString kSelectLog = QStringLiteral(
    "SELECT ID, PK_LOG_DB, DB, DATA, HORA, USUARIO, CPF, ACAO, TABELA, LOG, SQL, CAMINHOARQ, NOMEARQ, VERSAOARQ "
    "FROM LOG_DB ORDER BY ID");

QString col(const Row& r, const char* nome)
{
    return dbvalue::toString(r.value(QLatin1String(nome)));
}

} // namespace

TEST(DmLogAcoes, TextsAndTriggerCodesByName)
{
    const std::pair<TAcao, const char*> casos[] = {
        {TAcao::acIncluiu, "INCLUIU"}, {TAcao::acAlterou, "ALTEROU"}, {TAcao::acExcluiu, "EXCLUIU"},
        {TAcao::acExecutou, "EXECUTOU"}, {TAcao::acEntrou, "ENTROU"}, {TAcao::acSaiu, "SAIU"},
        {TAcao::acSQL, "SQL"}, {TAcao::acErro, "ERRO"}, {TAcao::acMsg, "MSG"},
        {TAcao::acLayout, "LAYOUT"}, {TAcao::acImplanta, "IMPLANTA"}, {TAcao::acTermo, "TERMO"},
        {TAcao::acAutoriza, "AUTORIZA"}, {TAcao::acBackup, "BACKUP"},
    };
    for (const auto& [acao, nome] : casos) {
        EXPECT_EQ(TextoAcao(acao), QString::fromLatin1(nome));
        // Goes through the name of the trigger code, so the two enumerations have to agree by
        // name, not by numeric value.
        EXPECT_EQ(TEnumConverter::EnumToString(CodigoTrigger(acao)), QString::fromLatin1(nome));
    }
    EXPECT_EQ(CodigoTrigger(TAcao::acLayout), TAcaoLogDB::LAYOUT);
}

TEST(DmLogSemModulo, RegistraLogDoesNothingBeforeTheModuleExists)
{
    SetDmLog(nullptr);
    EXPECT_NO_THROW(RegistraLog(QStringLiteral("MARIA"), QStringLiteral("texto"), TAcao::acMsg));
}

TEST(DmLogSemModulo, MissingYearDatabaseStopsTheEntry)
{
    InstalacaoTeste inst;
    // The folder holds no ZOMP2030.FDB. The year from the ini becomes part of the file name, which
    // the error message repeats.
    inst.escreveIni(QStringLiteral("[ZOMP]\nano=2030\nCaminho_Base_Dados=") + inst.pasta() + QStringLiteral("\n"));
    TdmLog log;
    SetDmLog(&log);
    // A try block instead of EXPECT_THROW, because the text of the message is checked as well.
    try {
        RegistraLog(QStringLiteral("MARIA"), QStringLiteral("texto"), TAcao::acMsg);
        FAIL() << "the entry needs the year's database";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Base de Dados do sistema não encontrada ZOMP2030.FDB!!! Verifique..."));
    }
    EXPECT_FALSE(log.BDLog->connected());
}

TEST(DmLogSemModulo, BlankYearIsAnErrorNotADefault)
{
    InstalacaoTeste inst;
    // The ini has no "ano" line. The error is of type EInstalacao, unlike the DbError for a year
    // whose database is missing.
    inst.escreveIni(QStringLiteral("[ZOMP]\nCaminho_Base_Dados=") + inst.pasta() + QStringLiteral("\n"));
    TdmLog log;
    SetDmLog(&log);
    EXPECT_THROW(RegistraLog(QStringLiteral("MARIA"), QStringLiteral("texto"), TAcao::acMsg), EInstalacao);
}

class DmLogBanco : public ::testing::TestWithParam<DbMode> {};

TEST_P(DmLogBanco, RegistraLogWritesOneRowPerCall)
{
    // Clears the version, so that the result does not depend on what the test program has set; the
    // entry then carries 0.0.0.0.
    QCoreApplication::setApplicationVersion(QString());
    Sessao s(GetParam());
    // The blanks around the name are deliberate: the entry has to store it trimmed.
    RegistraLog(QStringLiteral(" MARIA "), QStringLiteral("123.456.789-09"), QStringLiteral("Entrou no sistema"),
                TAcao::acEntrou);
    std::vector<Row> r = s.linhas(kSelectLog);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(col(r[0], "USUARIO"), QStringLiteral("MARIA"));
    EXPECT_EQ(col(r[0], "CPF"), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(col(r[0], "ACAO"), QStringLiteral("ENTROU"));
    EXPECT_EQ(col(r[0], "LOG"), QStringLiteral("Entrou no sistema"));
    // Columns for which the call has no value are stored as null, not as empty text. DB is null
    // too, as this session was given no entity.
    EXPECT_TRUE(r[0].value(QStringLiteral("TABELA")).isNull());
    EXPECT_TRUE(r[0].value(QStringLiteral("SQL")).isNull());
    EXPECT_TRUE(r[0].value(QStringLiteral("DB")).isNull());
    EXPECT_EQ(col(r[0], "CAMINHOARQ"), ProgramPath());
    EXPECT_EQ(col(r[0], "NOMEARQ"), QFileInfo(ProgramPath()).fileName());
    EXPECT_EQ(col(r[0], "VERSAOARQ"), QStringLiteral("0.0.0.0"));
    EXPECT_FALSE(r[0].value(QStringLiteral("DATA")).isNull());
    EXPECT_FALSE(r[0].value(QStringLiteral("HORA")).isNull());
    EXPECT_TRUE(s.log->BDLog->connected());

    // The same user without a CPF keeps the one already known.
    RegistraLog(QStringLiteral("MARIA"), QStringLiteral("Saiu"), TAcao::acSaiu);
    r = s.linhas(kSelectLog);
    ASSERT_EQ(r.size(), 2u);
    // This call passed no CPF and the test adds no user row, so the value comes from the previous
    // entry for the same name.
    EXPECT_EQ(col(r[1], "CPF"), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(col(r[1], "ACAO"), QStringLiteral("SAIU"));
}

TEST_P(DmLogBanco, UserNamesAndCpfs)
{
    Sessao s(GetParam());
    // The first of the two rows with this name has no CPF, so the lookup has to pass over it and
    // take the one of joao2. That it finds another login's row shows that it goes by name,
    // whatever the case.
    s.senha(QStringLiteral("joao"), QStringLiteral("JOAO"), QVariant());
    s.senha(QStringLiteral("joao2"), QStringLiteral("JOAO"), QStringLiteral("111.111.111-11"));
    s.senha(QStringLiteral("pedro"), QStringLiteral("PEDRO"), QStringLiteral("..-"));

    // No CPF given (dots and dashes only count as none): the user's row with a CPF.
    RegistraLog(QStringLiteral("joao "), QStringLiteral("..-"), QStringLiteral("a"), TAcao::acMsg);
    // A name with LIKE wildcards finds nobody else.
    RegistraLog(QStringLiteral("JO_O"), QString(), QStringLiteral("b"), TAcao::acMsg);
    // Taken as patterns, JO_O and JO% would both match the users above and bring in
    // 111.111.111-11. The null CPFs checked below show that the names are compared literally.
    RegistraLog(QStringLiteral("JO%"), QString(), QStringLiteral("c"), TAcao::acMsg);
    // A user whose CPF is only punctuation has none.
    RegistraLog(QStringLiteral("PEDRO"), QString(), QStringLiteral("d"), TAcao::acMsg);
    // A name of 300 characters is stored cut to 255.
    RegistraLog(QString(300, u'A'), QString(), QStringLiteral("e"), TAcao::acMsg);

    const std::vector<Row> r = s.linhas(kSelectLog);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(col(r[0], "USUARIO"), QStringLiteral("joao"));
    EXPECT_EQ(col(r[0], "CPF"), QStringLiteral("111.111.111-11"));
    EXPECT_TRUE(r[1].value(QStringLiteral("CPF")).isNull());
    EXPECT_TRUE(r[2].value(QStringLiteral("CPF")).isNull());
    EXPECT_TRUE(r[3].value(QStringLiteral("CPF")).isNull());
    // The name is shortened before it is stored, so an overlong one does not cost the entry.
    EXPECT_EQ(col(r[4], "USUARIO"), QString(255, u'A'));
}

TEST_P(DmLogBanco, MultiEntityDatabaseWritesTheSessionDatabase)
{
    Sessao s(GetParam(), kBaseMulti, QStringLiteral("2"));
    // Both users have the same login and name and differ in entity and CPF. The session is on
    // entity 2, so the entry must carry 222, not 111.
    s.senha(QStringLiteral("ana"), QStringLiteral("ANA"), QStringLiteral("111"), 1);
    s.senha(QStringLiteral("ana"), QStringLiteral("ANA"), QStringLiteral("222"), 2);
    RegistraLog(QStringLiteral("ANA"), QStringLiteral("texto"), TAcao::acIncluiu);
    const std::vector<Row> r = s.linhas(kSelectLog);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(col(r[0], "DB"), QStringLiteral("2"));
    EXPECT_EQ(col(r[0], "CPF"), QStringLiteral("222"));
    // The database assigned the real key in place of -1.
    EXPECT_GT(r[0].value(QStringLiteral("PK_LOG_DB")).toInt(), 0);
    EXPECT_EQ(col(r[0], "ACAO"), QStringLiteral("INCLUIU"));
    // The entity context of the log connection is the session's.
    EXPECT_EQ(apoio::texto(*s.log->BDLog, QStringLiteral("_DB")), QStringLiteral("2"));

    s.log->cdsPesq->Open();
    // By the time the search query is open, its text carries the condition on the session's
    // entity.
    EXPECT_TRUE(s.log->cdsPesq->SQL().contains(QStringLiteral("DB = 2")));
    EXPECT_TRUE(s.log->cdsPesq->IsEmpty());
}

TEST_P(DmLogBanco, DatabaseThatLogsByTriggersGetsTheEntryThroughAddlog)
{
    Sessao s(GetParam(), kBaseTriggers);
    RegistraLog(QStringLiteral("outro"), QStringLiteral("999"), QStringLiteral("Backup feito"), TAcao::acBackup);
    RegistraLog(QStringLiteral("outro"), QStringLiteral("Layout"), TAcao::acLayout);
    // The entries must not be in LOG_DB as well; they are found only among the recorded ADDLOG
    // calls.
    EXPECT_TRUE(s.linhas(kSelectLog).empty());
    const std::vector<Row> r = s.linhas(QStringLiteral("SELECT TEXTOLOG, ACAO, TABELA, DB, USUARIO FROM ADDLOG_CHAMADAS"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(col(r[0], "ACAO"), QStringLiteral("BACKUP"));
    EXPECT_EQ(col(r[0], "TEXTOLOG"), QStringLiteral("Backup feito"));
    // With no entity in the session the routine is given -1, where a direct entry in LOG_DB has
    // null.
    EXPECT_EQ(col(r[0], "DB"), QStringLiteral("-1"));
    EXPECT_TRUE(r[0].value(QStringLiteral("TABELA")).isNull());
    // The session user of the central connection stands, not the caller's.
    EXPECT_EQ(col(r[0], "USUARIO"), QStringLiteral("MASTER"));
    EXPECT_EQ(col(r[1], "ACAO"), QStringLiteral("LAYOUT"));
    // The entry runs over the central connection, so BDLog is never opened. That is also why the
    // user is the session's and the name passed to RegistraLog is not used.
    EXPECT_EQ(s.log->dmConexaoLogPorTriggers, s.d.Conexao.get());
    EXPECT_FALSE(s.log->BDLog->connected());
    EXPECT_EQ(apoio::texto(*s.d.Conexao, QStringLiteral("SESSION_USER")), QStringLiteral("MASTER"));
}

TEST_P(DmLogBanco, AnotherDatabaseFileIsExaminedAgain)
{
    Sessao s(GetParam());
    TestDatabase outra(GetParam(), kBaseTriggers);
    EXPECT_FALSE(s.log->logPorTriggers());
    // Asked twice, so that the second call runs with the file already examined and still gives the
    // same answer.
    EXPECT_FALSE(s.log->logPorTriggers());
    s.d.Conexao->close();
    // With the hook removed, nothing can change the parameters between the assignment below and
    // open.
    s.d.Conexao->beforeConnect = nullptr;
    s.d.Conexao->params().database = outra.databaseText();
    s.d.Conexao->open();
    // The answer depends on the database file: the changed path makes the module examine the
    // database again, and vCamCnxDataBase then holds the new path.
    EXPECT_TRUE(s.log->logPorTriggers());
    EXPECT_EQ(s.log->vCamCnxDataBase, outra.databaseText());
}

TEST_P(DmLogBanco, CachedUserFromLoginNameOrCpf)
{
    Sessao s(GetParam());
    s.senha(QStringLiteral("maria"), QStringLiteral("MARIA SILVA"), QStringLiteral("222.222.222-22"));
    // A second row for the same login without a CPF: the lookup must still find the CPF of the
    // first.
    s.senha(QStringLiteral("maria"), QStringLiteral("MARIA SILVA"), QVariant());
    s.senha(QStringLiteral("mariana"), QStringLiteral("MARIANA"), QStringLiteral("333"));
    // setUsuarioCPF is called directly here, not through RegistraLog, so the test opens the
    // connection itself.
    s.log->BDLog->open();

    struct Caso {
        const char* login;
        const char* nome;
        const char* cpf;
        const char* usuario;
        const char* cpfCache;
    };
    // What the caller gives wins and what is blank is looked up. A given CPF of 555 stays although
    // the table holds another, and a name given in lower case keeps its case, while a blank one is
    // filled from the login's row.
    const Caso casos[] = {
        {"", "Ana", "444.444.444-44", "Ana", "444.444.444-44"},
        {"maria", "", "555", "MARIA SILVA", "555"},
        {"maria", "maria silva", "", "maria silva", "222.222.222-22"},
        {"maria", "", "", "MARIA SILVA", "222.222.222-22"},
        {"", "maria silva", "", "maria silva", "222.222.222-22"},
    };
    for (const Caso& c : casos) {
        // Known values go into the cache first, so that the result of the previous case cannot
        // pass for that of this one.
        s.log->vUsuarioAtivo = QStringLiteral("ANTES");
        s.log->vUsuarioCPF = QStringLiteral("000");
        s.log->setUsuarioCPF(QString::fromUtf8(c.login), QString::fromUtf8(c.nome), QString::fromUtf8(c.cpf));
        EXPECT_EQ(s.log->vUsuarioAtivo, QString::fromUtf8(c.usuario)) << c.login << "/" << c.nome;
        EXPECT_EQ(s.log->vUsuarioCPF, QString::fromUtf8(c.cpfCache)) << c.login << "/" << c.nome;
    }
    // A login with wildcards finds nobody: the cache stays.
    s.log->vUsuarioAtivo = QStringLiteral("ANTES");
    // As a pattern this would match both logins that start with "mari"; compared literally it
    // matches none.
    s.log->setUsuarioCPF(QStringLiteral("mari%"), QString(), QString());
    EXPECT_EQ(s.log->vUsuarioAtivo, QStringLiteral("ANTES"));
    // An unknown user gives a null value, which is stored as a null CPF.
    EXPECT_EQ(s.log->getUsuarioCPF(QStringLiteral("ninguém"), QString()), QVariant());
}

TEST_P(DmLogBanco, DirectEntriesAndKeyColumns)
{
    Sessao s(GetParam());
    // This test fills sqlLog itself instead of calling RegistraLog, so it calls logEstruturaDB
    // first.
    s.log->logEstruturaDB();
    s.log->sqlLog->ParamByName(QStringLiteral("USUARIO")).SetAsString(QStringLiteral("ROTINA"));
    s.log->sqlLog->ParamByName(QStringLiteral("ACAO")).SetAsString(QStringLiteral("SQL"));
    s.log->sqlLog->ParamByName(QStringLiteral("SQL")).SetAsString(QStringLiteral("UPDATE X SET Y = 1"));
    s.log->sqlLog->ExecSQL();
    const std::vector<Row> r = s.linhas(kSelectLog);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(col(r[0], "SQL"), QStringLiteral("UPDATE X SET Y = 1"));
    // LOG and CPF were not set before ExecSQL and arrive as null.
    EXPECT_TRUE(r[0].value(QStringLiteral("LOG")).isNull());
    EXPECT_TRUE(r[0].value(QStringLiteral("CPF")).isNull());

    s.log->qrPK->ParamByName(QStringLiteral("TABELA")).SetAsString(QStringLiteral("LOG_DB"));
    s.log->qrPK->Open();
    ASSERT_EQ(s.log->qrPK->RecordCount(), 1);
    // The primary key of LOG_DB is ID; PK_LOG_DB, despite its name, is not part of it.
    EXPECT_EQ(s.log->qrPK->FieldByName(QStringLiteral("CAMPO")).AsString(), QStringLiteral("ID"));
    // LONG is the name Firebird's system tables use for a 32-bit INTEGER.
    EXPECT_EQ(s.log->qrPK->FieldByName(QStringLiteral("TIPO_NOME")).AsString(), QStringLiteral("LONG"));

    s.log->qrUnqIXU->ParamByName(QStringLiteral("TABELA")).SetAsString(QStringLiteral("TAB_INIDB"));
    s.log->qrUnqIXU->Open();
    QStringList campos;
    for (s.log->qrUnqIXU->First(); !s.log->qrUnqIXU->Eof(); s.log->qrUnqIXU->Next())
        campos << s.log->qrUnqIXU->FieldByName(QStringLiteral("CAMPO")).AsString();
    // The columns come in the order of the unique index, so the comparison covers the order as
    // well as the names.
    EXPECT_EQ(campos, QStringList({QStringLiteral("CODIGO_USER"), QStringLiteral("ARQUIVO"), QStringLiteral("SECAO"),
                                   QStringLiteral("CHAVE")}));
    // The loop above ran to the end of the rows, so the cursor goes back before the details of the
    // first column, CODIGO_USER, are read.
    s.log->qrUnqIXU->First();
    EXPECT_EQ(s.log->qrUnqIXU->FieldByName(QStringLiteral("TAMANHO")).AsInteger(), 30);
    EXPECT_EQ(s.log->qrUnqIXU->FieldByName(QStringLiteral("TABELA")).AsString(), QStringLiteral("TAB_INIDB"));
}

INSTANTIATE_TEST_SUITE_P(Modos, DmLogBanco, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

namespace {
// Sets an environment variable for the life of the object.
struct Ambiente {
    // qgetenv gives an empty value both for an unset variable and for an empty one. tinha tells
    // them apart, so the destructor knows whether to restore the variable or remove it. All three
    // members are set before the constructor body changes the variable.
    QByteArray nome, anterior;
    bool tinha;
    Ambiente(const char* n, const QString& valor) : nome(n), anterior(qgetenv(n)), tinha(qEnvironmentVariableIsSet(n))
    {
        qputenv(n, valor.toUtf8());
    }
    ~Ambiente()
    {
        if (tinha)
            qputenv(nome.constData(), anterior);
        else
            qunsetenv(nome.constData());
    }
};
} // namespace

TEST(DmLogSemModulo, UsersCopyOfSystemIni)
{
    InstalacaoTeste inst;
    // The blank in the name of the parent folder is deliberate: it returns as an underscore in the
    // last path of this test.
    const QString programa = inst.pasta() + QStringLiteral("Cidade A/ZOMP_8/");
    QDir().mkpath(programa);
    const Ambiente pastaPrograma("VELMORASK_INI_DIR", programa);
    const Ambiente appData("APPDATA", inst.pasta() + QStringLiteral("appdata"));
    const Ambiente dominio("USERDOMAIN", QStringLiteral("fabricante"));
    QFile sistema(programa + QStringLiteral("system.ini"));
    ASSERT_TRUE(sistema.open(QIODevice::WriteOnly));
    sistema.write("[SISTEMA]\nx=1\n");
    sistema.close();
    // Rewrites the whole file, so no key of an earlier step remains. ASSERT_TRUE leaves only the
    // lambda, which has to return void for that.
    const auto escreveIni = [&](const char* texto) {
        QFile f(programa + QStringLiteral("ZOMP.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    };
    TdmLog log;

    escreveIni("[ZOMP]\nTERMINAL_SERVICES=N\n");
    // Without terminal services there is no copy for the user, and the program's own folder is
    // returned.
    EXPECT_EQ(log.camIniUsr(), programa);

    escreveIni("[ZOMP]\nTERMINAL_SERVICES= S \nTERMINAL_SERVICES_INSTALL_BRANTOVA_CIDADE_ZOMP_EXES=S\n");
    // The installation-level key does not add a level here; only the maker's domain does.
    const QString porUsuario = inst.pasta() + QStringLiteral("appdata/Brantova/ZOMP_8/");
    // The blanks around S in the ini do not matter: the value still turns on the folder under
    // APPDATA.
    EXPECT_EQ(log.camIniUsr(), porUsuario);
    // Nothing in the test creates this folder or file, so camIniUsr must have made the one and
    // copied the other.
    EXPECT_TRUE(QFileInfo::exists(porUsuario + QStringLiteral("system.ini")));

    ::Instalacao::Grava(QString::fromLatin1(::Instalacao::kDominioFabricante), QStringLiteral("FABRICANTE"), false);
    // The stored domain is in upper case and USERDOMAIN in lower case, yet they match. The extra
    // level is the folder above the program's, "Cidade A", written as Cidade_A.
    const QString comNivel = inst.pasta() + QStringLiteral("appdata/Brantova/Cidade_A/ZOMP_8/");
    EXPECT_EQ(log.camIniUsr(), comNivel);
    QFile copia(comNivel + QStringLiteral("system.ini"));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), QByteArray("[SISTEMA]\nx=1\n"));
}
