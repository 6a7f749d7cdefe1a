/*
 * Tests services of Tdm against a whole installation: entity filters and permission lists, lock
 * dates, opening another year's database and CSV export. SetUp builds the installation, stores its
 * settings, starts the data module and adds entities, groups and users through its connection. A
 * test then puts a user in session with sessao where rights matter, and checks what Tdm answers or
 * has written. The user's name and login are globals while the code belongs to the Tdm, so
 * TearDown clears the globals to keep one test from affecting the next.
 */
#include "data/Instalacao.h"
#include "data/Tdm.h"
#include "platform/db/MemDataSet.h"
#include "platform/rtl/Format.h"
#include "tests/data/InstalacaoComBase.h"
#include "platform/rtl/EvCriptografa.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

namespace {
const QStringList kScripts = {QStringLiteral("schema/core.sql"), QStringLiteral("schema/log.sql"),
                              QStringLiteral("schema/entidades.sql"), QStringLiteral("data/core.sql")};
// The module name goes both into the setting ModuloPermissaoEntidade and into the PERMISSAO rows;
// rows of another module, such as bia's OUTRO, do not limit the filter.
const QString kModulo = QStringLiteral("EMPRESAS");
// The settings and the TEvCriptografa in usuario() must share this key, or the stored codes would
// not match the session's code.
const QString kChave = QStringLiteral("chave-de-teste");

// An installation with entities 1, 2, 3, groups 10 {1}, 20 {1, 2}, 30 {3}, and users:
// ana (code 7) may see 1 and 3, d'avila (code 8) may see 2, bia has rights of other modules only.
class TdmServicosTest : public ::testing::TestWithParam<DbMode> {
protected:
    // The installation and its settings must be there before DataModuleCreate runs, and the rows
    // go in afterwards through Conexao. Only entity 3 is added to TABEMPRESA here; 1 and 2 come
    // from the scripts.
    void SetUp() override
    {
        i = std::make_unique<InstalacaoComBase>(GetParam(), QStringLiteral("2025"), QString(), kScripts);
        Instalacao::Grava(QString::fromLatin1(Instalacao::kChaveCrip), kChave, true);
        Instalacao::Grava(QStringLiteral("ModuloPermissaoEntidade"), kModulo, false);
        d = std::make_unique<Tdm>();
        d->DataModuleCreate();
        Connection& c = *d->Conexao;
        c.execute(QStringLiteral("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME) VALUES (-1, 1, 3, 'FUNDO')"));
        for (const auto& [grupo, empresa] : {std::pair{10, 1}, {20, 1}, {20, 2}, {30, 3}})
            c.execute(QStringLiteral("INSERT INTO TABEMPREL (PK_TABEMPREL, GRUPO, EMPRESA) VALUES (:PK, :G, :E)"),
                      {{QStringLiteral("PK"), grupo * 10 + empresa}, {QStringLiteral("G"), grupo}, {QStringLiteral("E"), empresa}});
        for (int g : {10, 20, 30})
            c.execute(QStringLiteral("INSERT INTO TABEMPGRUPO (GRUPO, DESCRICAO) VALUES (:G, 'G')"), {{QStringLiteral("G"), g}});
        usuario(1, QStringLiteral("ana"), QStringLiteral("7"), kModulo, {1, 3});
        usuario(2, QStringLiteral("d'avila"), QStringLiteral("8"), kModulo, {2});
        usuario(3, QStringLiteral("bia"), QStringLiteral("9"), QStringLiteral("OUTRO"), {1});
    }
    void TearDown() override
    {
        ZOMP_Usuario.clear();
        ZOMP_Login.clear();
        d.reset();
    }

