// The spending-limit and resource filters without a database: the golden conditions of every
// category by exercise band, state and aliases, the texts the rules give word for word, and the
// category lists (fill, collect, one category).
#include "ServicoTeste.h"

#include "pcasp/ListasPCASP.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace {

// Each of the four exercises gives a different text for some category. Code 2 of the limits list
// has four source tests in 2020 and six in 2021, and code 5 accepts any first character of the
// source in 2019 but only '1' from 2020. Dropping a year would leave its band without golden
// texts.
const char* const kAnos[] = {"2019", "2020", "2021", "2022"};
// States with rules of their own in the COVID-19 conditions, and one without.
const char* const kUFsCovid[] = {"MT", "RS", "SP", "RN", "SE"};

using Operacao = std::function<QString(TPCASP&, int codigo)>;

// A category code needs no list or panel, so the object passed is null. A lista of 0 asks the
// COVID-19 list and any other value asks the limits list.
QString Filtro(TPCASP& p, const QString& alias, int lista, int codigo)
{
    // The starting text makes an untouched output visible: a call that returned without writing f
    // would give back "<antes>" and fail a comparison with the empty text.
    QString f = QStringLiteral("<antes>");
    if (lista == 0)
        p.CarregaFiltroCovidEmendas(alias, static_cast<quint8>(codigo), nullptr, f);
    else
        p.CarregaFiltroLimites(alias, static_cast<quint8>(codigo), nullptr, f);
    return f;
}

QString Detalhado(TPCASP& p, const QString& a, const QString& b, int codigo)
{
    QString f = QStringLiteral("<antes>");
    p.CarregaFiltroLimitesDetalhado(a, b, static_cast<quint8>(codigo), nullptr, f);
    return f;
}

// The COVID-19 condition is reached under three numbers, one in each list, and it is the only one
// recorded for every state in kUFsCovid. A category that gains state rules has to be added here,
// or the golden test goes on recording it for SE alone.
bool DependeDoEstado(const char* lista, int codigo)
{
    return (QLatin1String(lista) == QLatin1String("COV") && codigo == 0)
           || (QLatin1String(lista) == QLatin1String("LIM") && codigo == 4)
           || (QLatin1String(lista) == QLatin1String("DET") && codigo == 10);
}

// One exercise yields 99 texts: 7 from COV (code 0 for five states, two codes for SE), 12 from LIM
// (code 4 for five states, seven codes for SE) and 80 from DET (20 state and code pairs, each with
// four alias pairs). The four exercises give 396.
TEST(FiltrosLimites, Golden_conditions_by_category_exercise_band_state_and_aliases)
{
    Golden golden(QStringLiteral("filtros.txt"));
    for (const char* ano : kAnos) {
        for (const char* uf : kUFsCovid) {
            auto p = Servico(QString::fromLatin1(uf), QString::fromLatin1(ano));
            for (int codigo = 0; codigo <= 2; ++codigo) {
                // SE stands for all states where the state makes no difference, so the same text
                // is not recorded five times under different keys.
                if (!DependeDoEstado("COV", codigo) && QLatin1String(uf) != QLatin1String("SE"))
                    continue;
                golden.Confere(QStringLiteral("COV%1 %2 %3 A").arg(codigo).arg(ano, uf), Filtro(*p, "A", 0, codigo));
            }
            for (int codigo = 0; codigo <= 7; ++codigo) {
                if (!DependeDoEstado("LIM", codigo) && QLatin1String(uf) != QLatin1String("SE"))
                    continue;
                golden.Confere(QStringLiteral("LIM%1 %2 %3 A").arg(codigo).arg(ano, uf), Filtro(*p, "A", 1, codigo));
            }
            for (int codigo = 0; codigo <= 15; ++codigo) {
                if (!DependeDoEstado("DET", codigo) && QLatin1String(uf) != QLatin1String("SE"))
                    continue;
                // Only the first pair names its type and the others take it from there. The two
                // aliases are written side by side in the key, which stays unique because they
                // differ: "A" with an empty second alias ends in A, an empty first alias with "B"
                // ends in B.
                for (const auto& [a, b] : {std::pair{"A", "B"}, {"A", ""}, {"", "B"}, {"", ""}})
                    golden.Confere(QStringLiteral("DET%1 %2 %3 %4%5").arg(codigo).arg(ano, uf, a, b),
                                   Detalhado(*p, a, b, codigo));
            }
        }
    }
}

