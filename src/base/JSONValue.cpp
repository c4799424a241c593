/*
 * Gives a QVariant its plain text, converting simple values directly and handing any other type to
 * a JSONHelperClass made for that one call.
 */
#include "base/JSONValue.h"

#include "base/NumberText.h"
#include "base/JSONHelperClass.h"

namespace JSONValue {

QString Text(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return {};
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return NumberText::FromInteger(std::int64_t(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Kept apart from the signed case so that a qulonglong above 9223372036854775807 keeps its
        // digits.
        return NumberText::FromInteger(std::uint64_t(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberText::FromDouble(value.toDouble());
    default:
        return JSONHelperClass().SerializeValue(value);
    }
}

}  // namespace JSONValue
