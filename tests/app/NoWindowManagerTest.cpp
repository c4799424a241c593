#include "support/BareDisplay.h"
#include "support/TestFolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

void Write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

// A port on the loopback that nothing listens on.
quint16 ClosedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) return 9;
    return server.serverPort();
}

// A data folder the program starts on at once: the agreement accepted at an
// earlier start, the product server on the loopback, no check at launch.
void WriteStartedBefore(const TestFolders& folders)
{
    const QDir data(folders.AppDataFolder());
    ASSERT_TRUE(data.mkpath(QStringLiteral(".")));
    Write(data.filePath(QStringLiteral("Tavrin AppData.txt")), "FormatVersion,1.0\nAcceptedEULA,True\n");
    Write(data.filePath(QStringLiteral("Tavrin Configs.txt")),
          "FormatVersion,1.0\nProductServerAddress,127.0.0.1\nProductServerPort," + QByteArray::number(ClosedPort())
              + "\nProductServerRequestTimeout,1\n");
    Write(data.filePath(QStringLiteral("Tavrin Prefs.txt")), "FormatVersion,1.0\nAutoCheckUpdateOnLaunch,False\n");
}

// The program as the README's headless start runs it. Before, no window had
// the keyboard until a click, so the menus showed every item but Quit
// disabled, and keys typed went nowhere.
TEST(NoWindowManager, TheMainWindowHasTheKeyboardFromTheStartAndCtrlQQuitsIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    TestFolders folders;
    ASSERT_NO_FATAL_FAILURE(WriteStartedBefore(folders));

    BareDisplay display;
    ASSERT_TRUE(display.Start()) << "Xvfb did not start";
    QProcess program;
    program.setProcessEnvironment(display.Environment());
    program.start(QStringLiteral(TAVRIN_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    QString window;
    const QDeadlineTimer deadline(30000);
    while (window.isEmpty() && program.state() == QProcess::Running && !deadline.hasExpired()) {
        window = display.Tool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Unsaved Medication Combination$")});
        if (window.isEmpty()) QThread::msleep(100);
    }
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come up";
    // No click, and the pointer away from the window: only the keyboard's
    // own focus brings keys to it.
    display.Tool({QStringLiteral("mousemove"), QStringLiteral("1279"), QStringLiteral("1023")});
    QString focus;
    while (focus != window && !deadline.hasExpired()) {
        focus = display.Tool({QStringLiteral("getwindowfocus")});
        if (focus != window) QThread::msleep(100);
    }
    EXPECT_EQ(focus, window) << "the main window has the keyboard";

    display.Tool({QStringLiteral("key"), QStringLiteral("ctrl+q")});
    EXPECT_TRUE(program.waitForFinished(10000)) << "Ctrl+Q reached the main window";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
    }
}

// The main window is drawn once, whole, as the user first sees it. Before,
// X11 mapped the window before the controls' own requests to be drawn were
// served: every control was drawn a second time once the loop came round,
// and the first drawing showed scroll bars on a screen with room for the
// window.
TEST(NoWindowManager, TheMainWindowIsDrawnOnceAtStartWithoutScrollBars)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) GTEST_SKIP() << "needs Xvfb";
    TestFolders folders;
    ASSERT_NO_FATAL_FAILURE(WriteStartedBefore(folders));
    BareDisplay display;
    ASSERT_TRUE(display.Start()) << "Xvfb did not start";
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start == 0 ? "a first start" : "a later start");
        QProcess program;
        program.setProcessEnvironment(display.Environment());
        program.start(QStringLiteral(TAVRIN_START_PAINTS), {});
        ASSERT_TRUE(program.waitForFinished(40000));
        ASSERT_EQ(program.exitCode(), 0) << "the main window painted";
        const QStringList lines = QString::fromLocal8Bit(program.readAllStandardOutput()).split(u'\n');
        EXPECT_TRUE(lines.contains(QStringLiteral("twice|"))) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("bars|0"))) << lines.join(u'\n').toStdString();
        // Qt Network is loaded after the first paint, for the copy to listen
        // for a second start, and not before; but at the first start, whose
        // new database's records are named after the computer's network
        // identity.
        EXPECT_TRUE(lines.contains(start == 0 ? QStringLiteral("network|1|1") : QStringLiteral("network|0|1")))
            << lines.join(u'\n').toStdString();
        // The computer's font settings are read once, on their own thread
        // while the program connects to the display: the window's font is
        // set in the ones read there, not in a second reading.
        EXPECT_TRUE(lines.contains(QStringLiteral("fonts|1"))) << lines.join(u'\n').toStdString();
        // The window's three pictures are decoded on their own thread
        // while start-up opens its files, and taken from there.
        EXPECT_TRUE(lines.contains(QStringLiteral("pictures|3"))) << lines.join(u'\n').toStdString();
        // The start's heap is filled in one call before the application.
        const auto heap = std::find_if(lines.cbegin(), lines.cend(), [](const QString& line) { return line.startsWith(u"heap|"); });
        ASSERT_NE(heap, lines.cend()) << lines.join(u'\n').toStdString();
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_GE(heap->mid(5).toULongLong(), 2u << 20) << heap->toStdString();
#endif
    }
}