TEST(FiltrosLimites, Golden_unearmarked_resources_of_every_state)
{
    Golden golden(QStringLiteral("recurso_livre.txt"));
    for (const char* uf : {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                           "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"}) {
        // Declared inside the loop so that every state starts from the marker text. A state
        // without a condition has to clear it, and cannot inherit the text of the state before.
        QString f = QStringLiteral("<antes>");
        Servico(QString::fromLatin1(uf), QStringLiteral("2025"))->GetFiltroRecursoLivre(QStringLiteral("D"), f);
        golden.Confere(QString::fromLatin1(uf), f);
    }
}

TEST(FiltrosLimites, Texts_as_the_rules_give_them)
{
    auto p22 = Servico("SE", "2022");
    // The whole text is compared, with its parentheses and the letter case of the column names. In
    // LIKE the '_' stands for exactly one character, so '_.500%' takes 1.500 and 2.500 alike,
    // while the '1.500%' of code 5 takes only the first.
    EXPECT_EQ(Filtro(*p22, "A", 1, 0),
              "((((A.FONTE_STN LIKE '_.500%') OR (A.FONTE_STN LIKE '_.502%') OR (A.FONTE_STN LIKE '_.503%')) AND "
              "A.COMPFR_STN = '1001'))");
    EXPECT_EQ(Filtro(*p22, "A", 1, 2), "((A.FONTE_STN LIKE '_.54%' AND A.COMPFR_STN = '1070'))");
    // Codes 2 and 3 divide the same '_.54%' sources by CO 1070. The COALESCE puts rows with a null
    // CO on this side; a bare comparison with null would be unknown and would drop them from both
    // categories.
    EXPECT_EQ(Filtro(*p22, "A", 1, 3), "((A.FONTE_STN LIKE '_.54%' AND COALESCE(A.COMPFR_STN,0) <> 1070))");
    // Health from own resources from 2022: the CO test covers the three sources (parenthesised whole).
    EXPECT_EQ(Filtro(*p22, "A", 1, 5),
              "((((A.fonte_stn like '1.500%') or (A.fonte_stn like '1.502%') or (A.fonte_stn like '1.503%')) AND "
              "COALESCE(A.COMPFR_STN,0) = 1002))");
    EXPECT_EQ(Filtro(*p22, "A", 1, 7),
              "((A.CONTA IS NOT NULL and (A.fonte_stn like '_.50_%' OR A.fonte_stn like '_.880%') and "
              "coalesce(A.compfr_stn, '0') = '0'))");
    EXPECT_EQ(Filtro(*p22, "A", 0, 1), "((A.compfr_stn = '3110'))");
    EXPECT_EQ(Filtro(*p22, "A", 0, 2), "((A.compfr_stn = '3120'))");
    auto mt22 = Servico("MT", "2022");
    // MT adds its own FONRO numbers to the tests on sources 602 and 603, all joined by OR, so a
    // row needs to meet just one of them.
    EXPECT_EQ(Filtro(*mt22, "A", 1, 4),
              "((((A.FONRO IN (72000,73000,74000,75000,76000,77000,80000))) OR A.FONTE_STN LIKE '_.602%' OR "
              "A.FONTE_STN LIKE '_.603%'))");
    auto p20 = Servico("SE", "2020");
    EXPECT_EQ(Filtro(*p20, "A", 1, 2),
              "(((A.FONTE_STN LIKE '_.112%') OR (A.FONTE_STN LIKE '_.114%') OR (A.FONTE_STN LIKE '_.116.0060%') OR "
              "(A.FONTE_STN LIKE '_.117.0060%')))");
    EXPECT_EQ(Filtro(*p20, "A", 1, 5),
              "(((A.fonte_stn like '1.211%') or (A.fonte_stn like '1.001%' and A.tipo_msc = 'SD')))");
    EXPECT_EQ(Filtro(*Servico("SE", "2021"), "A", 1, 5),
              "(((A.fonte_stn like '1.211%') or (A.fonte_stn like '1.001%' and A.tipo_msc = 'SD')))");
    // The exercise before the 2020 band: the first character of the source is free, so 2.211
    // counts here and no longer does in the 2020 and 2021 texts above.
    EXPECT_EQ(Filtro(*Servico("SE", "2019"), "A", 1, 5),
              "(((A.fonte_stn like '_.211%') or (A.fonte_stn like '_.001%' and A.tipo_msc = 'SD')))");
    // The COVID-19 resource codes of a state without rules of its own.
    EXPECT_EQ(Filtro(*p20, "X", 0, 0),
              "((exists (select z.vingrupo from vincodigo z where z.vingrupo = X.vingrupo and z.vincodigo = "
              "X.vincodigo and upper(filtropadrao) = 'COVID19')))");
    auto go = Servico("GO", "2025");
    QString livre;
    go->GetFiltroRecursoLivre(QStringLiteral("T"), livre);
    EXPECT_EQ(livre, " ((CAST(T.FONCODIGO AS INTEGER) IN (0,5,16,17,89)) OR  (CAST(T.FONCODIGO AS INTEGER) IN "
                     "(90,91,92,93) AND T.VINGRUPO IN ('024','028','032'))) ");
    // livre still holds the GO text at this point, so the empty result also shows that a state
    // without a condition overwrites the output.
    Servico("PE", "2025")->GetFiltroRecursoLivre(QStringLiteral("T"), livre);
    EXPECT_EQ(livre, QString());
    Servico("BA", "2025")->GetFiltroRecursoLivre(QStringLiteral("T"), livre);
    EXPECT_EQ(livre, " ( CAST(T.FONCODIGO AS INTEGER) IN (0,01) ) ");
}

