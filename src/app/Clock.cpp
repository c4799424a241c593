/*
 * Reads the system's wall clock, and scales its boot-time clock to sixtieths of a second.
 */
#include "app/Clock.h"

#include <ctime>

QDateTime Clock::Now() const
{
    return QDateTime::currentDateTime();
}

std::int64_t Clock::Ticks() const
{
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::int64_t(now.tv_sec) * 60 + std::int64_t(now.tv_nsec) * 60 / 1000000000;
}
