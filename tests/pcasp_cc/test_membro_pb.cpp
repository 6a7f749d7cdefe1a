// Paraíba: modes "A", "S" and "G" (key expressions) for types 0 to 10; limits at 2017 and 2022.
#include "tests/pcasp_cc/VarreduraMembro.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// This column belongs to the VINCODIGO table, not to CONDIA_TCE, so it is written out here instead
// of going through Col. A query that takes the item must join VINCODIGO. Mode "A" gives the bare
// name VINCODIGO_TCE.
const QString kVin = QStringLiteral("VINCODIGO.VINCODIGO_TCE");

// A code starting with 95 takes the CODRE of its RECORC_DEDUCOES row, dots removed first and then
// cut to 8 characters. Other codes take the RECDIS court code, or else their own first 8
// characters, cut before the dots go: 7.2.1.0.99 becomes "7.2.1.0." and then 7210. With
// VINCODIGO_TCE 07 the key is 72100707. The "first 1" keeps each subquery to one row, as a
// subquery used as a value must be. A null in any joined part makes the whole key null.
const QString kChave4De2017 = QStringLiteral(
    "case  when CONDIA_TCE.CODRE like '95%' then (select first 1                                        left(replace(D.CODRE, '.', ''), 8)                                         from RECORC_DEDUCOES D                                         where D.COD_TCE = CONDIA_TCE.CODRE)  else coalesce((select first 1 RECDIS.COD_TCE                 from RECDIS                 inner join RECTAB on RECDIS.CODRE = RECTAB.CODRE                 where RECTAB.CODRENUMERO = CONDIA_TCE.CODRE), (replace(left(CONDIA_TCE.CODRE, 8), '.', ''))) end || VINCODIGO.VINCODIGO_TCE || VINCODIGO.VINCODIGO_TCE");

