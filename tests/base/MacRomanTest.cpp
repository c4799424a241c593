/*
 * Checks that Mac Roman bytes decode to one UTF-16 unit each, first by known characters, then over
 * all 256 byte values.
 */
#include "base/MacRoman.h"

#include <gtest/gtest.h>

namespace {

TEST(MacRoman, DecodesEveryByte)
{
    EXPECT_EQ(MacRoman::Decode("plain ASCII {\"a\":1}"), u"plain ASCII {\"a\":1}");
    EXPECT_EQ(MacRoman::Decode("caf\x8E"), u"café");
    EXPECT_EQ(MacRoman::Decode("\x80\x87\xA5\xB5\xC9\xD2\xD3\xDB\xF0\xFF"), u"Äá•µ…“”€\uF8FFˇ");
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = char(i);
    const QString text = MacRoman::Decode(all);
    ASSERT_EQ(text.size(), 256);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(text.at(i).unicode(), i);
    // A byte left without a mapping would show here.
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
}

}  // namespace
