#include "base/LockWait.h"

#include <algorithm>
#include <iterator>
#include <thread>

namespace {

// Short pauses first, as SQLite's own busy handler takes them: a lock that
// goes at once costs a millisecond, a long one a few wake-ups a second.
constexpr int Pauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

}  // namespace

void LockWait::StatementStarts()
{
    if (renewal_ == Renewal::EachStatement) Renew();
}

bool LockWait::Pause(int attempt)
{
    using namespace std::chrono;
    const auto left = milliseconds(milliseconds_) - spent_;
    if (left <= steady_clock::duration::zero()) return false;
    if (!waiting_) {
        waiting_ = true;
        if (watcher_) watcher_(true);
    }
    const int step = Pauses[std::min<int>(std::max(attempt, 0), int(std::size(Pauses)) - 1)];
    const auto pause = std::min<steady_clock::duration>(milliseconds(step), left);
    const auto start = steady_clock::now();
    std::this_thread::sleep_for(pause);
    // What the clock says, which a late wake-up makes longer than asked.
    spent_ += std::max<steady_clock::duration>(steady_clock::now() - start, pause);
    return true;
}

void LockWait::StatementEnds()
{
    if (!waiting_) return;
    waiting_ = false;
    if (watcher_) watcher_(false);
}
