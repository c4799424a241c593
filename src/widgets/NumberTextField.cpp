#include "widgets/NumberTextField.h"

#include "base/NumberText.h"

#include "widgets/FieldNotice.h"
#include "widgets/NumberFieldValidator.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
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
#include <utility>

namespace {

// QLineEdit keeps this many pixels free on each side of its text.
constexpr int LineEditMargin = 2;

// Held with a key, these make it a command: it types nothing into a number
// field. Shift, the number pad and the group switch choose what a key types.
constexpr Qt::KeyboardModifiers CommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// A key with no character of its own: a modifier pressed alone (on some
// keyboards the digits take Shift).
bool ModifierKey(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    case Qt::Key_unknown:
        return key.text().isEmpty();
    default:
        return false;
    }
}

bool PastesKey(const QKeyEvent& key)
{
    // Control+Shift+Insert pastes the selection on X11.
    return key.matches(QKeySequence::Paste)
           || (key.key() == Qt::Key_Insert
               && (key.modifiers() & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier));
}

// Digits, points and commas: what goes on with a figure. Another script's
// digit counts, so that an ASCII digit after it stays held back.
bool AllFigures(const QString& text)
{
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || c == u'.' || c == u','; });
}

// Whether a user's event ends the holding back of what follows a refused
// key: a key that enters no figure (Backspace, an arrow, Escape, a command
// but Paste), or a click. Text entered in any other way is judged by the
// validator while the hold stands, where the key was refused.
bool EndsHold(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        if (ModifierKey(key) || PastesKey(key)) return false;
        return (key.modifiers() & CommandModifiers) || !AllFigures(key.text());
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click places the cursor. A middle click pastes where it points,
        // as a drop does, and the right button opens a menu with Paste.
        return static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton;
    default:
        return false;
    }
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
    : QLineEdit(parent), fitter_(*this, [this](FontFitter::Change change) { Refit(change); }),
      validator_(new NumberFieldValidator(this))
{
    setValidator(validator_);
    connect(this, &QLineEdit::textChanged, this, &NumberTextField::TextChanged);
    connect(this, &QLineEdit::inputRejected, this, &NumberTextField::InputRejected);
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
    EndDigitsRefusal();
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
    // The user doing something else ends the hold; so does finding the text,
    // cursor or selection changed since, which the program may have done
    // with the field's signals held.
    if (!digitsRefusal_.isEmpty() && (EndsHold(*event) || (MayEnterText(type) && !StillWhereRefused())))
        EndDigitsRefusal();
    if (!MayEnterText(type)) return QLineEdit::event(event);

    // The user's own edit: a refusal is told once the event is handled.
    refused_ = false;
    ++handEdits_;
    auto* key = type == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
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
    refusedCursor_ = cursorPosition();
    refusedSelection_ = {selectionStart(), selectionLength()};
    // Kept by the validator, which every change the user makes passes
    // whichever way it comes (a key, a paste by key or menu, a middle click,
    // a drop, an input method): a way in added later cannot go round it, as
    // it could round checks at each event, and QLineEdit's insert and paste
    // cannot be overridden.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? selectionStart() + selectionLength() : start;
    validator_->Hold(refusedText_, start, end);
}

bool NumberTextField::StillWhereRefused() const
{
    // The program may have written the text with its signals held, moved the
    // cursor or selected text since: the digits then go elsewhere and are
    // judged on their own.
    return cursorPosition() == refusedCursor_ && std::pair(selectionStart(), selectionLength()) == refusedSelection_ &&
           text() == refusedText_;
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
    heldNotice_ = validator_->HeldBack() ? digitsRefusal_ : QString();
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
    // A menu over the field (its own, or the menu bar's Edit menu) leaves
    // the user where the key was refused: a Paste from it is held back too.
    if (event->reason() != Qt::PopupFocusReason) EndDigitsRefusal();
    QLineEdit::focusInEvent(event);
    // The typed text replaces a marker while it is edited.
    if (marked_ && !MayMark()) Fit();
}

void NumberTextField::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason) EndDigitsRefusal();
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
    if (!designMetricsValid_) {
        const QFontMetricsF metrics(fitter_.Design());
        for (int c = 0; c < int(std::size(designAdvances_)); ++c) designAdvances_[c] = metrics.horizontalAdvance(QChar(c));
        designOverhang_ = std::max(0.0, -metrics.minRightBearing());
        designMetricsValid_ = true;
    }
    // A hidden field hears of a new size only when shown: the width says
    // whether the room is still the one measured.
    if (room_ < 0 || roomWidth_ != width()) {
        room_ = TextRoom();
        roomWidth_ = width();
    }
    double width = 0;
    for (QChar c : text) {
        if (c.unicode() >= std::size(designAdvances_)) return false;
        width += designAdvances_[c.unicode()];
    }
    constexpr double KerningAllowance = 2;
    return std::round(width) + 2 + designOverhang_ + KerningAllowance <= room_;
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

void NumberTextField::Refit(FontFitter::Change change)
{
    // The room is measured again after any change; the advances only in a
    // new design.
    if (change == FontFitter::Change::Design) designMetricsValid_ = false;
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
