#pragma once

#include "widgets/Menu.h"
#include "support/UserKeys.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

// Every way a user puts text into a field, where its cursor is: typed; pasted
// with Ctrl+V or Shift+Insert; with Edit > Paste, by its route or chosen in
// the open Edit menu; with Paste in the field's own menu; with a middle
// click; dropped; or committed by an input method.
enum class WayIn { Typed, CtrlV, ShiftInsert, EditPaste, EditMenu, ContextMenu, MiddleClick, Drop, InputMethod };

inline constexpr WayIn EveryWayIn[] = {WayIn::Typed,       WayIn::CtrlV,       WayIn::ShiftInsert,
                                       WayIn::EditPaste,   WayIn::EditMenu,    WayIn::ContextMenu,
                                       WayIn::MiddleClick, WayIn::Drop,        WayIn::InputMethod};

// What comes between the refused key and the way in. The window losing the
// keyboard to another window (a drag's source, Alt+Tab) and getting it back,
// a drop coming while the other window has it; the text going in front of
// the figure by a way that leaves the user in the field (Home before a key,
// a paste or a commit; a drop or a middle click in front of the text, in the
// blank part of a right-aligned field); or both.
enum class Before { Nothing, WindowLeft, AtStart, WindowLeftAtStart };

inline constexpr Before EveryBefore[] = {Before::Nothing, Before::WindowLeft, Before::AtStart, Before::WindowLeftAtStart};

inline bool LeavesWindow(Before before)
{
    return before == Before::WindowLeft || before == Before::WindowLeftAtStart;
}

inline bool AtStart(Before before)
{
    return before == Before::AtStart || before == Before::WindowLeftAtStart;
}

inline std::string NameOf(Before before)
{
    switch (before) {
    case Before::Nothing: return "";
    case Before::WindowLeft: return " after the window lost the keyboard";
    case Before::AtStart: return " in front of the figure";
    case Before::WindowLeftAtStart: return " in front of the figure after the window lost the keyboard";
    }
    return {};
}

// Its name in a test's name ("WindowLeftAtStart").
inline std::string KeyOf(Before before)
{
    switch (before) {
    case Before::Nothing: return "Nothing";
    case Before::WindowLeft: return "WindowLeft";
    case Before::AtStart: return "AtStart";
    case Before::WindowLeftAtStart: return "WindowLeftAtStart";
    }
    return {};
}

inline std::string ParameterName(const testing::TestParamInfo<Before>& info)
{
    return KeyOf(info.param);
}

inline void PrintTo(Before before, std::ostream* out)
{
    *out << KeyOf(before);
}

inline std::string NameOf(WayIn way)
{
    switch (way) {
    case WayIn::Typed: return "typed";
    case WayIn::CtrlV: return "Ctrl+V";
    case WayIn::ShiftInsert: return "Shift+Insert";
    case WayIn::EditPaste: return "Edit > Paste";
    case WayIn::EditMenu: return "Paste in the open Edit menu";
    case WayIn::ContextMenu: return "Paste in the field's menu";
    case WayIn::MiddleClick: return "middle click";
    case WayIn::Drop: return "drop";
    case WayIn::InputMethod: return "input method";
    }
    return {};
}

namespace WaysInDetail {

// Where the field's cursor is drawn, from the field's corner.
inline QPoint CursorAt(const QLineEdit* field)
{
    return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
}

// A click of the button where the field's cursor is, through the window
// system's way in, as the mouse gives it (a right click opens the field's
// menu there).
inline void ClickAtCursor(QLineEdit* field, Qt::MouseButton button)
{
    QWidget* window = field->window();
    QTest::mouseClick(window->windowHandle(), button, {}, field->mapTo(window, CursorAt(field)));
}

// Chooses the item in a menu that is open, with the keyboard.
inline void Choose(QMenu* menu, QAction* item)
{
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    // What the window system tells of the menu shown reaches it while it is
    // open, as it does before a user's key.
    QCoreApplication::processEvents();
    ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
    menu->setActiveAction(item);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000));
}

// The item whose caption begins so ("&Paste", with its shortcut after it).
inline QAction* ItemCaptioned(const QMenu* menu, const QString& caption)
{
    for (QAction* item : menu->actions())
        if (item->text().startsWith(caption)) return item;
    return nullptr;
}

}  // namespace WaysInDetail

// A point in front of the field's text: before its first character, or in
// the blank part of a right-aligned field.
inline QPoint StartOf(const QLineEdit* field)
{
    return QPoint(field->contentsRect().left() + 1, field->height() / 2);
}

