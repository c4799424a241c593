#include "widgets/NumberTextField.h"

#include "base/NumberText.h"

#include "widgets/FieldNotice.h"
#include "widgets/NumberFieldValidator.h"
#include "widgets/TextWidthCache.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// QLineEdit keeps this many pixels free on each side of its text.
constexpr int LineEditMargin = 2;

// Held with a key, these make it a command: it types nothing into a number
// field. Shift, the number pad and the group switch choose what a key types.
constexpr Qt::KeyboardModifiers CommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Control+Shift+Insert pastes the selection on X11.
bool PastesSelectionKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Insert
           && (key.modifiers() & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier);
}

bool PastesKey(const QKeyEvent& key)
{
    return key.matches(QKeySequence::Paste) || PastesSelectionKey(key);
}

// What the paste key pastes from, as QLineEdit chooses it.
QClipboard::Mode PastedFrom(const QKeyEvent& key)
{
    return PastesSelectionKey(key) && QGuiApplication::clipboard()->supportsSelection() ? QClipboard::Selection
                                                                                        : QClipboard::Clipboard;
}

// Whether the keyboard came from, or went to, another control of the window.
// Not when the window itself gained or lost it (another window, a drag's
// source, another program), nor for a menu over the field or the menu bar,
// from which Paste is chosen: the user is still where the key was refused.
bool AnotherControl(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

// An event of the user's that may enter text into the field.
bool MayEnterText(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::MouseButtonRelease:  // a middle click pastes
    case QEvent::ContextMenu:         // its Paste
        return true;
    default:
        return false;
    }
}

// A key that begins a composition: a dead key, or Compose ("Compose", "1",
// "2" makes "½" where an input method composes, and 12 where none does).
bool ComposingKey(int key)
{
    return (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay) || key == Qt::Key_Multi_key;
}

// A dead key by the mark it puts on a letter: its spacing form where there
// is one ("´", "^", "¨"), else the mark on a dotted circle.
QString DeadKeyName(const QKeyEvent& key)
{
    const QString text = key.text();
    if (!text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); })) return text;
    // From Key_Dead_Grave on, in Qt's order.
    static constexpr char16_t Marks[] = {
        u'`',     u'\u00B4', u'^',      u'~',      u'\u00AF', u'\u02D8', u'\u02D9', u'\u00A8',
        u'\u02DA', u'\u02DD', u'\u02C7', u'\u00B8', u'\u02DB', u'\u037A', u'\u309B', u'\u309C',
        u'\u0323', u'\u0309', u'\u031B', u'\u0335', u'\u0313', u'\u0314', u'\u030F', u'\u0325',
        u'\u0331', u'\u032D', u'\u0330', u'\u032E', u'\u0324', u'\u0311', u'\u0326', u'\u00A4',
    };
    // From Key_Dead_a on: the dead letters, a gap, then four more marks.
    static constexpr char16_t Letters[] = {
        u'a', u'A', u'e', u'E', u'i', u'I', u'o', u'O', u'u', u'U', u'\u0259', u'\u018F', u'\u03BC', 0, 0, 0,
        u'\u0332', u'\u030D', u'\u0329', u'\u0338',
    };
    const int at = key.key() - Qt::Key_Dead_Grave;
    const int letter = key.key() - Qt::Key_Dead_a;
    const char16_t found = at >= 0 && at < int(std::size(Marks))             ? Marks[at]
                           : letter >= 0 && letter < int(std::size(Letters)) ? Letters[letter]
                                                                             : 0;
    if (found == 0) return QStringLiteral("Dead key");
    const QChar mark(found);
    if (mark.category() != QChar::Mark_NonSpacing) return QString(mark);
    return QStringLiteral("\u25CC") + mark;
}

// Whether the key, held with Control, Alt or Meta, would have typed a
// character without them.
bool CharacterKey(const QKeyEvent& key)
{
    const QString text = key.text();
    return (key.key() > 0 && key.key() < Qt::Key_Escape)
           || (!text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }));
}

