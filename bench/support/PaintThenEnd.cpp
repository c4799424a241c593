#include "support/PaintThenEnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

PaintThenEnd::PaintThenEnd(Accepts accepts, std::function<void()> then) : accepts_(std::move(accepts)), then_(std::move(then))
{
    QCoreApplication::instance()->installEventFilter(this);
}

PaintThenEnd::~PaintThenEnd()
{
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool PaintThenEnd::eventFilter(QObject* watched, QEvent* event)
{
    if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()
        && accepts_(*static_cast<QWidget*>(watched)->window())) {
        seen_ = true;
        // The paint runs on after this filter, and the window's contents are
        // flushed to the screen after every widget painted: the action waits
        // for the loop to come round.
        QTimer::singleShot(0, this, [this] { then_(); });
    }
    return false;
}

void PaintThenEnd::EndProcess(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

void PaintThenEnd::EndAfter(int milliseconds)
{
    QTimer::singleShot(milliseconds, QCoreApplication::instance(), [] {
        std::fprintf(stderr, "No first paint came.\n");
        EndProcess(1);
    });
}
