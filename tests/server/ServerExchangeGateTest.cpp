#include "server/ServerExchangeGate.h"

#include "server/HTTPSocketClient.h"
#include "support/LoopbackHTTPServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Counts its runs and stays running until released.
class HeldCheck : public BaseThreadClass {
public:
    static inline std::atomic<int> runs {0};
    static inline std::atomic<bool> release {false};
    static inline bool failNext = false;

protected:
    void Event_Run() override
    {
        Finished = false;
        ++runs;
        while (!release) QThread::msleep(1);
        if (failNext) throw std::runtime_error("answer without a member");
        Finished = true;
    }
};

class ServerExchangeGateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeldCheck::runs = 0;
        HeldCheck::release = false;
        HeldCheck::failNext = false;
        ServerExchangeGate::AllowChecks();
    }
    void TearDown() override
    {
        HeldCheck::release = true;
        if (check) check->wait(5000);
        ServerExchangeGate::AllowChecks();
    }
    QThread* Owner() const { return QCoreApplication::instance()->thread(); }
    bool WaitForRuns(int count)
    {
        QElapsedTimer waited;
        waited.start();
        while (HeldCheck::runs < count && waited.elapsed() < 5000) QThread::msleep(1);
        return HeldCheck::runs == count;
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
    QThread::msleep(50);
    EXPECT_EQ(HeldCheck::runs, 1) << "not started again while it runs";

    HeldCheck::release = true;
    ASSERT_TRUE(check->wait(5000));
    ServerExchangeGate::StartCheck(check, Owner());
    EXPECT_EQ(check.get(), made);
    ASSERT_TRUE(WaitForRuns(2));
    ASSERT_TRUE(check->wait(5000));

    // A run that ended in an error keeps Finished false: never started again.
    HeldCheck::failNext = true;
    ServerExchangeGate::StartCheck(check, Owner());
    ASSERT_TRUE(WaitForRuns(3));
    ASSERT_TRUE(check->wait(5000));
    ServerExchangeGate::StartCheck(check, Owner());
    QThread::msleep(50);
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
    // A second check, started while the stop already waits for the first,
    // and running on well after the first has ended.
    const std::unique_ptr<QThread> second(QThread::create([] { QThread::msleep(400); }));
    std::atomic<QThread*> listed {nullptr};
    std::thread starter([&] {
        QThread::msleep(100);
        second->start();
        listed = second.get();
        QThread::msleep(50);
        HeldCheck::release = true;
    });
    ServerExchangeGate::StopChecks([&] { return QList<QThread*>{check.get(), listed.load()}; });
    starter.join();
    EXPECT_TRUE(check->isFinished());
    EXPECT_TRUE(second->isFinished()) << "the check listed after the first wait was waited for too";
}

TEST_F(ServerExchangeGateTest, TheStopGivesUpOnACheckAfterThreeSeconds)
{
    ServerExchangeGate::StartCheck(check, Owner());
    ASSERT_TRUE(WaitForRuns(1));
    QElapsedTimer stopping;
    stopping.start();
    ServerExchangeGate::StopChecks([&] { return QList<QThread*>{check.get()}; });
    EXPECT_GE(stopping.elapsed(), 2900);
    EXPECT_LT(stopping.elapsed(), 4500);
    EXPECT_TRUE(check->isRunning()) << "let go, not ended";
}

TEST_F(ServerExchangeGateTest, ExchangesOnOtherThreadsTakeTurns)
{
    std::atomic<bool> firstHolds {false}, secondIn {false}, releaseFirst {false};
    std::thread first([&] {
        const ServerExchangeGate::Turn turn;
        firstHolds = true;
        while (!releaseFirst) QThread::msleep(1);
    });
    while (!firstHolds) QThread::msleep(1);
    std::thread second([&] {
        const ServerExchangeGate::Turn turn;
        secondIn = true;
    });
    QThread::msleep(100);
    EXPECT_FALSE(secondIn) << "the second exchange waits while the first holds the turn";
    releaseFirst = true;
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
    std::atomic<bool> holding {false}, mayRelease {false};
    std::thread check([&] {
        const ServerExchangeGate::Turn turn;
        holding = true;
        QElapsedTimer held;
        held.start();
        while (!mayRelease && held.elapsed() < 5000) QThread::msleep(1);
    });
    while (!holding) QThread::msleep(1);
    bool timerRan = false;
    QTimer::singleShot(0, [&] {
        timerRan = true;
        mayRelease = true;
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
