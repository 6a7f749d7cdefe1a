// Every "S" and "G" answer of the PA, PB, PE, PI, PR, RO, RR, SE and standard-chart members, for
// every type and exercise band, placed in a real query over CONDIA_TCE and CONPLA_TCE: Firebird
// prepares and runs it, and the computed items give the values they promise.
#include "tests/pcasp_cc/BancoFragmentos.h"
#include "tests/pcasp_cc/VarreduraMembro.h"

#include <QMap>
#include <QSet>

namespace {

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
    return origem + FragmentosSql::SoLancamento(kLancamentoPlanos);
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

QString Resposta(Membro membro, const char* exercicio, int tipo, const char* modo)
{
    const Chamada c = Chama(membro, exercicio, tipo, modo);
    EXPECT_TRUE(c.respondeu) << exercicio << " " << tipo << " " << modo;
    return c.resultado.toString();
}

// The value of the (last) column of that name when the "S" answer runs.
QVariant ValorS(FragmentosSql& t, Membro membro, const char* exercicio, int tipo, const QString& coluna)
{
    return FragmentosSql::Coluna(t.Executa(Selecao(Resposta(membro, exercicio, tipo, "S"))), coluna);
}

// The value of a one-expression key ("G") in the entry's query.
QString ValorChave(FragmentosSql& t, Membro membro, const char* exercicio, int tipo)
{
    const QString chave = Resposta(membro, exercicio, tipo, "G");
    const Row r = t.Executa("SELECT (" + chave + ") AS CHAVE" + Origem(chave));
    return r.isEmpty() ? QString() : r.value("CHAVE").toString();
}

TEST_P(FragmentosSql, Every_S_and_G_answer_of_PA_PB_PE_PI_PR_RO_RR_SE_and_SP_prepares_and_runs)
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
TEST_P(FragmentosSql, G_answers_serve_as_grouping_lists_but_the_kept_exceptions)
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

TEST_P(FragmentosSql, Computed_items_and_keys_of_PA_PB_PE_PI_RO_RR_SE_and_SP_give_their_values)
{
    // ISF item: the account's attribute where the entry has none.
    EXPECT_EQ(ValorS(*this, GetCamposContaCorrenteSP, "2024", 0, "ISF").toString(), "P");
    // PA: expense nature with the sub-detail "00".
    EXPECT_EQ(ValorS(*this, GetCamposContaCorrentePA, "2024", 4, "CDCATEC").toString(), "3.3.90.39.00");
    // PI: resource group as an integer; kind of account by prefix (2022) or by kind (2023).
    EXPECT_EQ(ValorS(*this, GetCamposContaCorrentePI, "2024", 1, "FONGRUPO").toInt(), 500);
    EXPECT_EQ(ValorS(*this, GetCamposContaCorrentePI, "2022", 2, "CONTA_TIPO").toString(), "0");
    EXPECT_EQ(ValorS(*this, GetCamposContaCorrentePI, "2023", 2, "CONTA_TIPO").toString(), "1");
    EXPECT_EQ(ValorS(*this, GetCamposContaCorrenteSE, "2024", 2, "CONTA_TIPO").toString(), "0");
    // RR up to 2018: the group's own code where the court code is empty.
    EXPECT_EQ(ValorS(*this, GetCamposContaCorrenteRR, "2018", 1, "FONGRUPO").toInt(), 500);
    // RO up to 2020: built FONCODIGO and FONRO items.
    EXPECT_EQ(ValorS(*this, GetCamposContaCorrenteRO, "2016", 1, "FONCODIGO").toString(), "1");
    EXPECT_EQ(ValorS(*this, GetCamposContaCorrenteRO, "2016", 1, "FONRO").toInt(), 3110);

    // PB keys.
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePB, "2024", 0), "Sem conta corrente");
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePB, "2024", 1), "P");
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePB, "2024", 2), "020100000123");            // CODLO right, NDOC left
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePB, "2021", 3), "07");
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePB, "2022", 3), "1");
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePB, "2016", 4), "11120101");
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePB, "2017", 4), "111201990707");           // RECDIS court code
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePB, "2016", 5), "00000000012-3P");
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePB, "2017", 5), "00101234500000000001233P");
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePB, "2017", 6), "02010041220001200133903907");
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePB, "2024", 9), "002011232024");           // CODLO left
    // PE keys: the ISF code (P gives 2), bank key, revenue key: the whole code before "000" up to 2017,
    // its first 8 characters from 2018.
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePE, "2024", 1), "2");
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePE, "2024", 6), "0010023450000000678902 ");  // CASE gives CHAR(2)
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePE, "2017", 3), "2010100012345");
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePE, "2018", 3), "111200012345");
}

TEST_P(FragmentosSql, PB_revenue_key_of_a_deduction_takes_its_origin)
{
    conexao->startTransaction();
    conexao->execute("UPDATE CONDIA_TCE SET CODRE = '95.1.1.2.01'" + FragmentosSql::SoLancamento(kLancamentoPlanos));
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePB, "2017", 4), "911201010707");
    conexao->execute("UPDATE CONDIA_TCE SET CODRE = '7.2.1.0.99'" + FragmentosSql::SoLancamento(kLancamentoPlanos));  // no breakdown: its own first 8 characters
    EXPECT_EQ(ValorChave(*this, GetCamposContaCorrentePB, "2017", 4), "72100707");
    conexao->rollback();
}

} // namespace
