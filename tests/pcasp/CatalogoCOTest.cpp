// The source-to-tracking-code catalogue: the offered codes with their exact captions, the result,
// and the lists it fills.
#include "ServicoTeste.h"

#include "pcasp/ListasPCASP.h"

#include <gtest/gtest.h>

namespace {

// The one caption this suite compares in full wherever code 0 appears; the item's value is the
// bare "0".
const QString kNaoSeAplica = QStringLiteral("0000-Não se Aplica");

// The codes offered (the value of each item) for a source alone.
struct Oferta {
    // Kept apart from the lists because the two can disagree: source 1.722 in 2025 alone returns
    // false and still offers item 0.
    bool resultado;
    // Compared as a whole list, so order and repeated codes count, not only membership.
    QStringList valores;
    QStringList legendas;
};

// Each call builds its own service and its own empty combo, so nothing offered for one case can
// leak into the next. The entity type defaults to 1; the pension rows pass 8 explicitly.
Oferta PorFonte(const char* uf, const char* ano, const char* fonte, int tipoEmpresa = 1)
{
    TComboValores combo;
    const bool r = Servico(QString::fromLatin1(uf), QString::fromLatin1(ano))
                       ->CarregaCOFonte(&combo, QString::fromLatin1(fonte), tipoEmpresa);
    // Values holds the bare codes and Items the full captions. Both are copied out before the
    // local combo goes away.
    return {r, combo.Values, combo.Items};
}

// The same pattern for the operation that also takes the nature kind ("D" in the expense rows, "R"
// in the revenue rows), the functional code and the nature. Revenue rows pass an empty functional
// code.
Oferta PorNatureza(const char* uf, const char* ano, const char* fonte, const char* tipo, const char* funcional,
                   const char* natureza, int tipoEmpresa = 1)
{
    TComboValores combo;
    const bool r = Servico(QString::fromLatin1(uf), QString::fromLatin1(ano))
                       ->CarregaCOFonteNatureza(&combo, QString::fromLatin1(fonte), QString::fromLatin1(tipo),
                                                QString::fromLatin1(funcional), QString::fromLatin1(natureza),
                                                tipoEmpresa);
    return {r, combo.Values, combo.Items};
}

// Turns "0 1001 1002" into three strings. Empty parts are skipped, so extra blanks add no empty
// code, and the results can be joined with + to build longer expected lists.
QStringList Codigos(const char* lista)
{
    return QString::fromLatin1(lista).split(u' ', Qt::SkipEmptyParts);
}

// Ten codes that share their last three digits with the ten of kRep10 and differ only in the first
// digit, 1 against 2. Entity type 8 gets both sets after the ordinary codes, while source 1.800 in
// 2022 gets only this one with type 1.
const char* const kCap10 = "1111 1121 1122 1123 1124 1125 1131 1132 1141 1151";
const char* const kRep10 = "2111 2121 2122 2123 2124 2125 2131 2132 2141 2151";

// Rows for one source under different exercises or entity types show which of the two moves the
// answer. Source 1.999, for example, offers four codes beside 0 in 2022, gains 3210 to 3221 in
// 2023, and has 3130 and 3140 as well in 2025.
TEST(CatalogoCO, Source_alone_by_exercise_group_and_entity_type)
{
    struct Caso {
        const char* ano;
        const char* fonte;
        int tipoEmpresa;
        // False covers two outcomes: an empty list, as in 2021, and a list holding only item 0, as
        // for 1.722 in 2025. The list must therefore be checked separately.
        bool resultado;
        QStringList valores;
    } casos[] = {
        {"2021", "1.500.1001", 1, false, {}},
        {"2022", "1.500.1001", 1, true, Codigos("0 1001 1002")},
        {"2022", "1.500.1001", 8, true, Codigos("0 1001 1002") + Codigos(kCap10) + Codigos(kRep10)},
        {"2026", "1.722.0000", 1, true, Codigos("0 2301 2302 2303 2304 2305 2306 2307 2308 2309")},
        {"2025", "1.722.0000", 1, false, Codigos("0")},
        {"2024", "1.501.0000", 1, true, Codigos("0 1010 3202")},
        {"2024", "1.501.0000", 8, true, Codigos("0 1010 3202") + Codigos(kCap10) + Codigos(kRep10)},
        {"2023", "1.999.0000", 1, true, Codigos("0 3110 3111 3120 3121 3210 3211 3220 3221")},
        {"2025", "1.999.0000", 1, true, Codigos("0 3110 3111 3120 3121 3130 3140 3210 3211 3220 3221")},
        {"2022", "1.999.0000", 1, true, Codigos("0 3110 3111 3120 3121")},
        {"2025", "1.804.0000", 1, true, Codigos("0 1111 1121 2111 2121")},
        {"2025", "1.802.0000", 1, true, Codigos("0 2211")},
        // 545 and 546 stand in neither exclusion list of the source-alone amendment rules.
        {"2025", "1.545.0000", 1, true, Codigos("0 5001 3110 3111 3120 3121 3130 3140 3210 3211 3220 3221")},
        {"2026", "1.546.0000", 1, true,
         Codigos("0 1070 1071 1072 3110 3111 3120 3121 3130 3140 3210 3211 3220 3221")},
        {"2026", "1.540.0000", 1, true, Codigos("0 1070 1071 1072")},
        {"2024", "2.749.0000", 1, true, Codigos("0 3101 3201 3202 3110 3111 3120 3121 3210 3211 3220 3221")},
        {"2022", "1.800.0000", 1, true, Codigos("0") + Codigos(kCap10)},
        {"2022", "1.718.0000", 1, true, Codigos("0 1001")},
    };
    for (const Caso& c : casos) {
        // Names the row in a failure message, since all rows share the same expectations. The
        // first operand has to be a std::string because two character pointers cannot be added.
        SCOPED_TRACE(std::string(c.ano) + " " + c.fonte + " " + std::to_string(c.tipoEmpresa));
        const Oferta o = PorFonte("SE", c.ano, c.fonte, c.tipoEmpresa);
        EXPECT_EQ(o.resultado, c.resultado);
        EXPECT_EQ(o.valores, c.valores);
        // Callers match a caption to its code by index, so the two lists must grow together.
        EXPECT_EQ(o.legendas.size(), o.valores.size());
    }
}

// Captions are compared character by character, including blanks and the kind of dash, so tidying
// up a text in the catalogue breaks this test. The sources here mostly omit the last group, which
// the table above writes out.
TEST(CatalogoCO, Source_alone_captions_are_exact)
{
    const Oferta o = PorFonte("SE", "2026", "1.722");
    // An assertion that ends the test, because the lines below index the list and would run past
    // its end if items were missing. Ten is item 0 plus 2301 to 2309.
    ASSERT_EQ(o.legendas.size(), 10);
    EXPECT_EQ(o.legendas[0], kNaoSeAplica);
    EXPECT_EQ(o.legendas[1], "2301-Identificação das despesas com implementação e expansão de matrículas da educação "
                             "profissional técnica de nível médio – Propag");
    // The blank after Propag belongs to the expected text of 2304 and 2309, whereas 2301 ends
    // without one.
    EXPECT_EQ(o.legendas[4], "2304-Identificação dos investimentos em adaptação às mudanças climáticas – Propag ");
    EXPECT_EQ(o.legendas[9], "2309-Identificação dos investimentos em segurança pública – Propag ");
    // With entity type 8 the order is 0, 1001, 1002, then ten codes starting with 1 and ten
    // starting with 2. That puts 1111 at index 3, 1151 at 3 + 9 = 12 and 2111 at 13.
    const Oferta rpps = PorFonte("SE", "2022", "1.500.1001", 8);
    EXPECT_EQ(rpps.legendas[1], "1001-Identificação das despesas com manutenção e desenvolvimento do ensino");
    EXPECT_EQ(rpps.legendas[3],
              "1111-Benefícios previdenciários - Poder Executivo – Fundo em Capitalização (Plano Previdenciário)");
    // This caption has a plain hyphen before Fundo, where the one for 1111 has a longer dash.
    EXPECT_EQ(rpps.legendas[12],
              "1151-Benefícios previdenciários - Defensoria Pública - Fundo em Capitalização (Plano Previdenciário)");
    EXPECT_EQ(rpps.legendas[13],
              "2111-Benefícios previdenciários - Poder Executivo - Fundo em Repartição (Plano Financeiro)");
    // In the 2025 list 3130 and 3140 come before the state codes, so 3130 is at index 5 and 3211
    // at index 8.
    const Oferta estados = PorFonte("SE", "2025", "1.999");
    EXPECT_EQ(estados.legendas[5], "3130-Transf.União Emenda Parlam. comissão");
    EXPECT_EQ(estados.legendas[8], "3211-Transf.Estados Emenda Parlam. individual-Calamidade Pública");
    EXPECT_EQ(PorFonte("SE", "2025", "1.545").legendas[1],
              "5001-Identificação das receitas de compensação de precatórios com dívida ativa - Art. 105 ADCT - CF, "
              "de 1988.");
    // No blank follows the hyphen before Militares, and the closing full stop is part of the
    // caption.
    EXPECT_EQ(PorFonte("SE", "2025", "1.802").legendas[1], "2211-Benefícios previdenciários -Militares SPSM.");
}

// For source 1.500 the first group of the functional code picks the answer: 12 gives 1001, 10
// gives 1002, and 04 leaves only item 0 with a false result. Source 1.718 accepts 12 but not 10.
// The start years also differ from the source-alone operation: 1.722 offers its codes here in
// 2025, there not until 2026.
TEST(CatalogoCO, Expense_rules)
{
    struct Caso {
        const char* ano;
        const char* fonte;
        const char* funcional;
        bool resultado;
        // Item 0 is not guaranteed: 1.722 in 2025 lists 2301 to 2309 without it, and in 2024 the
        // list is empty.
        QStringList valores;
    } casos[] = {
        {"2023", "1.500", "12.361", true, Codigos("0 1001")},
        {"2023", "1.500", "10.301", true, Codigos("0 1002")},
        {"2023", "1.500", "04.122", false, Codigos("0")},
        {"2024", "1.722", "12.361", false, {}},
        {"2025", "1.722", "12.361", true, Codigos("2301 2302 2303 2304 2305 2306 2307 2308 2309")},
        {"2023", "1.718", "12.361", true, Codigos("0 1001")},
        {"2023", "1.718", "10.301", false, Codigos("0")},
        {"2022", "1.711", "04.122", true, Codigos("0 1001 1002 3110 3111 3120 3121")},
        {"2024", "1.711", "04.122", true, Codigos("0 1001 1002 3101 3110 3111 3120 3121 3210 3211 3220 3221")},
        {"2025", "1.546", "12.361", true, Codigos("0 1070")},
        {"2026", "1.540", "12.361", true, Codigos("0 1070 1071 1072")},
        {"2022", "1.801", "09.272", true, Codigos("0 2111 2121")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ano) + " " + c.fonte + " " + c.funcional);
        // The nature stays fixed, so a difference between rows can come only from the exercise,
        // the source or the functional code.
        const Oferta o = PorNatureza("SE", c.ano, c.fonte, "D", c.funcional, "3.3.90.39");
        EXPECT_EQ(o.resultado, c.resultado);
        EXPECT_EQ(o.valores, c.valores);
    }
    // The expense caption of 3211 has no blanks around the hyphen.
    EXPECT_EQ(PorNatureza("SE", "2023", "1.999", "D", "04.122", "3.3.90.39").legendas.at(6),
              "3211-Transf.Estados Emenda Parlam. individual-Calamidade Pública");
}

