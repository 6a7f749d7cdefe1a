// The current-account text of an entry for each of the 19 layouts, built from rows in memory.
#include "reporting/contabil/EtalvorJsonRegistrosContabeisParcial.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {
// Checks the text SetCamposCC composes for a layout number and a fiscal year, comparing it
// character by character with strings worked out by hand. A test starts from the complete entry,
// overrides a few columns, turns the result into a row in memory and passes it to a composer built
// on null pointers, so no database takes part. Two results are watched together: the returned text
// and the list of messages. A valid entry must give its text and no message, an invalid one an
// empty text and the whole error block, and an unreadable contract year an exception.
#define Q QStringLiteral

using Valores = std::map<QString, QVariant>;

// Every column a layout may read, with the values of a complete entry.
Valores Completo()
{
    // The expected texts below derive from these values, so a change here has to be carried into
    // them. Some values are not copied as they stand: CODRE 1112500101 comes out as 11125001,
    // CDCATEC 3.3.90.39.99 as 339039, CDPROJATIV 2045 as 0045 and NDOC 45/2023 as 452023.
    return {
        {Q("LC_SEQUENCIA"), 4711},   {Q("CODRE"), Q("1112500101")}, {Q("FONINDUSO"), Q("1")},
        {Q("FONGRUPO"), Q("500")},   {Q("FONCODIGO"), Q("0001")},   {Q("TIPO_MOV"), Q("11")},
        {Q("UE"), Q("2")},           {Q("CDPROJATIV"), Q("2045")},  {Q("CDCATEC"), Q("3.3.90.39.99")},
        {Q("TIPOACAO"), Q("1")},     {Q("APENAS_ACAO"), Q("N")},    {Q("TIPO_RECURSO"), Q("3")},
        {Q("BANCO"), Q("1")},        {Q("AGENCIA"), Q("1234")},     {Q("DVAGENCIA"), Q("5")},
        {Q("CONTA_XML"), Q("1234")}, {Q("DVCONTA_XML"), Q("5")},    {Q("FORN_TIPO"), 1},
        {Q("FORN_IDENT"), Q("12345678000190")}, {Q("ANO_DOC"), Q("2023")}, {Q("NDOC"), Q("45/2023")},
        {Q("ORGAO_TIPO"), Q("3")},   {Q("DIVIDA_ANO"), Q("2020")},  {Q("DIVIDA"), Q("77")},
        {Q("ORIGEM"), Q("1")},       {Q("NATUREZA"), Q("2")},       {Q("ATO_ANO"), Q("2024")},
        {Q("NUMEROATO"), Q("123")},  {Q("ANO_CONTRATO"), Q("2025")}, {Q("NUMCONTRATO"), Q("000123")},
        {Q("CODCONTRIBUICAO"), Q("9")}, {Q("PROCESSO"), Q("555")},  {Q("CDFUNCAO"), Q("04")},
        {Q("CDSUBFUNCAO"), Q("122")}, {Q("TIPOATO"), Q("08")},      {Q("ANO_CONV"), Q("2022")},
        {Q("NUMCONV"), Q("88")},     {Q("EXERC_COMPET"), Q("2024")}, {Q("NOME"), Q("JOSE DA SILVA")},
    };
}

// Positions follow the map's key order, not the order in which the columns are written in the list
// above.
TRegistroEtalvor Linha(const Valores& v)
{
    auto colunas = std::make_shared<TRegistroEtalvor::Colunas>();
    std::vector<QVariant> valores;
    for (const auto& [nome, valor] : v) {
        // The size before the push is the index the value is about to take, so this insert has to
        // come before push_back; swapped, each name would point one place too far.
        colunas->insert(nome, static_cast<int>(valores.size()));
        valores.push_back(valor);
    }
    return TRegistroEtalvor::DaLinha(colunas, std::move(valores), Q("SEQUENCIA 4711"));
}

