/*
 * The MAC and IP address are looked up on first request and then kept, with networkIdentityKnown_
 * telling whether a lookup or a setter came first. GetNetworkInfo forces a new lookup, and
 * networkIdentityLock_ is held wherever the kept values are written.
 */
#include "app/App.h"

#include "data/SystemReport.h"

// App's face of the system report and the network identity; the work is SystemReport's.

QString App::GetSystemReport()
{
    const QString eol = LineEnd();
    return SystemReport(*systemInfo_).GetSystemReport(MACAddress(), IPAddress(), eol);
}

QString App::MacOSVersionText(int major, int minor, int bugFix)
{
    return SystemReport::MacOSVersionText(major, minor, bugFix);
}

std::pair<QString, QString> App::ChooseNetworkIdentity(const QList<NetworkInterfaceInfo>& interfaces)
{
    return SystemReport::ChooseNetworkIdentity(interfaces);
}

QString App::GetOS()
{
    return SystemReport::GetOS();
}

void App::GetNetworkInfo()
{
    const std::lock_guard lock(networkIdentityLock_);
    ReadNetworkIdentity();
}

// Call with networkIdentityLock_ held. A lookup that finds no MAC address still counts as known,
// so the getters do not repeat it, and both earlier values stay.
void App::ReadNetworkIdentity() const
{
    const auto [mac, ip] = SystemReport(*systemInfo_).NetworkIdentity();
    networkIdentityKnown_ = true;
    if (mac.isEmpty()) return;
    macAddress_ = mac;
    ipAddress_ = ip;
}

// part refers to the member itself, so it shows what the lookup has just stored.
const QString& App::KnownIdentity(const QString& part) const
{
    const std::lock_guard lock(networkIdentityLock_);
    if (!networkIdentityKnown_) ReadNetworkIdentity();
    return part;
}

const QString& App::MACAddress() const
{
    return KnownIdentity(macAddress_);
}

const QString& App::IPAddress() const
{
    return KnownIdentity(ipAddress_);
}

void App::SetMACAddress(QString value)
{
    const std::lock_guard lock(networkIdentityLock_);
    // Marks both addresses known: the IP address is not looked up afterwards unless GetNetworkInfo
    // asks.
    networkIdentityKnown_ = true;
    macAddress_ = std::move(value);
}

void App::SetIPAddress(QString value)
{
    const std::lock_guard lock(networkIdentityLock_);
    networkIdentityKnown_ = true;
    ipAddress_ = std::move(value);
}
