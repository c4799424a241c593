#pragma once

#include "records/RecordDictionary.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

class StringBuffer;

// The program's own JSON code: a reader of JSON text into dictionaries and
// lists, and a writer of dictionaries as compact or indented JSON. Values are
// represented as records/JSONValue.h describes. An object holds nothing
// between calls; threads make one each.
class JSONHelperClass {
public:
    // Objects and arrays nest at most this deep (the top-level object is
    // level 1); deeper text is refused, never followed into a stack overflow.
    static constexpr int MaximumDepth = 512;

    // Writer: true for no blanks and no line breaks, false for one member or
    // item per line, indented by indentSpacing blanks per level.
    bool compact = true;

    // --- Reader. The text must hold one JSON object after blanks, tabs, line
    // feeds and carriage returns; whatever follows its closing brace is not
    // looked at. Any fault gives nothing; no partial dictionary is returned.

    // UTF-8 text; invalid UTF-8 inside a string reads as U+FFFD.
    std::optional<RecordDictionary> parse(QByteArrayView utf8) const;
    std::optional<RecordDictionary> parse(QStringView text) const;
    // The same as parse.
    std::optional<RecordDictionary> parseORIGINALWITHOUTTRYCATCH(QStringView text) const;
    // Qt's reader, flattened: only the top-level members with simple values,
    // each a double (when its text passes AppConstants::IsNumeric) or a text.
    // Text that is not JSON throws UnsupportedFormatException.
    RecordDictionary parseWGY(QStringView text) const;

    // --- Writer. Members in the dictionary's order; the escapes \\ \/ \" \b
    // \f \n \r \t and every other character as its UTF-8 bytes; whole
    // numbers as digits; a double by decimalFormat (at least one digit before
    // the point, one to fifteen after it, no exponent, "." as the point).
    // A value of another kind, NaN or an infinity throws
    // UnsupportedFormatException.
    QString serialize(const RecordDictionary& dictionary) const;
    // The same as serialize, but "" for no dictionary or a value it refuses.
    QString serializeORIGINAL(const RecordDictionary* dictionary) const;
    QString serializeORIGINALWITHOUTTRYCATCH(const RecordDictionary* dictionary) const;
    // Any JSON value (see records/JSONValue.h), as serialize writes it.
    QString SerializeValue(const QVariant& value) const;
    // The same as UTF-8 bytes.
    QByteArray SerializeUTF8(const QVariant& value) const;

protected:
    // Writes a double: fifteen decimals at most, a leading "0" before the
    // point, the minus sign only from the value itself.
    QString decimalFormat = QStringLiteral("-0.0##############");
    int indentSpacing = 2;

private:
    void serialize(const QVariant& value, int indent, StringBuffer& buffer) const;
    void escape(QStringView text, StringBuffer& buffer) const;
    void indentBuffer(int count, StringBuffer& buffer) const;
    void breakLine(StringBuffer& buffer) const;
    void serializeObject(const RecordDictionary& object, int indent, StringBuffer& buffer) const;
    void serializeArray(const QVariantList& items, int indent, StringBuffer& buffer) const;
    void serializeDouble(double value, StringBuffer& buffer) const;
};
