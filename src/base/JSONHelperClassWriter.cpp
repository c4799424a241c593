/*
 * Turns a tree of QVariants into JSON text, appended piece by piece to one StringBuffer that the
 * caller hands in. serialize picks the form by the value's metatype; for a container it calls
 * serializeArray or serializeObject, which call serialize again for each entry. The indent passed
 * along is that of the line on which the container opens. A value with no JSON form throws midway,
 * so the buffer may then hold the start of an unfinished text.
 */
#include "base/JSONHelperClass.h"

#include "base/AppConstants.h"
#include "base/NumberText.h"
#include "base/JSONValue.h"
#include "base/StringBuffer.h"
#include "base/UnsupportedFormatException.h"

#include <algorithm>
#include <cmath>
#include <memory>

// The writer's steps.

namespace {

// The platform's line ending as UTF-8, made once.
const QByteArray& LineEnd()
{
    static const QByteArray bytes = AppConstants::LF.toUtf8();
    return bytes;
}

}  // namespace

void JSONHelperClass::serialize(const QVariant& value, int indent, StringBuffer& buffer) const
{
    const QMetaType type = value.metaType();
    switch (type.id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        buffer.Append(QByteArrayView("null"));
        return;
    case QMetaType::Bool:
        buffer.Append(value.toBool() ? QByteArrayView("true") : QByteArrayView("false"));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Integers go through JSONValue::Text, whose integer cases do not call back into the
        // writer. The result is only digits and perhaps a minus sign, so Latin-1 loses nothing.
        buffer.Append(QByteArrayView(JSONValue::Text(value).toLatin1()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        serializeDouble(value.toDouble(), buffer);
        return;
    case QMetaType::QString:
        buffer.Append('"');
        // The cast reads the string inside the variant without a copy; it is valid only because
        // the case label has fixed the stored type.
        escape(*static_cast<const QString*>(value.constData()), buffer);
        buffer.Append('"');
        return;
    case QMetaType::QVariantList:
        serializeArray(*static_cast<const QVariantList*>(value.constData()), indent, buffer);
        return;
    case QMetaType::QStringList: {
        QVariantList items;
        for (const QString& text : value.toStringList()) items.append(text);
        serializeArray(items, indent, buffer);
        return;
    }
    default:
        break;
    }
    // These two types get their metatype ids at run time, so they cannot be case labels and are
    // compared after the switch.
    if (type == QMetaType::fromType<RecordDictionary>()) {
        serializeObject(*static_cast<const RecordDictionary*>(value.constData()), indent, buffer);
        return;
    }
    if (type == QMetaType::fromType<std::shared_ptr<RecordDictionary>>()) {
        const auto& record = *static_cast<const std::shared_ptr<RecordDictionary>*>(value.constData());
        if (!record) buffer.Append(QByteArrayView("null"));
        else serializeObject(*record, indent, buffer);
        return;
    }
    throw UnsupportedFormatException("Unrecognized Object");
}

void JSONHelperClass::serializeDouble(double value, StringBuffer& buffer) const
{
    // Said in the program's own words: "INF has no JSON form".
    if (!std::isfinite(value))
        throw UnsupportedFormatException((NumberText::FromDouble(value) + QStringLiteral(" has no JSON form")).toStdString().c_str());
    // The pattern decides the digits: with "0.##", 2.0 is written as 2, which the reader gives
    // back as an int, not a double.
    buffer.Append(QByteArrayView(NumberText::Format(value, decimalFormat).toLatin1()));
}

void JSONHelperClass::indentBuffer(int count, StringBuffer& buffer) const
{
    static constexpr char blanks[] = "                                ";
    // The terminating zero is not a blank, hence the minus one. A count of chunk + 3 appends a
    // full chunk and then 3 blanks; zero or less appends nothing.
    constexpr int chunk = int(sizeof blanks) - 1;
    for (; count > 0; count -= chunk) buffer.Append(QByteArrayView(blanks, std::min(count, chunk)));
}

void JSONHelperClass::serializeArray(const QVariantList& items, int indent, StringBuffer& buffer) const
{
    buffer.Append('[');
    // An empty array stays "[]" on one line, even when the output is indented.
    if (!items.isEmpty()) {
        const int inner = indent + indentSpacing;
        if (!compact) buffer.Append(QByteArrayView(LineEnd()));
        for (qsizetype k = 0; k < items.size(); ++k) {
            if (!compact) indentBuffer(inner, buffer);
            serialize(items.at(k), inner, buffer);
            // No comma follows the last item, since the reader would then expect another value and
            // fail.
            if (k + 1 < items.size()) buffer.Append(',');
            if (!compact) buffer.Append(QByteArrayView(LineEnd()));
        }
        if (!compact) indentBuffer(indent, buffer);
    }
    buffer.Append(']');
}

void JSONHelperClass::serializeObject(const RecordDictionary& object, int indent, StringBuffer& buffer) const
{
    buffer.Append('{');
    if (object.Count() > 0) {
        const int inner = indent + indentSpacing;
        if (!compact) buffer.Append(QByteArrayView(LineEnd()));
        for (qsizetype k = 0; k < object.Count(); ++k) {
            if (!compact) indentBuffer(inner, buffer);
            buffer.Append('"');
            escape(object.KeyAt(k), buffer);
            buffer.Append(QByteArrayView("\":"));
            // A nested container opens on its key's line, so that line's indent, inner, is what
            // its closing bracket must return to.
            serialize(object.ValueAt(k), inner, buffer);
            if (k + 1 < object.Count()) buffer.Append(',');
            if (!compact) buffer.Append(QByteArrayView(LineEnd()));
        }
        if (!compact) indentBuffer(indent, buffer);
    }
    buffer.Append('}');
}

void JSONHelperClass::escape(QStringView text, StringBuffer& buffer) const
{
    // Working on UTF-8 bytes is sound because every byte of a multi-byte character is 128 or more
    // and cannot match a case below.
    const QByteArray bytes = text.toUtf8();
    const char* run = bytes.constData();
    const char* end = run + bytes.size();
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
        // Continues the for loop, so an ordinary byte just lengthens the current run. For a/b the
        // slash first flushes "a", then adds its two-byte escape, and "b" goes out after the loop.
        default: continue;
        }
        buffer.Append(QByteArrayView(run, p - run));
        buffer.Append(QByteArrayView(escaped, 2));
        run = p + 1;
    }
    buffer.Append(QByteArrayView(run, end - run));
}
