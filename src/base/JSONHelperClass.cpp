/*
 * A read walks UTF-8 bytes with a 1-based position, skips leading white space and enters the
 * recursive reader at depth 1; a write has the recursive writer append to one StringBuffer. The
 * calls differ in what a fault does. Reads that return an optional and writers that take a pointer
 * catch everything and give an empty result, while parseWGY, serialize, SerializeValue and
 * SerializeUTF8 let the exception through.
 */
#include "base/JSONHelperClass.h"

#include "base/AppConstants.h"
#include "base/NumberText.h"
#include "base/JSONValue.h"
#include "base/StringBuffer.h"
#include "base/UnsupportedFormatException.h"

// The public operations. The reader's steps are in JSONHelperClassReader.cpp,
// the writer's in JSONHelperClassWriter.cpp.

std::optional<RecordDictionary> JSONHelperClass::parse(QByteArrayView utf8) const
{
    try {
        // Position p stands for the byte at index p - 1. For "  {}" the skip leaves 3, the opening
        // brace at index 2.
        qsizetype position = 1;
        skipWhiteSpace(utf8, position);
        return parseObject(utf8, position, 1);
    } catch (...) {
        // Catches every exception, so running out of memory also ends as no dictionary.
        return std::nullopt;
    }
}

std::optional<RecordDictionary> JSONHelperClass::parse(QStringView text) const
{
    try {
        // Goes through the virtual byte version, so a class that overrides that one changes this
        // read too. The try here covers the conversion to UTF-8.
        return parse(QByteArrayView(text.toUtf8()));
    } catch (...) {
        return std::nullopt;
    }
}

// One handler for the whole operation.
std::optional<RecordDictionary> JSONHelperClass::parseORIGINALWITHOUTTRYCATCH(QStringView text) const
try {
    const QByteArray utf8 = text.toUtf8();
    qsizetype position = 1;
    skipWhiteSpace(utf8, position);
    return parseObject(utf8, position, 1);
} catch (...) {
    return std::nullopt;
}

RecordDictionary JSONHelperClass::parseWGY(QStringView text) const
{
    const QByteArray utf8 = text.toUtf8();
    qsizetype position = 1;
    skipWhiteSpace(utf8, position);
    // Stays empty when the text holds an array, so the loop further down then adds nothing.
    RecordDictionary object = JSONValue::NewObject();
    // An array at the top is read for its faults only.
    if (position <= utf8.size() && utf8.at(position - 1) == '[') parseArray(utf8, position, 1);
    else object = parseObject(utf8, position, 1);
    // Here, unlike in parse, the rest of the text counts. "{} " leaves position 4 with 3 bytes and
    // passes; "{} x" leaves 4 with 4 bytes and throws.
    skipWhiteSpace(utf8, position);
    if (position <= utf8.size()) throw UnsupportedFormatException();

    RecordDictionary flat = JSONValue::NewObject();
    for (qsizetype i = 0; i < object.Count(); ++i) {
        const QVariant& value = object.ValueAt(i);
        // Nested values are dropped only after they were read in full, so a fault inside one still
        // throws.
        if (JSONValue::IsObject(value) || JSONValue::IsArray(value)) continue;
        const QString valueText = JSONValue::Text(value);
        // The test looks at the text and not at the type, so a quoted value that passes it becomes
        // a double just as a bare number does. "007" stays a text, since 7 is not written that
        // way.
        if (AppConstants::IsNumeric(valueText)) flat.SetValue(object.KeyAt(i), NumberText::LeadingNumber(valueText));
        else flat.SetValue(object.KeyAt(i), valueText);
    }
    return flat;
}

QString JSONHelperClass::serialize(const RecordDictionary& dictionary) const
{
    StringBuffer buffer(StringBuffer::DefaultCapacity);
    serializeObject(dictionary, 0, buffer);
    return buffer.Text();
}

// One handler for the whole operation.
QString JSONHelperClass::serializeORIGINALWITHOUTTRYCATCH(const RecordDictionary* dictionary) const
try {
    // No dictionary and a refused value both give the empty text, so the caller cannot tell them
    // apart.
    if (!dictionary) return {};
    StringBuffer buffer(StringBuffer::DefaultCapacity);
    serializeObject(*dictionary, 0, buffer);
    return buffer.Text();
} catch (...) {
    return {};
}

QString JSONHelperClass::serializeORIGINAL(const RecordDictionary* dictionary) const
{
    if (!dictionary) return {};
    try {
        StringBuffer buffer(StringBuffer::DefaultCapacity);
        serializeObject(*dictionary, 0, buffer);
        return buffer.Text();
    } catch (...) {
        return {};
    }
}

QString JSONHelperClass::SerializeValue(const QVariant& value) const
{
    StringBuffer buffer(StringBuffer::DefaultCapacity);
    // The three arguments select the private serialize, which takes any JSON value and not just an
    // object; 0 is the outermost indent level.
    serialize(value, 0, buffer);
    return buffer.Text();
}

QByteArray JSONHelperClass::SerializeUTF8(const QVariant& value) const
{
    StringBuffer buffer(StringBuffer::DefaultCapacity);
    serialize(value, 0, buffer);
    return buffer;
}
