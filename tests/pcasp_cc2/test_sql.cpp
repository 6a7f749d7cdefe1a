// Every "S" and "G" answer of the PA, PB, PE, PI, PR, RO, RR, SE and standard-chart members, for
// every type and exercise band, placed in a real query over CONDIA_TCE and CONPLA_TCE: Firebird
// prepares and runs it, and the computed items give the values they promise.
#include "tests/pcasp_cc2/Comum.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>
#include <memory>

namespace {

const QStringList kScripts = {QStringLiteral("schema/core.sql"), QStringLiteral("schema/pcasp_cc.sql"),
                              QStringLiteral("schema/pcasp_cc_more.sql")};

// The accounting-entry query's tables, and the joins of the tables that some answers name on
// their own (the members supply no joins): only when the answer names them.
QString Origem(const QString& texto)
{
    QString origem = QStringLiteral(" FROM CONDIA_TCE JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO");
    if (texto.contains(QLatin1String("VINCODIGO.")))
        origem += QStringLiteral(" LEFT JOIN VINCODIGO ON VINCODIGO.VINGRUPO = CONDIA_TCE.VINGRUPO"
                                 " AND VINCODIGO.VINCODIGO = CONDIA_TCE.VINCODIGO");
    if (texto.contains(QLatin1String("FONGRUPO.")))
        origem += QStringLiteral(" LEFT JOIN FONGRUPO ON FONGRUPO.FONGRUPO = CONDIA_TCE.FONGRUPO");
    if (texto.contains(QLatin1String("DESCON.")) || texto.contains(QLatin1String("DESCON_DETALHE.")))
        origem += QStringLiteral(" LEFT JOIN DESCON ON DESCON.CONTA = CONDIA_TCE.CONTA"
                                 " LEFT JOIN DESCON_DETALHE ON DESCON_DETALHE.CONTA = DESCON.CONTA");
    return origem;
}

// The fragment where the accounting package puts it: after its own columns, before a comma.
QString Selecao(const QString& fragmento)
{
    return "SELECT CONDIA_TCE.SEQ_SAGRES, CONDIA_TCE.SEQUENCIA, CONDIA_TCE.DATAE, " + fragmento +
           ", CONDIA_TCE.EMPRESA" + Origem(fragmento);
}

struct Faixa {
    const char* uf;
    Membro membro;
    std::vector<const char*> exercicios;  // one of every band
    int tipoAte;
};

const Faixa kFaixas[] = {
    {"PA", GetCamposContaCorrentePA, {"2024"}, 18},
    {"PB", GetCamposContaCorrentePB, {"2016", "2017", "2022"}, 10},
    {"PE", GetCamposContaCorrentePE, {"2014", "2015", "2018", "2021"}, 7},
    {"PI", GetCamposContaCorrentePI, {"2015", "2016", "2021", "2022", "2023"}, 21},
    {"PR", GetCamposContaCorrentePR, {"2024"}, 15},
    {"RO", GetCamposContaCorrenteRO, {"2016", "2017", "2021", "2024", "2025"}, 43},
    {"RR", GetCamposContaCorrenteRR, {"2018", "2019"}, 21},
    {"SE", GetCamposContaCorrenteSE, {"2024"}, 21},
    {"SP", GetCamposContaCorrenteSP, {"2013", "2014", "2017", "2018", "2019", "2020", "2021", "2026"}, 38},
};

class FragmentosSql2 : public ::testing::TestWithParam<DbMode> {
protected:
    // One database per mode for the whole suite.
    static std::map<DbMode, std::unique_ptr<TestDatabase>>& Bancos()
    {
        static std::map<DbMode, std::unique_ptr<TestDatabase>> bancos;
        return bancos;
    }

    static void TearDownTestSuite() { Bancos().clear(); }

    void SetUp() override
    {
        std::unique_ptr<TestDatabase>& banco = Bancos()[GetParam()];
        const bool novo = !banco;
        if (novo)
            banco = std::make_unique<TestDatabase>(GetParam(), kScripts);
        conexao = banco->connect();
        if (novo)
            Preenche();
    }

