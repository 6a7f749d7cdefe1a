// Standard chart ("SP" and "GO"): modes "A" and "S" for types 0 to 38.
#include "tests/pcasp_cc/VarreduraMembro.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Builds the expected rows for modes "A" and "S"; there are no "G" rows in this table. Year bands
// include both ends and follow each other without a gap, for example up to 2013, 2014 to 2025 and
// from 2026 for type 8.
std::vector<Caso> CasosSP()
{
    std::vector<Caso> casos;
    const int I = kSempre, F = kDiante;
    // Select items s (bare names) and field names a.
    const auto SA = [&](int de, int ate, int tipoDe, int tipoAte, const QString& s, const char* a) {
        // Both rows cover the same years and the same span of types, so one call can serve several
        // types, such as 22 to 24.
        casos.push_back({de, ate, tipoDe, tipoAte, "S", s});
        casos.push_back({de, ate, tipoDe, tipoAte, "A", L(a)});
    };
    // The field names are the select names.
    const auto Mesmos = [&](int de, int ate, int tipoDe, int tipoAte, const char* nomes) {
        // The same literal is used twice: through Col as the select text and bare as the list of
        // names, so the two cannot drift apart.
        SA(de, ate, tipoDe, tipoAte, Col(nomes), nomes);
    };

    // ISF is an aliased expression, so it is joined to the plain columns instead of going through
    // Mesmos.
    SA(I, F, 0, 0, J({Col("UG, BALCO"), kIsf}), "UG, BALCO, ISF");
    // CA_COMPLETO is named but not selected, giving six names for five items. The same difference
    // returns wherever the source columns FONGRUPO, VINGRUPO and VINCODIGO come with that extra
    // name.
    SA(I, F, 1, 1, Col("UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO"), "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO");
    // Up to 2017 type 2 has seven columns and no source. From 2018 three source columns join the
    // select text, and the names grow by four because of CA_COMPLETO.
    Mesmos(I, 2017, 2, 2, "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML");
    SA(2018, F, 2, 2, Col("UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONGRUPO, VINGRUPO, VINCODIGO"),
       "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO");
    Mesmos(I, F, 3, 3, "UG, BALCO, FORN_TIPO, FORN_IDENT");
    Mesmos(I, F, 4, 4, "UG, BALCO, CODRE");
    SA(I, F, 5, 5, Col("UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO"),
       "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO");
    SA(I, F, 6, 6, Col("UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, MES"),
       "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, MES");
    SA(I, F, 7, 7,
       Col("UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, VINCODIGO"),
       "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, VINCODIGO, "
       "CA_COMPLETO");
    // The first of three bands for type 8. It has no CA_COMPLETO, so names and select items agree.
    Mesmos(I, 2013, 8, 8,
           "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
           "VINCODIGO, DATA_XML");
    // CA_COMPLETO stands before VINCODIGO here, while the other types put it after. Keep the
    // difference: the lists are compared in order.
    SA(2014, 2025, 8, 8,
       Col("UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
           "VINCODIGO, DATA_XML, NUMEROATO, TIPOATO"),
       "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
       "CA_COMPLETO, VINCODIGO, DATA_XML, NUMEROATO, TIPOATO");
    // From 2026 TIPOATO gives way to ATO_ANO, LEI_NUMERO and LEI_ANO; NUMEROATO stays, as does the
    // early place of CA_COMPLETO.
    SA(2026, F, 8, 8,
       Col("UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
           "VINCODIGO, DATA_XML, NUMEROATO, ATO_ANO, LEI_NUMERO, LEI_ANO"),
       "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
       "CA_COMPLETO, VINCODIGO, DATA_XML, NUMEROATO, ATO_ANO, LEI_NUMERO, LEI_ANO");
    // Up to 2019 the source columns come without CA_COMPLETO. From 2020 the names gain it, and
    // CONVENIO_TIPO and CONTRATO_TIPO enter both lists after REGIMEDESPESA.
    Mesmos(I, 2019, 9, 9,
           "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
           "VINCODIGO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, FORN_TIPO, FORN_IDENT");
    SA(2020, F, 9, 9,
       Col("UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
           "VINCODIGO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, CONVENIO_TIPO, CONTRATO_TIPO, "
           "FORN_TIPO, FORN_IDENT"),
       "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
       "VINCODIGO, CA_COMPLETO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, CONVENIO_TIPO, "
       "CONTRATO_TIPO, FORN_TIPO, FORN_IDENT");
    // Types 10, 11, 15, 16, 17 and 29 share one layout. Each pair is the first and last type of a
    // span, so 29 is written as a span of one.
    for (const auto& [de, ate] : {std::pair{10, 11}, std::pair{15, 17}, std::pair{29, 29}})
        Mesmos(I, F, de, ate, "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC");
    SA(I, F, 12, 12, Col("UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, GRUPO_DES, MES"),
       "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, GRUPO_DES, MES");
    Mesmos(I, F, 13, 13, "UG, BALCO");
    // The same columns as the loop above but without CODLO, which is why type 14 is not part of
    // its spans.
    Mesmos(I, F, 14, 14, "UG, BALCO, UO, UE, DATA_XML, ANO_DOC, NDOC");
    SA(I, F, 18, 18, Col("UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, DATA_XML"),
       "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, DATA_XML");
    Mesmos(I, F, 19, 19, "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC, FORN_TIPO, FORN_IDENT, AD_PERIODO");
    Mesmos(I, F, 20, 21, "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC, FORN_TIPO, FORN_IDENT");
    // The limit for types 22 to 24 lies between 2020 and 2021, one year later than for types 9, 27
    // and 30.
    Mesmos(I, 2020, 22, 24, "UG, BALCO, ANO_CONV, NUMCONV, DATA_XML, FORN_TIPO, FORN_IDENT");
    SA(2021, F, 22, 24, Col("UG, BALCO, ANO_CONV, NUMCONV, FONGRUPO, VINGRUPO, VINCODIGO, DATA_XML, FORN_TIPO, FORN_IDENT"),
       "UG, BALCO, ANO_CONV, NUMCONV, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, DATA_XML, FORN_TIPO, FORN_IDENT");
    Mesmos(I, F, 25, 25, "UG, BALCO, ANO_CONTRATO, NUMCONTRATO, FORN_TIPO, FORN_IDENT");
    SA(I, F, 26, 26,
       Col("UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
           "VINCODIGO, PROCESSO, DATA_XML"),
       "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
       "VINCODIGO, CA_COMPLETO, PROCESSO, DATA_XML");
    // Type 27 changes in 2020 in the same manner as type 9: CONVENIO_TIPO enters both lists,
    // CA_COMPLETO the names alone.
    Mesmos(I, 2019, 27, 27,
           "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
           "VINCODIGO");
    SA(2020, F, 27, 27,
       Col("UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
           "VINCODIGO, CONVENIO_TIPO"),
       "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
       "VINCODIGO, CA_COMPLETO, CONVENIO_TIPO");
    // NDOC comes before ANO_DOC, the reverse of types 10 and 11. With equal columns but another
    // order the type needs its own row.
    Mesmos(I, F, 28, 28, "UG, BALCO, CODLO, UO, UE, NDOC, ANO_DOC");
    Mesmos(I, 2019, 30, 30, "UG, BALCO, ORGAORECEBEDOR");
    // Six select items against five names, since NATCONTRAPARTIDA is not named.
    SA(2020, F, 30, 30, Col("UG, BALCO, ORGAORECEBEDOR, BALCOC, NATCONTRAPARTIDA, DATA_XML"),
       "UG, BALCO, ORGAORECEBEDOR, BALCOC, DATA_XML");
    SA(I, F, 31, 31, Col("UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, VINCODIGO"),
       "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO");
    Mesmos(I, F, 32, 32, "UG, BALCO, ORGAOCONCESSOR");
    SA(I, F, 33, 33, Col("UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, ORGAOCONCESSOR, ORGAORECEBEDOR, MES"),
       "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, ORGAOCONCESSOR, ORGAORECEBEDOR, MES");
    SA(I, F, 34, 34,
       Col("UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, ORGAOCONCESSOR, ORGAORECEBEDOR, MES, ANO_DOC, CODCONTRIBUICAO"),
       "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, ORGAOCONCESSOR, ORGAORECEBEDOR, MES, ANO_DOC, "
       "CODCONTRIBUICAO");
    SA(I, F, 35, 35,
       Col("UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, ANO_CONTRATO, NUMCONTRATO, FORN_TIPO, FORN_IDENT, DATA_XML"),
       "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, ANO_CONTRATO, NUMCONTRATO, FORN_TIPO, FORN_IDENT, "
       "DATA_XML");
    SA(I, F, 36, 36, Col("UG, BALCO, BALCOC, NATCONTRAPARTIDA, DATA_XML"), "UG, BALCO, BALCOC, DATA_XML");
    Mesmos(I, F, 37, 37, "UG, BALCO, FORN_TIPO, FORN_IDENT, CONTR_GESTAO, ANO_CONTR_GESTAO, NDOC, ANO_DOC");
    // Type 37 with DATA_XML added at the end.
    Mesmos(I, F, 38, 38, "UG, BALCO, FORN_TIPO, FORN_IDENT, CONTR_GESTAO, ANO_CONTR_GESTAO, NDOC, ANO_DOC, DATA_XML");
    return casos;
}

