/*
 * Runs the application's HTTP client against a scripted loopback server and checks the bytes it
 * sends, the dictionary or failure it gives back, the answer file it leaves and what the interface
 * thread can do meanwhile. The fixture points the configured address and port at that server, so a
 * test scripts its replies with Then or Otherwise first and starts the exchange afterwards. An
 * Otherwise callback runs on the server's thread and can hold the answer back while it posts work
 * to the interface thread. That is how tests look inside a running exchange without guessing at
 * delays.
 */
#include "app/App.h"
#include "data/ConfigurationClass.h"
#include "base/JSONHelperClass.h"
#include "base/JSONValue.h"
#include "data/HTTPSocketClient.h"
#include "data/NetworkHelperClass.h"
#include "base/AppConstants.h"
#include "support/AppFixture.h"
#include "support/NotOrdinaryFiles.h"
#include "support/LoopbackHTTPServer.h"
#include "support/QueuedInput.h"
#include "support/ThreadSignal.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <optional>
#include <stdexcept>

namespace {

using Reply = LoopbackHTTPServer::Reply;

// Lets a table compare an answer and its absence as one text: an empty dictionary gives "{}", no
// dictionary gives "none".
QString Serialized(const std::optional<RecordDictionary>& answer)
{
    return answer ? JSONHelperClass().serialize(*answer) : QStringLiteral("none");
}

class NetworkHelperTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        InitSettings();
        SetServer(QStringLiteral("127.0.0.1"), QString::number(server.Port()));
        // In seconds, and as text like the other settings. Tests that have to reach the time-out
        // set 1 instead.
        app().Configurations()->SetValue(QStringLiteral("ProductServerRequestTimeout"), QStringLiteral("10"));
    }
    void SetServer(const QString& address, const QString& port)
    {
        app().Configurations()->SetValue(QStringLiteral("ProductServerAddress"), address);
        app().Configurations()->SetValue(QStringLiteral("ProductServerPort"), port);
    }
    NetworkHelperClass& client() { return *app().NetworkHelper(); }
    // From the server's thread: runs the call on the interface thread, inside
    // whatever wait it is in, and returns once it has run (or after a limit
    // that only keeps a broken test from hanging).
    void RunOnInterfaceThreadAndWait(const std::function<void()>& call)
    {
        // The queued call holds its own share of the signal, so the signal still exists if the
        // wait below gives up first and the call runs later.
        auto done = std::make_shared<ThreadSignal>();
        // A queued call runs only when the interface thread processes events, which during an
        // exchange means inside the exchange's own wait.
        QMetaObject::invokeMethod(
            &app(), [call, done] {
                call();
                done->Raise();
            },
            Qt::QueuedConnection);
        done->WaitFor(1, std::chrono::seconds(5));
    }
    // Worked out here and not asked of GetQueryFilePath, because that call also removes the file.
    QString AnswerFile() const { return QDir(app().AppDataFolder()).filePath(QStringLiteral("QueryResult.tmp")); }
    // The short form for tests that need no parameters and no reason for a failure. The false
    // leaves the identity members out of the request.
    std::optional<RecordDictionary> Exchange(const QString& command = QStringLiteral("GetCurrentApplicationVersion"))
    {
        return client().GetHTTPRequestCommand(command, false);
    }

    // As a member it is constructed before SetUp runs, which needs its port.
    LoopbackHTTPServer server;
};

TEST_F(NetworkHelperTest, TheRequestIsAnHTTP10PostWithExactlyTheseHeadersAndTheJSONBody)
{
    // Blanks around the configured host and port are not part of the target.
    const QString port = QString::number(server.Port());
    SetServer(QStringLiteral(" 127.0.0.1 "), QStringLiteral(" ") + port + QStringLiteral(" "));
    server.Then(LoopbackHTTPServer::Answer("{}"));
    RecordDictionary parameters(Qt::CaseSensitive);
    parameters.SetValue(QStringLiteral("Name"), QStringLiteral("Tavrin"));
    parameters.SetValue(QStringLiteral("Description"), QStringLiteral("Zürich \u2013 \"quoted\""));

    ASSERT_TRUE(client().GetHTTPRequestCommand(QStringLiteral("SendReport"), parameters, false));

    const QByteArray body = QStringLiteral(R"({"command":"SendReport","Name":"Tavrin","Description":"Zürich )"
                                           "\u2013"
                                           R"( \"quoted\""})")
                                .toUtf8();
    // Stops the test here if nothing arrived, since the next check reads the first request.
    ASSERT_EQ(server.RequestCount(), 1);
    // Content-length counts the bytes of the UTF-8 body, not its characters.
    EXPECT_EQ(server.Requests()[0], "POST / HTTP/1.0\r\n"
                                    "Host: 127.0.0.1:" + port.toUtf8() + "\r\n"
                                    "Accept: */*\r\n"
                                    "Accept-Language: en\r\n"
                                    "Content-length: " + QByteArray::number(body.size()) + "\r\n"
                                    "\r\n" + body);
    // Shows that the sample can tell bytes from characters: in UTF-8 the ü takes two bytes and the
    // dash three, so the body is 3 bytes longer than the text, and a length taken from the text
    // would be 3 short.
    EXPECT_GT(body.size(), client().GetJSONStr(QStringLiteral("SendReport"), parameters, false).size());
}