// The key as the user pressed it, with its command modifiers ("Meta+/",
// "Ctrl+Alt+5"); Shift is told by the character itself.
QString CommandKeyName(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers held = key.modifiers() & CommandModifiers;
    if (key.key() > 0 && key.key() < Qt::Key_Escape)
        return QKeySequence(QKeyCombination(held, Qt::Key(key.key()))).toString(QKeySequence::NativeText);
    QString modifiers = QKeySequence(QKeyCombination(held, Qt::Key_A)).toString(QKeySequence::NativeText);
    modifiers.chop(1);
    return modifiers + key.text();
}

}  // namespace

NumberTextField::NumberTextField(QWidget* parent)
    : QLineEdit(parent), fitter_(*this, [this](FontFitter::Change) { Refit(); })
{
    // Made once every member stands: the field hears of its new child.
    validator_ = new NumberFieldValidator(this);
    setValidator(validator_);
    connect(this, &QLineEdit::textChanged, this, &NumberTextField::TextChanged);
    connect(this, &QLineEdit::inputRejected, this, &NumberTextField::InputRejected);
    // The user changed the text (the window hears of it after the field):
    // a notice of what the field held before would now mislead.
    connect(this, &QLineEdit::textEdited, this, [this] { FieldNotice::Withdraw(this); });
    // Signalled after an edit and a move, so known before the next edit.
    connect(this, &QLineEdit::cursorPositionChanged, this, &NumberTextField::TellPlace);
    connect(this, &QLineEdit::selectionChanged, this, &NumberTextField::TellPlace);
}

void NumberTextField::TellPlace()
{
    const int cursor = cursorPosition();
    validator_->SetPlace(hasSelectedText() ? selectionStart() : cursor, hasSelectedText() ? selectionEnd() : cursor);
}

void NumberTextField::SetMask(const QString& mask)
{
    validator_->SetMask(mask);
}

QString NumberTextField::Description() const
{
    return validator_->Description();
}

void NumberTextField::TextChanged(const QString& text)
{
    // A new text, the program's or the user's, has nothing refused in it.
    // While a hold stands, the user's can only have lost characters or
    // gained some that are no figure: a correction.
    if (text != refusedText_) EndDigitsRefusal();
    refused_ = false;
    validator_->SetTextBefore(text);
    if (validator_->Takes(text)) {
        validator_->Stand({});
    } else if (text != validator_->Standing()) {
        // Written by the program, since a refused edit never stands. QLineEdit
        // undoes a refused edit only of a text it counted as taken: written
        // once more, standing, it counts, and an edit of it is judged as any.
        // (Written over itself, a text is not checked again.)
        validator_->Stand(text);
        const QSignalBlocker quiet(this);
        setText(QString());
        setText(text);
    }
    Fit();
}