    // Adds one SENHA row and one PERMISSAO row per entity, with the entity number as text in OPCAO
    // and the user code scrambled in CODIGO. Permission keys are pk * 100 + e, so user 1 with
    // entities 1 and 3 gets 101 and 103; they stay unique while entity numbers are below 100.
    void usuario(int pk, const QString& login, const QString& codigo, const QString& modulo, std::initializer_list<int> empresas)
    {
        const TEvCriptografa crip(kChave);
        Connection& c = *d->Conexao;
        c.execute(QStringLiteral("INSERT INTO SENHA (PK_SENHA, LOGIN) VALUES (:PK, :L)"),
                  {{QStringLiteral("PK"), pk}, {QStringLiteral("L"), login}});
        for (int e : empresas)
            c.execute(QStringLiteral("INSERT INTO PERMISSAO (PK_PERMISSAO, FK_SENHA, CODIGO, MODULO, OPCAO) "
                                     "VALUES (:PK, :S, :C, :M, :O)"),
                      {{QStringLiteral("PK"), pk * 100 + e}, {QStringLiteral("S"), pk},
                       {QStringLiteral("C"), crip.TextToCriptoBin(codigo)}, {QStringLiteral("M"), modulo},
                       {QStringLiteral("O"), QString::number(e)}});
    }
    void sessao(const QString& usuarioNome, const QString& login, const QString& codigo)
    {
        ZOMP_Usuario = usuarioNome;
        ZOMP_Login = login;
        d->ZOMP_Codigo = codigo;
    }
    QStringList coluna(const QString& sql)
    {
        QStringList r;
        for (const Row& linha : d->Conexao->selectAll(sql))
            r.append(dbvalue::toString(linha.values.at(0)));
        return r;
    }
    // A column name cannot be a bound parameter, so it is put into the SQL text, while the entity
    // is bound. A NULL date comes back as an empty text, which is how the tests recognise a lock
    // that is not set.
    QString trava(const char* coluna, int empresa)
    {
        const Row r = d->Conexao->selectOne(
            QStringLiteral("SELECT %1 FROM TABEMPRESA WHERE EMPRESA = :E").arg(QLatin1String(coluna)),
            {{QStringLiteral("E"), empresa}});
        return dbvalue::toString(r.values.at(0));
    }

    std::unique_ptr<InstalacaoComBase> i;
    std::unique_ptr<Tdm> d;
};
} // namespace

TEST_P(TdmServicosTest, EntityFilterLimitsOnlyUsersWithRightsOfTheModule)
{
    struct Caso {
        const char* usuario;
        QString login;
        QStringList visiveis; // empty: no condition at all
    };
    const Caso casos[] = {
        {"MASTER", QStringLiteral("ana"), {}},                           // the master user sees every entity
        {"BIA", QStringLiteral("bia"), {}},                              // rights of other modules only
        {"ANA", QStringLiteral("ANA"), {QStringLiteral("1"), QStringLiteral("3")}}, // login compared in upper case
        {"DAVILA", QStringLiteral("d'avila"), {QStringLiteral("2")}},    // a quote in the login
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.login.toStdString());
        // The code is left empty because this filter finds the user by login, while
        // entidadesPermitidas and grupoEntPermitidas go by the code.
        sessao(QString::fromLatin1(c.usuario), c.login, QString());
        const QString filtro = d->GET_FILTRO_ENTIDADE(QStringLiteral("TABEMPRESA"), QStringLiteral("AND"));
        if (c.visiveis.isEmpty()) {
            EXPECT_EQ(filtro, QString());
            continue;
        }
        EXPECT_TRUE(filtro.startsWith(QStringLiteral("AND EXISTS"))) << filtro.toStdString();
        // Running the filter in a real query checks its effect, not just its text. EMPRESA > 0
        // gives the AND something to follow, and the name passed to the filter must be the one the
        // query uses for the table.
        EXPECT_EQ(coluna(QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA > 0 ") + filtro
                         + QStringLiteral(" ORDER BY EMPRESA")),
                  c.visiveis);
    }
    sessao(QStringLiteral("DAVILA"), QStringLiteral("d'avila"), QString());
    EXPECT_TRUE(d->GET_FILTRO_ENTIDADE(QStringLiteral("A"), QStringLiteral("WHERE")).contains(QStringLiteral("'d''avila'")));
}