TEST_F(NetworkHelperTest, RequestMembers)
{
    // Fixed values, so that the case with identity members can expect an exact text.
    app().SetMACAddress(QStringLiteral("00:1A:2B:3C:4D:5E"));
    app().SetIPAddress(QStringLiteral("192.0.2.7"));
    RecordDictionary plain(Qt::CaseSensitive);
    plain.SetValue(QStringLiteral("Name"), QStringLiteral("Tavrin"));
    plain.SetValue(QStringLiteral("Count"), 3);
    // Two kinds of nothing that must stay apart: an invalid QVariant is sent as null, a null
    // QString as the empty text "".
    plain.SetValue(QStringLiteral("Missing"), QVariant());
    plain.SetValue(QStringLiteral("Empty"), QString());
    RecordDictionary replacing(Qt::CaseSensitive);
    replacing.SetValue(QStringLiteral("Name"), QStringLiteral("Tavrin"));
    // Added after Name, yet expected first in the request: the parameter takes over the position
    // of the command member that is already there, so the text never holds two members of that
    // name.
    replacing.SetValue(QStringLiteral("command"), QStringLiteral("Other"));

    struct Case {
        const char* name;
        QString command;
        std::optional<RecordDictionary> parameters;
        // When true, three identity members come after the command and before the parameters.
        bool identity;
        QString expected;
    } cases[] = {
        {"command only", QStringLiteral("GetCurrentEULAPayloadChecksum"), std::nullopt, false,
         QStringLiteral(R"({"command":"GetCurrentEULAPayloadChecksum"})")},
        {"no command without one", QString(), plain, false,
         QStringLiteral(R"({"Name":"Tavrin","Count":3,"Missing":null,"Empty":""})")},
        {"empty without anything", QString(), std::nullopt, false, QStringLiteral("{}")},
        {"a parameter named command replaces it in its place", QStringLiteral("GetCurrentApplicationVersion"),
         replacing, false, QStringLiteral(R"({"command":"Other","Name":"Tavrin"})")},
        {"identity members before the parameters", QStringLiteral("X"), plain, true,
         QStringLiteral(R"({"command":"X","pw":"vemo","MACAddress":"00:1A:2B:3C:4D:5E","IPAddress":"192.0.2.7",)"
                        R"("Name":"Tavrin","Count":3,"Missing":null,"Empty":""})")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client().GetJSONStr(c.command, c.parameters, c.identity), c.expected) << c.name;
    }

    // The same text is what the server gets.
    server.Then(LoopbackHTTPServer::Answer("{}"));
    ASSERT_TRUE(client().GetHTTPRequestCommand(QString(), plain, false));
    // The call above uses the arguments of the second case, so this index must follow if a case is
    // ever put in before it.
    EXPECT_EQ(QString::fromUtf8(server.Body(0)), cases[1].expected);
}

