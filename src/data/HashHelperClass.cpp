/*
 * Builds MD5 digests as hexadecimal text and, on top of them, candidate record identifiers.
 * MakeHashForUniqueString joins the seed, the machine's address and several time readings, then
 * passes them with the fixed salt through GenerateHash, so an override of that method changes
 * identifiers too.
 */
#include "data/HashHelperClass.h"

#include "base/AppConstants.h"
#include "data/ClockSource.h"
#include "data/MachineIdentity.h"
#include "base/Clock.h"
#include "base/UniqueIDs.h"

#include <QCryptographicHash>
#include <atomic>
#include <chrono>

const QString HashHelperClass::ApplicationSalt = QStringLiteral("Tavrin/record-identifier/7c41e9d2");

QString HashHelperClass::GenerateHash(const QString& text, const QString& salt)
{
    const QByteArray digest = QCryptographicHash::hash((text + salt).toUtf8(), QCryptographicHash::Md5);
    return AppConstants::StringToHex(digest, QString());
}

QString HashHelperClass::MakeHashForUniqueString(const QString& seed)
{
    // Seconds and ticks change only sixty times a second; a nanosecond clock
    // and a running count make every call's input its own.
    static std::atomic<std::uint64_t> count {0};
    const Clock& clock = time_->Clock();
    const auto fine = std::chrono::steady_clock::now().time_since_epoch().count();
    // The spaces keep neighbouring numbers apart: without them 1, 23 and 12, 3 would both read
    // 123. The atomic increment gives concurrent calls different counts.
    const QString input = seed + machine_->HardwareAddress() + UniqueIDs::BySecondString(clock) + u' '
        + QString::number(clock.Ticks())
        + u' ' + QString::number(qint64(fine)) + u' ' + QString::number(++count);
    return GenerateHash(input, ApplicationSalt);
}

QString HashHelperClass::MakeHashForUniqueString()
{
    return MakeHashForUniqueString(QString());
}
