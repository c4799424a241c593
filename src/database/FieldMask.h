#pragma once

#include <QString>

class QLineEdit;

// A field's entry mask as a validator: "9" is an optional digit, "." the
// decimal point ("9999.9999": up to four digits and four decimals). Text the
// program sets is never checked.
namespace FieldMask {
void Apply(QLineEdit* field, const QString& mask);
}
