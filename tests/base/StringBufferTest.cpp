/*
 * Tests a byte buffer that holds UTF-8 text in a block which doubles when a piece does not fit. It
 * counts characters and bytes separately, keeps its block when new text is assigned, and converts
 * to its exact bytes. Much of the attention goes to the edges: a buffer without a block, a block
 * of size 0, and sizes at or beyond the maximum, where it must throw and leave its content alone.
 */
#include "base/StringBuffer.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(StringBuffer, GrowsByDoublingFromItsCapacity)
{
    StringBuffer buffer(1024);
    EXPECT_EQ(buffer.StringValue(), QByteArray());
    buffer.Append(QByteArrayView(""));
    EXPECT_EQ(buffer.BlockSize(), 1024u);
    EXPECT_EQ(buffer.LenB(), 0u);

    // 25 pieces of 41 bytes make exactly 1025, so the last piece no longer fits in 1024 and
    // doubles the block. The append after the loop then has 0 bytes to add.
    const QByteArray piece(41, 'x');
    while (buffer.LenB() + piece.size() <= 1025) buffer.Append(QByteArrayView(piece));
    buffer.Append(QByteArrayView(QByteArray(1025 - qsizetype(buffer.LenB()), 'y')));
    EXPECT_EQ(buffer.LenB(), 1025u);
    EXPECT_EQ(buffer.BlockSize(), 2048u);

    // One append may need several doublings: 2048, 4096, 8192.
    buffer.Append(QByteArrayView(QByteArray(5000 - 1025, 'z')));
    EXPECT_EQ(buffer.LenB(), 5000u);
    EXPECT_EQ(buffer.Len(), 5000u);
    EXPECT_EQ(buffer.BlockSize(), 8192u);
    EXPECT_EQ(buffer.StringValue().count('z'), 5000 - 1025);
}

TEST(StringBuffer, CountsCharactersAndBytes)
{
    StringBuffer buffer(1024);
    buffer.Append(QStringView(u"é"));
    EXPECT_EQ(buffer.Len(), 1u);
    EXPECT_EQ(buffer.LenB(), 2u);
    // A surrogate pair in UTF-16, but one character of 4 bytes here: 2 + 4 = 6 bytes.
    buffer.Append(QStringView(u"😀"));
    EXPECT_EQ(buffer.Len(), 2u);
    EXPECT_EQ(buffer.LenB(), 6u);
    EXPECT_EQ(buffer.Text(), u"é😀");

    StringBuffer pieces(1024);
    pieces.Append(QByteArrayView("a"));
    pieces.Append(QByteArrayView("bc"));
    pieces.Append('d');
    EXPECT_EQ(pieces.StringValue(), "abcd");
    EXPECT_EQ(pieces.Len(), 4u);
    EXPECT_EQ(pieces.LenB(), 4u);
}

TEST(StringBuffer, TextConstructorAndAssignment)
{
    StringBuffer exact(QByteArrayView("abcd"));
    // A block made from a text fits it exactly, so the next byte already forces a doubling.
    EXPECT_EQ(exact.BlockSize(), 4u);
    EXPECT_EQ(exact.StringValue(), "abcd");
    exact.Append('e');
    EXPECT_EQ(exact.BlockSize(), 8u);
    EXPECT_EQ(exact.StringValue(), "abcde");

    StringBuffer reused(1024);
    reused.Append(QByteArrayView(QByteArray(3000, 'q')));
    EXPECT_EQ(reused.BlockSize(), 4096u);
    // Assignment starts the counts again but keeps the grown block of 4096 bytes.
    reused = QByteArrayView("xy");
    EXPECT_EQ(reused.StringValue(), "xy");
    EXPECT_EQ(reused.BlockSize(), 4096u);
    EXPECT_EQ(reused.Len(), 2u);
    EXPECT_EQ(reused.LenB(), 2u);

    StringBuffer fresh;
    fresh = QByteArrayView("new");
    // Assigning to a buffer without a block gives it one of 1024, not one cut to the text.
    EXPECT_EQ(fresh.BlockSize(), 1024u);
    EXPECT_EQ(fresh.StringValue(), "new");
}

