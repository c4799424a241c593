#include "app/App.h"
#include "data/PreferenceClass.h"
#include "data/SingleInstanceLock.h"
#include "calculator/MainWindow.h"
#include "support/AppFixture.h"
#include "support/FileBytes.h"
#include "support/NotOrdinaryFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

namespace {

class SingleInstanceTest : public AppFixture {
protected:
    QString LockFile() const { return QDir(folders->AppDataFolder()).filePath(QStringLiteral("Tavrin.lock")); }
    QString SocketFile() const { return QDir(folders->AppDataFolder()).filePath(QStringLiteral("Tavrin.socket")); }

    // Another copy, holding the lock of the data folder until it is killed;
    // on a full disk where no byte can be written.
    std::unique_ptr<QProcess> Hold(bool fullDisk = false)
    {
        auto holder = std::make_unique<QProcess>();
        if (fullDisk) OnAFullDisk(*holder);
        holder->start(QStringLiteral(TAVRIN_INSTANCE_LOCK), {QStringLiteral("hold"), folders->AppDataFolder()});
        EXPECT_TRUE(holder->waitForReadyRead(10000));
        EXPECT_EQ(holder->readLine().trimmed(), "held");
        return holder;
    }
    // A second start of the lock alone: its output and exit status. Events
    // run meanwhile, so a copy in this process can answer it.
    std::pair<QByteArray, int> TryToStart(bool fullDisk = false)
    {
        QProcess second;
        if (fullDisk) OnAFullDisk(second);
        QEventLoop wait;
        QObject::connect(&second, &QProcess::finished, &wait, &QEventLoop::quit);
        second.start(QStringLiteral(TAVRIN_INSTANCE_LOCK), {QStringLiteral("try"), folders->AppDataFolder()});
        bool late = false;
        // A second start that never ends fails the test rather than hang the run.
        QTimer::singleShot(20000, &wait, [&] {
            late = true;
            wait.quit();
        });
        if (second.state() != QProcess::NotRunning) wait.exec();
        if (late) {
            ADD_FAILURE() << "the second start did not end within 20 s";
            second.kill();
            second.waitForFinished(5000);
        }
        return {second.readAllStandardOutput().trimmed(), second.exitCode()};
    }

    // No byte can be written, as the program finds it on a full disk (it
    // ignores the signal a write past the limit raises).
    static void OnAFullDisk(QProcess& process)
    {
        process.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit none {0, 0};
            ::setrlimit(RLIMIT_FSIZE, &none);
        });
    }

    // Every entry under the folder with its mode, size and times of change.
    static QStringList Snapshot(const QString& folder)
    {
        QStringList entries;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat info {};
            ::lstat(QFile::encodeName(path).constData(), &info);
            entries.append(QStringLiteral("%1 %2 %3 %4.%5 %6.%7")
                               .arg(path)
                               .arg(info.st_mode, 0, 8)
                               .arg(info.st_size)
                               .arg(info.st_mtim.tv_sec)
                               .arg(info.st_mtim.tv_nsec)
                               .arg(info.st_ctim.tv_sec)
                               .arg(info.st_ctim.tv_nsec));
        }
        entries.sort();
        return entries;
    }
};

