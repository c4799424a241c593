#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A count that one thread raises and others wait for, so a test waits for
// the very moment something happens instead of sleeping and looking again.
// A wait with a limit ends as soon as the count is reached; the limit only
// keeps a broken test from hanging.
class ThreadSignal {
public:
    void Raise()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    // True once the count has reached the number.
    bool WaitFor(int count = 1, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return count_ >= count; });
    }
    void Wait(int count = 1)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return count_ >= count; });
    }
    int Count() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }
    void Reset()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        count_ = 0;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};
