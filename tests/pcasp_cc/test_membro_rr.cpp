// Roraima: modes "A" and "S" for types 0 to 21, "G" for types 1 to 21; limit at 2018/2019.
#include "tests/pcasp_cc/VarreduraMembro.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Expected "S" form of FONGRUPO up to 2018. NULLIF turns an empty text into NULL so that COALESCE
// can move on: FONGRUPOTCE '' with FONGRUPO '12' gives 12, and both empty give 0. FONGRUPO is here
// both the table and one of its columns, and the alias gives the computed value the plain column
// name back.
const QString kFonTce = QStringLiteral(
    "CAST(COALESCE(NULLIF(FONGRUPO.FONGRUPOTCE, ''), NULLIF(FONGRUPO.FONGRUPO, ''), 0) AS INTEGER) AS FONGRUPO");
// The same expression without its alias, because a GROUP BY item cannot carry one. A change to
// kFonTce has to be made here too, since the two may differ only in the trailing AS FONGRUPO.
const QString kFonTceG = QStringLiteral(
    "CAST(COALESCE(NULLIF(FONGRUPO.FONGRUPOTCE, ''), NULLIF(FONGRUPO.FONGRUPO, ''), 0) AS INTEGER)");

// Builds the expected answers as rows of year band, type span, mode and value. Bands include both
// ends, so a change in 2019 is written as one row ending at 2018 and another starting at 2019,
// with no gap and no overlap.
std::vector<Caso> CasosRR()
{
    std::vector<Caso> casos;
    // Adds the "S" and "G" rows for one band together, so neither mode is forgotten. The type goes
    // in twice because a row holds a span of types, here of length one.
    const auto SG = [&](int de, int ate, int tipo, const QString& s, const QString& g) {
        casos.push_back({de, ate, tipo, tipo, "S", s});
        casos.push_back({de, ate, tipo, tipo, "G", g});
    };
    // Takes a QVariant because mode "A" is expected to give a list of names, while "S" and "G"
    // give one SQL text.
    const auto A = [&](int de, int ate, int tipo, QVariant v) { casos.push_back({de, ate, tipo, tipo, "A", v}); };
    // For types whose select items need no alias: the select and grouping texts are then
    // identical, so s serves both. The names stay a separate argument because their order and
    // number can differ from the select items, as in types 9 to 14.
    const auto Simples = [&](int de, int ate, int tipo, const char* s, const char* a) {
        A(de, ate, tipo, L(a));
        SG(de, ate, tipo, Col(s), Col(s));
    };
    const int I = kSempre, F = kDiante;

    A(I, F, 0, L("UG, BALCO"));
    // Pushed by hand instead of through SG, because type 0 has no "G" row.
    casos.push_back({I, F, 0, 0, "S", Col("UG, BALCO")});
    A(I, 2018, 1, L("UG, BALCO, FONGRUPO, ISF"));
    // Up to 2018 the source is the single computed FONGRUPO; from 2019 four plain columns replace
    // it, so the fallback expression disappears and ISF is the one item left whose alias separates
    // "S" from "G".
    SG(I, 2018, 1, J({Col("UG, BALCO"), kFonTce, kIsf}), J({Col("UG, BALCO"), kFonTceG, kIsfSemAlias}));
    A(2019, F, 1, L("UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, ISF"));
    SG(2019, F, 1, J({Col("UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"), kIsf}),
       J({Col("UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"), kIsfSemAlias}));
    // The names put BALCO fifth, after the source columns, while the select text keeps it second.
    // Names and select items of this type therefore must not be paired by position.
    A(I, F, 2, L("UG, FONINDUSO, FONGRUPO, FONCODIGO, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, "
                 "CONTA_TIPO, ISF"));
    SG(I, F, 2,
       J({Col("UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO"),
          kIsf}),
       J({Col("UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO"),
          kIsfSemAlias}));
    // FORN_TIPO is named but not selected: five names stand against four select items.
    A(I, F, 3, L("UG, BALCO, FORN_TIPO, FORN_IDENT, ISF"));
    SG(I, F, 3, J({Col("UG, BALCO, FORN_IDENT"), kIsf}), J({Col("UG, BALCO, FORN_IDENT"), kIsfSemAlias}));
    A(I, 2018, 4, L("UG, BALCO, CODRE, FONGRUPO, ISF"));
    SG(I, 2018, 4, J({Col("UG, BALCO, CODRE"), kFonTce, kIsf}), J({Col("UG, BALCO, CODRE"), kFonTceG, kIsfSemAlias}));
    A(2019, F, 4, L("UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, ISF"));
    SG(2019, F, 4, J({Col("UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"), kIsf}),
       J({Col("UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO"), kIsfSemAlias}));
    // Types 5 and 6 share their answers. Without ISF nothing carries an alias from 2019 on, so
    // Simples is enough for that band.
    for (int t : {5, 6}) {
        A(I, 2018, t, L("UG, BALCO, CODRE, FONGRUPO"));
        SG(I, 2018, t, J({Col("UG, BALCO, CODRE"), kFonTce}), J({Col("UG, BALCO, CODRE"), kFonTceG}));
        Simples(2019, F, t, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO",
                "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO");
    }
    A(I, 2018, 7, L("UG, BALCO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO"));
    SG(I, 2018, 7, J({Col("UG, BALCO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV"), kFonTce}),
       J({Col("UG, BALCO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV"), kFonTceG}));
    Simples(2019, F, 7,
            "UG, BALCO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONINDUSO, FONGRUPO, "
            "FONCODIGO, FONRO",
            "UG, BALCO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONINDUSO, FONGRUPO, "
            "FONCODIGO, FONRO");
    A(I, 2018, 8, L("UG, BALCO, NUMEROATO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
                    "DECRETO_TIPOALT"));
    // The computed source sits in the middle of the list, so the text is joined from three pieces
    // to keep DECRETO_TIPOALT last.
    SG(I, 2018, 8,
       J({Col("UG, BALCO, NUMEROATO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV"), kFonTce,
          Col("DECRETO_TIPOALT")}),
       J({Col("UG, BALCO, NUMEROATO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV"), kFonTceG,
          Col("DECRETO_TIPOALT")}));
    Simples(2019, F, 8,
            "UG, BALCO, NUMEROATO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONINDUSO, "
            "FONGRUPO, FONCODIGO, FONRO, DECRETO_TIPOALT",
            "UG, BALCO, NUMEROATO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONINDUSO, "
            "FONGRUPO, FONCODIGO, FONRO, DECRETO_TIPOALT");
    Simples(I, F, 9, "UG, BALCO, CODLO, UO, NDOC", "UG, BALCO, CODLO, UO, NDOC, ANO_DOC");
    // ANO_DOC is named twice, before and after NDOC, but selected once: eight names against seven
    // items. The repetition is part of the expected answer, so do not remove it as a duplicate.
    Simples(I, F, 10, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, ANO_DOC",
            "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, ANO_DOC");
    Simples(I, F, 11, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, NUMLIQ",
            "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NUMLIQ");
    A(I, 2018, 12, L("UG, BALCO, CODLO, UO, NDOC, ANO_DOC, ORDPGSEQ, FONGRUPO, VINGRUPO, VINCODIGO, DATA_XML, BANCO, "
                     "AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO"));
    // ANO_DOC appears among the names of type 12 but in neither the select nor the grouping text,
    // in this band and in the one from 2019.
    SG(I, 2018, 12,
       J({Col("UG, BALCO, CODLO, UO, NDOC, ORDPGSEQ"), kFonTce,
          Col("VINGRUPO, VINCODIGO, DATA_XML, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO")}),
       J({Col("UG, BALCO, CODLO, UO, NDOC, ORDPGSEQ"), kFonTceG,
          Col("VINGRUPO, VINCODIGO, DATA_XML, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO")}));
    Simples(2019, F, 12,
            "UG, BALCO, CODLO, UO, NDOC, ORDPGSEQ, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, "
            "DATA_XML, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, NUMLIQ, FORN_IDENT",
            "UG, BALCO, CODLO, UO, NDOC, ANO_DOC, ORDPGSEQ, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, "
            "VINCODIGO, DATA_XML, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, NUMLIQ, FORN_IDENT");
    // The last name carries its table prefix, unlike the other names in this table, so a caller
    // that adds a prefix to each name would double it here.
    Simples(I, F, 13, "UG, BALCO, CODLO, UO, DTREF, NDOC, ANO_DOC, NDOC_TIPO",
            "UG, BALCO, CODLO, UO, DTREF, ANO_DOC, NDOC, CONDIA_TCE.NDOC_TIPO");
    Simples(I, F, 14, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, ANO_DOC, TPEM_NDOC",
            "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC");
    // One text serves as names and as select items. The grouping text lists FONINDUSO after
    // FONCODIGO instead of before FONGRUPO; that leaves the groups unchanged but makes the text
    // different, so Simples cannot be used.
    const char* n15 = "UG, BALCO, CODLO, UO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, DVAGENCIA, FORN_IDENT, FONINDUSO, "
                      "FONGRUPO, FONCODIGO, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ORDPGSEQ, NDOC_TIPO";
    A(I, F, 15, L(n15));
    SG(I, F, 15, Col(n15),
       Col("UG, BALCO, CODLO, UO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, DVAGENCIA, FORN_IDENT, FONGRUPO, FONCODIGO, "
           "FONINDUSO, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ORDPGSEQ, NDOC_TIPO"));
    Simples(I, F, 16, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, ANO_DOC, NUMLIQ, NDOC_TIPO",
            "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NUMLIQ, NDOC_TIPO");
    // Ten names against eight select items: FORN_TIPO is named without being selected, and ANO_DOC
    // is named twice.
    Simples(I, F, 17, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, FORN_IDENT, ANO_DOC",
            "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, FORN_TIPO, FORN_IDENT, ANO_DOC");
    Simples(I, F, 18, "UG, BALCO, ORGAORECEBEDOR", "UG, BALCO, ORGAORECEBEDOR");
    Simples(I, F, 19, "UG, BALCO, ORGAOCONCESSOR", "UG, BALCO, ORGAOCONCESSOR");
    for (int t : {20, 21}) {
        A(I, F, t, L("UG, BALCO, ISF"));
        SG(I, F, t, J({Col("UG, BALCO"), kIsf}), J({Col("UG, BALCO"), kIsfSemAlias}));
    }
    return casos;
}

