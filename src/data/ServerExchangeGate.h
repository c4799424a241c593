#pragma once

#include "data/BaseThreadClass.h"

#include <QDeadlineTimer>
#include <QList>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

// Who may talk to the product server, and when. The background checks are
// the program's only work off the user-interface thread; their start and
// stop, and every exchange with the server, go through here.
//
// - Background checks. The three launch-time checks are threads that App
//   keeps, each made by its starter on first use. The checks start one
//   another from their own threads, so a start (make the thread, start it
//   only while Finished) and the stop's look at the threads take turns on
//   one lock. A thread belongs to the user-interface thread whichever check
//   made it, and is released there.
// - Exchanges. Every exchange writes and reads the one answer file, so
//   exchanges take turns: one at a time. The user's exchange (one asked for
//   on the user-interface thread) goes first: while it waits, no check takes
//   a free turn. A check that still holds the turn after a tenth of the
//   user's time-out (one second at most, Grace) is given up: its exchange
//   fails as a time-out would, and the check goes on as after any failed
//   exchange. So the user's exchange ends within its own time-out, the wait
//   for the turn included. It waits with every event running, input too, so
//   the window answers meanwhile; a background thread waits blocked, for as
//   long as it takes, and its time-out starts with its turn. An exchange
//   asked for on a thread already inside one (a menu command or a queued
//   call run during the wait) fails at once instead of waiting for itself.
// - Stop. At the end of the program StopChecks closes the gate before
//   anything is released: no check starts any more, every exchange fails at
//   once and one waiting for the server within a twentieth of a second (the
//   client looks at Stopped() that often), and the stop waits, re-reading the
//   threads, until none runs, three seconds at most in all. A check still
//   running then waits on its user; ReleaseCheck lets it go, never destroys
//   it, and it touches nothing freed because it keeps its own shared_ptr holds
//   on what it uses, handed to it by its starter. AllowChecks opens the gate
//   again.
//
// A check shows what it finds through App's message methods, which run the
// window on the user-interface thread while the check waits for it.
class ServerExchangeGate {
public:
    // Makes the check on first use and starts it only while it is idle; does
    // nothing once the checks are stopped.
    template <class Thread>
    static void StartCheck(std::unique_ptr<Thread>& thread, QThread* owner)
    {
        StartCheck(thread, owner, [](Thread&) {});
    }
    // The same; prepare hands the check what it is to hold just before it starts.
    template <class Thread, class Prepare>
    static void StartCheck(std::unique_ptr<Thread>& thread, QThread* owner, Prepare&& prepare)
    {
        const std::lock_guard<std::mutex> lock(checksMutex_);
        if (stopped_) return;
        if (!thread) {
            thread = std::make_unique<Thread>();
            thread->moveToThread(owner);
        }
        if (thread->Finished) {
            prepare(*thread);
            thread->start();
        }
    }

    // How long the stop waits for the checks, in all.
    static constexpr std::chrono::milliseconds DefaultStopLimit {3000};

    // Closes the gate and waits for the threads that checks() names, asked
    // afresh after each wait, to end: the limit at most in all.
    static void StopChecks(const std::function<QList<QThread*>()>& checks,
                           std::chrono::milliseconds limit = DefaultStopLimit);
    static void AllowChecks();
    // True from StopChecks to AllowChecks: every exchange fails.
    static bool Stopped();

    // Releases a check at the end; one still running is let go.
    template <class Thread>
    static void ReleaseCheck(std::unique_ptr<Thread>& thread)
    {
        std::unique_ptr<BaseThreadClass> base(thread.release());
        BaseThreadClass::Release(base);
    }

    // True on a thread that waits for the turn or holds it: a new exchange
    // there would wait for itself.
    static bool InsideExchange();
    // True on a thread whose exchange is to end now: the gate is stopped, or
    // this thread is a check that a user's exchange has given up.
    static bool GivenUp();

    // How long a user's exchange with that time-out lets a check that holds
    // the turn go on before giving it up.
    static std::chrono::milliseconds Grace(std::chrono::milliseconds timeout);

    // The exchanges waiting for a turn now.
    static int Waiting();
    // Waits until at least that many exchanges wait for a turn; false when
    // the limit passed first.
    static bool WaitForWaiting(int count, std::chrono::milliseconds limit);

    // One exchange's turn, from the wait for it to the end of the object.
    class Turn {
    public:
        static constexpr std::chrono::milliseconds NoTimeout = std::chrono::milliseconds::max();
        // Waits for the turn of an exchange with that time-out: on the
        // user-interface thread no longer than the time-out, elsewhere until
        // the turn is free. Held() tells whether it came; never once stopped.
        explicit Turn(std::chrono::milliseconds timeout = NoTimeout);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

        bool Held() const { return held_; }
        // What is left of the exchange's time-out: the user's counts from the
        // start of its wait, a check's from its turn.
        QDeadlineTimer Deadline() const { return deadline_; }

    private:
        bool held_ = false;
        bool nested_ = false;
        QDeadlineTimer deadline_;
    };

private:
    static bool OnUserThread();
    static bool WaitAsUser(const QDeadlineTimer& deadline, std::chrono::milliseconds grace);
    static bool WaitAsCheck();
    static void Release();
    static void WakeWaiters();

    static std::mutex checksMutex_;
    static std::atomic<bool> stopped_;
    static thread_local bool exchanging_;
};
