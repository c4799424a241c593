#include "app/App.h"

#include "data/SystemReport.h"

// App's face of the system report and the network identity; the work is SystemReport's.

QString App::GetSystemReport()
{
    const QString eol = LineEnd();
    return SystemReport(*systemInfo_).GetSystemReport(macAddress_, ipAddress_, eol);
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
    const auto [mac, ip] = SystemReport(*systemInfo_).NetworkIdentity();
    if (mac.isEmpty()) return;
    macAddress_ = mac;
    ipAddress_ = ip;
}
