#include "app/App.h"

#include "app/NumberText.h"

#include <QDate>
#include <QDateTime>

// Unique identifiers and file names, counted from the clock seam.

double App::GetUniqueIDBySecond()
{
    // Counted on the local calendar and clock, so no time-zone history of 1904 gets in.
    const QDateTime now = clock_->Now();
    const qint64 days = QDate(1904, 1, 1).daysTo(now.date());
    return double(days * 86400 + now.time().msecsSinceStartOfDay() / 1000);
}

QString App::GetUniqueIDBySecondString()
{
    return NumberText::Format(GetUniqueIDBySecond(), u"#");
}

QString App::GetUniqueIDString()
{
    // The tick counter is a 32-bit number that wraps.
    const auto ticks = static_cast<std::int32_t>(static_cast<std::uint32_t>(clock_->Ticks()));
    return GetUniqueIDBySecondString() + u'.' + QString::number(ticks);
}

QString App::GetUniqueFilename()
{
    return GetUniqueIDBySecondString();
}
