/*
 * Turns JSON text into record dictionaries and writes values back as JSON. The reader moves one
 * pointer forward through the bytes; its parse functions call each other for nested values and
 * report a fault by throwing, which the public parse functions turn into an empty result. The
 * writer works the other way round: a public function creates a buffer, and serialize passes it
 * down through objects and arrays, which call serialize again for their members. parseWGY stands
 * apart, as it uses Qt's parser and lets its exception out.
 */
#include "records/JSONHelperClass.h"

#include "app/AppConstants.h"
#include "app/NumberText.h"
#include "records/JSONValue.h"
#include "records/StringBuffer.h"
#include "records/UnsupportedFormatException.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>
#include <memory>

namespace {

// One pass over UTF-8 text, one value at a time, by recursive descent. Every
// fault throws UnsupportedFormatException; parse catches it.
class Reader {
public:
    // Only pointers into the text are kept, so the caller's bytes must outlive the Reader.
    explicit Reader(QByteArrayView text) : p_(text.data()), end_(text.data() + text.size()) {}

    RecordDictionary Document()
    {
        SkipWhiteSpace();
        return ParseObject(1);
    }

private:
    [[noreturn]] static void Fail() { throw UnsupportedFormatException(); }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // Only blank, tab, line feed and carriage return: no form feed, no
    // non-breaking space, no byte-order mark.
    void SkipWhiteSpace()
    {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }

    void Expect(char c)
    {
        // The end is tested first, so the byte at end_ is never read.
        if (p_ == end_ || *p_ != c) Fail();
        ++p_;
    }

    // Objects and arrays alike: the opening bracket, items separated by
    // commas, the closing bracket; a comma before the closing one fails.
    template <typename ReadItem>
    void ParseSequence(char open, char close, int depth, ReadItem readItem)
    {
        // Tested before the bracket is consumed: level 512 passes and level 513 throws. This
        // bounds the recursion, since each nested object or array comes through here with its
        // depth raised by one.
        if (depth > JSONHelperClass::MaximumDepth) Fail();
        Expect(open);
        SkipWhiteSpace();
        // The empty sequence needs its own exit, because the loop below demands an item before it
        // looks for the closing bracket.
        if (p_ < end_ && *p_ == close) {
            ++p_;
            return;
        }
        for (;;) {
            SkipWhiteSpace();
            // Runs again after each comma, so in "[1,]" ParseValue meets the bracket and fails.
            readItem();
            SkipWhiteSpace();
            if (p_ == end_) Fail();
            const char c = *p_++;
            if (c == close) return;
            if (c != ',') Fail();
        }
    }

    // Keys and values are gathered in two lists that grow in step, so the same index in both is
    // one member. If a value throws, both lists are dropped and no half-read object gets out.
    RecordDictionary ParseObject(int depth)
    {
        QList<QString> keys;
        QList<QVariant> values;
        ParseSequence('{', '}', depth, [&] {
            keys.append(ParseString());
            SkipWhiteSpace();
            Expect(':');
            SkipWhiteSpace();
            values.append(ParseValue(depth));
        });
        // A key that occurs again replaces the earlier value.
        return RecordDictionary::FromMembers(std::move(keys), std::move(values), JSONValue::ObjectKeyMatch);
    }

    QVariantList ParseArray(int depth)
    {
        QVariantList items;
        ParseSequence('[', ']', depth, [&] { items.append(ParseValue(depth)); });
        return items;
    }

    // A literal is its own letters only; what follows is the caller's.
    void Literal(QByteArrayView word)
    {
        // The length comes first so that the comparison cannot run past the end. "trueX" passes
        // here and fails in ParseSequence, where X is neither a comma nor the closing bracket.
        if (end_ - p_ < word.size() || QByteArrayView(p_, word.size()) != word) Fail();
        p_ += word.size();
    }