std::vector<Caso> CasosPB()
{
    // Each row covers a single type, so the type fills both ends of the type range, and the
    // exercise band comes first.
    const auto C = [](int de, int ate, int tipo, const char* modo, QVariant v) { return Caso{de, ate, tipo, tipo, modo, v}; };
    const int I = kSempre, F = kDiante;
    return {
        C(I, F, 0, "A", L("UG, BALCO")),
        C(I, F, 0, "S", Col("UG, BALCO")),
        C(I, F, 0, "G", T("'Sem conta corrente'")),
        C(I, F, 1, "A", L("UG, BALCO, ISF")),
        C(I, F, 1, "S", J({Col("UG, BALCO"), kIsf})),
        C(I, F, 1, "G", T("COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)")),
        C(I, F, 2, "A", L("UG, BALCO, CODLO, NDOC, ANO_DOC")),
        C(I, F, 2, "S", Col("UG, BALCO, CODLO, NDOC")),
        C(I, F, 2, "G", T("COALESCE(LEFT(CONDIA_TCE.CODLO||'00000',5),'XXXXX')||RIGHT('0000000'||CONDIA_TCE.NDOC,7)")),
        C(I, F, 3, "A", L("UG, BALCO, VINGRUPO, VINCODIGO")),
        C(I, F, 3, "S", Col("UG, BALCO, VINGRUPO, VINCODIGO")),
        C(I, 2021, 3, "G", T("COALESCE(VINCODIGO.VINCODIGO_TCE, '00')")),
        C(2022, F, 3, "G", T("CONDIA_TCE.FONCODIGO")),
        C(I, 2021, 4, "A", L("UG, BALCO, CODRE, VINCODIGO_TCE")),
        C(I, 2021, 4, "S", J({Col("UG, BALCO, CODRE"), kVin})),
        C(2022, F, 4, "A", L("UG, BALCO, CODRE, FONCODIGO")),
        C(2022, F, 4, "S", Col("UG, BALCO, CODRE, FONCODIGO")),
        C(I, 2016, 4, "G", T("REPLACE(CONDIA_TCE.CODRE,'.','') ")),
        C(2017, F, 4, "G", T(kChave4De2017)),
        C(I, F, 5, "A", L("UG, BALCO, CONTA, ISF")),
        C(I, F, 5, "S", J({Col("UG, BALCO, CONTA"), kIsf})),
        C(I, 2016, 5, "G", T("RIGHT('0000000000000'||CONDIA_TCE.CONTA,13)||COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) ")),
        C(2017, F, 5, "G", T("DESCON.BANCO||RIGHT('000000'||replace(DESCON.AGENCIA, '-', ''),6)||RIGHT('0000000000000'||replace(CONDIA_TCE.CONTA, '-', ''),13)||CASE DESCON_DETALHE.BALCO_TCE WHEN '111115000' THEN 2 WHEN '111115001' THEN 3 WHEN '111115002' THEN 4 WHEN '111115003' THEN 5 WHEN '111115004' THEN 6 WHEN '111115099' THEN 7 ELSE 1 END|| COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) ")),
        C(I, F, 6, "A", L("UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, VINCODIGO_TCE")),
        C(I, F, 6, "S", J({Col("UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC"), kVin})),
        C(I, 2016, 6, "G", T("REPLACE(COALESCE(LEFT(CONDIA_TCE.CODLO||'00000',5),'XXXXX')||RIGHT('00'||CONDIA_TCE.CDFUNCAO,2)||RIGHT('000'||CONDIA_TCE.CDSUBFUNCAO,3)||RIGHT('0000'||CONDIA_TCE.CDPROGRAMA,4)||RIGHT('0000'||CONDIA_TCE.CDPROJATIV,4)||CONDIA_TCE.CDCATEC,'.','') ")),
        C(2017, F, 6, "G", T("REPLACE(COALESCE(LEFT(CONDIA_TCE.CODLO||'00000',5),'XXXXX')||RIGHT('00'||CONDIA_TCE.CDFUNCAO,2)||RIGHT('000'||CONDIA_TCE.CDSUBFUNCAO,3)||RIGHT('0000'||CONDIA_TCE.CDPROGRAMA,4)||RIGHT('0000'||CONDIA_TCE.CDPROJATIV,4)||LEFT(CONDIA_TCE.CDCATEC,9),'.','')||VINCODIGO.VINCODIGO_TCE")),
        C(I, F, 7, "A", L("UG, BALCO, FORN_IDENT, ISF")),
        C(I, F, 7, "S", J({Col("UG, BALCO, FORN_IDENT"), kIsf})),
        C(I, F, 7, "G", T("COALESCE(RIGHT('00000000000000'||CONDIA_TCE.FORN_IDENT,14), '00000000000000')||COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) ")),
        C(I, F, 8, "A", L("UG, BALCO, CODLO, NDOC, NUMLIQ, ISF")),
        C(I, F, 8, "S", J({Col("UG, BALCO, CODLO, ANO_DOC, NDOC, NUMLIQ"), kIsf})),
        C(I, F, 8, "G", T("CONDIA_TCE.ANO_DOC||COALESCE(LEFT(CONDIA_TCE.CODLO||'00000',5),'XXXXX')||RIGHT('0000000'||CONDIA_TCE.NDOC,7)||RIGHT('0000000'||CONDIA_TCE.NUMLIQ,7)||COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)")),
        C(I, F, 9, "A", L("UG, BALCO, CODLO, NDOC, ANO_DOC")),
        C(I, F, 9, "S", Col("UG, BALCO, CODLO, NDOC, ANO_DOC")),
        C(I, F, 9, "G", T("COALESCE(RIGHT('00000'||CONDIA_TCE.CODLO,5),'XXXXX')||CONDIA_TCE.NDOC||CONDIA_TCE.ANO_DOC ")),
        C(I, F, 10, "A", L("UG, BALCO, CDPROGRAMA, CDPROJATIV, EXERC_COMPET")),
        C(I, F, 10, "S", Col("UG, BALCO, CDPROGRAMA, CDPROJATIV, EXERC_COMPET")),
        C(I, F, 10, "G", T("CONDIA_TCE.EXERC_COMPET||CONDIA_TCE.CDPROGRAMA||CONDIA_TCE.CDPROJATIV ")),
    };
}

