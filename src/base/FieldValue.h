#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

// How a stored value reads as each kind a field can ask for. A null value
// reads as 0, 0.0, the empty text or false.
namespace FieldValue {

// A value of one of the integer types.
bool IsWholeNumber(const QVariant& value);

QString Text(const QVariant& value);
double Double(const QVariant& value);
std::int32_t Integer(const QVariant& value);
// A number is true when it is not 0; a text when it reads "True" or a
// number other than 0.
bool Boolean(const QVariant& value);

}  // namespace FieldValue