TEST_P(TdmServicosTest, PermittedEntitiesAndGroupsFollowTheScrambledUserCode)
{
    sessao(QStringLiteral("MASTER"), QStringLiteral("x"), QString());
    EXPECT_EQ(d->entidadesPermitidas(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(d->grupoEntPermitidas(), (QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")}));

    // Entities 1 and 3: group 20 also holds entity 2, which ana may not see.
    sessao(QStringLiteral("ANA"), QStringLiteral("ana"), QStringLiteral("7"));
    EXPECT_EQ(d->entidadesPermitidas(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(d->grupoEntPermitidas(), (QStringList{QStringLiteral("10"), QStringLiteral("30")}));

    sessao(QStringLiteral("DAVILA"), QStringLiteral("d'avila"), QStringLiteral("8"));
    EXPECT_EQ(d->entidadesPermitidas(), QStringList{QStringLiteral("2")});
    // Entity 2 belongs only to group 20, which also needs entity 1, so no group is left.
    EXPECT_EQ(d->grupoEntPermitidas(), QStringList());

    // A code with a quote finds nothing and breaks nothing; neither does one without rights.
    sessao(QStringLiteral("X"), QStringLiteral("x"), QStringLiteral("1' OR '1'='1"));
    EXPECT_EQ(d->entidadesPermitidas(), QStringList());
    EXPECT_EQ(d->grupoEntPermitidas(), QStringList());
}

TEST_P(TdmServicosTest, LockDatesOnlyMoveForwardAndCanBeCleared)
{
    // TRA works on the TRAVA column and TDO on TRAVADIARIO, each without touching the other.
    d->TravaEntidade(QStringLiteral("TRA"), QStringLiteral("1"), QStringLiteral("31/03/2025"));
    EXPECT_EQ(trava("TRAVA", 1), QStringLiteral("31/03/2025"));
    d->TravaEntidade(QStringLiteral("TRA"), QStringLiteral("1"), QStringLiteral("28/02/2025")); // earlier: kept
    EXPECT_EQ(trava("TRAVA", 1), QStringLiteral("31/03/2025"));
    // Compared as text, "30/04/2025" would be lower than "31/03/2025" and be refused; the
    // comparison has to be by date.
    d->TravaEntidade(QStringLiteral("TRA"), QStringLiteral("1"), QStringLiteral("30/04/2025"));
    EXPECT_EQ(trava("TRAVA", 1), QStringLiteral("30/04/2025"));
    EXPECT_EQ(trava("TRAVADIARIO", 1), QString());

    d->TravaEntidade(QStringLiteral("TDO"), QStringLiteral("2"), QStringLiteral("15/01/2025"));
    // This call and the two after it are ignored without an error, unlike the year-first date
    // further down, which raises ConvertError.
    d->TravaEntidade(QStringLiteral("TDO"), QStringLiteral("2"), QString());            // empty date
    d->TravaEntidade(QStringLiteral("XYZ"), QStringLiteral("2"), QStringLiteral("15/06/2025")); // other kind
    d->TravaEntidade(QStringLiteral("TDO"), QStringLiteral("99"), QStringLiteral("15/06/2025")); // no such entity
    EXPECT_EQ(trava("TRAVADIARIO", 2), QStringLiteral("15/01/2025"));
    EXPECT_THROW(d->TravaEntidade(QStringLiteral("TDO"), QStringLiteral("2"), QStringLiteral("2025-06-15")), ConvertError);

    d->DestravaEntidade(QStringLiteral("TDO"), QStringLiteral("2"));
    d->DestravaEntidade(QStringLiteral("TDO"), QStringLiteral("1"));
    EXPECT_EQ(trava("TRAVADIARIO", 2), QString());
    EXPECT_EQ(trava("TRAVA", 1), QStringLiteral("30/04/2025"));
}

TEST_P(TdmServicosTest, PreviousExerciseOpensTheYearAskedFor)
{
    // The returned pointer owns the database, so it is held in a variable for the whole test; a
    // dropped result would destroy the TestDatabase at once.
    const auto ano2023 = i->OutroAno(QStringLiteral("2023"));
    QStringList avisos;
    d->AvisoUsuario = [&](const QString& t) { avisos.append(t); };

    ASSERT_TRUE(d->AbreConexaoAnoAnterior(QStringLiteral("2023"), QStringLiteral("2"), true));
    EXPECT_TRUE(d->ConexaoAnt->connected());
    EXPECT_TRUE(d->ConexaoAnt->params().database.endsWith(QStringLiteral("/ARQ2023/ZOMP2023.FDB")))
        << d->ConexaoAnt->params().database.toStdString();

    // aux starts out with the current year's parameters, so the check on its path below proves
    // that the call pointed it at 2023.
    Connection aux(d->Conexao->params());
    ASSERT_TRUE(d->AbreConexaoAnoAnterior(QStringLiteral("2023"), QStringLiteral("2"), false, &aux));
    EXPECT_TRUE(aux.params().database.endsWith(QStringLiteral("/ARQ2023/ZOMP2023.FDB")));
    EXPECT_TRUE(avisos.isEmpty());

    // 2024 does not exist.
    EXPECT_FALSE(d->AbreConexaoAnoAnterior(QStringLiteral("2024"), QStringLiteral("1"), false));
    EXPECT_TRUE(avisos.isEmpty());
    // The last flag decides whether the user is told. With it on, the second argument picks the
    // text: a filled one gives the message that names 2024, an empty one the general warning.
    EXPECT_FALSE(d->AbreConexaoAnoAnterior(QStringLiteral("2024"), QStringLiteral("1"), true));
    EXPECT_FALSE(d->AbreConexaoAnoAnterior(QStringLiteral("2024"), QString(), true));
    EXPECT_EQ(avisos, (QStringList{QStringLiteral("Não foi encontrada a base de dados referente ao exercício de 2024\r"
                                                  "DIGITE MANUALMENTE."),
                                   QStringLiteral("Não foi encontrada a Base de Dados do ano Anterior ! \r"
                                                  "Alguns relatórios ficarão incompletos sem essas informações!")}));
}

TEST_P(TdmServicosTest, CsvOfADataSet)
{
    MemDataSet ds;
    FieldDef nome;
    nome.name = QStringLiteral("NOME");
    nome.size = 20;
    FieldDef valor;
    valor.name = QStringLiteral("VALOR");
    valor.type = FieldType::Integer;
    ds.AddFieldDef(nome);
    ds.AddFieldDef(valor);
    ds.CreateDataSet();
    EXPECT_EQ(d->DataSetParaCSV(ds), QString());
    for (const auto& [nome, valor] : {std::pair{"a;b", 1}, {"c", 2}}) {
        ds.Append();
        ds.FieldByName(QStringLiteral("NOME")).SetAsString(QString::fromLatin1(nome));
        ds.FieldByName(QStringLiteral("VALOR")).SetAsInteger(valor);
        ds.Post();
    }
    // The semicolon inside "a;b" is removed because it would read as an extra column. Each field,
    // the last one too, is closed by a semicolon.
    const QString esperado = QStringLiteral("NOME;VALOR;\r\nab;1;\r\nc;2;\r\n");
    // The loop ends on the row posted last, so the export has to go back to the first row by
    // itself.
    EXPECT_EQ(d->DataSetParaCSV(ds), esperado);

    const QString pasta = i->inst.pasta() + QStringLiteral("csv/novo/");
    // The test does not create csv/novo, so SaveToCSV has to make both levels.
    d->SaveToCSV(pasta, QStringLiteral("lista.csv"), ds);
    QFile f(pasta + QStringLiteral("lista.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // EF BB BF is the UTF-8 byte order mark, put in front of the same text that DataSetParaCSV
    // returns.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF") + esperado.toUtf8());
}

INSTANTIATE_TEST_SUITE_P(Modes, TdmServicosTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
