#pragma once

#include <QThread>
#include <functional>
#include <memory>

// Work done ahead on a thread of its own while the program goes on. What the
// work writes is read only once Wait has returned, and a running thread is
// never destroyed: the destructor waits for it.
class AheadThread {
public:
    AheadThread() = default;
    ~AheadThread();
    AheadThread(const AheadThread&) = delete;
    AheadThread& operator=(const AheadThread&) = delete;

    // Starts the work once any earlier work has ended. A thread that cannot
    // be started runs nothing.
    void Start(std::function<void()> work);
    // Whether work was started and has not been waited for.
    bool Started() const { return thread_ != nullptr; }
    // Returns once the work has ended; at once when none was started.
    void Wait();

private:
    std::unique_ptr<QThread> thread_;
};
