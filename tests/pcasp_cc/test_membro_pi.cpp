// Piauí: modes "A" and "S" for types 0 to 21, "G" for types 1 to 21; limits at 2015/2016,
// 2021/2022 and 2022/2023.
#include "tests/pcasp_cc/VarreduraMembro.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Pins the names, select fragments and key expressions that GetCamposContaCorrentePI gives for
// types 0 to 21. Small helpers fill one table of expected rows, mostly writing "S" and "G" side by
// side because they differ in little more than aliases. The sweep compares that table with the
// answers on both sides of each exercise limit. The remaining tests fix when the exercise is read,
// including one case where the result is already filled when the error leaves, and the places
// where names and selected columns deliberately diverge in the expectations.
const QString kFonGrupo = QStringLiteral("CAST(COALESCE(CONDIA_TCE.FONGRUPO,0) AS INTEGER) AS FONGRUPO");
// Same expression without the alias, for the "G" rows. A null FONGRUPO becomes 0 in both forms, so
// the two must be changed together.
const QString kFonGrupoG = QStringLiteral("CAST(COALESCE(CONDIA_TCE.FONGRUPO,0) AS INTEGER)");
// Used to 2022. Only the first nine characters of BALCO are compared, so a longer code such as
// 111110100000000 also gives '0'. Other accounts, and a null BALCO, keep their own CONTA_TIPO.
const QString kContaTipo2022 = QStringLiteral(
    "CASE   WHEN SUBSTRING(CONDIA_TCE.BALCO FROM 1 FOR 9) = '111110100' THEN '0'   ELSE CONDIA_TCE.CONTA_TIPO END AS CONTA_TIPO");
// The "G" form of the same CASE, ending at END with no alias.
const QString kContaTipo2022G = QStringLiteral(
    "CASE   WHEN SUBSTRING(CONDIA_TCE.BALCO FROM 1 FOR 9) = '111110100' THEN '0'   ELSE CONDIA_TCE.CONTA_TIPO END");
// Used from 2023. It looks at CONTA_TIPO alone: '5' gives '1', '6' gives '2', and '3' stays '3'.
// BALCO no longer plays a part. There is no second form without the alias, because both modes
// expect this text.
const QString kContaTipo2023 = QStringLiteral(
    "CASE     WHEN CONDIA_TCE.CONTA_TIPO = '5' THEN '1'     WHEN CONDIA_TCE.CONTA_TIPO = '6' THEN '2'     ELSE CONDIA_TCE.CONTA_TIPO   END AS CONTA_TIPO");