TEST_F(NetworkHelperTest, AnswersGiveADictionaryOnlyForOneJSONObjectAndEachFailureSaysWhichItWas)
{
    using Kind = ExchangeFailure::Kind;
    // The HTTP status plays no part: a 500 that carries an object is an answer like any other.
    // What counts is whether the body is complete. The case cut short promises 40 bytes and sends
    // 16, so it closed early, while the case without a length is complete when the connection
    // ends. The oversized body exceeds the limit by the 8 characters that wrap its letters.
    struct Case {
        const char* name;
        Reply reply;
        QString expected;
        Kind failure;
    } cases[] = {
        {"an object", LoopbackHTTPServer::Answer(R"({"CurrentMajorVersion":1,"Note":"x"})"),
         QStringLiteral(R"({"CurrentMajorVersion":1,"Note":"x"})"), Kind::None},
        {"an empty object is a dictionary", LoopbackHTTPServer::Answer("{}"), QStringLiteral("{}"), Kind::None},
        {"an array", LoopbackHTTPServer::Answer("[1,2]"), QStringLiteral("none"), Kind::NotAnObject},
        {"plain text", LoopbackHTTPServer::Answer("Service Unavailable"), QStringLiteral("none"), Kind::NotAnObject},
        {"an empty body", LoopbackHTTPServer::Answer(""), QStringLiteral("none"), Kind::NotAnObject},
        {"an error status with an object", LoopbackHTTPServer::Answer(R"({"ReportNumber":"17"})", 500),
         QStringLiteral(R"({"ReportNumber":"17"})"), Kind::None},
        {"no length: the body runs to the end of the connection",
         LoopbackHTTPServer::Raw("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n{\"a\":true}"),
         QStringLiteral(R"({"a":true})"), Kind::None},
        {"cut short", LoopbackHTTPServer::Raw("HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\n{\"ReportNumber\":"),
         QStringLiteral("none"), Kind::ClosedEarly},
        {"cut short inside the headers", LoopbackHTTPServer::Raw("HTTP/1.0 200 OK\r\nContent-Le"),
         QStringLiteral("none"), Kind::ClosedEarly},
        {"the connection closed without an answer", LoopbackHTTPServer::Hangup(), QStringLiteral("none"),
         Kind::ClosedEarly},
        {"an answer past the size limit",
         LoopbackHTTPServer::Raw("HTTP/1.0 200 OK\r\n\r\n{\"x\":\""
                                 + QByteArray(HTTPSocketClient::MaximumAnswerBytes, 'a') + "\"}"),
         QStringLiteral("none"), Kind::TooLarge},
    };
    for (const Case& c : cases) {
        server.Then(c.reply);
        // Starts as a kind that no case expects, so the cases expecting None prove that a
        // successful exchange resets it and does not merely leave it untouched.
        ExchangeFailure failure(Kind::Stopped);
        EXPECT_EQ(Serialized(client().GetHTTPRequestCommand(QStringLiteral("GetCurrentApplicationVersion"), std::nullopt,
                                                             false, failure)),
                  c.expected)
            << c.name;
        EXPECT_EQ(failure.What(), c.failure) << c.name;
    }
    // One request for each case: a failed exchange, even a hang-up, is not tried again.
    EXPECT_EQ(server.RequestCount(), qsizetype(std::size(cases)));
}

