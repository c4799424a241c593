/*
 * Builds a main window from fakes handed in through its constructor and checks that what it does
 * goes out through those fakes and nowhere else. Each test calls Make, drives the window by its
 * menu methods or by close(), then reads what the fakes recorded: messages told, shutdowns
 * counted, commands run. SetUp also gives the application a real database, so a window that went
 * round its handed helpers would list drugs and pumps and fail the tests. The window may delete
 * itself on closing, so the fixture holds it through a QPointer.
 */
#include "widgets/PopupMenu.h"
#include "calculator/MainWindow.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"
#include "support/AppFixture.h"
#include "support/WindowCollaborators.h"
#include "widgets/Menu.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

// A main window made with fakes of the roles it is handed, beside the one
// the application would make: what it asks for shows in the fakes alone.
class MainWindowServicesTest : public AppFixture {
protected:
    // The base fixture comes first, because InitDatabase works on the application it sets up.
    void SetUp() override
    {
        AppFixture::SetUp();
        // The application holds a database of its own, which the window must not reach for.
        InitDatabase();
    }
    // The window goes before the base fixture and before the fakes, which are members and so
    // outlive it. After a test in which the window deleted itself the QPointer is null, and
    // deleting null does nothing.
    void TearDown() override
    {
        delete window.data();
        AppFixture::TearDown();
    }

    // Call it once in a test: the pointer keeps the last window made, and TearDown deletes that
    // one alone.
    MainWindow* Make(const MainWindow::Commands& commands = {})
    {
        window = new MainWindow(MainWindow::Services {.Messages = messages, .Lifetime = lifetime, .Records = records,
                                                      .Lines = environment, .Menus = Menu::Instance(), .Wired = commands});
        return window.data();
    }
    // Every command records its name and the window it was run with.
    MainWindow::Commands Recording()
    {
        MainWindow::Commands commands;
        // Two shapes of recorder: this one for commands that take the window, the next for
        // commands that take nothing. They keep the name as a bare pointer, which is sound for the
        // string literals passed here.
        const auto with = [this](const char* name) {
            return [this, name](MainWindow& w) {
                ran.append(QString::fromLatin1(name));
                ranWith.append(&w);
            };
        };
        const auto alone = [this](const char* name) { return [this, name] { ran.append(QString::fromLatin1(name)); }; };
        commands.ManageAllDrugs = alone("ManageAllDrugs");
        commands.ManageAllPumps = alone("ManageAllPumps");
        commands.PageSetup = with("PageSetup");
        commands.PrintWindow = with("PrintWindow");
        commands.PrintMedicationReport = with("PrintMedicationReport");
        commands.PrintDrugs = with("PrintDrugs");
        commands.PrintPumps = with("PrintPumps");
        return commands;
    }

    AnsweringUserMessages messages;
    RecordedProgramLifetime lifetime;
    NoRecordHelpers records;
    OwnAppEnvironment environment;
    QPointer<MainWindow> window;
    QStringList ran;
    QList<MainWindow*> ranWith;
};

struct MenuCommand {
    const char* command;
    void (MainWindow::*menu)();
    // Whether the command is run with the window.
    bool withWindow;
};

// A new menu command needs a row here and an entry in Recording(), under the same name, since the
// test compares the two texts.
const MenuCommand MenuCommands[] = {
    {"ManageAllDrugs", &MainWindow::DoMenuDrugManageAllDrugs, false},
    {"ManageAllPumps", &MainWindow::DoMenuPumpManageAllPumps, false},
    {"PageSetup", &MainWindow::DoMenuFilePageSetup, true},
    {"PrintWindow", &MainWindow::DoMenuFilePrintWindow, true},
    {"PrintMedicationReport", &MainWindow::DoMenuFilePrintMedicationReport, true},
    {"PrintDrugs", &MainWindow::DoMenuFilePrintDrugs, true},
    {"PrintPumps", &MainWindow::DoMenuFilePrintPumps, true},
};

TEST_F(MainWindowServicesTest, EachMenuCommandRunsTheOneCommandWiredForItWithThisWindow)
{
    MainWindow* w = Make(Recording());
    for (const MenuCommand& item : MenuCommands) {
        ran.clear();
        ranWith.clear();
        (w->*item.menu)();
        // Joining the names catches extra runs as well as wrong ones: a command run twice would
        // read "PageSetup,PageSetup", and one not run would leave the text empty.
        EXPECT_EQ(ran.join(u',').toStdString(), item.command);
        EXPECT_EQ(ranWith, item.withWindow ? QList<MainWindow*> {w} : QList<MainWindow*> {}) << item.command;
    }
    EXPECT_EQ(ManageDrugsWindow::Existing(), nullptr) << "only the wired command opens a library";
    EXPECT_EQ(ManagePumpsWindow::Existing(), nullptr);
}

TEST_F(MainWindowServicesTest, ACommandLeftUnwiredDoesNothing)
{
    MainWindow* w = Make();
    // Copied after the window is made, because opening it without record helpers already tells two
    // messages.
    const QStringList told = messages.Told;
    for (const MenuCommand& item : MenuCommands) (w->*item.menu)();
    EXPECT_EQ(messages.Told, told);
    EXPECT_EQ(ManageDrugsWindow::Existing(), nullptr);
    EXPECT_EQ(ManagePumpsWindow::Existing(), nullptr);
}

TEST_F(MainWindowServicesTest, TheLibraryIsReadThroughTheHandedRecordHelpers)
{
    // None are handed, though the application holds a database: the popups
    // list no drug and no pump, and the handed messages tell why.
    MainWindow* w = Make();
    EXPECT_EQ(messages.Of("message"),
              QStringList({QStringLiteral("Error reading the drug library"), QStringLiteral("Error reading the pump library")}));
    EXPECT_EQ(w->DrugPopupMenu(0)->count(), 1) << "\"<Select Drug>\" alone";
    EXPECT_EQ(w->PumpPopupMenu()->count(), 1) << "\"<Select Pump>\" alone";
    EXPECT_FALSE(w->PumpsDictionary) << "never an empty library read from nothing";
    EXPECT_TRUE(w->CurrentPumpID.isEmpty());
}

TEST_F(MainWindowServicesTest, ClosingAsksTheHandedMessagesAndEndsTheHandedLifetime)
{
    MainWindow* w = Make();
    messages.Told.clear();
    w->CurrentMedicationCombinationChanged = true;
    messages.Answer = false;
    EXPECT_FALSE(w->close());
    EXPECT_EQ(messages.Of("question"),
              QStringList {QStringLiteral("Medication combination in this window was changed.  Close window anyway?")});
    EXPECT_EQ(lifetime.ShutDowns, 0);

    messages.Answer = true;
    EXPECT_TRUE(w->close());
    EXPECT_EQ(lifetime.ShutDowns, 1);
    // No event loop runs in this test, so the deferred deletion has to be delivered by hand before
    // the pointer can be seen to clear.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the window deletes itself when closed";
}

TEST_F(MainWindowServicesTest, OnceTheProgramEndsTheWindowClosesWithoutAsking)
{
    MainWindow* w = Make();
    messages.Told.clear();
    w->CurrentMedicationCombinationChanged = true;
    // A refusal is set up on purpose: had the question been asked, close() would have returned
    // false.
    messages.Answer = false;
    lifetime.ShuttingDown = true;
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(messages.Of("question").isEmpty());
}

}  // namespace
