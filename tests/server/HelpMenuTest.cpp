/*
 * Chooses items of the Help menu by name, as a user would, and checks what the user is told and
 * what gets opened. A loopback server plays the product server, a probe plays the ping that comes
 * before a request, a responder presses the buttons of messages and records their text, and a fake
 * opener records addresses instead of starting a viewer. Replies and button presses have to be
 * queued before the item is chosen, since the choice runs through to its end. The server, probe
 * and responder keep totals over a whole test, so loops compare with running sums or with the part
 * added since the last round.
 */
#include "app/App.h"
#include "data/ConfigurationClass.h"
#include "app/DesktopDocumentOpener.h"
#include "widgets/Menu.h"
#include "dialogs/HTMLViewerWindow.h"
#include "data/ProductServerAnswer.h"
#include "data/ReferenceHelperClass.h"
#include "server/SendUserMessageWindow.h"
#include "data/HTTPSocketClient.h"
#include "data/ServerExchangeGate.h"
#include "server/UserExchange.h"
#include "support/AppFixture.h"
#include "support/LoopbackHTTPServer.h"
#include "support/QtPrinters.h"
#include "support/NotOrdinaryFiles.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTextBrowser>
#include <QUrl>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// Records what would have been opened instead of opening it.
class FakeDocumentOpener : public DocumentOpener {
public:
    QList<QUrl> Opened;
    // False: the system has nothing to open it with.
    bool Opens = true;
    // The address is recorded even when opening is to fail, so a test can check both what was
    // tried and how the failure was told.
    bool Open(const QUrl& url) override
    {
        Opened.append(url);
        return Opens;
    }
};

class HelpMenuTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        InitSettings();
        // The temporary folder lies below the fixture's own root, so the copies of the manual stay
        // out of the real one.
        app().SetTmpFolder(QDir(folders->TempRoot()).filePath(app().BundleID()));
        QDir().mkpath(app().TmpFolder());
        UseProductServerAt(server.Port());
        app().ReferenceHelper()->CheckReferenceFiles();
        auto owner = std::make_unique<FakeDocumentOpener>();
        // The application takes ownership of the opener. The raw pointer kept here is good only
        // until TearDown puts another opener in its place.
        opener = owner.get();
        app().SetDocumentOpener(std::move(owner));
        probe->Reachable = true;
    }
    void TearDown() override
    {
        // The usual opener goes back in before the base class tears down; the opener member must
        // not be used after this.
        app().SetDocumentOpener(std::make_unique<DesktopDocumentOpener>());
        AppFixture::TearDown();
    }
    // Chooses the item as the user would; true when a handler took it.
    static bool Choose(const char* item) { return Menu::Instance().Route(QString::fromLatin1(item)); }
    QString TemporaryGuide() const { return QDir(app().TmpFolder()).filePath(QStringLiteral("Tavrin User Manual.pdf")); }

    LoopbackHTTPServer server;
    FakeDocumentOpener* opener = nullptr;
};

