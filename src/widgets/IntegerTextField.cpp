/*
 * Keeps the number only as text, parsed at each read.
 */
#include "widgets/IntegerTextField.h"

#include "base/NumberText.h"

IntegerTextField::IntegerTextField(QWidget* parent) : NumberTextField(parent) {}

std::int32_t IntegerTextField::value() const
{
    // A leading 12.9 gives 12, and -12.9 gives -12.
    return ToInt32(NumberText::LeadingNumber(text()));
}

void IntegerTextField::setValue(std::int32_t value)
{
    setText(NumberText::FromInteger(std::int64_t(value)));
}