// Rows are appended type by type through lambdas that capture the vector by reference, so they can
// be used only inside this function.
std::vector<Caso> CasosPI()
{
    // One type, every exercise, modes "S" and "G" from the same items.
    std::vector<Caso> casos;
    // Takes the two texts separately, since computed items carry an alias in "S" but usually not
    // in "G".
    const auto SG = [&](int de, int ate, int tipo, const QString& s, const QString& g) {
        casos.push_back({de, ate, tipo, tipo, "S", s});
        casos.push_back({de, ate, tipo, tipo, "G", g});
    };
    // Names get their own helper because their bands may be wider than those of the fragments:
    // type 2 has one "A" row but two pairs of "S" and "G" rows.
    const auto A = [&](int de, int ate, int tipo, QVariant v) { casos.push_back({de, ate, tipo, tipo, "A", v}); };
    const int I = kSempre, F = kDiante;

    A(I, F, 0, L("UG, BALCO"));
    // Pushed directly, because SG would also add a "G" row and type 0 has none.
    casos.push_back({I, F, 0, 0, "S", Col("UG, BALCO")});
    A(I, F, 1, L("UG, FONINDUSO, BALCO, FONRO, FONGRUPO, ISF"));
    // IE closes the fragment although the names of type 1 don't include it.
    SG(I, F, 1, J({Col("UG, FONINDUSO, BALCO, FONRO"), kFonGrupo, kIsf, Col("IE")}),
       J({Col("UG, FONINDUSO, BALCO, FONRO"), kFonGrupoG, kIsfSemAlias, Col("IE")}));
    // Thirteen names against fifteen selected items: CONTA and IE are selected without being
    // named. The size check in the exercise test below relies on this thirteen.
    A(I, F, 2, L("UG, FONINDUSO, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ISF, FONRO, "
                 "FONGRUPO, TIPO_MOV"));
    SG(I, 2022, 2,
       J({Col("UG, FONINDUSO, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA"), kContaTipo2022, kIsf,
          Col("FONRO"), kFonGrupo, Col("TIPO_MOV, IE")}),
       J({Col("UG, FONINDUSO, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA"), kContaTipo2022G,
          kIsfSemAlias, Col("FONRO"), kFonGrupoG, Col("TIPO_MOV, IE")}));
    // From 2023 the account-kind item keeps its alias in "G".
    SG(2023, F, 2,
       J({Col("UG, FONINDUSO, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA"), kContaTipo2023, kIsf,
          Col("FONRO"), kFonGrupo, Col("TIPO_MOV, IE")}),
       J({Col("UG, FONINDUSO, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA"), kContaTipo2023,
          kIsfSemAlias, Col("FONRO"), kFonGrupoG, Col("TIPO_MOV, IE")}));
    // FORN_TIPO is named here, while the fragment selects only FORN_IDENT.
    A(I, F, 3, L("UG, BALCO, FORN_TIPO, FORN_IDENT, ISF"));
    SG(I, F, 3, J({Col("UG, BALCO, FORN_IDENT"), kIsf}), J({Col("UG, BALCO, FORN_IDENT"), kIsfSemAlias}));
    // Unlike types 1 and 2, type 4 names IE, and its names follow the order of the fragment.
    A(I, F, 4, L("UG, FONINDUSO, IE, BALCO, CODRE, FONRO, FONGRUPO, ISF"));
    SG(I, F, 4, J({Col("UG, FONINDUSO, IE, BALCO, CODRE, FONRO"), kFonGrupo, kIsf}),
       J({Col("UG, FONINDUSO, IE, BALCO, CODRE, FONRO"), kFonGrupoG, kIsfSemAlias}));
    // Types 5 and 6 share one layout, so an edit in this loop changes both.
    for (int t : {5, 6}) {
        A(I, F, t, L("UG, FONINDUSO, BALCO, CODRE, FONRO, FONGRUPO"));
        SG(I, F, t, J({Col("UG, FONINDUSO, BALCO, CODRE, FONRO"), kFonGrupo}),
           J({Col("UG, FONINDUSO, BALCO, CODRE, FONRO"), kFonGrupoG}));
    }
    // One list serves all three modes. FONGRUPO is therefore the plain column here, without the
    // cast and the null-to-0 step that types 5, 6 and 8 expect.
    const char* n7 = "UG, BALCO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONRO, FONGRUPO, FONINDUSO";
    A(I, F, 7, L(n7));
    SG(I, F, 7, Col(n7), Col(n7));
    A(I, F, 8, L("UG, IE, BALCO, NUMEROATO, CDCATEC, CODLO, UO, FONINDUSO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, "
                 "CDPROJATIV, FONRO, FONGRUPO, DECRETO_TIPOALT"));
    SG(I, F, 8,
       J({Col("UG, IE, BALCO, NUMEROATO, CDCATEC, CODLO, UO, FONINDUSO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
              "FONRO"),
          kFonGrupo, Col("DECRETO_TIPOALT")}),
       J({Col("UG, IE, BALCO, NUMEROATO, CDCATEC, CODLO, UO, FONINDUSO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
              "FONRO"),
          kFonGrupoG, Col("DECRETO_TIPOALT")}));
    // For layouts whose "S" and "G" texts are equal. The fragment comes first and the names
    // second; both are plain strings, so the compiler won't notice if they are swapped.
    const auto Simples = [&](int de, int ate, int tipo, const char* s, const char* a) {
        A(de, ate, tipo, L(a));
        SG(de, ate, tipo, Col(s), Col(s));
    };
    // In types 9, 10 and 11 ANO_DOC appears among the names but not in the fragment.
    Simples(I, F, 9, "UG, BALCO, CODLO, UO, NDOC", "UG, BALCO, CODLO, UO, NDOC, ANO_DOC");
    Simples(I, F, 10, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, NDOCA, TIPO_MOV",
            "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NDOCA, TIPO_MOV");
    // GRUPO goes the other way: selected, yet not named.
    Simples(I, F, 11, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, NUMLIQ, GRUPO",
            "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NUMLIQ");
    // Names and fragment both have 22 entries but not the same ones: ANO_DOC is only named, GRUPO
    // only selected. Equal counts therefore don't show that the two lists match.
    A(I, F, 12, L("UG, BALCO, CODLO, UO, NDOC, ANO_DOC, ORDPGSEQ, FONRO, FONGRUPO, VINGRUPO, VINCODIGO, DATA_XML, "
                  "BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, FORN_IDENT, NUMLIQ, CONTA, FONINDUSO"));
    // CONTA_TIPO is the plain column here; the CASE expressions of type 2 are not applied.
    SG(I, F, 12,
       J({Col("UG, BALCO, CODLO, UO, NDOC, ORDPGSEQ, FONRO"), kFonGrupo,
          Col("VINGRUPO, VINCODIGO, DATA_XML, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, "
              "FORN_IDENT, NUMLIQ, CONTA, FONINDUSO, GRUPO")}),
       J({Col("UG, BALCO, CODLO, UO, NDOC, ORDPGSEQ, FONRO"), kFonGrupoG,
          Col("VINGRUPO, VINCODIGO, DATA_XML, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, "
              "FORN_IDENT, NUMLIQ, CONTA, FONINDUSO, GRUPO")}));
    // Types 13 and 14 select NDOC_TIPO without naming it, and their names put ANO_DOC before NDOC,
    // the reverse of the fragment.
    Simples(I, F, 13, "UG, BALCO, CODLO, UO, DTREF, NDOC, ANO_DOC, NDOC_TIPO, NUMLIQ",
            "UG, BALCO, CODLO, UO, DTREF, ANO_DOC, NDOC, NUMLIQ");
    Simples(I, F, 14, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, ANO_DOC, NDOC_TIPO, NUMLIQ",
            "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NUMLIQ");
    // To 2015 NUMLIQ is named but not selected. From 2016 both lists hold the same nine columns,
    // though in a different order.
    Simples(I, 2015, 15, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, ANO_DOC",
            "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NUMLIQ");
    Simples(2016, F, 15, "UG, BALCO, CODLO, UO, DATA_XML, NDOC, ANO_DOC, NDOC_TIPO, NUMLIQ",
            "UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NDOC_TIPO, NUMLIQ");
    // The only band of type 16 where names and fragment are identical.
    Simples(I, 2015, 16,
            "UG, BALCO, CODLO, UO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, "
            "CONTA_TIPO, ORDPGSEQ",
            "UG, BALCO, CODLO, UO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, "
            "CONTA_TIPO, ORDPGSEQ");
    // Twenty names against 22 selected columns, in another order. FONGRUPO is again the plain
    // column.
    Simples(2016, F, 16,
            "UG, BALCO, CODLO, UO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, DVAGENCIA, NUMLIQ, FONRO, FONGRUPO, "
            "ATO_DATA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ORDPGSEQ, NDOC_TIPO, FORN_IDENT, CONTA, FONINDUSO",
            "UG, BALCO, CODLO, UO, NDOC, NDOC_TIPO, ANO_DOC, DATA_XML, BANCO, AGENCIA, DVAGENCIA, NUMLIQ, FONRO, "
            "FONGRUPO, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ORDPGSEQ, CONTA, FONINDUSO");
    // ANO_DOC and FORN_TIPO are named without being selected.
    Simples(I, F, 17, "UG, BALCO, CODLO, UO, DATA_XML, DATAE, NDOC, FORN_IDENT",
            "UG, BALCO, CODLO, UO, DATA_XML, DATAE, ANO_DOC, NDOC, FORN_TIPO, FORN_IDENT");
    Simples(I, F, 18, "UG, BALCO, ORGAORECEBEDOR", "UG, BALCO, ORGAORECEBEDOR");
    Simples(I, F, 19, "UG, BALCO, ORGAOCONCESSOR", "UG, BALCO, ORGAOCONCESSOR");
    // Six names against nine selected items: NDOC, CODLO and IE have no name.
    A(I, 2021, 20, L("UG, BALCO, ISF, ANO_DOC, DATA_XML, NUMLIQ"));
    SG(I, 2021, 20, J({Col("UG, BALCO"), kIsf, Col("NDOC, ANO_DOC, CODLO, DATA_XML, NUMLIQ, IE")}),
       J({Col("UG, BALCO"), kIsfSemAlias, Col("NDOC, ANO_DOC, CODLO, DATA_XML, NUMLIQ, IE")}));
    A(2022, F, 20, L("UG, BALCO, ISF, ANO_DOC, DATA_XML, NUMLIQ, TIPO_RECURSO, FORN_IDENT"));
    // Two texts are needed beyond the alias of ISF, because FORN_IDENT stands before IE in "S" and
    // after it in "G".
    SG(2022, F, 20, J({Col("UG, BALCO"), kIsf, Col("NDOC, ANO_DOC, CODLO, DATA_XML, NUMLIQ, FORN_IDENT, IE, TIPO_RECURSO")}),
       J({Col("UG, BALCO"), kIsfSemAlias, Col("NDOC, ANO_DOC, CODLO, DATA_XML, NUMLIQ, IE, FORN_IDENT, TIPO_RECURSO")}));
    A(I, F, 21, L("UG, BALCO, ISF"));
    SG(I, F, 21, J({Col("UG, BALCO"), kIsf}), J({Col("UG, BALCO"), kIsfSemAlias}));
    return casos;
}