// The installed version is 1.0.0, and a different answer counts as not up to date whether it is
// higher, as 1.2.0, or lower, as 0.9.0. Numbers sent as texts are read like numbers. An answer
// without one of the three members ends in a message of its own.
TEST_F(HelpMenuTest, CheckForUpdateTellsEveryOutcomeInOneModalMessage)
{
    struct Case {
        const char* name;
        bool reachable;
        // Empty when the ping already fails and no request may follow.
        std::optional<LoopbackHTTPServer::Reply> reply;
        QString message;
    } cases[] = {
        {"host not answering", false, std::nullopt, QStringLiteral("Cannot reach update server.")},
        {"failed exchange", true, LoopbackHTTPServer::Hangup(),
         QStringLiteral("Error with getting current application version from server.\n"
                        "The connection closed before the answer ended.")},
        {"no answer object", true, LoopbackHTTPServer::Answer("Bad Gateway", 502),
         QStringLiteral("Error with getting current application version from server.\n"
                        "The answer could not be read: it is not one JSON object.")},
        {"the same version", true,
         LoopbackHTTPServer::Answer(R"({"CurrentMajorVersion":1,"CurrentMinorVersion":0,"currentBuildVersion":0})"),
         QStringLiteral("You are up to date!\n\nThe newest version of Tavrin on Linux is 1.0.0.")},
        {"an older version", true,
         LoopbackHTTPServer::Answer(R"({"CurrentMajorVersion":0,"CurrentMinorVersion":9,"currentBuildVersion":0})"),
         QStringLiteral("You are not up to date!\n\nThe newest version of Tavrin on Linux is 0.9.0 and your installed "
                        "version is 1.0.0.  Please update your application.")},
        {"numbers as texts", true,
         LoopbackHTTPServer::Answer(R"({"CurrentMajorVersion":"1","CurrentMinorVersion":"2","currentBuildVersion":"0"})"),
         QStringLiteral("You are not up to date!\n\nThe newest version of Tavrin on Linux is 1.2.0 and your installed "
                        "version is 1.0.0.  Please update your application.")},
        {"an answer without a version member", true,
         LoopbackHTTPServer::Answer(R"({"CurrentMajorVersion":3,"CurrentMinorVersion":1})"),
         QStringLiteral("The server's answer could not be read.")},
    };
    qsizetype requests = 0;
    for (const Case& c : cases) {
        probe->Reachable = c.reachable;
        if (c.reply) server.Then(*c.reply);
        responder->ThenPress(QStringLiteral("OK"));
        // Messages pile up over the cases. Taking those after this mark and comparing them with a
        // list of one shows that the case gave exactly one message.
        const qsizetype seen = responder->SeenMessages().size();
        EXPECT_TRUE(Choose("HelpCheckforUpdate")) << c.name;
        EXPECT_EQ(responder->SeenMessages().mid(seen), QStringList{c.message}) << c.name;
        // Six of the seven cases queue a reply, so the server has seen 6 requests at the end,
        // while the probe was asked 7 times.
        if (c.reply) ++requests;
        EXPECT_EQ(server.RequestCount(), requests) << c.name << ": no request when the host does not answer";
    }
    EXPECT_EQ(probe->Asked.size(), qsizetype(std::size(cases)));
    EXPECT_EQ(probe->Asked.first(), u"127.0.0.1");
}

// Each way the exchange can fail is told as what it was, below the
// command's own message, from a server on this computer.
TEST_F(HelpMenuTest, CheckForUpdateSaysWhichFailureItWas)
{
    // Port 0 lets the system pick a free port. The listener closes at the end of the block, so a
    // connection to that number is then refused.
    quint16 closedPort = 0;
    {
        QTcpServer listener;
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
        closedPort = listener.serverPort();
    }
    const QString dataFolder = app().AppDataFolder();
    struct Case {
        const char* Name;
        // Empty when the exchange ends before a request reaches this server, as with a refused
        // connection or an address without a port.
        std::optional<LoopbackHTTPServer::Reply> Reply;
        // Changes one setting or state for the case, after the common ones have been put back.
        std::function<void()> Arrange;
        QString Reason;
    };
    // Returns a function that sets the value later, when the loop reaches the case. It copies key
    // and value, as it is called after configure has returned.
    auto configure = [](const char* key, const QString& value) {
        return [key, value] { app().Configurations()->SetValue(QString::fromLatin1(key), value); };
    };
    // The sizes matter in two of the raw replies. One promises 40 bytes and sends 23 before it
    // closes. The other wraps MaximumAnswerBytes letters in 8 bytes of JSON, which puts the body 8
    // bytes over the limit, and it gives no Content-Length that could announce this.
    const Case cases[] = {
        {"a hang-up", LoopbackHTTPServer::Hangup(), nullptr,
         QStringLiteral("The connection closed before the answer ended.")},
        {"cut short inside the headers", LoopbackHTTPServer::Raw("HTTP/1.0 200 OK\r\nContent-Le"), nullptr,
         QStringLiteral("The connection closed before the answer ended.")},
        {"shorter than its Content-Length",
         LoopbackHTTPServer::Raw("HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\n{\"CurrentMajorVersion\":"), nullptr,
         QStringLiteral("The connection closed before the answer ended.")},
        {"silence", LoopbackHTTPServer::Silent(), configure("ProductServerRequestTimeout", QStringLiteral("1")),
         QStringLiteral("The request timed out after 1 second.")},
        {"larger than the program reads",
         LoopbackHTTPServer::Raw("HTTP/1.0 200 OK\r\n\r\n{\"x\":\"" + QByteArray(HTTPSocketClient::MaximumAnswerBytes, 'a')
                                 + "\"}"),
         nullptr, QStringLiteral("The answer is larger than the program reads (16 MB).")},
        {"a list", LoopbackHTTPServer::Answer("[1,0,0]"), nullptr,
         QStringLiteral("The answer could not be read: it is not one JSON object.")},
        {"an empty body", LoopbackHTTPServer::Answer(""), nullptr,
         QStringLiteral("The answer could not be read: it is not one JSON object.")},
        {"a refused connection", std::nullopt, configure("ProductServerPort", QString::number(closedPort)),
         QStringLiteral("The server refused the connection.")},
        {"no port", std::nullopt, configure("ProductServerPort", QString()),
         QStringLiteral("The server's address \"127.0.0.1:\" names no host or no port.")},
        {"a port beyond the range", std::nullopt, configure("ProductServerPort", QStringLiteral("70000")),
         QStringLiteral("The server's address \"127.0.0.1:70000\" names no host or no port.")},
        {"no time", std::nullopt, configure("ProductServerRequestTimeout", QStringLiteral("0")),
         QStringLiteral("The time-out for the server, 0 seconds, leaves no time for an answer.")},
        {"an answer file that cannot be written", LoopbackHTTPServer::Answer("{}"),
         [&] { app().SetAppDataFolder(QDir(dataFolder).filePath(QStringLiteral("gone"))); },
         QStringLiteral("The answer could not be written to \"%1/gone/QueryResult.tmp\": No such file or directory.")
             .arg(dataFolder)},
        {"the program ending", std::nullopt, [] { app().StopChecks(); },
         QStringLiteral("The program is ending.")},
    };
    qsizetype requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // These three calls undo what an earlier case arranged: the server's address, the
        // application data folder and the stopped checks. They must come before Arrange, or they
        // would wipe out its change.
        UseProductServerAt(server.Port());
        app().SetAppDataFolder(dataFolder);
        app().AllowChecks();
        if (c.Arrange) c.Arrange();
        if (c.Reply) server.Then(*c.Reply);
        responder->ThenPress(QStringLiteral("OK"));
        const qsizetype seen = responder->SeenMessages().size();
        EXPECT_TRUE(Choose("HelpCheckforUpdate"));
        // The first line is the same for each failure and the reason follows on the second, so a
        // case states the reason alone.
        EXPECT_EQ(responder->SeenMessages().mid(seen),
                  QStringList{QStringLiteral("Error with getting current application version from server.\n") + c.Reason});
        // Eight of the thirteen cases reach the server, the one with the unwritable answer file
        // among them, because that failure comes after the answer.
        if (c.Reply) ++requests;
        EXPECT_EQ(server.RequestCount(), requests) << "only a usable address is asked";
    }
    // The last case leaves the checks stopped, so they are allowed again before the fixture tears
    // down.
    app().SetAppDataFolder(dataFolder);
    app().AllowChecks();
}

