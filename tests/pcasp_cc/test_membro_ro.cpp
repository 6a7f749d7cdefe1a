// Rondônia: four sets of types by exercise (to 2016, 2017-2020, 2021-2023, 2024 on); "G" from 2024.
#include "tests/pcasp_cc/VarreduraMembro.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Pins the answers of GetCamposContaCorrenteRO, where the same type number can mean a different
// layout in each exercise band. The table is built band by band through helpers that write the
// rows for "S", "A" and, from 2024, "G". One test sweeps it over the edges of the bands, another
// shows that an unreadable exercise fails whatever the type or mode, and the last compares layouts
// across bands.
const QString kFonCodigo = QStringLiteral("COALESCE(CONDIA_TCE.FONCODIGO,'00')AS FONCODIGO");
// The default is the number 0, while FONCODIGO falls back to the text '00'. Neither literal has a
// space before AS, and the comparison is exact.
const QString kFonRo = QStringLiteral("COALESCE(CONDIA_TCE.FONRO,0)AS FONRO");

// Type numbers are reused between bands, so a row is right only together with its years: FORN_TIPO
// and FORN_IDENT with ISF are type 3 to 2016 but type 6 from 2017 to 2020.
std::vector<Caso> CasosRO()
{
    std::vector<Caso> casos;
    // Adds an "S" and an "A" row for a range of types. The finished fragment comes first, then the
    // names, which may differ from it.
    const auto SA = [&](int de, int ate, int tipoDe, int tipoAte, const QString& s, const char* a) {
        casos.push_back({de, ate, tipoDe, tipoAte, "S", s});
        casos.push_back({de, ate, tipoDe, tipoAte, "A", L(a)});
    };
    // For layouts where each selected item is a plain column and the names are the same list in
    // the same order.
    const auto Mesmos = [&](int de, int ate, int tipoDe, int tipoAte, const char* nomes) {
        SA(de, ate, tipoDe, tipoAte, Col(nomes), nomes);
    };
    // From 2024: "S" and "G" give the same text.
    const auto De2024 = [&](int de, int tipoDe, int tipoAte, const char* nomes) {
        // The first year is a parameter because not all layouts of this set begin in 2024: type 25
        // starts in 2025. The end is open.
        Mesmos(de, kDiante, tipoDe, tipoAte, nomes);
        casos.push_back({de, kDiante, tipoDe, tipoAte, "G", Col(nomes)});
    };
    const QString isf = J({Col("UG, BALCO"), kIsf});
    // Only this fragment uses the two COALESCE items; the later bands select FONCODIGO and FONRO
    // as plain columns.
    const QString fonte = J({Col("UG, BALCO, FONGRUPO"), kFonCodigo, kFonRo, Col("VINGRUPO, VINCODIGO"), kIsf});
    // The names are the aliases of the built items, in the order of the fragment above.
    const char* nomesFonte = "UG, BALCO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, ISF";
    const QString banco = J({Col("UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML"), kIsf});
    const char* nomesBanco = "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, ISF";

    // To 2016.
    SA(kSempre, 2016, 0, 0, isf, "UG, BALCO, ISF");
    // This layout moves to types 3, 9, 10, 11 and 13 in 2017, while type 1 falls back to the short
    // one with ISF.
    SA(kSempre, 2016, 1, 1, fonte, nomesFonte);
    SA(kSempre, 2016, 2, 2, banco, nomesBanco);
    SA(kSempre, 2016, 3, 3, J({Col("UG, BALCO, FORN_TIPO, FORN_IDENT"), kIsf}), "UG, BALCO, FORN_TIPO, FORN_IDENT, ISF");
    SA(kSempre, 2016, 4, 4, J({Col("UG, BALCO, CODRE"), kIsf}), "UG, BALCO, CODRE, ISF");
    // 2017 to 2020.
    SA(2017, 2020, 0, 1, isf, "UG, BALCO, ISF");
    // Type 2 is the same as in the band before, but needs its own row because each block covers
    // only its own years.
    SA(2017, 2020, 2, 2, banco, nomesBanco);
    SA(2017, 2020, 3, 3, fonte, nomesFonte);
    // These four types share the layout of type 3. Types 5, 7, 8 and 12 have no row in this band.
    for (int t : {9, 10, 11, 13})
        SA(2017, 2020, t, t, fonte, nomesFonte);
    SA(2017, 2020, 4, 4, J({Col("UG, BALCO, CODRE"), kIsf}), "UG, BALCO, CODRE, ISF");
    SA(2017, 2020, 6, 6, J({Col("UG, BALCO, FORN_TIPO, FORN_IDENT"), kIsf}), "UG, BALCO, FORN_TIPO, FORN_IDENT, ISF");
    // 2021 to 2023.
    SA(2021, 2023, 0, 0, isf, "UG, BALCO, ISF");
    // In types 1, 2, 3 and 8 of this band ISF is selected but not named. For type 1 that makes
    // eight items against seven names.
    SA(2021, 2023, 1, 1, J({Col("UG, BALCO"), kIsf, Col("FONINDUSO, FONGRUPO, FONCODIGO, FONRO, CODRE")}),
       "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, CODRE");
    SA(2021, 2023, 2, 2, J({Col("UG, BALCO"), kIsf, Col("FONINDUSO, FONGRUPO, FONCODIGO, FONRO")}),
       "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO");
    SA(2021, 2023, 3, 3,
       J({Col("UG, BALCO, CODLO"), kIsf, Col("CDCATEC, CDPROJATIV, FONINDUSO, FONGRUPO, FONCODIGO, FONRO")}),
       "UG, BALCO, CODLO, CDCATEC, CDPROJATIV, FONINDUSO, FONGRUPO, FONCODIGO, FONRO");
    // DESALD occurs only in this band; from 2024 type 4 carries CODRE instead.
    Mesmos(2021, 2023, 4, 4, "UG, BALCO, DESALD");
    Mesmos(2021, 2023, 5, 5, "UG, BALCO, BANCO, AGENCIA, CONTA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO");
    Mesmos(2021, 2023, 6, 6, "UG, BALCO, FORN_TIPO, FORN_IDENT");
    Mesmos(2021, 2023, 7, 7, "UG, BALCO, NDOC, ANO_DOC");
    SA(2021, 2023, 8, 8, J({Col("UG, BALCO"), kIsf, Col("FONINDUSO, FONGRUPO, FONCODIGO, FONRO, TIPO_MOV")}),
       "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, TIPO_MOV");
    for (int t : {9, 13, 15})
        Mesmos(2021, 2023, t, t, "UG, BALCO");
    // One call covers both types, 10 and 11, through the range.
    Mesmos(2021, 2023, 10, 11, "UG, BALCO, DIVIDA");
    Mesmos(2021, 2023, 12, 12, "UG, BALCO, ATO_DATA, NUMEROATO, FORN_TIPO, FORN_IDENT");
    // The two years are selected under new aliases, ANO_CONTRATO_TCE and ANO_CONVENIO_TCE, and
    // neither is named: eight items, six names. They are written out in full because of those
    // aliases.
    SA(2021, 2023, 14, 14,
       J({Col("UG, BALCO, CONTRATO"), "CONDIA_TCE.ANO_CONTRATO AS ANO_CONTRATO_TCE", Col("CONVENIO"),
          "CONDIA_TCE.ANO_CONV AS ANO_CONVENIO_TCE", Col("FORN_TIPO, FORN_IDENT")}),
       "UG, BALCO, CONTRATO, CONVENIO, FORN_TIPO, FORN_IDENT");
    Mesmos(2021, 2023, 16, 16, "UG, BALCO, ANO_DOC, FORN_TIPO, FORN_IDENT");
    Mesmos(2021, 2023, 17, 17, "UG, BALCO, CDPROJATIV");
    // 2024 on.
    SA(2024, kDiante, 0, 0, isf, "UG, BALCO, ISF");
    // From here on most layouts have a "G" row too. Type 0 is added through SA and so has none.
    De2024(2024, 1, 1, "UG, BALCO, FONGRUPO, FONCODIGO, FONINDUSO, FONRO");
    De2024(2024, 2, 2, "UG, BALCO, BANCO, AGENCIA, CONTA, FONGRUPO, FONCODIGO, FONINDUSO, FONRO");
    for (int t : {3, 35})
        De2024(2024, t, t, "UG, BALCO, FORN_TIPO, FORN_IDENT, FONGRUPO, FONCODIGO, FONINDUSO, FONRO");
    De2024(2024, 4, 4, "UG, BALCO, CODRE");
    // The layout of type 6 below with MES added at the end.
    De2024(2024, 5, 5, "UG, BALCO, CODRE, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, MES");
    for (int t : {6, 42})
        De2024(2024, t, t, "UG, BALCO, CODRE, FONGRUPO, FONCODIGO, FONINDUSO, FONRO");
    // Twelve columns, which type 8 repeats in the same order before adding nine of its own.
    for (int t : {7, 13})
        De2024(2024, t, t, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, FONGRUPO, "
                           "FONCODIGO, FONINDUSO, FONRO");
    De2024(2024, 8, 8,
           "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, FONGRUPO, FONCODIGO, FONINDUSO, "
           "FONRO, TIPOATO, TIPO_MOV, DATA_XML, DECRETO, DTREF, TIPO, ATO_DATA, NDOC, DECRETO_DATA");
    De2024(2024, 9, 9,
           "UG, BALCO, ANO_DOC, NDOC, TPEM_NDOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, "
           "FONGRUPO, FONCODIGO, FONINDUSO, FONRO, FORN_TIPO, FORN_IDENT, DATA_XML, MES, EXERC_COMPET, REGIMEDESPESA");
    // The numbering has gaps: in this set types 10, 16, 21 to 23, 31, 33 and 37 have no row.
    De2024(2024, 11, 11, "UG, BALCO, NDOC, DATA_XML, ANO_DOC");
    De2024(2024, 12, 12,
           "UG, BALCO, ANO_DOC, PROCESSO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, FONGRUPO, "
           "FONCODIGO, FONINDUSO, FONRO, DATA_XML");
    De2024(2024, 14, 14, "UG, BALCO, NDOC, ANO_DOC");
    De2024(2024, 15, 15, "UG, BALCO, NDOC, NUMLIQ, ANO_DOC, DATA_XML, VENCIMENTO");
    De2024(2024, 17, 17,
           "UG, BALCO, NDOC, ANO_DOC, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, NUMLIQ, EXERC_COMPET, DATA_XML, VENCIMENTO");
    // Types 18 and 20 are type 17 without NUMLIQ, EXERC_COMPET and VENCIMENTO.
    for (int t : {18, 20})
        De2024(2024, t, t, "UG, BALCO, NDOC, ANO_DOC, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, DATA_XML");
    De2024(2024, 19, 19, "UG, BALCO, NDOC, ANO_DOC, NUMLIQ, EXERC_COMPET, DTREF, VENCIMENTO, DATA_XML");
    for (int t : {24, 26})
        De2024(2024, t, t, "UG, BALCO, FORN_TIPO, FORN_IDENT, PROCESSO, ANO_CONV, NUMCONV, DTREF");
    // Same columns as types 24 and 26, but it can't join their loop because it starts a year
    // later.
    De2024(2025, 25, 25, "UG, BALCO, FORN_TIPO, FORN_IDENT, PROCESSO, ANO_CONV, NUMCONV, DTREF");
    De2024(2024, 27, 27, "UG, BALCO, PROCESSO, ANO_CONV, NUMCONV, DTREF");
    // Kept in a variable because "S" and "G" both expect exactly this text.
    const QString s28 = Col("UG, BALCO, CONTRATO_PNCP, ATO_ANO, NUMEROATO, TIPO_MOV, NUMCONTRATO, ANO_CONTRATO, PROCESSO, "
                            "FORN_TIPO, FORN_IDENT");
    // De2024 can't be used here: it takes a single list for names and fragment, and type 28 orders
    // ATO_ANO and NUMEROATO differently in the two.
    SA(2025, kDiante, 28, 28, s28,
       "UG, BALCO, CONTRATO_PNCP, NUMEROATO, ATO_ANO, TIPO_MOV, NUMCONTRATO, ANO_CONTRATO, PROCESSO, FORN_TIPO, "
       "FORN_IDENT");
    // SA adds no "G" row, so this one is pushed by hand with the same first year.
    casos.push_back({2025, kDiante, 28, 28, "G", s28});
    De2024(2024, 29, 30, "UG, BALCO, CODLO");
    De2024(2024, 32, 32,
           "UG, BALCO, FORN_TIPO, FORN_IDENT, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, ANO_DOC, PROCESSO, ANO_CONTRATO, "
           "NUMCONTRATO, DATA_XML");
    De2024(2024, 34, 34,
           "UG, BALCO, FORN_TIPO, FORN_IDENT, TIPO_RECURSO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, TIPO_MOV, FONGRUPO, "
           "FONCODIGO, FONINDUSO, FONRO, EXERC_COMPET");
    De2024(2024, 36, 36,
           "UG, BALCO, TIPO_MOV, EXERC_COMPET, MES, ESTORNO, CODCONTRIBUICAO, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, "
           "DIVIDACONSOLIDADA");
    De2024(2024, 38, 38, "UG, BALCO, EXERC_COMPET, MES, ESTORNO, TIPO_MOV, CODCONTRIBUICAO, CODRE");
    De2024(2024, 39, 39,
           "UG, BALCO, NDOC, ANO_DOC, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, NUMLIQ, EXERC_COMPET, DTREF, VENCIMENTO, "
           "DATA_XML");
    De2024(2024, 40, 40, "UG, BALCO, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, DIVIDACONSOLIDADA");
    // FORN_IDENT stands before FORN_TIPO here, the reverse of types 3, 9, 32 and 34.
    De2024(2024, 41, 41,
           "UG, BALCO, TIPO_MOV, FORN_IDENT, FORN_TIPO, FONGRUPO, FONCODIGO, FONINDUSO, FONRO, DIVIDACONSOLIDADA");
    De2024(2024, 43, 43,
           "UG, BALCO, EXERC_COMPET, MES, ESTORNO, TIPO_MOV, CODRE, FONGRUPO, FONCODIGO, FONINDUSO, FONRO");
    return casos;
}