TEST(MembroPI, Answers_its_table_in_every_exercise_band)
{
    // 2022 must be among the years: it is the only exercise that combines the older account-kind
    // CASE of type 2 with the newer columns of type 20.
    VarreMembro(GetCamposContaCorrentePI, {2014, 2015, 2016, 2021, 2022, 2023, 2026}, 21, CasosPI());
}

TEST(MembroPI, Reads_the_exercise_for_types_2_15_16_and_20_in_every_mode)
{
    // Even modes without rows, "L" and "a", must throw here, so for these types the exercise is
    // read before the mode is judged.
    for (int tipo : {15, 16, 20}) {
        for (const char* modo : {"A", "S", "G", "L", "a"}) {
            QVariant r = Antes();
            EXPECT_THROW(GetCamposContaCorrentePI("x", tipo, modo, r), std::invalid_argument) << tipo << modo;
            EXPECT_EQ(r, Antes());
        }
    }
    // Type 2 reads it after answering "A": the names are already assigned when the error leaves.
    QVariant r = Antes();
    // A caller that catches this error can't assume its result variable is unchanged.
    EXPECT_THROW(GetCamposContaCorrentePI("x", 2, "A", r), std::invalid_argument);
    EXPECT_EQ(r.toStringList().size(), 13);
    for (const char* modo : {"S", "G", "L"}) {
        // Needed on each pass: after the "A" call the variable still holds the thirteen names.
        r = Antes();
        EXPECT_THROW(GetCamposContaCorrentePI("x", 2, modo, r), std::invalid_argument) << modo;
        EXPECT_EQ(r, Antes());
    }
    // The other types never read it.
    for (int tipo : {0, 1, 3, 12, 14, 17, 21})
        EXPECT_TRUE(Chama(GetCamposContaCorrentePI, "x", tipo, "S").respondeu) << tipo;
}

