#include "data/ServerExchangeGate.h"

#include "data/HTTPSocketClient.h"
#include "support/LoopbackHTTPServer.h"
#include "support/QueuedInput.h"
#include "support/ThreadSignal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Counts its runs, tells when each has begun, and stays running until released.
class HeldCheck : public BaseThreadClass {
public:
    static inline std::atomic<int> runs {0};
    static inline ThreadSignal started;
    static inline ThreadSignal release;
    static inline bool failNext = false;

protected:
    void Event_Run() override
    {
        Finished = false;
        ++runs;
        started.Raise();
        release.Wait();
        if (failNext) throw std::runtime_error("answer without a member");
        Finished = true;
    }
};

// A thread that holds the exchanges' turn until it is released; the limit
// only keeps a broken gate from hanging a test.
class TurnHolder {
public:
    explicit TurnHolder(std::chrono::milliseconds limit = std::chrono::seconds(10))
        : thread_([this, limit] {
              const ServerExchangeGate::Turn turn;
              holding_.Raise();
              release_.WaitFor(1, limit);
          })
    {
        holding_.Wait();
    }
    ~TurnHolder()
    {
        Release();
        Join();
    }
    void Release() { release_.Raise(); }
    void Join()
    {
        if (thread_.joinable()) thread_.join();
    }

private:
    ThreadSignal holding_, release_;
    std::thread thread_;
};

class ServerExchangeGateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeldCheck::runs = 0;
        HeldCheck::started.Reset();
        HeldCheck::release.Reset();
        HeldCheck::failNext = false;
        ServerExchangeGate::AllowChecks();
    }
    void TearDown() override
    {
        HeldCheck::release.Raise();
        if (check) check->wait(5000);
        ServerExchangeGate::AllowChecks();
    }
    QThread* Owner() const { return QCoreApplication::instance()->thread(); }
    static bool WaitForRuns(int count)
    {
        return HeldCheck::started.WaitFor(count, std::chrono::seconds(5)) && HeldCheck::runs == count;
    }

    std::unique_ptr<HeldCheck> check;
};

TEST_F(ServerExchangeGateTest, ACheckIsMadeOnceAndStartedOnlyWhileIdle)
{
    ServerExchangeGate::StartCheck(check, Owner());
    ASSERT_NE(check, nullptr);
    HeldCheck* const made = check.get();
    ASSERT_TRUE(WaitForRuns(1));
    ServerExchangeGate::StartCheck(check, Owner());
    EXPECT_EQ(check.get(), made);
    // Every run that began before the end of the thread has counted itself.
    HeldCheck::release.Raise();
    ASSERT_TRUE(check->wait(5000));
    EXPECT_EQ(HeldCheck::runs, 1) << "not started again while it runs";
    ServerExchangeGate::StartCheck(check, Owner());
    EXPECT_EQ(check.get(), made);
    ASSERT_TRUE(WaitForRuns(2));
    ASSERT_TRUE(check->wait(5000));

    // A run that ended in an error keeps Finished false: never started again.
    HeldCheck::failNext = true;
    ServerExchangeGate::StartCheck(check, Owner());
    ASSERT_TRUE(WaitForRuns(3));
    ASSERT_TRUE(check->wait(5000));
    // Held again: a run started now would still be running.
    HeldCheck::release.Reset();
    ServerExchangeGate::StartCheck(check, Owner());
    EXPECT_FALSE(check->isRunning());
    EXPECT_EQ(HeldCheck::runs, 3);
}

TEST_F(ServerExchangeGateTest, AStoppedGateStartsNoCheckAndFailsEveryExchange)
{
    LoopbackHTTPServer server;
    server.Otherwise([](const QByteArray&) { return LoopbackHTTPServer::Answer("{}"); });
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString answer = QDir(folder.path()).filePath(QStringLiteral("answer"));
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    ASSERT_TRUE(HTTPSocketClient().Post(target, server.Port(), "{}", answer, 5));
    ASSERT_EQ(server.RequestCount(), 1);

    ServerExchangeGate::StopChecks([] { return QList<QThread*>(); });
    EXPECT_TRUE(ServerExchangeGate::Stopped());
    ServerExchangeGate::StartCheck(check, Owner());
    EXPECT_EQ(check, nullptr);
    EXPECT_FALSE(HTTPSocketClient().Post(target, server.Port(), "{}", answer, 5));
    EXPECT_EQ(server.RequestCount(), 1) << "nothing was sent";

    ServerExchangeGate::AllowChecks();
    EXPECT_FALSE(ServerExchangeGate::Stopped());
    EXPECT_TRUE(HTTPSocketClient().Post(target, server.Port(), "{}", answer, 5));
    ServerExchangeGate::StartCheck(check, Owner());
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(WaitForRuns(1));
}