// With no session bus named, none in the runtime folder and no launcher to
// start one, the start does not fork to look for one. Before, D-Bus's library
// forked the whole program, while the start waited, to run a "dbus-launch"
// that was nowhere: 7 to 9 % of the start. A bus named, or a launcher there,
// is left to the toolkit as before.
TEST(NoWindowManager, WithNoSessionBusToReachTheStartForksNoLauncher)
{
    if (!BareDisplay::Available()) GTEST_SKIP() << "needs Xvfb";
    // D-Bus's library runs its own folder's launcher first, wherever the
    // search path points.
    const bool systemLauncher = QFileInfo(QStringLiteral("/usr/bin/dbus-launch")).isExecutable();
    TestFolders folders;
    ASSERT_NO_FATAL_FAILURE(WriteStartedBefore(folders));
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    const QDir root(place.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("runtime")) && root.mkpath(QStringLiteral("empty")) && root.mkpath(QStringLiteral("launcher")));
    // A launcher that leaves a mark and finds no bus.
    const QString launcher = root.filePath(QStringLiteral("launcher/dbus-launch"));
    ASSERT_NO_FATAL_FAILURE(Write(launcher, "#!/bin/sh\n: > \"$0.ran\"\nexit 1\n"));
    ASSERT_TRUE(QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    BareDisplay display;
    ASSERT_TRUE(display.Start()) << "Xvfb did not start";

    const QString named = QStringLiteral("unix:path=") + root.filePath(QStringLiteral("no-bus-here"));
    struct Case {
        const char* what;
        QString address;  // empty: none named
        QString searchPath;
        QString busSeen;
        bool launcherRuns;
    };
    const Case cases[] = {
        {"no bus anywhere", {}, root.filePath(QStringLiteral("empty")), QStringLiteral("disabled:"), false},
        {"a launcher on the search path", {}, root.filePath(QStringLiteral("launcher")), QString(), true},
        {"a bus named", named, root.filePath(QStringLiteral("launcher")), named, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (systemLauncher && c.busSeen == QStringLiteral("disabled:")) continue;
        QFile::remove(launcher + QStringLiteral(".ran"));
        QProcessEnvironment environment = display.Environment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        if (!c.address.isEmpty()) environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), c.address);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("PATH"), c.searchPath);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TAVRIN_START_PAINTS), {});
        ASSERT_TRUE(program.waitForFinished(40000));
        ASSERT_EQ(program.exitCode(), 0) << "the main window painted";
        const QStringList lines = QString::fromLocal8Bit(program.readAllStandardOutput()).split(u'\n');
        EXPECT_TRUE(lines.contains(QStringLiteral("bus|") + c.busSeen)) << lines.join(u'\n').toStdString();
        if (!systemLauncher) {
            EXPECT_EQ(QFile::exists(launcher + QStringLiteral(".ran")), c.launcherRuns);
        }
    }
}

}  // namespace
