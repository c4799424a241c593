#include "app/App.h"
#include "data/ApplicationDataClass.h"
#include "widgets/Menu.h"
#include "data/ConfigurationClass.h"
#include "data/PreferenceClass.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "base/JSONHelperClass.h"
#include "data/CheckAppUpdateThreadClass.h"
#include "data/CheckEULAUpdateThreadClass.h"
#include "data/CheckParametersUpdateThreadClass.h"
#include "data/ReferenceHelperClass.h"
#include "support/AppFixture.h"
#include "support/LoopbackHTTPServer.h"
#include "support/QtPrinters.h"
#include "support/QueuedInput.h"
#include "support/ThreadSignal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>
#include <memory>

namespace {

constexpr const char* SameAgreement = "same agreement";

QByteArray VersionAnswer(const char* major, const char* minor, const char* build)
{
    return QByteArray(R"({"CurrentMajorVersion":)") + major + R"(,"CurrentMinorVersion":)" + minor
        + R"(,"currentBuildVersion":)" + build + "}";
}

QByteArray ChecksumAnswer(const QString& checksum)
{
    return QStringLiteral(R"({"Checksum":"%1","Region":"United States","EULAID":"7","PayloadFormat":"1.0"})")
        .arg(checksum)
        .toUtf8();
}

class LaunchChainTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        InitSettings();
        UseProductServerAt(server.Port());
        app().ReferenceHelper()->CheckReferenceFiles();
        app().ApplicationData()->SetValue(QStringLiteral("p5"), QString::fromLatin1(SameAgreement));
        probe->Reachable = true;
    }
    void TearDown() override
    {
        // A thread still running would outlive the objects it uses.
        WaitForChain();
        AppFixture::TearDown();
    }

    // Lets the user-interface thread answer the checks' messages until the
    // thread tells it has ended; its end makes what it stored visible here.
    static bool WaitFor(QThread* thread)
    {
        if (!thread) return true;
        QEventLoop loop;
        QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
        bool expired = false;
        QTimer::singleShot(20000, &loop, [&] {
            expired = true;
            loop.quit();
        });
        // Its end is told after the connection, or was before this look.
        if (!thread->isFinished() && thread->isRunning()) loop.exec();
        return !expired && thread->wait(5000);
    }
    // Each link is made by the one before it, so the links are waited for in order.
    void WaitForChain()
    {
        ASSERT_TRUE(WaitFor(app().CheckParametersUpdateThread()));
        ASSERT_TRUE(WaitFor(app().CheckAppUpdateThread()));
        ASSERT_TRUE(WaitFor(app().CheckEULAUpdateThread()));
    }
    void RunChain()
    {
        app().DoCheckforParametersUpdateAuto();
        WaitForChain();
    }
    QStringList Commands() const
    {
        QStringList commands;
        for (qsizetype i = 0; i < server.RequestCount(); ++i) {
            const std::optional<RecordDictionary> body = JSONHelperClass().parse(QByteArrayView(server.Body(i)));
            commands.append(body ? body->Value(QStringLiteral("command")).toString() : QStringLiteral("?"));
        }
        return commands;
    }
    static QString NotUpToDate(const char* server)
    {
        return QStringLiteral("You are not up to date!\n\nThe newest version of Tavrin on Linux is %1 and your "
                              "installed version is 1.0.0.  Please update your application.")
            .arg(QString::fromLatin1(server));
    }

    LoopbackHTTPServer server;
};

TEST_F(LaunchChainTest, TheVersionCheckTellsOnlyADifferentVersionAndThenStartsTheAgreementCheck)
{
    struct Case {
        const char* major;
        const char* minor;
        const char* build;
        const char* shown;  // null: no message
    } cases[] = {
        {"1", "0", "0", nullptr},
        {"1", "0", "1", "1.0.1"},
        {"0", "9", "0", "0.9.0"},  // text, not order: an older server is told too
        {"2", "10", "0", "2.10.0"},
        {R"("1")", R"("0")", R"("1")", "1.0.1"},  // numbers sent as texts of digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << "." << c.build);
        const qsizetype before = server.RequestCount();
        server.Then(LoopbackHTTPServer::Answer(VersionAnswer(c.major, c.minor, c.build)));
        server.Then(LoopbackHTTPServer::Answer(ChecksumAnswer(QString::fromLatin1(SameAgreement))));
        const qsizetype shownBefore = responder->SeenMessages().size();
        if (c.shown) {
            responder->Then([this, before](QDialog& window) {
                // The agreement check waits for the user.
                EXPECT_EQ(server.RequestCount(), before + 1);
                ScriptedDialogResponder::Press(window, QStringLiteral("OK"));
            });
        }
        app().DoCheckforAppUpdateAuto();
        WaitForChain();

        const QStringList seen = responder->SeenMessages().mid(shownBefore);
        EXPECT_EQ(seen, c.shown ? QStringList{NotUpToDate(c.shown)} : QStringList());
        EXPECT_EQ(server.RequestCount(), before + 2);
        EXPECT_EQ(Commands().mid(before),
                  QStringList({"GetCurrentApplicationVersion", "GetCurrentEULAPayloadChecksum"}));
        EXPECT_TRUE(app().CheckAppUpdateThread()->Finished);
        EXPECT_TRUE(app().CheckEULAUpdateThread()->Finished);
    }
    EXPECT_EQ(server.Body(0), R"({"command":"GetCurrentApplicationVersion","Name":"Tavrin","Platform":"Linux"})");
}

