#include "widgets/FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

FirstPaint::FirstPaint(QWidget& window, std::function<void()> step) : QObject(&window), step_(std::move(step))
{
    window.installEventFilter(this);
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        watched->removeEventFilter(this);
        // Queued, so the paint under way ends first.
        QTimer::singleShot(0, this, [this] {
            const std::function<void()> step = std::move(step_);
            deleteLater();
            step();
        });
    }
    return false;
}