TEST_F(ServerExchangeGateTest, TheStopWaitsForARunningCheckAndForOneStartedMeanwhile)
{
    ServerExchangeGate::StartCheck(check, Owner());
    ASSERT_TRUE(WaitForRuns(1));
    // The stop looks at the threads before each wait. A second check is
    // started once the stop has looked and waits for the first, and runs on
    // until the stop looks again, after the first has ended.
    ThreadSignal looked;
    const std::unique_ptr<QThread> second(QThread::create([&] { looked.WaitFor(2, std::chrono::seconds(5)); }));
    std::atomic<QThread*> listed {nullptr};
    std::thread starter([&] {
        looked.WaitFor(1);
        second->start();
        listed = second.get();
        HeldCheck::release.Raise();
    });
    ServerExchangeGate::StopChecks([&] {
        const QList<QThread*> checks {check.get(), listed.load()};
        looked.Raise();
        return checks;
    });
    starter.join();
    EXPECT_TRUE(check->isFinished());
    EXPECT_TRUE(second->isFinished()) << "the check listed after the first wait was waited for too";
}

TEST_F(ServerExchangeGateTest, TheStopGivesUpOnACheckAfterItsLimit)
{
    EXPECT_EQ(ServerExchangeGate::DefaultStopLimit, std::chrono::seconds(3)) << "unless told otherwise";
    ServerExchangeGate::StartCheck(check, Owner());
    ASSERT_TRUE(WaitForRuns(1));
    constexpr std::chrono::milliseconds limit {300};
    QElapsedTimer stopping;
    stopping.start();
    ServerExchangeGate::StopChecks([&] { return QList<QThread*>{check.get()}; }, limit);
    EXPECT_GE(stopping.elapsed(), limit.count() - 100);
    // Ten times the limit is room for a loaded machine, and still short of
    // the default a stop would otherwise wait.
    EXPECT_LT(stopping.elapsed(), ServerExchangeGate::DefaultStopLimit.count()) << "the given limit, not the default";
    EXPECT_TRUE(check->isRunning()) << "let go, not ended";
}

TEST_F(ServerExchangeGateTest, ExchangesOnOtherThreadsTakeTurns)
{
    TurnHolder first;
    std::atomic<bool> secondIn {false};
    std::thread second([&] {
        const ServerExchangeGate::Turn turn;
        secondIn = true;
    });
    // The gate tells when the second has begun to wait; it is still out then.
    ASSERT_TRUE(ServerExchangeGate::WaitForWaiting(1, std::chrono::seconds(10)));
    EXPECT_FALSE(secondIn) << "the second exchange waits while the first holds the turn";
    first.Release();
    first.Join();
    second.join();
    EXPECT_TRUE(secondIn);
}

// The user's exchange (the interface thread's) takes the turn before every
// check that waits for it, also one that began to wait first.
TEST_F(ServerExchangeGateTest, TheUserGoesAheadOfTheChecksThatWait)
{
    ASSERT_EQ(QThread::currentThread(), Owner());
    TurnHolder first;
    ThreadSignal secondIn;
    std::thread second([&] {
        const ServerExchangeGate::Turn turn;
        secondIn.Raise();
    });
    ASSERT_TRUE(ServerExchangeGate::WaitForWaiting(1, std::chrono::seconds(10)));
    // Run inside the user's wait, once both wait: the first lets go, and the
    // check that waited before the user is woken to a free turn. Nothing
    // tells that it stands back, so it is given a second in which it would go
    // first if it could; the user's wait takes nothing meanwhile.
    int waitingThen = 0;
    bool overtook = true;
    QTimer::singleShot(0, [&] {
        waitingThen = ServerExchangeGate::Waiting();
        first.Release();
        first.Join();
        overtook = secondIn.WaitFor(1, std::chrono::seconds(1));
    });
    {
        const ServerExchangeGate::Turn turn;
        EXPECT_TRUE(turn.Held());
        EXPECT_EQ(waitingThen, 2);
        EXPECT_FALSE(overtook) << "the check that waited comes after the user";
    }
    second.join();
    EXPECT_EQ(secondIn.Count(), 1);
    EXPECT_EQ(ServerExchangeGate::Waiting(), 0);
}

TEST_F(ServerExchangeGateTest, TheGraceIsATenthOfTheTimeOutAndOneSecondAtMost)
{
    using std::chrono::milliseconds;
    const struct {
        milliseconds timeout, grace;
    } cases[] = {
        {milliseconds(5000), milliseconds(500)},   {milliseconds(2000), milliseconds(200)},
        {milliseconds(30000), milliseconds(1000)}, {milliseconds(0), milliseconds(0)},
        {milliseconds(-1000), milliseconds(0)},    {ServerExchangeGate::Turn::NoTimeout, milliseconds(1000)},
    };
    for (const auto& c : cases) EXPECT_EQ(ServerExchangeGate::Grace(c.timeout), c.grace) << c.timeout.count();
}

