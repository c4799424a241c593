#include "widgets/FieldNotice.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <algorithm>
#include <tuple>

namespace {

// Pixels kept free between the notice and the field, and the window's edges.
constexpr int Gap = 2;
constexpr int EdgeMargin = 4;

}  // namespace

QString FieldNotice::TextTypedBy(const QEvent& event)
{
    QString text;
    if (event.type() == QEvent::InputMethod) {
        text = static_cast<const QInputMethodEvent&>(event).commitString();
    } else if (event.type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(event);
        // A key held with Control, Alt or Meta is a command.
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
        text = key.text();
    }
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); })) return {};
    return text;
}

FieldNotice::FieldNotice(QWidget* window) : QLabel(window)
{
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Drawn as the platform draws a tooltip.
    setFont(QToolTip::font());
    setPalette(QToolTip::palette());
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(3);
    // A coarse timer may end 5 % early.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    timer_.setInterval(ShownMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

FieldNotice* FieldNotice::Of(const QWidget* window)
{
    return window ? window->findChild<FieldNotice*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void FieldNotice::Show(QWidget* field, const QString& text)
{
    QWidget* window = field->window();
    // A field that is a window of its own holds the notice itself.
    FieldNotice* notice = Of(window);
    if (!notice) notice = new FieldNotice(window);
    notice->field_ = field;
    notice->setText(text);
    notice->Place();
    notice->raise();
    notice->show();
    notice->timer_.start();
}

void FieldNotice::Withdraw(const QWidget* field)
{
    FieldNotice* notice = Of(field->window());
    if (!notice || notice->field_ != field) return;
    notice->timer_.stop();
    notice->hide();
}

int FieldNotice::RemainingTime() const
{
    return isHidden() ? -1 : timer_.remainingTime();
}

void FieldNotice::Place()
{
    QWidget* window = parentWidget();
    const QRect room = window->rect().adjusted(EdgeMargin, EdgeMargin, -EdgeMargin, -EdgeMargin);
    const QMargins frame = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
    const int natural = QFontMetrics(font()).horizontalAdvance(text()) + frame.left() + frame.right() + 1;
    // A notice wider than the window is wrapped to it.
    const int width = std::max(1, std::min(natural, room.width()));
    setWordWrap(natural > width);
    const int height = wordWrap() ? heightForWidth(width) : sizeHint().height();
    auto within = [&](QRect at) {
        at.moveLeft(std::clamp(at.left(), room.left(), std::max(room.left(), room.right() + 1 - width)));
        at.moveTop(std::clamp(at.top(), 0, std::max(0, window->height() - height)));
        return at;
    };
    if (!field_ || field_ == window) {
        setGeometry(within(QRect(0, 0, width, height)));
        return;
    }
    // Below the field, above it, beside it: the first place that hides no
    // other control, so that the one Tab goes to next is never typed into
    // unseen; where every place hides some, the one that hides fewest, and
    // never the control with the keyboard while another place leaves it.
    const QRect field(field_->mapTo(window, QPoint(0, 0)), field_->size());
    const QRect places[] = {
        within(QRect(field.left(), field.bottom() + 1 + Gap, width, height)),
        within(QRect(field.left(), field.top() - Gap - height, width, height)),
        within(QRect(field.right() + 1 + Gap, field.top(), width, height)),
        within(QRect(field.left() - Gap - width, field.top(), width, height)),
    };
    QList<QRect> controls;
    QRect focused;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        if (control == this || control == field_ || control->isAncestorOf(field_) || !control->isVisible()
            || !(control->focusPolicy() & Qt::TabFocus))
            continue;
        const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
        controls.append(at);
        if (control->hasFocus()) focused = at;
    }
    // Over the field itself counts most, then over the keyboard's control.
    auto hides = [&](const QRect& at) {
        const auto others = std::count_if(controls.cbegin(), controls.cend(),
                                          [&](const QRect& control) { return at.intersects(control); });
        return std::tuple(at.intersects(field), at.intersects(focused), others);
    };
    const QRect* chosen = std::min_element(std::begin(places), std::end(places),
                                           [&](const QRect& a, const QRect& b) { return hides(a) < hides(b); });
    setGeometry(*chosen);
}

void FieldNotice::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    qApp->installEventFilter(this);
}

void FieldNotice::hideEvent(QHideEvent* event)
{
    // Hidden with its window, it keeps its time: shown again before that is
    // up, it stays for the rest.
    qApp->removeEventFilter(this);
    QLabel::hideEvent(event);
}

bool FieldNotice::eventFilter(QObject* watched, QEvent* event)
{
    // The keyboard gone to a control the notice hides: the notice moves.
    if (event->type() == QEvent::FocusIn && watched->isWidgetType() && watched != field_) {
        auto* control = static_cast<QWidget*>(watched);
        if (control->window() == parentWidget()
            && geometry().intersects(QRect(control->mapTo(parentWidget(), QPoint(0, 0)), control->size())))
            Place();
    }
    // Typing in another field turns the user's eyes there. A key the field
    // itself passes on to its window is still the field's.
    const bool elsewhere = watched != field_ && watched->isWidgetType() && watched == QApplication::focusWidget();
    if (elsewhere && !TextTypedBy(*event).isEmpty()) {
        timer_.stop();
        hide();
    }
    return false;
}
