#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstdlib>
#include <memory>

// A growable block of bytes in which the JSON reader and writer build their
// texts. The block doubles whenever the next piece does not fit, so appending
// copies only the new bytes. It counts what it holds twice: in characters
// (UTF-8 code points) and in bytes. Bytes are kept as given; the JSON code
// feeds it UTF-8 only.
class StringBuffer {
public:
    // The block's size is a signed 32-bit byte count.
    static constexpr std::uint64_t MaximumSize = 2147483647;
    // A block of size 0 cannot grow by doubling: its first growth starts here.
    static constexpr std::uint64_t MinimumSize = 16;
    // The capacity every buffer of the JSON code starts with.
    static constexpr std::uint64_t DefaultCapacity = 1024;

    // No block yet: Append and StringValue fail until a constructor has run.
    StringBuffer() = default;
    explicit StringBuffer(std::uint64_t capacity) { Constructor(capacity); }
    explicit StringBuffer(QByteArrayView text) { Constructor(text); }
    StringBuffer(const StringBuffer&) = delete;
    StringBuffer& operator=(const StringBuffer&) = delete;
    virtual ~StringBuffer() = default;

    // Appends the bytes whole, or throws std::length_error (changing nothing)
    // when the contents would pass MaximumSize.
    virtual void Append(QByteArrayView text);
    // Exactly the bytes appended, in order.
    virtual QByteArray StringValue() const;
    virtual std::uint64_t Len() const { return length; }
    virtual std::uint64_t LenB() const { return binaryLength; }
    // The buffer used where a text is expected: its bytes.
    virtual operator QByteArray() const { return StringValue(); }
    // A new block of the given size, replacing any earlier one; the counts
    // stay. A capacity beyond MaximumSize throws std::length_error.
    virtual void Constructor(std::uint64_t capacity);
    // A text assigned to the buffer: empties it, keeping its block (or making
    // one of DefaultCapacity), then appends the text.
    virtual StringBuffer& operator=(QByteArrayView text);
    // A block just large enough for the text, then the text.
    virtual void Constructor(QByteArrayView text);

    void Append(QStringView text) { Append(QByteArrayView(text.toUtf8())); }
    void Append(char c)
    {
        if (binaryLength < dataSize) {
            data.get()[binaryLength++] = c;
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++length;
        } else {
            Append(QByteArrayView(&c, 1));
        }
    }

    // The bytes read as UTF-8.
    QString Text() const;
    const char* Data() const { return data.get(); }
    std::uint64_t BlockSize() const { return dataSize; }
    bool HasBlock() const { return data != nullptr; }

    // The size a block of `size` bytes grows to so that `needed` bytes fit:
    // doubled from `size` (from MinimumSize when it is 0), never past
    // MaximumSize; 0 when `needed` is beyond MaximumSize.
    static std::uint64_t GrownSize(std::uint64_t size, std::uint64_t needed);

    // Number of UTF-8 code points in the bytes.
    static std::uint64_t CharacterCount(QByteArrayView bytes);

private:
    struct FreeBlock {
        void operator()(char* block) const { std::free(block); }
    };
    void RequireBlock() const;
    void Resize(std::uint64_t size);

    std::uint64_t length = 0;
    std::uint64_t binaryLength = 0;
    // The block, and its size in bytes.
    std::unique_ptr<char, FreeBlock> data;
    std::uint64_t dataSize = 0;
};
