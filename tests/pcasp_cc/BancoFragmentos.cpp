/*
 * Builds and fills the database behind the fragment tests and runs their queries. A database is
 * created the first time a mode is used, filled once and kept in a shared map, while each test
 * opens its own connection in SetUp. Tests append the entry filter to their SQL, run it with
 * Executa and read values with Coluna. The databases are released when the suite ends.
 */
#include "tests/pcasp_cc/BancoFragmentos.h"

#include "platform/db/DbError.h"

#include <map>

namespace {

const QStringList kScripts = {QStringLiteral("schema/core.sql"), QStringLiteral("schema/pcasp_cc.sql"),
                              QStringLiteral("schema/pcasp_cc_more.sql")};

// The map is a function-local static, so it's built on first use and outlives the fixture objects,
// which are created anew for each test.
std::map<DbMode, std::unique_ptr<TestDatabase>>& Bancos()
{
    static std::map<DbMode, std::unique_ptr<TestDatabase>> bancos;
    return bancos;
}

// The column values are chosen so that a result shows which table it came from. Changing one means
// checking the expected values of the tests that read that entry.
void Preenche(Connection& c)
{
    c.execute("INSERT INTO CADCLI (PK_CADCLI, MEXER, EST) VALUES (-1, '2024', 'MS')");

    // First entry: an account marked 'F'; creditors with one court number (same type, lower code
    // first; another type with a lower code still), a revenue code and a unit.
    c.execute("INSERT INTO CONPLA_TCE (BALCO, IDENTIFICADOR_SUP_FINAN) VALUES ('821110100', 'F')");
    c.execute("INSERT INTO DESFOR (CODIF, NOME, AUDESP_NUMERO, AUDESP_TIPO, CODTIP) "
              "VALUES (1, 'Outro tipo', '12345678000190', 2, 2)");
    c.execute("INSERT INTO DESFOR (CODIF, NOME, AUDESP_NUMERO, AUDESP_TIPO, CODTIP) "
              "VALUES (2, 'Credor Certo', '12345678000190', 1, 1)");
    c.execute("INSERT INTO DESFOR (CODIF, NOME, AUDESP_NUMERO, AUDESP_TIPO, CODTIP) "
              "VALUES (5, 'Credor Posterior', '12345678000190', 1, 1)");
    c.execute("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('11120101', 'Receita')");
    c.execute("INSERT INTO TABUNIDADE (CODLO, CODTCE) VALUES ('0201', '77')");
    // ISF is NULL, so a COALESCE with the account's mark yields 'F'. FORN_IDENT is punctuated, but
    // its digits equal the number stored for the three creditors, and FORN_TIPO 1 equals the type
    // of codes 2 and 5.
    c.execute("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ_SAGRES, DATAE, EMPRESA, UG, BALCO, ISF, CODLO, CDFUNCAO, "
              "CDACAO, CDCATEC, SUBDESDOBRO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, "
              "FORN_TIPO, FORN_IDENT, CODIF, ANO_DOC, FICHA_DES, TIPO_MOV, TIPO_RECURSO) VALUES (1, 1, "
              "'2024-03-01', 1, '01', '821110100', NULL, '0201', '04', '', '3.3.90.39', NULL, '11120101', '1', "
              "'500', '1', 3110, '123', '45', 1, '12.345.678/0001-90', 2, '2024', 8500, '3', '20231')");

    // Second entry: a cash account (prefix 111110100) without its own ISF, on an account marked 'P'.
    c.execute("INSERT INTO CONPLA_TCE (BALCO, IDENTIFICADOR_SUP_FINAN) VALUES ('111110100', 'P')");
    c.execute("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('123', '45', '07')");
    c.execute("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPOTCE) VALUES ('500', '')");
    c.execute("INSERT INTO DESCON (CONTA, BANCO, AGENCIA) VALUES ('12-3', '001', '1234-5')");
    c.execute("INSERT INTO DESCON_DETALHE (CONTA, BALCO_TCE) VALUES ('12-3', '111115001')");
    // The entry below stores the dotted revenue code, which matches CODRENUMERO here and not
    // CODRE. The row leads on to 'R1', and through it to 11120199 in RECDIS.
    c.execute("INSERT INTO RECTAB (CODRE, NOMRE, CODRENUMERO) VALUES ('R1', 'Receita', '1.1.1.2.01.01')");
    c.execute("INSERT INTO RECDIS (PK_RECDIS, CODRE, COD_TCE) VALUES (1, 'R1', '11120199')");
    c.execute("INSERT INTO RECORC_DEDUCOES (PK_RECORC_DEDUCOES, CODRE, COD_TCE) "
              "VALUES (1, '9.1.1.2.01.01.00', '95.1.1.2.01')");
    // The bank fields differ from the DESCON row of the same account, '1' against '001' and '234'
    // with '5' against '1234-5', so the two sources can be told apart in a result.
    c.execute("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ_SAGRES, DATAE, EMPRESA, UG, BALCO, ISF, CONTA, CODLO, NDOC, "
              "NUMLIQ, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, CODRE, "
              "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, "
              "DVCONTA_XML, CONTA_TIPO, FORN_TIPO, FORN_IDENT) VALUES (2, 2, '2024-03-01', 1, '01', '111110100', "
              "NULL, '12-3', '0201', '123', '45', '2024', '04', '122', '0001', '2001', '3.3.90.39', NULL, "
              "'1.1.1.2.01.01', '1', '500', '1', 3110, '123', '45', '1', '234', '5', '6789', '0', '5', 1, "
              "'12345678000190')");
}

} // namespace

