/*
 * A worker thread owns the listening socket and its connections; its event loop gathers bytes
 * until a request is whole, asks the server object for a reply and sends it after the reply's
 * delay. The request list, the prepared replies and the counters are shared with the test's
 * threads under one mutex. The constructor returns once the port is known, and the destructor ends
 * the loop and joins the thread. Replies are best queued before the client sends, since a request
 * that finds none left gets the fallback.
 */
#include "support/LoopbackHTTPServer.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <optional>

namespace {

// The whole request once its header block and the body its Content-length
// announces are in.
std::optional<QByteArray> CompleteRequest(const QByteArray& received)
{
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0) return std::nullopt;
    qsizetype length = 0;
    for (const QByteArray& line : received.left(end).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Header names are compared without regard to case, and trimming removes the carriage
        // return that splitting at the line feed leaves behind.
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    // With the blank line found at 60 and a length of 10, the request is whole at 74 bytes.
    // Without a length header it ends at the blank line.
    if (received.size() < end + 4 + length) return std::nullopt;
    return received.left(end + 4 + length);
}

QByteArray StatusText(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

class LoopbackHTTPServer::Worker : public QThread {
public:
    explicit Worker(LoopbackHTTPServer& owner) : owner_(owner) {}
    QSemaphore Listening;

protected:
    void run() override
    {
        // Made inside run() so that it belongs to this thread, whose event loop then serves it.
        // The sockets it hands out are its children and go with it when the loop ends.
        QTcpServer server;
        // Port 0 lets the system pick a free one, so servers running side by side do not collide.
        server.listen(QHostAddress::LocalHost, 0);
        owner_.port_ = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) Serve(socket);
        });
        // The port is written before this release and the constructor acquires before it returns,
        // which is why Port() can read it without the lock.
        Listening.release();
        exec();
    }

private:
    void Serve(QTcpSocket* socket)
    {
        // Shared with the lambda because the bytes must outlive this call: a request may come in
        // several pieces.
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            *received += socket->readAll();
            const std::optional<QByteArray> request = CompleteRequest(*received);
            if (!request) return;
            received->clear();
            const Reply reply = owner_.Next(*request);
            // The timer returns to the event loop, so one delayed reply does not hold up other
            // connections. With the socket as its context, nothing is sent if the socket is gone
            // by then.
            QTimer::singleShot(reply.DelayMs, socket, [this, socket, reply] { Send(socket, reply); });
        });
    }

    void Send(QTcpSocket* socket, const Reply& reply)
    {
        switch (reply.What) {
        case Reply::Kind::Answer:
            socket->write("HTTP/1.0 " + QByteArray::number(reply.Status) + ' ' + StatusText(reply.Status)
                          + "\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(reply.Bytes.size()) + "\r\n\r\n" + reply.Bytes);
            // Closes after the bytes still waiting have been written, so the answer is not cut
            // short.
            socket->disconnectFromHost();
            break;
        case Reply::Kind::Raw:
            socket->write(reply.Bytes);
            socket->disconnectFromHost();
            break;
        case Reply::Kind::Hangup:
            socket->disconnectFromHost();
            break;
        case Reply::Kind::Silent:
            break;
        }
        // Reached for every kind, so a silent request also stops counting as waiting once its
        // delay is over.
        owner_.Answered();
    }

    LoopbackHTTPServer& owner_;
};

LoopbackHTTPServer::Reply LoopbackHTTPServer::Answer(const QByteArray& body, int status, int delayMs)
{
    return {Reply::Kind::Answer, status, body, delayMs};
}

LoopbackHTTPServer::Reply LoopbackHTTPServer::Raw(const QByteArray& bytes)
{
    return {Reply::Kind::Raw, 0, bytes};
}

LoopbackHTTPServer::Reply LoopbackHTTPServer::Silent()
{
    return {Reply::Kind::Silent, 0, {}};
}

LoopbackHTTPServer::Reply LoopbackHTTPServer::Hangup()
{
    return {Reply::Kind::Hangup, 0, {}};
}

LoopbackHTTPServer::LoopbackHTTPServer() : worker_(std::make_unique<Worker>(*this))
{
    // Started in the body, when all members exist: the thread uses the mutex and lists, which are
    // declared after the worker.
    worker_->start();
    worker_->Listening.acquire();
}

LoopbackHTTPServer::~LoopbackHTTPServer()
{
    worker_->quit();
    // The thread reaches the members through its owner, so it must have ended before they are
    // destroyed.
    worker_->wait();
}

void LoopbackHTTPServer::Then(const Reply& reply)
{
    QMutexLocker lock(&mutex_);
    replies_.push_back(reply);
}

void LoopbackHTTPServer::Otherwise(std::function<Reply(const QByteArray&)> reply)
{
    QMutexLocker lock(&mutex_);
    otherwise_ = std::move(reply);
}

LoopbackHTTPServer::Reply LoopbackHTTPServer::Next(const QByteArray& request)
{
    QMutexLocker lock(&mutex_);
    requests_.append(request);
    // Two requests in before either is answered raise the count to 2; the maximum stays 2 after
    // both are answered.
    mostWaiting_ = std::max(mostWaiting_, ++waiting_);
    arrived_.wakeAll();
    if (!replies_.empty()) {
        Reply reply = replies_.front();
        replies_.pop_front();
        return reply;
    }
    // The function runs with the mutex held, so it must not call this server's locking methods,
    // which would wait forever.
    return otherwise_ ? otherwise_(request) : Hangup();
}

void LoopbackHTTPServer::Answered()
{
    QMutexLocker lock(&mutex_);
    --waiting_;
}

int LoopbackHTTPServer::MostWaitingAtOnce() const
{
    QMutexLocker lock(&mutex_);
    return mostWaiting_;
}

QList<QByteArray> LoopbackHTTPServer::Requests() const
{
    QMutexLocker lock(&mutex_);
    return requests_;
}

qsizetype LoopbackHTTPServer::RequestCount() const
{
    QMutexLocker lock(&mutex_);
    return requests_.size();
}

QByteArray LoopbackHTTPServer::Body(qsizetype index) const
{
    QMutexLocker lock(&mutex_);
    if (index < 0 || index >= requests_.size()) return {};
    const QByteArray& request = requests_.at(index);
    const qsizetype end = request.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : request.mid(end + 4);
}

bool LoopbackHTTPServer::WaitForRequests(qsizetype count, int milliseconds) const
{
    // One deadline covers all the waits, so earlier arrivals do not extend it.
    QDeadlineTimer deadline(milliseconds);
    QMutexLocker lock(&mutex_);
    while (requests_.size() < count) {
        // Waiting releases the mutex, which lets Next record a request. After a timeout the count
        // is looked at once more, as the last request may have come in just then.
        if (!arrived_.wait(&mutex_, deadline)) return requests_.size() >= count;
    }
    return true;
}