TEST(MembroSP, Answers_its_table_in_every_exercise_band)
{
    // The exercises stand on both sides of each limit in the table: 2013/2014, 2017/2018,
    // 2019/2020, 2020/2021 and 2025/2026, with 2030 well inside the last band. A new year branch
    // needs its two neighbouring years added here.
    VarreMembro(GetCamposContaCorrenteSP, {2013, 2014, 2017, 2018, 2019, 2020, 2021, 2025, 2026, 2030}, 38, CasosSP());
}

// These types convert the exercise before anything is assigned, so a text that is no number throws
// and leaves the result at its starting value.
TEST(MembroSP, Reads_the_exercise_only_for_the_types_with_year_branches)
{
    for (int tipo : {2, 8, 9, 22, 23, 24, 27, 30}) {
        // "G" has no rows in the table and still throws, so for these types the exercise is
        // converted whatever the mode.
        for (const char* modo : {"A", "S", "G"}) {
            QVariant r = Antes();
            EXPECT_THROW(GetCamposContaCorrenteSP("abc", tipo, modo, r), std::invalid_argument) << tipo << modo;
            EXPECT_EQ(r, Antes());
        }
    }
    for (int tipo : {0, 1, 3, 7, 10, 21, 25, 26, 28, 29, 31, 36, 38}) {
        const Chamada c = Chama(GetCamposContaCorrenteSP, "abc", tipo, "S");
        EXPECT_TRUE(c.respondeu) << tipo;
        // Comparing with the 2024 answer shows that the unreadable exercise not only passes but
        // changes nothing in the text.
        EXPECT_EQ(c.resultado, Chama(GetCamposContaCorrenteSP, "2024", tipo, "S").resultado) << tipo;
    }
    // Type 39 lies just past the table. It gives no answer and does not throw either, as it has no
    // year branch.
    EXPECT_FALSE(Chama(GetCamposContaCorrenteSP, "abc", 39, "S").respondeu);
}

