#pragma once

#include <QList>
#include <QString>

// One network interface as the computer lists it.
struct NetworkInterfaceInfo {
    bool Up = false;
    bool Loopback = false;
    QString HardwareAddress;
    QList<QString> IPv4Addresses;
};
