/*
 * Checks helpers that quote, filter, trim, compare and split text, each with fixed inputs and
 * expected results, so no test depends on another.
 */
#include "platform/rtl/Strings.h"

#include <gtest/gtest.h>

TEST(Strings, QuotedStrDoublesSingleQuotes)
{
    // In the case of two quotes, each is doubled, giving four, and the outer pair makes six.
    struct Case {
        QString in, out;
    } cases[] = {
        {"", "''"},
        {"PESSOA", "'PESSOA'"},
        {"D'Ávila", "'D''Ávila'"},
        {"''", "''''''"},
        {"a\"b", "'a\"b'"},
        {"x'; DROP TABLE T; --", "'x''; DROP TABLE T; --'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuotedStr(c.in), c.out) << c.in.toStdString();
}

TEST(Strings, OnlyDigitsKeepsAsciiDigits)
{
    EXPECT_EQ(OnlyDigits("12.345.678/0001-90"), "12345678000190");
    EXPECT_EQ(OnlyDigits("abc"), "");
    EXPECT_EQ(OnlyDigits(QString::fromUtf8("\u0661\u0662 3")), "3"); // other scripts' digits are not digits here
}

TEST(Strings, TrimRemovesBlanksAndControlCharacters)
{
    const QString s = QString::fromUtf8("\t\r\n a b \x01\n");
    EXPECT_EQ(Trim(s), "a b");
    EXPECT_EQ(TrimLeft(s), QString::fromUtf8("a b \x01\n"));
    // The final newline, \x01 and blank go as one run, while the blank between the letters stays.
    EXPECT_EQ(TrimRight(s), "\t\r\n a b");
    EXPECT_EQ(Trim(QString::fromUtf8("\u00a0x\u00a0")), QString::fromUtf8("\u00a0x\u00a0")); // no-break space stays
    EXPECT_EQ(Trim("   "), "");
}

TEST(Strings, CaseInsensitiveComparison)
{
    EXPECT_TRUE(SameText("Zomp.ini", "ZOMP.INI"));
    EXPECT_TRUE(SameText("ação", "AÇÃO"));
    EXPECT_FALSE(SameText("a", "b"));
    // Ignoring case, "c" sorts before "d"; by character code "a" would follow "A" and the sign
    // would flip.
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
}

TEST(Strings, SplitStringKeepsEmptyPieces)
{
    EXPECT_EQ(SplitString("SEG;QUA;", ";"), (QStringList{"SEG", "QUA", ""}));
    // The second argument is a set of single separators, not one longer separator.
    EXPECT_EQ(SplitString("a;b,c", ";,"), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(SplitString("", ";"), (QStringList{""}));
    EXPECT_EQ(SplitString("abc", ""), (QStringList{"abc"}));
}
