#pragma once

#include "network/LocalListener.h"
#include "network/NetworkInterfaceInfo.h"
#include "network/StreamConnection.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// What the program asks of Qt Network. The module that holds it is loaded the
// first time it is asked for (data/NetworkModule), so this header names Qt
// Core types only, and every call goes through the table the module hands
// over.
class NetworkCalls {
public:
    virtual ~NetworkCalls() = default;
    virtual std::unique_ptr<StreamConnection> NewStreamConnection(StreamConnection::Handlers handlers) const = 0;
    // Listens on a local socket at path, readable by the user alone; each
    // connection made to it is closed and then told by connected. Null when
    // it cannot listen (a path too long for a socket, say).
    virtual std::unique_ptr<LocalListener> Listen(const QString& path, std::function<void()> connected) const = 0;
    // Whether a listener at path takes a connection within the time.
    virtual bool Reach(const QString& path, int milliseconds) const = 0;
    virtual QList<NetworkInterfaceInfo> Interfaces() const = 0;
};

// The module's one entry, looked up by this name: its calls, which live as
// long as the process.
extern "C" const NetworkCalls* TavrinNetworkCalls();