TEST_F(SingleInstanceTest, ASecondStartIsToldAndTouchesNothingAndAKilledCopyKeepsNoStartOut)
{
    // What an earlier run left, readable by others as an older version made it.
    const QDir data(folders->AppDataFolder());
    ASSERT_TRUE(QDir().mkpath(data.path()));
    QFile prefs(data.filePath(QStringLiteral("Tavrin Prefs.txt")));
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write("FormatVersion,2.0\nProviderName,Dr Old\n");
    prefs.close();
    ASSERT_EQ(::chmod(QFile::encodeName(prefs.fileName()).constData(), 0644), 0);

    std::unique_ptr<QProcess> holder = Hold();
    // A copy that has been running for an hour holds its lock all the same.
    const utimbuf hourAgo {::time(nullptr) - 3600, ::time(nullptr) - 3600};
    ASSERT_EQ(::utime(QFile::encodeName(LockFile()).constData(), &hourAgo), 0);
    const QStringList dataBefore = Snapshot(data.path());
    const QStringList runtimeBefore = Snapshot(folders->RuntimeRoot());
    responder->ThenPress(QStringLiteral("Button1"));

    EXPECT_EQ(Start(), 0);
    EXPECT_FALSE(started);
    ASSERT_EQ(responder->SeenWindows().size(), 1);
    EXPECT_EQ(responder->SeenWindows()[0].Message, u"Tavrin is already running.");
    EXPECT_EQ(responder->SeenWindows()[0].Title, u"Error");
    EXPECT_EQ(app().Preferences(), nullptr) << "no settings file was read";
    EXPECT_EQ(Snapshot(data.path()), dataBefore) << "not a file written, removed or narrowed";
    EXPECT_EQ(Snapshot(folders->RuntimeRoot()), runtimeBefore) << "no temporary folder made";
    // The running copy was asked to come to the front.
    if (!holder->canReadLine()) holder->waitForReadyRead(5000);
    EXPECT_EQ(holder->readLine().trimmed(), "front");

    // Killed, it leaves its lock file behind, naming a process that is gone.
    holder->kill();
    holder->waitForFinished(5000);
    ASSERT_TRUE(QFileInfo::exists(LockFile()));
    DeleteAllWindows();
    app().ReleaseData();
    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    EXPECT_EQ(app().Preferences()->GetPrefString(QStringLiteral("FormatVersion")), u"1.0");
}

TEST_F(SingleInstanceTest, WhileThisCopyRunsAnotherStartBringsItToTheFrontAndTheLockGoesAtTheEnd)
{
    ThenAcceptAgreement();
    std::pair<QByteArray, int> second;
    bool minimized = false;
    bool broughtBack = false;
    EXPECT_EQ(RunInEventLoop([&] {
                  app().Event_Open();
                  MainWindow* main = MainWindow::Existing();
                  ASSERT_NE(main, nullptr);
                  // Listening loads the network module, which the start leaves
                  // until the window is drawn (or has had its time to be).
                  EXPECT_FALSE(QFileInfo::exists(SocketFile()));
                  main->showMinimized();
                  minimized = main->isMinimized();
                  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(SocketFile()); }, 5000));
                  second = TryToStart();
                  broughtBack = QTest::qWaitFor([main] { return !main->isMinimized(); }, 5000);
              }),
              99);
    EXPECT_EQ(second.first, "running");
    EXPECT_EQ(second.second, 3);
    EXPECT_TRUE(minimized);
    EXPECT_TRUE(broughtBack) << "the running copy comes to the front";

    // The end of the run gives the lock up.
    DeleteAllWindows();
    app().ReleaseData();
    EXPECT_FALSE(QFileInfo::exists(LockFile()));
    second = TryToStart();
    EXPECT_EQ(second.first, "acquired");
    EXPECT_EQ(second.second, 0);
}

TEST_F(SingleInstanceTest, ALockFileACrashLeftUnwrittenKeepsNoStartOut)
{
    // A crash between making the lock file and writing it leaves it empty.
    ASSERT_TRUE(QDir().mkpath(folders->AppDataFolder()));
    QFile lock(LockFile());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    const utimbuf minuteAgo {::time(nullptr) - 60, ::time(nullptr) - 60};
    ASSERT_EQ(::utime(QFile::encodeName(LockFile()).constData(), &minuteAgo), 0);

    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    EXPECT_GT(QFileInfo(LockFile()).size(), 0) << "the lock is this copy's now";
}

