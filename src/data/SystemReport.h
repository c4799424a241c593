#pragma once

#include "data/SystemInfoSource.h"

#include <QList>
#include <QString>
#include <utility>

// The ten-line text about the computer that problem and crash reports carry,
// read from the system-information seam, and the network identity chosen
// from the same source.
class SystemReport {
public:
    explicit SystemReport(const SystemInfoSource& info);

    // Each line ended by eol; the addresses are those App chose at start-up.
    QString GetSystemReport(const QString& macAddress, const QString& ipAddress, const QString& eol) const;
    // The first interface that is up, not loopback, with a real hardware
    // address, and its first IPv4 address; empty texts when there is none.
    std::pair<QString, QString> NetworkIdentity() const;

    static QString GetOS();
    // The Mac naming of an OS version ("Mac OSX Lion 10.7.5").
    static QString MacOSVersionText(int major, int minor, int bugFix);
    static std::pair<QString, QString> ChooseNetworkIdentity(const QList<NetworkInterfaceInfo>& interfaces);

private:
    const SystemInfoSource& info_;
};
