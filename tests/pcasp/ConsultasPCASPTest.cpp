// The look-ups that the rules answer without a database: revenue levels and masks, the source
// mask, sub-detail widths, the modality and element test, the national source code and the
// detailed chart.
#include "ServicoTeste.h"

#include <gtest/gtest.h>

namespace {

// The rows sit on both sides of each change: MS goes from 8 levels in 2020 to 10 in 2021, TO has
// 11 under either structure, and GO with the first flag set moves from 8 in 2018 to 9 in 2019.
TEST(ConsultasPCASP, Revenue_levels_by_structure_state_and_exercise)
{
    struct Caso {
        const char* uf;
        const char* ano;
        // Overrides the state's defaults for one row. GO in 2025 with all flags N stays at 8,
        // while GO in 2019 with the first flag S answers 9, as ES does.
        std::optional<std::array<QString, 3>> flags;
        int niveis;
    } casos[] = {
        // 2018 structure.
        {"RS", "2019", std::nullopt, 11}, {"AL", "2025", std::nullopt, 11}, {"TO", "2019", std::nullopt, 11},
        {"BA", "2018", std::nullopt, 10},
        {"MS", "2020", std::nullopt, 8},  {"MS", "2021", std::nullopt, 10},
        {"AC", "2018", std::nullopt, 9},  {"RN", "2025", std::nullopt, 9},
        // The revenue state decides for SP, RJ, ES and MA from 2019.
        {"GO", "2019", Flags("S", "N", "S"), 9}, {"GO", "2018", Flags("S", "N", "S"), 8},
        {"GO", "2025", Flags("N", "N", "N"), 8}, {"RJ", "2024", std::nullopt, 9}, {"ES", "2019", std::nullopt, 9},
        // Earlier structure (before 2018, and TO in 2018).
        {"TO", "2018", std::nullopt, 11}, {"AL", "2017", std::nullopt, 11},
        {"RO", "2017", std::nullopt, 10}, {"RS", "2015", std::nullopt, 10},
        {"PR", "2017", std::nullopt, 9},
        {"MT", "2017", std::nullopt, 8},  {"PA", "2016", std::nullopt, 8}, {"AC", "2017", std::nullopt, 8},
        {"GO", "2017", Flags("S", "N", "S"), 7}, {"SP", "2016", std::nullopt, 7},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " " + c.ano);
        EXPECT_EQ(Servico(QString::fromLatin1(c.uf), QString::fromLatin1(c.ano), c.flags)->GetNiveisReceita(), c.niveis);
    }
}

