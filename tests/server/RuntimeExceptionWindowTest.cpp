/*
 * Drives the crash alert from a caught exception to its report, with a recording client in place
 * of the network. The fixture hands an exception to the shared alert inside the event loop, where
 * answers queued beforehand on the responder press its buttons; a test then reads the windows the
 * responder saw, the exchanges the client kept and whether an alert still exists. Report and mail
 * texts are read from local windows whose error and figures are set directly. Answers have to be
 * queued before the alert is shown, because the call that shows it comes back after they are used.
 */
#include "app/App.h"
#include "data/ApplicationDataClass.h"
#include "data/PreferenceClass.h"
#include "dialogs/WindowRegistry.h"
#include "data/ProductServerAnswer.h"
#include "server/RecordingProductServer.h"
#include "server/RuntimeExceptionWindow.h"
#include "data/ServerExchangeGate.h"
#include "server/UserExchange.h"
#include "support/AppFixture.h"
#include "support/QtPrinters.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <functional>
#include <stdexcept>
#include <system_error>

namespace CrashTest {
// Has a named namespace because the report prints the qualified class name: in the unnamed
// namespace below, it would not be the plain CrashTest::PumpFault that the tests compare.
struct PumpFault : std::logic_error {
    using std::logic_error::logic_error;
};
}  // namespace CrashTest

namespace {

// Second line of the alert's message, the same whichever error stands before it; one line feed
// separates the two.
const QString Privacy = QStringLiteral(
    "Sending error report will include application and system information, but no personal information.");

class RuntimeExceptionWindowTest : public AppFixture {
protected:
    // GoogleTest builds the fixture anew for each test, so the list of exchanges starts empty;
    // within one test it keeps growing until the test clears it.
    RecordingProductServer server;

