/*
 * Gives a time and a tick count that stand still until a test changes them.
 */
#pragma once

#include "base/Clock.h"

class FakeClock : public Clock {
public:
    QDateTime Time = QDateTime(QDate(2024, 2, 3), QTime(9, 5, 7));
    std::int64_t TickCount = 12345;

    QDateTime Now() const override { return Time; }
    std::int64_t Ticks() const override { return TickCount; }
};
