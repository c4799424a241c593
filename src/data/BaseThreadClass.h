#pragma once

#include <QThread>
#include <atomic>
#include <memory>

// A background check. `Finished` is true while the thread is idle and may be
// started; an error that leaves the check keeps it false, as for a run that
// ended in an error, so the thread is not started again.
class BaseThreadClass : public QThread {
    Q_OBJECT

public:
    BaseThreadClass();

    std::atomic<bool> Finished {true};

    // Releases a thread at the end of the program. A thread still running is
    // let go instead: destroying a running QThread aborts the process.
    static void Release(std::unique_ptr<BaseThreadClass>& thread);

protected:
    virtual void Event_Run() = 0;

private:
    void run() final;
};