    // Shows the alert for the exception, the user answering with the steps
    // already prepared; every alert talks to the recording server.
    void ShowError(const std::exception& error)
    {
        RuntimeExceptionWindow* window = RuntimeExceptionWindow::Instance();
        // Replaced before the alert runs, since Send is pressed while ShowError is still at work.
        window->client = &server;
        RunInEventLoop([&] { window->ShowError(error); });
    }
    // The alert's text lines of a report built for this exception.
    QStringList ReportLines(const std::exception& error, const std::function<RuntimeFigures()>& figures = nullptr)
    {
        // A window for this call alone, destroyed on return: building the text needs just the
        // error and the figures.
        RuntimeExceptionWindow window(WindowRegistry<RuntimeExceptionWindow>::Registered());
        window.error = ExceptionDetails::Of(error);
        // Without a function the window keeps its own source of figures, which counts the
        // program's real objects; the object count test relies on that.
        if (figures) window.figures = figures;
        // split keeps empty parts, so a text that ends in two line feeds gives two empty last
        // elements, and the tests count on them.
        return window.ExceptionReportText().split(u'\n');
    }
    // Figures with known values: 1024 bytes in use and objects with IDs from 100 up, two
    // references each. Objects(2) therefore lists 100 and 101.
    static std::function<RuntimeFigures()> Objects(int count)
    {
        // The count is captured by value because the returned function runs after this call has
        // ended.
        return [count] {
            RuntimeFigures figures;
            figures.MemoryInUse = 1024;
            for (int i = 0; i < count; ++i) figures.Objects.append({100 + i, QStringLiteral("PumpClass"), 2});
            return figures;
        };
    }
};

TEST_F(RuntimeExceptionWindowTest, Design)
{
    RuntimeExceptionWindow window(WindowRegistry<RuntimeExceptionWindow>::Registered());
    EXPECT_EQ(window.windowTitle(), u"Alert");
    EXPECT_EQ(window.size(), QSize(360, 125));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(window.Message()->geometry(), QRect(20, 19, 320, 46));
    // This text stands in the window until ShowError puts the error there.
    EXPECT_EQ(window.Message()->text(), u"Label:");
    // Both buttons keep 20 pixels to the edges: No starts at 20, Send ends at 280 + 60 = 340 of
    // 360, and both end at 85 + 20 = 105 of 125.
    EXPECT_EQ(window.Cancel()->geometry(), QRect(20, 85, 60, 20));
    EXPECT_EQ(window.Cancel()->text(), u"No");
    EXPECT_EQ(window.OK()->geometry(), QRect(280, 85, 60, 20));
    EXPECT_EQ(window.OK()->text(), u"Send");
    // Return therefore presses Send, while Escape means No, as a later test shows.
    EXPECT_TRUE(window.OK()->isDefault());
    EXPECT_FALSE(window.Cancel()->isDefault());
    for (QWidget* control : std::initializer_list<QWidget*>{window.Message(), window.Cancel(), window.OK()})
        EXPECT_EQ(control->font().pixelSize(), 10);
}

TEST_F(RuntimeExceptionWindowTest, TheAlertTellsTheErrorNumberAndMessage)
{
    struct Case {
        const char* Title;
        // A function that throws, so that the error reaches the alert through a catch by base
        // reference, with its real class kept.
        std::function<void()> Throw;
        QString FirstLine;
    };
    // The system error brings a number of its own; the two plain errors show 0. Its what() puts
    // the given text before the category's message, so error 2 reads "open: " and then the
    // system's words, which are taken from the library because they differ between platforms.
    const Case cases[] = {
        {"a plain error", [] { throw std::runtime_error("index out of range"); },
         "Unknown error. Error #: 0, error message: index out of range"},
        {"an empty message", [] { throw std::runtime_error(""); }, "Unknown error. Error #: 0, error message: "},
        {"a system error carries its number",
         [] { throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), "open"); },
         "Unknown error. Error #: 2, error message: open: " + QString::fromStdString(std::generic_category().message(2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        // Queued before the throw, since ShowError waits for the answer.
        responder->ThenPress(QStringLiteral("Cancel"));
        try {
            c.Throw();
        } catch (const std::exception& error) {
            ShowError(error);
        }
        EXPECT_EQ(responder->SeenWindows().last().Title, u"Alert");
        EXPECT_EQ(responder->SeenWindows().last().Message, c.FirstLine + u'\n' + Privacy);
    }
    // The responder keeps what it saw across the loop: three cases, one alert for each and no
    // follow-up.
    EXPECT_EQ(responder->SeenWindows().size(), 3) << "No shows nothing more";
    EXPECT_TRUE(server.Exchanges.isEmpty()) << "No sends nothing";
    EXPECT_EQ(RuntimeExceptionWindow::Existing(), nullptr);
}

TEST_F(RuntimeExceptionWindowTest, TheReportNamesTheExceptionClassAndTheHeapInUse)
{
    const QStringList lines = ReportLines(CrashTest::PumpFault("no pump"));
    // Nine lines when there is no stack and no object: two headings, class, blank, memory, stack,
    // object count and two empty ones at the end. Checked first because the lines are indexed
    // below.
    ASSERT_EQ(lines.size(), 9) << lines.join(u'|').toStdString();
    // The memory line is compared with itself here because its number changes from run to run; its
    // form is checked next.
    EXPECT_EQ(lines.mid(0, 5), QStringList({"EXCEPTION", "CrashTest::PumpFault", "", "APPLICATION INFO", lines[4]}));
    ASSERT_TRUE(lines[4].startsWith(u"Memory: ") && lines[4].endsWith(u" used in heap1")) << lines[4].toStdString();
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps its own heap, of which the C library knows nothing.
    EXPECT_GT(lines[4].section(u' ', 1, 1).toLongLong(), 0) << "the heap's own count";
#endif
    // C++ exceptions carry no call stack.
    EXPECT_EQ(lines[5], u"Stack: ");
    EXPECT_EQ(lines[6], u"Object Count: 0") << "no App objects in this test";
    EXPECT_EQ(lines.mid(7), QStringList({"", ""}));

    // Classes of the standard library must come out readable too, with their std prefix.
    EXPECT_EQ(ReportLines(std::runtime_error("x"))[1], u"std::runtime_error");
    EXPECT_EQ(ReportLines(std::out_of_range("x"))[1], u"std::out_of_range");
}

// "Object Count: N", N numbered object lines, then the empty last line.
bool ObjectLinesMatchTheirCount(const QStringList& lines)
{
    if (lines.isEmpty() || !lines[0].startsWith(u"Object Count: ")) return false;
    bool number = false;
    // The number starts after the 14 characters of "Object Count: "; a text that is no number
    // leaves the flag false.
    const int count = lines[0].mid(14).toInt(&number);
    // The heading, the N objects and two empty lines: a count of 11 needs 14 lines.
    if (!number || lines.size() != count + 3) return false;
    // Line numbers are padded to the width of the count, so with 11 objects the first is 01.
    const int digits = int(QString::number(count).size());
    // A reference count must start with 1 to 9, so an object listed with no holder would not
    // match.
    const QRegularExpression object(QStringLiteral("^\t\\d{%1} ID: \\d+ Class: \\S+ References: [1-9]\\d*$").arg(digits));
    for (int i = 1; i <= count; ++i) {
        // The number must equal the line's place. toInt reads base 10, so a padded 08 is eight and
        // not a broken octal number.
        if (!object.match(lines[i]).hasMatch() || lines[i].mid(1, digits).toInt() != i) return false;
    }
    return lines[count + 1].isEmpty() && lines[count + 2].isEmpty();
}

TEST_F(RuntimeExceptionWindowTest, TheObjectCountIsOfTheProgramsOwnLiveObjects)
{
    // Brings up the data objects; without it the count is 0, as in the test before.
    InitDatabase();
    const RuntimeFigures figures = RuntimeFigures::Current(app());
    QStringList classes;
    for (const auto& object : figures.Objects) {
        classes.append(object.ClassName);
        EXPECT_NE(object.ID, 0);
        EXPECT_GE(object.References, 1) << object.ClassName.toStdString();
    }
    // Names and order both count, so a newly listed object has to be added here and in the count
    // of 11 below.
    EXPECT_EQ(classes, QStringList({"PreferenceClass", "DatabaseHelperClass", "SQLiteDatabase", "HashHelperClass",
                                    "ApplicationDataClass", "ReferenceHelperClass", "MedicationCombinationHelperClass",
                                    "DrugHelperClass", "PumpHelperClass", "ConfigurationClass", "NetworkHelperClass"}));
    // A second holder shows in the reference count.
    const std::shared_ptr<PreferenceClass> held = app().Preferences();
    // The first entry is the PreferenceClass object, and the copy held above adds exactly one.
    EXPECT_EQ(RuntimeFigures::Current(app()).Objects.first().References, figures.Objects.first().References + 1);

    const QStringList lines = ReportLines(std::runtime_error("x"));
    const qsizetype at = lines.indexOf(QStringLiteral("Object Count: 11"));
    // indexOf gives -1 for a missing line, which stops the test before the list is indexed from
    // there.
    ASSERT_GT(at, 0) << lines.join(u'|').toStdString();
    EXPECT_TRUE(ObjectLinesMatchTheirCount(lines.mid(at))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[at + 1].startsWith(u"\t01 ID: ")) << lines[at + 1].toStdString();
    EXPECT_TRUE(lines[at + 1].contains(u" Class: PreferenceClass References: ")) << lines[at + 1].toStdString();

    // Released at the end: none left to count.
    app().ReleaseData();
    // The copy in held still keeps the preference object alive here, yet it is no longer listed:
    // the figures follow what the App holds.
    EXPECT_TRUE(RuntimeFigures::Current(app()).Objects.isEmpty());
    EXPECT_EQ(ReportLines(std::runtime_error("x")).mid(6), QStringList({"Object Count: 0", "", ""}));
}

TEST_F(RuntimeExceptionWindowTest, StackEntriesAndLiveObjectsHaveOneTabbedLineEach)
{
    RuntimeExceptionWindow window(WindowRegistry<RuntimeExceptionWindow>::Registered());
    window.error = ExceptionDetails::Of(std::runtime_error("x"));
    // Set by hand to give the report entries; they belong between the Stack heading and the object
    // count.
    window.error.Stack = QStringList({"MainWindow.DoCalc", "App.Event_Open"});
    window.figures = Objects(2);
    // Compared as one text, so that the order of the sections, the tabs and the two closing line
    // feeds are checked too.
    EXPECT_EQ(window.ExceptionReportText(),
              u"EXCEPTION\nstd::runtime_error\n\nAPPLICATION INFO\nMemory: 1024 used in heap1\nStack: \n"
              u"\tMainWindow.DoCalc\n\tApp.Event_Open\nObject Count: 2\n"
              u"\t1 ID: 100 Class: PumpClass References: 2\n\t2 ID: 101 Class: PumpClass References: 2\n\n");

    struct Case {
        int Count;
        QString First, Last;
    };
    // Counts on both sides of a change of width: 9 needs one digit, 10 and 12 need two, 100 and
    // 250 three, so the first number goes from 1 to 01 to 001.
    const Case cases[] = {{9, "1", "9"}, {10, "01", "10"}, {12, "01", "12"}, {100, "001", "100"}, {250, "001", "250"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Count);
        const QStringList lines = ReportLines(std::runtime_error("x"), Objects(c.Count));
        // A missing heading gives -1 + 1 = 0, which the assertion catches.
        const qsizetype first = lines.indexOf(QStringLiteral("Object Count: %1").arg(c.Count)) + 1;
        ASSERT_GT(first, 0);
        EXPECT_TRUE(lines[first].startsWith("\t" + c.First + " ID: 100 ")) << lines[first].toStdString();
        EXPECT_TRUE(lines[first + c.Count - 1].startsWith("\t" + c.Last + " ID: ")) << lines[first + c.Count - 1].toStdString();
        EXPECT_EQ(lines.mid(first + c.Count), QStringList({"", ""}));
    }
}

TEST_F(RuntimeExceptionWindowTest, SendPostsOneReportWithTheCrashValuesAndTellsItsNumber)
{
    struct Case {
        const char* Title;
        QVariant Number;
        QString Message;
    };
    // The server may give its report number as a number or as text; both end in the same sentence.
    const Case cases[] = {
        {"a number", 4711, "Report number assigned: 4711"},
        {"a text of digits", QStringLiteral("815"), "Report number assigned: 815"},
    };
    // Taken once for both cases: the sent report has to carry the same text that App gives here.
    const QString systemReport = app().GetSystemReport();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        // The recording goes on from case to case, and OnlyParameters gives values for a single
        // exchange only.
        server.Exchanges.clear();
        server.AnswerWith(QStringLiteral("ReportNumber"), c.Number);
        responder->ThenPress(QStringLiteral("OK"));  // Send
        responder->ThenPress(QStringLiteral("OK"));  // the outcome
        ShowError(CrashTest::PumpFault("no pump"));

        ASSERT_EQ(server.Exchanges.size(), 1);
        EXPECT_EQ(server.Exchanges.front().Command, u"SendReport");
        EXPECT_FALSE(server.Exchanges.front().Identity);
        const QStringList members = server.OnlyParameters();
        // Asserted before the seventh member is taken by index.
        ASSERT_EQ(members.size(), 13);
        // The heap figure and the object list vary, so the description is checked piece by piece
        // and then put into the expected list, which still settles its place among the members.
        const QString description = members[6];
        EXPECT_TRUE(description.startsWith(u"Description=EXCEPTION\nCrashTest::PumpFault\n\nAPPLICATION INFO\nMemory: "))
            << description.toStdString();
        // The search text starts with a line feed, and + 1 steps over it to "Stack: "; mid(1) then
        // drops that line, leaving "Object Count" first, as the helper expects. If the text is not
        // found, -1 + 1 = 0 keeps the whole description and the helper refuses it.
        const QString objects = description.mid(description.indexOf(u"\nStack: \nObject Count: ") + 1);
        EXPECT_TRUE(ObjectLinesMatchTheirCount(objects.split(u'\n').mid(1))) << description.toStdString();
        // An automatic report has no sender, so name and address go out empty; the system report
        // gets a line feed at its end, unlike in a user's own message.
        EXPECT_EQ(members,
                  QStringList({"ReportTitle=Automatic submission by exception handler", "MajorVersion=1",
                               "MinorVersion=0", "BuildVersion=0", "Platform=" + app().GetOS(), "ProductName=Tavrin",
                               description, "Environment=" + systemReport + "\n", "ReportBy=", "ReportEmailAddress=",
                               "ProductNumber=", "Category=Software bug", "Effect=Fault"}));
        EXPECT_EQ(responder->SeenWindows().last().Message, c.Message);
        EXPECT_EQ(RuntimeExceptionWindow::Existing(), nullptr) << "closed after the message";
    }
}

TEST_F(RuntimeExceptionWindowTest, AServerThatGivesNoAnswerIsReportedWithWhyAndTheAlertCloses)
{
    using Kind = ExchangeFailure::Kind;
    // No answer is prepared in this test, so the client hands back the failure set for the round.
    const std::pair<Kind, const char*> failures[] = {
        {Kind::ConnectionRefused, "The server refused the connection."},
        {Kind::ClosedEarly, "The connection closed before the answer ended."},
        {Kind::NotAnObject, "The answer could not be read: it is not one JSON object."},
    };
    // Exchanges are not cleared between rounds: the total must rise by one per Send, and a retry
    // would make it two.
    qsizetype sent = 0;
    for (const auto& [failure, reason] : failures) {
        SCOPED_TRACE(reason);
        server.Failure = failure;
        responder->ThenPress(QStringLiteral("OK"));
        responder->ThenPress(QStringLiteral("OK"));
        ShowError(std::runtime_error("lost"));
        EXPECT_EQ(server.Exchanges.size(), ++sent) << "no second attempt";
        EXPECT_EQ(responder->SeenMessages().last(),
                  QStringLiteral("Error with sending report to server.\n") + QString::fromLatin1(reason));
        EXPECT_EQ(RuntimeExceptionWindow::Existing(), nullptr);
    }
}

// While the report is sent the alert takes neither a second Send nor No.
TEST_F(RuntimeExceptionWindowTest, WhileTheReportIsSentItsButtonsAreHeld)
{
    server.AnswerWith(QStringLiteral("ReportNumber"), 12);
    bool held = false;
    // Runs inside the client's call, after the exchange is recorded and before its answer, so the
    // window is seen in the middle of its Send.
    server.During = [&] {
        RuntimeExceptionWindow* window = RuntimeExceptionWindow::Existing();
        ASSERT_NE(window, nullptr);
        held = !window->OK()->isEnabled() && !window->Cancel()->isEnabled();
        // Escape would press No and Return the default Send; neither may get through while the
        // buttons are held.
        ScriptedDialogResponder::Key(*window, Qt::Key_Escape);
        ScriptedDialogResponder::Key(*window, Qt::Key_Return);
        EXPECT_TRUE(window->isVisible());
    };
    responder->ThenPress(QStringLiteral("OK"));  // Send
    responder->ThenPress(QStringLiteral("OK"));  // the outcome
    ShowError(std::runtime_error("held"));
    // The function refers to locals of this test, so it is taken out of the longer-lived server
    // before they go.
    server.During = nullptr;
    EXPECT_TRUE(held);
    // A count of one also shows that Return started no second report.
    EXPECT_EQ(server.Exchanges.size(), 1);
    EXPECT_EQ(responder->SeenMessages().last(), u"Report number assigned: 12");
    EXPECT_EQ(RuntimeExceptionWindow::Existing(), nullptr);
}

// Send while another exchange of the user's is under way is refused; the alert stays.
TEST_F(RuntimeExceptionWindowTest, SendWhileAnotherExchangeOfTheUsersIsUnderWayIsRefused)
{
    responder->Then([this](QDialog& window) {
        // As long as this object lives an exchange counts as under way, so Send below is refused.
        // It ends with the step.
        const ServerExchangeGate::Turn turn;
        ScriptedDialogResponder::Press(window, QStringLiteral("OK"));
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(server.Exchanges.isEmpty());
        ScriptedDialogResponder::Press(window, QStringLiteral("Cancel"));  // No
    });
    // Queued after the step for the alert, because the refusal is the second window to come.
    responder->ThenPress(QStringLiteral("OK"));  // the refusal
    ShowError(std::runtime_error("refused"));
    EXPECT_EQ(responder->SeenMessages().last(), UserExchange::UnderWayMessage());
    EXPECT_TRUE(server.Exchanges.isEmpty());
    EXPECT_EQ(RuntimeExceptionWindow::Existing(), nullptr);
}

TEST_F(RuntimeExceptionWindowTest, EscapePressesNoAndTheWindowManagerCannotClose)
{
    responder->Then([](QDialog& window) {
        // Closing from outside the buttons, as the window manager would; the alert ignores it.
        window.close();
        EXPECT_TRUE(window.isVisible()) << "no close box";
        ScriptedDialogResponder::Key(window, Qt::Key_Escape);
    });
    ShowError(std::runtime_error("x"));
    EXPECT_EQ(responder->SeenWindows().size(), 1);
    EXPECT_TRUE(server.Exchanges.isEmpty());
    EXPECT_EQ(RuntimeExceptionWindow::Existing(), nullptr);
}

TEST_F(RuntimeExceptionWindowTest, AnAnswerWithoutAReportNumberIsToldOnceAndLeavesTheAlertOpen)
{
    server.AnswerWith(QStringLiteral("Status"), QStringLiteral("stored"));
    // ShowError is left out here, so client and error are set by hand, and an exception from
    // SendReport would reach the test directly.
    RuntimeExceptionWindow* window = RuntimeExceptionWindow::Instance();
    window->client = &server;
    window->error = ExceptionDetails::Of(std::runtime_error("x"));
    responder->ThenPress(QStringLiteral("OK"));
    // Thrown on, it would offer a crash report about the crash report.
    EXPECT_NO_THROW(window->SendReport());
    EXPECT_EQ(responder->SeenMessages(), QStringList({"The server's answer could not be read."}));
    EXPECT_EQ(server.Exchanges.size(), 1);
    // Still the same window: an unreadable answer does not close it, unlike no answer at all.
    EXPECT_EQ(RuntimeExceptionWindow::Existing(), window);
}

TEST_F(RuntimeExceptionWindowTest, EachExceptionGetsAFreshAlert)
{
    responder->ThenPress(QStringLiteral("Cancel"));
    responder->ThenPress(QStringLiteral("Cancel"));
    // A QPointer turns null when its object is deleted. The first ShowError below gets this same
    // alert from Instance.
    QPointer<RuntimeExceptionWindow> first = RuntimeExceptionWindow::Instance();
    ShowError(std::runtime_error("first"));
    ShowError(std::runtime_error("second"));
    const QStringList messages = responder->SeenMessages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(u"error message: first\n"));
    EXPECT_TRUE(messages[1].contains(u"error message: second\n"));
    // Closing leaves the deletion posted; with no event loop running at this point, it has to be
    // carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "closing released the first alert";
}