TEST(MembroRO, Answers_the_set_of_types_of_each_exercise_band)
{
    // The years are the edges of the four bands, plus 2025 for the two layouts that start then,
    // and an early and a late one. The limit 44 goes one past the highest type in the table.
    VarreMembro(GetCamposContaCorrenteRO, {2010, 2016, 2017, 2020, 2021, 2023, 2024, 2025, 2030}, 44, CasosRO());
}

TEST(MembroRO, Reads_the_exercise_on_every_call)
{
    // Types -1 and 44 and mode "L" have no row, yet they must throw as well. The exercise is thus
    // read before type and mode are looked at.
    for (int tipo : {-1, 0, 4, 44})
        for (const char* modo : {"A", "S", "G", "L"}) {
            QVariant r = Antes();
            // The text has a space in the middle, so it must be refused as a whole instead of
            // being read as 20.
            EXPECT_THROW(GetCamposContaCorrenteRO("20 24", tipo, modo, r), std::invalid_argument) << tipo << modo;
            EXPECT_EQ(r, Antes());
        }
}

TEST(MembroRO, Edge_cases_of_the_layout)
{
    // 2023 type 4 is DESALD, 2024 type 4 is CODRE.
    EXPECT_EQ(Chama(GetCamposContaCorrenteRO, "2023", 4, "S").resultado.toString(), Col("UG, BALCO, DESALD"));
    // The pair guards against a band limit slipping by one year, since both calls give an answer
    // and only the third column differs.
    EXPECT_EQ(Chama(GetCamposContaCorrenteRO, "2024", 4, "S").resultado.toString(), Col("UG, BALCO, CODRE"));
    // 2025: eight and eleven items for types 25 and 28; 2024: nothing.
    EXPECT_EQ(Chama(GetCamposContaCorrenteRO, "2025", 25, "S").resultado.toString().count("CONDIA_TCE."), 8);
    // Each item of type 28 is a plain column with one prefix, so counting prefixes counts items.
    EXPECT_EQ(Chama(GetCamposContaCorrenteRO, "2025", 28, "S").resultado.toString().count("CONDIA_TCE."), 11);
    EXPECT_FALSE(Chama(GetCamposContaCorrenteRO, "2024", 25, "S").respondeu);
    // Type 28: NUMEROATO before ATO_ANO in the names, after it in the fragment.
    const QStringList n28 = Chama(GetCamposContaCorrenteRO, "2025", 28, "A").resultado.toStringList();
    EXPECT_LT(n28.indexOf("NUMEROATO"), n28.indexOf("ATO_ANO"));
    // "G": nothing in 2023; the "S" text in 2024, but not for type 0.
    EXPECT_FALSE(Chama(GetCamposContaCorrenteRO, "2023", 1, "G").respondeu);
    // Compares two live answers with each other, so it holds even if the columns of type 1 change,
    // as long as both modes change alike.
    EXPECT_EQ(Chama(GetCamposContaCorrenteRO, "2024", 1, "G").resultado, Chama(GetCamposContaCorrenteRO, "2024", 1, "S").resultado);
    EXPECT_FALSE(Chama(GetCamposContaCorrenteRO, "2024", 0, "G").respondeu);
    // 2017: type 3 carries the two built COALESCE items of type 1 up to 2016.
    EXPECT_EQ(Chama(GetCamposContaCorrenteRO, "2017", 3, "S").resultado, Chama(GetCamposContaCorrenteRO, "2016", 1, "S").resultado);
    // Equality with the 2016 text alone would still hold if both lost the COALESCE item; this
    // search rules that out.
    EXPECT_TRUE(Chama(GetCamposContaCorrenteRO, "2017", 3, "S").resultado.toString().contains(kFonCodigo));
}

} // namespace
