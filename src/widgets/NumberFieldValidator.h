#pragma once

#include "widgets/FieldMask.h"

#include <QString>
#include <QValidator>

// What a number field takes from the keyboard and the clipboard. A comma is
// the decimal point (the number pad's decimal key types one on a comma
// keyboard) and is turned into "." as it comes in; a pasted text loses the
// blanks around it. A masked field then takes digits and a point as its mask
// allows; an unmasked one a text that begins with a character that can begin
// a number ("-", "+", "." or a digit), what follows being free. Texts the
// program writes are checked too, but only a comma is ever rewritten, and the
// program writes none.
class NumberFieldValidator : public QValidator {
    Q_OBJECT

public:
    explicit NumberFieldValidator(QObject* parent = nullptr);
    explicit NumberFieldValidator(const QString& mask, QObject* parent = nullptr);

    void SetMask(const QString& mask);
    // What the field takes, in words, for the notice of a refused key.
    QString Description() const;
    // A digit the number reader reads: ASCII "0" to "9" only.
    static bool IsDigit(QChar c);
    // Whether the text, as it stands, is one the field takes.
    bool Takes(QStringView text) const;
    // The notice for digits typed after a key the field refused in the
    // text, naming the key: they are refused too, since they would join the
    // figure where the key was meant ("12,5" in a whole-number field would
    // read 125, "1/2" 12).
    QString RefusedKeyNotice(QStringView key, QStringView text) const;
    // The field's text before the edit being checked, which tells a paste
    // from the text around it.
    void SetTextBefore(const QString& text) { before_ = text; }

    State validate(QString& input, int& position) const override;

private:
    void TrimPaste(QString& input, int& position) const;

    bool masked_ = false;
    FieldMask::Places places_;
    QString description_;
    QString before_;
};
