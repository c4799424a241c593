/*
 * A line edit that keeps what is typed as text and turns it into a double only when the value is
 * read.
 */
#include "database/DoubleTextField.h"

#include "app/NumberText.h"
#include "database/NumberFieldValidator.h"

DoubleTextField::DoubleTextField(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new NumberFieldValidator(this));
}

double DoubleTextField::value() const
{
    return NumberText::LeadingNumber(text());
}

void DoubleTextField::setValue(double value)
{
    setText(NumberText::Format(value, u"####.0000"));
}
