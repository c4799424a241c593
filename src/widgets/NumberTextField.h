#pragma once

#include "widgets/FontFitter.h"
#include "widgets/LegibleFont.h"

#include <QClipboard>
#include <QFont>
#include <QLineEdit>
#include <QString>

class NumberFieldValidator;

// The base of the number fields. A number is never shown cut nor below
// SmallestLegiblePixelSize: a text wider than the field is drawn in a smaller
// font until it fits, and where even the smallest legible size is too large
// the field draws a marker that says what the number is more than (">99999"),
// never part of it. A field being typed into shows what is typed instead, at
// the smallest legible size. The text itself, which the calculation reads
// back, stays the number; the tooltip then gives it exactly.
//
// Everything the user enters goes through a NumberFieldValidator: a comma is
// the decimal point, and what the field refuses is told at once (a beep, and
// a FieldNotice at the field saying what it takes) while its text stays as
// it was. After any refused key (a comma or point, a sign, a blank, a letter,
// a slash, a dead key or Compose, a digit beyond the mask), no digit, point
// or comma enters the field, wherever it would go and whichever way it comes
// (typed, pasted, dropped, composed), each told in turn with the key named:
// taken, it would change the figure's meaning ("12,5" read as 125, "1/2" as
// 12 or 21). The hold ends when the user removes or replaces text in the
// field or the keyboard goes to another control of the window; not when the
// window loses the keyboard (a drag's source, another program), which leaves
// the field where it was. A paste of a clipboard with no text is refused and
// told, never an erased figure. A key held with Control, Alt or Meta types
// nothing: the field's own commands (Copy, Paste, Undo) work, and a
// character key is told and refused as such a key. A number typed without a
// digit before the point gains one when the field is left (".5" becomes
// "0.5"), and one ending in its point loses it ("1." becomes "1"); its value
// is the same, so the window hears of no change.
class NumberTextField : public QLineEdit {
    Q_OBJECT

public:
    explicit NumberTextField(QWidget* parent = nullptr);

    // Limits typing to the mask's digit places ("9999.9999").
    void SetMask(const QString& mask);
    // What the field takes, in words: the text of its refusal notice.
    QString Description() const;
    // The notice of the last refusal; empty while there was none.
    QString LastRefusal() const { return lastRefusal_; }
    // Tells at the field, as a refused key is told, that what was typed was
    // not taken as it stands.
    void TellRefused(const QString& notice);
    // Edit > Paste: the clipboard pasted as a paste key pastes it.
    void Paste();

    // What the field draws and the room it has for it, in pixels.
    QString DisplayedText() const { return marked_ ? marker_ : text(); }
    bool Marked() const { return marked_; }
    double TextRoom() const;
    // Whether a text would fit the field's room in the font.
    bool Fits(const QString& text, const QFont& font) const;

    static constexpr int SmallestLegiblePixelSize = LegibleFont::SmallestPixelSize;

    // A number field takes no input method: nothing one composes is part of
    // a number, and a dead key then reaches the field as a key, to be told.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // A key or paste was refused; the text says what the field takes.
    void Refused(const QString& description);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void TextChanged(const QString& text);
    void InputRejected();
    void Refuse();
    // A key held with Control, Alt or Meta: the field's command, or a key
    // that types nothing and is told.
    bool CommandKeyPress(QKeyEvent* key);
    // A paste of the clipboard (or of the X11 selection) that holds no text:
    // refused and told, since over a selection it would erase the figure.
    bool RefusedEmptyPaste(QClipboard::Mode mode);
    // A dead key or Compose: refused as any key the field does not take,
    // and named; its press, or its release where an input method took the
    // press.
    bool ComposingKeyPress(const QKeyEvent& key);
    void RefuseComposingKey(const QKeyEvent& key);
    // After a refused key: digits, points and commas are refused, whichever
    // way they come and wherever they go, until the user removes or replaces
    // text or goes to another control. The notice tells why.
    void RefuseDigitsAfter(const QString& notice);
    bool Holding() const { return !digitsRefusal_.isEmpty(); }
    // Tells the validator where the next edit goes.
    void TellPlace();
    void EndDigitsRefusal();
    // ".5" becomes "0.5", "-.5" "-0.5", and "1." "1".
    void CompleteLeadingDigit();
    void Refit();
    void Fit();
    // A quick sum over cached advances; false means "measure it".
    bool SurelyFitsAtDesignSize(const QString& text);
    // The largest size from largest down to the smallest legible one at
    // which the text fits; 0 when none does.
    int FittingPixelSize(const QString& text, int largest) const;
    // ">" and the most nines that fit, fewer than the number's digits before
    // the point, so the marker is true of it ("<-" and nines for a negative
    // number); "###" for a text that is no such number, or where none fits.
    // Sets the size it fits at, 0 when none does.
    QString MoreThanMarker(const QString& text, int* size) const;
    // A field being typed into shows the typed text, never a marker.
    bool MayMark() const { return isReadOnly() || !hasFocus(); }

    FontFitter fitter_;
    double room_ = -1;  // the text room, measured again after a resize
    int roomWidth_ = -1;
    QString marker_;
    bool shrunk_ = false;
    bool marked_ = false;

    NumberFieldValidator* validator_ = nullptr;
    QString lastRefusal_;
    int handEdits_ = 0;  // depth of the user's events being handled
    bool refused_ = false;
    QString heldNotice_;  // the hold's or a blank paste's, when it refused what was entered
    bool refusalCheckQueued_ = false;
    QString digitsRefusal_;  // the notice while digits are refused
    QString refusedText_;
    int composingKeyDown_ = 0;  // a dead key or Compose whose press the field took
};
