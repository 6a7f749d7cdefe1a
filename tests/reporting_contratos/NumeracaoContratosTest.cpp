// The numbering rules of contracts, terms and agreements as tables of cases.
#include "reporting/atos/NumeracaoContratos.h"

#include <gtest/gtest.h>

using namespace contratos;

namespace {

#define Q QStringLiteral

TEST(NumeracaoContratos, TermoGivesNumberAndYearFromItsFixedPositions)
{
    // An empty esperado means that the term must be refused.
    struct Caso {
        QString termo;
        std::optional<std::pair<qint64, qint64>> esperado;
    };
    // Characters 1-5 are the number, the sixth is a separator and the last two are the year, which
    // stays at two digits: "00003-24" gives 3 and 24, so a hyphen serves as well as a slash.
    // "2/25" fails because its slash falls inside the first five characters.
    const Caso casos[] = {
        {Q("00002/25"), std::pair{2, 25}}, {Q("00012/26"), std::pair{12, 26}}, {Q("00003-24"), std::pair{3, 24}},
        {Q("   7/25"), std::nullopt},      // characters 1-5 hold the slash
        {Q("    7/25"), std::pair{7, 25}}, // blanks before the number
        {Q("2/25"), std::nullopt},         {Q("0000A/25"), std::nullopt}, {Q("00002/2X"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.termo.toStdString());
        const auto t = LeTermo(c.termo);
        // Stops before esperado is dereferenced when only one side has a value.
        ASSERT_EQ(t.has_value(), c.esperado.has_value());
        if (t) {
            EXPECT_EQ(t->Numero, c.esperado->first);
            EXPECT_EQ(t->Ano, c.esperado->second);
        }
    }
}

TEST(NumeracaoContratos, TermsOfContractsAndTheirContract)
{
    // xml is the contract's own stored number, which wins over a composed one; superior is the
    // expected number of the contract without its term.
    struct Caso {
        bool apostila;
        QString xml;
        int ano;
        QString contratoNum, codigo;
        TTermo termo;
        QString contrato, superior;
    };
    // With no stored number, a contract of 2025 or 2026 is number and short year, and older ones
    // use codigo. Then comes A for an amendment or P for an apostila, and the term: "15/25" plus
    // "A" plus "2/25" gives "15/25A2/25". An amendment of a seven-character stored number drops
    // the term's year, as in "1234567A3"; with three or six characters it stays, and an apostila
    // keeps it even with seven.
    const Caso casos[] = {
        {false, QString(), 2025, Q("15"), Q("0015/2025"), {2, 25}, Q("15/25A2/25"), Q("15/25")},
        {true, QString(), 2026, Q("15"), Q("0015/2026"), {1, 26}, Q("15/26P1/26"), Q("15/26")},
        {false, Q("1234567"), 2024, Q("9"), Q("0009/2024"), {3, 24}, Q("1234567A3"), Q("1234567")},
        {false, Q("123"), 2024, Q("9"), Q("0009/2024"), {3, 24}, Q("123A3/24"), Q("123")},
        {false, Q("123456"), 2024, Q("9"), Q("0009/2024"), {3, 24}, Q("123456A3/24"), Q("123456")},
        {true, Q("1234567"), 2024, Q("9"), Q("0009/2024"), {4, 24}, Q("1234567P4/24"), Q("1234567")},
        // A contract of 2025 with a number of the first layout keeps it.
        {false, Q("88/2025"), 2025, Q("15"), Q("0015/2025"), {2, 25}, Q("88/2025A2"), Q("88/2025")},
        // Emptiness is tested untrimmed: blanks count as a number.
        {false, Q(" "), 2025, Q("15"), Q("0015/2025"), {2, 25}, Q(" A2/25"), Q(" ")},
        {false, QString(), 2023, Q("3"), Q("0003/2023"), {1, 23}, Q("0003/2023A1/23"), Q("0003/2023")},
        {true, QString(), 2023, Q("3"), Q("0003/2023"), {2, 23}, Q("0003/2023P2/23"), Q("0003/2023")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.contrato.toStdString());
        const TNumeroTermo n = NumeroTermo(c.apostila, c.xml, c.ano, c.contratoNum, c.codigo, c.termo);
        EXPECT_EQ(n.Contrato, c.contrato);
        EXPECT_EQ(n.ContratoSuperior, c.superior);
    }
}

TEST(NumeracaoContratos, ContractNumbersOfEachDocument)
{
    // regra picks the function under test; all four share the number and code below.
    struct Caso {
        const char* regra;
        QString xml;
        int ano;
        QString esperado;
    };
    // The XX makes it visible that codigo is taken over as it stands and not composed from the
    // year.
    const QString num = Q("12"), codigo = Q("0012/XX");
    // The rules differ on a stored number of blanks: contrato and medicao treat it as missing and
    // compose "12/25", while situacao keeps it. The publicacao rule ignores the stored number
    // altogether. Years before 2025 fall back to codigo in all four.
    const Caso casos[] = {
        {"contrato", QString(), 2025, Q("12/25")},
        {"contrato", Q(" \t"), 2026, Q("12/26")},
        {"contrato", QString(), 2024, codigo},
        {"contrato", Q("XML-9"), 2025, Q("XML-9")},
        {"situacao", Q(" "), 2025, Q(" ")},
        {"situacao", QString(), 2025, Q("12/25")},
        {"situacao", QString(), 2024, codigo},
        {"medicao", Q("XML-9"), 2025, Q("XML-9")},
        {"medicao", Q("  "), 2025, Q("12/25")},
        {"medicao", QString(), 2024, codigo},
        {"publicacao", Q("XML-9"), 2025, Q("12/25")},
        {"publicacao", Q("XML-9"), 2024, codigo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.regra) + " " + c.xml.toStdString() + " " + std::to_string(c.ano));
        // The std::string on one side makes == compare the text and not the pointers. Any name
        // other than the first three falls through to the publication rule.
        const QString r = c.regra == std::string("contrato")   ? NumeroContrato(c.xml, c.ano, num, codigo)
                        : c.regra == std::string("situacao")   ? NumeroContratoSituacao(c.xml, c.ano, num, codigo)
                        : c.regra == std::string("medicao")    ? NumeroContratoMedicao(c.xml, c.ano, num, codigo)
                                                               : NumeroContratoPublicacao(c.ano, num, codigo);
        EXPECT_EQ(r, c.esperado);
    }
    // The year comes from the term alone: "12" with term 3 of 26 gives "12A3/26".
    EXPECT_EQ(NumeroConvenioAditamento(Q("12"), {3, 26}), Q("12A3/26"));
    EXPECT_EQ(NumeroConvenioAditamento(Q("12"), {1, 25}), Q("12A1/25"));
}

} // namespace