// The mask follows from the level count: the leading 0000 stands for four levels and each further
// group for one. MT in 2017 has four more groups, 4 + 4 = 8 levels, and PR has five, giving 9.
// With equal counts the group widths still depend on the structure, as RS in 2025 and TO in 2018
// show.
TEST(ConsultasPCASP, Revenue_masks_by_level_count)
{
    struct Caso {
        const char* uf;
        const char* ano;
        // Each doubled backslash in the source is a single one in the string compared.
        const char* mascara;
    } casos[] = {
        {"RS", "2025", "0000\\.00\\.0\\.0\\.00\\.00\\.00\\.00;1;_"},
        {"BA", "2025", "0000\\.00\\.0\\.0\\.00\\.00\\.00;1;_"},
        {"CE", "2025", "0000\\.00\\.0\\.0\\.00\\.00;1;_"},
        {"SC", "2025", "0000\\.00\\.0\\.0\\.00;1;_"},
        {"TO", "2018", "0000\\.00\\.00\\.00\\.00\\.00\\.00\\.00;1;_"},
        {"RO", "2017", "0000\\.00\\.00\\.00\\.00\\.00\\.00;1;_"},
        {"PR", "2017", "0000\\.00\\.00\\.00\\.00\\.00;1;_"},
        {"MT", "2017", "0000\\.00\\.00\\.00\\.00;1;_"},
        {"SC", "2017", "0000\\.00\\.00\\.00;1;_"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Servico(QString::fromLatin1(c.uf), QString::fromLatin1(c.ano))->GetMascaraReceita(),
                  QString::fromLatin1(c.mascara))
            << c.uf << c.ano;
}

// The years are the edges of the period with the longer mask: 2018 and 2022 lie just outside it,
// 2019 and 2021 are its first and last.
TEST(ConsultasPCASP, Source_mask_by_exercise)
{
    for (const auto& [ano, mascara] : {std::pair{"2018", "9.999;1;"}, {"2019", "9.999.9999;1;"},
                                       {"2021", "9.999.9999;1;"}, {"2022", "9.999;1;"}})
        EXPECT_EQ(Servico("SE", ano)->GetMascaraFonte(), QString::fromLatin1(mascara)) << ano;
    // A non-numeric exercise reaches the caller as an exception here, whereas the catalogue
    // operations catch it and return false.
    EXPECT_THROW(Servico("SE", "ano")->GetMascaraFonte(), std::invalid_argument);
}

// The state comes from the argument and not from the service, so one SE service can answer for all
// of them.
TEST(ConsultasPCASP, Sub_detail_width_of_the_state_asked)
{
    auto p = Servico("SE", "2025");
    // Keyed by the expected width. The lower-case "to" checks that case is ignored.
    const std::map<int, QStringList> larguras = {
        {8, {"AL", "TO", "to"}}, {6, {"RO", "RS"}}, {4, {"MT", "PA", "PR"}},
        {2, {"AC", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "PB", "PE", "PI", "RJ", "RN", "RR",
             "SC", "SE", "SP"}}};
    for (const auto& [largura, ufs] : larguras)
        for (const QString& uf : ufs)
            EXPECT_EQ(p->GetTamanhoSubdesdobro(uf), largura) << uf.toStdString();
    // An unknown state raises an error instead of falling back on a default width.
    EXPECT_THROW(p->GetTamanhoSubdesdobro(QStringLiteral("XX")), EPCASP);
}

TEST(ConsultasPCASP, Modality_and_element_test)
{
    struct Caso {
        const char* uf;
        const char* ano;
        const char* catec;
        bool esperado;
    } casos[] = {
        {"SE", "2025", "3.3.90.30", true},     {"SE", "2025", "3.3.71.30", false}, {"SE", "2025", "3.3.50.30", false},
        {"SE", "2025", "3.3.91.30.01", true},  {"SE", "2025", "3.3.90.32", false}, {"MT", "2020", "3.3.90.32", true},
        {"MT", "2019", "3.3.90.32", false},    {"MT", "2025", "3.3.71.32", false}, {"SE", "2025", "3.3.90.39", false},
        {"SE", "2025", "3", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Servico(QString::fromLatin1(c.uf), QString::fromLatin1(c.ano))
                      ->TestaModalidadeElemento(QString::fromLatin1(c.catec)),
                  c.esperado)
            << c.uf << c.ano << c.catec;
}

// Both years are asked for the same state, so the change can come only from the exercise. The
// second list stays false even in 2025.
TEST(ConsultasPCASP, National_source_code_by_chart_state_from_2022)
{
    for (const char* uf : {"AL", "CE", "ES", "GO", "MA", "MG", "MS", "MT", "PA", "PB", "PI", "PR", "RJ", "RO", "RR",
                           "RS", "SP", "TO"}) {
        EXPECT_FALSE(Servico(QString::fromLatin1(uf), "2021")->UtilizaFonteSTN()) << uf;
        EXPECT_TRUE(Servico(QString::fromLatin1(uf), "2022")->UtilizaFonteSTN()) << uf;
    }
    for (const char* uf : {"AC", "AM", "AP", "BA", "DF", "PE", "RN", "SC", "SE"})
        EXPECT_FALSE(Servico(QString::fromLatin1(uf), "2025")->UtilizaFonteSTN()) << uf;
    // The chart state decides: PE on the standard chart answers as SP does.
    EXPECT_TRUE(Servico("PE", "2025", Flags("N", "N", "S"))->UtilizaFonteSTN());
    // GO stays true with its third flag at N, because it then answers for itself and is in the
    // first list.
    EXPECT_TRUE(Servico("GO", "2025", Flags("N", "N", "N"))->UtilizaFonteSTN());
}

TEST(ConsultasPCASP, Detailed_chart_needs_the_chart_in_use_and_one_of_seven_states)
{
    // Builds the service directly so that the start year can be set on the data access. With 2014
    // the chart is already in use in 2025, which leaves the state as the only thing that varies.
    auto comPcasp = [](const char* uf) {
        auto acesso = std::make_shared<FakeDataAccess>();
        acesso->exercInicial = QStringLiteral("2014");
        return std::make_unique<TPCASP>(QString::fromLatin1(uf), QStringLiteral("2025"), acesso, -1);
    };
    for (const char* uf : {"PR", "TO", "RO", "MT", "AL", "RS", "PA"})
        EXPECT_TRUE(comPcasp(uf)->UtilizaPcaspDetalhado()) << uf;
    // The chart is in use for these as well, so the false answer comes from the state alone.
    for (const char* uf : {"SE", "MS", "SP"})
        EXPECT_FALSE(comPcasp(uf)->UtilizaPcaspDetalhado()) << uf;
    auto antes = std::make_shared<FakeDataAccess>();
    // RS is one of the seven states, but a start in 2026 is later than exercise 2025, so the first
    // condition fails.
    antes->exercInicial = QStringLiteral("2026");
    EXPECT_FALSE(TPCASP(QStringLiteral("RS"), QStringLiteral("2025"), antes, -1).UtilizaPcaspDetalhado());
}

} // namespace