TEST_F(NetworkHelperTest, ARefusedConnectionOrAnUnusableTargetGivesNone)
{
    using Kind = ExchangeFailure::Kind;
    quint16 closedPort = 0;
    {
        // Port 0 lets the system pick a free port. The listener closes at the end of this block,
        // which leaves a port number that nobody listens on, so connecting to it is refused.
        QTcpServer listener;
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
        closedPort = listener.serverPort();
    }
    // Only the first case gets as far as connecting. The others have no usable target, 70000 being
    // above the highest port, 65535.
    struct Case {
        const char* name;
        QString address;
        QString port;
        Kind failure;
    } cases[] = {
        {"refused", QStringLiteral("127.0.0.1"), QString::number(closedPort), Kind::ConnectionRefused},
        {"no host", QString(), QString::number(server.Port()), Kind::NoTarget},
        {"no port", QStringLiteral("127.0.0.1"), QString(), Kind::NoTarget},
        {"a port beyond the range", QStringLiteral("127.0.0.1"), QStringLiteral("70000"), Kind::NoTarget},
    };
    for (const Case& c : cases) {
        SetServer(c.address, c.port);
        QElapsedTimer clock;
        clock.start();
        ExchangeFailure failure;
        EXPECT_EQ(client().GetHTTPRequestCommand(QStringLiteral("X"), std::nullopt, false, failure), std::nullopt) << c.name;
        EXPECT_EQ(failure.What(), c.failure) << c.name;
        // The fixture's time-out is 10 seconds, so 5 seconds leaves a slow machine plenty of room
        // and still catches a client that waits it out.
        EXPECT_LT(clock.elapsed(), 5000) << c.name << ": it does not wait for the time-out";
    }
    // The case without a host names this server's own port, so a count of 0 also shows that no
    // host was put in for the missing one.
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(NetworkHelperTest, AServerThatNeverAnswersFailsAtTheConfiguredTimeOut)
{
    app().Configurations()->SetValue(QStringLiteral("ProductServerRequestTimeout"), QStringLiteral("1"));
    server.Then(LoopbackHTTPServer::Silent());
    QElapsedTimer clock;
    clock.start();
    ExchangeFailure failure;
    EXPECT_EQ(client().GetHTTPRequestCommand(QStringLiteral("X"), std::nullopt, false, failure), std::nullopt);
    EXPECT_EQ(failure.Reason(), u"The request timed out after 1 second.");
    // The upper bound lies well under the fixture's 10 seconds, so the two limits together show
    // that the exchange used the value set in this test. The lower one allows 100 ms of slack
    // below the full second.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(AnswerFile()));

    // The client closed its side; the next exchange is not held up.
    server.Then(LoopbackHTTPServer::Answer(R"({"ok":1})"));
    EXPECT_EQ(Serialized(Exchange()), QStringLiteral(R"({"ok":1})"));
}

TEST_F(NetworkHelperTest, TheAnswerFileHoldsTheLastBodyUntilTheNextExchange)
{
    // Put there by hand, so its removal can only be the work of the exchange that follows.
    QFile stale(AnswerFile());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(R"({"stale":true})");
    stale.close();

    // A failed exchange still removes the previous answer.
    server.Then(LoopbackHTTPServer::Hangup());
    EXPECT_EQ(Exchange(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(AnswerFile()));

    // The blanks around the colon and the final newline would be lost if the file were written
    // from the parsed dictionary, so comparing bytes below proves that the body was stored as it
    // came.
    const QByteArray body = "{\"ReportNumber\" : \"Z\u00fcrich\"}\n";
    server.Then(LoopbackHTTPServer::Answer(body, 404));
    EXPECT_EQ(Serialized(Exchange()), QStringLiteral(R"({"ReportNumber":"Zürich"})"));
    QFile answer(AnswerFile());
    ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
    EXPECT_EQ(answer.readAll(), body) << "the body as received, kept after reading";
    // The same QFile is opened again below, which fails while it is still open.
    answer.close();

    // A body that is no object is kept as well; only the result is none.
    server.Then(LoopbackHTTPServer::Answer("[]"));
    EXPECT_EQ(Exchange(), std::nullopt);
    ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
    EXPECT_EQ(answer.readAll(), "[]");
    answer.close();

    // Asking for the path is not a plain read: it also deletes the answer kept there, as the next
    // check shows. Code that still needs the body must read it before calling this.
    EXPECT_EQ(client().GetQueryFilePath(), AnswerFile());
    EXPECT_FALSE(QFileInfo::exists(AnswerFile()));
}

// The answer file is read back through the shared opening: its bytes as
// they are, and anything in its place that is no ordinary file refused at
// once by its name.
TEST_F(NetworkHelperTest, TheAnswerFileIsReadBackOnlyAsAnOrdinaryFile)
{
    ASSERT_NO_FATAL_FAILURE(WriteFile(AnswerFile(), "{\"a\":1}"));
    EXPECT_EQ(client().GetQueryFileContent(AnswerFile()), u"{\"a\":1}");
    for (const NotOrdinaryAt::Kind kind : NotOrdinaryAt::All) {
        SCOPED_TRACE(NotOrdinaryAt::Name(kind));
        // Clears the place for the next kind. In the first round this is the ordinary file read
        // above.
        AppConstants::DeleteAnything(AnswerFile());
        NotOrdinaryAt other(kind, AnswerFile());
        const PipeReleaser releaser(other.Pipes());
        // Only a std::runtime_error is accepted. A call that returns reaches ADD_FAILURE, and an
        // exception of another type leaves the loop and fails the test.
        try {
            client().GetQueryFileContent(AnswerFile());
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(QString::fromStdString(error.what()),
                      QStringLiteral("Cannot read %1: ").arg(AnswerFile()) + NotOrdinaryFiles::Reason(kind, AnswerFile()));
        }
        EXPECT_EQ(releaser.Released(), 0) << "refused at once, never waiting on the pipe";
        // A refusal must not delete or change what stands in the answer's place.
        EXPECT_TRUE(other.LeftAsItWas());
        other.Remove();
    }
}

TEST_F(NetworkHelperTest, AnAnswerFileThatCannotBeWrittenFailsTheExchange)
{
    // Room for an answer only when the previous one can be removed: a
    // folder in its place that holds a file still goes.
    ASSERT_TRUE(QDir().mkpath(QDir(AnswerFile()).filePath(QStringLiteral("inside"))));
    server.Then(LoopbackHTTPServer::Answer(R"({"a":1})"));
    EXPECT_EQ(Serialized(Exchange()), QStringLiteral(R"({"a":1})"));

    // The reply is a good object, so the failure can come only from storing it. The client does
    // not create a missing data folder.
    app().SetAppDataFolder(QDir(app().AppDataFolder()).filePath(QStringLiteral("no such folder")));
    server.Then(LoopbackHTTPServer::Answer(R"({"a":1})"));
    ExchangeFailure failure;
    EXPECT_EQ(client().GetHTTPRequestCommand(QStringLiteral("X"), std::nullopt, false, failure), std::nullopt);
    EXPECT_EQ(failure.What(), ExchangeFailure::Kind::AnswerNotWritten);
}

// The cursor as the window shows it now: the shape on top, none when none is set.
std::optional<Qt::CursorShape> OverrideShape()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
}

TEST_F(NetworkHelperTest, AnExchangeOnTheInterfaceThreadShowsTheBusyCursorUntilItEnds)
{
    // Keeps the silent case, which runs the full time-out, down to a second.
    app().Configurations()->SetValue(QStringLiteral("ProductServerRequestTimeout"), QStringLiteral("1"));
    struct Case {
        const char* Name;
        LoopbackHTTPServer::Reply Reply;
        bool Answered;
    };
    const Case cases[] = {
        {"a slow answer", LoopbackHTTPServer::Answer(R"({"ok":1})", 200, 300), true},
        {"silence until the time-out", LoopbackHTTPServer::Silent(), false},
        {"a body that is no JSON object", LoopbackHTTPServer::Answer("<html>", 500, 300), false},
        {"a hang-up", LoopbackHTTPServer::Hangup(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A cursor left over from the case before would otherwise pass for the one this exchange
        // sets.
        ASSERT_EQ(OverrideShape(), std::nullopt);
        // Looked at while the exchange runs: its wait lets timers and queued
        // calls run. The server looks once the request is in, and answers
        // only after that look.
        QList<std::optional<Qt::CursorShape>> seen;
        server.Otherwise([&](const QByteArray&) {
            // The handler is on the server's thread, but the list is appended to on the interface
            // thread, here and by the timer below, so it needs no lock.
            RunOnInterfaceThreadAndWait([&] { seen.append(OverrideShape()); });
            return c.Reply;
        });
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { seen.append(OverrideShape()); });
        // The server's look comes at a single moment. The timer adds looks throughout the wait, so
        // a cursor dropped before the slow answer arrives is noticed.
        sampler.start(50);
        EXPECT_EQ(Exchange().has_value(), c.Answered);
        sampler.stop();
        EXPECT_EQ(OverrideShape(), std::nullopt) << "restored";
        // Without at least one look the loop below would pass having checked nothing.
        ASSERT_FALSE(seen.isEmpty());
        for (const auto& shape : seen) EXPECT_EQ(shape, std::optional(Qt::WaitCursor));
    }

    // An exchange asked for inside a running one fails at once and leaves one
    // cursor to restore. It is asked for once the server has the first request,
    // which is answered only after that.
    bool nestedFailed = false;
    server.Otherwise([&](const QByteArray&) {
        // The nested exchange runs inside the wait of the first one, on the same thread. Waiting
        // for its turn would hold up the very exchange it waits for, which is why it has to fail
        // at once.
        RunOnInterfaceThreadAndWait([&] { nestedFailed = !Exchange().has_value(); });
        return LoopbackHTTPServer::Answer(R"({"ok":1})");
    });
    EXPECT_TRUE(Exchange().has_value());
    EXPECT_TRUE(nestedFailed);
    EXPECT_EQ(OverrideShape(), std::nullopt);
    // One request for each of the four cases and one for the outer exchange, 5 in all.
    EXPECT_EQ(server.RequestCount(), qsizetype(std::size(cases)) + 1) << "the nested one sent nothing";
}

// The window goes on taking the user's input while the interface thread
// waits for an answer: a click made then is handled then.
TEST_F(NetworkHelperTest, TheWindowTakesInputWhileTheInterfaceThreadAwaitsTheAnswer)
{
    QPushButton button(QStringLiteral("Other work"));
    button.show();
    // The click needs a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    auto clicked = std::make_shared<ThreadSignal>();
    QObject::connect(&button, &QPushButton::clicked, [clicked] { clicked->Raise(); });
    // The click is made once the request is in; the answer waits for it to be handled.
    server.Otherwise([&](const QByteArray&) {
        RunOnInterfaceThreadAndWait([&] { QueuedInput::Click(&button, button.rect().center()); });
        // If input were held back until the exchange ended, this wait would run out after 3
        // seconds and the count below would still be 0, as nothing after the exchange processes
        // events. The limit is shorter than the 10 second time-out, so such a failure shows as a
        // missing click and not as a failed exchange.
        clicked->WaitFor(1, std::chrono::seconds(3));
        return LoopbackHTTPServer::Answer(R"({"ok":1})");
    });
    EXPECT_EQ(Serialized(Exchange()), QStringLiteral(R"({"ok":1})"));
    EXPECT_EQ(clicked->Count(), 1) << "handled while the answer was awaited";
}

TEST_F(NetworkHelperTest, AnExchangeOnABackgroundThreadLeavesTheCursorAlone)
{
    server.Then(LoopbackHTTPServer::Answer(R"({"ok":1})", 200, 300));
    // Atomic because the background thread sets it while the loop below reads it.
    std::atomic<bool> done = false;
    QThread* background = QThread::create([&] {
        client().GetHTTPRequestCommand(QStringLiteral("Background"), false);
        done = true;
    });
    background->start();
    QList<std::optional<Qt::CursorShape>> seen;
    QElapsedTimer clock;
    clock.start();
    // The loop keeps the interface thread processing events for as long as the exchange runs, so a
    // cursor change queued to it from the background thread would be carried out and seen. The
    // limit of 10 seconds ends the loop if the exchange never does.
    while (!done && clock.elapsed() < 10000) {
        seen.append(OverrideShape());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The thread must have ended before it is deleted, since destroying a running QThread aborts
    // the program. QThread::create leaves the deleting to the caller.
    ASSERT_TRUE(background->wait(10000));
    delete background;
    EXPECT_TRUE(done);
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_FALSE(seen.contains(std::optional(Qt::WaitCursor)));
}

// An exchange from another thread waits for the running one to finish, unlike one nested on the
// same thread, which fails at once.
TEST_F(NetworkHelperTest, ExchangesOnTwoThreadsAtOnceEachGetTheirOwnAnswer)
{
    // The server answers each request with its own command, a little later,
    // so an exchange that did not wait its turn would be seen waiting too.
    server.Otherwise([](const QByteArray& request) {
        // The body starts 4 bytes after the blank line's position, past the line ends that close
        // the headers. The view points into a temporary that lives until the end of this
        // statement, so it is valid for the whole parse.
        const std::optional<RecordDictionary> body =
            JSONHelperClass().parse(QByteArrayView(request.mid(request.indexOf("\r\n\r\n") + 4)));
        // A body that cannot be parsed gives an empty echo, which matches none of the commands and
        // so counts as a mismatch.
        const QString command = body ? body->Value(QStringLiteral("command")).toString() : QString();
        return LoopbackHTTPServer::Answer(QStringLiteral(R"({"echo":"%1"})").arg(command).toUtf8(), 200, 10);
    });
    constexpr int rounds = 10;
    // Counted on the background thread and read here, hence atomic. The foreground's own count
    // stays on one thread and can be a plain int.
    std::atomic<int> backgroundMismatches {0};
    QThread* background = QThread::create([&] {
        for (int i = 0; i < rounds; ++i) {
            const QString command = QStringLiteral("Background%1").arg(i);
            const std::optional<RecordDictionary> answer = client().GetHTTPRequestCommand(command, false);
            // No answer at all counts as a mismatch too, so an exchange that fails because the
            // other thread is busy is caught.
            if (!answer || answer->Value(QStringLiteral("echo")).toString() != command) ++backgroundMismatches;
        }
    });
    background->start();
    int mismatches = 0;
    for (int i = 0; i < rounds; ++i) {
        const QString command = QStringLiteral("Foreground%1").arg(i);
        const std::optional<RecordDictionary> answer = Exchange(command);
        if (!answer || answer->Value(QStringLiteral("echo")).toString() != command) ++mismatches;
    }
    // This blocks the interface thread without processing events, so the background exchanges
    // still to come must be able to finish without its help.
    ASSERT_TRUE(background->wait(30000));
    delete background;
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(backgroundMismatches, 0);
    EXPECT_EQ(server.RequestCount(), 2 * rounds);
    // Each thread has at most one exchange under way, so without taking turns this could reach 2.
    EXPECT_EQ(server.MostWaitingAtOnce(), 1) << "one exchange at a time";
}

}  // namespace
