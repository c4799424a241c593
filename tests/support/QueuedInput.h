#pragma once

#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

// Input as the window system hands it over: queued, and taken only by an
// event loop that lets the user's input in. QTest's own mouse and key events
// are delivered on the spot and so cannot tell such a loop from one that
// keeps input out.
class QueuedInput {
public:
    // A left click at that point of the widget.
    static void Click(QWidget* widget, const QPoint& at)
    {
        QWidget* top = widget->window();
        QWindow* window = top->windowHandle();
        const QPointF local = widget->mapTo(top, at);
        const QPointF global = widget->mapToGlobal(at);
        using System = QWindowSystemInterface;
        System::handleMouseEvent<System::AsynchronousDelivery>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                               QEvent::MouseButtonPress);
        System::handleMouseEvent<System::AsynchronousDelivery>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                               QEvent::MouseButtonRelease);
    }
};