    // The first byte alone decides the kind of value. Blanks must already be skipped, and the
    // depth passed in is that of the enclosing object or array.
    QVariant ParseValue(int depth)
    {
        if (p_ == end_) Fail();
        switch (*p_) {
        case '"':
            return ParseString();
        case '{':
            return JSONValue::FromObject(ParseObject(depth + 1));
        case '[':
            return ParseArray(depth + 1);
        case 't':
            Literal("true");
            return true;
        case 'f':
            Literal("false");
            return false;
        // JSON null becomes an invalid QVariant, which serialize writes as null again.
        case 'n':
            Literal("null");
            return {};
        default:
            if (*p_ == '-' || IsDigit(*p_)) return ParseNumber();
            Fail();
        }
    }

    // Scans for the closing quotation mark and copies the text in one go when no backslash comes
    // first. Otherwise it switches to the buffer and decodes the escapes byte by byte.
    QString ParseString()
    {
        Expect('"');
        const char* start = p_;
        while (p_ < end_ && *p_ != '"' && *p_ != '\\') ++p_;
        if (p_ == end_) Fail();
        // The post-increment gives the length up to the quotation mark and leaves p_ just past it.
        if (*p_ == '"') {
            // No escape: the text is the bytes between the quotation marks.
            return QString::fromUtf8(start, p_++ - start);
        }
        // The plain bytes before the first backslash are put in as they are. One shared buffer is
        // enough because no other string is parsed before Text() hands this one over.
        buffer_ = QByteArrayView(start, p_ - start);
        for (;;) {
            if (p_ == end_) Fail();
            const char c = *p_++;
            if (c == '"') return buffer_.Text();
            if (c != '\\') {
                // Control characters are taken as they stand, too.
                buffer_.Append(c);
                continue;
            }
            if (p_ == end_) Fail();
            switch (*p_++) {
            case '"': buffer_.Append('"'); break;
            case '\\': buffer_.Append('\\'); break;
            case '/': buffer_.Append('/'); break;
            case 'b': buffer_.Append('\b'); break;
            case 'f': buffer_.Append('\f'); break;
            case 'n': buffer_.Append('\n'); break;
            case 'r': buffer_.Append('\r'); break;
            case 't': buffer_.Append('\t'); break;
            case 'u': AppendCodePoint(ParseUnicodeEscape()); break;
            default: Fail();
            }
        }
    }

    // Four hexadecimal digits, already past the "\u".
    char32_t ParseHex4()
    {
        if (end_ - p_ < 4) Fail();
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            int digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else Fail();
            // Each digit shifts the earlier ones up by four bits: for 00E9 the value runs 0, 0,
            // 14, 14 * 16 + 9 = 233.
            value = value * 16 + char32_t(digit);
        }
        return value;
    }

    // A high surrogate followed by the escape of a low one is one character;
    // a surrogate on its own becomes U+FFFD.
    char32_t ParseUnicodeEscape()
    {
        const char32_t unit = ParseHex4();
        if (unit >= 0xDC00 && unit <= 0xDFFF) return 0xFFFD;
        if (unit < 0xD800 || unit > 0xDBFF) return unit;
        // Six bytes are the least that a second escape takes: the backslash, the u and four
        // digits.
        if (end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
            const char* mark = p_;
            p_ += 2;
            // Bad digits in the second escape throw here, so the whole text is refused instead of
            // yielding U+FFFD.
            const char32_t low = ParseHex4();
            // Each half carries ten bits. For D83D and DE00 this is 0x10000 + (0x3D << 10) + 0x200
            // = 0x1F600.
            if (low >= 0xDC00 && low <= 0xDFFF) return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            p_ = mark;  // read that escape again on its own
        }
        return 0xFFFD;
    }