// A full disk: the lock needs no written byte, so exactly one copy runs, and
// the lock of a copy that was killed keeps no start out.
TEST_F(SingleInstanceTest, OnAFullDiskOneCopyRunsAndAKilledCopyKeepsNoStartOut)
{
    ASSERT_TRUE(QDir().mkpath(folders->AppDataFolder()));
    std::unique_ptr<QProcess> holder = Hold(true);
    EXPECT_EQ(QFileInfo(LockFile()).size(), 0) << "nothing could be written";
    std::pair<QByteArray, int> second = TryToStart(true);
    EXPECT_EQ(second.first, "running");
    EXPECT_EQ(second.second, 3);
    responder->ThenPress(QStringLiteral("Button1"));
    EXPECT_EQ(Start(), 0);
    EXPECT_FALSE(started);
    ASSERT_EQ(responder->SeenWindows().size(), 1);
    EXPECT_EQ(responder->SeenWindows()[0].Message, u"Tavrin is already running.");

    holder->kill();
    holder->waitForFinished(5000);
    second = TryToStart(true);
    EXPECT_EQ(second.first, "acquired");
    EXPECT_EQ(second.second, 0);
    holder = Hold(true);
    second = TryToStart(true);
    EXPECT_EQ(second.first, "running");
    holder->kill();
    holder->waitForFinished(5000);
}

// A folder that is not there cannot be locked, and the lock says why.
TEST_F(SingleInstanceTest, AFolderThatIsNotThereIsNotLockedAndTheLockSaysWhy)
{
    SingleInstanceLock lock(QDir(folders->DataHome()).filePath(QStringLiteral("nowhere")));
    EXPECT_EQ(lock.Acquire(), SingleInstanceLock::Outcome::Failed);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(lock.Failure(), QString::fromLocal8Bit(std::strerror(ENOENT)));
}

// The lock file names its holder as an earlier version's lock did, so that
// an earlier version started after this one was killed takes it as stale.
TEST_F(SingleInstanceTest, TheLockFileNamesItsHolderAsAnEarlierVersionReadsIt)
{
    ASSERT_TRUE(QDir().mkpath(folders->AppDataFolder()));
    SingleInstanceLock lock(folders->AppDataFolder());
    ASSERT_EQ(lock.Acquire(), SingleInstanceLock::Outcome::Acquired);
    qint64 pid = 0;
    QString host;
    QString application;
    EXPECT_TRUE(QLockFile(LockFile()).getLockInfo(&pid, &host, &application));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    EXPECT_EQ(host, QSysInfo::machineHostName());
    EXPECT_EQ(application, QCoreApplication::applicationName());
}

// Where the lock file goes, something that is no ordinary file: the lock
// holds all the same (it is the folder's own), nothing is waited on, written
// into or put in its place, the refusal names it, and it is there as it was
// once the lock is given up. Anything but a socket where the socket goes is
// not the program's to remove either.
TEST_F(SingleInstanceTest, WhatStandsInTheLockFilesPlaceIsLeftAsItIsAndNamed)
{
    ASSERT_TRUE(QDir().mkpath(folders->AppDataFolder()));
    for (const NotOrdinaryAt::Kind kind : NotOrdinaryAt::All) {
        SCOPED_TRACE(NotOrdinaryAt::Name(kind));
        NotOrdinaryAt other(kind, LockFile());
        const PipeReleaser releaser(other.Pipes());
        SingleInstanceLock lock(folders->AppDataFolder());
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(lock.Acquire(), SingleInstanceLock::Outcome::Acquired);
        // A writer that waited on the pipe would be let go only by the
        // releaser's reader, three seconds on: far beyond the few
        // milliseconds this takes on any machine.
        EXPECT_EQ(releaser.Released(), 0) << "nothing waited on";
        EXPECT_LT(took.elapsed(), 2500) << "nothing waited on";
        EXPECT_EQ(lock.LockFileRefusal(), NotOrdinaryFiles::Reason(kind, LockFile()));
        lock.Release();
        EXPECT_TRUE(other.LeftAsItWas());
        EXPECT_FALSE(QFileInfo(LockFile() + QStringLiteral(" target")).isFile()) << "nothing written where a link leads";
        other.Remove();
    }

    const QString socket = QDir(folders->AppDataFolder()).filePath(QStringLiteral("Tavrin.socket"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(socket, "kept"));
    SingleInstanceLock lock(folders->AppDataFolder());
    EXPECT_EQ(lock.Acquire(), SingleInstanceLock::Outcome::Acquired);
    EXPECT_TRUE(lock.LockFileRefusal().isEmpty());
    lock.Release();
    EXPECT_EQ(ReadFile(socket), "kept");
}

}  // namespace