// Where a text is expected the buffer gives exactly its bytes.
TEST(StringBuffer, ConvertsToItsText)
{
    StringBuffer buffer(1024);
    const QByteArray empty = buffer;
    EXPECT_TRUE(empty.isEmpty());
    buffer.Append(QStringView(u"é"));
    // The length is given because the text contains a zero byte, which would otherwise end it. The
    // buffer then holds C3 A9 00 78.
    buffer.Append(QByteArrayView("\0x", 2));
    const QByteArray text = buffer;
    EXPECT_EQ(text, QByteArray("\xC3\xA9\0x", 4));
    EXPECT_EQ(text, buffer.StringValue());
    buffer = QByteArrayView("y");
    EXPECT_EQ(QByteArray(buffer), "y");
}

TEST(StringBuffer, WithoutABlockItRefusesToWork)
{
    StringBuffer buffer;
    EXPECT_FALSE(buffer.HasBlock());
    EXPECT_THROW(buffer.Append(QByteArrayView("a")), std::logic_error);
    EXPECT_THROW(buffer.StringValue(), std::logic_error);
    // The length can still be asked without a block; only adding and reading throw.
    EXPECT_EQ(buffer.LenB(), 0u);
}

// A block of size 0 cannot double; it used to make Append loop for ever.
TEST(StringBuffer, ZeroSizeBlockGrowsFromAMinimum)
{
    StringBuffer empty(QByteArrayView(""));
    EXPECT_EQ(empty.BlockSize(), 0u);
    empty.Append(QByteArrayView("hello"));
    EXPECT_EQ(empty.BlockSize(), StringBuffer::MinimumSize);
    EXPECT_EQ(empty.StringValue(), "hello");

    // The cast selects the constructor that takes a size, not the one that takes a text.
    StringBuffer zero(std::uint64_t(0));
    zero.Append(QByteArrayView(QByteArray(100, 'a')));
    EXPECT_EQ(zero.BlockSize(), 128u);
    EXPECT_EQ(zero.LenB(), 100u);
}

// Growth stops at the 32-bit limit instead of overflowing it.
TEST(StringBuffer, GrowthStopsCleanlyAtTheLimit)
{
    constexpr std::uint64_t limit = StringBuffer::MaximumSize;
    EXPECT_EQ(StringBuffer::GrownSize(1024, 1025), 2048u);
    EXPECT_EQ(StringBuffer::GrownSize(0, 1), StringBuffer::MinimumSize);
    EXPECT_EQ(StringBuffer::GrownSize(1024, limit), limit);
    // Doubling 2^30 gives 2^31, and the expected answer is the limit itself.
    EXPECT_EQ(StringBuffer::GrownSize(1u << 30, (1u << 30) + 1), limit);
    // 0 says that no permitted size is large enough; even the largest 64-bit need must not wrap
    // round.
    EXPECT_EQ(StringBuffer::GrownSize(1024, limit + 1), 0u);
    EXPECT_EQ(StringBuffer::GrownSize(limit, ~std::uint64_t(0)), 0u);

    EXPECT_THROW(StringBuffer(limit + 1), std::length_error);
    // 2^32 would turn into 0 if it were cut to 32 bits before the check.
    EXPECT_THROW(StringBuffer(std::uint64_t(1) << 32), std::length_error);
    // A piece that would pass the limit is refused whole, changing nothing.
    StringBuffer buffer(16);
    // These two bytes matter: the piece below is exactly as long as the limit and exceeds it only
    // together with them.
    buffer.Append(QByteArrayView("ab"));
    const QByteArrayView huge("x", qsizetype(limit));  // never read: refused by its size
    EXPECT_THROW(buffer.Append(huge), std::length_error);
    EXPECT_EQ(buffer.StringValue(), "ab");
    EXPECT_EQ(buffer.BlockSize(), 16u);
}

}  // namespace
