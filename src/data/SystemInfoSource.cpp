/*
 * Reads facts about the computer from the kernel's text files under /proc and /sys, and takes the
 * kernel version and processor count from Qt. The field lookups go through FieldOf, which opens
 * and scans the file again on each call, so no figure is cached. A file or field that cannot be
 * read gives empty text or 0, not an error.
 */
#include "data/SystemInfoSource.h"

#include "data/NetworkModule.h"
#include "network/NetworkCalls.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

namespace {

// "6.1.0-18-amd64" gives 6, 1 and 0.
std::optional<int> KernelVersionPart(int index)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const auto match = pattern.match(QSysInfo::kernelVersion());
    // Group 0 is the whole match, hence the + 1. "6.1-rc3" leaves the third group empty, which
    // gives no value instead of 0.
    if (!match.hasMatch() || match.captured(index + 1).isEmpty()) return std::nullopt;
    return match.captured(index + 1).toInt();
}

QString FieldOf(const QString& file, const QString& name)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    // Files under /proc report a size of 0, so the text is read to its end at once, without
    // relying on size or atEnd().
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(u':');
        // The first matching line wins, so /proc/cpuinfo, which repeats its fields per processor,
        // answers for the first one. Trimming drops the tabs before the colon.
        if (colon > 0 && line.left(colon).trimmed() == name) return line.mid(colon + 1).trimmed();
    }
    return {};
}

// /proc/meminfo gives kibibytes.
double MemInfoBytes(const QString& name)
{
    // "16000000 kB" is cut at the space and gives 16384000000; a missing field gives 0.
    return FieldOf(QStringLiteral("/proc/meminfo"), name).split(u' ').value(0).toDouble() * 1024.0;
}

}  // namespace

std::optional<int> SystemInfoSource::OSMajorVersion() const { return KernelVersionPart(0); }
std::optional<int> SystemInfoSource::OSMinorVersion() const { return KernelVersionPart(1); }
std::optional<int> SystemInfoSource::OSBugFixVersion() const { return KernelVersionPart(2); }

QString SystemInfoSource::ProcessorBrand() const
{
    return FieldOf(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name"));
}

double SystemInfoSource::ProcessorSpeedHz() const
{
    QFile f(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
    if (f.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const double kHz = f.readAll().trimmed().toDouble(&ok);
        // The file holds kilohertz: 3600000 becomes 3.6e9. Without a readable number there, the
        // megahertz figure of /proc/cpuinfo is used.
        if (ok) return kHz * 1000.0;
    }
    return FieldOf(QStringLiteral("/proc/cpuinfo"), QStringLiteral("cpu MHz")).toDouble() * 1e6;
}

int SystemInfoSource::ProcessorCount() const { return QThread::idealThreadCount(); }

// Linux does not tell the bus speed.
double SystemInfoSource::BusSpeedHz() const { return 0.0; }

double SystemInfoSource::PhysicalMemoryBytes() const { return MemInfoBytes(QStringLiteral("MemTotal")); }

// Memory and swap together: what the system can hand out.
double SystemInfoSource::LogicalMemoryBytes() const
{
    return MemInfoBytes(QStringLiteral("MemTotal")) + MemInfoBytes(QStringLiteral("SwapTotal"));
}

double SystemInfoSource::AvailableMemoryBytes() const { return MemInfoBytes(QStringLiteral("MemAvailable")); }

QList<NetworkInterfaceInfo> SystemInfoSource::NetworkInterfaces() const
{
    const NetworkCalls* network = NetworkModule::Calls();
    return network ? network->Interfaces() : QList<NetworkInterfaceInfo>();
}
