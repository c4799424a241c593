/*
 * Checks a host probe's time limit and how it reads ping's outcome, using a shell script that a
 * test writes with Ping() before asking the probe.
 */
#include "app/HostProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A program named "ping" first on the search path, for as long as the test runs.
class HostProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Kept before the change below, so that TearDown() can put the same search path back.
        path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir.path()) + ":" + path);
    }
    void TearDown() override { qputenv("PATH", path); }
    void Ping(const QByteArray& body)
    {
        QFile file(QDir(dir.path()).filePath(QStringLiteral("ping")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\n" + body);
        // Closing writes out the buffered script and ends the write access, since Linux refuses to
        // run a file still open for writing.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QTemporaryDir dir;
    QByteArray path;
};

TEST_F(HostProbeTest, ThePingsLimitIsOneSecondUnlessTheProbeIsGivenAnother)
{
    EXPECT_EQ(HostProbe::DefaultLimit, 1s);
    EXPECT_EQ(HostProbe().Limit(), 1s);
    EXPECT_EQ(HostProbe(250ms).Limit(), 250ms);
}

TEST_F(HostProbeTest, AProbeGivesUpOnASlowPingAtItsOwnLimit)
{
    Ping("sleep 10\nexit 0\n");
    HostProbe probe(200ms);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(probe.Answers(QStringLiteral("h")));
    // The bound lies between the two limits: a probe that ignored its 200 ms and waited the
    // default 1000 ms would fail here.
    EXPECT_LT(timer.elapsed(), 900) << "well before the second a probe waits by default";

    Ping("exit 0\n");
    EXPECT_TRUE(HostProbe().Answers(QStringLiteral("h"))) << "an answer ends the wait";
}

}  // namespace