TEST(FiltrosLimites, Source_tests_change_at_the_exercise_bands)
{
    // Code 2 (Fundeb pay): four source tests up to 2020, six in 2021, group 54 with CO 1070 from 2022.
    EXPECT_EQ(Filtro(*Servico("SE", "2020"), "A", 1, 2).count(QLatin1String("LIKE")), 4);
    // The count is case-sensitive and works because this category writes LIKE in capitals.
    // Conditions written with a small "like", such as those of code 5, would count as zero.
    EXPECT_EQ(Filtro(*Servico("SE", "2021"), "A", 1, 2).count(QLatin1String("LIKE")), 6);
    EXPECT_TRUE(Filtro(*Servico("SE", "2021"), "A", 1, 2).contains(QLatin1String("'_.129.0060%'")));
    EXPECT_EQ(Filtro(*Servico("SE", "2021"), "A", 1, 3).count(QLatin1String("LIKE")), 6);
    // Code 0 of the detailed list with the second alias only: its side alone, no leading OR, and
    // without the ledger-account test of the missing first alias.
    const QString soB = Detalhado(*Servico("SE", "2022"), "", "B", 0);
    // BALCO is the ledger account of the first alias. With that alias empty, a remaining BALCO
    // test would refer to a table that the caller's query does not name.
    EXPECT_FALSE(soB.contains(QLatin1String("BALCO")));
    EXPECT_TRUE(soB.startsWith(QLatin1String("(((B.CFPRO_ANT LIKE '12.365%'")));
    const QString ambos = Detalhado(*Servico("SE", "2022"), "A", "B", 0);
    // With both aliases the second side is guarded by the account of the first one, A.BALCO LIKE
    // '3211%', and reads CFPRO_ANT, while the first side reads CFPRO.
    EXPECT_TRUE(ambos.contains(QLatin1String(") OR (A.BALCO LIKE '3211%' AND (B.CFPRO_ANT LIKE")));
    EXPECT_TRUE(ambos.startsWith(QLatin1String("(((A.CFPRO LIKE '12.365%'")));
    // Code 10 for a state without rules of its own uses only the second alias when it is given.
    const QString covid = Detalhado(*Servico("SE", "2022"), "A", "B", 10);
    EXPECT_TRUE(covid.contains(QLatin1String("B.vingrupo")));
    EXPECT_FALSE(covid.contains(QLatin1String("A.")));
    EXPECT_TRUE(covid.contains(QLatin1String("evcodigo")));
    // Neither alias: no condition.
    EXPECT_EQ(Detalhado(*Servico("SE", "2022"), "", "", 0), QString());
    // MT has COVID-19 rules of its own, so the case without aliases is checked for that branch
    // too.
    EXPECT_EQ(Detalhado(*Servico("MT", "2022"), "", "", 10), QString());
}

TEST(FiltrosLimites, A_code_without_a_condition_gives_the_empty_text)
{
    auto p = Servico("SE", "2024");
    for (int codigo : {5, 200})  // 3 and 4 are the collect and fill commands of the COVID list
        EXPECT_EQ(Filtro(*p, "A", 0, codigo), QString()) << codigo;
    // Codes 8 and 9 are the collect and fill commands of the limits list, and 16 and 17 those of
    // the detailed list. The codes tried here, 10 and 18, are the first ones past them.
    EXPECT_EQ(Filtro(*p, "A", 1, 10), QString());
    EXPECT_EQ(Detalhado(*p, "A", "B", 18), QString());
}

