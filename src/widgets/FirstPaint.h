#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Runs a step once a window has painted for the first time, after the paint
// and before any later event: work the user need not wait for to see the
// window. Deletes itself once it ran, or with the window.
class FirstPaint : public QObject {
    Q_OBJECT

public:
    FirstPaint(QWidget& window, std::function<void()> step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> step_;
    bool painted_ = false;
};
