#pragma once

#include "support/FakeClock.h"
#include "support/FakeFileChooser.h"
#include "support/FakeHostProbe.h"
#include "support/FakeSystemInfo.h"
#include "support/FileBytes.h"
#include "support/ScriptedDialogResponder.h"
#include "support/TestFolders.h"

#include <QApplication>
#include <QList>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class App;

// A test with the one App in fresh folders, fake services in place of the
// clock, ping, system information and the user at the dialogs.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static App& app();
    // Sets the folders and names and loads the three settings files, as
    // start-up does, without showing anything.
    void InitSettings();
    // The settings and a fresh database with the shipped drugs and pumps.
    void InitDatabase();
    // Points the product-server settings at a loopback server on that port,
    // with a 10 s request timeout.
    void UseProductServerAt(quint16 port);
    // Writes the configurations file start-up reads, with the product
    // server on the loopback at that port and that request timeout.
    void WriteProductServerConfigs(quint16 port, int timeoutSeconds);
    // Runs the function inside the application's event loop and returns the
    // loop's exit code: 0 when the program shut down, 99 when the function
    // returned with the program still running.
    int RunInEventLoop(const std::function<void()>& function);
    // Runs start-up as the program does, inside the event loop; the loop's
    // exit code as RunInEventLoop gives it. started tells whether the main
    // window was shown; the loop then runs on until it has painted, which
    // starts the launch-time checks.
    int Start();
    bool started = false;
    // Deletes every window but the menus, as the end of a run would.
    static void DeleteAllWindows();
    // Answers the agreement window: ticks the box and presses Accept.
    void ThenAcceptAgreement();

    // Texts of the message windows that are open without blocking.
    static QStringList ShownMessageWindows();
    // Brings the window to the front and waits until it is active, as a
    // user's click would.
    static void Activate(QWidget* window);

    // The visible top-level windows of that class.
    template <class Window>
    static QList<Window*> OpenWindows()
    {
        QList<Window*> windows;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<Window*>(w);
            if (window && window->isVisible()) windows.append(window);
        }
        return windows;
    }

    std::unique_ptr<TestFolders> folders;
    FakeClock* clock = nullptr;
    FakeHostProbe* probe = nullptr;
    FakeSystemInfo* systemInfo = nullptr;
    ScriptedDialogResponder* responder = nullptr;
    FakeFileChooser* files = nullptr;
};
