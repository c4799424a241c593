#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QWaitCondition>
#include <deque>
#include <functional>
#include <memory>

// An HTTP server on 127.0.0.1 that runs in its own thread, so a client may
// wait for it on any thread, the user-interface thread included. It records
// every request whole (request line, headers and body, as received) and
// answers each with the next prepared reply.
class LoopbackHTTPServer {
public:
    struct Reply {
        enum class Kind { Answer, Raw, Silent, Hangup };
        Kind What = Kind::Answer;
        int Status = 200;
        QByteArray Bytes;
        // How long the answer waits after the request is in.
        int DelayMs = 0;
    };
    // A complete answer: status line, Content-Length and the body.
    static Reply Answer(const QByteArray& body, int status = 200, int delayMs = 0);
    // Exactly these bytes, then the connection is closed.
    static Reply Raw(const QByteArray& bytes);
    // Keeps the connection open and never answers.
    static Reply Silent();
    // Closes the connection without a word.
    static Reply Hangup();

    LoopbackHTTPServer();
    ~LoopbackHTTPServer();

    quint16 Port() const { return port_; }

    // Replies to the next requests, in order.
    void Then(const Reply& reply);
    // What a request gets when no prepared reply is left (a hang-up unless set).
    void Otherwise(std::function<Reply(const QByteArray& request)> reply);

    QList<QByteArray> Requests() const;
    qsizetype RequestCount() const;
    // The body of the request of that index.
    QByteArray Body(qsizetype index) const;
    bool WaitForRequests(qsizetype count, int milliseconds) const;
    // The most requests that were ever in at once without their answer.
    int MostWaitingAtOnce() const;

private:
    class Worker;
    friend class Worker;
    Reply Next(const QByteArray& request);
    void Answered();

    std::unique_ptr<Worker> worker_;
    quint16 port_ = 0;
    mutable QMutex mutex_;
    mutable QWaitCondition arrived_;
    QList<QByteArray> requests_;
    std::deque<Reply> replies_;
    std::function<Reply(const QByteArray&)> otherwise_;
    int waiting_ = 0;
    int mostWaiting_ = 0;
};
