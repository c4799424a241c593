#pragma once

#include <QString>

class Clock;

// Identifiers and file names counted from a clock.
namespace UniqueIDs {

// Whole seconds since 1 January 1904, on the local calendar and clock.
double BySecond(const Clock& clock);
// BySecond as whole digits.
QString BySecondString(const Clock& clock);
// BySecondString, a point and the 32-bit tick count.
QString WithTicks(const Clock& clock);

}  // namespace UniqueIDs
