#pragma once

#include <chrono>
#include <functional>

// How long a connection waits for another program's lock on its file.
//
// A wait for each statement would let one request of the user wait once per
// statement it runs, minutes for a few dozen. So the wait can be an
// allowance that every statement draws on until its owner renews it: the
// application renews it at each key or click, and no request then waits
// more than one allowance in all. A connection made on its own renews it at
// each statement, as SQLite's busy time-out does.
//
// While a statement waits, the watcher is told (true), and told again
// (false) once that statement is over, so the window can show that it waits.
class LockWait {
public:
    enum class Renewal { EachStatement, ByOwner };
    using Watcher = std::function<void(bool waiting)>;

    LockWait(int milliseconds, Renewal renewal) : milliseconds_(milliseconds), renewal_(renewal) {}

    int Milliseconds() const { return milliseconds_; }
    void SetMilliseconds(int milliseconds) { milliseconds_ = milliseconds; }
    // A whole allowance again.
    void Renew() { spent_ = {}; }
    // What the statements have waited since the last renewal.
    std::chrono::milliseconds Spent() const { return std::chrono::duration_cast<std::chrono::milliseconds>(spent_); }

    void SetWatcher(Watcher watcher) { watcher_ = std::move(watcher); }
    const Watcher& CurrentWatcher() const { return watcher_; }

    // The connection's side. A statement (or several run as one text) starts
    // and ends; between the two SQLite asks Pause each time it finds the
    // file locked, with the number of times it asked before for that lock.
    void StatementStarts();
    // Sleeps a little and answers true to try again, or answers false at once
    // when the allowance is spent, so that the statement fails as busy.
    bool Pause(int attempt);
    void StatementEnds();

private:
    int milliseconds_;
    Renewal renewal_;
    std::chrono::steady_clock::duration spent_ {};
    bool waiting_ = false;
    Watcher watcher_;
};
