// Every fragment of the MS, MG, AC, AM, BA and MT members and of the default, placed in a real
// query over CONDIA_TCE and CONPLA_TCE: Firebird prepares and runs it, and the computed items give
// the values they promise.
#include "tests/pcasp_cc/BancoFragmentos.h"
#include "tests/pcasp_cc/TesteComum.h"

#include <QSet>

namespace {

// The tables a fragment may name, under the names the fragments use.
const QString kOrigem = QStringLiteral(
    " FROM CONDIA_TCE"
    " JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO"
    " LEFT JOIN DESFOR ON DESFOR.CODIF = CONDIA_TCE.CODIF"
    " LEFT JOIN DESFOR DF_CONTR ON DF_CONTR.CODIF = CONDIA_TCE.CODIF"
    " LEFT JOIN DESFOR DF_CONC ON DF_CONC.CODIF = CONDIA_TCE.CODIF"
    " LEFT JOIN RECTAB ON RECTAB.CODRE = CONDIA_TCE.CODRE"
    " LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = CONDIA_TCE.CODLO");

// The select-list fragment where the accounting package puts it.
QString Selecao(const QString& fragmento)
{
    return "SELECT CONDIA_TCE.SEQ_SAGRES, CONDIA_TCE.SEQUENCIA, CONDIA_TCE.DATAE, " + fragmento +
           ", CONDIA_TCE.EMPRESA" + kOrigem + FragmentosSql::SoLancamento(kLancamentoPrimeiros);
}

QString Agrupamento(const QString& lista)
{
    return "SELECT " + lista + kOrigem + FragmentosSql::SoLancamento(kLancamentoPrimeiros) + " GROUP BY " + lista;
}

// The value of a column when the answer of the dispatcher runs over the first entry.
QVariant Valor(FragmentosSql& t, const QString& uf, const QString& exercicio, int tipo, const QString& modo,
               const QString& coluna)
{
    const Chamada c = Pergunta(uf, exercicio, tipo, modo);
    EXPECT_TRUE(c.respondeu);
    return FragmentosSql::Coluna(t.Executa(Selecao(c.resultado.toString())), coluna);
}

struct Faixa {
    const char* uf;
    std::vector<const char*> exercicios;
    int tipoAte;
};

TEST_P(FragmentosSql, Fragments_of_MS_MG_AC_AM_BA_MT_and_the_default_prepare_and_run)
{
    const Faixa faixas[] = {
        {"MS", {"2023", "2024"}, 22},
        {"MG", {"2017", "2020", "2021", "2022", "2023", "2024", "2025"}, 35},
        {"AC", {"2024"}, 12},
        {"AM", {"2024", "2025"}, 36},
        {"BA", {"2013", "2014", "2015", "2016"}, 101},
        {"MT", {"2015", "2016"}, 86},
        {"RS", {"2024"}, 0},
    };
    QSet<QString> feitas;
    int selecoes = 0;
    int agrupamentos = 0;
    for (const Faixa& f : faixas) {
        for (const char* ex : f.exercicios) {
            for (int tipo = -1; tipo <= f.tipoAte; ++tipo) {
                for (const char* modo : {"S", "TCES", "G", "TCEG"}) {
                    const Chamada c = Pergunta(f.uf, ex, tipo, modo);
                    if (!c.respondeu || c.resultado.toString().trimmed().isEmpty())
                        continue;
                    const bool grupo = modo[0] == 'G' || QLatin1String(modo) == QLatin1String("TCEG");
                    const QString sql = grupo ? Agrupamento(c.resultado.toString()) : Selecao(c.resultado.toString());
                    if (feitas.contains(sql))
                        continue;
                    feitas.insert(sql);
                    SCOPED_TRACE(QStringLiteral("%1 %2 tipo %3 modo %4").arg(f.uf, ex).arg(tipo).arg(modo).toStdString());
                    Executa(sql);
                    (grupo ? agrupamentos : selecoes)++;
                }
            }
        }
    }
    // Sanity: the loops reached the tables.
    EXPECT_GT(selecoes, 150);
    EXPECT_GT(agrupamentos, 100);
}

TEST_P(FragmentosSql, Computed_items_of_MS_MG_AM_and_MT_give_their_values)
{
    // Creditor name: the lowest code whose court number is the digits of FORN_IDENT, of the same type.
    EXPECT_EQ(Valor(*this, "MS", "2024", 16, "S", "NOME").toString(), "Credor Certo");
    EXPECT_EQ(Valor(*this, "MS", "2024", 19, "S", "NOME").toString(), "Credor Certo");
    // The account's financial-surplus attribute where the entry has none.
    EXPECT_EQ(Valor(*this, "RS", "2024", 1, "S", "ISF").toString(), "F");
    EXPECT_EQ(Valor(*this, "BA", "2016", 1, "S", "ISF").toString(), "F");
    // MG: the action code '' stays with COALESCE, becomes '0000' with NULLIF; source expression;
    // FONRO kept when it is one of the six codes; document of the client's exercise.
    EXPECT_EQ(Valor(*this, "MG", "2020", 14, "S", "CDACAO").toString(), "");
    EXPECT_EQ(Valor(*this, "MG", "2021", 20, "S", "CDACAO").toString(), "0000");
    EXPECT_EQ(Valor(*this, "MG", "2023", 16, "TCES", "FONTERECURSO").toString(), "15001");
    EXPECT_EQ(Valor(*this, "MG", "2022", 16, "TCES", "FONTERECURSO").toString(), "123");
    EXPECT_EQ(Valor(*this, "MG", "2023", 16, "TCES", "FONRO").toInt(), 3110);
    EXPECT_EQ(Valor(*this, "MG", "2023", 20, "TCES", "TIPORECURSO").toString(), "10000");
    EXPECT_EQ(Valor(*this, "MG", "2024", 20, "TCES", "TIPORECURSO").toString(), "20231");
    EXPECT_EQ(Valor(*this, "MG", "2023", 11, "TCES", "CODTCE").toString(), "77");
    EXPECT_EQ(Valor(*this, "MG", "2023", 30, "TCES", "TIPOEMP_RPPS").toString(), "3");
    // AM: expense group, resource type by budget line, creditor name, revenue name.
    EXPECT_EQ(Valor(*this, "AM", "2024", 19, "S", "CATEC_GRUPO").toString(), "3");
    EXPECT_EQ(Valor(*this, "AM", "2024", 19, "S", "TIPO_RECURSO").toString(), "2");
    EXPECT_EQ(Valor(*this, "AM", "2024", 13, "S", "DESFOR_NOME").toString(), "Credor Certo");
    EXPECT_EQ(Valor(*this, "AM", "2024", 13, "S", "FORN_IDENT").toString(), "12.345.678/0001-90");
    EXPECT_EQ(Valor(*this, "AM", "2024", 15, "S", "RECTAB_NOME").toString(), "Receita");
    // MT: expense nature with sub-detail '00'; null source use reads 0.
    EXPECT_EQ(Valor(*this, "MT", "2016", 11, "S", "CDCATEC").toString(), "3.3.90.39.00");
    EXPECT_EQ(Valor(*this, "MT", "2016", 47, "S", "FONINDUSO").toString(), "1");
}

TEST_P(FragmentosSql, Creditor_name_needs_the_digits_of_the_identification)
{
    conexao->startTransaction();
    conexao->execute("UPDATE CONDIA_TCE SET FORN_IDENT = 'sem numero'" + FragmentosSql::SoLancamento(kLancamentoPrimeiros));
    EXPECT_TRUE(Valor(*this, "MS", "2024", 16, "S", "NOME").isNull());
    conexao->rollback();
    const std::vector<Row> r = conexao->selectAll("SELECT NUMERO FROM PEGA_NUMERO('a1b2-3')");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.front().value("NUMERO").toString(), "123");
}

} // namespace
