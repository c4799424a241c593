#include "support/NotOrdinaryFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/syscall.h>

namespace {

using namespace std::chrono_literals;

// Waits, with a generous bound, until the releaser has tried every pipe at
// least that many times since its release time.
void AwaitRounds(const PipeReleaser& releaser, int rounds)
{
    QElapsedTimer waited;
    waited.start();
    while (releaser.RoundsAfterRelease() < rounds && waited.elapsed() < 60000) std::this_thread::sleep_for(10ms);
    ASSERT_GE(releaser.RoundsAfterRelease(), rounds);
}

// Waits, with a generous bound, until the thread waits inside openat.
void AwaitInOpen(const std::atomic<pid_t>& thread)
{
    QElapsedTimer waited;
    waited.start();
    const QByteArray inOpen = QByteArray::number(SYS_openat) + ' ';
    QByteArray call;
    while (waited.elapsed() < 60000) {
        if (thread != 0) {
            QFile state(QStringLiteral("/proc/self/task/%1/syscall").arg(thread.load()));
            if (state.open(QIODevice::ReadOnly)) call = state.readAll();
            if (call.startsWith(inOpen)) return;
        }
        std::this_thread::sleep_for(10ms);
    }
    FAIL() << "the reader never waited in open: " << call.toStdString();
}

// The tests read a count of none as "nothing waited on a pipe". A step that
// a busy machine makes last beyond the release time is no wait: the
// releaser's own reader, kept to the end, is never counted as one, whether
// the pipe is named or reached through a link. A reader that did wait is
// let go and counted once.
TEST(PipeReleaserTest, CountsOnlyAReaderThatWaitedHoweverLongItIsKept)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pipe = folder.filePath(QStringLiteral("pipe"));
    const QString link = folder.filePath(QStringLiteral("link"));
    ASSERT_NO_FATAL_FAILURE(MakePipe(pipe));
    ASSERT_TRUE(QFile::link(pipe, link));
    {
        const PipeReleaser releaser({pipe, link}, 20ms);
        ASSERT_NO_FATAL_FAILURE(AwaitRounds(releaser, 4));
        EXPECT_EQ(releaser.Released(), 0) << "nothing waited";
    }
    {
        // Waits for a writer, the releaser's, in open itself before the
        // releaser holds a reader of its own.
        std::atomic<pid_t> thread {0};
        std::thread reader([&] {
            thread = pid_t(::syscall(SYS_gettid));
            const int fd = ::open(QFile::encodeName(link).constData(), O_RDONLY | O_CLOEXEC);
            EXPECT_GE(fd, 0) << std::strerror(errno);
            if (fd >= 0) ::close(fd);
        });
        AwaitInOpen(thread);  // and on: the releaser lets it go all the same
        const PipeReleaser releaser({pipe, link}, 20ms);
        reader.join();
        const int after = releaser.RoundsAfterRelease();
        ASSERT_NO_FATAL_FAILURE(AwaitRounds(releaser, after + 3));
        EXPECT_EQ(releaser.Released(), 1) << "the reader that waited, once";
    }
}

}  // namespace