TEST(MembroRR, Answers_its_table_in_every_exercise_band)
{
    // Two exercises for each band: 2014 and 2018 for the old layout, 2019 and 2025 for the new
    // one. 2018 and 2019 touch the limit, so a comparison shifted by one year would show.
    VarreMembro(GetCamposContaCorrenteRR, {2014, 2018, 2019, 2025}, 21, CasosRR());
}

// Fixes the order of work inside the member: for these types the answer up to 2018 is assigned
// first and the exercise is converted afterwards. A failed conversion therefore leaves that answer
// in the result instead of the starting value.
TEST(MembroRR, Types_that_change_in_2019_answer_as_up_to_2018_before_reading_the_exercise)
{
    for (int tipo : {1, 4, 5, 6, 7, 8, 12}) {
        for (const char* modo : {"A", "S", "G"}) {
            QVariant r = Antes();
            // "2O19" is written with the letter O, so it looks like a year but is no number.
            EXPECT_THROW(GetCamposContaCorrenteRR("2O19", tipo, modo, r), std::invalid_argument) << tipo << modo;
            EXPECT_EQ(r, Chama(GetCamposContaCorrenteRR, "2018", tipo, modo).resultado) << tipo << modo;
        }
        // Mode "L" neither answers nor throws, which shows that the mode is tested before the
        // exercise is converted.
        EXPECT_FALSE(Chama(GetCamposContaCorrenteRR, "2O19", tipo, "L").respondeu);
    }
    // Types without a year branch still answer, since the faulty exercise is never converted for
    // them.
    for (int tipo : {0, 2, 3, 9, 13, 15, 20, 21})
        EXPECT_TRUE(Chama(GetCamposContaCorrenteRR, "2O19", tipo, "A").respondeu) << tipo;
}

TEST(MembroRR, Edge_cases_of_the_layout)
{
    EXPECT_EQ(Chama(GetCamposContaCorrenteRR, "2024", 13, "A").resultado.toStringList().last(), "CONDIA_TCE.NDOC_TIPO");
    for (int t : {10, 17}) {
        // Counts whole list entries for the names but prefixed text for the select form, to pin
        // the double name against the single select item.
        EXPECT_EQ(Chama(GetCamposContaCorrenteRR, "2024", t, "A").resultado.toStringList().count("ANO_DOC"), 2);
        EXPECT_EQ(Chama(GetCamposContaCorrenteRR, "2024", t, "S").resultado.toString().count("CONDIA_TCE.ANO_DOC"), 1);
    }
    // Index 4 is the fifth name, since the list counts from zero.
    EXPECT_EQ(Chama(GetCamposContaCorrenteRR, "2024", 2, "A").resultado.toStringList().indexOf("BALCO"), 4);
    EXPECT_TRUE(Chama(GetCamposContaCorrenteRR, "2024", 15, "G").resultado.toString().contains(
        "CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.FONINDUSO, CONDIA_TCE.CONTA_XML"));
}

} // namespace
