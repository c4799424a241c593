#pragma once

#include <QString>

// The line terminator of the texts the program writes and shows.
class LineEnding {
public:
    virtual ~LineEnding() = default;

    virtual QString LineEnd() const = 0;

protected:
    LineEnding() = default;
    LineEnding(const LineEnding&) = default;
    LineEnding& operator=(const LineEnding&) = default;
};