bool NumberTextField::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    // A text the program wrote with the field's signals held is a new one,
    // with nothing refused in it. (Within an edit, the text is the edit's.)
    if (MayEnterText(type) && handEdits_ == 0 && Holding() && text() != refusedText_) EndDigitsRefusal();
    if (type == QEvent::KeyRelease) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (ComposingKey(key->key()) && !key->isAutoRepeat()) {
            if (composingKeyDown_ == key->key()) composingKeyDown_ = 0;
            // Its press went to an input method, into a composition that
            // may come to nothing: what follows must not join the figure.
            else if (!isReadOnly()) RefuseComposingKey(*key);
        }
    }
    if (!MayEnterText(type)) return QLineEdit::event(event);

    auto* key = type == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    if (key) {
        // Nothing left to remove: the user starts again.
        if (Holding() && text().isEmpty() && (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete))
            EndDigitsRefusal();
        if ((PastesKey(*key) && RefusedEmptyPaste(PastedFrom(*key))) || ComposingKeyPress(*key)) {
            key->accept();
            return true;
        }
    }
    // The user's own edit: a refusal is told once the event is handled.
    refused_ = false;
    ++handEdits_;
    const bool command = key && (key->modifiers() & CommandModifiers);
    const bool handled = command ? CommandKeyPress(key) : QLineEdit::event(event);
    --handEdits_;
    if (refused_ && handEdits_ == 0) {
        refused_ = false;
        const QString keys = FieldNotice::TextTypedBy(*event);
        if (!heldNotice_.isEmpty()) {
            // Held back, whichever way it came: told as each key after the
            // refused one is.
            TellRefused(heldNotice_);
        } else if (!keys.isEmpty()) {
            // Any refused key, a digit beyond the mask's too: what is typed
            // after it would join the figure where it was meant. Told by its
            // name at once.
            RefuseDigitsAfter(validator_->RefusedKeyNotice(keys, text()));
            const bool digit = std::all_of(keys.begin(), keys.end(), NumberFieldValidator::IsDigit);
            TellRefused(digit ? validator_->Description() : digitsRefusal_);
        } else {
            // A paste or a drop refused in its turn changes nothing: what
            // follows still follows the key refused first.
            Refuse();
        }
    }
    return handled;
}

bool NumberTextField::CommandKeyPress(QKeyEvent* key)
{
    // Handed on without its text: the field's own commands (Copy, Paste,
    // Undo, Select All, a word left) work as always, and nothing is typed,
    // as Meta, or Control and Alt together, would otherwise.
    QKeyEvent command(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                      key->nativeModifiers(), QString(), key->isAutoRepeat(), ushort(key->count()), key->device());
    const bool handled = QLineEdit::event(&command);
    key->setAccepted(command.isAccepted());
    if (command.isAccepted() || !CharacterKey(*key) || isReadOnly()) return handled;
    // Typed without the modifier, the character would have been part of the
    // figure or refused: it holds back what follows it as a refused key does.
    RefuseDigitsAfter(NumberFieldValidator::CommandKeyNotice(CommandKeyName(*key)));
    TellRefused(digitsRefusal_);
    key->accept();
    return true;
}

void NumberTextField::RefuseDigitsAfter(const QString& notice)
{
    refusedText_ = text();
    digitsRefusal_ = notice;
    // Kept by the validator, which every change the user makes passes
    // whichever way it comes (a key, a paste by key or menu, a middle click,
    // a drop, an input method): a way in added later cannot go round it, as
    // it could round checks at each event, and QLineEdit's insert and paste
    // cannot be overridden.
    validator_->Hold(refusedText_);
    TellPlace();
}

void NumberTextField::RefuseComposingKey(const QKeyEvent& key)
{
    // Compose types no character of its own: named as a key that types
    // nothing. A dead key by its mark, as any refused character.
    RefuseDigitsAfter(key.key() == Qt::Key_Multi_key ? NumberFieldValidator::CommandKeyNotice(QStringLiteral("Compose"))
                                                     : validator_->RefusedKeyNotice(DeadKeyName(key), text()));
    TellRefused(digitsRefusal_);
}

bool NumberTextField::ComposingKeyPress(const QKeyEvent& key)
{
    if (!ComposingKey(key.key())) return false;
    composingKeyDown_ = key.key();
    // Held with Control, Alt or Meta it is a command, typing nothing.
    if ((key.modifiers() & CommandModifiers) || isReadOnly()) return false;
    // Nothing composed is part of a number, and a digit after a dead key
    // that composes nothing would join the figure.
    RefuseComposingKey(key);
    return true;
}

bool NumberTextField::RefusedEmptyPaste(QClipboard::Mode mode)
{
    if (isReadOnly()) return false;
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (!std::all_of(pasted.begin(), pasted.end(), [](QChar c) { return c.isSpace(); })) return false;
    TellRefused(NumberFieldValidator::EmptyPasteNotice());
    return true;
}

