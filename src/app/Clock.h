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
};