// The ping before the user's exchange with the product server holds the
// user-interface thread: the wait cursor shows while it runs, and goes after.
TEST_F(HelpMenuTest, ThePingsOnTheInterfaceThreadShowTheWaitCursor)
{
    // With the host out of reach each command ends after its ping, and no reply has to be queued.
    probe->Reachable = false;
    QList<std::optional<Qt::CursorShape>> seen;
    // Runs in the middle of the ping, the one moment at which the wait cursor can be seen.
    // overrideCursor() gives null when no cursor is set, which is recorded as an empty entry.
    probe->WhileAsked = [&seen] {
        const QCursor* cursor = QApplication::overrideCursor();
        seen.append(cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt);
    };
    const std::pair<const char*, std::function<void()>> pings[] = {
        {"Check for Update", [] { EXPECT_TRUE(Choose("HelpCheckforUpdate")); }},
        {"an error nothing caught", [] { EXPECT_TRUE(app().Event_UnhandledException(std::runtime_error("lost"))); }},
    };
    for (const auto& [name, ping] : pings) {
        SCOPED_TRACE(name);
        seen.clear();
        responder->ThenPress(QStringLiteral("OK"));
        ping();
        // A list of one entry shows two things: the command pinged once, and the wait cursor was
        // up while it did.
        EXPECT_EQ(seen, QList<std::optional<Qt::CursorShape>>{Qt::WaitCursor});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "restored";
    }
    EXPECT_EQ(probe->Asked.size(), 2);
    // The callback refers to the local list above and must not outlive it.
    probe->WhileAsked = nullptr;
}

