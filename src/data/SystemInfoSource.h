#pragma once

#include <QList>
#include <QString>
#include <optional>

struct NetworkInterfaceInfo {
    bool Up = false;
    bool Loopback = false;
    QString HardwareAddress;
    QList<QString> IPv4Addresses;
};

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
    virtual QList<NetworkInterfaceInfo> NetworkInterfaces() const;
};
