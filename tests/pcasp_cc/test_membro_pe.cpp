// Pernambuco: modes "A", "S" and "G" (key expressions) for types 0 to 7; limits at 2014/2015,
// 2017/2018 and 2020/2021.
#include "tests/pcasp_cc/VarreduraMembro.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Pins the field lists that GetCamposContaCorrentePE gives for one state's account layout. A table
// of expected answers, keyed by exercise band, type and mode, is built once and swept over years
// on both sides of each limit. Two further tests cover what the table can't express: how a
// malformed exercise is treated, and single items that differ between neighbouring types. The text
// is compared exactly, so the runs of spaces inside the SQL literals count.
const QString kCodigoIsf = QStringLiteral(
    "CASE   WHEN coalesce(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1'   WHEN coalesce(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'P' THEN '2' ELSE '99' END");

// Builds one row per band, type and mode. "A" rows hold the column names, "S" rows the select
// fragment, and "G" rows the key expression written out as literal SQL.
std::vector<Caso> CasosPE()
{
    // The type is passed twice because a Caso covers a range of types; here each range is a single
    // type.
    const auto C = [](int de, int ate, int tipo, const char* modo, QVariant v) { return Caso{de, ate, tipo, tipo, modo, v}; };
    const int I = kSempre, F = kDiante;
    // For types 2 to 5 and 7 the source part of "G" changes twice: VINCODIGO_TCE to 2014,
    // VINGRUPO||VINCODIGO to 2020, then FONRO. Type 3 also changes in 2018, when CODRE is cut to 8
    // characters before '000' is added. With CODRE 1234567890, the 2017 key takes the last 11 of
    // 1234567890000, which is 34567890000; the 2018 key gives 12345678000. REPLACE removes dots
    // only after the cut, so dots count towards these widths. Type 4 puts ANO_DOC first in its
    // key, type 5 last.
    std::vector<Caso> casos = {
        C(I, F, 0, "A", L("UG, BALCO, ISF")),
        C(I, F, 0, "S", J({Col("UG, BALCO"), kIsf})),
        C(I, F, 0, "G", T("CONDIA_TCE.UG||CONDIA_TCE.BALCO||CASE   WHEN coalesce(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1'   WHEN coalesce(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'P' THEN '2' ELSE '99' END  AS ISF ")),
        C(I, F, 1, "A", L("UG, BALCO, ISF")),
        C(I, F, 1, "S", J({Col("UG, BALCO"), kIsf})),
        C(I, F, 1, "G", T(kCodigoIsf)),

        C(I, 2020, 2, "A", L("UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO")),
        C(I, 2020, 2, "S", Col("UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO")),
        C(2021, F, 2, "A", L("UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONRO")),
        C(2021, F, 2, "S", Col("UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONRO")),
        C(I, 2014, 2, "G", T("REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||VINCODIGO.VINCODIGO_TCE),'.','') ")),
        C(2015, 2020, 2, "G", T("REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)),'.','') ")),
        C(2021, F, 2, "G", T("REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||(CONDIA_TCE.FONRO)),'.','') ")),

        C(I, 2020, 3, "A", L("UG, BALCO, CODRE, VINGRUPO, VINCODIGO")),
        C(I, 2020, 3, "S", Col("UG, BALCO, CODRE, VINGRUPO, VINCODIGO")),
        C(2021, F, 3, "A", L("UG, BALCO, CODRE, FONRO")),
        C(2021, F, 3, "S", Col("UG, BALCO, CODRE, FONRO")),
        C(I, 2014, 3, "G", T("REPLACE((RIGHT(CONDIA_TCE.CODRE||'000',11)|| VINCODIGO.VINCODIGO_TCE), '.', '')")),
        C(2015, 2017, 3, "G", T("REPLACE((RIGHT(CONDIA_TCE.CODRE||'000',11)||(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)), '.', '')")),
        C(2018, 2020, 3, "G", T("REPLACE((RIGHT(substring(CONDIA_TCE.CODRE from 1 for 8)||'000',11)||(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)), '.', '')")),
        C(2021, F, 3, "G", T("REPLACE((RIGHT(substring(CONDIA_TCE.CODRE from 1 for 8)||'000',11)||(CONDIA_TCE.FONRO)), '.', '')")),

        C(I, 2020, 4, "A", L("UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO")),
        C(I, 2020, 4, "S", Col("UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO")),
        C(2021, F, 4, "A", L("UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONRO")),
        C(2021, F, 4, "S", Col("UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONRO")),
        C(I, 2014, 4, "G", T("REPLACE((CONDIA_TCE.ANO_DOC||CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||VINCODIGO.VINCODIGO_TCE),'.','') ")),
        C(2015, 2020, 4, "G", T("REPLACE((CONDIA_TCE.ANO_DOC||CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)),'.','') ")),
        C(2021, F, 4, "G", T("REPLACE((CONDIA_TCE.ANO_DOC||CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||(CONDIA_TCE.FONRO)),'.','') ")),

        C(I, 2020, 5, "A", L("UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO")),
        C(I, 2020, 5, "S", Col("UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO")),
        C(2021, F, 5, "A", L("UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONRO")),
        C(2021, F, 5, "S", Col("UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, FONRO")),
        C(I, 2014, 5, "G", T("REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||VINCODIGO.VINCODIGO_TCE||CONDIA_TCE.ANO_DOC),'.','') ")),
        C(2015, 2020, 5, "G", T("REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)||CONDIA_TCE.ANO_DOC),'.','') ")),
        C(2021, F, 5, "G", T("REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||(CONDIA_TCE.FONRO)||CONDIA_TCE.ANO_DOC),'.','') ")),

        C(I, F, 6, "A", L("UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, ISF")),
        C(I, F, 6, "S", J({Col("UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML"), kIsf})),
        C(I, F, 6, "G", T("REPLACE(( RIGHT(('000'||CONDIA_TCE.BANCO),3)    || RIGHT(('000000'||CONDIA_TCE.AGENCIA),5) || RIGHT(('0'||CONDIA_TCE.DVAGENCIA),1) ||  RIGHT(('00000000000'||CONDIA_TCE.CONTA_XML),11) || RIGHT(('0'||CONDIA_TCE.DVCONTA_XML),1) || CASE   WHEN coalesce(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1'   WHEN coalesce(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'P' THEN '2' ELSE '99' END),'.','') ")),

        C(I, 2020, 7, "A", L("UG, BALCO, VINGRUPO, VINCODIGO")),
        C(I, 2020, 7, "S", Col("UG, BALCO, VINGRUPO, VINCODIGO")),
        C(2021, F, 7, "A", L("UG, BALCO, FONRO")),
        C(2021, F, 7, "S", Col("UG, BALCO, FONRO")),
        C(I, 2014, 7, "G", T("VINCODIGO.VINCODIGO_TCE ")),
        C(2015, 2020, 7, "G", T("(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO) ")),
        C(2021, F, 7, "G", T("(CONDIA_TCE.FONRO) ")),
    };
    // Bands of one type and mode must stay contiguous and must not overlap: an end of 2014 is
    // followed by a start of 2015, 2017 by 2018, 2020 by 2021. When a limit moves, change both
    // neighbouring rows.
    return casos;
}