// Chosen while an exchange of the user's is under way (the File menu opens
// during its wait), Check for Update is refused instead of failing at once.
TEST_F(HelpMenuTest, CheckForUpdateWhileAnotherExchangeOfTheUsersIsUnderWayIsRefused)
{
    responder->ThenPress(QStringLiteral("OK"));
    {
        // Holding a turn stands for the other exchange. It ends with the block, so the gate is
        // free again before the checks below.
        const ServerExchangeGate::Turn turn;
        // The refusal still counts as handled: the item's handler took the choice and answered it
        // with a message.
        EXPECT_TRUE(Choose("HelpCheckforUpdate"));
    }
    EXPECT_EQ(responder->SeenMessages(), QStringList{UserExchange::UnderWayMessage()});
    EXPECT_TRUE(probe->Asked.isEmpty()) << "not even a ping";
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(HelpMenuTest, AVersionAnswerWithoutAMemberIsAnErrorNotAMessage)
{
    server.Then(LoopbackHTTPServer::Answer(R"({"CurrentMajorVersion":3,"CurrentMinorVersion":1})"));
    bool failed = true;
    // The starting values differ from the answer's, so a written number can be told from an
    // untouched one: 0 becomes 3 and 0 becomes 1, while build keeps its 9.
    std::int32_t major = 0, minor = 0, build = 9;
    // Called directly rather than through the menu, where the same answer ends in a message and
    // the error cannot be seen.
    EXPECT_THROW(app().DoCheckforAppUpdate(failed, major, minor, build), ProductServerAnswer::MissingMemberError);
    // What was read before the missing member stays set; failed keeps its value.
    EXPECT_EQ(major, 3);
    EXPECT_EQ(minor, 1);
    EXPECT_EQ(build, 9);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(responder->SeenMessages().isEmpty());
}

TEST_F(HelpMenuTest, UsersManualOpensAFreshCopyInTheTemporaryFolder)
{
    // An old copy with other contents lies in the way, so the comparison below holds only if the
    // command replaced it.
    QFile stale(TemporaryGuide());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("an old copy");
    stale.close();

    EXPECT_TRUE(Choose("HelpUsersManual"));
    EXPECT_EQ(opener->Opened, QList<QUrl>{QUrl::fromLocalFile(TemporaryGuide())});
    // Compared with the installed manual byte by byte; the look at "%PDF" then rules out that both
    // are empty.
    EXPECT_EQ(ReadFile(TemporaryGuide()), ReadFile(app().ReferenceHelper()->GetUserManual()));
    EXPECT_TRUE(ReadFile(TemporaryGuide()).startsWith("%PDF"));
    EXPECT_TRUE(responder->SeenMessages().isEmpty());
}

TEST_F(HelpMenuTest, AGuideThatNoViewerOpensIsToldWithThePathOfItsCopy)
{
    // The copy is made before the opener is asked, so it is still there for the user to open by
    // hand.
    opener->Opens = false;
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([] { EXPECT_TRUE(Choose("HelpUsersManual")); });
    EXPECT_EQ(opener->Opened, QList<QUrl>{QUrl::fromLocalFile(TemporaryGuide())});
    EXPECT_EQ(responder->SeenMessages(),
              QStringList{QStringLiteral("Cannot open User Manual.  Open the copy at \"%1\" with a PDF viewer.")
                              .arg(TemporaryGuide())});
    EXPECT_EQ(ReadFile(TemporaryGuide()), ReadFile(app().ReferenceHelper()->GetUserManual())) << "the copy is there";
}

TEST_F(HelpMenuTest, AMissingUserManualIsToldInASheetAndTheOldCopyIsGone)
{
    // An empty file is enough here, as only its existence is tested at the end.
    QFile stale(TemporaryGuide());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    // With the source gone no new copy can be made. The old one must go all the same, or an
    // outdated manual would stay behind.
    ASSERT_TRUE(QFile::remove(app().ReferenceHelper()->GetUserManual()));
    responder->ThenPress(QStringLiteral("OK"));
    EXPECT_TRUE(Choose("HelpUsersManual"));
    EXPECT_EQ(responder->SeenMessages(), QStringList{"Cannot find User Manual\nNo such file or directory"});
    EXPECT_FALSE(QFileInfo::exists(TemporaryGuide()));

    // No reference folder known at all.
    app().ReferenceHelper()->manualFilesFolder.clear();
    responder->ThenPress(QStringLiteral("OK"));
    EXPECT_TRUE(Choose("HelpUsersManual"));
    EXPECT_EQ(responder->SeenMessages().size(), 2);
    EXPECT_TRUE(opener->Opened.isEmpty());
}

// A reference document a user replaced by a named pipe is never waited on:
// the guide and the agreement are refused at once, saying why.
TEST_F(HelpMenuTest, AReferenceDocumentReplacedByAPipeIsRefusedAtOnceSayingWhy)
{
    // Both paths are taken while the documents are still ordinary files, before the loop replaces
    // them.
    const QString agreement = app().ReferenceHelper()->AgreementFile();
    const QString guide = app().ReferenceHelper()->GetUserManual();
    for (const QString& document : {agreement, guide}) {
        ASSERT_TRUE(QFile::remove(document));
        // A fatal failure inside a helper only leaves the helper, so the macro is needed to stop
        // the test as well.
        ASSERT_NO_FATAL_FAILURE(MakePipe(document));
    }
    // Opening a pipe to read normally blocks until a writer comes. The releaser frees such a wait
    // and counts it, so a regression shows as a changed count and not as a test that hangs.
    const PipeReleaser releaser({agreement, guide});
    const QString notOrdinary = QStringLiteral("\nThe file \"%1\" is not an ordinary file.");
    const std::pair<const char*, QString> items[] = {
        {"HelpUsersManual", QStringLiteral("Cannot find User Manual") + notOrdinary.arg(guide)},
        {"HelpEndUserLicenseAgreement",
         QStringLiteral("The End User License Agreement could not be opened.") + notOrdinary.arg(agreement)},
    };
    for (const auto& [item, message] : items) {
        SCOPED_TRACE(item);
        responder->ThenPress(QStringLiteral("OK"));
        const qsizetype seen = responder->SeenMessages().size();
        // The count before the choice; an equal count afterwards means that nothing had to be
        // freed from the pipe.
        const int released = releaser.Released();
        RunInEventLoop([item] { EXPECT_TRUE(Choose(item)); });
        EXPECT_EQ(releaser.Released(), released) << "refused at once, never waiting on the pipe";
        EXPECT_EQ(responder->SeenMessages().mid(seen), QStringList{message});
    }
    EXPECT_TRUE(opener->Opened.isEmpty());
    EXPECT_TRUE(OpenWindows<HTMLViewerWindow>().isEmpty());
}

TEST_F(HelpMenuTest, WebSiteAndAgreementItems)
{
    EXPECT_TRUE(Choose("HelpWebSite"));
    EXPECT_EQ(opener->Opened, QList<QUrl>{QUrl(QStringLiteral("http://www.kelvane.com"))});

    EXPECT_TRUE(Choose("HelpEndUserLicenseAgreement"));
    // The agreement is shown in the program's own window, while the web site goes to the opener.
    const QList<HTMLViewerWindow*> viewers = OpenWindows<HTMLViewerWindow>();
    ASSERT_EQ(viewers.size(), 1);
    EXPECT_EQ(viewers[0]->windowTitle(), u"End User License Agreement");
    EXPECT_TRUE(viewers[0]->findChild<QTextBrowser*>()->toPlainText().contains(u"License"));
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
}

TEST_F(HelpMenuTest, EachFeedbackItemOpensANewFormInItsMode)
{
    const std::pair<const char*, const char*> items[] = {{"HelpSubmitaProblemReport", "Problem Report"},
                                                          {"HelpSubmitaFeatureRequest", "Feature Request"},
                                                          {"HelpSubmitaComment", "Comment"}};
    // Collects the modes the forms should have, for comparison with those of the forms found on
    // screen.
    QStringList modes;
    for (const auto& [item, mode] : items) {
        EXPECT_TRUE(Choose(item)) << item;
        modes.append(QString::fromLatin1(mode));
    }
    // Guarded pointers turn null if a form is destroyed elsewhere, and deleting null at the end
    // does no harm.
    QList<QPointer<SendUserMessageWindow>> forms;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<SendUserMessageWindow*>(window); form && form->isVisible()) forms.append(form);
    QStringList opened;
    for (const auto& form : forms) {
        opened.append(form->mode);
        EXPECT_EQ(form->windowTitle(), SendUserMessageWindow::TitleFor(form->mode));
    }
    // Top-level widgets come in no promised order, so both lists are sorted before they are
    // compared. Equal lists also mean that there is one form for each item and no more.
    opened.sort();
    modes.sort();
    EXPECT_EQ(opened, modes);
    EXPECT_EQ(server.RequestCount(), 0) << "nothing is sent before Send";
    // The forms are closed by deletion, so they do not remain among the top-level windows that
    // later tests search.
    for (const auto& form : forms) delete form.data();
}

}  // namespace