TEST(MembroSP, Edge_cases_of_the_layout)
{
    // Type 8 from 2014: the thirteenth name is CA_COMPLETO, the fourteenth VINCODIGO.
    const QStringList n8 = Chama(GetCamposContaCorrenteSP, "2014", 8, "A").resultado.toStringList();
    // The indexes count from zero, so 12 is the thirteenth name.
    EXPECT_EQ(n8[12], "CA_COMPLETO");
    EXPECT_EQ(n8[13], "VINCODIGO");
    // Type 2: seven items in 2017 ending with DVCONTA_XML; eleven names ending with CA_COMPLETO in 2018.
    EXPECT_TRUE(Chama(GetCamposContaCorrenteSP, "2017", 2, "S").resultado.toString().endsWith("CONDIA_TCE.DVCONTA_XML"));
    EXPECT_EQ(Chama(GetCamposContaCorrenteSP, "2018", 2, "A").resultado.toStringList().size(), 11);
    // Checks the end as well as the size, because eleven names alone would not show where the
    // added one went.
    EXPECT_EQ(Chama(GetCamposContaCorrenteSP, "2018", 2, "A").resultado.toStringList().last(), "CA_COMPLETO");
    // Types 30 (from 2020) and 36 select NATCONTRAPARTIDA without naming it.
    EXPECT_EQ(Chama(GetCamposContaCorrenteSP, "2020", 30, "A").resultado.toStringList().size(), 5);
    EXPECT_EQ(Chama(GetCamposContaCorrenteSP, "2020", 36, "A").resultado.toStringList().size(), 4);
    // No select list names CA_COMPLETO; only type 0 carries the ISF item.
    for (const char* ex : {"2013", "2019", "2026"}) {
        // Goes through the whole table in three exercises, so a new type that selects either item
        // shows up here even if its own row was changed to match.
        for (int tipo = 0; tipo <= 38; ++tipo) {
            const QString s = Chama(GetCamposContaCorrenteSP, ex, tipo, "S").resultado.toString();
            EXPECT_FALSE(s.contains("CA_COMPLETO")) << tipo;
            // Comparing two truth values tests both directions at once: type 0 must contain the
            // item and each other type must not.
            EXPECT_EQ(s.contains(kIsf), tipo == 0) << tipo;
        }
    }
}

} // namespace
