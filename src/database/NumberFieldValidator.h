#pragma once

#include <QValidator>

// Typing into a number field: a text that is not empty must begin with a
// character that can begin a number ("-", "+", "." or a digit). What follows
// is free, as in every text field; the field's value reads the number at the
// start. Text the program sets is never checked.
class NumberFieldValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};
