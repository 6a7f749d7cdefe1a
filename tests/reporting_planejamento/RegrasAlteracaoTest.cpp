// The codes of the budget-change document movement by movement: each rule of the kind of change
// and of the credit source, and the first rule that holds where several would.
#include "AmbientePlanejamento.h"

#include "reporting/planejamento/EtalvorJsonAlteracaoOrcamentaria.h"

using namespace planejamento_teste;

namespace {

#define Q QStringLiteral

// The sending scripts bring the tables and rows the movements hang on, among them the decrees
// 26001 and 26002 that the cases refer to.
const QStringList kScriptsEnvio{Q("schema/planejamento_envio.sql"), Q("data/planejamento_envio.sql")};

// One movement and its allocation; nullptr is a null column.
struct Movimento {
    const char* nome;
    const char* valor;
    int ie;
    const char* dotac;
    const char* credito;
    const char* reabertura;
    const char* reabSaldo;
    const char* fongrupo;
    int decreto; // 26001: ORIGEM null; 26002: ORIGEM 'EX'; 26009: ORIGEM 'SU'
    const char* esperado;
};

// A null pointer becomes an invalid QVariant, which is bound as SQL NULL. That keeps a missing
// column apart from a zero: nullptr and "0" in the value column lead to different rules.
QVariant valor(const char* v)
{
    return v ? QVariant(QString::fromUtf8(v)) : QVariant();
}

class RegrasAlteracaoTest : public ::testing::TestWithParam<DbMode> {
protected:
    Ambiente amb{GetParam(), 2026, kScriptsEnvio};

    // The code the expression gives for the movement, written as its own allocation and movement.
    QString Codigo(const QString& expressao, const Movimento& m, int pk)
    {
        // The allocation goes in first because the movement points at it. One number serves as key
        // of both rows and as FICHA, so a case can be found again by that number alone.
        amb.cnx->execute(Q("INSERT INTO DESDIS (PK_DESDIS, DB, EMPRESA, FICHA, DOTAC, CREDITO, REABERTURA, REAB_SALDO, "
                           "FONGRUPO) VALUES (:PK, 1, 1, :PK, :DOTAC, :CREDITO, :REAB, :REABSALDO, :FONGRUPO)"),
                         {{Q("PK"), pk}, {Q("DOTAC"), valor(m.dotac)}, {Q("CREDITO"), valor(m.credito)},
                          {Q("REAB"), valor(m.reabertura)}, {Q("REABSALDO"), valor(m.reabSaldo)},
                          {Q("FONGRUPO"), valor(m.fongrupo)}});
        amb.cnx->execute(Q("INSERT INTO DESALD (PK_DESALD, DB, FK_DESDIS, FK_DECRETO, VALOR, IE) "
                           "VALUES (:PK, 1, :PK, :DECRETO, :VALOR, :IE)"),
                         {{Q("PK"), pk}, {Q("DECRETO"), m.decreto}, {Q("VALOR"), valor(m.valor)}, {Q("IE"), m.ie}});
        // The expression is pasted into the SELECT as it is, so it depends on the aliases here: A
        // for the movement, B for its allocation, C for the decree. Renaming one breaks the SQL.
        // The joins are inner, so a case naming a decree that does not exist gives no row at all.
        const Row r = amb.cnx->selectOne(Q("SELECT ") + expressao
                                             + Q(" AS CODIGO FROM DESALD A JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS"
                                                 " JOIN CADDECRETO C ON C.PK_CADDECRETO = A.FK_DECRETO"
                                                 " WHERE A.PK_DESALD = :PK"),
                                         {{Q("PK"), pk}});
        return Campo(r, "CODIGO");
    }