// Aliases are placed in the SQL text itself, where no bound parameter can stand for a name, so
// anything but an identifier raises EPCASP. The cases cover a first alias with punctuation, a
// second alias that is wrong beside a valid first one, and a name that starts with a digit.
TEST(FiltrosLimites, Aliases_must_be_identifiers)
{
    auto p = Servico("SE", "2024");
    QString f;
    EXPECT_THROW(p->CarregaFiltroLimites(QStringLiteral("A.x) OR (1=1"), 0, nullptr, f), EPCASP);
    EXPECT_THROW(p->CarregaFiltroLimitesDetalhado(QStringLiteral("A"), QStringLiteral("B;"), 0, nullptr, f), EPCASP);
    EXPECT_THROW(p->GetFiltroRecursoLivre(QStringLiteral("1A"), f), EPCASP);
    // Blanks around an alias are dropped; letters, digits, '_' and '$' are kept.
    EXPECT_EQ(Filtro(*p, " d_1$ ", 0, 1), "((d_1$.compfr_stn = '3110'))");
}

TEST(FiltrosLimites, Non_numeric_exercise_raises_only_when_a_condition_is_built)
{
    auto p = Servico("SE", "20x4");
    TListaMarcavel lista;
    QString f;
    // Filling comes first because it gives the list the eight unticked items that the collect call
    // then goes through. Neither call builds a category, so the exercise "20x4" is not converted
    // until the last call asks for category 0.
    EXPECT_NO_THROW(p->CarregaFiltroLimites(QStringLiteral("A"), 9, &lista, f));
    EXPECT_NO_THROW(p->CarregaFiltroLimites(QStringLiteral("A"), 8, &lista, f));  // nothing ticked
    EXPECT_THROW(p->CarregaFiltroLimites(QStringLiteral("A"), 0, nullptr, f), std::invalid_argument);
}

// ---- the category lists -------------------------------------------------------------------------

