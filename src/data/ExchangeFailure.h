#pragma once

#include <QString>

// Why an exchange with the product server failed, so that whoever tells the
// user says which failure it was, on a line of its own under the command's
// message.
class ExchangeFailure {
public:
    enum class Kind {
        None,
        // The configured address names no host or no usable port.
        NoTarget,
        // The configured time-out is 0 seconds or less.
        NoTime,
        HostNotFound,
        ConnectionRefused,
        // Any other failure of the connection; Detail gives the system's words.
        ConnectionFailed,
        // No whole answer within TimeoutSeconds.
        TimedOut,
        // The connection closed before the answer ended: no header block, or
        // a body shorter than its Content-Length.
        ClosedEarly,
        // The answer is larger than the program reads.
        TooLarge,
        // The answer is not one JSON object.
        NotAnObject,
        // The answer could not be written to File, or read back from it; Detail
        // gives the system's words.
        AnswerNotWritten,
        AnswerNotRead,
        // The program is ending.
        Stopped,
        // A background exchange that gave way to the user's.
        GivenUp,
        // Asked for while an earlier exchange of the same thread is under way.
        UnderWay,
    };

    // The most an answer's body may hold, its headers not counted: the
    // failure names it, the client reads no more.
    static constexpr qsizetype LargestAnswerBytes = 16 * 1024 * 1024;

    ExchangeFailure() = default;
    ExchangeFailure(Kind kind, QString detail = {}, QString file = {})
        : kind_(kind), detail_(std::move(detail)), file_(std::move(file))
    {
    }

    Kind What() const { return kind_; }
    bool Failed() const { return kind_ != Kind::None; }
    int TimeoutSeconds() const { return timeoutSeconds_; }
    void SetTimeoutSeconds(int seconds) { timeoutSeconds_ = seconds; }

    // One sentence for the user ("The request timed out after 30 seconds.");
    // empty when nothing failed.
    QString Reason() const;

private:
    Kind kind_ = Kind::None;
    QString detail_;
    QString file_;
    int timeoutSeconds_ = 0;
};