TEST(MembroPB, Answers_its_table_in_every_exercise_band)
{
    // The pairs 2016/2017 and 2021/2022 stand on both sides of each limit, so a limit moved by one
    // year shows. 2014 and 2030 lie further inside the outer bands.
    VarreMembro(GetCamposContaCorrentePB, {2014, 2016, 2017, 2021, 2022, 2030}, 10, CasosPB());
}

TEST(MembroPB, Reads_the_exercise_only_in_the_branches_that_depend_on_it)
{
    // Year-dependent: type 3 "G", type 4 in "A", "S" and "G", types 5 and 6 in "G".
    const std::pair<int, const char*> lidos[] = {{3, "G"}, {4, "A"}, {4, "S"}, {4, "G"}, {5, "G"}, {6, "G"}};
    // These are exactly the type and mode pairs whose rows in CasosPB() have a year limit. A new
    // limit there means adding its pair here and taking it out of the list below if it is present.
    for (const auto& [tipo, modo] : lidos) {
        // The member is called directly, not through Chama, because the variable has to be looked
        // at after the exception. It is set afresh for each pair.
        QVariant r = Antes();
        // The text begins with digits on purpose: a conversion that stopped at the first letter
        // would read 20 and not throw.
        EXPECT_THROW(GetCamposContaCorrentePB("20a2", tipo, modo, r), std::invalid_argument) << tipo << modo;
        // The result must keep its earlier value, so the year has to be converted before anything
        // is written to it.
        EXPECT_EQ(r, Antes());
    }
    // Everything else answers with any exercise text.
    const std::pair<int, const char*> livres[] = {{0, "A"}, {0, "S"}, {0, "G"}, {3, "A"}, {3, "S"}, {5, "A"},
                                                  {5, "S"}, {6, "A"}, {6, "S"}, {8, "G"}, {10, "G"}};
    // This is a selection, not the full rest: types 1, 2, 7 and 9 are not in it, although their
    // rows hold for every exercise too.
    for (const auto& [tipo, modo] : livres)
        EXPECT_TRUE(Chama(GetCamposContaCorrentePB, "20a2", tipo, modo).respondeu) << tipo << modo;
    // Modes the type does not know never read it either.
    EXPECT_FALSE(Chama(GetCamposContaCorrentePB, "20a2", 4, "L").respondeu);
    // Modes are case-sensitive. Type 3 reads the year for "G", yet "g" neither throws nor answers,
    // so the mode is matched before the year is converted.
    EXPECT_FALSE(Chama(GetCamposContaCorrentePB, "20a2", 3, "g").respondeu);
}

TEST(MembroPB, Edge_cases_of_the_layout)
{
    // Type 8: seven select items, six names; type 2 the other way round.
    EXPECT_EQ(Chama(GetCamposContaCorrentePB, "2024", 8, "A").resultado.toStringList().size(), 6);
    // The select list has ANO_DOC in fourth place, where the names already have NDOC. From there
    // on, names and columns of type 8 do not line up by position.
    EXPECT_FALSE(Chama(GetCamposContaCorrentePB, "2024", 8, "A").resultado.toStringList().contains("ANO_DOC"));
    // For type 2 the extra name comes last, so the four names before it still match the four
    // select items in order.
    EXPECT_TRUE(Chama(GetCamposContaCorrentePB, "2024", 2, "A").resultado.toStringList().contains("ANO_DOC"));
    // On the select text, contains looks for a piece of the string, so this rules out ANO_DOC
    // anywhere in it. On the name lists above it compares whole names.
    EXPECT_FALSE(Chama(GetCamposContaCorrentePB, "2024", 2, "S").resultado.toString().contains("ANO_DOC"));
    // Type 4's key ends with the court resource code twice also from 2022.
    EXPECT_TRUE(Chama(GetCamposContaCorrentePB, "2022", 4, "G").resultado.toString().endsWith(
        "|| VINCODIGO.VINCODIGO_TCE || VINCODIGO.VINCODIGO_TCE"));
    // Type 5: "A" and "S" do not change with the year.
    EXPECT_EQ(Chama(GetCamposContaCorrentePB, "2016", 5, "S").resultado,
              Chama(GetCamposContaCorrentePB, "2017", 5, "S").resultado);
}

} // namespace
