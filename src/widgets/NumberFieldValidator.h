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
//
// It also keeps a refused key's hold: while one stands, an edit that brings a
// digit, a point or a comma into the text, wherever it puts it, is refused.
// Every change the user makes to the field passes through validate,
// whichever way it comes, so the hold is kept here rather than at each way in.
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
    // The notice for a key held with Control, Alt or Meta, named with them
    // ("Meta+/"), which types nothing into a number field.
    static QString CommandKeyNotice(const QString& key);
    // The notice for a paste of a clipboard with no text in it (empty, an
    // image, only blanks): pasted over a selection it would erase the figure.
    static QString EmptyPasteNotice();
    // A character that goes on with a figure: a digit of any script, a point
    // or a comma.
    static bool IsFigure(QChar c);

    // From now on, until Release, an edit of the text that brings a digit, a
    // point or a comma into it is refused, at its start, in its middle, at
    // its end or over a selection: what a refused key held back.
    void Hold(const QString& text);
    // Where the next edit goes: the selection, or the cursor (start == end).
    // An edit there brought what now stands between the text kept in front
    // and the text kept behind, even where it ends as the selection did
    // ("2" typed over a selected "12" brings the "2").
    void SetPlace(int start, int end);
    void Release() { holding_ = false; }
    // Whether the last text refused was refused for the hold.
    bool HeldBack() const { return heldBack_; }
    // Whether it was a paste of blanks alone, which holds no figure.
    bool BlankPaste() const { return blankPaste_; }
    // The field's text before the edit being checked, which tells a paste
    // from the text around it.
    void SetTextBefore(const QString& text) { before_ = text; }

    // The text the program wrote though the mask does not take it (a figure
    // stored beyond the mask): it stands as written, as a text being typed
    // does, so QLineEdit undoes an edit of it that is refused, as it does any
    // other. Empty: none stands.
    void Stand(const QString& text) { standing_ = text; }
    const QString& Standing() const { return standing_; }

    State validate(QString& input, int& position) const override;

private:
    // What an edit brought at least: what lies between the part of the text
    // before it that the input kept in front and the part it kept behind.
    static QStringView Brought(QStringView input, QStringView before);
    // Drops the blanks around a pasted text; false for a paste of blanks
    // alone, which is refused.
    bool TrimPaste(QString& input, int& position) const;
    bool HoldsBack(QStringView input) const;

    bool masked_ = false;
    FieldMask::Places places_;
    QString description_;
    QString before_;
    QString standing_;
    bool holding_ = false;
    QString heldText_;
    int placeStart_ = 0;
    int placeEnd_ = 0;
    mutable bool heldBack_ = false;
    mutable bool blankPaste_ = false;
};
