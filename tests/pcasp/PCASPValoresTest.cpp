/*
 * Checks the parts of the PCASP rules that need no database: state codes, the entity condition
 * added to SQL texts, two result holders and the parsers of expense and revenue codes. Tables of
 * inputs are compared with exact texts, blanks included, because the results become pieces of SQL
 * or look-up keys. The state conversion is the base of the revenue width test, which turns
 * two-letter codes into TPCASPUF before asking for a key. The tests share only the constant list
 * of codes, so they can run in any order.
 */
#include "pcasp/PCASPTexto.h"
#include "pcasp/PCASPValores.h"

#include <gtest/gtest.h>

namespace {

// The order is part of the contract: the index of a code here must equal the numeric value of its
// enumerator, so a new entry has to go in at the same place in both.
const char* const kCodigos[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

TEST(StrToPCASPUF, EveryStateInOrderIgnoringCase)
{
    // Stops the test before the loop, which would read past the end of kCodigos if kQtdPCASPUF
    // were the larger number.
    ASSERT_EQ(std::size(kCodigos), size_t(kQtdPCASPUF));
    for (int i = 0; i < kQtdPCASPUF; ++i) {
        const QString codigo = QString::fromLatin1(kCodigos[i]);
        SCOPED_TRACE(kCodigos[i]);
        // Has to be an ASSERT: the lines below dereference the optional.
        ASSERT_TRUE(StrToPCASPUF(codigo).has_value());
        EXPECT_EQ(static_cast<int>(*StrToPCASPUF(codigo)), i);
        EXPECT_EQ(StrToPCASPUF(codigo.toLower()), StrToPCASPUF(codigo));
        EXPECT_EQ(PCASPUFToStr(*StrToPCASPUF(codigo)), codigo);
    }
    EXPECT_EQ(*StrToPCASPUF(QStringLiteral("sp")), TPCASPUF::UfSP);
    EXPECT_EQ(*StrToPCASPUF(QStringLiteral("Ac")), TPCASPUF::UfAC);
    EXPECT_EQ(*StrToPCASPUF(QStringLiteral("TO")), TPCASPUF::UfTO);
}

TEST(StrToPCASPUF, UnknownCodeGivesNoState)
{
    // The match is on the whole text: a leading blank (" SP"), an extra letter ("SPA") and a mere
    // beginning ("S") all give no state.
    for (const char* c : {"XX", "", "ZZ", " SP", "SPA", "S"})
        EXPECT_FALSE(StrToPCASPUF(QString::fromLatin1(c)).has_value()) << c;
}

TEST(FiltraDBTexto, EntityCondition)
{
    // Entity -1 gives an empty text whatever the prefix, while 0 is an ordinary entity. Alias and
    // prefix are trimmed: 0, " cc " and " WHERE " give "  WHERE cc.DB = 0 ". An empty prefix
    // leaves a single leading blank instead of two.
    struct Caso {
        int db;
        const char* alias;
        const char* prefixo;
        const char* esperado;
    } casos[] = {
        {-1, "", "WHERE", ""},
        {-1, "A", "AND", ""},
        {3, "", "WHERE", "  WHERE DB = 3 "},
        {5, "A", "AND", "  AND A.DB = 5 "},
        {0, " cc ", " WHERE ", "  WHERE cc.DB = 0 "},
        {7, "B", "", " B.DB = 7 "},
        {7, "", "", " DB = 7 "},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FiltraDBTexto(c.db, QString::fromLatin1(c.alias), QString::fromLatin1(c.prefixo)),
                  QString::fromLatin1(c.esperado))
            << c.db << " '" << c.alias << "' '" << c.prefixo << "'";
}

TEST(PCASPResult, NewObjectsAreEmptyAndSettersFillTheirOwnField)
{
    TPCASPDespesaResult d;
    EXPECT_TRUE(d.GetContaDebito().isEmpty());
    EXPECT_TRUE(d.GetFiltroDebito().isEmpty());
    EXPECT_TRUE(d.GetContaCredito().isEmpty());
    EXPECT_TRUE(d.GetFiltroCredito().isEmpty());
    // The four values differ and are read only after all four are set, so a setter that writes to
    // a neighbour's field shows up.
    d.SetContaDebito(QStringLiteral("cd"));
    d.SetContaCredito(QStringLiteral("cc"));
    d.SetFiltroDebito(QStringLiteral("fd"));
    d.SetFiltroCredito(QStringLiteral("fc"));
    EXPECT_EQ(d.GetContaDebito(), QStringLiteral("cd"));
    EXPECT_EQ(d.GetContaCredito(), QStringLiteral("cc"));
    EXPECT_EQ(d.GetFiltroDebito(), QStringLiteral("fd"));
    EXPECT_EQ(d.GetFiltroCredito(), QStringLiteral("fc"));

    TPCASPReceitaResult r;
    EXPECT_TRUE(r.GetCONTA_BALCO_PATRIM_V().isEmpty());
    EXPECT_TRUE(r.GetCONTA_BALCO_PATRIM_C().isEmpty());
    EXPECT_TRUE(r.GetFILTRO_BALCO_PATRIM_V().isEmpty());
    EXPECT_TRUE(r.GetFILTRO_BALCO_PATRIM_C().isEmpty());
    r.SetCONTA_BALCO_PATRIM_V(QStringLiteral("cv"));
    r.SetCONTA_BALCO_PATRIM_C(QStringLiteral("cc"));
    r.SetFILTRO_BALCO_PATRIM_V(QStringLiteral("fv"));
    r.SetFILTRO_BALCO_PATRIM_C(QStringLiteral("fc"));
    EXPECT_EQ(r.GetCONTA_BALCO_PATRIM_V(), QStringLiteral("cv"));
    EXPECT_EQ(r.GetCONTA_BALCO_PATRIM_C(), QStringLiteral("cc"));
    EXPECT_EQ(r.GetFILTRO_BALCO_PATRIM_V(), QStringLiteral("fv"));
    EXPECT_EQ(r.GetFILTRO_BALCO_PATRIM_C(), QStringLiteral("fc"));
}

TEST(TCatec, SplitsTheCodeIntoItsParts)
{
    // Separators are dropped and the digits cut into widths 1, 1, 2, 2, 2 and the rest:
    // 339030010203 becomes 3, 3, 90, 30, 01 and 0203. ToString writes the first four parts with
    // their three dots even when empty, hence "4.4..", but the last two only when they hold
    // something.
    struct Caso {
        const char* codigo;
        std::array<const char*, 6> partes;
        const char* pontuado;
    } casos[] = {
        {"3.3.90.39.00", {"3", "3", "90", "39", "00", ""}, "3.3.90.39.00"},
        {"3.3.90.30.01.02.03", {"3", "3", "90", "30", "01", "0203"}, "3.3.90.30.01.0203"},
        {"3.3.90.30", {"3", "3", "90", "30", "", ""}, "3.3.90.30"},
        {"3 3 90 30 01 99", {"3", "3", "90", "30", "01", "99"}, "3.3.90.30.01.99"},
        {"4.4", {"4", "4", "", "", "", ""}, "4.4.."},
        {"", {"", "", "", "", "", ""}, "..."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        const TCatec t(QString::fromLatin1(c.codigo));
        EXPECT_EQ(t.Categoria, QString::fromLatin1(c.partes[0]));
        EXPECT_EQ(t.Grupo, QString::fromLatin1(c.partes[1]));
        EXPECT_EQ(t.Modalidade, QString::fromLatin1(c.partes[2]));
        EXPECT_EQ(t.Elemento, QString::fromLatin1(c.partes[3]));
        EXPECT_EQ(t.Desdobro, QString::fromLatin1(c.partes[4]));
        EXPECT_EQ(t.Subdesdobro, QString::fromLatin1(c.partes[5]));
        EXPECT_EQ(t.ToString(), QString::fromLatin1(c.pontuado));
    }
}

TEST(TCatec, KeyByStateUsesTheDefaultSubElementOnlyWhenTheCodeHasNone)
{
    // The eight digits 33903900 already include the part "00" but no sub-element, so each state
    // appends its own default of two to eight zeros.
    const TCatec cinco(QStringLiteral("3.3.90.39.00"));
    const TCatec sete(QStringLiteral("3.3.90.30.01.02.03"));
    struct Caso {
        TPCASPUF uf;
        const char* chaveCinco;
    } casos[] = {
        {TPCASPUF::UfMT, "33903900" "0000"},
        {TPCASPUF::UfPA, "33903900" "0000"},
        {TPCASPUF::UfPR, "33903900" "0000"},
        {TPCASPUF::UfRS, "33903900" "000000"},
        {TPCASPUF::UfRO, "33903900" "000000"},
        {TPCASPUF::UfAL, "33903900" "00000000"},
        {TPCASPUF::UfTO, "33903900" "00000000"},
        {TPCASPUF::UfSP, "33903900" "00"},
        {TPCASPUF::UfMS, "33903900" "00"},
        {TPCASPUF::UfAC, "33903900" "00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(PCASPUFToStr(c.uf).toStdString());
        EXPECT_EQ(cinco.ToString(c.uf, QStringLiteral("2025")), QString::fromLatin1(c.chaveCinco));
        // The year is not read.
        EXPECT_EQ(cinco.ToString(c.uf, QStringLiteral("x")), QString::fromLatin1(c.chaveCinco));
        // Here the code brings its own sub-element 0203, so the key is the same twelve digits in
        // each of these states.
        EXPECT_EQ(sete.ToString(c.uf, QStringLiteral("2025")), QStringLiteral("339030010203"));
    }
}

TEST(TCodre, KeyWidthByStateAndExerciseBand)
{
    // Sixteen digits equal the widest key in the table, so left() below cuts exactly the expected
    // width. The years sit on both sides of a change of band: MS goes from 8 to 12 digits in 2021,
    // AL from 16 to 14 in 2018.
    const TCodre codre(QStringLiteral("1.1.1.2.50.0.1.00.00.00.00"));   // 16 digits
    const QString digitos = QStringLiteral("1112500100000000");
    struct Caso {
        const char* uf;
        const char* ano;
        int largura;
    } casos[] = {
        {"MS", "2021", 12}, {"MS", "2020", 8},  {"MS", "2018", 8},  {"MS", "2017", 8},
        {"MA", "2021", 10}, {"MA", "2020", 8},
        {"RJ", "2019", 10}, {"RJ", "2018", 8},  {"SP", "2020", 10}, {"SP", "2018", 8},
        {"AL", "2017", 16}, {"AL", "2018", 14}, {"TO", "2030", 16},
        {"BA", "2017", 8},  {"BA", "2018", 12}, {"MT", "2013", 10}, {"MT", "2018", 14},
        {"PR", "2017", 12}, {"PR", "2021", 14}, {"RO", "2010", 14}, {"RS", "2026", 14},
        {"AC", "2017", 8},  {"AC", "2018", 10}, {"CE", "2019", 10}, {"RN", "2021", 10},
        {"PA", "2015", 10}, {"GO", "2026", 8},  {"MG", "2026", 8},  {"SE", "2026", 8},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " " + c.ano);
        const TPCASPUF uf = *StrToPCASPUF(QString::fromLatin1(c.uf));
        EXPECT_EQ(TCodre::Tamanho(uf, QString::fromLatin1(c.ano).toInt()), c.largura);
        EXPECT_EQ(codre.ToString(uf, QString::fromLatin1(c.ano)), digitos.left(c.largura));
    }
}

TEST(TCodre, DottedFourteenDigitCodeOfMS)
{
    // The digits are 17180121010000; 2021 keeps the first 12 and 2020 the first 8.
    const TCodre codre(QStringLiteral("1.7.1.8.01.2.1.01.00.00"));   // 14 digits
    EXPECT_EQ(codre.ToString(TPCASPUF::UfMS, QStringLiteral("2021")), QStringLiteral("171801210100"));
    EXPECT_EQ(codre.ToString(TPCASPUF::UfMS, QStringLiteral("2020")), QStringLiteral("17180121"));
    // Shorter than the width: the whole text.
    EXPECT_EQ(TCodre(QStringLiteral("1.1")).ToString(TPCASPUF::UfTO, QStringLiteral("2025")), QStringLiteral("11"));
}

TEST(TCodre, NonNumericYearRaises)
{
    const TCodre codre(QStringLiteral("1.1.1.2"));
    // The year must be a number as a whole: "20x1" is not read as 20, and a null text raises as
    // well.
    EXPECT_THROW(codre.ToString(TPCASPUF::UfMS, QStringLiteral("20x1")), std::invalid_argument);
    EXPECT_THROW(codre.ToString(TPCASPUF::UfMS, QString()), std::invalid_argument);
}

} // namespace
