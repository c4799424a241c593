#include "support/TestFolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <utility>

namespace {

constexpr qint64 FileLimit = 4096;

// A process's state letter and the processor time it has used, in ticks, as
// the system tells them; a process that is gone has neither.
std::pair<char, qint64> StateAndTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return {'?', -1};
    const QByteArray line = stat.readAll();
    // After the name in parentheses: the state, ..., user time, system time.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13 || fields[0].isEmpty()) return {'?', -1};
    return {fields[0][0], fields[11].toLongLong() + fields[12].toLongLong()};
}

// The program itself, started under a file-size limit with the signal at its
// default action, as a shell's "ulimit -f" starts it.
TEST(FileSizeSignal, TheProgramUnderAFileSizeLimitMeetsAFailedWriteAndIsNotKilled)
{
    TestFolders folders;
    const QDir data(folders.AppDataFolder());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // The settings fit; the new database's first transaction does not.
        limit.rlim_cur = FileLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    program.start(QStringLiteral(TAVRIN_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The application data is the last file written before the database.
    const QString lastSettings = data.filePath(QStringLiteral("Tavrin AppData.txt"));
    const QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(lastSettings) && program.state() == QProcess::Running && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(lastSettings)) << "start-up did not reach the database";

    // Past the limit, the database's first write fails and the program says
    // so and waits for the user; the signal would have ended it at once. The
    // settings are followed by the database with nothing to wait for in
    // between: a program then idle, using no time for a second, went on past
    // the failed write to wait.
    const QString database = data.filePath(QStringLiteral("Tavrin Database.rsd"));
    qint64 lastTicks = -1;
    int stillPolls = 0;
    while (stillPolls < 5 && !deadline.hasExpired() && !program.waitForFinished(200)) {
        const auto [state, ticks] = StateAndTicks(program.processId());
        stillPolls = state == 'S' && ticks == lastTicks ? stillPolls + 1 : 0;
        lastTicks = ticks;
    }
    EXPECT_EQ(program.state(), QProcess::Running)
        << "exit status " << program.exitStatus() << ", code " << program.exitCode();
    EXPECT_EQ(stillPolls, 5) << "the program did not come to wait within 30 s";
    program.kill();
    program.waitForFinished(5000);
    QFile prefs(data.filePath(QStringLiteral("Tavrin Prefs.txt")));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_EQ(prefs.readAll(),
              "FormatVersion,1.0\nAutoCheckUpdateOnLaunch,True\nProviderName,\nProviderID,\nRegion,United States\n")
        << "the settings are whole";
    EXPECT_LE(QFileInfo(database).size(), FileLimit);
    // Nor is a half-made database left for the next start to call out of date.
    EXPECT_EQ(data.entryList({QStringLiteral("Tavrin Database*")}, QDir::Files | QDir::Hidden | QDir::System),
              QStringList());
}

}  // namespace