// Another window of the program, which takes the keyboard from the field's
// window as long as it is shown, as a drag's source window or Alt+Tab does:
// the field loses the keyboard with its window, not to another control.
class WindowAway {
public:
    explicit WindowAway(QLineEdit* field) : field_(field)
    {
        window_.setWindowTitle(QStringLiteral("Drag source"));
        line_ = new QLineEdit(QStringLiteral("2"), &window_);
        window_.move(field->window()->frameGeometry().topRight() + QPoint(20, 0));
        window_.show();
        Activate(&window_);
        EXPECT_FALSE(field->hasFocus()) << "the field's window lost the keyboard";
        EXPECT_EQ(field->window()->focusWidget(), field) << "and would give it back to the field";
    }
    // The field's window has the keyboard again, the field with it.
    void Back() { Activate(field_->window()); }
    QLineEdit* Line() const { return line_; }

    static void Activate(QWidget* window)
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000))
            << window->windowTitle().toStdString() << " has the keyboard";
    }

private:
    QLineEdit* field_;
    QWidget window_;
    QLineEdit* line_ = nullptr;
};

// Drags the text over the field to that point of it and drops it there, as
// a drag from another program does; whether the field took the drop.
inline bool DropAt(QWidget* field, const QPoint& at, const QString& text)
{
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    return drop.isAccepted();
}

// Pastes what the clipboard holds into the field, which has the keyboard in
// its window, that way: by a key, Edit > Paste or the field's own menu.
inline void PasteAsItStands(QLineEdit* field, WayIn way)
{
    using namespace WaysInDetail;
    QWindow* window = field->window()->windowHandle();
    switch (way) {
    case WayIn::CtrlV:
        QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        break;
    case WayIn::ShiftInsert:
        QTest::keyClick(window, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case WayIn::EditPaste:
        Menu::Instance().Item(QStringLiteral("EditPaste"))->trigger();
        break;
    case WayIn::EditMenu: {
        // The menu takes the keyboard while it is open, and gives it back.
        QMenu* edit = EditMenu();
        ASSERT_NE(edit, nullptr);
        edit->popup(field->mapToGlobal(QPoint(0, field->height())));
        Choose(edit, Menu::Instance().Item(QStringLiteral("EditPaste")));
        break;
    }
    case WayIn::ContextMenu: {
        ClickAtCursor(field, Qt::RightButton);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "the field's own menu";
        Choose(menu, ItemCaptioned(menu, QStringLiteral("&Paste")));
        break;
    }
    default:
        FAIL() << NameOf(way) << " is no paste of the clipboard";
    }
    QCoreApplication::processEvents();
}

// Enters the text into the field, which has the keyboard in its window, that
// way, after what comes before it. What is told of a paste outside the
// field's own events (the Edit menu) is told by the time this returns, and
// the field has the keyboard again.
inline void Enter(QLineEdit* field, WayIn way, const QString& text, Before before = Before::Nothing)
{
    using namespace WaysInDetail;
    QWindow* window = field->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString();
    QClipboard* clipboard = QGuiApplication::clipboard();
    std::optional<WindowAway> away;
    if (LeavesWindow(before)) {
        away.emplace(field);
        // A drop comes from the window that took the keyboard.
        if (way != WayIn::Drop) away->Back();
        ASSERT_TRUE(way == WayIn::Drop || field->hasFocus());
    }
    // A key, a paste or a commit goes where the cursor is: Home takes it in
    // front of the figure as the user would, staying in the field.
    const bool start = AtStart(before);
    if (start && way != WayIn::Drop && way != WayIn::MiddleClick) {
        QTest::keyClick(window, Qt::Key_Home);
        EXPECT_EQ(field->cursorPosition(), 0);
    }
    switch (way) {
    case WayIn::Typed:
        TypeAsUser(field, text);
        break;
    case WayIn::CtrlV:
    case WayIn::ShiftInsert:
    case WayIn::EditPaste:
    case WayIn::EditMenu:
    case WayIn::ContextMenu:
        clipboard->setText(text);
        PasteAsItStands(field, way);
        break;
    case WayIn::MiddleClick: {
        const QPoint at = field->mapTo(field->window(), start ? StartOf(field) : CursorAt(field));
        if (clipboard->supportsSelection()) {
            clipboard->setText(text, QClipboard::Selection);
            QTest::mouseClick(window, Qt::MiddleButton, {}, at);
        } else {
            // The window system keeps no selection (offscreen): the click
            // is made, and the text put in as its paste puts it, through
            // the field's insert where the click left the cursor.
            QTest::mouseClick(window, Qt::MiddleButton, {}, at);
            if (start) {
                EXPECT_EQ(field->cursorPosition(), 0) << "the click put the cursor in front";
            }
            field->insert(text);
        }
        break;
    }
    case WayIn::Drop:
        EXPECT_TRUE(DropAt(field, start ? StartOf(field) : CursorAt(field), text)) << "the field takes text/plain";
        if (away) away->Back();
        break;
    case WayIn::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field, &commit);
        break;
    }
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(field->hasFocus()) << NameOf(way) << " left the keyboard in the field";
}