// Works on its own copy of the entry. A change replaces the value but never removes the column: an
// override with QVariant() leaves the column present and null, which is how the tests express a
// missing field.
Valores Com(Valores v, const Valores& mudancas)
{
    for (const auto& [nome, valor] : mudancas)
        v[nome] = valor;
    return v;
}

// Sets the fiscal year and the layout switch again on each call, so no call depends on the one
// before. The messages are not cleared between calls: they belong to the object, and a test that
// compares the exact list needs a new one per case.
struct Composicao {
    TEtalvorJsonRegistrosContabeisParcial b{nullptr, nullptr, nullptr};
    QStringList mensagens;
    QString operator()(int exercicio, const QString& tipo, const Valores& v, bool padrao = true)
    {
        b.LExercicio = exercicio;
        b.FPadraoBrantova = padrao;
        return b.SetCamposCC(Linha(v), tipo, mensagens);
    }
};

// The source as the layouts write it: FONINDUSO 1, FONGRUPO 500 and FONCODIGO 0001 joined into
// eight digits.
const QString kFonte = Q("15000001");
// The same fourteen digits as FORN_IDENT in the complete entry; the two must change together.
const QString kFI14 = Q("12345678000190");
const QString kErro = Q("---------------------------------- ERRO ----------------------------------");

} // namespace