void NumberTextField::Paste()
{
    if (Holding() && text() != refusedText_) EndDigitsRefusal();
    if (!RefusedEmptyPaste(QClipboard::Clipboard)) paste();
}

QVariant NumberTextField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled) return false;
    return QLineEdit::inputMethodQuery(query);
}

void NumberTextField::EndDigitsRefusal()
{
    digitsRefusal_.clear();
    refusedText_.clear();
    validator_->Release();
}

void NumberTextField::InputRejected()
{
    // Raised too when the program writes a text the mask refuses; that text
    // is taken, and its text change follows at once and clears the flag.
    if (isReadOnly()) return;
    refused_ = true;
    heldNotice_ = validator_->BlankPaste() ? NumberFieldValidator::EmptyPasteNotice()
                  : validator_->HeldBack()  ? digitsRefusal_
                                            : QString();
    if (handEdits_ > 0 || refusalCheckQueued_) return;
    // Refused outside the field's own events (Edit > Paste): told as soon as
    // the program is back in its event loop.
    refusalCheckQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refusalCheckQueued_ = false;
            if (!refused_) return;
            refused_ = false;
            if (!heldNotice_.isEmpty()) TellRefused(heldNotice_);
            else Refuse();
        },
        Qt::QueuedConnection);
}

void NumberTextField::Refuse()
{
    refused_ = false;
    TellRefused(validator_->Description());
}

void NumberTextField::TellRefused(const QString& notice)
{
    lastRefusal_ = notice;
    QApplication::beep();
    // Not the field's tooltip, which holds its exact figure, nor a passing
    // tip, which leaves with the focus before it is read.
    FieldNotice::Show(this, lastRefusal_);
    emit Refused(lastRefusal_);
}

void NumberTextField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) CompleteLeadingDigit();
    QLineEdit::keyPressEvent(event);
}

void NumberTextField::focusInEvent(QFocusEvent* event)
{
    // Come from another control (which the window may have given the
    // keyboard while it had none to give): the user has moved on.
    if (AnotherControl(event->reason())) EndDigitsRefusal();
    QLineEdit::focusInEvent(event);
    // The typed text replaces a marker while it is edited.
    if (marked_ && !MayMark()) Fit();
}

void NumberTextField::focusOutEvent(QFocusEvent* event)
{
    if (AnotherControl(event->reason())) EndDigitsRefusal();
    // Its release, if any, goes where the keyboard went.
    composingKeyDown_ = 0;
    CompleteLeadingDigit();
    QLineEdit::focusOutEvent(event);
    if (shrunk_ && !marked_) Fit();
}

void NumberTextField::CompleteLeadingDigit()
{
    if (isReadOnly()) return;
    const QString shown = text();
    const qsizetype sign = !shown.isEmpty() && (shown.front() == u'-' || shown.front() == u'+') ? 1 : 0;
    QString completed = NumberText::WithDigitsBeforePoints(shown);
    int cursor = cursorPosition();
    if (cursor > sign) cursor += int(completed.size() - shown.size());
    // A point with no digit after it ("1.") says nothing, and on paper looks
    // like a slip: the figure is shown without it.
    if (completed.size() >= sign + 2 && completed.endsWith(u'.') && NumberFieldValidator::IsDigit(completed[completed.size() - 2])) {
        completed.chop(1);
        cursor = std::min(cursor, int(completed.size()));
    }
    if (completed == shown || !validator_->Takes(completed)) return;
    {
        // The value stays what it was, so the window hears of no change: a
        // combination just saved is not marked changed again.
        const QSignalBlocker quiet(this);
        setText(completed);
    }
    TextChanged(completed);
    setCursorPosition(cursor);
}

double NumberTextField::TextRoom() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    return contents.width() - 2 * LineEditMargin;
}

