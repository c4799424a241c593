/*
 * Keeps the number in the field's text alone, so value() parses afresh whatever setValue() or the
 * user wrote.
 */
#include "widgets/DoubleTextField.h"

#include "base/NumberText.h"

DoubleTextField::DoubleTextField(QWidget* parent) : NumberTextField(parent) {}

double DoubleTextField::value() const
{
    return NumberText::LeadingNumber(text());
}

void DoubleTextField::setValue(double value)
{
    setText(NumberText::Format(value, NumberText::FourDecimals));
}
