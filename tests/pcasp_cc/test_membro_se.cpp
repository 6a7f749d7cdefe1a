// Sergipe: modes "A" and "S" for types 0 to 21, "G" (without aliases) for types 1 to 21.
#include "tests/pcasp_cc/VarreduraMembro.h"

#include <gtest/gtest.h>

namespace {

// A BALCO whose first nine characters are 111110100 yields '0' whatever CONTA_TIPO holds; other
// accounts keep their stored value. The runs of three spaces belong to the expected text.
const QString kContaTipo = QStringLiteral(
    "CASE   WHEN SUBSTRING(CONDIA_TCE.BALCO FROM 1 FOR 9) = '111110100' THEN '0'   ELSE CONDIA_TCE.CONTA_TIPO END AS CONTA_TIPO");
// The grouping form repeats the whole CASE without its alias. It has to stay in step with
// kContaTipo, or the grouped expression would no longer be the selected one.
const QString kContaTipoG = QStringLiteral(
    "CASE   WHEN SUBSTRING(CONDIA_TCE.BALCO FROM 1 FOR 9) = '111110100' THEN '0'   ELSE CONDIA_TCE.CONTA_TIPO END");

// Builds the expected rows for this member. None depends on the year, so every row is open at both
// ends and differs from the others by type and mode alone.
std::vector<Caso> CasosSE()
{
    std::vector<Caso> casos;
    // Adds the three modes for a span of types. Mind the argument order: select text, grouping
    // text, then names.
    const auto Tipo = [&](int de, int ate, const QString& s, const QString& g, const char* a) {
        casos.push_back({kSempre, kDiante, de, ate, "S", s});
        casos.push_back({kSempre, kDiante, de, ate, "G", g});
        casos.push_back({kSempre, kDiante, de, ate, "A", L(a)});
    };
    // For a single type without aliases, where select and grouping texts are the same.
    const auto Simples = [&](int tipo, const char* s, const char* a) { Tipo(tipo, tipo, Col(s), Col(s), a); };

    // Type 0 is written out because Tipo would also add a "G" row, which this type does not have.
    casos.push_back({kSempre, kDiante, 0, 0, "S", Col("UG, BALCO")});
    casos.push_back({kSempre, kDiante, 0, 0, "A", L("UG, BALCO")});
    // IE is selected and grouped but not named: five items against four names.
    Tipo(1, 1, J({Col("UG, BALCO, FONRO"), kIsf, Col("IE")}), J({Col("UG, BALCO, FONRO"), kIsfSemAlias, Col("IE")}),
         "UG, BALCO, FONRO, ISF");
    // Ten select items against eight names, because CONTA and IE are left out of the names. Both
    // CONTA_TIPO and ISF need an alias, so the grouping text swaps both constants.
    Tipo(2, 2, J({Col("UG, BALCO, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, CONTA"), kContaTipo, kIsf, Col("IE")}),
         J({Col("UG, BALCO, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, CONTA"), kContaTipoG, kIsfSemAlias, Col("IE")}),
         "UG, BALCO, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ISF");
    Tipo(3, 3, J({Col("UG, BALCO, FORN_IDENT"), kIsf}), J({Col("UG, BALCO, FORN_IDENT"), kIsfSemAlias}),
         "UG, BALCO, FORN_IDENT, ISF");
    // Here IE comes second and is named as well, unlike types 1 and 2.
    Tipo(4, 4, J({Col("UG, IE, BALCO, CODRE, FONRO"), kIsf}), J({Col("UG, IE, BALCO, CODRE, FONRO"), kIsfSemAlias}),
         "UG, IE, BALCO, CODRE, FONRO, ISF");
    // One row per mode covers both types, as their answers are equal.
    Tipo(5, 6, Col("UG, BALCO, CODRE, FONRO"), Col("UG, BALCO, CODRE, FONRO"), "UG, BALCO, CODRE, FONRO");
    Simples(7, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONRO",
            "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONRO");
    Simples(8, "UG, IE, BALCO, NUMEROATO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, DECRETO_TIPOALT, FONRO",
            "UG, IE, BALCO, NUMEROATO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, DECRETO_TIPOALT, FONRO");
    Simples(9, "UG, BALCO, CODLO, NDOC", "UG, BALCO, CODLO, NDOC");
    Simples(10, "UG, BALCO, CODLO, DATA_XML, NDOC, PKEMP", "UG, BALCO, CODLO, DATA_XML, NDOC, PKEMP");
    Simples(11, "UG, BALCO, CODLO, DATA_XML, NDOC, PKEMP, NUMLIQ", "UG, BALCO, CODLO, DATA_XML, NDOC, PKEMP, NUMLIQ");
    Simples(12,
            "UG, BALCO, CODLO, NDOC, ORDPGSEQ, DATA_XML, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, CONTA, FONRO, "
            "PKEMP, CDCATEC",
            "UG, BALCO, CODLO, NDOC, ORDPGSEQ, DATA_XML, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, CONTA, FONRO, "
            "PKEMP, CDCATEC");
    // From here to type 16, NDOC_TIPO is selected but missing from the names.
    Simples(13, "UG, BALCO, CODLO, DTREF, NDOC, ANO_DOC, NDOC_TIPO", "UG, BALCO, CODLO, DTREF, NDOC, ANO_DOC");
    Simples(14, "UG, BALCO, CODLO, DATA_XML, NDOC, ANO_DOC, NDOC_TIPO", "UG, BALCO, CODLO, DATA_XML, NDOC, ANO_DOC");
    Simples(15, "UG, BALCO, CODLO, DATA_XML, NDOC, ANO_DOC, PKEMP, NUMLIQ, NDOC_TIPO",
            "UG, BALCO, CODLO, DATA_XML, NDOC, ANO_DOC, PKEMP, NUMLIQ");
    Simples(16,
            "UG, BALCO, CODLO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ORDPGSEQ, "
            "CONTA, NDOC_TIPO, PKEMP, CDCATEC",
            "UG, BALCO, CODLO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ORDPGSEQ, "
            "CONTA, PKEMP, CDCATEC");
    Simples(17, "UG, BALCO, CODLO, DATAE, NDOC, FORN_IDENT", "UG, BALCO, CODLO, DATAE, NDOC, FORN_IDENT");
    Simples(18, "UG, BALCO, ORGAORECEBEDOR", "UG, BALCO, ORGAORECEBEDOR");
    Simples(19, "UG, BALCO, ORGAOCONCESSOR", "UG, BALCO, ORGAOCONCESSOR");
    // ISF stands before NDOC, so the text is joined from three pieces to keep that order.
    Tipo(20, 20, J({Col("UG, BALCO, CODLO"), kIsf, Col("NDOC")}), J({Col("UG, BALCO, CODLO"), kIsfSemAlias, Col("NDOC")}),
         "UG, BALCO, CODLO, ISF, NDOC");
    Tipo(21, 21, J({Col("UG, BALCO"), kIsf}), J({Col("UG, BALCO"), kIsfSemAlias}), "UG, BALCO, ISF");
    return casos;
}

TEST(MembroSE, Answers_its_table_in_modes_A_S_and_G)
{
    // Two exercises far apart must give the same answers, as no row is bound to a year.
    VarreMembro(GetCamposContaCorrenteSE, {2010, 2024}, 21, CasosSE());
}

TEST(MembroSE, Edge_cases_of_the_layout)
{
    EXPECT_TRUE(Chama(GetCamposContaCorrenteSE, "abc", 2, "S").respondeu);  // no exercise read
    // UG, BALCO, FONRO and ISF; IE would make a fifth.
    EXPECT_EQ(Chama(GetCamposContaCorrenteSE, "2024", 1, "A").resultado.toStringList().size(), 4);
    // Type 2 "G": ten expressions, neither alias.
    const QString g2 = Chama(GetCamposContaCorrenteSE, "2024", 2, "G").resultado.toString();
    // Searching for the keyword between blanks catches a leftover alias of either CONTA_TIPO or
    // ISF in one check.
    EXPECT_FALSE(g2.contains(" AS "));
    // The ten select items less CONTA and IE.
    EXPECT_EQ(Chama(GetCamposContaCorrenteSE, "2024", 2, "A").resultado.toStringList().size(), 8);
    // Type 12 selects CONTA_TIPO as stored.
    EXPECT_FALSE(Chama(GetCamposContaCorrenteSE, "2024", 12, "S").resultado.toString().contains("CASE"));
}

} // namespace
