#pragma once

#include "widgets/NumberTextField.h"

// A text field holding a double, written with four decimals ("0.2500").
class DoubleTextField : public NumberTextField {
    Q_OBJECT

public:
    explicit DoubleTextField(QWidget* parent = nullptr);

    // The number at the start of the text; 0 for an empty or other text.
    double value() const;
    // Replaces the text, which raises the text-change notification.
    void setValue(double value);
};
