#pragma once

#include <QAction>
#include <functional>

// File > Close Window for a window that handles it itself: there is no shared
// menu bar on Linux, so the window carries the item and its shortcut.
class CloseWindowAction : public QAction {
    Q_OBJECT

public:
    // The handler closes the window and answers whether it handled the item.
    CloseWindowAction(QWidget* window, std::function<bool()> handler);
};