TEST_F(LaunchChainTest, AutoCheckOnLaunchRunsTheWholeChainOnlyForExactlyTrue)
{
    for (const char* setting : {"False", "true", ""}) {
        SCOPED_TRACE(setting);
        app().Preferences()->SetValue(QStringLiteral("AutoCheckUpdateOnLaunch"), QString::fromLatin1(setting));
        RunChain();
        ASSERT_NE(app().CheckParametersUpdateThread(), nullptr);
        EXPECT_TRUE(app().CheckParametersUpdateThread()->Finished);
        EXPECT_EQ(app().CheckAppUpdateThread(), nullptr);
        EXPECT_EQ(app().CheckEULAUpdateThread(), nullptr);
        EXPECT_EQ(server.RequestCount(), 0);
    }

    // The whole chain, ending in an installed agreement, all on background threads.
    const QByteArray html = "<html><body>Newer agreement</body></html>";
    const QString payload = QString::fromLatin1(html.toBase64());
    const QString checksum =
        QString::fromLatin1(QCryptographicHash::hash(payload.toLatin1(), QCryptographicHash::Md5).toHex().toUpper());
    app().Preferences()->SetValue(QStringLiteral("AutoCheckUpdateOnLaunch"), QStringLiteral("True"));
    server.Then(LoopbackHTTPServer::Answer(VersionAnswer("1", "0", "0")));
    server.Then(LoopbackHTTPServer::Answer(ChecksumAnswer(checksum)));
    server.Then(LoopbackHTTPServer::Answer(QStringLiteral(R"({"Payload":"%1"})").arg(payload).toUtf8()));
    RunChain();
    EXPECT_EQ(Commands(), QStringList({"GetCurrentApplicationVersion", "GetCurrentEULAPayloadChecksum",
                                       "GetCurrentEULAPayloadbyID"}));
    QFile agreement(QDir(app().ReferenceHelper()->agreementFilesFolder).filePath(QStringLiteral("EULA.html")));
    ASSERT_TRUE(agreement.open(QIODevice::ReadOnly));
    EXPECT_EQ(agreement.readAll(), html + "\n");
    EXPECT_EQ(app().ApplicationData()->GetAppDataString(QStringLiteral("p5")), checksum);
    EXPECT_FALSE(app().ApplicationData()->GetAppDataBoolean(QStringLiteral("AcceptedEULA")));
    for (BaseThreadClass* thread : std::initializer_list<BaseThreadClass*>{
             app().CheckParametersUpdateThread(), app().CheckAppUpdateThread(), app().CheckEULAUpdateThread()})
        EXPECT_TRUE(thread->Finished);
    EXPECT_TRUE(responder->SeenMessages().isEmpty());
}

TEST_F(LaunchChainTest, AFailedVersionExchangeOrAnUnreachableHostStillStartsTheAgreementCheck)
{
    server.Then(LoopbackHTTPServer::Hangup());
    server.Then(LoopbackHTTPServer::Answer(ChecksumAnswer(QString::fromLatin1(SameAgreement))));
    RunChain();
    EXPECT_EQ(Commands(), QStringList({"GetCurrentApplicationVersion", "GetCurrentEULAPayloadChecksum"}));
    EXPECT_TRUE(app().CheckAppUpdateThread()->Finished);
    EXPECT_TRUE(responder->SeenMessages().isEmpty()) << "the background check fails silently";

    // The version check pings again and sends nothing when the host is gone.
    probe->Reachable = false;
    server.Then(LoopbackHTTPServer::Answer(ChecksumAnswer(QString::fromLatin1(SameAgreement))));
    app().DoCheckforAppUpdateAuto();
    WaitForChain();
    EXPECT_EQ(Commands().mid(2), QStringList({"GetCurrentEULAPayloadChecksum"}));
    // The first link's ping, then each version check's.
    EXPECT_EQ(probe->Asked, QStringList({"127.0.0.1", "127.0.0.1", "127.0.0.1"}));
    EXPECT_TRUE(app().CheckAppUpdateThread()->Finished);
    EXPECT_TRUE(app().CheckEULAUpdateThread()->Finished);
}