TEST(CatalogoCO, Revenue_rules)
{
    struct Caso {
        const char* uf;
        const char* ano;
        const char* fonte;
        const char* natureza;
        int tipoEmpresa;
        // There is no result column; the loop derives the expected result from the length of this
        // list.
        QStringList valores;
    } casos[] = {
        // Revenue of a federal transfer (1.3.2.1) in group 700: the federal amendment codes.
        {"SE", "2023", "1.700", "1.3.2.1.01.1.1", 1, Codigos("0 3110 3111 3120 3121")},
        // Taxes in group 500: education and health.
        {"SE", "2022", "1.500", "1.1.1.2.50.0.1", 1, Codigos("0 1001 1002")},
        {"SE", "2024", "1.500", "1.1.1.2.50.0.1", 1, Codigos("0 1001 1002 1010")},
        {"SE", "2022", "1.718", "1.7.1.9.61.0.1", 1, Codigos("0 1001")},
        {"SE", "2022", "1.502", "1.7.1.9.61.0.1", 1, Codigos("0 1001 1002")},
        // The pension fund: capitalised plan in the chain's last branch, and the financial plan.
        {"SE", "2022", "1.500", "1.2.1.0.01.0.1", 8, Codigos("0 1111 1121 2111 2121")},
        {"SE", "2022", "1.800", "1.2.1.0.01.0.1", 1, Codigos("0 1111 1121")},
        // Fundeb transfers: 1070 from rule R10 and again from R12 from 2025 (not deduplicated).
        {"SE", "2022", "1.540", "1.7.1.5.50.0.1", 1, Codigos("0 1070")},
        {"SE", "2025", "1.540", "1.3.2.1.00.1.1", 1, Codigos("0 1070 1070")},
        // State rules.
        {"MS", "2024", "1.500", "1.9.2.2.99.0.1", 1, Codigos("0 1002 1010")},
        {"SE", "2024", "1.500", "1.9.2.2.99.0.1", 1, Codigos("0 1010")},
        {"MS", "2024", "1.660", "1.9.2.2.10.0.1", 1, Codigos("0 3110")},
        {"MS", "2025", "1.660", "1.9.2.2.01.1.1", 1, Codigos("0 3101 3110 3111 3120 3121 3130 3140")},
        {"RN", "2025", "1.500", "1.9.2.2.99.0.1", 1, Codigos("0 1002 1010")},
        // State amendments with the revenue caption of 3211.
        {"SE", "2023", "1.999", "1.7.2.1.01.1.1", 1, Codigos("0 3210 3211 3220 3221")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " " + c.ano + " " + c.fonte + " " + c.natureza);
        const Oferta o = PorNatureza(c.uf, c.ano, c.fonte, "R", "", c.natureza, c.tipoEmpresa);
        EXPECT_EQ(o.valores, c.valores);
        // True is expected once a code stands beside item 0: "0 1010" has two entries, so it gives
        // true, while a lone "0" would give false.
        EXPECT_EQ(o.resultado, c.valores.size() > 1);
    }
    // Index 2 follows 0 and 3210. The revenue caption has blanks around the last hyphen and the
    // expense caption does not, so the two rules cannot share one text for 3211.
    EXPECT_EQ(PorNatureza("SE", "2023", "1.999", "R", "", "1.7.2.1.01.1.1").legendas.at(2),
              "3211-Transf.Estados Emenda Parlam. individual - Calamidade Pública");
}

