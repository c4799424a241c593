/*
 * Ties Ctrl+W to the given handler for as long as the window lives.
 */
#include "dialogs/CloseWindowAction.h"

#include <QWidget>

CloseWindowAction::CloseWindowAction(QWidget* window, std::function<bool()> handler)
    : QAction(QStringLiteral("Close Window"), window)
{
    setObjectName(QStringLiteral("FileCloseWindow"));
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    setShortcutContext(Qt::WindowShortcut);
    connect(this, &QAction::triggered, window, [handler = std::move(handler)] { handler(); });
    // The shortcut works only once the action belongs to a widget.
    window->addAction(this);
}