TEST_F(LaunchChainTest, AnAnswerWithoutAVersionMemberEndsTheChainForTheRun)
{
    server.Then(LoopbackHTTPServer::Answer(R"({"CurrentMajorVersion":2,"CurrentMinorVersion":0})"));
    RunChain();
    EXPECT_EQ(server.RequestCount(), 1);
    ASSERT_NE(app().CheckAppUpdateThread(), nullptr);
    EXPECT_FALSE(app().CheckAppUpdateThread()->Finished);
    EXPECT_EQ(app().CheckEULAUpdateThread(), nullptr);
    EXPECT_TRUE(responder->SeenMessages().isEmpty());

    // Not started again in this run.
    app().DoCheckforAppUpdateAuto();
    ASSERT_TRUE(WaitFor(app().CheckAppUpdateThread()));
    EXPECT_EQ(server.RequestCount(), 1);
}

TEST_F(LaunchChainTest, AStarterLeavesARunningCheckAloneAndRunsTheSameThreadAgainLater)
{
    app().Configurations()->SetValue(QStringLiteral("ProductServerRequestTimeout"), QStringLiteral("1"));
    server.Then(LoopbackHTTPServer::Silent());
    app().DoCheckForEULAUpdateAuto();
    CheckEULAUpdateThreadClass* const thread = app().CheckEULAUpdateThread();
    ASSERT_TRUE(server.WaitForRequests(1, 5000));
    EXPECT_FALSE(thread->Finished);
    app().DoCheckForEULAUpdateAuto();
    ASSERT_TRUE(WaitFor(thread));
    EXPECT_TRUE(thread->Finished) << "no answer ends the check normally";
    EXPECT_EQ(server.RequestCount(), 1) << "the second call started nothing";

    server.Then(LoopbackHTTPServer::Answer(ChecksumAnswer(QString::fromLatin1(SameAgreement))));
    app().DoCheckForEULAUpdateAuto();
    EXPECT_EQ(app().CheckEULAUpdateThread(), thread);
    ASSERT_TRUE(WaitFor(thread));
    EXPECT_EQ(server.RequestCount(), 2);
}

// At shut-down a check waiting for a server that does not answer must not
// outlive what it uses: its exchange fails at once and nothing starts after it.
TEST_F(LaunchChainTest, StoppingTheChecksEndsAWaitingExchangeAndStartsNothingMore)
{
    app().Configurations()->SetValue(QStringLiteral("ProductServerRequestTimeout"), QStringLiteral("30"));
    server.Then(LoopbackHTTPServer::Silent());
    app().DoCheckforAppUpdateAuto();
    QThread* const thread = app().CheckAppUpdateThread();
    ASSERT_TRUE(server.WaitForRequests(1, 5000));
    QElapsedTimer stopping;
    stopping.start();
    app().StopChecks();
    EXPECT_TRUE(thread->isFinished());
    EXPECT_LT(stopping.elapsed(), 3000) << "well before the 30 s time-out";
    EXPECT_EQ(app().CheckEULAUpdateThread(), nullptr) << "no agreement check after the stop";
    app().DoCheckforParametersUpdateAuto();
    EXPECT_EQ(app().CheckParametersUpdateThread(), nullptr);
    EXPECT_EQ(server.RequestCount(), 1);
    app().AllowChecks();
}

