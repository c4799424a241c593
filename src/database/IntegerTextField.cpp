/*
 * A line edit for whole numbers: only the first typed character is restricted, and reading
 * converts the leading number to 32 bits.
 */
#include "database/IntegerTextField.h"

#include "app/NumberText.h"
#include "database/NumberFieldValidator.h"

IntegerTextField::IntegerTextField(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new NumberFieldValidator(this));
}

std::int32_t IntegerTextField::value() const
{
    return ToInt32(NumberText::LeadingNumber(text()));
}

void IntegerTextField::setValue(std::int32_t value)
{
    setText(QString::number(value));
}
