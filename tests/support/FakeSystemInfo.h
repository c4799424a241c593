/*
 * Describes a made-up computer through public fields that a test may change at any point. Each
 * override returns its field as it stands at the call; listing the network interfaces also counts
 * the call and can be made to throw.
 */
#pragma once

#include "data/SystemInfoSource.h"

#include <stdexcept>

class FakeSystemInfo : public SystemInfoSource {
public:
    // An empty optional is a different answer from 0, which is a real version part here.
    std::optional<int> Major = 6, Minor = 1, BugFix = 0;
    QString Brand = QStringLiteral("Test CPU");
    double SpeedHz = 2.4e9;
    int Cores = 4;
    double BusHz = 100e6;
    // The leading 4.0 keeps the whole product in double; 4 GiB is 4294967296 bytes, too large for
    // a 32-bit int.
    double Physical = 4.0 * 1024 * 1024 * 1024;
    double Logical = 6.0 * 1024 * 1024 * 1024;
    double Available = 1.5 * 1024 * 1024 * 1024;
    QList<NetworkInterfaceInfo> Interfaces;
    bool ThrowOnInterfaces = false;
    // Throws what no handler of standard exceptions catches.
    bool ThrowOddly = false;
    // How many times the interfaces were listed.
    mutable int InterfaceReads = 0;

    std::optional<int> OSMajorVersion() const override { return Major; }
    std::optional<int> OSMinorVersion() const override { return Minor; }
    std::optional<int> OSBugFixVersion() const override { return BugFix; }
    QString ProcessorBrand() const override { return Brand; }
    double ProcessorSpeedHz() const override { return SpeedHz; }
    int ProcessorCount() const override { return Cores; }
    double BusSpeedHz() const override { return BusHz; }
    double PhysicalMemoryBytes() const override { return Physical; }
    double LogicalMemoryBytes() const override { return Logical; }
    double AvailableMemoryBytes() const override { return Available; }
    QList<NetworkInterfaceInfo> NetworkInterfaces() const override
    {
        // Counted before either throw, so failed listings count too. With both flags set, the
        // runtime_error wins.
        ++InterfaceReads;
        if (ThrowOnInterfaces) throw std::runtime_error("network interfaces unreadable");
        if (ThrowOddly) throw 42;
        return Interfaces;
    }
};
