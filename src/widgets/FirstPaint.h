#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

// Runs an action once, when a window has first painted: from the event loop,
// after the paint has reached the screen. Work that the user does not wait
// for (a server check, a thread, a process) thus never holds the first sight
// of the window. A window that has not painted within the limit (hidden,
// minimised, never exposed) runs the action then. The watch deletes itself
// once the action has run, or with the window.
class FirstPaint : public QObject {
    Q_OBJECT

public:
    static void Then(QWidget* window, std::function<void()> action, int limitMilliseconds = 2000);
    // Whether an action still waits for the window's first paint.
    static bool Waiting(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FirstPaint(QWidget* window, std::function<void()> action, int limitMilliseconds);
    void Run();

    QPointer<QWidget> window_;
    std::function<void()> action_;
    QTimer limit_;
    bool queued_ = false;
};