TEST_F(RuntimeExceptionWindowTest, TheMailLinkCarriesTheReportToTheErrorAddress)
{
    InitSettings();
    RuntimeExceptionWindow window(WindowRegistry<RuntimeExceptionWindow>::Registered());
    window.error = ExceptionDetails::Of(std::runtime_error("x"));
    // Constant figures, because the report is built again for each link and the real heap number
    // could differ between the two texts.
    window.figures = Objects(0);
    // The mail carries the system report in its body under a heading, where the sent report has a
    // separate member for it.
    const QString expectedBody = QStringLiteral("Runtime Error Report\n\n") + window.ExceptionReportText() + QStringLiteral("SYSTEM INFO\n")
        + app().GetSystemReport() + u'\n';

    const QString prefix = QStringLiteral("mailto:errors%40kelvane.com?subject=Error%20report%20for%20Tavrin&body=");
    const QString link = window.EmailReportURL();
    ASSERT_TRUE(link.startsWith(prefix)) << link.toStdString();
    const QString body = link.mid(prefix.size());
    // A bare ampersand would end the body early, as it separates the fields of a mailto link.
    EXPECT_FALSE(body.contains(u'\n') || body.contains(u' ') || body.contains(u'&')) << "encoded";
    EXPECT_EQ(QUrl::fromPercentEncoding(body.toLatin1()), expectedBody);

    // The same window picks up the new address, so it is not kept from the first link. The plus
    // sign must become %2B, as some readers take a bare plus for a blank.
    app().ApplicationData()->SetValue(QStringLiteral("ErrorReportEmailAddress"), QStringLiteral("bugs+tavrin@x.org"));
    EXPECT_TRUE(window.EmailReportURL().startsWith(u"mailto:bugs%2Btavrin%40x.org?subject="));
    // Without an address the link still has its subject; the recipient is left blank.
    app().ApplicationData()->SetValue(QStringLiteral("ErrorReportEmailAddress"), QString());
    EXPECT_TRUE(window.EmailReportURL().startsWith(u"mailto:?subject=Error%20report"));
}

}  // namespace
