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

    // A new block of the given size, replacing any earlier one; the counts
    // stay. A capacity beyond MaximumSize throws std::length_error.
    void Constructor(std::uint64_t capacity);
    // A block just large enough for the text, then the text.
    void Constructor(QByteArrayView text);

    // Appends the bytes whole, or throws std::length_error (changing nothing)
    // when the contents would pass MaximumSize.
    void Append(QByteArrayView text);
    void Append(QStringView text) { Append(QByteArrayView(text.toUtf8())); }
    void Append(char c)
    {
        if (binaryLength_ < blockSize_) {
            block_.get()[binaryLength_++] = c;
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++length_;
        } else {
            Append(QByteArrayView(&c, 1));
        }
    }

    // Exactly the bytes appended, in order.
    QByteArray StringValue() const;
    // The bytes read as UTF-8 (the buffer used where a text is expected).
    QString Text() const;
    const char* Data() const { return block_.get(); }

    std::uint64_t Len() const { return length_; }
    std::uint64_t LenB() const { return binaryLength_; }
    std::uint64_t BlockSize() const { return blockSize_; }
    bool HasBlock() const { return block_ != nullptr; }

    // Assigning a text: empties the buffer, keeping its block (or making one
    // of DefaultCapacity), then appends the text.
    StringBuffer& operator=(QByteArrayView text);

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

    std::uint64_t length_ = 0;
    std::uint64_t binaryLength_ = 0;
    std::uint64_t blockSize_ = 0;
    std::unique_ptr<char, FreeBlock> block_;
};
