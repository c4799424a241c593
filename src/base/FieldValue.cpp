/*
 * Reads a QVariant as text, double, integer or truth value by switching on the type it holds.
 * Nulls are answered first, and numbers in text go through NumberText instead of QVariant's own
 * conversions. Integer builds on Double, and Boolean on Text and Double, so a change to those two
 * reaches the others.
 */
#include "base/FieldValue.h"

#include "base/NumberText.h"

namespace FieldValue {

bool IsWholeNumber(const QVariant& value)
{
    // The type decides, not the number: a double holding 3.0 gives false, and so does a bool.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString Text(const QVariant& value)
{
    if (value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberText::FromDouble(value.toDouble());
    case QMetaType::Bool:
        // QVariant's own text for a bool is lower case, "true" or "false".
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        if (IsWholeNumber(value)) return QString::number(value.toLongLong());
        return value.toString();
    }
}

double Double(const QVariant& value)
{
    if (value.isNull()) return 0.0;
    switch (value.typeId()) {
    case QMetaType::QString:
        return NumberText::LeadingNumber(value.toString());
    case QMetaType::QByteArray:
        return NumberText::LeadingNumber(QString::fromUtf8(value.toByteArray()));
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    default:
        return value.toDouble();
    }
}

std::int32_t Integer(const QVariant& value)
{
    // A double holds every 32-bit integer exactly, so the detour loses nothing; fractions and
    // numbers out of range are left to ToInt32.
    return ToInt32(Double(value));
}

bool Boolean(const QVariant& value)
{
    if (value.isNull()) return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // Text turns bytes into a QString too, so both types share one test, and blanks around the
        // word do not matter.
        const QString text = Text(value).trimmed();
        // The word has to be tested before the number, since it holds no digits to read.
        if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
        return NumberText::LeadingNumber(text) != 0.0;
    }
    default:
        // NaN is not equal to 0, so it reads as true.
        return Double(value) != 0.0;
    }
}

}  // namespace FieldValue
