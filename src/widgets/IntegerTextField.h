#pragma once

#include "widgets/NumberTextField.h"
#include <cstdint>

// A text field holding a 32-bit integer.
class IntegerTextField : public NumberTextField {
    Q_OBJECT

public:
    explicit IntegerTextField(QWidget* parent = nullptr);

    // The number at the start of the text, truncated toward zero and kept
    // within the 32-bit range; 0 for an empty or other text.
    std::int32_t value() const;
    // Replaces the text with the plain decimal digits.
    void setValue(std::int32_t value);
};
