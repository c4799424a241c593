/*
 * Checks the small building blocks for reading escaped text and writing UTF-8: encoding one
 * character, reading a hexadecimal digit, and recognising and joining surrogates. The tests
 * concentrate on the values at either side of each range.
 */
#include "base/Utf8Text.h"

#include <QString>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

// Every length of the UTF-8 form, at both ends of its range, against Qt's
// own encoder.
TEST(Utf8Text, EncodesEachCharacterAsQtDoes)
{
    // The form grows by a byte between 0x7F and 0x80, 0x7FF and 0x800, and 0xFFFF and 0x10000.
    const char32_t characters[] = {0x0,    0x41,   0x7F,    0x80,    0x7FF,    0x800,
                                   0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
    for (char32_t c : characters) {
        char bytes[4] = {};
        const int count = Utf8Text::Encode(c, bytes);
        EXPECT_EQ(QByteArray(bytes, count), QString::fromUcs4(&c, 1).toUtf8()) << std::hex << std::uint32_t(c);
    }
}

TEST(Utf8Text, ReadsHexadecimalDigitsInEitherCase)
{
    EXPECT_EQ(Utf8Text::HexDigit('0'), 0);
    EXPECT_EQ(Utf8Text::HexDigit('9'), 9);
    EXPECT_EQ(Utf8Text::HexDigit('a'), 10);
    EXPECT_EQ(Utf8Text::HexDigit('F'), 15);
    // Includes the direct neighbours of the digit and letter ranges, where a wrong comparison
    // would show.
    for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0'}) EXPECT_EQ(Utf8Text::HexDigit(c), -1) << int(c);
}

TEST(Utf8Text, JoinsASurrogatePair)
{
    EXPECT_TRUE(Utf8Text::IsHighSurrogate(0xD800));
    EXPECT_TRUE(Utf8Text::IsHighSurrogate(0xDBFF));
    EXPECT_FALSE(Utf8Text::IsHighSurrogate(0xDC00));
    EXPECT_TRUE(Utf8Text::IsLowSurrogate(0xDC00));
    EXPECT_TRUE(Utf8Text::IsLowSurrogate(0xDFFF));
    EXPECT_FALSE(Utf8Text::IsLowSurrogate(0xE000));
    EXPECT_FALSE(Utf8Text::IsLowSurrogate(0xDBFF));
    // 0x3D from the high half, shifted by 10 bits, is 0xF400; adding 0x200 from the low half and
    // 0x10000 gives 0x1F600.
    EXPECT_EQ(Utf8Text::JoinSurrogates(0xD83D, 0xDE00), char32_t(0x1F600));
    EXPECT_EQ(Utf8Text::JoinSurrogates(0xD800, 0xDC00), char32_t(0x10000));
    EXPECT_EQ(Utf8Text::JoinSurrogates(0xDBFF, 0xDFFF), char32_t(0x10FFFF));
}

}  // namespace
