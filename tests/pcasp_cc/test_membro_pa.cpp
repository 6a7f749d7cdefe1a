// Pará: one table for every exercise, modes "A" and "S".
#include "tests/pcasp_cc/VarreduraMembro.h"

#include <gtest/gtest.h>

namespace {

const QString kCdcatec = QStringLiteral("CONDIA_TCE.CDCATEC||'.'||COALESCE(CONDIA_TCE.SUBDESDOBRO, '00') AS CDCATEC");

// The expected answers for types 0 to 15, 17 and 18; type 16 has no row because the member gives
// no answer for it. "A" is a list of names and "S" a select-list text, and the two need not match
// item for item. For types 4 and 13 "A" names SUBDESDOBRO apart, where "S" folds it into CDCATEC,
// and EVTCE and HISTOTCE appear in "A" alone.
std::vector<Caso> CasosPA()
{
    // Both helpers fix the exercise band to its open ends, so a row gives just the range of types:
    // S(10, 11, ...) states one answer for types 10 and 11.
    const auto S = [](int de, int ate, QVariant v) { return Caso{kSempre, kDiante, de, ate, "S", v}; };
    const auto A = [](int de, int ate, QVariant v) { return Caso{kSempre, kDiante, de, ate, "A", v}; };
    return {
        S(0, 0, Col("UG, BALCO")),
        A(0, 0, L("UG, BALCO, EVTCE, HISTOTCE")),
        S(1, 1, J({Col("UG, BALCO"), kIsf})),
        A(1, 1, L("UG, BALCO, ISF, EVTCE, HISTOTCE")),
        S(2, 2, Col("UG, BALCO, BANCO, AGENCIA, CONTA_XML")),
        A(2, 2, L("UG, BALCO, BANCO, AGENCIA, CONTA_XML, EVTCE, HISTOTCE")),
        S(3, 3, Col("UG, BALCO, BANCO, AGENCIA, CONTA_XML, FONINDUSO, FONGRUPO, FONCODIGO")),
        A(3, 3, L("UG, BALCO, BANCO, AGENCIA, CONTA_XML, FONINDUSO, FONGRUPO, FONCODIGO, EVTCE, HISTOTCE")),
        S(4, 4, J({Col("UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV"), kCdcatec,
                   Col("FONINDUSO, FONGRUPO, FONCODIGO")})),
        A(4, 4, L("UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, FONINDUSO, "
                  "FONGRUPO, FONCODIGO, EVTCE, HISTOTCE")),
        S(5, 5, Col("UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO")),
        A(5, 5, L("UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, EVTCE, HISTOTCE")),
        S(6, 6, Col("UG, BALCO, FORN_TIPO, FORN_IDENT")),
        A(6, 6, L("UG, BALCO, FORN_TIPO, FORN_IDENT")),
        S(7, 7, Col("UG, BALCO, FORN_IDENT")),
        A(7, 7, L(QStringList{"UG", "BALCO", "FORN_TIPO", "FORN_IDENT", "", ""})),
        S(8, 8, Col("UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONINDUSO, "
                    "FONGRUPO, FONCODIGO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, "
                    "FORN_TIPO, FORN_IDENT")),
        A(8, 8, L("UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONINDUSO, "
                  "FONGRUPO, FONCODIGO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, FORN_TIPO, "
                  "FORN_IDENT, EVTCE, HISTOTCE")),
        S(9, 9, J({Col("UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO"), kIsf})),
        A(9, 9, L("UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, ISF, EVTCE, HISTOTCE")),
        S(10, 11, Col("UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO")),
        A(10, 11, L("UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, EVTCE, HISTOTCE")),
        S(12, 12, Col("UG, BALCO")),
        A(12, 12, L("UG, BALCO, EVTCE, HISTOTCE")),
        S(13, 13, J({Col("UG, BALCO, MES, EXERC_COMPET, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV"),
                     kCdcatec, Col("FONINDUSO, FONGRUPO, FONCODIGO")})),
        A(13, 13, L("UG, BALCO, MES, EXERC_COMPET, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, "
                    "SUBDESDOBRO, FONINDUSO, FONGRUPO, FONCODIGO, EVTCE, HISTOTCE")),
        S(14, 14, Col("UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, EXERC_COMPET")),
        A(14, 14, L("UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, EXERC_COMPET, EVTCE, HISTOTCE")),
        S(15, 15, J({Col("UG, BALCO"), kIsf})),
        A(15, 15, L("UG, BALCO, ISF, EVTCE, HISTOTCE")),
        S(17, 18, J({Col("UG, BALCO"), kIsf})),
        A(17, 18, L("UG, BALCO, ISF, EVTCE, HISTOTCE")),
    };
}

TEST(MembroPA, Answers_its_table_in_modes_A_and_S_only)
{
    // The exercises are spread widely because a single table must hold for them all. The type
    // limit of 21 goes beyond 18, the last type with a row.
    VarreMembro(GetCamposContaCorrentePA, {1999, 2014, 2024, 2030}, 21, CasosPA());
}

TEST(MembroPA, Never_reads_the_exercise)
{
    // None of these texts is a year. A member that converted the exercise would fail on them, as
    // the PB member throws on "20a2", and the exception would fail this test.
    for (const char* ex : {"abc", "", "20x4"}) {
        const Chamada c = Chama(GetCamposContaCorrentePA, ex, 1, "S");
        EXPECT_TRUE(c.respondeu);
        EXPECT_EQ(c.resultado.toString(), J({Col("UG, BALCO"), kIsf}));
        // Type 16 stays without an answer whatever the exercise text is, so the refusal comes from
        // the type alone.
        EXPECT_FALSE(Chama(GetCamposContaCorrentePA, ex, 16, "A").respondeu);
    }
}

// Counts and positions are written out here instead of being taken from CasosPA(), so the same
// slip made in both the table and the member would still show.
TEST(MembroPA, Edge_cases_of_the_layout)
{
    // Type 7: six names, the last two empty; three select items.
    const QStringList nomes7 = Chama(GetCamposContaCorrentePA, "2024", 7, "A").resultado.toStringList();
    // This has to be an ASSERT: the next lines index items 4 and 5, which must not be reached in a
    // shorter list.
    ASSERT_EQ(nomes7.size(), 6);
    // The two empty names stand in the last two places, where most other types have EVTCE and
    // HISTOTCE.
    EXPECT_TRUE(nomes7[4].isEmpty());
    EXPECT_TRUE(nomes7[5].isEmpty());
    // Two commas mean three items only because no item of type 7 has a comma of its own. The same
    // count would mislead for type 4, whose COALESCE contains one.
    EXPECT_EQ(Chama(GetCamposContaCorrentePA, "2024", 7, "S").resultado.toString().count(QLatin1Char(',')), 2);
    // Type 4: the eighth of eleven items is the CDCATEC item; fourteen names.
    const QString s4 = Chama(GetCamposContaCorrentePA, "2024", 4, "S").resultado.toString();
    // Checking the neighbours on both sides fixes the place of the computed item as well as its
    // text.
    EXPECT_TRUE(s4.contains(QStringLiteral("CONDIA_TCE.CDPROJATIV, ") + kCdcatec + QStringLiteral(", CONDIA_TCE.FONINDUSO")));
    // The names are the eleven of the select items plus SUBDESDOBRO, EVTCE and HISTOTCE.
    EXPECT_EQ(Chama(GetCamposContaCorrentePA, "2024", 4, "A").resultado.toStringList().size(), 14);
    // Type 6: four names, no EVTCE/HISTOTCE.
    EXPECT_EQ(Chama(GetCamposContaCorrentePA, "2024", 6, "A").resultado.toStringList().size(), 4);
    // Alike: 12 and 0; 15, 17, 18 and 1; 10 and 11.
    for (const char* modo : {"A", "S"}) {
        EXPECT_EQ(Chama(GetCamposContaCorrentePA, "2024", 12, modo).resultado,
                  Chama(GetCamposContaCorrentePA, "2024", 0, modo).resultado);
        // Type 16 is left out of the run from 15 to 18 because it has no answer to compare.
        for (int t : {15, 17, 18})
            EXPECT_EQ(Chama(GetCamposContaCorrentePA, "2024", t, modo).resultado,
                      Chama(GetCamposContaCorrentePA, "2024", 1, modo).resultado);
        EXPECT_EQ(Chama(GetCamposContaCorrentePA, "2024", 11, modo).resultado,
                  Chama(GetCamposContaCorrentePA, "2024", 10, modo).resultado);
    }
}

} // namespace
