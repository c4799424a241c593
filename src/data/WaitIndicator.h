#pragma once

#include <memory>

// Shows the user that a command of theirs is waiting (the wait cursor). A
// wait on the user-interface thread is shown; one on another thread is not.
class WaitIndicator {
public:
    virtual ~WaitIndicator() = default;

    // Keeps the wait shown for as long as it lives.
    class Hold {
    public:
        virtual ~Hold() = default;
    };
    virtual std::unique_ptr<Hold> ShowWait() const = 0;

protected:
    WaitIndicator() = default;
    WaitIndicator(const WaitIndicator&) = default;
    WaitIndicator& operator=(const WaitIndicator&) = default;
};
