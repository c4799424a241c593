/*
 * Puts fake services and fresh folders into the one shared App for a test, and clears them away
 * afterwards. SetUp gives the App ownership of the fakes and keeps plain pointers, through which
 * tests script answers and TearDown checks that all were used. InitDatabase builds on
 * InitSettings, and UseProductServerAt needs the configurations one of them has loaded. Start runs
 * start-up through RunInEventLoop, whose exit code tells how the run ended.
 */
#include "support/AppFixture.h"

#include "app/App.h"
#include "data/ConfigurationClass.h"
#include "calculator/MainWindow.h"
#include "widgets/NameInRoom.h"
#include "widgets/FirstPaint.h"
#include "data/DatabaseHelperClass.h"
#include "dialogs/MessageWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

void AppFixture::SetUp()
{
    folders = std::make_unique<TestFolders>();
    auto clockOwner = std::make_unique<FakeClock>();
    auto probeOwner = std::make_unique<FakeHostProbe>();
    auto infoOwner = std::make_unique<FakeSystemInfo>();
    auto responderOwner = std::make_unique<ScriptedDialogResponder>();
    auto filesOwner = std::make_unique<FakeFileChooser>();
    // Taken before the moves below, which leave the owners null.
    clock = clockOwner.get();
    probe = probeOwner.get();
    systemInfo = infoOwner.get();
    responder = responderOwner.get();
    files = filesOwner.get();
    app().ReleaseData();
    app().SetClock(std::move(clockOwner));
    app().SetHostProbe(std::move(probeOwner));
    app().SetSystemInfoSource(std::move(infoOwner));
    app().SetDialogResponder(std::move(responderOwner));
    app().SetFileChooser(std::move(filesOwner));
}

void AppFixture::TearDown()
{
    // Both checks read fakes the App owns, so they come before the responder is replaced below.
    EXPECT_TRUE(responder->AllAnswered()) << "a prepared answer found no window";
    EXPECT_TRUE(files->Answers.empty()) << "a prepared file found no dialog";
    DeleteAllWindows();
    app().ReleaseData();
    app().SetDialogResponder(std::make_unique<DialogResponder>());
    app().setQuitOnLastWindowClosed(false);
    // Names marked for one test's library are no other test's.
    NameInRoom::SetMarked({});
    // Last, because the App's data folder was set from these folders and its data has to be
    // released first.
    folders.reset();
}

App& AppFixture::app()
{
    return App::Instance();
}

void AppFixture::InitSettings()
{
    app().SetBundleID(QStringLiteral("com.kelvane.Tavrin"));
    app().SetAppDataFolder(folders->AppDataFolder());
    QDir().mkpath(app().AppDataFolder());
    app().InitData();
    // An empty text means success; a problem's text appears in the failure. A failed ASSERT leaves
    // only this function, and the caller runs on.
    ASSERT_EQ(app().CheckPreferences(), QString());
    ASSERT_EQ(app().CheckConfigurations(), QString());
    ASSERT_EQ(app().CheckApplicationData(), QString());
}

void AppFixture::UseProductServerAt(quint16 port)
{
    app().Configurations()->SetValue(QStringLiteral("ProductServerAddress"), QStringLiteral("127.0.0.1"));
    app().Configurations()->SetValue(QStringLiteral("ProductServerPort"), QString::number(port));
    app().Configurations()->SetValue(QStringLiteral("ProductServerRequestTimeout"), QStringLiteral("10"));
}

void AppFixture::WriteProductServerConfigs(quint16 port, int timeoutSeconds)
{
    // One name and value per line: port 8080 and timeout 5 give ProductServerPort,8080 and
    // ProductServerRequestTimeout,5.
    WriteFile(QDir(folders->AppDataFolder()).filePath(QStringLiteral("Tavrin Configs.txt")),
              "FormatVersion,1.0\nProductServerAddress,127.0.0.1\nProductServerPort," + QByteArray::number(port)
                  + "\nProductServerRequestTimeout," + QByteArray::number(timeoutSeconds) + "\n");
}

void AppFixture::InitDatabase()
{
    InitSettings();
    app().DatabaseHelper()->OpenDatabase();
    // The pointer is tested first, so a missing database fails the test instead of crashing it.
    ASSERT_TRUE(app().DatabaseHelper()->MainDatabase && app().DatabaseHelper()->MainDatabase->IsConnected());
}

int AppFixture::RunInEventLoop(const std::function<void()>& function)
{
    QTimer guard;
    guard.setSingleShot(true);
    // Code 98 marks a run the guard cut off. The guard is local, so returning from here disarms
    // it.
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the event loop did not end in time";
        QCoreApplication::exit(98);
    });
    // Only for a loop that never ends: long, so that a slow build on a busy
    // machine (the sanitizers' own, eight tests at a time) is not taken for
    // one; the test run's own limit is two minutes.
    guard.start(100000);
    // Fires only once exec is running; an exit called before that would have no effect.
    QTimer::singleShot(0, &app(), [this, function] {
        function();
        // A program already shutting down keeps its own exit code.
        if (!app().ShuttingDown()) QCoreApplication::exit(99);
    });
    return app().exec();
}

void AppFixture::ThenAcceptAgreement()
{
    // Queued ahead, so call this before the window opens; an answer left over fails TearDown.
    responder->Then([](QDialog& window) {
        auto* box = window.findChild<QCheckBox*>(QStringLiteral("EULAAcceptedCheckBox"));
        ASSERT_NE(box, nullptr) << "not the agreement window";
        box->setChecked(true);
        ScriptedDialogResponder::Press(window, QStringLiteral("AcceptButton"));
    });
}

void AppFixture::DeleteAllWindows()
{
    // The menus belong to the program's one menu model and stay.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // A window that belongs to another (a popup's list) goes with it: a
        // popup deleted on its own would leave its owner pointing at nothing.
        if (!qobject_cast<QMenu*>(window) && !window->parentWidget()) windows.append(window);
    }
    // Deleting one window may destroy another in the list; its QPointer is then null, and deleting
    // null does nothing.
    for (const QPointer<QWidget>& window : windows) delete window.data();
    // Outside an event loop, objects given to deleteLater would otherwise linger into the next
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int AppFixture::Start()
{
    return RunInEventLoop([this] {
        app().Event_Open();
        started = MainWindow::Existing() && MainWindow::Existing()->isVisible();
        if (started && !app().ShuttingDown()) {
            // The wait runs events, so the window may vanish meanwhile; that ends the wait as
            // success, before Waiting is asked about a null window.
            EXPECT_TRUE(QTest::qWaitFor([] { return !MainWindow::Existing() || !FirstPaint::Waiting(MainWindow::Existing()); }))
                << "the main window painted, or its limit passed";
        }
    });
}

void AppFixture::Activate(QWidget* window)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

QStringList AppFixture::ShownMessageWindows()
{
    QStringList shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Closed windows not yet deleted are still listed, hence the visibility test. Qt promises
        // no order for the list.
        if (auto* message = qobject_cast<MessageWindow*>(window); message && message->isVisible())
            shown.append(message->Message()->text());
    }
    return shown;
}
