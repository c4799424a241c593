#include "data/HTTPSocketClient.h"

#include "base/WholeFile.h"
#include "data/NetworkModule.h"
#include "data/ServerExchangeGate.h"
#include "network/NetworkCalls.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace {

// Where the body starts: after the first empty line; -1 while there is none.
qsizetype BodyStart(const QByteArray& answer)
{
    const qsizetype crlf = answer.indexOf("\r\n\r\n");
    const qsizetype lf = answer.indexOf("\n\n");
    if (crlf >= 0 && (lf < 0 || crlf < lf)) return crlf + 4;
    if (lf >= 0) return lf + 2;
    return -1;
}

// The Content-Length of the header block, when it gives one.
std::optional<qsizetype> ContentLength(const QByteArray& answer, qsizetype bodyStart)
{
    const QList<QByteArray> lines = answer.left(bodyStart).split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length") continue;
        bool ok = false;
        const qlonglong length = line.mid(colon + 1).trimmed().toLongLong(&ok);
        if (ok && length >= 0) return qsizetype(length);
    }
    return std::nullopt;
}

}  // namespace

QByteArray HTTPSocketClient::Request(const QString& target, const QByteArray& body)
{
    QByteArray request = "POST / HTTP/1.0\r\n";
    request += "Host: " + target.toUtf8() + "\r\n";
    request += "Accept: */*\r\n";
    request += "Accept-Language: en\r\n";
    request += "Content-length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n";
    request += body;
    return request;
}

bool HTTPSocketClient::SplitTarget(const QString& target, int defaultPort, QString& host, quint16& port)
{
    const qsizetype colon = target.lastIndexOf(u':');
    host = colon < 0 ? target : target.left(colon);
    bool ok = false;
    int number = colon < 0 ? 0 : target.mid(colon + 1).toInt(&ok);
    if (!ok) number = defaultPort;
    if (host.isEmpty() || number <= 0 || number > 65535) return false;
    port = quint16(number);
    return true;
}

bool HTTPSocketClient::Post(const QString& target, int defaultPort, const QByteArray& body, const QString& answerFile,
                            int timeoutSeconds, ExchangeFailure* failure)
{
    ExchangeFailure failed;
    const bool posted = timeoutSeconds > 0
        && Post(target, defaultPort, body, answerFile, QDeadlineTimer(qint64(timeoutSeconds) * 1000, Qt::PreciseTimer),
                &failed);
    if (timeoutSeconds <= 0) failed = ExchangeFailure(ExchangeFailure::Kind::NoTime);
    failed.SetTimeoutSeconds(timeoutSeconds);
    if (failure) *failure = failed;
    return posted;
}

bool HTTPSocketClient::Post(const QString& target, int defaultPort, const QByteArray& body, const QString& answerFile,
                            const QDeadlineTimer& deadline, ExchangeFailure* failure)
{
    using Kind = ExchangeFailure::Kind;
    ExchangeFailure unused;
    ExchangeFailure& failed = failure ? *failure : unused;
    failed = ExchangeFailure();
    auto fail = [&failed](ExchangeFailure why) {
        failed = std::move(why);
        return false;
    };
    // Given up by the gate: the program ends, or the user's exchange goes first.
    auto givenUp = [] { return ExchangeFailure(ServerExchangeGate::Stopped() ? Kind::Stopped : Kind::GivenUp); };

    QString host;
    quint16 port = 0;
    if (ServerExchangeGate::GivenUp()) return fail(givenUp());
    if (deadline.hasExpired()) return fail(Kind::TimedOut);
    if (answerFile.isEmpty()) return fail({Kind::AnswerNotWritten, QStringLiteral("There is no data folder")});
    if (!SplitTarget(target, defaultPort, host, port)) return fail({Kind::NoTarget, target});
    QString unloaded;
    const NetworkCalls* network = NetworkModule::Calls(&unloaded);
    if (!network) return fail({Kind::ConnectionFailed, unloaded});

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // The configured time-out is a promise to the user: no early firing.
    timer.setTimerType(Qt::PreciseTimer);
    QByteArray answer;
    // The first outcome counts: a time-out that fires after the answer came
    // (a nested modal loop can hold this one open) changes nothing.
    enum class Outcome { Waiting, Received, Failed } outcome = Outcome::Waiting;
    auto finish = [&](Outcome result, ExchangeFailure why = {}) {
        if (outcome != Outcome::Waiting) return;
        outcome = result;
        failed = std::move(why);
        timer.stop();
        loop.quit();
    };
    // Where the body starts and how long it says it is, once the header
    // block has ended.
    qsizetype start = -1;
    std::optional<qsizetype> length;
    std::unique_ptr<StreamConnection> socket;
    auto read = [&] {
        answer += socket->ReadAll();
        if (start < 0) {
            start = BodyStart(answer);
            // A server that sends without end is a failure, not a reason to
            // fill the memory: a header block without end too.
            if (start < 0) {
                if (answer.size() > MaximumHeaderBytes) finish(Outcome::Failed, Kind::TooLarge);
                return;
            }
            length = ContentLength(answer, start);
        }
        // The limit counts the body alone: the headers take nothing from it.
        // An answer that says how long it is may end before the connection
        // does, and is refused as soon as it says it is too long.
        const qsizetype body = answer.size() - start;
        if (length ? *length > MaximumAnswerBytes : body > MaximumAnswerBytes)
            finish(Outcome::Failed, Kind::TooLarge);
        else if (length && body >= *length)
            finish(Outcome::Received);
    };
    const QByteArray request = Request(target, body);

    StreamConnection::Handlers handlers;
    handlers.Connected = [&] { socket->Write(request); };
    handlers.ReadyRead = read;
    handlers.Disconnected = [&] {
        read();
        finish(Outcome::Received);
    };
    handlers.Failed = [&](StreamConnection::Error error, const QString& words) {
        switch (error) {
        case StreamConnection::Error::RemoteHostClosed:
            // The server ending the answer closes the connection; disconnected follows.
            return;
        case StreamConnection::Error::HostNotFound:
            finish(Outcome::Failed, Kind::HostNotFound);
            return;
        case StreamConnection::Error::ConnectionRefused:
            finish(Outcome::Failed, Kind::ConnectionRefused);
            return;
        case StreamConnection::Error::Other:
            finish(Outcome::Failed, {Kind::ConnectionFailed, words});
            return;
        }
    };
    socket = network->NewStreamConnection(std::move(handlers));
    QObject::connect(&timer, &QTimer::timeout, [&] { finish(Outcome::Failed, Kind::TimedOut); });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (ServerExchangeGate::GivenUp()) finish(Outcome::Failed, givenUp());
    });
    watch.start(50);

    // What is left of the time-out, in milliseconds, must fit the timer's int.
    if (!deadline.isForever())
        timer.start(int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max())));
    socket->ConnectToHost(host, port);
    // A failure can be reported inside connectToHost, before the loop runs.
    if (outcome == Outcome::Waiting) loop.exec();
    socket->Abort();
    // An end of the loop from outside leaves it waiting: the program is ending.
    if (outcome == Outcome::Waiting) return fail(Kind::Stopped);
    if (outcome != Outcome::Received) return false;

    if (start < 0) return fail(Kind::ClosedEarly);
    QByteArray content = answer.mid(start);
    if (length) {
        // Cut short: the connection broke inside the body.
        if (content.size() < *length) return fail(Kind::ClosedEarly);
        content.truncate(*length);
    }
    QString reason;
    if (!WholeFile::Write(answerFile, content, &reason)) return fail({Kind::AnswerNotWritten, reason, answerFile});
    return true;
}