    // One entry of a cash account (prefix 111110100) without its own ISF, on an account marked "P".
    void Preenche()
    {
        conexao->execute("INSERT INTO CONPLA_TCE (BALCO, IDENTIFICADOR_SUP_FINAN) VALUES ('111110100', 'P')");
        conexao->execute("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('123', '45', '07')");
        conexao->execute("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPOTCE) VALUES ('500', '')");
        conexao->execute("INSERT INTO DESCON (CONTA, BANCO, AGENCIA) VALUES ('12-3', '001', '1234-5')");
        conexao->execute("INSERT INTO DESCON_DETALHE (CONTA, BALCO_TCE) VALUES ('12-3', '111115001')");
        conexao->execute("INSERT INTO RECTAB (CODRE, NOMRE, CODRENUMERO) VALUES ('R1', 'Receita', '1.1.1.2.01.01')");
        conexao->execute("INSERT INTO RECDIS (PK_RECDIS, CODRE, COD_TCE) VALUES (1, 'R1', '11120199')");
        conexao->execute("INSERT INTO RECORC_DEDUCOES (PK_RECORC_DEDUCOES, CODRE, COD_TCE) "
                         "VALUES (1, '9.1.1.2.01.01.00', '95.1.1.2.01')");
        conexao->execute(
            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ_SAGRES, DATAE, EMPRESA, UG, BALCO, ISF, CONTA, CODLO, NDOC, "
            "NUMLIQ, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, CODRE, FONINDUSO, "
            "FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, "
            "CONTA_TIPO, FORN_TIPO, FORN_IDENT) VALUES (1, 1, '2024-03-01', 1, '01', '111110100', NULL, '12-3', "
            "'0201', '123', '45', '2024', '04', '122', '0001', '2001', '3.3.90.39', NULL, '1.1.1.2.01.01', '1', "
            "'500', '1', 3110, '123', '45', '1', '234', '5', '6789', '0', '5', 1, '12345678000190')");
    }

    // Runs the statement; the one entry is expected.
    Row Executa(const QString& sql)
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

    QString Resposta(Membro membro, const char* exercicio, int tipo, const char* modo)
    {
        const Chamada c = Chama(membro, exercicio, tipo, modo);
        EXPECT_TRUE(c.respondeu) << exercicio << " " << tipo << " " << modo;
        return c.resultado.toString();
    }

    // The value of the (last) column of that name when the "S" answer runs.
    QVariant ValorS(Membro membro, const char* exercicio, int tipo, const QString& coluna)
    {
        const Row r = Executa(Selecao(Resposta(membro, exercicio, tipo, "S")));
        QVariant v;
        bool achou = false;
        for (size_t i = 0; i < r.names.size(); ++i)
            if (r.names[i].compare(coluna, Qt::CaseInsensitive) == 0) {
                v = r.values[i];
                achou = true;
            }
        EXPECT_TRUE(achou) << "no column " << coluna.toStdString();
        return v;
    }

    // The value of a one-expression key ("G") in the entry's query.
    QString ValorChave(Membro membro, const char* exercicio, int tipo)
    {
        const QString chave = Resposta(membro, exercicio, tipo, "G");
        const Row r = Executa("SELECT (" + chave + ") AS CHAVE" + Origem(chave));
        return r.isEmpty() ? QString() : r.value("CHAVE").toString();
    }