TEST(MembroPI, Edge_cases_of_the_layout)
{
    // Type 2: 111110100 maps to "0" in 2022, kinds 5/6 to 1/2 in 2023; the names do not change.
    EXPECT_TRUE(Chama(GetCamposContaCorrentePI, "2022", 2, "S").resultado.toString().contains("'111110100' THEN '0'"));
    EXPECT_TRUE(Chama(GetCamposContaCorrentePI, "2023", 2, "S").resultado.toString().contains("'6' THEN '2'"));
    const QStringList n2 = Chama(GetCamposContaCorrentePI, "2023", 2, "A").resultado.toStringList();
    EXPECT_EQ(n2, Chama(GetCamposContaCorrentePI, "2022", 2, "A").resultado.toStringList());
    // On a string list this matches whole entries, so CONTA_XML and CONTA_TIPO don't count as
    // CONTA.
    EXPECT_FALSE(n2.contains("CONTA"));
    EXPECT_FALSE(n2.contains("IE"));
    EXPECT_TRUE(Chama(GetCamposContaCorrentePI, "2023", 2, "G").resultado.toString().contains("END AS CONTA_TIPO"));
    // The search includes AS because the column name itself also occurs inside the CASE, before
    // END.
    EXPECT_FALSE(Chama(GetCamposContaCorrentePI, "2022", 2, "G").resultado.toString().contains(" AS CONTA_TIPO"));
    // Type 1 ends with IE in "S" and "G".
    EXPECT_TRUE(Chama(GetCamposContaCorrentePI, "2024", 1, "G").resultado.toString().endsWith("CONDIA_TCE.IE"));
    // Type 16 from 2016: ATO_DATA and FORN_IDENT selected but not named; NDOC_TIPO in both.
    const QStringList n16 = Chama(GetCamposContaCorrentePI, "2016", 16, "A").resultado.toStringList();
    EXPECT_FALSE(n16.contains("ATO_DATA"));
    EXPECT_FALSE(n16.contains("FORN_IDENT"));
    EXPECT_TRUE(n16.contains("NDOC_TIPO"));
    // Type 20 from 2022: "G" names IE before FORN_IDENT.
    EXPECT_TRUE(Chama(GetCamposContaCorrentePI, "2022", 20, "G").resultado.toString().contains(
        "CONDIA_TCE.NUMLIQ, CONDIA_TCE.IE, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.TIPO_RECURSO"));
}

} // namespace
