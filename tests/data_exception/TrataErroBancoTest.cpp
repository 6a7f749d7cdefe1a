// TrataErroBanco's lookups in the year's database (detail parameters and the maintenance lock).
#include "Captura.h"

#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <memory>

namespace {

// Runs each test once per database mode, with a handler environment that reaches a fresh test
// database. The environment's lambda keeps the fixture's address; the inherited TearDown clears it
// from the handler before db is destroyed.
class TrataErroBancoBase : public CapturaTratador, public ::testing::WithParamInterface<DbMode> {
protected:
    void SetUp() override
    {
        // The base SetUp resets the handler's environment to an empty one, so it has to run before
        // amb is filled in and installed below.
        CapturaTratador::SetUp();
        db = std::make_unique<TestDatabase>(GetParam(), QStringList{Q("schema/core.sql"), Q("schema/exception_test.sql")});
        auto c = db->connect();
        // Firebird pads the names in its system tables with blanks, hence the TRIM before the
        // comparison.
        const auto colunas = c->selectAll(Q("SELECT TRIM(RDB$FIELD_NAME) AS N FROM RDB$RELATION_FIELDS "
                                            "WHERE RDB$RELATION_NAME = 'CADCLI'"));
        // The lock columns are added only when the schema lacks them, because adding an existing
        // column fails. BLOQBANCO stands for the three, which are added together.
        bool temBloqueio = false;
        for (const Row& r : colunas)
            temBloqueio = temBloqueio || r.value(Q("N")).toString() == Q("BLOQBANCO");
        if (!temBloqueio)
            c->execute(Q("ALTER TABLE CADCLI ADD BLOQBANCO VARCHAR(1), ADD BLOQNOME VARCHAR(60), ADD BLOQMSG VARCHAR(255)"));
        // Counts only the connections the handler asks for; those the tests take straight from db
        // are left out.
        amb.AbreConexaoAno = [this] { ++aberturas; return db->connect(); };
        amb.ModuloContabilidade = Q("CONTAB");
        SetAmbienteTratador(amb);
    }

    std::unique_ptr<TestDatabase> db;
    AmbienteTratador amb;
    int aberturas = 0;
};

const char* kDetalhe = "violation of PRIMARY or UNIQUE KEY constraint \"UNQ1_DESCON_DETALHE\" on table "
                       "\"PAG_RECEIT_DESCON_DETALHE\" (FICHA_DESCSUB, CONTA_SUBORD)";

} // namespace

TEST_P(TrataErroBancoBase, DetailParametersOfTheEntity)
{
    auto c = db->connect();
    const struct {
        int pk, banco;
        const char *modulo, *parametro, *valor;
    } parametros[] = {{1, 5, "CONTAB", "RECEITA_DETALHE", " ME "},
                      {2, 6, "CONTAB", "RECEITA_DETALHE", "S"},
                      {3, 7, "CONTAB", "CTA_PAG_DESCO", "N"},
                      {4, 8, "OUTRO", "RECEITA_DETALHE", "N"}};
    for (const auto& p : parametros)
        c->execute(Q("INSERT INTO CONFIG_ZOMP (PK_CONFIG_ZOMP, DB, MODULO, PARAMETRO, VALOR) "
                     "VALUES (:PK, :DB, :MODULO, :PARAMETRO, :VALOR)"),
                   {{Q("PK"), p.pk}, {Q("DB"), p.banco}, {Q("MODULO"), Q(p.modulo)},
                    {Q("PARAMETRO"), Q(p.parametro)}, {Q("VALOR"), Q(p.valor)}});

    const QString aviso = Q("Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\rConforme "
                            "parametrizado, o sistema está controlando o saldo financeiro do desconto pelo Detalhamento "
                            "da Ficha de Receita. \r\rVerifique se existe Detalhamento da Conta Corrente igual o "
                            "Detalhamento da Ficha de Receita. \r\rOBS: Esta verificação ocorre independente do "
                            "Detalhamento da Conta Corrente possuir data de encerramento. \r\rDescrição do problema: \r")
                          + Q(kDetalhe);
    // Database 5 warns although its value " ME " is padded, and 7 warns through CTA_PAG_DESCO with
    // "N". Database 6 holds "S", and the row of 8 belongs to module OUTRO while the environment
    // says CONTAB, so both get the general message.
    const struct {
        int banco;
        bool avisa;
    } casos[] = {{5, true}, {6, false}, {7, true}, {8, false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.banco);
        caixas.clear();
        // With alias X, joining word AND and database 5 this yields "  AND X.DB = 5 ". It refers
        // to the current caso, so each pass installs a new filter before calling the handler.
        amb.FiltraDB = [&](const QString& alias, const QString& juncao) {
            return Q("  ") + juncao + Q(" ") + alias + Q(".DB = ") + QString::number(caso.banco) + Q(" ");
        };
        SetAmbienteTratador(amb);
        TrataErroBanco(Q(kDetalhe));
        if (caso.avisa) {
            ASSERT_EQ(caixas.size(), 1u);
            EXPECT_EQ(caixas[0].caption, Q("Atenção"));
            EXPECT_EQ(caixas[0].kind, MsgKind::Warning);
            EXPECT_EQ(caixas[0].text, aviso);
        } else {
            ASSERT_EQ(caixas.size(), 1u);
            EXPECT_EQ(caixas[0].text, Q("Ocorreram Problemas...\r") + Q(kDetalhe));
        }
    }
    // Four errors handled, four connections opened: the lookup needs one whether or not the
    // warning follows.
    EXPECT_EQ(aberturas, 4);
}

TEST_P(TrataErroBancoBase, MaintenanceLock)
{
    auto c = db->connect();
    c->execute(Q("INSERT INTO CADCLI (PK_CADCLI, BLOQBANCO, BLOQNOME, BLOQMSG) VALUES (1, 'S', 'Maria', 'Backup')"));
    // The whole text, first line included, is expected again after "Erro:" in the box.
    const QString texto = Q("exception 7\nOperação não permitida, banco de dados bloqueado!");
    TrataErroBanco(texto);
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].caption, Q("Erro"));
    EXPECT_EQ(caixas[0].text, Q("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\r"
                                "A Operação será cancelada.\r\rUsuário responsável pelo bloqueio: Maria\rMensagem do "
                                "usuário: Backup\r\rErro:")
                                  + texto);

    // With the flag off and a text that mentions no lock, the box shows the text alone, without
    // the "Ocorreram Problemas..." heading seen in the other test.
    c->execute(Q("UPDATE CADCLI SET BLOQBANCO = 'N'"));
    caixas.clear();
    TrataErroBanco(Q("Falha catastrófica"));
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].text, Q("Falha catastrófica"));
}

INSTANTIATE_TEST_SUITE_P(Modos, TrataErroBancoBase, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
