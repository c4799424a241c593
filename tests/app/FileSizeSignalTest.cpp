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

namespace {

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
        // The settings fit; the new database's second page does not.
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    program.start(QStringLiteral(TAVRIN_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The application data is the last file written before the database.
    const QString lastSettings = data.filePath(QStringLiteral("Tavrin AppData.txt"));
    const QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(lastSettings) && program.state() == QProcess::Running && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(lastSettings)) << "start-up did not reach the database";

    // Past the limit, the database's write fails and the program says so and
    // waits for the user; the signal would have ended it at once.
    const bool ended = program.waitForFinished(2000);
    EXPECT_FALSE(ended) << "exit status " << program.exitStatus() << ", code " << program.exitCode();
    program.kill();
    program.waitForFinished(5000);
    QFile prefs(data.filePath(QStringLiteral("Tavrin Prefs.txt")));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_EQ(prefs.readAll(),
              "FormatVersion,1.0\nAutoCheckUpdateOnLaunch,True\nProviderName,\nProviderID,\nRegion,United States\n")
        << "the settings are whole";
    EXPECT_LE(QFileInfo(data.filePath(QStringLiteral("Tavrin Database.rsd"))).size(), 4096);
}

}  // namespace
