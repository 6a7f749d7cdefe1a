/*
 * Checks fromWin1252, toWin1252 and isWin1252Encodable against each other and against literal
 * values. The 0x80..0x9F block gets an explicit table, the full byte range goes through a round
 * trip, and the last test covers characters that have no byte.
 */
#include "platform/rtl/Win1252.h"

#include <gtest/gtest.h>

TEST(Win1252, HighControlRange)
{
    // 0x80..0x9F as Windows maps them; the five unassigned bytes map to the C1 control of that value.
    const char16_t expected[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (int b = 0x80; b < 0xA0; ++b) {
        const QByteArray byte(1, static_cast<char>(b));
        const QString s = fromWin1252(byte);
        ASSERT_EQ(s.size(), 1);
        EXPECT_EQ(s[0].unicode(), expected[b - 0x80]) << std::hex << b;
        EXPECT_EQ(toWin1252(s), byte) << std::hex << b;
    }
}

TEST(Win1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // Byte 0 comes first, so both conversions must go by length and not stop at a NUL.
    const QString s = fromWin1252(all);
    EXPECT_EQ(s.size(), 256);
    EXPECT_EQ(toWin1252(s), all);
    EXPECT_TRUE(isWin1252Encodable(s));
    EXPECT_EQ(fromWin1252("S\xe3o Jo\xe3o \x80"), QStringLiteral("São João €"));
}

TEST(Win1252, UnencodableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(toWin1252(QStringLiteral("a\u0100b\u4e2dc")), QByteArray("a?b?c"));
    // Byte 0x80 is taken by the euro sign, so U+0080 has none, while U+0081 encodes to 0x81.
    EXPECT_EQ(toWin1252(QString(QChar(0x0080))), QByteArray("?")); // C1 control without a byte
    EXPECT_EQ(toWin1252(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y")); // one character, one '?'
    EXPECT_FALSE(isWin1252Encodable(QStringLiteral("\u0100")));
    EXPECT_FALSE(isWin1252Encodable(QString::fromUtf8("\xF0\x9F\x98\x80")));
    EXPECT_TRUE(isWin1252Encodable(QStringLiteral("Ação ŠŽ€™")));
}
