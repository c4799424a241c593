#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QWidget;
namespace benchmark {
class State;
}

// Watches what one window paints: the paint events its widgets receive, by
// class.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window);
    ~PaintWatch() override;

    // Delivers the window's pending update request, so every widget marked
    // dirty has painted; false when the window painted nothing since the
    // last call.
    bool AwaitPaint();
    // Handles events until the window has painted nothing for a while.
    static void Settle(QWidget* window);

    qint64 Paints() const { return paints_; }
    // Paint events by the widget's class name.
    QHash<QString, qint64> ByClass() const { return byClass_; }
    // Paints per iteration, in all and by class ("paints", "paints QGroupBox").
    void Report(benchmark::State& state) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    qint64 paints_ = 0;
    qint64 paintsAwaited_ = 0;
    QHash<QString, qint64> byClass_;
};