bool NumberTextField::Fits(const QString& text, const QFont& font) const
{
    // As QLineEdit places a text it cannot align: the text, the cursor, the
    // font's largest overhang on the right, and one pixel to spare. Within
    // that it is drawn whole however the field last scrolled.
    const QFontMetricsF metrics(font);
    const double needed =
        std::round(metrics.horizontalAdvance(text)) + 2 + std::max(0.0, -metrics.minRightBearing());
    return needed <= TextRoom();
}

int NumberTextField::FittingPixelSize(const QString& text, int largest) const
{
    return fitter_.LargestFitting(largest, [&](const QFont& font) { return Fits(text, font); });
}

QString NumberTextField::MoreThanMarker(const QString& text, int* size) const
{
    const bool negative = text.startsWith(u'-');
    qsizetype at = negative || text.startsWith(u'+') ? 1 : 0;
    while (at < text.size() && text[at] == u'0') ++at;
    qsizetype digits = 0;
    while (at + digits < text.size() && NumberFieldValidator::IsDigit(text[at + digits])) ++digits;
    const bool number = at + digits == text.size() || text[at + digits] == u'.';
    // A number of k digits before the point is at least 10^(k-1), more than
    // any k-1 nines.
    for (qsizetype nines = number ? digits - 1 : 0; nines >= 1; --nines) {
        const QString marker = (negative ? QStringLiteral("<-") : QStringLiteral(">")) + QString(nines, u'9');
        *size = FittingPixelSize(marker, fitter_.DesignPixelSize());
        if (*size > 0) return marker;
    }
    const QString unknown = QStringLiteral("###");
    *size = FittingPixelSize(unknown, fitter_.DesignPixelSize());
    return unknown;
}

bool NumberTextField::SurelyFitsAtDesignSize(const QString& text)
{
    // Every keystroke writes a score of fields: a sum of cached advances
    // settles the common case without shaping the text again. Kerning could
    // change the sum by a pixel or so, so a text near the edge is measured.
    // The advances are those every field of the design shares.
    TextWidthCache& design = fitter_.Widths();
    // A hidden field hears of a new size only when shown: the width says
    // whether the room is still the one measured.
    if (room_ < 0 || roomWidth_ != width()) {
        room_ = TextRoom();
        roomWidth_ = width();
    }
    double width = 0;
    for (QChar c : text) {
        if (c.unicode() >= TextWidthCache::AdvancesKept) return false;
        width += design.Advance(c);
    }
    constexpr double KerningAllowance = 2;
    return std::round(width) + 2 + design.Overhang() + KerningAllowance <= room_;
}

void NumberTextField::Fit()
{
    const QString shown = text();
    if (SurelyFitsAtDesignSize(shown) || Fits(shown, fitter_.Design())) {
        // The common case on every keystroke: nothing changes.
        if (shrunk_ || marked_) {
            shrunk_ = marked_ = false;
            fitter_.ShowDesign();
            setToolTip(QString());
            update();
        }
        return;
    }

    // It does not fit as designed: the search starts below.
    int size = FittingPixelSize(shown, fitter_.DesignPixelSize() - 1);
    marked_ = size == 0 && MayMark();
    marker_ = marked_ ? MoreThanMarker(shown, &size) : QString();
    shrunk_ = true;
    fitter_.ShowAt(size);
    setToolTip(shown);
    update();
}

void NumberTextField::Refit()
{
    // The room is measured again after any change; a new design brings its
    // own advances.
    room_ = -1;
    Fit();
}

void NumberTextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange) {
        EndDigitsRefusal();
        Fit();
    } else {
        fitter_.Handle(*event);
    }
}

void NumberTextField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    fitter_.Handle(*event);
}

void NumberTextField::paintEvent(QPaintEvent* event)
{
    if (!marked_) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                               .marginsRemoved(textMargins())
                               .adjusted(LineEditMargin, 0, -LineEditMargin, 0);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(contents, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, marker_);
}
