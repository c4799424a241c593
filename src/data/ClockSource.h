#pragma once

class Clock;

// The clock rows and files are dated by; read at each use, so a replaced
// clock is seen at once.
class ClockSource {
public:
    virtual ~ClockSource() = default;

    virtual ::Clock& Clock() const = 0;

protected:
    ClockSource() = default;
    ClockSource(const ClockSource&) = default;
    ClockSource& operator=(const ClockSource&) = default;
};
