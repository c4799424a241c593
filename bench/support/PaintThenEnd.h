#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Waits for the first paint of a window: once a widget of a top-level window
// that the test accepts has painted, the action runs from the event loop,
// after the window has been put on the screen.
class PaintThenEnd : public QObject {
public:
    using Accepts = std::function<bool(const QWidget& window)>;
    PaintThenEnd(Accepts accepts, std::function<void()> then);
    ~PaintThenEnd() override;

    // Ends the process at once, with the status, as a timing wants it: what
    // is left to tear down is no part of the start.
    [[noreturn]] static void EndProcess(int status);
    // Ends the process with status 1 unless it ended before, so that a
    // start that never paints cannot hold a timing for ever.
    static void EndAfter(int milliseconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Accepts accepts_;
    std::function<void()> then_;
    bool seen_ = false;
};
