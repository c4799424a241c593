#include "support/AppFixture.h"

#include "app/App.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWidget>

void AppFixture::SetUp()
{
    folders = std::make_unique<TestFolders>();
    auto clockOwner = std::make_unique<FakeClock>();
    auto probeOwner = std::make_unique<FakeHostProbe>();
    auto infoOwner = std::make_unique<FakeSystemInfo>();
    auto responderOwner = std::make_unique<ScriptedDialogResponder>();
    clock = clockOwner.get();
    probe = probeOwner.get();
    systemInfo = infoOwner.get();
    responder = responderOwner.get();
    app().ReleaseData();
    app().SetClock(std::move(clockOwner));
    app().SetHostProbe(std::move(probeOwner));
    app().SetSystemInfoSource(std::move(infoOwner));
    app().SetDialogResponder(std::move(responderOwner));
}

void AppFixture::TearDown()
{
    EXPECT_TRUE(responder->AllAnswered()) << "a prepared answer found no window";
    // Deleting one window may delete another (a popup's list goes with it).
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) windows.append(window);
    for (const QPointer<QWidget>& window : windows) delete window.data();
    app().ReleaseData();
    app().SetDialogResponder(std::make_unique<DialogResponder>());
    app().setQuitOnLastWindowClosed(false);
    folders.reset();
}

App& AppFixture::app()
{
    return App::Instance();
}

void AppFixture::InitSettings()
{
    app().BundleID = QStringLiteral("com.kelvane.Tavrin");
    app().appDataFolder = folders->AppDataFolder();
    QDir().mkpath(app().appDataFolder);
    app().InitData();
    ASSERT_EQ(app().CheckPreferences(), QString());
    ASSERT_EQ(app().CheckConfigurations(), QString());
    ASSERT_EQ(app().CheckApplicationData(), QString());
}

int AppFixture::RunInEventLoop(const std::function<void()>& function)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the event loop did not end in time";
        QCoreApplication::exit(98);
    });
    guard.start(20000);
    QTimer::singleShot(0, &app(), [this, function] {
        function();
        if (!app().ShuttingDown) QCoreApplication::exit(99);
    });
    return app().exec();
}