// Expected texts are split by field to show the fixed widths. Codes are filled on the left with
// zeros (UE 2 gives 00002), while act and contract numbers in types 11 and 14 are filled with
// blanks to sixteen. The name in types 16 and 19 takes 41 places: 28 zeros before the 13
// characters of JOSE DA SILVA.
TEST(SetCamposCC, EveryLayoutComposesItsText)
{
    // The close variants mark where a rule switches. In type 7 the 2023 commitment repeats its
    // year inside the sixteen places of the number, 2023 plus 000000452023, while the 2025 one
    // fills all sixteen with 0000000000452023. In type 11 contract 000123 of 2025 becomes
    // 000123/25, but not with year 2024 or with seven characters. In type 14 the number 1/2025
    // also has six characters and still stays as it is, because it already holds /202.
    const struct {
        const char* caso;
        int exercicio;
        const char* tipo;
        Valores mudancas;
        QString esperado;
    } casos[] = {
        {"1: movement type not starting with 9 gives 00", 2025, "1", {}, Q("00") + Q("11125001") + kFonte},
        {"1: movement type 91", 2025, "1", {{Q("TIPO_MOV"), Q("91")}}, Q("91") + Q("11125001") + kFonte},
        {"2", 2025, "2", {}, kFonte},
        {"2: source 0000 is written 7000", 2025, "2", {{Q("FONCODIGO"), Q("0000")}}, Q("15007000")},
        {"3: action type and project", 2025, "3", {}, Q("00002") + Q("99") + Q("01") + Q("0045") + Q("339039") + kFonte},
        {"3: action only", 2025, "3", {{Q("APENAS_ACAO"), Q("S")}, {Q("TIPOACAO"), Q("12")}},
         Q("00002") + Q("99") + Q("000012") + Q("339039") + kFonte},
        {"4 up to 2025", 2025, "4", {}, Q("03")},
        {"4 from 2026", 2026, "4", {}, Q("03500")},
        {"5 up to 2025: account with its digit after a dash", 2025, "5", {},
         Q("0001") + Q("012345") + Q("0000000001234-5") + kFonte},
        {"5 up to 2025: no digit", 2025, "5", {{Q("DVCONTA_XML"), Q("")}},
         Q("0001") + Q("012345") + Q("000000000001234") + kFonte},
        {"5 from 2026", 2026, "5", {}, Q("0001") + Q("012345") + Q("000000000012345") + kFonte},
        {"6: company", 2025, "6", {}, kFI14},
        {"6: person", 2025, "6", {{Q("FORN_TIPO"), 2}, {Q("FORN_IDENT"), Q("12345678901")}}, Q("12345678901")},
        {"7: a 2023 commitment in the standard layout", 2025, "7", {},
         Q("00002") + Q("2023") + Q("2023") + Q("000000452023") + Q("0000000000000000") + kFonte},
        {"7: a 2025 commitment", 2025, "7", {{Q("ANO_DOC"), Q("2025")}},
         Q("00002") + Q("2025") + Q("0000000000452023") + Q("0000000000000000") + kFonte},
        {"8", 2025, "8", {}, Q("11") + kFonte},
        {"9", 2025, "9", {}, Q("03") + kFonte},
        {"10", 2025, "10", {}, Q("2020") + Q("0000000000000077") + Q("01") + Q("02") + kFI14},
        {"11: a 2025 contract of six characters gets its year", 2025, "11", {},
         Q("2024") + Q("             123") + Q("2025") + Q("       000123/25") + Q("9")},
        {"11: a number of seven characters stays", 2025, "11", {{Q("NUMCONTRATO"), Q("12/2025")}},
         Q("2024") + Q("             123") + Q("2025") + Q("         12/2025") + Q("9")},
        {"11: a 2024 contract stays", 2025, "11", {{Q("ANO_CONTRATO"), Q("2024")}},
         Q("2024") + Q("             123") + Q("2024") + Q("          000123") + Q("9")},
        {"12", 2025, "12", {}, Q("2023") + Q("00000000000000000555") + kFI14},
        {"13", 2025, "13", {},
         Q("2025") + Q("0000000000000123") + kFI14 + Q("04") + Q("122") + Q("339039") + kFonte},
        {"14: contract", 2025, "14", {}, Q("2025") + Q("08") + Q("       000123/25") + kFI14},
        {"14: contract holding the mark /202", 2025, "14", {{Q("NUMCONTRATO"), Q("1/2025")}},
         Q("2025") + Q("08") + Q("          1/2025") + kFI14},
        {"14: agreement", 2025, "14", {{Q("TIPOATO"), Q("03")}}, Q("2022") + Q("03") + Q("              88") + kFI14},
        {"14: contract without supplier gives zeros", 2025, "14", {{Q("FORN_TIPO"), 2}, {Q("FORN_IDENT"), Q("")}},
         Q("2025") + Q("08") + Q("       000123/25") + Q("00000000000")},
        {"15", 2025, "15", {}, Q("2024") + Q("0000000000000123")},
        {"16: name filled with zeros", 2025, "16", {},
         Q("2024") + kFI14 + QString(28, u'0') + Q("JOSE DA SILVA")},
        {"16: name cut at 41", 2025, "16", {{Q("NOME"), QString(50, u'A')}}, Q("2024") + kFI14 + QString(41, u'A')},
        {"17", 2025, "17", {}, Q("99") + Q("01") + Q("0045")},
        {"18", 2025, "18", {}, kFonte + kFI14},
        {"19", 2025, "19", {},
         Q("2023") + kFI14 + QString(28, u'0') + Q("JOSE DA SILVA") + Q("04") + Q("122") + Q("339039") + kFonte},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new composer for each case, so messages from one cannot make a later one fail.
        Composicao compoe;
        EXPECT_EQ(compoe(c.exercicio, QString::fromLatin1(c.tipo), Com(Completo(), c.mudancas)), c.esperado);
        // The text alone is not enough: a valid entry must also leave the message list empty.
        EXPECT_TRUE(compoe.mensagens.isEmpty()) << compoe.mensagens.join(u'|').toStdString();
    }
}

// With the switch off, the 2023 commitment is written like the 2025 one above: the year once, then
// the number over all sixteen places. The total length is the same in both forms.
TEST(SetCamposCC, TypeSevenOutsideTheStandardLayoutWritesTheYearOnce)
{
    Composicao compoe;
    EXPECT_EQ(compoe(2025, Q("7"), Completo(), false),
              Q("00002") + Q("2023") + Q("0000000000452023") + Q("0000000000000000") + kFonte);
}

