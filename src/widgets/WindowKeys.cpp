#include "widgets/WindowKeys.h"

#include "widgets/Menu.h"
#include "widgets/NumberTextField.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

WindowKeys* WindowKeys::Install(Menu& menu)
{
    auto* keys = new WindowKeys(menu);
    QCoreApplication::instance()->installEventFilter(keys);
    return keys;
}

// A child of the menu: the filter goes when the menu does.
WindowKeys::WindowKeys(Menu& menu) : QObject(&menu), menu_(&menu) {}

bool WindowKeys::TypesWithAlt(const QKeyEvent& key)
{
#ifdef Q_OS_MACOS
    // There Option is the typing key for accents and signs, not a command.
    return false;
#else
    const Qt::KeyboardModifiers held = key.modifiers();
    if (!held.testFlag(Qt::AltModifier) || held.testFlag(Qt::ControlModifier)) return false;
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint();
#endif
}

bool WindowKeys::TakesText(const QObject* control)
{
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QTextEdit*>(control)
        || qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control))
        return true;
    const auto* popup = qobject_cast<const QComboBox*>(control);
    return popup && popup->isEditable();
}

bool WindowKeys::TakesKeyboardWhenShown(const QWidget& window)
{
    if (!window.isWindow() || window.testAttribute(Qt::WA_ShowWithoutActivating)
        || window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    const Qt::WindowType kind = window.windowType();
    if (kind != Qt::Window && kind != Qt::Dialog && kind != Qt::Sheet) return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal == &window || window.isModal();
}

bool WindowKeys::IsQuitKey(const QKeyEvent& key) const
{
    const QAction* quit = menu_ ? menu_->Item(QStringLiteral("FileQuit")) : nullptr;
    return quit && !quit->shortcut().isEmpty() && QKeySequence(key.keyCombination()) == quit->shortcut();
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow()) return false;
        if (type == QEvent::WindowActivate) Activated(window);
        // The keyboard gone to another window, or to another program; a
        // window let go of as it is hidden still held it.
        else if (type == QEvent::WindowDeactivate && holder_ == window && !window->isHidden()) holder_ = nullptr;
        // What the program does, not what the window system tells of (a
        // window minimised or brought back).
        else if (event->spontaneous()) return false;
        else if (type == QEvent::Show && TakesKeyboardWhenShown(*window)) window->activateWindow();
        else if (type == QEvent::Hide) Hidden(window);
        return false;
    }
    default:
        break;
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsQuitKey(*key)) {
        // Claimed before a control or a window's shortcut can take it, and
        // chosen when pressed, in whatever window has the keyboard; a held
        // key chooses it once.
        key->accept();
        if (type == QEvent::KeyPress && !key->isAutoRepeat()) ChooseQuit();
        return true;
    }
    // A number field tells such a key itself, and holds back the digits
    // after it as after any key it refuses.
    if (type == QEvent::KeyPress && TypesWithAlt(*key) && TakesText(watched)
        && !qobject_cast<const NumberTextField*>(watched)) {
        key->accept();
        return true;
    }
    // Return on a button with the keyboard presses that button, as Space
    // does, not the window's default: the focus ring is on the button, and
    // Return on a Cancel must never save or delete.
    if (type == QEvent::KeyPress && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !key->isAutoRepeat()) {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && button->hasFocus() && button->isEnabled() && button->isVisible()) {
            key->accept();
            button->click();
            return true;
        }
    }
    return false;
}

void WindowKeys::Activated(QWidget* window)
{
    // Told of after the window went (a dialog answered at once): the
    // keyboard goes on to the window in front.
    if (window->isHidden()) {
        QTimer::singleShot(0, this, [this] { KeyboardToFront(); });
        return;
    }
    holder_ = window;
    activated_.removeAll(window);
    activated_.removeAll(nullptr);
    activated_.append(window);
}

void WindowKeys::Hidden(QWidget* window)
{
    const bool held = holder_ == window;
    if (held) holder_ = nullptr;
    activated_.removeAll(window);
    // Once the window system has taken the window away.
    if (held) QTimer::singleShot(0, this, [this] { KeyboardToFront(); });
}

void WindowKeys::KeyboardToFront()
{
    // Given already: by a window manager, or to a window shown meanwhile.
    if (const QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return;
    QWidget* front = QApplication::activeModalWidget();
    for (auto last = activated_.crbegin(); !front && last != activated_.crend(); ++last) {
        if (*last && (*last)->isVisible() && !(*last)->isMinimized()) front = last->data();
    }
    // Asked of the window system itself: Qt takes a window whose dialog was
    // in front, and has just gone, for active still.
    if (QWindow* handle = front ? front->windowHandle() : nullptr) handle->requestActivate();
}

void WindowKeys::ChooseQuit()
{
    // An open menu or popup list closes first, as a click elsewhere would.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close()) break;
    }
    if (menu_) menu_->Route(QStringLiteral("FileQuit"));
}