    std::unique_ptr<Connection> conexao;
};

TEST_P(FragmentosSql2, Every_S_and_G_answer_prepares_and_runs)
{
    QSet<QString> feitas;
    QMap<QString, int> porUf;
    for (const Faixa& f : kFaixas) {
        for (const char* ex : f.exercicios) {
            for (int tipo = -1; tipo <= f.tipoAte + 1; ++tipo) {
                for (const char* modo : {"S", "G"}) {
                    const Chamada c = Chama(f.membro, ex, tipo, modo);
                    if (!c.respondeu)
                        continue;
                    const QString texto = c.resultado.toString();
                    ASSERT_FALSE(texto.trimmed().isEmpty()) << f.uf << ex << tipo << modo;
                    // "G" answers are select-list text too (some keep an alias); they run as such.
                    const QString sql = QLatin1String(modo) == QLatin1String("S")
                                            ? Selecao(texto)
                                            : "SELECT " + texto + Origem(texto);
                    if (feitas.contains(sql))
                        continue;
                    feitas.insert(sql);
                    SCOPED_TRACE(QStringLiteral("%1 %2 tipo %3 modo %4").arg(f.uf, ex).arg(tipo).arg(modo).toStdString());
                    Executa(sql);
                    ++porUf[QString::fromLatin1(f.uf)];
                }
            }
        }
    }
    // Sanity: every member reached its table.
    for (const Faixa& f : kFaixas)
        EXPECT_GT(porUf.value(QString::fromLatin1(f.uf)), 5) << f.uf;
}

// "G" answers group the entry query, except the ones the layout keeps as they are: PE type 0 and
// PI type 2 from 2023 carry an alias, PB type 4 from 2017 has subqueries.
TEST_P(FragmentosSql2, G_answers_serve_as_grouping_lists_but_the_kept_exceptions)
{
    QStringList recusados;
    int aceitos = 0;
    for (const Faixa& f : kFaixas) {
        for (const char* ex : f.exercicios) {
            for (int tipo = 0; tipo <= f.tipoAte; ++tipo) {
                const Chamada c = Chama(f.membro, ex, tipo, "G");
                if (!c.respondeu)
                    continue;
                const QString g = c.resultado.toString();
                try {
                    conexao->selectAll("SELECT " + g + Origem(g) + " GROUP BY " + g);
                    ++aceitos;
                } catch (const DbError&) {
                    recusados << QStringLiteral("%1 %2 %3").arg(f.uf, ex).arg(tipo);
                }
            }
        }
    }
    EXPECT_EQ(recusados, QStringList({"PB 2017 4", "PB 2022 4", "PE 2014 0", "PE 2015 0", "PE 2018 0", "PE 2021 0",
                                      "PI 2023 2"}));
    EXPECT_GT(aceitos, 100);
}

TEST_P(FragmentosSql2, Computed_items_give_their_values)
{
    // ISF item: the account's attribute where the entry has none.
    EXPECT_EQ(ValorS(GetCamposContaCorrenteSP, "2024", 0, "ISF").toString(), "P");
    // PA: expense nature with the sub-detail "00".
    EXPECT_EQ(ValorS(GetCamposContaCorrentePA, "2024", 4, "CDCATEC").toString(), "3.3.90.39.00");
    // PI: resource group as an integer; kind of account by prefix (2022) or by kind (2023).
    EXPECT_EQ(ValorS(GetCamposContaCorrentePI, "2024", 1, "FONGRUPO").toInt(), 500);
    EXPECT_EQ(ValorS(GetCamposContaCorrentePI, "2022", 2, "CONTA_TIPO").toString(), "0");
    EXPECT_EQ(ValorS(GetCamposContaCorrentePI, "2023", 2, "CONTA_TIPO").toString(), "1");
    EXPECT_EQ(ValorS(GetCamposContaCorrenteSE, "2024", 2, "CONTA_TIPO").toString(), "0");
    // RR up to 2018: the group's own code where the court code is empty.
    EXPECT_EQ(ValorS(GetCamposContaCorrenteRR, "2018", 1, "FONGRUPO").toInt(), 500);
    // RO up to 2020: built FONCODIGO and FONRO items.
    EXPECT_EQ(ValorS(GetCamposContaCorrenteRO, "2016", 1, "FONCODIGO").toString(), "1");
    EXPECT_EQ(ValorS(GetCamposContaCorrenteRO, "2016", 1, "FONRO").toInt(), 3110);

    // PB keys.
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePB, "2024", 0), "Sem conta corrente");
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePB, "2024", 1), "P");
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePB, "2024", 2), "020100000123");            // CODLO right, NDOC left
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePB, "2021", 3), "07");
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePB, "2022", 3), "1");
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePB, "2016", 4), "11120101");
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePB, "2017", 4), "111201990707");           // RECDIS court code
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePB, "2016", 5), "00000000012-3P");
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePB, "2017", 5), "00101234500000000001233P");
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePB, "2017", 6), "02010041220001200133903907");
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePB, "2024", 9), "002011232024");           // CODLO left
    // PE keys: the ISF code (P gives 2), bank key, revenue key: the whole code before "000" up to 2017,
    // its first 8 characters from 2018.
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePE, "2024", 1), "2");
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePE, "2024", 6), "0010023450000000678902 ");  // CASE gives CHAR(2)
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePE, "2017", 3), "2010100012345");
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePE, "2018", 3), "111200012345");
}

TEST_P(FragmentosSql2, PB_revenue_key_of_a_deduction_takes_its_origin)
{
    conexao->startTransaction();
    conexao->execute("UPDATE CONDIA_TCE SET CODRE = '95.1.1.2.01'");
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePB, "2017", 4), "911201010707");
    conexao->execute("UPDATE CONDIA_TCE SET CODRE = '7.2.1.0.99'");  // no breakdown: its own first 8 characters
    EXPECT_EQ(ValorChave(GetCamposContaCorrentePB, "2017", 4), "72100707");
    conexao->rollback();
}

INSTANTIATE_TEST_SUITE_P(Modos, FragmentosSql2, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const ::testing::TestParamInfo<DbMode>& i) { return DbModeName(i.param); });

} // namespace