// A product server on this thread that takes one request and answers it only
// when told, so the answer can come at a chosen moment, even from inside a
// call that runs on this thread.
class HeldAnswerServer {
public:
    HeldAnswerServer() { server_.listen(QHostAddress::LocalHost, 0); }
    quint16 Port() const { return server_.serverPort(); }
    // True once a request's header block is in.
    bool TakeRequest()
    {
        if (!server_.waitForNewConnection(10000)) return false;
        socket_.reset(server_.nextPendingConnection());
        QByteArray received;
        while (!received.contains("\r\n\r\n")) {
            if (!socket_->waitForReadyRead(10000)) return false;
            received += socket_->readAll();
        }
        return true;
    }
    // Sends the answer, whether or not the client still listens.
    void Answer(const QByteArray& body)
    {
        if (!socket_) return;
        socket_->write("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket_->waitForBytesWritten(5000);
        socket_->disconnectFromHost();
    }

private:
    QTcpServer server_;
    std::unique_ptr<QTcpSocket> socket_;
};

// What ReleaseData found when it released the database helper, by then
// having released the preferences too.
struct AtRelease {
    HeldAnswerServer Server;
    bool Reached = false;
    bool CheckHadEnded = false;
    bool AgreementCheckMade = false;
};

// At the end of the program a version check may be waiting for the server.
// Nothing it uses is released before it has ended, and an answer that comes
// in while the objects are released starts nothing.
TEST_F(LaunchChainTest, ReleasingTheDataFirstEndsACheckWaitingForTheServer)
{
    auto seen = std::make_shared<AtRelease>();
    app().Configurations()->SetValue(QStringLiteral("ProductServerPort"), QString::number(seen->Server.Port()));
    app().Configurations()->SetValue(QStringLiteral("ProductServerRequestTimeout"), QStringLiteral("30"));
    app().SetDatabaseHelper(std::shared_ptr<DatabaseHelperClass>(
        new DatabaseHelperClass(app(), app(), app().Binding()), [seen](DatabaseHelperClass* helper) {
        seen->Reached = true;
        QThread* check = App::Instance().CheckAppUpdateThread();
        seen->CheckHadEnded = check && check->isFinished();
        // The installed version: a check still going on would start the agreement check now.
        seen->Server.Answer(VersionAnswer("1", "0", "0"));
        if (check) check->wait(10000);
        seen->AgreementCheckMade = App::Instance().CheckEULAUpdateThread() != nullptr;
        delete helper;
    }));

    app().DoCheckforAppUpdateAuto();
    ASSERT_TRUE(seen->Server.TakeRequest());
    app().ReleaseData();

    ASSERT_TRUE(seen->Reached);
    EXPECT_TRUE(seen->CheckHadEnded) << "the check had ended before anything was released";
    EXPECT_FALSE(seen->AgreementCheckMade);
    EXPECT_EQ(app().CheckAppUpdateThread(), nullptr) << "an ended check is released too";
}

// Whenever the stop comes, it returns only once no check runs any more,
// including a version check that the first link started meanwhile.
TEST_F(LaunchChainTest, StoppingTheChecksLeavesNoneRunning)
{
    server.Otherwise([](const QByteArray&) { return LoopbackHTTPServer::Silent(); });
    app().Configurations()->SetValue(QStringLiteral("ProductServerRequestTimeout"), QStringLiteral("30"));
    app().Preferences()->SetValue(QStringLiteral("AutoCheckUpdateOnLaunch"), QStringLiteral("True"));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        app().AllowChecks();
        app().DoCheckforParametersUpdateAuto();
        app().StopChecks();
        for (QThread* thread : std::initializer_list<QThread*>{app().CheckParametersUpdateThread(),
                                                              app().CheckAppUpdateThread(),
                                                              app().CheckEULAUpdateThread()})
            EXPECT_TRUE(!thread || !thread->isRunning());
    }
    EXPECT_EQ(app().CheckEULAUpdateThread(), nullptr) << "every exchange failed, so the agreement check came after a stop";
    app().AllowChecks();
}

class LaunchStartupTest : public LaunchChainTest {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Start-up reads the settings from their files.
        WriteProductServerConfigs(server.Port(), 10);
    }
    // Start-up with the agreement accepted; whether the main window was shown.
    bool StartAccepting()
    {
        ThenAcceptAgreement();
        EXPECT_EQ(Start(), 99);
        return started;
    }
};