TEST(MembroPE, Answers_its_table_in_every_exercise_band)
{
    // The years stand on both sides of each limit, with 2026 as a later one. Type 3 in "G" needs
    // them all, having four bands: 2014, 2015 to 2017, 2018 to 2020, and 2021 on. The 7 is the
    // highest type in the table.
    VarreMembro(GetCamposContaCorrentePE, {2014, 2015, 2017, 2018, 2020, 2021, 2026}, 7, CasosPE());
}

// The exercise "2O21" has a letter O in place of the zero, so it can't be read as a number.
// Whether the call fails then shows whether that type and mode consult the exercise at all.
TEST(MembroPE, Reads_the_exercise_for_types_2_to_5_and_7_in_A_S_G_only)
{
    // These are the types whose rows change with the exercise.
    for (int tipo : {2, 3, 4, 5, 7}) {
        for (const char* modo : {"A", "S", "G"}) {
            // The result starts from a known value, so the comparison after the throw can tell an
            // untouched variable from one that was partly filled.
            QVariant r = Antes();
            EXPECT_THROW(GetCamposContaCorrentePE("2O21", tipo, modo, r), std::invalid_argument) << tipo << modo;
            EXPECT_EQ(r, Antes());
        }
        // Mode "L" has no rows in the table. It must give no answer even with the unreadable
        // exercise, whereas the three modes above must throw.
        EXPECT_FALSE(Chama(GetCamposContaCorrentePE, "2O21", tipo, "L").respondeu);
    }
    // These types have the same rows for all exercises, so the bad text must not prevent an
    // answer.
    for (int tipo : {0, 1, 6})
        for (const char* modo : {"A", "S", "G"})
            EXPECT_TRUE(Chama(GetCamposContaCorrentePE, "2O21", tipo, modo).respondeu) << tipo << modo;
}

TEST(MembroPE, Edge_cases_of_the_layout)
{
    // Type 5 from 2021: six items without CDCATEC, seven names with it; type 4 selects it.
    EXPECT_FALSE(Chama(GetCamposContaCorrentePE, "2021", 5, "S").resultado.toString().contains("CDCATEC"));
    // Index 5 is the sixth name, after UG, BALCO, ANO_DOC, CDFUNCAO and CDSUBFUNCAO; FONRO follows
    // as the seventh.
    EXPECT_EQ(Chama(GetCamposContaCorrentePE, "2021", 5, "A").resultado.toStringList()[5], "CDCATEC");
    // Type 4 has the same seven names as type 5 in this band, so this check keeps the shorter
    // fragment particular to type 5.
    EXPECT_TRUE(Chama(GetCamposContaCorrentePE, "2021", 4, "S").resultado.toString().contains("CONDIA_TCE.CDCATEC"));
    // The key of type 5 still uses the first nine characters of CDCATEC, although its "S" fragment
    // leaves the column out.
    EXPECT_TRUE(Chama(GetCamposContaCorrentePE, "2021", 5, "G").resultado.toString().contains(
        "SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)"));
    // Type 0's key ends with the alias, type 1's is the bare ISF code.
    EXPECT_TRUE(Chama(GetCamposContaCorrentePE, "2024", 0, "G").resultado.toString().endsWith(" AS ISF "));
    // Whole-text equality, not a search: an alias or a trailing space after END would fail here.
    // The rows of types 0 and 6 spell out the same CASE by hand, so a change to the codes must be
    // made there as well as in the constant.
    EXPECT_EQ(Chama(GetCamposContaCorrentePE, "2024", 1, "G").resultado.toString(), kCodigoIsf);
    // "S" and "A" change only at 2021.
    EXPECT_EQ(Chama(GetCamposContaCorrentePE, "2014", 3, "S").resultado,
              Chama(GetCamposContaCorrentePE, "2020", 3, "S").resultado);
}

} // namespace
