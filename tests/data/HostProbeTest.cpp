#include "data/HostProbe.h"
#include "support/ShellScript.h"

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
        path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir.path()) + ":" + path);
    }
    void TearDown() override { qputenv("PATH", path); }
    void Ping(const QByteArray& body) { WriteShellScript(QDir(dir.path()).filePath(QStringLiteral("ping")), body); }

    QTemporaryDir dir;
    QByteArray path;
};

TEST_F(HostProbeTest, ThePingsLimitIsOneSecondUnlessTheProbeIsGivenAnother)
{
    EXPECT_EQ(HostProbe::DefaultLimit, 1s);
    EXPECT_EQ(HostProbe().Limit(), 1s);
}

TEST_F(HostProbeTest, AProbeGivesUpOnASlowPingAtItsOwnLimit)
{
    Ping("sleep 10\nexit 0\n");
    constexpr std::chrono::milliseconds limit {100};
    HostProbe probe(limit);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(probe.Answers(QStringLiteral("h")));
    // Ten times the limit is room for a loaded machine, and still short of
    // the second a probe waits by default.
    EXPECT_LT(timer.elapsed(), HostProbe::DefaultLimit.count()) << "the probe's own limit, not the default";

    // A limit no start of a script reaches: only the answer can end the wait.
    Ping("exit 0\n");
    constexpr std::chrono::milliseconds generous {30000};
    timer.restart();
    EXPECT_TRUE(HostProbe(generous).Answers(QStringLiteral("h"))) << "an answer is heard";
    EXPECT_LT(timer.elapsed(), generous.count() / 2) << "an answer ends the wait";
}

}  // namespace
