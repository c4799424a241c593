/*
 * Carries out the program's network calls with Qt Network. A caller fetches the one static table
 * from TavrinNetworkCalls and gets from it connections and listeners that it owns through
 * unique_ptr, with the Qt sockets hidden inside. Those objects turn socket signals into the
 * caller's callbacks, which needs a running event loop; Reach instead blocks until it has an
 * answer.
 */
#include "network/NetworkCalls.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QNetworkInterface>
#include <QTcpSocket>

namespace {

// Wraps one QTcpSocket and forwards its signals to the handlers. The lambdas capture this, so the
// object must stay at one address, which the unique_ptr from NewStreamConnection ensures. Any
// handler may be left empty and is then skipped.
class TcpConnection final : public StreamConnection {
public:
    explicit TcpConnection(Handlers handlers) : handlers_(std::move(handlers))
    {
        QObject::connect(&socket_, &QTcpSocket::connected, [this] { Call(handlers_.Connected); });
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { Call(handlers_.ReadyRead); });
        QObject::connect(&socket_, &QTcpSocket::disconnected, [this] { Call(handlers_.Disconnected); });
        // A normal close by the other end also arrives here, as RemoteHostClosedError, before the
        // disconnected signal. Errors without a value of their own become Other, with Qt's text
        // passed along in each case.
        QObject::connect(&socket_, &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError error) {
            if (!handlers_.Failed) return;
            switch (error) {
            case QAbstractSocket::HostNotFoundError:
                handlers_.Failed(Error::HostNotFound, socket_.errorString());
                return;
            case QAbstractSocket::ConnectionRefusedError:
                handlers_.Failed(Error::ConnectionRefused, socket_.errorString());
                return;
            case QAbstractSocket::RemoteHostClosedError:
                handlers_.Failed(Error::RemoteHostClosed, socket_.errorString());
                return;
            default:
                handlers_.Failed(Error::Other, socket_.errorString());
                return;
            }
        });
    }
    ~TcpConnection() override { Abort(); }

    void ConnectToHost(const QString& host, quint16 port) override { socket_.connectToHost(host, port); }
    // Only queues the bytes; whatever is still unsent when Abort runs is discarded.
    void Write(const QByteArray& bytes) override { socket_.write(bytes); }
    QByteArray ReadAll() override { return socket_.readAll(); }
    void Abort() override
    {
        // This removes the signal connections, it doesn't close the socket. It must come before
        // abort(), which would otherwise emit disconnected and run a handler, even from the
        // destructor. The connections aren't made again, so the object reports nothing afterwards.
        socket_.disconnect();
        socket_.abort();
    }

private:
    static void Call(const std::function<void()>& handler)
    {
        if (handler) handler();
    }

    Handlers handlers_;
    QTcpSocket socket_;
};

class LocalServer final : public LocalListener {
public:
    bool Listen(const QString& path, std::function<void()> connected)
    {
        // Socket options take effect when listening starts, so this has to precede listen().
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        if (!server_.listen(path)) return false;
        QObject::connect(&server_, &QLocalServer::newConnection, [this, connected = std::move(connected)] {
            // Takes every waiting socket until the queue gives null. No data is read: making the
            // connection is the whole message. The callback runs once per signal, after the queue
            // is emptied, not once per socket.
            while (QLocalSocket* socket = server_.nextPendingConnection()) {
                socket->abort();
                socket->deleteLater();
            }
            if (connected) connected();
        });
        return true;
    }
    ~LocalServer() override { server_.close(); }

private:
    QLocalServer server_;
};

class QtNetworkCalls final : public NetworkCalls {
public:
    std::unique_ptr<StreamConnection> NewStreamConnection(StreamConnection::Handlers handlers) const override
    {
        return std::make_unique<TcpConnection>(std::move(handlers));
    }

    std::unique_ptr<LocalListener> Listen(const QString& path, std::function<void()> connected) const override
    {
        auto server = std::make_unique<LocalServer>();
        if (!server->Listen(path, std::move(connected))) return nullptr;
        return server;
    }

    // Blocks the calling thread for up to the given time; a negative time waits without limit.
    // Where a LocalServer listens at the path, this short connection is also what sets off its
    // connected callback.
    bool Reach(const QString& path, int milliseconds) const override
    {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(milliseconds)) return false;
        socket.disconnectFromServer();
        return true;
    }

    // Lists interfaces that are down or loopback too, leaving the choice to the caller through the
    // flags. One without an IPv4 address stays in the list with no addresses.
    QList<NetworkInterfaceInfo> Interfaces() const override
    {
        QList<NetworkInterfaceInfo> result;
        for (const QNetworkInterface& item : QNetworkInterface::allInterfaces()) {
            NetworkInterfaceInfo info;
            info.Up = item.flags().testFlag(QNetworkInterface::IsUp);
            info.Loopback = item.flags().testFlag(QNetworkInterface::IsLoopBack);
            info.HardwareAddress = item.hardwareAddress();
            for (const QNetworkAddressEntry& entry : item.addressEntries()) {
                if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                    info.IPv4Addresses.append(entry.ip().toString());
            }
            result.append(info);
        }
        return result;
    }
};

}  // namespace

// C linkage keeps the name unmangled, so a lookup by plain string finds it. The table is built on
// the first call and stays owned here; callers must not delete it.
extern "C" const NetworkCalls* TavrinNetworkCalls()
{
    static const QtNetworkCalls calls;
    return &calls;
}
