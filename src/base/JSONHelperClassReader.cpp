#include "base/JSONHelperClass.h"

#include "base/NumberText.h"
#include "base/JSONValue.h"
#include "base/StringBuffer.h"
#include "base/UnsupportedFormatException.h"
#include "base/Utf8Text.h"

#include <climits>
#include <cstdint>
#include <string_view>

// The reader's steps. The small helpers stay in this file so that the
// compiler can inline them into the loops over the bytes.

namespace {

// Every syntax fault of the reader is this one exception, without a message.
[[noreturn]] void Fail()
{
    throw UnsupportedFormatException();
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The byte at a 1-based position, or 0 past the end (never a character the
// reader looks for outside a string).
char At(QByteArrayView text, qsizetype position)
{
    return position <= text.size() ? text.data()[position - 1] : '\0';
}

// Moves a 1-based position over the digits that stand there.
void SkipDigits(QByteArrayView text, qsizetype& position)
{
    qsizetype p = position;
    while (p <= text.size() && IsDigit(text.data()[p - 1])) ++p;
    position = p;
}

// A literal is its own letters only; what follows is the caller's.
void Literal(QByteArrayView text, qsizetype& position, QByteArrayView word)
{
    if (text.size() - (position - 1) < word.size() || text.sliced(position - 1, word.size()) != word) Fail();
    position += word.size();
}

// Four hexadecimal digits, already past the "\u".
char32_t ParseHex4(QByteArrayView text, qsizetype& position)
{
    if (text.size() - (position - 1) < 4) Fail();
    char32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = Utf8Text::HexDigit(text.data()[position++ - 1]);
        if (digit < 0) Fail();
        value = value * 16 + char32_t(digit);
    }
    return value;
}

// A high surrogate followed by the escape of a low one is one character;
// a surrogate on its own becomes U+FFFD.
char32_t ParseUnicodeEscape(QByteArrayView text, qsizetype& position)
{
    const char32_t unit = ParseHex4(text, position);
    if (Utf8Text::IsLowSurrogate(unit)) return Utf8Text::ReplacementCharacter;
    if (!Utf8Text::IsHighSurrogate(unit)) return unit;
    if (text.size() - (position - 1) >= 6 && At(text, position) == '\\' && At(text, position + 1) == 'u') {
        const qsizetype mark = position;
        position += 2;
        const char32_t low = ParseHex4(text, position);
        if (Utf8Text::IsLowSurrogate(low)) return Utf8Text::JoinSurrogates(unit, low);
        position = mark;  // read that escape again on its own
    }
    return Utf8Text::ReplacementCharacter;
}

void AppendCodePoint(StringBuffer& buffer, char32_t c)
{
    char bytes[4];
    buffer.Append(QByteArrayView(bytes, Utf8Text::Encode(c, bytes)));
}

// Moves a 1-based position to the next quotation mark or backslash, or past
// the end when there is none.
void SkipPlainCharacters(QByteArrayView text, qsizetype& position)
{
    const char* const bytes = text.data();
    qsizetype p = position;
    while (p <= text.size() && bytes[p - 1] != '"' && bytes[p - 1] != '\\') ++p;
    position = p;
}

}  // namespace

// Only blank, tab, line feed and carriage return: no form feed, no
// non-breaking space, no byte-order mark.
void JSONHelperClass::skipWhiteSpace(QByteArrayView text, qsizetype& position) const
{
    const char* const bytes = text.data();
    qsizetype p = position;
    while (p <= text.size()) {
        const char c = bytes[p - 1];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
        ++p;
    }
    position = p;
}

// Members are gathered in the order of the text; a key that occurs again
// replaces the earlier value. A comma before the closing brace fails, since a
// key is then expected.
RecordDictionary JSONHelperClass::parseObject(QByteArrayView text, qsizetype& position, int depth) const
{
    if (depth > MaximumDepth) Fail();
    if (getChar(text, position) != '{') Fail();
    skipWhiteSpace(text, position);
    if (At(text, position) == '}') {
        ++position;
        return JSONValue::NewObject();
    }
    QList<QString> keys;
    QList<QVariant> values;
    int c;
    do {
        skipWhiteSpace(text, position);
        keys.append(parseString(text, position));
        skipWhiteSpace(text, position);
        if (getChar(text, position) != ':') Fail();
        skipWhiteSpace(text, position);
        values.append(parseValue(text, position, depth));
        skipWhiteSpace(text, position);
        c = getChar(text, position);
    } while (c == ',');
    if (c != '}') Fail();
    return RecordDictionary::FromMembers(std::move(keys), std::move(values), JSONValue::ObjectKeyMatch);
}

QVariantList JSONHelperClass::parseArray(QByteArrayView text, qsizetype& position, int depth) const
{
    if (depth > MaximumDepth) Fail();
    if (getChar(text, position) != '[') Fail();
    QVariantList items;
    skipWhiteSpace(text, position);
    if (At(text, position) == ']') {
        ++position;
        return items;
    }
    int c;
    do {
        skipWhiteSpace(text, position);
        items.append(parseValue(text, position, depth));
        skipWhiteSpace(text, position);
        c = getChar(text, position);
    } while (c == ',');
    if (c != ']') Fail();
    return items;
}

// By the value's first character; objects and arrays nest one level deeper.
QVariant JSONHelperClass::parseValue(QByteArrayView text, qsizetype& position, int depth) const
{
    switch (At(text, position)) {
    case '"':
        return parseString(text, position);
    case '{':
        return JSONValue::FromObject(parseObject(text, position, depth + 1));
    case '[':
        return parseArray(text, position, depth + 1);
    case 't':
        Literal(text, position, "true");
        return true;
    case 'f':
        Literal(text, position, "false");
        return false;
    case 'n':
        Literal(text, position, "null");
        return {};
    case '-':
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
        return parseNumber(text, position);
    default:
        Fail();
    }
}

QString JSONHelperClass::parseString(QByteArrayView text, qsizetype& position) const
{
    if (getChar(text, position) != '"') Fail();
    const qsizetype start = position;
    SkipPlainCharacters(text, position);
    if (position > text.size()) Fail();
    if (At(text, position) == '"') {
        // No escape: the text is the bytes between the quotation marks.
        return QString::fromUtf8(text.sliced(start - 1, position++ - start));
    }
    // Escapes: the characters gather in a buffer of the string's own, run by
    // run, so a long text is not copied again for each character.
    StringBuffer buffer(StringBuffer::DefaultCapacity);
    buffer.Append(text.sliced(start - 1, position - start));
    for (;;) {
        const int c = getChar(text, position);
        if (c == '"') return buffer.Text();
        if (c != '\\') Fail();  // only the end of the text stops a run elsewhere
        switch (getChar(text, position)) {
        case '"': buffer.Append('"'); break;
        case '\\': buffer.Append('\\'); break;
        case '/': buffer.Append('/'); break;
        case 'b': buffer.Append('\b'); break;
        case 'f': buffer.Append('\f'); break;
        case 'n': buffer.Append('\n'); break;
        case 'r': buffer.Append('\r'); break;
        case 't': buffer.Append('\t'); break;
        case 'u': AppendCodePoint(buffer, ParseUnicodeEscape(text, position)); break;
        default: Fail();
        }
        // Control characters are taken as they stand, too.
        const qsizetype run = position;
        SkipPlainCharacters(text, position);
        if (position > run) buffer.Append(text.sliced(run - 1, position - run));
    }
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? ; a digit after a leading
// zero ends the number and fails in the caller.
QVariant JSONHelperClass::parseNumber(QByteArrayView text, qsizetype& position) const
{
    const qsizetype start = position;
    if (At(text, position) == '-') ++position;
    if (!IsDigit(At(text, position))) Fail();
    if (text.data()[position++ - 1] != '0') SkipDigits(text, position);
    bool integer = true;
    if (At(text, position) == '.') {
        integer = false;
        ++position;
        if (!IsDigit(At(text, position))) Fail();
        SkipDigits(text, position);
    }
    if (const char e = At(text, position); e == 'e' || e == 'E') {
        integer = false;
        ++position;
        if (const char sign = At(text, position); sign == '+' || sign == '-') ++position;
        if (!IsDigit(At(text, position))) Fail();
        SkipDigits(text, position);
    }
    const std::string_view number(text.data() + start - 1, std::size_t(position - start));
    if (integer) {
        // Digit for digit; only a whole number beyond 64 bits is a double.
        std::int64_t value = 0;
        if (NumberText::DecimalToInt64(number, value)) {
            if (value >= INT32_MIN && value <= INT32_MAX) return int(value);
            return qlonglong(value);
        }
    }
    return NumberText::DecimalToDouble(number);
}
