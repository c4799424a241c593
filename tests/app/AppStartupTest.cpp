/*
 * Runs the program's start-up in a test home and checks what it leaves behind: the exit status,
 * the files written, the windows shown and which parts were loaded. A test first lays out the disk
 * and queues the answers to the windows it expects, in the order they will appear, then calls
 * Start or runs its own steps in the event loop. A start that carries through is expected to
 * return 99 with started set; one that ends in a fatal message or a shut-down returns 0. The list
 * of seen windows grows over a whole test, so a second start in the same test adds to the counts
 * of the first.
 */
#include "app/App.h"
#include "data/ApplicationDataClass.h"
#include "data/PreferenceClass.h"
#include "data/ConfigurationClass.h"
#include "widgets/Menu.h"
#include "calculator/MainWindow.h"
#include "dialogs/FatalErrorMessageWindow.h"
#include "server/EULAWindow.h"
#include "data/ReferenceHelperClass.h"
#include "support/AppFixture.h"
#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"
#include "support/FileBytes.h"
#include "support/NoReadPermission.h"
#include "support/NotOrdinaryFiles.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <unistd.h>

namespace {

class AppStartupTest : public AppFixture {
protected:
    // Built from the folder's path alone, so it also serves tests that put something at that path
    // before the program has made the folder.
    QString SettingsFile(const char* name) const { return QDir(folders->AppDataFolder()).filePath(QString::fromLatin1(name)); }
    QByteArray Read(const char* name) const { return ReadFile(SettingsFile(name)); }
    // Each handler throws from an event of its own; an event after them
    // still runs and the program is still going when the loop ends.
    void ExpectTheProgramCarriesOnAfter(const QList<std::function<void()>>& throwers)
    {
        bool laterEventRan = false;
        const int status = RunInEventLoop([&] {
            // The throwers are only queued here. They run once the inner loop below spins, each
            // called by the event loop itself, so an exception comes out of event handling and not
            // out of this function.
            for (const auto& thrower : throwers) QTimer::singleShot(0, &app(), thrower);
            QEventLoop wait;
            // 20 milliseconds puts this behind the throwers, which are due at 0. If an exception
            // had ended the event handling, the flag would stay false.
            QTimer::singleShot(20, &wait, [&] {
                laterEventRan = true;
                wait.quit();
            });
            wait.exec();
        });
        // A shut-down would have made this 0, as the tests that end the program show.
        EXPECT_EQ(status, 99);
        EXPECT_TRUE(laterEventRan);
    }
};

// The whole first start is pinned here, byte for byte in the three settings files. A changed
// default, key or order of lines must be changed here too.
TEST_F(AppStartupTest, FirstStartInAnEmptyHomeMakesFoldersAndDefaultSettingsAndShowsTheWindow)
{
    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    EXPECT_EQ(app().BundleID(), u"com.kelvane.Tavrin");
    EXPECT_TRUE(QFileInfo(folders->AppDataFolder()).isDir());
    EXPECT_TRUE(QFileInfo(QDir(folders->RuntimeRoot()).filePath(QStringLiteral("com.kelvane.Tavrin"))).isDir());
    // Compared whole, so an extra line or another order fails as surely as a wrong value. The
    // empty provider fields are written as a key and a comma.
    EXPECT_EQ(Read("Tavrin Prefs.txt"),
              "FormatVersion,1.0\nAutoCheckUpdateOnLaunch,True\nProviderName,\nProviderID,\nRegion,United States\n");
    EXPECT_EQ(Read("Tavrin Configs.txt"),
              "FormatVersion,1.0\nWebAddress,www.kelvane.com\nProductServerAddress,products.kelvane.com\n"
              "ProductServerPort,7000\nProductServerRequestTimeout,30\n");
    // The defaults, with the reference files written and the agreement accepted.
    EXPECT_EQ(Read("Tavrin AppData.txt"),
              "FormatVersion,1.0\nNumberAttemptsToGetUniqueKey,1000\nErrorReportEmailAddress,errors@kelvane.com\n"
              "InfoEmailAddress,info@kelvane.com\nReferenceVersion,2\nAcceptedEULA,True\np5,"
                  + ReferenceHelperClass::CarriedAgreementChecksum().toLatin1() + "\n");
    EXPECT_TRUE(app().quitOnLastWindowClosed());
    // The agreement is the one window of a first start; a notice about the newly made files would
    // make this 2.
    ASSERT_EQ(responder->SeenWindows().size(), 1);
    EXPECT_EQ(responder->SeenWindows()[0].Title, u"End User License Agreement");
#ifdef TAVRIN_KEEP_DEBUG_MENU
    const bool keepOption = true;
#else
    const bool keepOption = false;
#endif
    const bool debugBuild = QLatin1String(TAVRIN_TEST_CONFIG) == u"Debug";
    // The menu is expected in a debug build or with the option set, and must be absent otherwise.
    // KeepsDebugMenu has to give the same answer as the menu that was really built.
    EXPECT_EQ(FileDebug() != nullptr, debugBuild || keepOption) << "build type " << TAVRIN_TEST_CONFIG;
    EXPECT_EQ(App::KeepsDebugMenu(), debugBuild || keepOption);
    EXPECT_EQ(app().PreferenceFileName(), u"Tavrin Prefs.txt");
    EXPECT_EQ(app().DatabaseFileName(), u"Tavrin Database.rsd");
}

// Before, the start waited on the pipe for ever, holding the data folder's
// lock, so every later start said "Tavrin is already running.".
TEST_F(AppStartupTest, ANamedPipeForASettingsFileEndsTheStartAtOnceSayingWhy)
{
    // The program has not run yet, so the test makes the folder that the pipe is to stand in.
    ASSERT_TRUE(QDir().mkpath(folders->AppDataFolder()));
    ASSERT_NO_FATAL_FAILURE(MakePipe(SettingsFile("Tavrin Configs.txt")));
    const PipeReleaser releaser({SettingsFile("Tavrin Configs.txt")});
    responder->ThenPress(QStringLiteral("Button1"));
    EXPECT_EQ(Start(), 0);
    // A release would mean that something had opened the pipe and hung until it was let go; the
    // start would then still end, so its status alone could not tell the two apart.
    EXPECT_EQ(releaser.Released(), 0) << "refused at once, never waiting on the pipe";
    EXPECT_FALSE(started);
    ASSERT_EQ(responder->SeenWindows().size(), 1);
    EXPECT_EQ(responder->SeenWindows()[0].Message,
              QStringLiteral("Error with configurations\nThe file \"%1\" is not an ordinary file.")
                  .arg(SettingsFile("Tavrin Configs.txt")));
    // Preferences were loaded and the application data was not, which fixes the order:
    // preferences, then configurations, then application data, with the first failure stopping the
    // rest.
    EXPECT_TRUE(app().Preferences()->IsLoaded());
    EXPECT_FALSE(app().ApplicationData()->IsLoaded());
}

TEST_F(AppStartupTest, UnloadablePreferencesEndWithTheirMessageAndTouchNothingElse)
{
    // A file where the application-data folder should be: no settings file can be formed.
    QFile blocker(folders->AppDataFolder());
    // Opening and closing leaves an empty ordinary file, enough to keep a folder of the same name
    // from being made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    responder->ThenPress(QStringLiteral("Button1"));

    EXPECT_EQ(Start(), 0);
    EXPECT_FALSE(started);
    ASSERT_EQ(responder->SeenWindows().size(), 1);
    EXPECT_EQ(responder->SeenWindows()[0].Message,
              QStringLiteral("Error with preferences\n\"%1\" is not a folder.").arg(folders->AppDataFolder()));
    EXPECT_EQ(responder->SeenWindows()[0].Title, u"Error");
    EXPECT_TRUE(app().ShuttingDown());
    EXPECT_FALSE(app().Configurations()->IsLoaded());
    EXPECT_FALSE(app().ApplicationData()->IsLoaded());
    EXPECT_EQ(MainWindow::Existing(), nullptr);
    // The one entry is the blocker itself, so the failed start has made nothing beside it in the
    // data home.
    EXPECT_EQ(QDir(folders->DataHome()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}

// Whatever stands where the database file goes, if it is no ordinary file,
// ends start-up at once, before the agreement, with the reason, and is left
// as it is. A named pipe is never opened, so the start never waits on it.
TEST_F(AppStartupTest, ADatabaseThatIsNoOrdinaryFileEndsStartUpAtOnceSayingWhy)
{
    const QString notOrdinary = QStringLiteral("The file \"%2\" is not an ordinary file.");
    struct Case {
        const char* Kind;
        // Makes it at the path; the descriptor to close after, or -1.
        std::function<int(const QString& path, const QString& folder)> Make;
        // The second line; %1 is the folder it was made in, %2 the file.
        QString Reason;
    };
    // Each entry makes one kind of obstacle at the database's path. Only the socket returns a
    // descriptor to close; the others return -1. The link to itself names its target by the bare
    // file name, which resolves within the link's own folder and so leads back to the link.
    const Case cases[] = {
        {"a named pipe", [](const QString& path, const QString&) { MakePipe(path); return -1; }, notOrdinary},
        {"a folder", [](const QString& path, const QString&) { EXPECT_TRUE(QDir().mkpath(path)); return -1; },
         notOrdinary},
        {"a socket", [](const QString& path, const QString&) { return BindSocket(path); }, notOrdinary},
        {"a link to a character device",
         [](const QString& path, const QString&) { EXPECT_TRUE(QFile::link(QStringLiteral("/dev/null"), path)); return -1; },
         notOrdinary},
        {"a link to a folder",
         [](const QString& path, const QString& folder) {
             EXPECT_TRUE(QDir().mkpath(QDir(folder).filePath(QStringLiteral("elsewhere"))));
             EXPECT_TRUE(QFile::link(QDir(folder).filePath(QStringLiteral("elsewhere")), path));
             return -1;
         },
         notOrdinary},
        {"a link to a pipe",
         [](const QString& path, const QString& folder) {
             MakePipe(QDir(folder).filePath(QStringLiteral("pipe")));
             EXPECT_TRUE(QFile::link(QDir(folder).filePath(QStringLiteral("pipe")), path));
             return -1;
         },
         notOrdinary},
        {"a link to a missing file",
         [](const QString& path, const QString& folder) {
             EXPECT_TRUE(QFile::link(QDir(folder).filePath(QStringLiteral("gone.rsd")), path));
             return -1;
         },
         QStringLiteral("The file \"%2\" is a link to \"%1/gone.rsd\", which is not there.")},
        {"a link to itself",
         [](const QString& path, const QString&) { EXPECT_EQ(::symlink("Tavrin Database.rsd", QFile::encodeName(path)), 0); return -1; },
         QStringLiteral("The database file or its journal could not be opened (Too many levels of symbolic links).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        // Every case needs a home of its own. The test framework has already run SetUp once before
        // the body, so tearing down first and setting up after keeps the calls paired, and the
        // framework's final TearDown ends the last case.
        TearDown();
        SetUp();
        const QString folder = folders->AppDataFolder();
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("Tavrin Database.rsd"));
        // Kept open until the checks are done and closed at the end of the pass.
        const int descriptor = c.Make(path, folder);
        const QFileInfo before(path);
        // A start that opened the pipe would wait here until the releaser
        // let it go, which the releaser counts.
        const PipeReleaser releaser({path, QDir(folder).filePath(QStringLiteral("pipe"))});
        responder->ThenPress(QStringLiteral("Button1"));

        EXPECT_EQ(Start(), 0);
        EXPECT_EQ(releaser.Released(), 0) << "refused at once, never waiting on the pipe";
        EXPECT_FALSE(started);
        // The folder and the path are filled in by replacing the marks, and a reason without marks
        // passes unchanged. For the link to a missing file in folder F it becomes: The file
        // "F/Tavrin Database.rsd" is a link to "F/gone.rsd", which is not there.
        EXPECT_EQ(responder->SeenMessages(),
                  QStringList{QStringLiteral("Cannot open database file\n")
                              + QString(c.Reason).replace(QStringLiteral("%1"), folder).replace(QStringLiteral("%2"), path)});
        EXPECT_TRUE(app().ShuttingDown());
        EXPECT_EQ(MainWindow::Existing(), nullptr);
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink()) << "left as it is";
        EXPECT_EQ(after.isDir(), before.isDir());
        // isFile follows links, so this also fails if start-up created the missing target through
        // the link.
        EXPECT_FALSE(after.isFile());
        if (descriptor >= 0) ::close(descriptor);
    }
}

TEST_F(AppStartupTest, AnotherConfigurationVersionIsReplacedWithoutAWord)
{
    QDir().mkpath(folders->AppDataFolder());
    QFile file(SettingsFile("Tavrin Configs.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The address differs from the default on purpose: finding the default afterwards proves that
    // the values of the other version were dropped and not carried over.
    file.write("FormatVersion,2.0\nProductServerAddress,elsewhere.example\n");
    file.close();

    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    // A notice about the replaced file would be a second window.
    EXPECT_EQ(responder->SeenWindows().size(), 1) << "only the agreement is asked for";
    EXPECT_EQ(app().Configurations()->GetConfigString(QStringLiteral("ProductServerAddress")), u"products.kelvane.com");
    EXPECT_TRUE(Read("Tavrin Configs.txt").startsWith("FormatVersion,1.0\nWebAddress,"));
}

TEST_F(AppStartupTest, ReferenceFilesThatCannotBeWrittenAreReportedAndStartUpGoesOn)
{
    // The answers are used in order: this one is for the report of the failed write, the next for
    // the agreement.
    responder->ThenPress(QStringLiteral("OK"));
    responder->Then([](QDialog& window) {
        // The agreement fitted and is the one shown for acceptance.
        auto* eula = qobject_cast<EULAWindow*>(&window);
        ASSERT_NE(eula, nullptr) << "not the agreement window";
        EXPECT_TRUE(eula->EULAHTMLViewer()->toPlainText().contains(u"License"));
        eula->EULAAcceptedCheckBox()->setChecked(true);
        ScriptedDialogResponder::Press(window, QStringLiteral("AcceptButton"));
    });
    // Declared outside the block so that the limit is lifted before the checks and before the
    // second start, which must be able to write.
    int status = -1;
    {
        // A full disk as root: the settings, the database and the agreement
        // fit, the user guide does not.
        FileSizeLimit limit(64 * 1024);
        // The limit makes a write fail with an error only because the test program's main has the
        // file-size signal ignored; by default that signal would end the process.
        status = Start();
    }
    EXPECT_EQ(status, 99);
    EXPECT_TRUE(started);
    ASSERT_EQ(responder->SeenWindows().size(), 2);
    const QString report = responder->SeenWindows()[0].Message;
    EXPECT_TRUE(report.startsWith(u"Error writing the reference files: ")) << report.toStdString();
    EXPECT_TRUE(report.contains(u"Tavrin User Manual.pdf")) << report.toStdString();
    EXPECT_EQ(responder->SeenWindows()[1].Title, u"End User License Agreement");
    const QByteArray data = Read("Tavrin AppData.txt");
    // The version stays at 0 although the agreement was written, since one file of the set failed.
    // That 0 is what sends the next start back to writing them.
    EXPECT_TRUE(data.contains("\nReferenceVersion,0\n")) << "the next start writes them again";
    EXPECT_TRUE(data.contains("\nAcceptedEULA,True\n"));

    // A second start in the same process needs the first one's windows and data gone, or it would
    // meet them instead of reading the files again.
    DeleteAllWindows();
    app().ReleaseData();
    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    // Still the two windows of the first start. No answer is queued for this one, as none should
    // be needed.
    EXPECT_EQ(responder->SeenWindows().size(), 2) << "written without a word, the agreement not asked again";
    QFile manual(app().ReferenceHelper()->GetUserManual());
    QFile carried(ReferenceHelperClass::CarriedManualResource());
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly) && carried.open(QIODevice::ReadOnly));
    // The full contents are compared, so a guide cut short by the earlier limit would not pass for
    // a written one.
    EXPECT_EQ(manual.readAll(), carried.readAll());
    EXPECT_TRUE(Read("Tavrin AppData.txt").contains("\nReferenceVersion,2\n"));
}

TEST_F(AppStartupTest, AFileWhereTheReferenceFolderGoesIsReplacedByTheFolder)
{
    const QDir data(folders->AppDataFolder());
    QDir().mkpath(data.path());
    // An ordinary file takes the name that the reference folder needs, so no subfolder can be made
    // until it has gone.
    QFile blocker(data.filePath(QStringLiteral("Reference Files")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();

    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    EXPECT_EQ(responder->SeenWindows().size(), 1) << "only the agreement is asked for";
    // Both subfolders are checked, to show that the file gave way to a folder holding the whole
    // set.
    EXPECT_TRUE(QFileInfo(data.filePath(QStringLiteral("Reference Files/agreements/EULA.html"))).isFile());
    EXPECT_TRUE(QFileInfo(data.filePath(QStringLiteral("Reference Files/manuals/Tavrin User Manual.pdf"))).isFile());
    EXPECT_TRUE(Read("Tavrin AppData.txt").contains("\nReferenceVersion,2\n"));
}

TEST_F(AppStartupTest, AnErrorInsideStartUpEndsWithAFatalMessageNotAWindowlessProcess)
{
    // The fake system information throws while start-up is running, so the error comes from inside
    // the start and not from an event after it.
    systemInfo->ThrowOnInterfaces = true;
    responder->ThenPress(QStringLiteral("Button1"));
    EXPECT_EQ(Start(), 0);
    EXPECT_FALSE(started);
    ASSERT_EQ(responder->SeenWindows().size(), 1);
    // The text of the exception has to reach the user; the words around it are not fixed here.
    EXPECT_TRUE(responder->SeenWindows()[0].Message.contains(u"network interfaces unreadable"));
}

TEST_F(AppStartupTest, AnythingThrownInsideStartUpEndsWithAFatalMessage)
{
    systemInfo->ThrowOddly = true;
    responder->ThenPress(QStringLiteral("Button1"));
    EXPECT_EQ(Start(), 0);
    EXPECT_FALSE(started);
    ASSERT_EQ(responder->SeenWindows().size(), 1);
    // The message is compared whole and gives no reason, unlike the test before, where the
    // exception's own text is shown.
    EXPECT_EQ(responder->SeenWindows()[0].Message, u"Tavrin could not start.");
}

TEST_F(AppStartupTest, ShutDownEndsTheLoopWithStatusZeroWhileTheFatalWindowIsOpen)
{
    responder->ThenPress(QStringLiteral("Button1"));
    bool returned = false;
    // The call is made inside a running loop, as a shut-down needs a loop to end.
    const int status = RunInEventLoop([&] {
        app().FatalErrorShutDown(QStringLiteral("EULA not accepted.  Exiting."), QStringLiteral("EULA Agreement"));
        // Reached only if the call comes back to its caller, so code after a fatal shut-down still
        // runs and must allow for it.
        returned = true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(returned);
    EXPECT_TRUE(app().ShuttingDown());
    ASSERT_EQ(responder->SeenWindows().size(), 1);
    EXPECT_EQ(responder->SeenWindows()[0].Title, u"EULA Agreement");
    ASSERT_NE(FatalErrorMessageWindow::Existing(), nullptr);
    EXPECT_TRUE(FatalErrorMessageWindow::Existing()->isVisible()) << "Exit does not close the window itself";
}

TEST_F(AppStartupTest, ClosingTheMainWindowEndsTheProgram)
{
    ThenAcceptAgreement();
    const int status = RunInEventLoop([&] {
        // Opened directly, without Start, so that the window can be closed in the same turn of the
        // loop.
        app().Event_Open();
        MainWindow::Existing()->close();
    });
    // Closing the window is all that ends this loop; the status is that of an orderly shut-down,
    // the same as for ShutDown itself.
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(app().ShuttingDown());
}

// The user ends the program at the first settings check's message: the
// other two checks do not run and show nothing.
TEST_F(AppStartupTest, ShutDownDuringASettingsCheckStopsStartUpBeforeTheNextCheck)
{
    // The message is answered first and the shut-down follows while start-up is still waiting
    // inside that window, so start-up has to notice it when the call returns.
    responder->Then([this](QDialog& window) {
        ScriptedDialogResponder::Press(window, QStringLiteral("OK"));
        app().ShutDown();
    });
    int status = -1;
    {
        // A full disk as root: no settings file can be written.
        FileSizeLimit limit(0);
        status = Start();
    }
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(started);
    // A single message, although the limit of 0 would have stopped the other settings files as
    // well: had the next check run, its own message would be listed here.
    EXPECT_EQ(responder->SeenMessages(), QStringList{QStringLiteral("Error with writing preference file\nFile too large")});
    EXPECT_FALSE(app().Configurations()->IsLoaded());
    EXPECT_FALSE(app().ApplicationData()->IsLoaded());
}

TEST_F(AppStartupTest, ShutDownClosesTheOpenMainWindowWithoutAskingAboutChanges)
{
    ThenAcceptAgreement();
    // Each flag starts at the value that fails its check, so the test cannot pass if the steps
    // below are not reached.
    bool visibleBefore = false;
    bool visibleAfter = true;
    const int status = RunInEventLoop([&] {
        app().Event_Open();
        // The window may be deleted by the shut-down; a QPointer turns null then, where a plain
        // pointer would dangle when asked about visibility afterwards.
        QPointer<MainWindow> main = MainWindow::Existing();
        visibleBefore = main && main->isVisible();
        // Marks a change that is not saved, so that a question about it would have a cause. None
        // may come, as no one is asked during a shut-down.
        if (main) main->CurrentMedicationCombinationChanged = true;
        app().ShutDown();
        visibleAfter = main && main->isVisible();
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(visibleBefore);
    EXPECT_FALSE(visibleAfter) << "the main window is closed";
    EXPECT_TRUE(app().ShuttingDown());
    EXPECT_EQ(responder->SeenWindows().size(), 1) << "only the agreement; nothing asked about the changes";
}

TEST_F(AppStartupTest, AnExceptionInAnEventHandlerReachesTheHandlerAndTheProgramCarriesOn)
{
    InitSettings();
    const QString notice = QStringLiteral("An unexpected error stopped the last action.  Please check its result.");
    // One answer for two errors; a second notice would find none queued.
    responder->ThenPress(QStringLiteral("OK"));
    // The second error comes while the first one's notice is up: no second notice.
    ExpectTheProgramCarriesOnAfter({[] { throw std::runtime_error("a programming fault"); }, [] { throw 42; }});
    // The server was asked once for each exception, which shows that both reached the handler,
    // though only the first was told to the user. The second is a plain int, so errors outside
    // std::exception count too.
    EXPECT_EQ(probe->Asked, QStringList({QStringLiteral("products.kelvane.com"), QStringLiteral("products.kelvane.com")}));
    EXPECT_EQ(responder->SeenMessages(), QStringList{notice});
    EXPECT_TRUE(responder->AllAnswered());
}

TEST_F(AppStartupTest, WithoutTheServerEachUnexpectedErrorIsToldInOneMessage)
{
    InitSettings();
    const QString notice = QStringLiteral("An unexpected error stopped the last action.  Please check its result.");
    // Run twice to show that the first notice, once answered, does not silence a later error. Only
    // an error that comes while a notice is still open goes untold.
    for (int error = 1; error <= 2; ++error) {
        responder->ThenPress(QStringLiteral("OK"));
        ExpectTheProgramCarriesOnAfter({[] { throw std::runtime_error("an interrupted Save"); }});
        // The list holds as many copies of the notice as there have been errors: one after the
        // first pass, two after the second.
        EXPECT_EQ(responder->SeenMessages(), QStringList(error, notice));
        EXPECT_EQ(responder->SeenWindows().last().Title, QString()) << "a plain notice, not the crash report";
    }
    EXPECT_TRUE(responder->AllAnswered());
}

// With the product server in reach, the exception is offered as a crash
// report; No sends nothing and the program still carries on.
TEST_F(AppStartupTest, AnExceptionIsOfferedAsACrashReportWhenTheServerAnswers)
{
    InitSettings();
    // Set before the error, since the handler asks about the server when the exception arrives and
    // chooses between the plain notice and the report by the answer.
    probe->Reachable = true;
    responder->ThenPress(QStringLiteral("Cancel"));
    ExpectTheProgramCarriesOnAfter({[] { throw std::runtime_error("a programming fault"); }});
    ASSERT_EQ(responder->SeenWindows().size(), 1);
    EXPECT_EQ(responder->SeenWindows()[0].Title, u"Alert");
    // The report carries the exception's own text, which the plain notice leaves out.
    EXPECT_TRUE(responder->SeenWindows()[0].Message.contains(u"a programming fault"));
    EXPECT_TRUE(responder->AllAnswered());
}

}  // namespace

namespace {

// Takes over the helpers for the settings files. The base fixture's tests are not run again for
// it, as they are registered under their own fixture.
class AgreementGateTest : public AppStartupTest {};

TEST_F(AgreementGateTest, RefusingTheAgreementEndsTheProgramWithoutAMainWindow)
{
    // The box is ticked before refusing, so the test shows that the button decides and a ticked
    // box alone accepts nothing.
    responder->Then([](QDialog& window) {
        window.findChild<QCheckBox*>(QStringLiteral("EULAAcceptedCheckBox"))->setChecked(true);
        ScriptedDialogResponder::Press(window, QStringLiteral("NotAcceptButton"));
    });
    // Answers the fatal message that follows the refusal.
    responder->ThenPress(QStringLiteral("Button1"));
    EXPECT_EQ(Start(), 0);
    EXPECT_FALSE(started);
    EXPECT_EQ(MainWindow::Existing(), nullptr);
    ASSERT_EQ(responder->SeenWindows().size(), 2);
    EXPECT_EQ(responder->SeenWindows()[1].Message, u"EULA not accepted.  Exiting.");
    EXPECT_EQ(responder->SeenWindows()[1].Title, u"EULA Agreement");
    // A refusal is written in small letters, an acceptance as True with a capital; the comparison
    // is exact in both.
    EXPECT_TRUE(Read("Tavrin AppData.txt").contains("\nAcceptedEULA,false\n"));
    EXPECT_TRUE(probe->Asked.isEmpty()) << "no background check after a refusal";
}

TEST_F(AgreementGateTest, AnAgreementThatCouldNotBeWrittenIsNotAskedForAndEndsTheProgram)
{
    // A first start, refused, leaves the settings, the database and the reference files.
    responder->ThenPress(QStringLiteral("NotAcceptButton"));
    // The first start takes two answers, the refusal and the fatal message, so its windows are
    // numbers 0 and 1 in the list.
    responder->ThenPress(QStringLiteral("Button1"));
    ASSERT_EQ(Start(), 0);
    DeleteAllWindows();
    app().ReleaseData();
    const QString agreement = QDir(folders->AppDataFolder()).filePath(QStringLiteral("Reference Files/agreements/EULA.html"));
    // With only this file gone, the next start has a reason to write it again while the settings
    // are already in place.
    ASSERT_TRUE(QFile::remove(agreement));

    // The next start finds it missing and cannot write it: a full disk.
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("Button1"));
    int status = -1;
    {
        FileSizeLimit limit(1024);
        // The limit covers this start alone; the first ran without one and could write everything.
        status = Start();
    }
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(started);
    // The write's report, then the end: no agreement window between them.
    ASSERT_EQ(responder->SeenWindows().size(), 4);
    // Numbers 2 and 3 belong to the second start. Four windows in all leave no place for another
    // agreement question.
    EXPECT_TRUE(responder->SeenWindows()[2].Message.startsWith(u"Error writing the reference files: "));
    EXPECT_EQ(responder->SeenWindows()[3].Title, u"EULA Agreement");
    EXPECT_EQ(responder->SeenWindows()[3].Message,
              QStringLiteral("The End User License Agreement could not be written to \"%1\", so it cannot be "
                             "accepted.  Exiting.")
                  .arg(agreement));
    EXPECT_EQ(responder->SeenWindows()[0].Title, u"End User License Agreement") << "asked at the first start only";
    // Still the refusal of the first start: the second neither asked nor recorded an answer.
    EXPECT_TRUE(Read("Tavrin AppData.txt").contains("\nAcceptedEULA,false\n"));
    EXPECT_EQ(MainWindow::Existing(), nullptr);
}

// The agreement window fails to run, as one that cannot be shown would.
class AgreementWindowFailure : public ScriptedDialogResponder {
public:
    int AgreementsAsked = 0;
    void ModalShown(QDialog& window) override
    {
        // Only the agreement fails. Other windows go on to the scripted answers, so the fatal
        // message that follows can still be closed.
        if (qobject_cast<EULAWindow*>(&window)) {
            // Counted before the throw, as nothing after it runs.
            ++AgreementsAsked;
            throw std::runtime_error("the agreement window could not be shown");
        }
        ScriptedDialogResponder::ModalShown(window);
    }
};

TEST_F(AgreementGateTest, AFailingAgreementQuestionEndsWithAFatalMessageNotAWindowlessProcess)
{
    auto failing = std::make_unique<AgreementWindowFailure>();
    // Both plain pointers are taken before the move, which leaves the unique_ptr empty. From then
    // on the application owns the responder, and these are good only while it keeps it.
    AgreementWindowFailure* failure = failing.get();
    responder = failing.get();
    app().SetDialogResponder(std::move(failing));
    // Queued after the exchange, so that the answer goes to the new responder and not to the one
    // it replaces.
    responder->ThenPress(QStringLiteral("Button1"));

    EXPECT_EQ(Start(), 0) << "the status of every fatal end";
    EXPECT_EQ(failure->AgreementsAsked, 1);
    EXPECT_FALSE(started);
    EXPECT_TRUE(app().ShuttingDown());
    EXPECT_EQ(MainWindow::Existing(), nullptr);
    // The agreement threw before the base class was told of it, so the one window listed is the
    // fatal message.
    ASSERT_EQ(responder->SeenWindows().size(), 1);
    EXPECT_EQ(responder->SeenWindows()[0].Title, u"Error");
    EXPECT_EQ(responder->SeenWindows()[0].Message, u"Tavrin could not start: the agreement window could not be shown");
    EXPECT_FALSE(Read("Tavrin AppData.txt").contains("AcceptedEULA,True")) << "nothing was accepted";
}

TEST_F(AgreementGateTest, AnAgreementAcceptedEarlierIsNotAskedAgain)
{
    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    // Clears the first start from memory, so the second can know of the acceptance only from the
    // file.
    DeleteAllWindows();
    app().ReleaseData();

    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    // The one window is the first start's agreement; asking again would make it 2.
    EXPECT_EQ(responder->SeenWindows().size(), 1);
}

TEST_F(AgreementGateTest, OnlyExactlyTrueCountsAsAccepted)
{
    QDir().mkpath(folders->AppDataFolder());
    QFile file(SettingsFile("Tavrin AppData.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Spelled with a small t, where the program itself writes True. The agreement must then be
    // asked for as if it had not been accepted.
    file.write("FormatVersion,1.0\nAcceptedEULA,true\n");
    file.close();
    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    // One window means the question was put; had the value counted as accepted there would be
    // none.
    EXPECT_EQ(responder->SeenWindows().size(), 1);
}

}  // namespace

namespace {

class UnreadableSettingsTest : public AppFixture {};

// A settings file that cannot be read ends start-up with a message that
// names it with the system's reason, and nothing is written in its place.
TEST_F(UnreadableSettingsTest, ASettingsFileThatCannotBeReadIsToldByItsName)
{
    QDir().mkpath(folders->AppDataFolder());
    const QString prefs = QDir(folders->AppDataFolder()).filePath(QStringLiteral("Tavrin Prefs.txt"));
    QFile file(prefs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("FormatVersion,1.0\n");
    file.close();
    responder->ThenPress(QStringLiteral("Button1"));
    {
        // The lock lasts for this block only, so the test can read the file again below.
        const NoReadPermission locked(prefs);
        EXPECT_EQ(Start(), 0);
    }
    EXPECT_FALSE(started);
    ASSERT_EQ(responder->SeenWindows().size(), 1);
    EXPECT_EQ(responder->SeenWindows()[0].Message,
              QStringLiteral("Error with preferences\nThe file \"%1\" could not be read: Permission denied.").arg(prefs));
    // The contents are as the test wrote them. Defaults put in place of the unreadable file would
    // show here as further lines.
    EXPECT_EQ(ReadFile(prefs), QByteArray("FormatVersion,1.0\n"));
}

}  // namespace