// Before 2022 the place of item 0 depends on the source group: last for 1.410 and 1.420, first for
// 1.940 and 1.100, and absent for 1.550.
TEST(CatalogoCO, Source_and_nature_before_2022)
{
    const Oferta g410 = PorNatureza("SE", "2021", "1.410", "R", "", "1.2.1.0");
    EXPECT_TRUE(g410.resultado);
    // Code 1111 has a different caption from 2022 on, so a caption cannot be looked up by code
    // alone; the exercise matters too.
    EXPECT_EQ(g410.legendas, QStringList({"1111-Plano Previdênciario - Poder Executivo",
                                          "1121-Plano Previdênciario - Poder Legislativo",
                                          "1123-Plano Previdênciario - Tribunal de Contas dos Municípios", kNaoSeAplica}));
    EXPECT_EQ(g410.valores, Codigos("1111 1121 1123 0"));
    EXPECT_EQ(PorNatureza("SE", "2021", "1.420", "D", "", "3.1.90").legendas,
              QStringList({"2111-Plano Financeiro - Poder Executivo", "2121-Plano Financeiro - Poder Legislativo",
                           "2123-Plano Financeiro - Tribunal de Contas dos Municípios", kNaoSeAplica}));
    EXPECT_EQ(PorNatureza("SE", "2021", "1.550", "D", "", "").valores, Codigos("3110"));
    EXPECT_EQ(PorNatureza("SE", "2021", "1.940", "D", "", "").valores, Codigos("0 3110 3120"));
    // Kind "X" still gets codes in 2020, whereas from 2022 a kind other than D or R gets none.
    EXPECT_EQ(PorNatureza("SE", "2020", "1.100", "X", "", "").valores, Codigos("0 3110 3120"));
    const Oferta g97 = PorNatureza("SE", "2021", "1.975", "R", "", "");
    EXPECT_FALSE(g97.resultado);
    EXPECT_TRUE(g97.valores.isEmpty());
}

