#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// A TCP connection as the program drives it without linking Qt Network
// (NetworkCalls). Its handlers run on the thread that made it, from that
// thread's event loop.
class StreamConnection {
public:
    enum class Error {
        HostNotFound,
        ConnectionRefused,
        // The other end closed the connection; Disconnected follows.
        RemoteHostClosed,
        // Any other; the text gives the system's words.
        Other,
    };
    struct Handlers {
        std::function<void()> Connected;
        std::function<void()> ReadyRead;
        std::function<void()> Disconnected;
        std::function<void(Error, const QString&)> Failed;
    };

    virtual ~StreamConnection() = default;
    virtual void ConnectToHost(const QString& host, quint16 port) = 0;
    virtual void Write(const QByteArray& bytes) = 0;
    virtual QByteArray ReadAll() = 0;
    // No handler runs after this; the connection is dropped.
    virtual void Abort() = 0;
};
