#pragma once

#include <QString>

// Who the computer is to the records and the product server.
class MachineIdentity {
public:
    virtual ~MachineIdentity() = default;

    // The hardware address every record identifier is seeded with; empty
    // when the computer has none.
    virtual QString HardwareAddress() const = 0;
    // The IPv4 address of the same interface; empty when there is none.
    virtual QString NetworkAddress() const = 0;

protected:
    MachineIdentity() = default;
    MachineIdentity(const MachineIdentity&) = default;
    MachineIdentity& operator=(const MachineIdentity&) = default;
};
