#include "data/ServerExchangeGate.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <limits>
#include <thread>

std::mutex ServerExchangeGate::checksMutex_;
std::atomic<bool> ServerExchangeGate::stopped_ {false};
thread_local bool ServerExchangeGate::exchanging_ = false;

namespace {

// Who holds the exchanges' turn, and who waits for it.
struct TurnState {
    std::mutex mutex;
    // Tells the checks' waits, and WaitForWaiting, that something changed.
    std::condition_variable changed;
    bool busy = false;
    std::thread::id holder;
    // The holder, a check, is to give up its exchange for the user's.
    bool giveUp = false;
    bool userWaiting = false;
    // The user's wait, woken through its own event loop.
    QEventLoop* userLoop = nullptr;
    int waiting = 0;

    void Take()
    {
        busy = true;
        holder = std::this_thread::get_id();
        giveUp = false;
    }
};

TurnState& State()
{
    static TurnState state;
    return state;
}

// A timer's interval from what is left of a deadline.
int Interval(const QDeadlineTimer& deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

}  // namespace

void ServerExchangeGate::StopChecks(const std::function<QList<QThread*>()>& checks, std::chrono::milliseconds limit)
{
    {
        const std::lock_guard<std::mutex> lock(checksMutex_);
        stopped_ = true;
    }
    WakeWaiters();
    // A cancelled exchange ends within moments; a check that waits on the
    // user (its version message) is let go when the time is up. The threads
    // are looked at again after each wait, so a check that another started
    // meanwhile is waited for as well.
    const QDeadlineTimer deadline(limit);
    for (;;) {
        QList<QThread*> running;
        {
            const std::lock_guard<std::mutex> lock(checksMutex_);
            for (QThread* check : checks()) {
                if (check && check != QThread::currentThread() && check->isRunning()) running.append(check);
            }
        }
        if (running.isEmpty() || deadline.hasExpired()) return;
        for (QThread* check : running) check->wait(deadline);
    }
}

void ServerExchangeGate::AllowChecks()
{
    const std::lock_guard<std::mutex> lock(checksMutex_);
    stopped_ = false;
}

bool ServerExchangeGate::Stopped()
{
    return stopped_;
}

bool ServerExchangeGate::InsideExchange()
{
    return exchanging_;
}

bool ServerExchangeGate::GivenUp()
{
    if (stopped_) return true;
    TurnState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    return state.giveUp && state.busy && state.holder == std::this_thread::get_id();
}

std::chrono::milliseconds ServerExchangeGate::Grace(std::chrono::milliseconds timeout)
{
    return std::clamp(timeout / 10, std::chrono::milliseconds::zero(), std::chrono::milliseconds(1000));
}

int ServerExchangeGate::Waiting()
{
    TurnState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    return state.waiting;
}

bool ServerExchangeGate::WaitForWaiting(int count, std::chrono::milliseconds limit)
{
    TurnState& state = State();
    std::unique_lock<std::mutex> lock(state.mutex);
    return state.changed.wait_for(lock, limit, [&] { return state.waiting >= count; });
}

bool ServerExchangeGate::OnUserThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void ServerExchangeGate::WakeWaiters()
{
    TurnState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.changed.notify_all();
    // Dropped unread if the wait has ended by the time it would arrive.
    if (QEventLoop* loop = state.userLoop) QMetaObject::invokeMethod(loop, [loop] { loop->exit(1); }, Qt::QueuedConnection);
}

bool ServerExchangeGate::WaitAsCheck()
{
    TurnState& state = State();
    std::unique_lock<std::mutex> lock(state.mutex);
    ++state.waiting;
    state.changed.notify_all();
    // Behind the user's exchange, also one that began to wait after this.
    state.changed.wait(lock, [&] { return stopped_ || (!state.busy && !state.userWaiting); });
    --state.waiting;
    if (stopped_) return false;
    state.Take();
    return true;
}

bool ServerExchangeGate::WaitAsUser(const QDeadlineTimer& deadline, std::chrono::milliseconds grace)
{
    TurnState& state = State();
    std::unique_lock<std::mutex> lock(state.mutex);
    if (stopped_) return false;
    if (!state.busy) {
        state.Take();
        return true;
    }
    const QDeadlineTimer graceEnd(grace.count(), Qt::PreciseTimer);
    QEventLoop loop;
    state.userWaiting = true;
    state.userLoop = &loop;
    ++state.waiting;
    state.changed.notify_all();
    // On every way out, an exception from an event handler too.
    struct WaitEnds {
        TurnState& state;
        std::unique_lock<std::mutex>& lock;
        ~WaitEnds()
        {
            if (!lock.owns_lock()) lock.lock();
            state.userWaiting = false;
            state.userLoop = nullptr;
            --state.waiting;
            // The checks may go on when this wait gave up.
            state.changed.notify_all();
        }
    } waitEnds {state, lock};
    bool held = false;
    for (;;) {
        if (stopped_) break;
        if (!state.busy) {
            state.Take();
            held = true;
            break;
        }
        if (deadline.hasExpired()) break;
        QDeadlineTimer wake = deadline;
        if (!state.giveUp) {
            // Only this thread makes user exchanges, so the holder is a check.
            if (graceEnd.hasExpired()) state.giveUp = true;
            else wake = std::min(wake, graceEnd);
        }
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
        if (!wake.isForever()) timer.start(Interval(wake));
        lock.unlock();
        // Every event runs here, the user's input included.
        const int woken = loop.exec();
        lock.lock();
        // Any other end is the program's: QCoreApplication::exit ends every loop.
        if (woken != 1) break;
    }
    return held;
}

void ServerExchangeGate::Release()
{
    TurnState& state = State();
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.busy = false;
        state.giveUp = false;
        state.holder = {};
    }
    WakeWaiters();
}

ServerExchangeGate::Turn::Turn(std::chrono::milliseconds timeout)
{
    // A negative interval would never expire: no time at all is what it means.
    const auto deadlineFor = [timeout] {
        return timeout == NoTimeout ? QDeadlineTimer(QDeadlineTimer::Forever)
                                    : QDeadlineTimer(std::max<qint64>(timeout.count(), 0), Qt::PreciseTimer);
    };
    if (exchanging_) {
        nested_ = true;
        return;
    }
    exchanging_ = true;
    if (OnUserThread()) {
        deadline_ = deadlineFor();
        held_ = WaitAsUser(deadline_, Grace(timeout));
    } else {
        held_ = WaitAsCheck();
        deadline_ = deadlineFor();
    }
}

ServerExchangeGate::Turn::~Turn()
{
    if (nested_) return;
    if (held_) Release();
    exchanging_ = false;
}
