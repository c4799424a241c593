/*
 * Holds the bytes in one malloc block, allocated one byte longer than dataSize says. Append checks
 * the limit, has GrownSize pick a size and Resize move the block, then copies and raises both
 * counts together. A Constructor or an assignment must have made the block first.
 */
#include "base/StringBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

void StringBuffer::Constructor(std::uint64_t capacity)
{
    if (capacity > MaximumSize) throw std::length_error("string buffer capacity beyond its limit");
    // One byte more than asked, so that an empty block still has an address.
    char* block = static_cast<char*>(std::malloc(capacity + 1));
    if (!block) throw std::bad_alloc();
    // Earlier bytes are kept as far as they fit, so the counts stay true.
    const std::uint64_t kept = std::min(binaryLength, capacity);
    if (data && kept > 0) std::memcpy(block, data.get(), kept);
    data.reset(block);
    dataSize = capacity;
    // A smaller block can cut a character: "aé" (3 bytes) put into 2 keeps "a" and a lead byte,
    // which still count as 2 characters.
    if (binaryLength > kept) {
        binaryLength = kept;
        length = CharacterCount(QByteArrayView(data.get(), qsizetype(kept)));
    }
}

void StringBuffer::Constructor(QByteArrayView text)
{
    Constructor(std::uint64_t(text.size()));
    Append(text);
}

std::uint64_t StringBuffer::GrownSize(std::uint64_t size, std::uint64_t needed)
{
    // Without this test the loop would never end, since doubling stops at MaximumSize. From 1024
    // with 5000 needed it gives 8192.
    if (needed > MaximumSize) return 0;
    if (size == 0) size = MinimumSize;
    while (size < needed) size = std::min(size * 2, MaximumSize);
    return size;
}

std::uint64_t StringBuffer::CharacterCount(QByteArrayView bytes)
{
    std::uint64_t count = 0;
    // Continuation bytes (10xxxxxx) are skipped, so each character counts once, by its first byte.
    for (const char byte : bytes) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

void StringBuffer::RequireBlock() const
{
    if (!data) throw std::logic_error("string buffer used before it has a block");
}

void StringBuffer::Resize(std::uint64_t size)
{
    // On failure realloc leaves the old block alone and data still owns it. On success the old
    // pointer is already dead, so it is released, not freed again.
    char* block = static_cast<char*>(std::realloc(data.get(), size + 1));
    if (!block) throw std::bad_alloc();
    (void)data.release();
    data.reset(block);
    dataSize = size;
}

void StringBuffer::Append(QByteArrayView text)
{
    RequireBlock();
    if (text.isEmpty()) return;
    const auto n = std::uint64_t(text.size());
    // Subtracting from the limit cannot wrap, because binaryLength never exceeds it.
    if (n > MaximumSize - binaryLength) throw std::length_error("string buffer full");
    const std::uint64_t needed = binaryLength + n;
    if (needed > dataSize) Resize(GrownSize(dataSize, needed));
    std::memcpy(data.get() + binaryLength, text.data(), n);
    binaryLength = needed;
    length += CharacterCount(text);
}

QByteArray StringBuffer::StringValue() const
{
    RequireBlock();
    return QByteArray(data.get(), qsizetype(binaryLength));
}

QString StringBuffer::Text() const
{
    RequireBlock();
    return QString::fromUtf8(data.get(), qsizetype(binaryLength));
}

StringBuffer& StringBuffer::operator=(QByteArrayView text)
{
    if (!data) Constructor(DefaultCapacity);
    length = 0;
    binaryLength = 0;
    Append(text);
    return *this;
}
