#pragma once

#include "data/ExchangeFailure.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

// The small HTTP/1.0 client of the product server. One object per exchange;
// it runs on the calling thread, in a local event loop that lets every event
// of the thread run meanwhile: on the user-interface thread the window
// answers input while the answer is awaited (a second exchange asked for
// there fails at once: ServerExchangeGate).
class HTTPSocketClient {
public:
    // The most an answer's body may hold; its headers do not count.
    static constexpr qsizetype MaximumAnswerBytes = ExchangeFailure::LargestAnswerBytes;
    // The most a header block may hold before its end; one past it is no
    // answer the program reads either.
    static constexpr qsizetype MaximumHeaderBytes = ExchangeFailure::LargestAnswerBytes;

    // Posts the body to "/" of the target ("host:port"; a port part that is
    // not a number gives defaultPort) and writes the answer's body, after
    // its header block, into answerFile. The status is not read. False on a
    // connection error, a time-out, an answer without a header block or
    // shorter than its Content-Length, a body larger than MaximumAnswerBytes
    // (or a header block larger than MaximumHeaderBytes), or a file that
    // cannot be written. A time-out of zero or less fails at once, and so
    // does every exchange once ServerExchangeGate has stopped or given it
    // up: one under way within a twentieth of a second. Which failure it was
    // goes into failure when one is given.
    bool Post(const QString& target, int defaultPort, const QByteArray& body, const QString& answerFile,
              int timeoutSeconds, ExchangeFailure* failure = nullptr);
    // The same, failing when the deadline passes (a time-out of no number of
    // seconds: the caller knows how many).
    bool Post(const QString& target, int defaultPort, const QByteArray& body, const QString& answerFile,
              const QDeadlineTimer& deadline, ExchangeFailure* failure = nullptr);

    // The request exactly as it is sent.
    static QByteArray Request(const QString& target, const QByteArray& body);

    // The host and port the target names; false when it names no host or
    // no usable port.
    static bool SplitTarget(const QString& target, int defaultPort, QString& host, quint16& port);
};
