#include "base/UniqueIDs.h"

#include "base/Clock.h"
#include "base/NumberText.h"

#include <QDate>
#include <QDateTime>
#include <cstdint>

namespace UniqueIDs {

double BySecond(const Clock& clock)
{
    // Counted on the local calendar and clock, so no time-zone history of 1904 gets in.
    const QDateTime now = clock.Now();
    const qint64 days = QDate(1904, 1, 1).daysTo(now.date());
    return double(days * 86400 + now.time().msecsSinceStartOfDay() / 1000);
}

QString BySecondString(const Clock& clock)
{
    return NumberText::Format(BySecond(clock), u"#");
}

QString WithTicks(const Clock& clock)
{
    // The tick counter is a 32-bit number that wraps.
    const auto ticks = static_cast<std::int32_t>(static_cast<std::uint32_t>(clock.Ticks()));
    return BySecondString(clock) + u'.' + QString::number(ticks);
}

}  // namespace UniqueIDs
