#pragma once

#include "network/NetworkInterfaceInfo.h"

#include <QList>
#include <QString>
#include <optional>

// What the computer tells about itself; tests replace it with fixed values.
class SystemInfoSource {
public:
    virtual ~SystemInfoSource() = default;
    virtual std::optional<int> OSMajorVersion() const;
    virtual std::optional<int> OSMinorVersion() const;
    virtual std::optional<int> OSBugFixVersion() const;
    virtual QString ProcessorBrand() const;
    virtual double ProcessorSpeedHz() const;
    virtual int ProcessorCount() const;
    virtual double BusSpeedHz() const;
    virtual double PhysicalMemoryBytes() const;
    virtual double LogicalMemoryBytes() const;
    virtual double AvailableMemoryBytes() const;
    // Empty when the network module cannot be loaded.
    virtual QList<NetworkInterfaceInfo> NetworkInterfaces() const;
};
