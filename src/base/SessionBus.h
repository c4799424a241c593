#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The desktop's message bus. The toolkit connects to it before the first
// paint, for its accessibility bridge, and holds the start until the bus
// answers. With no bus named, D-Bus's library forks the whole program to run
// "dbus-launch"; where no such launcher exists that fork can only fail, and on
// some machines it took 7 to 9 % of the start.
class SessionBus {
public:
    // Where D-Bus's library looks for the session bus, in its order.
    struct Where {
        QByteArray Address;       // DBUS_SESSION_BUS_ADDRESS
        QString RuntimeFolder;    // XDG_RUNTIME_DIR, which may hold "bus"
        QStringList LaunchFolders;  // where "dbus-launch" is looked for
    };

    // The folders a launcher is looked for in: the library's own, then the
    // search path as the C library reads it.
    static QStringList LaunchFolders(const QByteArray& searchPath, bool searchPathSet);
    // Whether a bus is named, is there, or could be launched.
    static bool CanBeReached(const Where& where);
    // Names an address that fails at once when no bus can be reached, so the
    // start does not fork for nothing; a bus that can be reached is left to
    // the toolkit. Call before the application and any thread exist. Returns
    // whether the address was set.
    static bool SkipHopelessLaunch();
    // The address set when no bus can be reached: no transport of this
    // name exists, so the connection fails without a fork.
    static constexpr const char* NoBus = "disabled:";
};