// Runs once after the last test of a suite. By then the fixtures and their connections are gone,
// so no connection outlives its database.
void FragmentosSql::TearDownTestSuite()
{
    Bancos().clear();
}

void FragmentosSql::SetUp()
{
    // Indexing inserts an empty pointer for a mode not seen before, and the reference lets the
    // assignment below fill that same slot.
    std::unique_ptr<TestDatabase>& banco = Bancos()[GetParam()];
    // Must be read before the database is created, since the pointer is no longer empty afterwards
    // and the rows would never be inserted.
    const bool novo = !banco;
    if (novo)
        banco = std::make_unique<TestDatabase>(GetParam(), kScripts);
    conexao = banco->connect();
    if (novo)
        Preenche(*conexao);
}

QString FragmentosSql::SoLancamento(int sequencia)
{
    return QStringLiteral(" WHERE CONDIA_TCE.SEQUENCIA = %1").arg(sequencia);
}

// A database error becomes a test failure that shows the SQL, and an empty row is returned so the
// test goes on. With several rows the count check fails and the first row is returned.
Row FragmentosSql::Executa(const QString& sql)
{
    std::vector<Row> linhas;
    try {
        linhas = conexao->selectAll(sql);
    } catch (const DbError& e) {
        ADD_FAILURE() << e.message().toStdString() << "\n" << sql.toStdString();
        return {};
    }
    EXPECT_EQ(linhas.size(), 1u) << sql.toStdString();
    return linhas.empty() ? Row{} : linhas.front();
}

QVariant FragmentosSql::Coluna(const Row& r, const QString& coluna)
{
    QVariant v;
    bool achou = false;
    // There's no break, so a later column of the same name replaces an earlier value. Case is
    // ignored because Firebird reports unquoted names in upper case.
    for (size_t i = 0; i < r.names.size(); ++i)
        if (r.names[i].compare(coluna, Qt::CaseInsensitive) == 0) {
            v = r.values[i];
            achou = true;
        }
    EXPECT_TRUE(achou) << "no column " << coluna.toStdString();
    return v;
}

// The mode name becomes the suffix of the test name, so a failure tells which mode it ran in.
INSTANTIATE_TEST_SUITE_P(Modos, FragmentosSql, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const ::testing::TestParamInfo<DbMode>& i) { return DbModeName(i.param); });