    // Encodes the character as UTF-8 because the buffer holds bytes, not UTF-16. U+00E9 takes the
    // two-byte branch and becomes C3 A9. Lone surrogates do not arrive here, as ParseUnicodeEscape
    // has already replaced them.
    void AppendCodePoint(char32_t c)
    {
        char bytes[4];
        int n;
        if (c < 0x80) {
            bytes[0] = char(c);
            n = 1;
        } else if (c < 0x800) {
            bytes[0] = char(0xC0 | (c >> 6));
            bytes[1] = char(0x80 | (c & 0x3F));
            n = 2;
        } else if (c < 0x10000) {
            bytes[0] = char(0xE0 | (c >> 12));
            bytes[1] = char(0x80 | ((c >> 6) & 0x3F));
            bytes[2] = char(0x80 | (c & 0x3F));
            n = 3;
        } else {
            bytes[0] = char(0xF0 | (c >> 18));
            bytes[1] = char(0x80 | ((c >> 12) & 0x3F));
            bytes[2] = char(0x80 | ((c >> 6) & 0x3F));
            bytes[3] = char(0x80 | (c & 0x3F));
            n = 4;
        }
        buffer_.Append(QByteArrayView(bytes, n));
    }

    void Digits()
    {
        while (p_ < end_ && IsDigit(*p_)) ++p_;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? ; a digit after a
    // leading zero ends the number and fails in the caller.
    QVariant ParseNumber()
    {
        // ParseValue has already seen a minus sign or a digit here, so the first read needs no end
        // check.
        const char* start = p_;
        if (*p_ == '-') ++p_;
        if (p_ == end_ || !IsDigit(*p_)) Fail();
        if (*p_++ != '0') Digits();
        // Cleared by a point or an exponent, so 1.0 and 1e3 become doubles although their values
        // are whole.
        bool integer = true;
        if (p_ < end_ && *p_ == '.') {
            integer = false;
            ++p_;
            if (p_ == end_ || !IsDigit(*p_)) Fail();
            Digits();
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !IsDigit(*p_)) Fail();
            Digits();
        }
        const std::string_view text(start, std::size_t(p_ - start));
        if (integer) {
            // Digit for digit; only a whole number beyond 64 bits is a double.
            std::int64_t value = 0;
            if (NumberText::DecimalToInt64(text, value)) {
                // The smaller type is preferred: 2147483647 is stored as an int, 2147483648 as a
                // qlonglong.
                if (value >= INT32_MIN && value <= INT32_MAX) return int(value);
                return qlonglong(value);
            }
        }
        return NumberText::DecimalToDouble(text);
    }

    // The next unread byte, never beyond end_. The text need not end in a zero byte, so reads are
    // guarded by comparing the two pointers.
    const char* p_;
    const char* end_;
    // Strings with escapes are gathered here; one buffer serves the whole call.
    StringBuffer buffer_{StringBuffer::DefaultCapacity};
};

}  // namespace

// ---------------------------------------------------------------- reader

std::optional<RecordDictionary> JSONHelperClass::parse(QByteArrayView utf8) const
{
    try {
        return Reader(utf8).Document();
    } catch (...) {
        // Catches more than the reader's own exception: a failed allocation reported by throwing
        // also ends as an empty result.
        return std::nullopt;
    }
}

