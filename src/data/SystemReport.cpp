/*
 * Formats the computer's figures as labelled lines and picks the network addresses that identify
 * it. The two halves do not call each other: GetSystemReport prints the addresses its caller
 * passes in. The source is held by reference, so it must outlive this object, and it is asked anew
 * on each call.
 */
#include "data/SystemReport.h"

#include "base/NumberText.h"

SystemReport::SystemReport(const SystemInfoSource& info)
    : info_(info)
{
}

QString SystemReport::GetSystemReport(const QString& macAddress, const QString& ipAddress, const QString& eol) const
{
    // A version part the source cannot give is printed as 0, so 6 and 1 alone read "6.1.0".
    const int major = info_.OSMajorVersion().value_or(0);
    const int minor = info_.OSMinorVersion().value_or(0);
    const int bugFix = info_.OSBugFixVersion().value_or(0);
#ifdef Q_OS_MACOS
    const QString os = MacOSVersionText(major, minor, bugFix);
#else
    const QString os = QStringLiteral("%1 %2.%3.%4").arg(GetOS()).arg(major).arg(minor).arg(bugFix);
#endif
    // The MB lines count units of 1024 * 1024 bytes: 16384000000 bytes gives 15625.
    constexpr double mebibyte = 1024.0 * 1024.0;
    QString report;
    // Appends to report straight away, so the order of the calls below is the order of the lines;
    // the last line ends with eol too.
    auto line = [&](const char* label, const QString& value) { report += QLatin1String(label) + value + eol; };
    line("OS: ", os);
    line("CPU: ", info_.ProcessorBrand());
    line("CPU speed (Ghz): ", NumberText::Format(info_.ProcessorSpeedHz() / 1e9, u"0.000"));
    line("Number of cores: ", QString::number(info_.ProcessorCount()));
    line("CPU main bus speed (MHz): ", NumberText::Format(info_.BusSpeedHz() / 1e6, u"0.000"));
    line("Installed ram (MB): ", NumberText::Format(info_.PhysicalMemoryBytes() / mebibyte, u"0"));
    line("Logical ram (MB): ", NumberText::Format(info_.LogicalMemoryBytes() / mebibyte, u"0"));
    line("Available ram (MB): ", NumberText::Format(info_.AvailableMemoryBytes() / mebibyte, u"0"));
    line("MAC address: ", macAddress);
    line("IP address: ", ipAddress);
    return report;
}

std::pair<QString, QString> SystemReport::NetworkIdentity() const
{
    return ChooseNetworkIdentity(info_.NetworkInterfaces());
}

QString SystemReport::GetOS()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("Mac OS");
#else
    return QStringLiteral("Linux");
#endif
}

QString SystemReport::MacOSVersionText(int major, int minor, int bugFix)
{
    static const char* const names[] = {"Mac OSX Chetaah", "Mac OSX Puma", "Mac OSX Jaguar", "Mac OSX Panther",
                                        "Mac OSX Tiger", "Mac OSX Leopard", "Mac OSX Snow Leopard", "Mac OSX Lion"};
    QString name = QStringLiteral("Mac OS");
    // The range check keeps minor inside the eight names. 10.12.6 becomes "Mac OSX 10.12.6", and
    // 11.2.0 keeps the plain "Mac OS".
    if (major == 10) name = minor >= 0 && minor <= 7 ? QString::fromLatin1(names[minor]) : QStringLiteral("Mac OSX");
    return QStringLiteral("%1 %2.%3.%4").arg(name).arg(major).arg(minor).arg(bugFix);
}

std::pair<QString, QString> SystemReport::ChooseNetworkIdentity(const QList<NetworkInterfaceInfo>& interfaces)
{
    for (const NetworkInterfaceInfo& item : interfaces) {
        QString digits = item.HardwareAddress;
        // With separators and zeros removed, "00:00:00:00:00:00" leaves nothing, just as a missing
        // address does. Only this copy is stripped; the address is returned as it came.
        digits.remove(u':').remove(u'-').remove(u'0');
        if (!item.Up || item.Loopback || digits.isEmpty()) continue;
        // The first interface that fits ends the search, even without an IPv4 address; value(0)
        // then gives an empty text.
        return {item.HardwareAddress, item.IPv4Addresses.value(0)};
    }
    return {};
}
