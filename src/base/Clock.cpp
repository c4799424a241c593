/*
 * Gives the computer's time unless another clock was made current; the pointer to that one is
 * atomic, so threads may read it during a change.
 */
#include "base/Clock.h"

#include <atomic>
#include <ctime>

namespace {

std::atomic<const Clock*> current {nullptr};

}  // namespace

QDateTime Clock::Now() const
{
    return QDateTime::currentDateTime();
}

std::int64_t Clock::Ticks() const
{
    timespec now {};
    // This clock also counts time asleep and ignores changes to the wall clock.
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Multiplying before dividing keeps the fraction: 500000000 ns gives 30 ticks.
    return std::int64_t(now.tv_sec) * 60 + std::int64_t(now.tv_nsec) * 60 / 1000000000;
}

const Clock& Clock::Current()
{
    static const Clock computer;
    const Clock* clock = current.load();
    return clock ? *clock : computer;
}

void Clock::SetCurrent(const Clock* clock)
{
    // Only the pointer is kept, so the clock must outlive its time as the current one.
    current.store(clock);
}