    void Confere(const QString& expressao, std::initializer_list<Movimento> casos)
    {
        // Both decrees have to be ready before the first case, since the query joins them. Decree
        // 26001 is left alone because the cases rely on its null origin.
        amb.Executa(Q("UPDATE CADDECRETO SET ORIGEM = 'EX' WHERE PK_CADDECRETO = 26002"));
        amb.Executa(Q("INSERT INTO CADDECRETO (PK_CADDECRETO, DB, EMPRESA, DECRETONUM, LEI, DTLAN, ORIGEM)"
                      " VALUES (26009, 1, 1, '19', '2500', '2026-04-01', 'SU')"));
        // Keys run from 99001 upwards, one per case, so no case reads the rows of another. They
        // start again at each call, and decree 26009 is inserted anew, so a test body calls this
        // helper once.
        int pk = 99000;
        for (const Movimento& m : casos) {
            SCOPED_TRACE(m.nome);
            EXPECT_EQ(Codigo(expressao, m, ++pk), QString::fromUtf8(m.esperado));
        }
    }
};

// The kind of change: VALOR and IE of the movement, DOTAC, CREDITO and REABERTURA of its allocation.
TEST_P(RegrasAlteracaoTest, KindOfChangeByTheFirstRuleThatHolds)
{
    // The number opening each name is the rule expected to decide. Order matters in row 1: a
    // special credit on an empty allocation also fits rule 2, yet -100 with IE 1 gives 04, while
    // 100 with IE 2 gives 02. A value of 0 with IE 1 is neither reduction nor increase, so it
    // passes rules 1 and 3 and gets 04 from rule 7.
    Confere(TEtalvorJsonAlteracaoOrcamentaria::SqlTipoAlteracao(),
            {
                {"1: reduction of IE 1, before rule 2", "-100", 1, "0", "ES", "N", nullptr, "500", 26001, "04"},
                {"2: special credit on an empty allocation", "100", 2, "0", "ES", "N", nullptr, "500", 26001, "02"},
                {"3: increase of IE 1, before rule 7", "100", 1, "500", "OR", "N", nullptr, "500", 26001, "01"},
                {"4: extraordinary credit reopened", "100", 2, "0", "EX", "S", nullptr, "500", 26001, "07"},
                {"5: extraordinary credit not reopened", "100", 2, "0", "EX", "N", nullptr, "500", 26001, "03"},
                {"5: extraordinary credit, reopening null", "100", 2, "0", "EX", nullptr, nullptr, "500", 26001, "03"},
                {"6: IE 3 on an ordinary allocation", "100", 3, "500", "OR", "N", nullptr, "500", 26001, "01"},
                {"6: IE 4 on an ordinary allocation", "100", 4, "0", "OR", "N", nullptr, "500", 26001, "01"},
                {"7: IE 1 of value 0 on an ordinary allocation", "0", 1, "500", "OR", "N", nullptr, "500", 26001, "04"},
                {"8: special credit on a funded allocation", "100", 2, "500", "ES", "N", nullptr, "500", 26001, "01"},
                {"8: credit type null", "100", 2, "500", nullptr, "N", nullptr, "500", 26001, "01"},
            });
}

// The credit source: as above, with REAB_SALDO and FONGRUPO of the allocation and ORIGEM of the
// decree (CREDITO null reads 'OR', REABERTURA and REAB_SALDO null 'N', ORIGEM null 'SU').
TEST_P(RegrasAlteracaoTest, CreditSourceByTheFirstRuleThatHolds)
{
    // With IE 1, a value of 0 counts with the positive ones and gives 03, and -100 gives 04. A
    // null value meets neither rule 2 nor rule 3 and falls through to rule 6 (ordinary, 03) or
    // rule 10 (special, 02). With IE 3, source 540 gives 09 under rule 7 and source 500 gives 08
    // under rule 8; an 'EX' origin passes both and reaches rule 14.
    Confere(TEtalvorJsonAlteracaoOrcamentaria::SqlFonteRecurso(),
            {
                {"1: extraordinary reopened, before rule 2", "100", 1, "0", "EX", "S", nullptr, "500", 26001, "07"},
                {"2: IE 1 of a positive value", "100", 1, "500", "OR", "N", nullptr, "500", 26001, "03"},
                {"2: IE 1 of value 0, before rule 3", "0", 1, "500", "ES", "N", nullptr, "500", 26001, "03"},
                {"3: IE 1 of a negative value", "-100", 1, "500", "OR", "N", nullptr, "500", 26001, "04"},
                {"4: extraordinary not reopened", "100", 2, "0", "EX", nullptr, nullptr, "500", 26001, "03"},
                {"5: IE 2 on an ordinary allocation", "100", 2, "500", "OR", "N", nullptr, "500", 26001, "02"},
                {"5: IE 2, credit type null", "100", 2, "500", nullptr, "N", nullptr, "500", 26001, "02"},
                {"6: IE 1 without value on an ordinary allocation", nullptr, 1, "500", "OR", "N", nullptr, "500", 26001,
                 "03"},
                {"7: IE 3, source 540, origin null", "100", 3, "500", "OR", "N", nullptr, "540", 26001, "09"},
                {"8: IE 3, origin SU", "100", 3, "500", "OR", "N", "N", "500", 26009, "08"},
                {"9: IE 3, balance reopened, special credit", "100", 3, "0", "ES", "N", "S", "500", 26001, "08"},
                {"10: IE 1 without value, special credit", nullptr, 1, "0", "ES", "N", nullptr, "500", 26001, "02"},
                {"11: IE 4, special credit", "100", 4, "0", "ES", nullptr, nullptr, "500", 26001, "02"},
                {"12: IE 2, special credit", "100", 2, "0", "ES", "N", nullptr, "500", 26001, "02"},
                {"13: special credit reopened", "100", 2, "0", "ES", "S", nullptr, "500", 26001, "07"},
                {"14: IE 4 on an ordinary allocation", "100", 4, "500", "OR", "N", nullptr, "500", 26001, "09"},
                {"14: IE 3 of an extraordinary-origin decree", "100", 3, "500", "OR", "N", "N", "540", 26002, "09"},
            });
}

// Both expressions are SQL run by the database itself, so the cases are repeated in each mode on
// offer.
INSTANTIATE_TEST_SUITE_P(Modos, RegrasAlteracaoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
