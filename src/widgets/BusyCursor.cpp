/*
 * Sets the wait cursor only on the application's own thread; shown_ makes the destructor undo just
 * what this object set.
 */
#include "widgets/BusyCursor.h"

#include <QApplication>
#include <QThread>

BusyCursor::BusyCursor()
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    shown_ = true;
}

BusyCursor::~BusyCursor()
{
    if (shown_) QApplication::restoreOverrideCursor();
}
