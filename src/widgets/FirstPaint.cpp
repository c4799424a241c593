#include "widgets/FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

void FirstPaint::Then(QWidget* window, std::function<void()> action, int limitMilliseconds)
{
    // Owned by the window: a window deleted first takes the action with it.
    new FirstPaint(window, std::move(action), limitMilliseconds);
}

bool FirstPaint::Waiting(const QWidget* window)
{
    const QList<FirstPaint*> watches = window->findChildren<FirstPaint*>(Qt::FindDirectChildrenOnly);
    return std::any_of(watches.cbegin(), watches.cend(), [](const FirstPaint* watch) { return bool(watch->action_); });
}

FirstPaint::FirstPaint(QWidget* window, std::function<void()> action, int limitMilliseconds)
    : QObject(window), window_(window), action_(std::move(action))
{
    // On the application: the window's controls paint, and a window covered
    // by them need not paint itself.
    QCoreApplication::instance()->installEventFilter(this);
    limit_.setSingleShot(true);
    connect(&limit_, &QTimer::timeout, this, &FirstPaint::Run);
    limit_.start(limitMilliseconds);
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    // Paints of other windows run nothing.
    if (!queued_ && event->type() == QEvent::Paint && window_ && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == window_) {
        queued_ = true;
        limit_.stop();
        // The paint goes on after this filter, and the window's contents
        // reach the screen once every control has painted.
        QMetaObject::invokeMethod(this, &FirstPaint::Run, Qt::QueuedConnection);
    }
    return false;
}

void FirstPaint::Run()
{
    if (!action_) return;
    QCoreApplication::instance()->removeEventFilter(this);
    limit_.stop();
    const std::function<void()> action = std::move(action_);
    action_ = nullptr;
    deleteLater();
    action();
}