// The start-up ping runs on the chain's first thread, after the main window
// is shown; a host that does not answer it ends the chain there.
TEST_F(LaunchStartupTest, AHostThatDoesNotAnswerAtStartUpEndsTheChainAtItsFirstLink)
{
    probe->Reachable = false;
    EXPECT_TRUE(StartAccepting());
    ASSERT_NE(app().CheckParametersUpdateThread(), nullptr);
    ASSERT_TRUE(WaitFor(app().CheckParametersUpdateThread()));
    EXPECT_TRUE(app().CheckParametersUpdateThread()->Finished);
    EXPECT_EQ(probe->Asked, QStringList({"127.0.0.1"}));
    EXPECT_EQ(app().CheckAppUpdateThread(), nullptr);
    EXPECT_EQ(app().CheckEULAUpdateThread(), nullptr);
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(LaunchStartupTest, AnAnsweringHostStartsTheChainAfterTheMainWindowIsShown)
{
    probe->Reachable = true;
    server.Then(LoopbackHTTPServer::Answer(VersionAnswer("1", "0", "0")));
    server.Then(LoopbackHTTPServer::Answer(ChecksumAnswer(ReferenceHelperClass::CarriedAgreementChecksum())));
    EXPECT_TRUE(StartAccepting());
    ASSERT_NE(app().CheckParametersUpdateThread(), nullptr);
    WaitForChain();
    EXPECT_EQ(Commands(), QStringList({"GetCurrentApplicationVersion", "GetCurrentEULAPayloadChecksum"}));
    EXPECT_EQ(server.Body(1),
              R"({"command":"GetCurrentEULAPayloadChecksum","ProductName":"Tavrin","Region":"United States"})");
    EXPECT_EQ(responder->SeenWindows().size(), 1) << "only the agreement at start-up";
}

// Right after start the launch-time checks meet a server that keeps them
// waiting. Check for Update, chosen then, goes ahead of them and answers
// within its own time-out, and the File menu opens while it waits: both
// while it waits for its turn and while it waits for its answer.
TEST_F(LaunchStartupTest, CheckForUpdateRightAfterStartAnswersWithinItsOwnTimeOutAndTheMenusOpenMeanwhile)
{
    // Over six times the grace (a second here) and the answer's delay
    // together: a busy machine stays well within it, a user kept waiting for
    // the check's own time-out does not.
    constexpr int timeoutSeconds = 10;
    constexpr int answerDelay = 500;
    WriteProductServerConfigs(server.Port(), timeoutSeconds);
    probe->Reachable = true;
    QMenu* file = nullptr;
    QMenuBar* bar = nullptr;
    auto opened = std::make_shared<ThreadSignal>();
    // Clicks File as the user would; the menu closes again as soon as it is open.
    auto clickFile = [&] { QueuedInput::Click(bar, bar->actionGeometry(file->menuAction()).center()); };
    // The version check's request is left unanswered. The user's is answered
    // a while after its File click was handled, the agreement check's after
    // it at once.
    std::atomic<int> requests {0};
    server.Otherwise([&](const QByteArray&) {
        const int request = ++requests;
        if (request == 1) return LoopbackHTTPServer::Silent();
        if (request > 2)
            return LoopbackHTTPServer::Answer(ChecksumAnswer(ReferenceHelperClass::CarriedAgreementChecksum()));
        QMetaObject::invokeMethod(&app(), clickFile, Qt::QueuedConnection);
        opened->WaitFor(2, std::chrono::seconds(3));
        return LoopbackHTTPServer::Answer(VersionAnswer("1", "0", "0"), 200, answerDelay);
    });
    EXPECT_TRUE(StartAccepting());
    ASSERT_TRUE(server.WaitForRequests(1, 10000)) << "the version check waits for the server";

    file = FileMenu();
    bar = MainWindow::Existing()->menuBar();
    // The menu outlives the test; the connection ends with it.
    const QObject connection;
    QObject::connect(file, &QMenu::aboutToShow, &connection, [&] {
        opened->Raise();
        QTimer::singleShot(0, file, [file] { file->hide(); });
    });
    QElapsedTimer clock;
    qint64 answeredAfter = -1;
    int openedBeforeTheAnswer = -1;
    responder->Then([&](QDialog& window) {
        answeredAfter = clock.elapsed();
        openedBeforeTheAnswer = opened->Count();
        ScriptedDialogResponder::Press(window, QStringLiteral("OK"));
    });
    const qsizetype shownBefore = responder->SeenMessages().size();
    RunInEventLoop([&] {
        // Handled only by a wait that takes input: the one for the turn.
        clickFile();
        clock.start();
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("HelpCheckforUpdate")));
    });
    EXPECT_EQ(responder->SeenMessages().mid(shownBefore),
              QStringList{QStringLiteral("You are up to date!\n\nThe newest version of Tavrin on Linux is 1.0.0.")});
    RecordProperty("AnsweredAfterMs", int(answeredAfter));
    EXPECT_GE(answeredAfter, answerDelay);
    EXPECT_LT(answeredAfter, timeoutSeconds * 1000) << "within its own time-out";
    EXPECT_EQ(openedBeforeTheAnswer, 2) << "File opened in the wait for the turn and in the wait for the answer";
    EXPECT_EQ(Commands().mid(0, 2), QStringList({"GetCurrentApplicationVersion", "GetCurrentApplicationVersion"}));
    // The version check was given up; the agreement check came after the user.
    WaitForChain();
    EXPECT_EQ(Commands(), QStringList({"GetCurrentApplicationVersion", "GetCurrentApplicationVersion",
                                       "GetCurrentEULAPayloadChecksum"}));
}

}  // namespace
