#pragma once

// The rules of Unicode text the JSON reader needs beyond what QString gives:
// hexadecimal digits, surrogate pairs and the UTF-8 form of one character.
namespace Utf8Text {

// Stands for a character that cannot be read (a lone surrogate, bad UTF-8).
inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// The value of a hexadecimal digit in either case, or -1.
inline constexpr int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline constexpr bool IsHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline constexpr bool IsLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The character a high and a low surrogate stand for together.
inline constexpr char32_t JoinSurrogates(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Writes the UTF-8 bytes of a character (up to U+10FFFF) and returns how
// many there are, 1 to 4.
int Encode(char32_t c, char (&bytes)[4]);

}  // namespace Utf8Text