// Null, empty and, for some fields, blank values are all refused, and one bad field discards the
// whole text. A type outside 1 to 19 ends in the same block as a bad field.
TEST(SetCamposCC, AMissingFieldOrAnUnknownTypeGivesTheErrorBlock)
{
    // The fiscal year matters in the type 4 case: FONGRUPO enters that text only from 2026, so the
    // case has to run with 2026 to reach the check.
    const struct {
        const char* caso;
        int exercicio;
        const char* tipo;
        Valores mudancas;
    } casos[] = {
        {"1 without revenue code", 2025, "1", {{Q("CODRE"), QVariant()}}},
        {"2 with a source of blanks and a tab", 2025, "2", {{Q("FONGRUPO"), Q(" \t ")}}},
        {"4 from 2026 without resource group", 2026, "4", {{Q("FONGRUPO"), Q("")}}},
        {"5 without agency digit", 2025, "5", {{Q("DVAGENCIA"), Q(" ")}}},
        {"7 without document number", 2025, "7", {{Q("NDOC"), Q("")}}},
        {"10 without nature", 2025, "10", {{Q("NATUREZA"), Q("")}}},
        {"11 without contract number", 2025, "11", {{Q("NUMCONTRATO"), Q("")}}},
        {"14 agreement without its number", 2025, "14", {{Q("TIPOATO"), Q("03")}, {Q("NUMCONV"), Q("")}}},
        {"14 without act type", 2025, "14", {{Q("TIPOATO"), Q("  ")}}},
        {"16 without name", 2025, "16", {{Q("NOME"), Q("")}}},
        {"19 without function", 2025, "19", {{Q("CDFUNCAO"), QVariant()}}},
        {"a type above 19", 2025, "20", {}},
        {"type 0 has no layout", 2025, "0", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Composicao compoe;
        // QString() compares equal to any empty string, so this accepts a null or an empty result.
        EXPECT_EQ(compoe(c.exercicio, QString::fromLatin1(c.tipo), Com(Completo(), c.mudancas)), QString());
        // The list is compared whole, so the order, the carriage return before the title and the
        // closing rule of 76 dashes are all part of the contract.
        EXPECT_EQ(compoe.mensagens,
                  (QStringList{Q("\r") + kErro, Q("Inconsistência encontrada no lançamento com a sequência: 4711"),
                               Q("Motivo: Lançamento com campos inválidos de acordo com a especificação: ")
                                   + QString::fromLatin1(c.tipo),
                               Q("Ação necessária: Verifique os campos em vermelho do lançamento no Diário Razão."),
                               QString(76, u'-')}));
    }
}

TEST(SetCamposCC, AFieldThatMayHoldBlanksOnlyIsNotEmpty)
{
    // NATUREZA (type 10) and FONGRUPO (type 4 from 2026) need not be blank-free, only not empty.
    Composicao compoe;
    // The single blank counts as a value and is filled to two places like any other, giving a zero
    // and then the blank.
    EXPECT_EQ(compoe(2025, Q("10"), Com(Completo(), {{Q("NATUREZA"), Q(" ")}})),
              Q("2020") + Q("0000000000000077") + Q("01") + Q("0 ") + kFI14);
    // Both blanks are kept after 03, whereas a blank FONGRUPO in type 2 gives the error block.
    EXPECT_EQ(compoe(2026, Q("4"), Com(Completo(), {{Q("FONGRUPO"), Q("  ")}})), Q("03  "));
    // Covers both calls above, since they share one composer and its list.
    EXPECT_TRUE(compoe.mensagens.isEmpty());
}

// Unlike an empty field, a year such as 20x5 does not end in the error block: the exception leaves
// SetCamposCC, so its caller gets no text back for the entry.
TEST(SetCamposCC, AContractYearThatIsNoNumberStopsThePart)
{
    Composicao compoe;
    EXPECT_THROW(compoe(2025, Q("11"), Com(Completo(), {{Q("ANO_CONTRATO"), Q("20x5")}})), ERegistroEtalvor);
}