// A check waiting for a server that does not answer holds the turn. The
// user's exchange lets it go on for the grace, then gives it up: the check's
// exchange fails as at a time-out, and the user has the turn with what is
// left of its own time-out.
TEST_F(ServerExchangeGateTest, ACheckHoldingTheTurnPastTheGraceIsGivenUpForTheUser)
{
    LoopbackHTTPServer server;
    server.Otherwise([](const QByteArray&) { return LoopbackHTTPServer::Silent(); });
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString answer = QDir(folder.path()).filePath(QStringLiteral("answer"));
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    std::atomic<bool> posted {true};
    std::atomic<bool> givenUpThere {false};
    const std::unique_ptr<QThread> check(QThread::create([&] {
        // Far longer than the user's: only being given up ends it sooner.
        const ServerExchangeGate::Turn turn(std::chrono::seconds(10));
        posted = HTTPSocketClient().Post(target, server.Port(), "{}", answer, turn.Deadline());
        givenUpThere = ServerExchangeGate::GivenUp();
    }));
    check->start();
    ASSERT_TRUE(server.WaitForRequests(1, 10000));

    constexpr std::chrono::milliseconds timeout {2000};
    QElapsedTimer waiting;
    waiting.start();
    {
        const ServerExchangeGate::Turn turn(timeout);
        const qint64 waited = waiting.elapsed();
        ASSERT_TRUE(turn.Held());
        EXPECT_GE(waited, ServerExchangeGate::Grace(timeout).count() - 5) << "the check had its grace";
        EXPECT_LT(waited, timeout.count());
        EXPECT_FALSE(ServerExchangeGate::GivenUp()) << "only the check is given up";
        // The wait counts against the user's time-out: the grace at least is
        // gone from it, however slow the machine.
        EXPECT_LE(turn.Deadline().remainingTime(), timeout.count() - ServerExchangeGate::Grace(timeout).count() + 5);
    }
    ASSERT_TRUE(check->wait(10000));
    EXPECT_FALSE(posted) << "its exchange failed";
    EXPECT_TRUE(givenUpThere);
    EXPECT_EQ(server.RequestCount(), 1);
}

// A turn that does not come (its holder is not in an exchange that can be
// given up) ends the user's wait at the time-out, and nothing is held.
TEST_F(ServerExchangeGateTest, TheUserWaitsForTheTurnNoLongerThanItsTimeOut)
{
    TurnHolder holder(std::chrono::seconds(3));
    constexpr std::chrono::milliseconds timeout {300};
    QElapsedTimer waiting;
    waiting.start();
    {
        const ServerExchangeGate::Turn turn(timeout);
        EXPECT_FALSE(turn.Held());
        EXPECT_TRUE(turn.Deadline().hasExpired());
    }
    EXPECT_GE(waiting.elapsed(), timeout.count() - 5);
    EXPECT_LT(waiting.elapsed(), ServerExchangeGate::DefaultStopLimit.count());
    EXPECT_FALSE(ServerExchangeGate::InsideExchange());
    holder.Release();
    holder.Join();

    // A time-out of nothing still takes a free turn.
    const ServerExchangeGate::Turn free(std::chrono::milliseconds(0));
    EXPECT_TRUE(free.Held());
}

// While the user waits for the turn, the window takes input: here the
// click is what lets the check end.
TEST_F(ServerExchangeGateTest, TheWindowTakesInputWhileTheUserWaitsForTheTurn)
{
    QPushButton button(QStringLiteral("Other work"));
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    TurnHolder holder(std::chrono::seconds(3));
    int clicked = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicked;
        holder.Release();
    });
    QueuedInput::Click(&button, button.rect().center());
    {
        const ServerExchangeGate::Turn turn;
        EXPECT_TRUE(turn.Held());
        EXPECT_EQ(clicked, 1) << "the click was handled during the wait";
    }
}

TEST_F(ServerExchangeGateTest, OnlyTheThreadHoldingTheTurnIsInsideAnExchange)
{
    EXPECT_FALSE(ServerExchangeGate::InsideExchange());
    {
        const ServerExchangeGate::Turn turn;
        EXPECT_TRUE(ServerExchangeGate::InsideExchange());
        bool elsewhere = true;
        std::thread other([&] { elsewhere = ServerExchangeGate::InsideExchange(); });
        other.join();
        EXPECT_FALSE(elsewhere);
    }
    EXPECT_FALSE(ServerExchangeGate::InsideExchange());
}

// While a check holds the turn, the interface thread's wait keeps its events
// running: here a timer's call is what lets the check end its exchange.
TEST_F(ServerExchangeGateTest, TheInterfaceThreadRunsItsEventsWhileItWaitsForTheTurn)
{
    ASSERT_EQ(QThread::currentThread(), Owner());
    TurnHolder check(std::chrono::seconds(5));
    bool timerRan = false;
    QTimer::singleShot(0, [&] {
        timerRan = true;
        check.Release();
    });
    QElapsedTimer waiting;
    waiting.start();
    {
        const ServerExchangeGate::Turn turn;
        EXPECT_TRUE(timerRan);
    }
    EXPECT_LT(waiting.elapsed(), 4000);
    check.Join();
}

}  // namespace
