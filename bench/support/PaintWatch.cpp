#include "support/PaintWatch.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <benchmark/benchmark.h>

PaintWatch::PaintWatch(QWidget* window) : window_(window)
{
    // On the application, so every widget of the window is seen, whenever
    // it was made.
    qApp->installEventFilter(this);
}

PaintWatch::~PaintWatch()
{
    qApp->removeEventFilter(this);
}

bool PaintWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window_) {
        ++paints_;
        ++byClass_[QString::fromLatin1(watched->metaObject()->className())];
    }
    return false;
}

bool PaintWatch::AwaitPaint()
{
    // The window paints what is dirty when its update request arrives (Qt
    // Test's key handles events itself, and may have delivered it already);
    // one still pending is delivered now.
    QCoreApplication::sendPostedEvents(window_, QEvent::UpdateRequest);
    const bool painted = paints_ != paintsAwaited_;
    paintsAwaited_ = paints_;
    return painted;
}

void PaintWatch::Settle(QWidget* window)
{
    PaintWatch watch(window);
    QElapsedTimer quiet;
    quiet.start();
    const QDeadlineTimer deadline(3000);
    qint64 paints = 0;
    while (quiet.elapsed() < 200 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
        if (watch.Paints() != paints) {
            paints = watch.Paints();
            quiet.restart();
        }
    }
}

void PaintWatch::Report(benchmark::State& state) const
{
    state.counters["paints"] = benchmark::Counter(double(paints_), benchmark::Counter::kAvgIterations);
    for (auto it = byClass_.begin(); it != byClass_.end(); ++it)
        state.counters["paints " + it.key().toStdString()] =
            benchmark::Counter(double(it.value()), benchmark::Counter::kAvgIterations);
}
