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
#include <string>

// Every way a user puts text into a field, where its cursor is: typed; pasted
// with Ctrl+V or Shift+Insert; with Edit > Paste, by its route or chosen in
// the open Edit menu; with Paste in the field's own menu; with a middle
// click; dropped; or committed by an input method.
enum class WayIn { Typed, CtrlV, ShiftInsert, EditPaste, EditMenu, ContextMenu, MiddleClick, Drop, InputMethod };

inline constexpr WayIn EveryWayIn[] = {WayIn::Typed,       WayIn::CtrlV,       WayIn::ShiftInsert,
                                       WayIn::EditPaste,   WayIn::EditMenu,    WayIn::ContextMenu,
                                       WayIn::MiddleClick, WayIn::Drop,        WayIn::InputMethod};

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

// Enters the text into the field, which has the keyboard in its window, that
// way. What is told of a paste outside the field's own events (the Edit menu)
// is told by the time this returns.
inline void Enter(QLineEdit* field, WayIn way, const QString& text)
{
    using namespace WaysInDetail;
    QWindow* window = field->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString();
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (way) {
    case WayIn::Typed:
        TypeAsUser(field, text);
        break;
    case WayIn::CtrlV:
        clipboard->setText(text);
        QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        break;
    case WayIn::ShiftInsert:
        clipboard->setText(text);
        QTest::keyClick(window, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case WayIn::EditPaste:
        clipboard->setText(text);
        Menu::Instance().Item(QStringLiteral("EditPaste"))->trigger();
        break;
    case WayIn::EditMenu: {
        // The menu takes the keyboard while it is open, and gives it back.
        clipboard->setText(text);
        QMenu* edit = EditMenu();
        ASSERT_NE(edit, nullptr);
        edit->popup(field->mapToGlobal(QPoint(0, field->height())));
        Choose(edit, Menu::Instance().Item(QStringLiteral("EditPaste")));
        break;
    }
    case WayIn::ContextMenu: {
        clipboard->setText(text);
        ClickAtCursor(field, Qt::RightButton);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "the field's own menu";
        Choose(menu, ItemCaptioned(menu, QStringLiteral("&Paste")));
        break;
    }
    case WayIn::MiddleClick:
        if (clipboard->supportsSelection()) {
            clipboard->setText(text, QClipboard::Selection);
            ClickAtCursor(field, Qt::MiddleButton);
        } else {
            // The window system keeps no selection (offscreen): the click
            // is made, and the text put in as its paste puts it, through
            // the field's insert where the click left the cursor.
            ClickAtCursor(field, Qt::MiddleButton);
            field->insert(text);
        }
        break;
    case WayIn::Drop:
        EXPECT_TRUE(DropAt(field, CursorAt(field), text)) << "the field takes text/plain";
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
