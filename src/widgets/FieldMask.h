#pragma once

#include <QString>

class QLineEdit;

// A field's entry mask: "9" is a digit place, "." the decimal point
// ("9999.9999": up to four digits and four decimals). It limits what the user
// types or pastes, through the field's validator; an input mask would rewrite
// the texts the program writes, which are taken as they are.
namespace FieldMask {

// The digit places of a mask, before and after its point.
struct Places {
    int Whole = 0;
    int Decimals = -1;  // -1: the mask has no point
};

Places Parse(const QString& mask);
// What a field with the mask takes, in words: "Up to 4 digits before the
// point and 4 after", "Whole numbers of up to 3 digits".
QString Description(const QString& mask);
// Makes the field take what the mask allows, a comma as the point.
void Apply(QLineEdit* field, const QString& mask);

}  // namespace FieldMask