TEST(CatalogoCO, Other_nature_kind_from_2022_offers_nothing)
{
    TComboValores combo;
    // The old entry makes clearing visible: an empty list afterwards proves that the operation
    // emptied it before finding no rule.
    combo.Items = QStringList{"velho"};
    auto p = Servico("SE", "2022");
    EXPECT_FALSE(p->CarregaCOFonteNatureza(&combo, "1.500", "X", "12", "3.3", 1));
    EXPECT_TRUE(combo.Items.isEmpty());
    // The kind is compared with its case, so "r" does not count as revenue.
    EXPECT_FALSE(p->CarregaCOFonteNatureza(&combo, "1.500", "r", "12", "3.3", 1));
}

// These inputs must be turned down before the list is cleared, unlike an unknown nature kind,
// which empties it. The old entry therefore has to survive every call.
TEST(CatalogoCO, Empty_source_and_failures_leave_the_list)
{
    TComboValores combo;
    combo.Items = QStringList{"velho"};
    // Blanks and dots alone count as an empty source.
    EXPECT_FALSE(Servico("SE", "2022")->CarregaCOFonte(&combo, QStringLiteral(" . "), 1));
    EXPECT_FALSE(Servico("SE", "2022")->CarregaCOFonteNatureza(&combo, QString(), "R", "", "1.1", 1));
    EXPECT_EQ(combo.Items, QStringList{"velho"});
    // A non-numeric exercise is caught: False, nothing filled.
    EXPECT_FALSE(Servico("SE", "20x2")->CarregaCOFonte(&combo, QStringLiteral("1.500"), 1));
    EXPECT_EQ(combo.Items, QStringList{"velho"});
    EXPECT_FALSE(Servico("SE", "20x2")->CarregaCOFonteNatureza(&combo, "1.500", "R", "", "1.1", 1));
}