TEST(ListasDeCategorias, Fill_gives_the_captions_in_code_order)
{
    auto p = Servico("SE", "2024");
    QString f = QStringLiteral("<antes>");
    TListaMarcavel lista;
    // This item has to disappear. The count of three after the fill shows that the list is emptied
    // first and not extended.
    lista.Add(QStringLiteral("velho"));
    p->CarregaFiltroCovidEmendas(QStringLiteral("A"), 4, &lista, f);
    EXPECT_EQ(f, QString());
    ASSERT_EQ(lista.Count(), 3);
    EXPECT_EQ(lista.Itens[0].texto, "COVID-19");
    EXPECT_EQ(lista.Itens[1].texto, "Transf.União Emenda Parlam. individual");
    EXPECT_EQ(lista.Itens[2].texto, "Transf.União Emenda Parlam. bancada");

    p->CarregaFiltroLimites(QStringLiteral("A"), 9, &lista, f);
    QStringList textos;
    for (const auto& i : lista.Itens)
        textos << i.texto;
    EXPECT_EQ(textos, QStringList({"Ensino R.Próprios (25%)", "Ensino Vinculado (100%)", "Fundeb Magistério",
                                   "Fundeb Outros", "COVID-19", "Saúde R.Próprios (15%)", "Saúde Vínculado (100%)",
                                   "Recurso não Vinculado"}));

    p->CarregaFiltroLimitesDetalhado(QStringLiteral("A"), QStringLiteral("B"), 17, &lista, f);
    // An ASSERT, since the loop below indexes sixteen items and would read past the end of a
    // shorter list.
    ASSERT_EQ(lista.Count(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(lista.Itens[static_cast<size_t>(i)].texto, DescricaoLimiteDetalhado(i));
    // The odd spacing is part of the expected caption. The detailed list has no blank before
    // "(100%)" in the health item, while the limits list has one.
    EXPECT_EQ(lista.Itens[6].texto, "Fundeb Prof .Educação Básica - Fundamental");
    EXPECT_EQ(lista.Itens[12].texto, "Saúde Vínculado(100%)");
    // 16 and 17 are commands, not categories, so they have no caption, and neither does a negative
    // index.
    EXPECT_EQ(DescricaoLimiteDetalhado(16), QString());
    EXPECT_EQ(DescricaoLimiteDetalhado(17), QString());
    EXPECT_EQ(DescricaoLimiteDetalhado(-1), QString());
}

TEST(ListasDeCategorias, Panel_gets_one_box_a_category_with_its_code_as_tag)
{
    auto p = Servico("SE", "2024");
    TPainelMarcavel painel;
    auto* antigo = new QObject(&painel);
    // The QPointer turns null when its object is destroyed, so the test can ask about the old
    // child without touching freed memory.
    QPointer<QObject> vigia(antigo);
    QString f;
    p->CarregaFiltroLimites(QStringLiteral("A"), 9, &painel, f);
    EXPECT_TRUE(vigia.isNull());  // the old children are freed
    const QList<TCaixaMarcavel*> caixas = painel.Caixas();
    ASSERT_EQ(caixas.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(caixas[i]->Tag, i);
        EXPECT_FALSE(caixas[i]->Checked);
    }
    EXPECT_EQ(caixas[5]->Caption, "Saúde R.Próprios (15%)");

    // Ticked boxes give their categories, by tag; other children are ignored.
    caixas[5]->Checked = true;
    // Box 5 was ticked before box 1, yet the text expected below starts with category 1: the order
    // of the boxes decides, not the order of ticking.
    caixas[1]->Checked = true;
    new QObject(&painel);
    p->CarregaFiltroLimites(QStringLiteral("A"), 8, &painel, f);
    // A single category comes as "((X))". Taking one character off each end leaves "(X)", so two
    // categories join as "((X) OR (Y))" inside one outer pair.
    EXPECT_EQ(f, QStringLiteral("(") + Filtro(*p, "A", 1, 1).mid(1).chopped(1) + QStringLiteral(" OR ")
                     + Filtro(*p, "A", 1, 5).mid(1).chopped(1) + QStringLiteral(")"));
}

TEST(ListasDeCategorias, Collect_joins_the_ticked_categories_in_list_order)
{
    auto p = Servico("SE", "2022");
    TListaMarcavel lista;
    QString f = QStringLiteral("<antes>");
    // The fill has to come before the collect, because a ticked item is known only by its
    // position: item 1 is category 1 and item 2 is category 2.
    p->CarregaFiltroCovidEmendas(QStringLiteral("A"), 4, &lista, f);
    p->CarregaFiltroCovidEmendas(QStringLiteral("A"), 3, &lista, f);
    EXPECT_EQ(f, QString());  // nothing ticked: no parentheses
    lista.Itens[2].marcado = true;
    lista.Itens[1].marcado = true;
    p->CarregaFiltroCovidEmendas(QStringLiteral("A"), 3, &lista, f);
    EXPECT_EQ(f, "((A.compfr_stn = '3110') OR (A.compfr_stn = '3120'))");
    // A ticked item beyond the categories adds nothing.
    lista.Add(QStringLiteral("outro"));
    // Position 3 is also the number of the collect command, so a position used as a code without a
    // range check would name the command instead of a category.
    lista.Itens[3].marcado = true;
    p->CarregaFiltroCovidEmendas(QStringLiteral("A"), 3, &lista, f);
    EXPECT_EQ(f, "((A.compfr_stn = '3110') OR (A.compfr_stn = '3120'))");
}

TEST(ListasDeCategorias, Detailed_list_also_takes_a_list_of_codes)
{
    auto p = Servico("SE", "2022");
    TListaCodigos codigos;
    // The order of the codes is kept: 15 gives the '3120' condition first, then 14 gives '3110'.
    // The 16 is the collect command itself and 99 is no category, so neither adds a term.
    codigos.Codigos = {15, 14, 16, 99};
    QString f;
    p->CarregaFiltroLimitesDetalhado(QStringLiteral("A"), QString(), 16, &codigos, f);
    EXPECT_EQ(f, "((A.FUNCAO IS NOT NULL and A.compfr_stn = '3120') OR (A.FUNCAO IS NOT NULL and A.compfr_stn = '3110'))");
    // The other two lists do not read codes.
    p->CarregaFiltroLimites(QStringLiteral("A"), 8, &codigos, f);
    // f held the detailed condition before the call, so the empty text shows that an object of the
    // wrong kind still resets the output.
    EXPECT_EQ(f, QString());
    // Any other object is ignored.
    QObject outro;
    p->CarregaFiltroLimitesDetalhado(QStringLiteral("A"), QString(), 17, &outro, f);
    EXPECT_EQ(f, QString());
    // The fill command makes child boxes only in a panel; a plain QObject must not receive any.
    EXPECT_TRUE(outro.children().isEmpty());
}

} // namespace