std::optional<RecordDictionary> JSONHelperClass::parse(QStringView text) const
{
    try {
        // The temporary UTF-8 array lives until this full expression ends, which is after the
        // inner parse has finished with its bytes.
        return parse(QByteArrayView(text.toUtf8()));
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<RecordDictionary> JSONHelperClass::parseORIGINALWITHOUTTRYCATCH(QStringView text) const
{
    // parse catches what the reader throws, so a fault arrives here as an empty result and not as
    // an exception.
    return parse(text);
}

RecordDictionary JSONHelperClass::parseWGY(QStringView text) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Qt also reports text after the closing brace as an error, whereas parse does not look at it.
    if (error.error != QJsonParseError::NoError) throw UnsupportedFormatException("not JSON text");
    RecordDictionary flat = JSONValue::NewObject();
    // An array at the top gives an empty dictionary.
    const QJsonObject object = document.object();
    // QJsonObject keeps its members sorted by key, so they are added in that order and not in the
    // order of the text.
    for (auto member = object.begin(); member != object.end(); ++member) {
        const QJsonValue value = member.value();
        if (value.isObject() || value.isArray()) continue;
        const QString valueText = JSONValue::Text(value.toVariant());
        // Decided by the value's text and not by its JSON type, so a quoted number can become a
        // double too.
        if (AppConstants::IsNumeric(valueText)) flat.SetValue(member.key(), NumberText::LeadingNumber(valueText));
        else flat.SetValue(member.key(), valueText);
    }
    return flat;
}

// ---------------------------------------------------------------- writer

QString JSONHelperClass::serialize(const RecordDictionary& dictionary) const
{
    StringBuffer buffer(StringBuffer::DefaultCapacity);
    serializeObject(dictionary, 0, buffer);
    return buffer.Text();
}

QString JSONHelperClass::serializeORIGINAL(const RecordDictionary* dictionary) const
{
    // A missing dictionary and a value that serialize refuses both give a null string, so a caller
    // cannot tell the two apart.
    if (!dictionary) return {};
    try {
        return serialize(*dictionary);
    } catch (...) {
        return {};
    }
}

QString JSONHelperClass::serializeORIGINALWITHOUTTRYCATCH(const RecordDictionary* dictionary) const
{
    return serializeORIGINAL(dictionary);
}

QString JSONHelperClass::SerializeValue(const QVariant& value) const
{
    StringBuffer buffer(StringBuffer::DefaultCapacity);
    serialize(value, 0, buffer);
    return buffer.Text();
}

QByteArray JSONHelperClass::SerializeUTF8(const QVariant& value) const
{
    StringBuffer buffer(StringBuffer::DefaultCapacity);
    serialize(value, 0, buffer);
    // Takes the buffer's bytes directly, without the detour through a QString that SerializeValue
    // makes.
    return buffer.StringValue();
}

// Chooses the form by the variant's stored type. The casts of constData() below read the value in
// place without a copy, and each is valid only because the type was tested just before.
void JSONHelperClass::serialize(const QVariant& value, int indent, StringBuffer& buffer) const
{
    const QMetaType type = value.metaType();
    switch (type.id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        buffer.Append("null");
        return;
    case QMetaType::Bool:
        buffer.Append(value.toBool() ? QByteArrayView("true") : QByteArrayView("false"));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        buffer.Append(JSONValue::Text(value).toLatin1());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        serializeDouble(value.toDouble(), buffer);
        return;
    case QMetaType::QString:
        buffer.Append('"');
        escape(*static_cast<const QString*>(value.constData()), buffer);
        buffer.Append('"');
        return;
    case QMetaType::QVariantList:
        serializeArray(*static_cast<const QVariantList*>(value.constData()), indent, buffer);
        return;
    case QMetaType::QStringList: {
        // Each text is wrapped in a QVariant so that serializeArray can write both kinds of list.
        QVariantList items;
        for (const QString& text : value.toStringList()) items.append(text);
        serializeArray(items, indent, buffer);
        return;
    }
    default:
        break;
    }
    // These types get their ids at run time, so they cannot be case labels and are compared after
    // the switch.
    if (type == QMetaType::fromType<RecordDictionary>()) {
        serializeObject(*static_cast<const RecordDictionary*>(value.constData()), indent, buffer);
        return;
    }
    if (type == QMetaType::fromType<std::shared_ptr<RecordDictionary>>()) {
        const auto& record = *static_cast<const std::shared_ptr<RecordDictionary>*>(value.constData());
        // An empty pointer is written as null, since there is no record to follow.
        if (!record) buffer.Append("null");
        else serializeObject(*record, indent, buffer);
        return;
    }
    // The buffer may already hold part of the output. It belongs to the public function that
    // started the call and is dropped with it, so no partial JSON is returned.
    throw UnsupportedFormatException("Unrecognized Object");
}

void JSONHelperClass::serializeDouble(double value, StringBuffer& buffer) const
{
    if (!std::isfinite(value)) throw UnsupportedFormatException("NaN and infinities have no JSON form");
    // The format keeps one decimal at least, so 3 is written as 3.0 and the reader gives back a
    // double, not an int.
    buffer.Append(NumberText::Format(value, decimalFormat).toLatin1());
}

void JSONHelperClass::breakLine(StringBuffer& buffer) const
{
    if (!compact) buffer.Append('\n');
}

// The count is the full number of blanks from the start of the line, not the nesting level.
void JSONHelperClass::indentBuffer(int count, StringBuffer& buffer) const
{
    if (compact) return;
    for (int i = 0; i < count; ++i) buffer.Append(' ');
}

void JSONHelperClass::serializeArray(const QVariantList& items, int indent, StringBuffer& buffer) const
{
    buffer.Append('[');
    // An empty list stays "[]" on one line even in indented output.
    if (!items.isEmpty()) {
        const int inner = indent + indentSpacing;
        breakLine(buffer);
        for (qsizetype k = 0; k < items.size(); ++k) {
            indentBuffer(inner, buffer);
            serialize(items.at(k), inner, buffer);
            // No comma follows the last item, as this file's own reader would refuse it.
            if (k + 1 < items.size()) buffer.Append(',');
            breakLine(buffer);
        }
        // The closing bracket goes back to the caller's indent: at indent 0 with a spacing of 2,
        // items stand two blanks in and the bracket stands at the margin.
        indentBuffer(indent, buffer);
    }
    buffer.Append(']');
}

void JSONHelperClass::serializeObject(const RecordDictionary& object, int indent, StringBuffer& buffer) const
{
    buffer.Append('{');
    if (object.Count() > 0) {
        const int inner = indent + indentSpacing;
        breakLine(buffer);
        for (qsizetype k = 0; k < object.Count(); ++k) {
            indentBuffer(inner, buffer);
            buffer.Append('"');
            escape(object.KeyAt(k), buffer);
            // No blank follows the colon, in indented output either.
            buffer.Append("\":");
            serialize(object.ValueAt(k), inner, buffer);
            if (k + 1 < object.Count()) buffer.Append(',');
            breakLine(buffer);
        }
        indentBuffer(indent, buffer);
    }
    buffer.Append('}');
}

// Copies the text in runs: run marks the first byte not yet written, and each escaped character
// first flushes the bytes before it. For a/b the buffer receives a, then the two bytes of the
// escaped slash, then b.
void JSONHelperClass::escape(QStringView text, StringBuffer& buffer) const
{
    const QByteArray bytes = text.toUtf8();
    const char* run = bytes.constData();
    const char* end = run + bytes.size();
    // Going byte by byte is sound in UTF-8, because the bytes of a character beyond ASCII are all
    // 0x80 or above and match no case here.
    for (const char* p = run; p < end; ++p) {
        const char* escaped = nullptr;
        switch (*p) {
        case '\\': escaped = "\\\\"; break;
        case '/': escaped = "\\/"; break;
        case '"': escaped = "\\\""; break;
        case '\b': escaped = "\\b"; break;
        case '\f': escaped = "\\f"; break;
        case '\n': escaped = "\\n"; break;
        case '\r': escaped = "\\r"; break;
        case '\t': escaped = "\\t"; break;
        default: continue;
        }
        buffer.Append(QByteArrayView(run, p - run));
        buffer.Append(QByteArrayView(escaped, 2));
        run = p + 1;
    }
    // Writes what follows the last escape, or the whole text when nothing needed one.
    buffer.Append(QByteArrayView(run, end - run));
}
