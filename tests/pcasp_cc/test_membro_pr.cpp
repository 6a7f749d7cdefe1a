// Paraná: types 0, 2, 3, 9, 14 and 15 in modes "A" and "S"; "G" for types 0 and 3.
#include "tests/pcasp_cc/VarreduraMembro.h"

#include <gtest/gtest.h>

namespace {

// Pins the answers of GetCamposContaCorrentePR, whose layouts don't depend on the exercise. The
// table gives names and select fragments for six types and key expressions for two of them. A
// sweep checks it in two exercises, and a second test adds an unreadable exercise and details of
// single layouts.
std::vector<Caso> CasosPR()
{
    // The band is fixed to all exercises, so a row states only type, mode and expected value.
    const auto C = [](int tipo, const char* modo, QVariant v) { return Caso{kSempre, kDiante, tipo, tipo, modo, v}; };
    // Shared by "A" and "S", which keeps names and columns in the same order; the same holds for
    // n9.
    const char* n2 = "UG, BALCO, BANCO, AGENCIA, CONTA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONGRUPO, VINGRUPO, VINCODIGO";
    const char* n9 = "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
                     "VINGRUPO, VINCODIGO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, FORN_TIPO, "
                     "FORN_IDENT";
    // The two "G" texts are literal and differ in spacing: type 0 has no space after its first
    // comma, type 3 does. In type 3 the prefix CONDIA_TCE. occurs seven times, six plain columns
    // plus the one inside COALESCE.
    return {
        C(0, "A", L("UG, BALCO, ISF")),
        C(0, "S", J({Col("UG, BALCO, VINGRUPO, VINCODIGO"), kIsf})),
        C(0, "G", T("CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)")),
        C(2, "A", L(n2)),
        C(2, "S", Col(n2)),
        C(3, "A", L("UG, BALCO, FORN_TIPO, FORN_IDENT, VINGRUPO, VINCODIGO, ISF")),
        C(3, "S", J({Col("UG, BALCO, FORN_TIPO, FORN_IDENT, VINGRUPO, VINCODIGO"), kIsf})),
        C(3, "G", T("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)")),
        C(9, "A", L(n9)),
        C(9, "S", Col(n9)),
        C(14, "A", L("UG, BALCO, UO, UE, DATA_XML, ANO_DOC, NDOC")),
        C(14, "S", Col("UG, BALCO, UO, UE, DATA_XML, ANO_DOC, NDOC")),
        C(15, "A", L("UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC")),
        C(15, "S", Col("UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC")),
    };
}

TEST(MembroPR, Answers_its_six_types)
{
    // Two distant years are enough with a single band. The limit 16 goes one past the highest type
    // in the table.
    VarreMembro(GetCamposContaCorrentePR, {2010, 2024}, 16, CasosPR());
}

TEST(MembroPR, Edge_cases_of_the_layout)
{
    // No exercise is read.
    EXPECT_TRUE(Chama(GetCamposContaCorrentePR, "abc", 9, "S").respondeu);
    // Type 3 "G": seven expressions.
    EXPECT_EQ(Chama(GetCamposContaCorrentePR, "2024", 3, "G").resultado.toString().count(QStringLiteral("CONDIA_TCE.")), 7);
    // Type 0: three names although "S" and "G" carry VINGRUPO and VINCODIGO.
    EXPECT_EQ(Chama(GetCamposContaCorrentePR, "2024", 0, "A").resultado.toStringList(), QStringList({"UG", "BALCO", "ISF"}));
    // The key carries columns that the three names leave out.
    EXPECT_TRUE(Chama(GetCamposContaCorrentePR, "2024", 0, "G").resultado.toString().contains("CONDIA_TCE.VINCODIGO"));
    // Type 2 selects CONTA and CONTA_XML with DVAGENCIA between them.
    EXPECT_TRUE(Chama(GetCamposContaCorrentePR, "2024", 2, "S").resultado.toString().contains(
        "CONDIA_TCE.CONTA, CONDIA_TCE.DVAGENCIA, CONDIA_TCE.CONTA_XML"));
}

} // namespace
