/*
 * Exercises the form with which a user writes to the product server, its wording and controls
 * chosen by the mode it is opened with. Forms get the recording client, are filled mostly by key
 * presses and are sent inside the event loop, where a message sheet waits for an answer queued on
 * the responder. The tests then read what the server got, what the sheets said and whether the
 * form is gone. A form is deleted later than it closes, hence the QPointer and Gone. Seen windows
 * and exchanges pile up during a test, so checks take the last entry, compare counts or clear the
 * list.
 */
#include "app/App.h"
#include "widgets/PopupMenu.h"
#include "dialogs/AcceptCancelSheetWindow.h"
#include "dialogs/WindowRegistry.h"
#include "data/ProductServerAnswer.h"
#include "server/SendUserMessageWindow.h"
#include "data/ServerExchangeGate.h"
#include "server/UserExchange.h"
#include "support/AppFixture.h"
#include "support/QtPrinters.h"
#include "server/RecordingProductServer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

// GoogleTest finds this by argument-dependent lookup, so it has to stand in QRect's own, global
// namespace and not in the unnamed one below. A failed geometry check then prints 20, 12, 634 x 67
// instead of raw bytes.
static void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height();
}

namespace {

// The prompts are compared whole, down to the two blanks after a sentence.
const QString FeatureRequestPrompt = QStringLiteral(
    "At Kelvane, Inc., we value your feedback on requested features for Tavrin.  Please enter in your name and email "
    "address so we can contact you with more information when available.  All information will be kept private.  "
    "Message size limit is 3000 characters.  Thank you.");
// The one prompt that speaks of system information, as the check box is shown in this mode alone.
const QString ProblemReportPrompt = QStringLiteral(
    "At Kelvane, Inc., we value your feedback on problems.  Please take a moment to enter in the information on any "
    "issues that you are having with Tavrin.  Please enter in your name and email address so we can contact you "
    "with more information when available.  All information will be kept private.  If you check the box \"Send "
    "System Information\", additional information about your computer will be transmitted.  No personal "
    "information will be included.  Message size limit is 3000 characters.  Thank you.");
const QString CommentPrompt = QStringLiteral(
    "At Kelvane, Inc., we value your comments for Tavrin.  Please enter in your name and email address so we can "
    "contact you with more information when available.  All information will be kept private.  Message size limit "
    "is 3000 characters.  Thank you.");

class SendUserMessageWindowTest : public AppFixture {
protected:
    RecordingProductServer server;