// The class of the object passed in decides what is filled, and the result does not depend on it:
// an object that is left untouched still yields true.
TEST(CatalogoCO, Lists_it_fills)
{
    auto p = Servico("SE", "2022");
    // A plain combo: captions, for the source alone only.
    TComboTexto texto;
    EXPECT_TRUE(p->CarregaCOFonte(&texto, "1.500", 1));
    // Three captions, for 0, 1001 and 1002.
    EXPECT_EQ(texto.Items.size(), 3);
    EXPECT_EQ(texto.Items[0], kNaoSeAplica);
    TComboTexto intocado;
    intocado.Items = QStringList{"velho"};
    EXPECT_TRUE(p->CarregaCOFonteNatureza(&intocado, "1.500", "D", "12", "3.3", 1));
    EXPECT_EQ(intocado.Items, QStringList{"velho"});
    // A list of texts: the codes, for the source and nature only.
    TListaTextos linhas;
    EXPECT_TRUE(p->CarregaCOFonteNatureza(&linhas, "1.500", "D", "12", "3.3", 1));
    EXPECT_EQ(linhas.Linhas, Codigos("0 1001"));
    TListaTextos semNatureza;
    // Only the list matters here, so the result is not looked at.
    p->CarregaCOFonte(&semNatureza, "1.500", 1);
    EXPECT_TRUE(semNatureza.Linhas.isEmpty());
    // A grid: the pick list of the first tracking-code column (field name in any case).
    TGradeColunas grade;
    // Two columns match when case is ignored. The first takes the captions; the second keeps its
    // old entry, which shows that the search stops at the first match.
    grade.Colunas = {{"FONTE_STN", {}}, {"compfr_stn", {}}, {"COMPFR_STN", {"velho"}}};
    EXPECT_TRUE(p->CarregaCOFonte(&grade, "1.500", 1));
    EXPECT_TRUE(grade.Colunas[0].PickList.isEmpty());
    EXPECT_EQ(grade.Colunas[1].PickList.size(), 3);
    EXPECT_EQ(grade.Colunas[2].PickList, QStringList{"velho"});
    // The description column serves the source-and-nature operation only.
    TGradeColunas descricao;
    descricao.Colunas = {{"DESC_COMPFR_STN", {}}};
    p->CarregaCOFonte(&descricao, "1.500", 1);
    EXPECT_TRUE(descricao.Colunas[0].PickList.isEmpty());
    // Functional code 10 leads to 1002, and this column takes captions rather than bare codes.
    p->CarregaCOFonteNatureza(&descricao, "1.500", "D", "10", "3.3", 1);
    EXPECT_EQ(descricao.Colunas[0].PickList,
              QStringList({kNaoSeAplica, "1002-Identificação das despesas com ações e serviços públicos de saúde"}));
    // Any other object is left alone; the answer is still given.
    QObject outro;
    EXPECT_TRUE(p->CarregaCOFonte(&outro, "1.500", 1));
    // A null target is accepted, so a caller can ask for the answer alone.
    EXPECT_TRUE(p->CarregaCOFonte(nullptr, "1.500", 1));
}

} // namespace
