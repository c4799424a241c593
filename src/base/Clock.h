#pragma once

#include <QDateTime>
#include <cstdint>

// The application's clock; tests replace it to fix the time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const;
    // Sixtieths of a second since the computer started, before any wrap.
    virtual std::int64_t Ticks() const;

    // The clock of the running program: the one last made current, or the
    // computer's own while there is none. The application object makes its
    // clock current, so the lower layers read the time it gives without
    // reaching it.
    static const Clock& Current();
    static void SetCurrent(const Clock* clock);
};