    // An unknown mode gives no form, and the null is passed on to the caller.
    SendUserMessageWindow* OpenForm(const QString& mode)
    {
        SendUserMessageWindow* form = SendUserMessageWindow::Open(mode);
        // Set before anything is typed, so that a later Send ends in the recording.
        if (form) form->client = &server;
        return form;
    }
    // A form with everything the report needs typed in.
    SendUserMessageWindow* FilledForm(const QString& mode)
    {
        // The mode has to be one the form knows: the result is used without a null check.
        SendUserMessageWindow* form = OpenForm(mode);
        Type(form->Name(), QStringLiteral("Ann Lee"));
        Type(form->EmailAddress(), QStringLiteral("ann@example.org"));
        form->UserMessage()->setFocus();
        QTest::keyClicks(form->UserMessage(), QStringLiteral("The slider"));
        // Return starts a new paragraph, which the tests see as the line feed between "The slider"
        // and "sticks."
        QTest::keyClick(form->UserMessage(), Qt::Key_Return);
        QTest::keyClicks(form->UserMessage(), QStringLiteral("sticks."));
        return form;
    }
    // Uses key presses, so the field's own input handling runs. An empty text just moves the
    // focus.
    static void Type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    // Presses Send inside the event loop, the message sheet answered with OK.
    QStringList SendAndDismiss(SendUserMessageWindow* form)
    {
        // Queued first, because the sheet opens and is answered before the loop returns.
        responder->ThenPress(QStringLiteral("OK"));
        RunInEventLoop([&] { QTest::mouseClick(form->SendButton(), Qt::LeftButton); });
        // These are the messages of the whole test so far, not of this Send alone; callers take
        // the last one or count them.
        return responder->SeenMessages();
    }
    // Tells whether the form was closed and deleted, and completes a pending deletion on the way.
    // A form that is hidden but not deleted counts as still there.
    static bool Gone(const QPointer<SendUserMessageWindow>& form)
    {
        // A form in view cannot be gone; a null pointer passes, as its form is gone already.
        if (form && form->isVisible()) return false;
        // The deletion after closing waits as a posted event, which would not run here by itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form.isNull();
    }
};

TEST_F(SendUserMessageWindowTest, DesignAndEdgeLocks)
{
    // Built directly and not by Open, so mode and title are still empty and the controls of a
    // problem report are hidden.
    SendUserMessageWindow form(WindowRegistry<SendUserMessageWindow>::Registered());
    EXPECT_EQ(form.mode, QString());
    EXPECT_EQ(form.windowTitle(), QString());
    EXPECT_EQ(form.size(), QSize(674, 490));
    // The design size is also the smallest, so the edge locks have to deal with growth alone.
    EXPECT_EQ(form.minimumSize(), QSize(674, 490));
    EXPECT_GT(form.maximumWidth(), 674) << "resizable";
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    struct Control {
        QWidget* Widget;
        QString Name;
        // The window grows by 100 pixels both ways; the second rectangle tells which edges a
        // control follows.
        QRect Design, Enlarged;  // at 674 x 490 and at 774 x 590
        QString Caption;
    };
    // Send moves with the lower right corner, from 594, 450 to 694, 550; the message keeps its
    // corner and grows from 634 x 312 to 734 x 412; Name stays as it is. The address field moves
    // right but keeps its width, so the gap between it and Name widens from 19 to 119 pixels.
    const Control controls[] = {
        {form.SendButton(), "SendButton", {594, 450, 60, 20}, {694, 550, 60, 20}, "Send"},
        {form.Prompt(), "Prompt", {20, 12, 634, 67}, {20, 12, 734, 67}, ""},
        {form.CancelButton(), "CancelButton", {20, 450, 60, 20}, {20, 550, 60, 20}, "Cancel"},
        {form.UserMessage(), "UserMessage", {20, 125, 634, 312}, {20, 125, 734, 412}, ""},
        {form.Label1(), "Label1", {20, 84, 121, 14}, {20, 84, 121, 14}, "Name"},
        {form.Name(), "Name", {20, 101, 254, 18}, {20, 101, 254, 18}, ""},
        {form.Label2(), "Label2", {293, 84, 361, 14}, {393, 84, 361, 14}, "Email Address"},
        {form.EmailAddress(), "EmailAddress", {293, 101, 361, 18}, {393, 101, 361, 18}, ""},
        {form.SendSystemInfo(), "SendSystemInfo", {424, 451, 158, 18}, {524, 551, 158, 18}, "Send System Information"},
        {form.Category(), "Category", {141, 451, 131, 18}, {141, 551, 131, 18}, "Software bug"},  // wide enough for "Documentation bug"
        {form.Effect(), "Effect", {291, 451, 121, 18}, {291, 551, 121, 18}, "Crash"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.Name.toStdString());
        EXPECT_EQ(c.Widget->objectName(), c.Name);
        EXPECT_EQ(c.Widget->geometry(), c.Design);
        EXPECT_EQ(c.Widget->font().pixelSize(), 10);
    }
    EXPECT_EQ(form.SendButton()->text(), u"Send");
    EXPECT_EQ(form.CancelButton()->text(), u"Cancel");
    EXPECT_EQ(form.Label1()->text(), u"Name");
    EXPECT_EQ(form.Label2()->text(), u"Email Address");
    EXPECT_EQ(form.SendSystemInfo()->text(), u"Send System Information");
    EXPECT_EQ(form.Prompt()->text(), QString());
    // The user can neither select the prompt's text nor follow a link in it.
    EXPECT_EQ(form.Prompt()->textInteractionFlags(), Qt::NoTextInteraction);

    EXPECT_FALSE(form.SendButton()->isEnabled());
    EXPECT_TRUE(form.CancelButton()->isEnabled());
    // With autoDefault on, a button in a Qt dialog can become the one that Return presses, so both
    // properties have to be off.
    for (QPushButton* button : {form.SendButton(), form.CancelButton()}) {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    EXPECT_FALSE(form.SendSystemInfo()->isChecked());
    // isHidden and not isVisible: the form is not shown yet, so isVisible would be false for every
    // child.
    for (QWidget* hidden : std::initializer_list<QWidget*>{form.SendSystemInfo(), form.Category(), form.Effect()})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();

    // Reads the rows in order, since a later test selects them by their index.
    auto rows = [](const PopupMenu* popup) {
        QStringList texts;
        for (int row = 0; row < popup->count(); ++row) texts.append(popup->itemText(row));
        return texts;
    };
    EXPECT_EQ(rows(form.Category()), QStringList({"Software bug", "Documentation bug", "General problem"}));
    EXPECT_EQ(rows(form.Effect()),
              QStringList({"Crash", "Freeze", "Fault", "Interruption", "User interface", "Data corruption"}));
    // The first rows are what an untouched problem report sends: Software bug and Crash.
    EXPECT_EQ(form.Category()->ListIndex(), 0);
    EXPECT_EQ(form.Effect()->ListIndex(), 0);

    EXPECT_TRUE(form.UserMessage()->tabChangesFocus());
    EXPECT_EQ(form.UserMessage()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Starts at Name and takes seven steps, which gives eight controls. The hidden ones keep their
    // place in the chain, so a problem report needs no order of its own.
    QList<QWidget*> order{form.Name()};
    for (int i = 0; i < 7; ++i) order.append(ScriptedDialogResponder::NextInTabOrder(order.last()));
    EXPECT_EQ(order, QList<QWidget*>({form.Name(), form.EmailAddress(), form.UserMessage(), form.CancelButton(),
                                      form.Category(), form.Effect(), form.SendSystemInfo(), form.SendButton()}));

    // Laid out again once shown.
    form.show();
    // 100 more each way than the design, to match the Enlarged rectangles.
    form.resize(774, 590);
    // The layout follows the resize through events, so they are handled before the geometry is
    // read.
    QCoreApplication::processEvents();
    for (const Control& c : controls) {
        SCOPED_TRACE(c.Name.toStdString());
        EXPECT_EQ(c.Widget->geometry(), c.Enlarged);
    }
}

TEST_F(SendUserMessageWindowTest, EachOpenerShowsItsTitlePromptAndControlsWithoutWaiting)
{
    struct Case {
        QString Mode, Title, Prompt;
        bool ProblemControls;
    };
    const Case cases[] = {
        {"Feature Request", "Send a Feature Request", FeatureRequestPrompt, false},
        {"Problem Report", "Send a Problem Report", ProblemReportPrompt, true},
        {"Comment", "Send a Comment", CommentPrompt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode.toStdString());
        // Open comes back while the form is in view. No answer is queued in this test, which a
        // waiting dialog would need.
        SendUserMessageWindow* form = OpenForm(c.Mode);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->mode, c.Mode);
        EXPECT_EQ(form->windowTitle(), c.Title);
        EXPECT_EQ(form->Prompt()->text(), c.Prompt);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->isModal());
        // isVisible can be asked here because the form itself is shown.
        EXPECT_EQ(form->SendSystemInfo()->isVisible(), c.ProblemControls);
        EXPECT_EQ(form->Category()->isVisible(), c.ProblemControls);
        EXPECT_EQ(form->Effect()->isVisible(), c.ProblemControls);
        EXPECT_FALSE(form->SendButton()->isEnabled());
    }
    // An unknown mode opens nothing, so the count below stays at three.
    EXPECT_EQ(SendUserMessageWindow::Open(QStringLiteral("Complaint")), nullptr);
    EXPECT_EQ(OpenWindows<SendUserMessageWindow>().size(), 3) << "a new form for every opening";
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
}

TEST_F(SendUserMessageWindowTest, EachModeSendsTheReportMembersItsWay)
{
    struct Case {
        const char* Title;
        QString Mode;
        // Null leaves the form as it was opened.
        std::function<void(SendUserMessageWindow&)> Set;
        QString Category, Effect;
        bool SystemReport;
    };
    const Case cases[] = {
        {"feature request", "Feature Request", nullptr, "Feature request", "", false},
        {"comment", "Comment", nullptr, "Comment", "", false},
        {"problem report as opened", "Problem Report", nullptr, "Software bug", "Crash", false},
        {"problem report with other rows and the system report", "Problem Report",
         [](SendUserMessageWindow& form) {
             // Rows count from 0: 2 is General problem and, in the other list, 5 is Data
             // corruption.
             form.Category()->SetListIndex(2);
             form.Effect()->SetListIndex(5);
             form.SendSystemInfo()->click();
         },
         "General problem", "Data corruption", true},
        {"problem report with the box checked and unchecked again", "Problem Report",
         [](SendUserMessageWindow& form) {
             // Two clicks cancel out, so this case expects the same as the untouched one.
             form.SendSystemInfo()->click();
             form.SendSystemInfo()->click();
         },
         "Software bug", "Crash", false},
    };
    // A recognisable name, set before the system report is taken. Finding it in the text shows
    // that the report is filled, so the case with the box checked cannot pass on an empty one.
    systemInfo->Brand = QStringLiteral("Report CPU");
    const QString systemReport = app().GetSystemReport();
    ASSERT_TRUE(systemReport.contains(u"Report CPU"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        // OnlyParameters works on a single exchange, so the list is emptied for each case.
        server.Exchanges.clear();
        server.AnswerWith(QStringLiteral("ReportNumber"), 17);
        QPointer<SendUserMessageWindow> form = FilledForm(c.Mode);
        if (c.Set) c.Set(*form);
        // Earlier cases have left their windows in the list; one more than this number is the
        // sheet of the present Send.
        const int seenBefore = responder->SeenWindows().size();
        SendAndDismiss(form);

        ASSERT_EQ(server.Exchanges.size(), 1);
        EXPECT_EQ(server.Exchanges.front().Command, u"SendReport");
        EXPECT_FALSE(server.Exchanges.front().Identity);
        // The mode shows in the title and, outside a problem report, in the category, where the
        // effect stays empty. The environment is empty unless the box is checked; the system
        // report then goes out without the line feed that an automatic report adds.
        EXPECT_EQ(server.OnlyParameters(),
                  QStringList({"ReportTitle=Manual submission by user (" + c.Mode + ")", "MajorVersion=1",
                               "MinorVersion=0", "BuildVersion=0", "Platform=" + app().GetOS(), "ProductName=Tavrin",
                               "Description=The slider\nsticks.",
                               "Environment=" + (c.SystemReport ? systemReport : QString()), "ReportBy=Ann Lee",
                               "ReportEmailAddress=ann@example.org", "ProductNumber=", "Category=" + c.Category,
                               "Effect=" + c.Effect}));
        ASSERT_EQ(responder->SeenWindows().size(), seenBefore + 1);
        // The report number 17 is needed for success but is not told to the user, unlike in the
        // crash alert.
        EXPECT_EQ(responder->SeenWindows().last().Message, u"Message sent.  Thank you.");
        EXPECT_TRUE(Gone(form)) << "closed once the message is dismissed";
    }
}

TEST_F(SendUserMessageWindowTest, ANameAndAnAddressAreRequiredTheNameFirst)
{
    const QString nameMessage = QStringLiteral("Your name is required so we can contact you.");
    const QString addressMessage = QStringLiteral("Your email address is required so we can contact you.");
    struct Case {
        QString Name, Address, Message;
    };
    // With both missing the name is asked for, so the user hears of one gap at a time.
    const Case refused[] = {{"", "", nameMessage}, {"", "ann@example.org", nameMessage}, {"Ann", "", addressMessage}};
    for (const Case& c : refused) {
        SCOPED_TRACE((c.Name + " / " + c.Address).toStdString());
        responder->ThenPress(QStringLiteral("OK"));
        QPointer<SendUserMessageWindow> form = OpenForm(QStringLiteral("Comment"));
        Type(form->Name(), c.Name);
        Type(form->EmailAddress(), c.Address);
        form->UserMessage()->setPlainText(QStringLiteral("Kept"));
        const int seenBefore = responder->SeenWindows().size();
        // Clicked directly: the answer is queued already, and SendAndDismiss would add a second.
        RunInEventLoop([&] { QTest::mouseClick(form->SendButton(), Qt::LeftButton); });
        ASSERT_EQ(responder->SeenWindows().size(), seenBefore + 1);
        EXPECT_EQ(responder->SeenWindows().last().Message, c.Message);
        EXPECT_TRUE(server.Exchanges.isEmpty());
        // Asserted, since the checks below use the form.
        ASSERT_FALSE(Gone(form)) << "back to editing";
        EXPECT_EQ(form->Name()->text(), c.Name);
        EXPECT_EQ(form->EmailAddress()->text(), c.Address);
        EXPECT_EQ(form->UserMessage()->toPlainText(), u"Kept");
    }

    // Only emptiness counts: one blank and one letter pass.
    server.AnswerWith(QStringLiteral("ReportNumber"), 1);
    SendUserMessageWindow* form = OpenForm(QStringLiteral("Comment"));
    // The blank passes because the name is not trimmed, and the single letter because an address
    // needs no @ sign.
    Type(form->Name(), QStringLiteral(" "));
    Type(form->EmailAddress(), QStringLiteral("a"));
    form->UserMessage()->setPlainText(QStringLiteral("x"));
    EXPECT_EQ(SendAndDismiss(form).last(), u"Message sent.  Thank you.");
    // The three refusals sent nothing, so this is the first exchange of the test.
    EXPECT_EQ(server.Exchanges.size(), 1);
}

TEST_F(SendUserMessageWindowTest, AServerThatGivesNoAnswerIsReportedWithWhyAndTheFormCloses)
{
    using Kind = ExchangeFailure::Kind;
    // The time limit is part of the message, so this failure is built ahead with its 30 seconds.
    ExchangeFailure timedOut(Kind::TimedOut);
    timedOut.SetTimeoutSeconds(30);
    const std::pair<ExchangeFailure, const char*> failures[] = {
        {ExchangeFailure(Kind::ConnectionRefused), "The server refused the connection."},
        {timedOut, "The request timed out after 30 seconds."},
        {ExchangeFailure(Kind::ClosedEarly), "The connection closed before the answer ended."},
        {ExchangeFailure(Kind::TooLarge), "The answer is larger than the program reads (16 MB)."},
        {ExchangeFailure(Kind::NotAnObject), "The answer could not be read: it is not one JSON object."},
    };
    qsizetype sent = 0;
    for (const auto& [failure, reason] : failures) {
        SCOPED_TRACE(reason);
        // No answer is prepared, so the client gives this failure for the coming Send.
        server.Failure = failure;
        QPointer<SendUserMessageWindow> form = FilledForm(QStringLiteral("Feature Request"));
        const QStringList said = SendAndDismiss(form);
        // The list covers all rounds: after the third there must be three messages. The macro
        // evaluates its arguments once, so the count rises by one.
        EXPECT_EQ(said.size(), ++sent) << "one message for each Send";
        EXPECT_EQ(said.last(), QStringLiteral("Error with sending message to server.\n") + QString::fromLatin1(reason));
        EXPECT_EQ(server.Exchanges.size(), sent) << "no retry";
        // A missing answer closes the form, while an unreadable one keeps it open, as the next
        // test shows.
        EXPECT_TRUE(Gone(form));
    }
}

TEST_F(SendUserMessageWindowTest, AnAnswerWithoutAReportNumberIsToldOnceAndLeavesTheFormAsItWas)
{
    // An answer does arrive, but without the ReportNumber member that marks a stored report for
    // the form.
    server.AnswerWith(QStringLiteral("Status"), QStringLiteral("stored"));
    QPointer<SendUserMessageWindow> form = FilledForm(QStringLiteral("Comment"));
    // Told as the server's fault, never thrown on to the crash report.
    EXPECT_EQ(SendAndDismiss(form), QStringList({"The server's answer could not be read."}));
    EXPECT_EQ(server.Exchanges.size(), 1);
    ASSERT_FALSE(Gone(form));
    // What was typed is still there to be sent again.
    EXPECT_EQ(form->UserMessage()->toPlainText(), u"The slider\nsticks.");
    EXPECT_EQ(form->Name()->text(), u"Ann Lee");
}

TEST_F(SendUserMessageWindowTest, TheMessageIsSentExactlyAsTyped)
{
    server.AnswerWith(QStringLiteral("ReportNumber"), 5);
    SendUserMessageWindow* form = OpenForm(QStringLiteral("Comment"));
    Type(form->Name(), QStringLiteral("Ann"));
    Type(form->EmailAddress(), QStringLiteral("ann@example.org"));
    QPlainTextEdit* message = form->UserMessage();
    message->setFocus();
    // A no-break space keeps "5 mg" together; a line separator is what
    // Shift+Return types; Return starts a paragraph, sent as a line feed.
    QTest::keyClicks(message, QStringLiteral("5\u00A0mg"));
    // The separator typed here must not be merged with the line feed that Return gives.
    QTest::keyClick(message, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(message, QStringLiteral("next"));
    QTest::keyClick(message, Qt::Key_Return);
    // Inserted text may bring the same separator and a tab, though the Tab key itself types none.
    message->insertPlainText(QStringLiteral("pasted\u2028line\ttab"));
    SendAndDismiss(form);
    ASSERT_EQ(server.Exchanges.size(), 1);
    // Read from the exchange and not from the edit: Qt's toPlainText turns a no-break space into a
    // plain blank and U+2028 into a line feed, so a form that sent its result unchanged would fail
    // here.
    EXPECT_EQ(server.Exchanges.front().Parameters->Value(QStringLiteral("Description")).toString(),
              QStringLiteral("5\u00A0mg\u2028next\npasted\u2028line\ttab"));
}

TEST_F(SendUserMessageWindowTest, TheMessageHoldsAtMost3000Characters)
{
    server.AnswerWith(QStringLiteral("ReportNumber"), 3);
    QPointer<SendUserMessageWindow> form = FilledForm(QStringLiteral("Comment"));
    QPlainTextEdit* message = form->UserMessage();

    // 2999 letters and one line feed make 3000, so a line break uses up one character.
    const QString full = QString(2999, u'a') + u'\n';
    message->setPlainText(full);
    EXPECT_EQ(message->toPlainText(), full) << "3000 characters are taken whole";
    // setPlainText leaves the cursor at the start, and this check is about typing at the end.
    message->moveCursor(QTextCursor::End);
    QTest::keyClicks(message, QStringLiteral("b"));
    EXPECT_EQ(message->toPlainText(), full) << "no 3001st character";

    // Typing or pasting in the middle loses only what does not fit.
    message->setPlainText(QString(2990, u'a'));
    QTextCursor cursor = message->textCursor();
    cursor.setPosition(5);
    message->setTextCursor(cursor);
    // 2990 letters leave room for 10. Of the 20 inserted at position 5 the first 10 stay: 5 + 10 +
    // 2985 = 3000, and the text after the cursor is not pushed out.
    message->insertPlainText(QString(20, u'b'));
    EXPECT_EQ(message->toPlainText(), QString(5, u'a') + QString(10, u'b') + QString(2985, u'a'));

    // A character outside the basic plane is two code units but one
    // character, as the form counts: the 3000th is taken, and a character
    // is kept whole or not at all.
    const QString emoji = QStringLiteral("\U0001F600");
    message->setPlainText(QString(2999, u'a'));
    message->moveCursor(QTextCursor::End);
    // The string is now 3001 code units long but 3000 characters, so a limit on QString's size
    // would refuse the emoji.
    message->insertPlainText(emoji);
    EXPECT_EQ(message->toPlainText(), QString(2999, u'a') + emoji);
    message->insertPlainText(emoji);
    EXPECT_EQ(message->toPlainText(), QString(2999, u'a') + emoji) << "no 3001st character";
    message->setPlainText(QString(2990, u'a'));
    message->moveCursor(QTextCursor::End);
    // Room for 10 characters takes 10 of the 20 emoji, which are 20 code units; a limit in units
    // would stop after 5.
    message->insertPlainText(emoji.repeated(20));
    EXPECT_EQ(message->toPlainText(), QString(2990, u'a') + emoji.repeated(10));
    EXPECT_EQ(SendUserMessageWindow::CharacterCount(message->toPlainText()), 3000);
    // left(1) cuts the emoji to its first half, so the sum is 1 + 1 + 1 = 3.
    EXPECT_EQ(SendUserMessageWindow::CharacterCount(emoji + u'a' + emoji.left(1)), 3) << "a lone half counts as one";

    // Text set as a whole is cut in the same way, from 3500 to the first 3000.
    message->setPlainText(QString(3500, u'c'));
    EXPECT_EQ(message->toPlainText(), QString(3000, u'c'));
    EXPECT_TRUE(form->SendButton()->isEnabled());
    SendAndDismiss(form);
    ASSERT_EQ(server.Exchanges.size(), 1);
    EXPECT_EQ(server.Exchanges.front().Parameters->Value(QStringLiteral("Description")).toString(),
              QString(3000, u'c'))
        << "sent whole";
}

TEST_F(SendUserMessageWindowTest, SendIsEnabledExactlyWhileTheMessageHasText)
{
    SendUserMessageWindow* form = OpenForm(QStringLiteral("Problem Report"));
    Type(form->Name(), QStringLiteral("Ann"));
    Type(form->EmailAddress(), QStringLiteral("ann@example.org"));
    EXPECT_FALSE(form->SendButton()->isEnabled()) << "the name and address do not count";

    struct Step {
        QString Message;
        bool Enabled;
    };
    // Blanks and line feeds count as text. The empty steps show that Send is switched off again,
    // not just on.
    const Step steps[] = {{"x", true}, {"", false}, {"   ", true}, {"\n\n", true}, {"", false}};
    for (const Step& step : steps) {
        form->UserMessage()->setPlainText(step.Message);
        EXPECT_EQ(form->SendButton()->isEnabled(), step.Enabled) << step.Message.toStdString();
    }
    form->UserMessage()->setFocus();
    QTest::keyClicks(form->UserMessage(), QStringLiteral("ab"));
    EXPECT_TRUE(form->SendButton()->isEnabled());
    // Two letters and two deletions: the button follows typing just as it follows setPlainText.
    QTest::keyClick(form->UserMessage(), Qt::Key_Backspace);
    QTest::keyClick(form->UserMessage(), Qt::Key_Backspace);
    EXPECT_FALSE(form->SendButton()->isEnabled());
    // Tab moves the focus on, so the message stays empty.
    QTest::keyClick(form->UserMessage(), Qt::Key_Tab);
    EXPECT_EQ(form->UserMessage()->toPlainText(), QString()) << "Tab is never typed";
}

TEST_F(SendUserMessageWindowTest, CancelAsksOnlyWhenAMessageWasTyped)
{
    QPointer<SendUserMessageWindow> quiet = OpenForm(QStringLiteral("Comment"));
    Type(quiet->Name(), QStringLiteral("Ann"));
    Type(quiet->EmailAddress(), QStringLiteral("ann@example.org"));
    // Clicked without an event loop or a queued answer, since no question is expected.
    QTest::mouseClick(quiet->CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(Gone(quiet)) << "a name and address alone close at once";
    EXPECT_TRUE(responder->SeenWindows().isEmpty());

    QStringList captions;
    // Queues a step that notes the question and its two captions before it presses a button. The
    // button's name is captured by value, as the step runs after this call is over.
    auto noteCaptionsAndPress = [&](const QString& button) {
        responder->Then([&captions, button](QDialog& window) {
            // The cast is unchecked: the window that opens next has to be this kind of sheet.
            auto& sheet = static_cast<AcceptCancelSheetWindow&>(window);
            captions << sheet.Message()->text() << sheet.Cancel()->text() << sheet.OK()->text();
            ScriptedDialogResponder::Press(window, button);
        });
    };
    QPointer<SendUserMessageWindow> form = FilledForm(QStringLiteral("Problem Report"));
    // The OK button bears the caption No and keeps the form, while Cancel bears Close and lets it
    // go. Steps press by the button's name, not by its caption.
    noteCaptionsAndPress(QStringLiteral("OK"));
    RunInEventLoop([&] { QTest::mouseClick(form->CancelButton(), Qt::LeftButton); });
    EXPECT_EQ(captions, QStringList({"Close without sending?", "Close", "No"}));
    ASSERT_FALSE(Gone(form)) << "No keeps the form";
    EXPECT_EQ(form->UserMessage()->toPlainText(), u"The slider\nsticks.");

    // The same form is asked a second time: the kept form must still react to its Cancel button.
    noteCaptionsAndPress(QStringLiteral("Cancel"));
    RunInEventLoop([&] { QTest::mouseClick(form->CancelButton(), Qt::LeftButton); });
    EXPECT_TRUE(Gone(form)) << "Close closes";
    EXPECT_TRUE(server.Exchanges.isEmpty());
}

TEST_F(SendUserMessageWindowTest, EscapeCancelsReturnNeverSendsAndTheWindowManagerCannotClose)
{
    QPointer<SendUserMessageWindow> form = FilledForm(QStringLiteral("Comment"));
    form->Name()->setFocus();
    // Return in a one-line field could press a default button, and the form has none.
    QTest::keyClick(form->Name(), Qt::Key_Return);
    // Closing from outside the buttons is refused without a question; the single message checked
    // below confirms it.
    form->close();
    EXPECT_TRUE(form && form->isVisible()) << "no close box";
    EXPECT_TRUE(server.Exchanges.isEmpty());

    // Escape asks, as Cancel does; the question's Escape answers "Close".
    responder->ThenKey(Qt::Key_Escape);
    // The key is sent to the message field and still reaches the form as Cancel.
    RunInEventLoop([&] { QTest::keyClick(form->UserMessage(), Qt::Key_Escape); });
    // One question in the whole test, so Return and close asked nothing.
    EXPECT_EQ(responder->SeenMessages(), QStringList({"Close without sending?"}));
    EXPECT_TRUE(Gone(form));
    EXPECT_TRUE(server.Exchanges.isEmpty());
}

TEST_F(SendUserMessageWindowTest, TwoOpenFormsKeepTheirOwnTexts)
{
    server.AnswerWith(QStringLiteral("ReportNumber"), 8);
    QPointer<SendUserMessageWindow> problem = FilledForm(QStringLiteral("Problem Report"));
    // Left without a name and an address, since this form is not sent.
    QPointer<SendUserMessageWindow> comment = OpenForm(QStringLiteral("Comment"));
    comment->UserMessage()->setPlainText(QStringLiteral("Another"));
    EXPECT_EQ(problem->UserMessage()->toPlainText(), u"The slider\nsticks.");

    // Sends the older form while the newer one is open, so a Send that took the latest form would
    // show.
    SendAndDismiss(problem);
    EXPECT_TRUE(Gone(problem));
    ASSERT_FALSE(Gone(comment));
    EXPECT_EQ(comment->UserMessage()->toPlainText(), u"Another");
    EXPECT_EQ(comment->mode, u"Comment");
    // The title names the mode and so tells which of the two forms was sent.
    EXPECT_EQ(server.Exchanges.front().Parameters->Value(QStringLiteral("ReportTitle")).toString(),
              u"Manual submission by user (Problem Report)");
}

// The form stays open while its message is sent, so the user may go on
// meanwhile: its own Send and Cancel take nothing then, and Send on another
// form is refused without losing what was typed there.
TEST_F(SendUserMessageWindowTest, WhileAMessageIsSentItsButtonsAreHeldAndAnotherSendIsRefused)
{
    server.AnswerWith(QStringLiteral("ReportNumber"), 9);
    // Both are filled, so the second form's Send is refused for the exchange under way and not for
    // a missing name.
    QPointer<SendUserMessageWindow> first = FilledForm(QStringLiteral("Comment"));
    QPointer<SendUserMessageWindow> second = FilledForm(QStringLiteral("Feature Request"));
    bool held = false;
    // Runs in the middle of the first form's Send, after the exchange is recorded and before its
    // answer.
    server.During = [&] {
        // As in the real wait: an exchange of the user's is under way.
        const ServerExchangeGate::Turn turn;
        held = !first->SendButton()->isEnabled() && !first->CancelButton()->isEnabled();
        // A disabled button takes no click, and Escape must not get round it. Either would ask
        // whether to close and so use up an answer queued for another sheet.
        first->CancelButton()->click();
        QTest::keyClick(first, Qt::Key_Escape);
        // The second form's buttons are not held, so what stops it is the exchange under way.
        QTest::mouseClick(second->SendButton(), Qt::LeftButton);
    };
    // In the order the sheets come: the refusal opens during the wait, before the first form has
    // its answer.
    responder->ThenPress(QStringLiteral("OK"));  // the refusal
    responder->ThenPress(QStringLiteral("OK"));  // the outcome
    // Clicked directly, as both answers are queued above.
    RunInEventLoop([&] { QTest::mouseClick(first->SendButton(), Qt::LeftButton); });
    // The function refers to locals of this test, and the server outlives them.
    server.During = nullptr;

    EXPECT_TRUE(held);
    EXPECT_EQ(responder->SeenMessages(),
              QStringList({UserExchange::UnderWayMessage(), QStringLiteral("Message sent.  Thank you.")}));
    EXPECT_EQ(server.Exchanges.size(), 1) << "the second form sent nothing";
    EXPECT_TRUE(Gone(first)) << "closed by its Send alone";
    ASSERT_FALSE(Gone(second));
    EXPECT_EQ(second->UserMessage()->toPlainText(), u"The slider\nsticks.");
    EXPECT_EQ(second->Name()->text(), u"Ann Lee");
    // A refused Send must not leave the second form's buttons held.
    EXPECT_TRUE(second->SendButton()->isEnabled());
    EXPECT_TRUE(second->CancelButton()->isEnabled());
}

// A send that ends without closing the form gives its buttons back.
TEST_F(SendUserMessageWindowTest, AFormLeftOpenAfterItsSendHasItsButtonsBack)
{
    // An answer without a report number is a case in which the form stays open after its exchange.
    server.AnswerWith(QStringLiteral("Status"), QStringLiteral("stored"));
    QPointer<SendUserMessageWindow> form = FilledForm(QStringLiteral("Comment"));
    SendAndDismiss(form);
    ASSERT_FALSE(Gone(form));
    // With the buttons still held the user could neither send again nor cancel.
    EXPECT_TRUE(form->SendButton()->isEnabled());
    EXPECT_TRUE(form->CancelButton()->isEnabled());
}

}  // namespace
