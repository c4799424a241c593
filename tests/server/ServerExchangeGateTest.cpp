#include "server/ServerExchangeGate.h"

#include "server/HTTPSocketClient.h"
#include "support/LoopbackHTTPServer.h"
#include "support/ThreadSignal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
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
    ThreadSignal firstHolds, releaseFirst;
    std::atomic<bool> secondIn {false};
    std::thread first([&] {
        const ServerExchangeGate::Turn turn;
        firstHolds.Raise();
        releaseFirst.Wait();
    });
    firstHolds.Wait();
    std::thread second([&] {
        const ServerExchangeGate::Turn turn;
        secondIn = true;
    });
    // Only the lack of an entry shows the wait, and nothing tells of a lack:
    // the second is given a moment in which it could enter.
    QThread::msleep(100);
    EXPECT_FALSE(secondIn) << "the second exchange waits while the first holds the turn";
    releaseFirst.Raise();
    first.join();
    second.join();
    EXPECT_TRUE(secondIn);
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
    ThreadSignal holding, mayRelease;
    std::thread check([&] {
        const ServerExchangeGate::Turn turn;
        holding.Raise();
        mayRelease.WaitFor(1, std::chrono::seconds(5));
    });
    holding.Wait();
    bool timerRan = false;
    QTimer::singleShot(0, [&] {
        timerRan = true;
        mayRelease.Raise();
    });
    QElapsedTimer waiting;
    waiting.start();
    {
        const ServerExchangeGate::Turn turn;
        EXPECT_TRUE(timerRan);
    }
    EXPECT_LT(waiting.elapsed(), 4000);
    check.join();
}

}  // namespace
