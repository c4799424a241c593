#pragma once

#include "base/NumberText.h"
#include "base/RecordDictionary.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantList>
#include <optional>

class StringBuffer;

// The program's own JSON code: a reader of JSON text into dictionaries and
// lists, and a writer of dictionaries as compact or indented JSON. Values are
// represented as records/JSONValue.h describes. An object holds nothing
// between calls, and a call keeps its text and position on its own stack, so
// one object may serve several threads at once.
class JSONHelperClass {
public:
    // Objects and arrays nest at most this deep (the top-level object is
    // level 1); deeper text is refused, never followed into a stack overflow.
    static constexpr int MaximumDepth = 512;

    JSONHelperClass() = default;
    JSONHelperClass(const JSONHelperClass&) = default;
    JSONHelperClass& operator=(const JSONHelperClass&) = default;

    // Writer: true for no blanks and no line breaks, false for one member or
    // item per line, indented by indentSpacing blanks per level.
    bool compact = true;

    // Flat reading: only the top-level members with simple values, in the
    // order of the text, each a double (when its text passes
    // AppConstants::IsNumeric) or a text; null reads as "" and true and false
    // as their words. An array at the top gives an empty dictionary. Text
    // that is not one JSON object or array, with nothing but white space
    // after it, throws UnsupportedFormatException to the caller.
    virtual RecordDictionary parseWGY(QStringView text) const;

    // --- Writer. Members in the dictionary's order; the escapes \\ \/ \" \b
    // \f \n \r \t and every other character as its UTF-8 bytes; whole
    // numbers as digits; a double by decimalFormat (at least one digit before
    // the point, one to fifteen after it, no exponent, "." as the point).
    // A value of another kind, NaN or an infinity throws
    // UnsupportedFormatException.
    virtual QString serialize(const RecordDictionary& dictionary) const;

    // The same as parse.
    virtual std::optional<RecordDictionary> parseORIGINALWITHOUTTRYCATCH(QStringView text) const;

    // The same as serialize, but "" for no dictionary or a value it refuses.
    virtual QString serializeORIGINALWITHOUTTRYCATCH(const RecordDictionary* dictionary) const;
    virtual QString serializeORIGINAL(const RecordDictionary* dictionary) const;

    // --- Reader. The text must hold one JSON object after blanks, tabs, line
    // feeds and carriage returns; whatever follows its closing brace is not
    // looked at. Any fault gives nothing; no partial dictionary is returned.
    // UTF-8 text; invalid UTF-8 inside a string reads as U+FFFD.
    virtual std::optional<RecordDictionary> parse(QByteArrayView utf8) const;
    virtual std::optional<RecordDictionary> parse(QStringView text) const;

    // Any JSON value (see records/JSONValue.h), as serialize writes it.
    QString SerializeValue(const QVariant& value) const;
    // The same as UTF-8 bytes.
    QByteArray SerializeUTF8(const QVariant& value) const;

    virtual ~JSONHelperClass() = default;

protected:
    // Writes a double: fifteen decimals at most, a leading "0" before the
    // point, the minus sign only from the value itself.
    QString decimalFormat = NumberText::RecordFileDecimal.toString();
    int indentSpacing = 2;

private:
    // --- The reader's steps. Each takes the UTF-8 text and the 1-based
    // position of the next byte to read, and leaves the position on the first
    // byte after what it consumed. Every syntax fault throws
    // UnsupportedFormatException. `depth` is the nesting level of the value
    // being read, counted along the recursion.
    void skipWhiteSpace(QByteArrayView text, qsizetype& position) const;
    // The byte at the position (0 to 255), or -1 past the end; the position
    // grows by 1 either way.
    int getChar(QByteArrayView text, qsizetype& position) const
    {
        const qsizetype at = position++;
        return at <= text.size() ? int(static_cast<unsigned char>(text.data()[at - 1])) : -1;
    }
    RecordDictionary parseObject(QByteArrayView text, qsizetype& position, int depth) const;
    QVariantList parseArray(QByteArrayView text, qsizetype& position, int depth) const;
    QVariant parseValue(QByteArrayView text, qsizetype& position, int depth) const;
    QString parseString(QByteArrayView text, qsizetype& position) const;
    QVariant parseNumber(QByteArrayView text, qsizetype& position) const;

    // --- The writer's steps: each appends to the one buffer of the call.
    void serialize(const QVariant& value, int indent, StringBuffer& buffer) const;
    void escape(QStringView text, StringBuffer& buffer) const;
    void indentBuffer(int count, StringBuffer& buffer) const;
    void serializeObject(const RecordDictionary& object, int indent, StringBuffer& buffer) const;
    void serializeArray(const QVariantList& items, int indent, StringBuffer& buffer) const;
    void serializeDouble(double value, StringBuffer& buffer) const;
};
