/*
 * Checks the small notices with a text and one button: the modal one, the plain message, the sheet
 * and the fatal error. Some tests construct a window directly to read its design; others go
 * through app() and let the scripted responder play the user. A modal call holds its caller until
 * it is answered, so the responder's step is queued first; steps are taken in the order queued,
 * and SeenWindows and SeenMessages tell afterwards what was on screen. app().ShowMessage differs:
 * it opens application-modal windows while its caller goes on.
 */
#include "app/App.h"
#include "dialogs/FatalErrorMessageWindow.h"
#include "dialogs/MessageSheetWindow.h"
#include "dialogs/MessageWindow.h"
#include "dialogs/ModalMessageWindow.h"
#include "dialogs/WindowRegistry.h"
#include "support/AppFixture.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

namespace {

class MessageWindowsTest : public AppFixture {
protected:
    static QList<MessageWindow*> OpenMessageWindows() { return OpenWindows<MessageWindow>(); }
};

TEST_F(MessageWindowsTest, DesignOfTheThreeNotices)
{
    ModalMessageWindow modal(WindowRegistry<ModalMessageWindow>::Registered());
    MessageWindow plain(WindowRegistry<MessageWindow>::Registered());
    FatalErrorMessageWindow fatal(WindowRegistry<FatalErrorMessageWindow>::Registered());
    // Each row gives the window, its title, the button's object name and its caption. The fatal
    // window's button is named Button1 though it reads Exit, so the lookup goes by name and the
    // caption is checked apart.
    const std::tuple<MessageWindowBase*, const char*, const char*, const char*> cases[] = {
        {&modal, "", "OK", "OK"}, {&plain, "Message", "OK", "OK"}, {&fatal, "Error", "Button1", "Exit"},
    };
    for (const auto& [window, title, name, caption] : cases) {
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(title));
        EXPECT_EQ(window->size(), QSize(360, 132));
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(caption));
        EXPECT_TRUE(button->isDefault());
        // The button keeps 20 pixels from the right and bottom edges: 280 + 60 = 360 - 20 and 92 +
        // 20 = 132 - 20.
        EXPECT_EQ(button->geometry(), QRect(280, 92, 60, 20));
        EXPECT_EQ(window->Message()->geometry(), QRect(20, 14, 320, 66));
        EXPECT_EQ(window->Message()->text(), u"Label:");
    }
    MessageSheetWindow sheet(WindowRegistry<MessageSheetWindow>::Registered());
    EXPECT_EQ(sheet.size(), QSize(360, 160));
    EXPECT_EQ(sheet.windowTitle(), u"Message");
    EXPECT_EQ(sheet.OK()->geometry(), QRect(280, 123, 60, 20));
}

// A message taller than the label (the drugs taken out of eight rows, say)
// makes the window taller, the button below it: every line shows. A short
// one gives the window its design size back.
TEST_F(MessageWindowsTest, AMessageTallerThanItsLabelMakesTheWindowTaller)
{
    QString removed = QStringLiteral("These drugs are no longer in the drug library and have been removed from their rows:");
    for (int row = 0; row < 8; ++row)
        removed += QStringLiteral("\nRow %1: Morphine sulfate preservative-free solution for intrathecal infusion %2 mg/ml")
                       .arg(row)
                       .arg(10 + row);
    // Shared by the three kinds of window. Whether growth is expected is judged from the label's
    // own text, so one check serves both messages: with the long text the height must exceed the
    // design height, with the short one it must not. The width stays fixed either way, so added
    // lines can only go downwards.
    auto expectWhole = [&](MessageWindowBase& window, const QSize& design) {
        QLabel* label = window.Message();
        const bool tall = label->text() == removed;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "every line shows";
        EXPECT_EQ(window.width(), design.width());
        EXPECT_EQ(window.height() > design.height(), tall);
        EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "still not resizable";
        for (auto* button : window.findChildren<QPushButton*>()) {
            // QRect::bottom() is y + height - 1, the last pixel row inside the label: 14 + 66 - 1
            // = 79 for the 132 pixel design, above its button at 92.
            EXPECT_GT(button->y(), label->geometry().bottom()) << "the button below the message";
            EXPECT_LE(button->geometry().bottom(), window.height());
        }
        EXPECT_TRUE(LayoutCheck::OverlappingSiblings(window).isEmpty());
    };
    MessageWindow plain(WindowRegistry<MessageWindow>::Registered());
    MessageSheetWindow sheet(WindowRegistry<MessageSheetWindow>::Registered());
    // The long message comes first and the plain window and the sheet are reused, so the second
    // pass shows that they shrink back.
    for (const QString& message : {removed, QStringLiteral("Error with getting drug.")}) {
        SCOPED_TRACE(message.left(20).toStdString());
        plain.ShowMessage(message);
        expectWhole(plain, QSize(360, 132));
        sheet.ShowMessage(message);
        expectWhole(sheet, QSize(360, 160));
        bool shown = false;
        // A failing ASSERT_NE leaves only this lambda, not the test; shown then stays false and
        // the check after the call reports it.
        responder->Then([&](QDialog& window) {
            auto* modal = qobject_cast<ModalMessageWindow*>(&window);
            ASSERT_NE(modal, nullptr);
            shown = true;
            expectWhole(*modal, QSize(360, 132));
            ScriptedDialogResponder::Press(window, QStringLiteral("OK"));
        });
        app().ShowModalMessage(message);
        EXPECT_TRUE(shown);
    }
}

TEST_F(MessageWindowsTest, ShowMessageOpensOneMoreWindowEachTimeWithoutWaiting)
{
    app().ShowMessage(QStringLiteral("first"));
    // An empty title given explicitly is kept, while leaving the argument out gives Message.
    app().ShowMessage(QStringLiteral("second"), QString());
    QList<MessageWindow*> windows = OpenMessageWindows();
    ASSERT_EQ(windows.size(), 2);
    // The test does not depend on the order of the open windows, so texts and titles are collected
    // and sorted separately; the empty title sorts before Message.
    QStringList texts, titles;
    for (auto* w : windows) {
        texts.append(w->Message()->text());
        titles.append(w->windowTitle());
    }
    texts.sort();
    titles.sort();
    EXPECT_EQ(texts, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(titles, QStringList({QString(), QStringLiteral("Message")}));
    // Modal notices, though their caller went on.
    for (auto* w : windows) EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    EXPECT_NE(QApplication::activeModalWidget(), nullptr);
    // ShowMessage of the window itself only changes the text.
    windows[0]->ShowMessage(QStringLiteral("changed"));
    EXPECT_EQ(windows[0]->Message()->text(), u"changed");

    QTest::mouseClick(windows[0]->OK(), Qt::LeftButton);
    EXPECT_EQ(OpenMessageWindows().size(), 1);
}

TEST_F(MessageWindowsTest, ReturnPressesTheButtonAndEscapeNothing)
{
    bool returned = false;
    // The step runs while ShowModalMessage is still waiting. Escape and close() must both leave
    // the window up before Return presses the default button, which lets the call return.
    responder->Then([](QDialog& window) {
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible());
        window.close();
        EXPECT_TRUE(window.isVisible()) << "no close box";
        QTest::keyClick(&window, Qt::Key_Return);
    });
    RunInEventLoop([&] {
        app().ShowModalMessage(QStringLiteral("You are up to date!"));
        returned = true;
    });
    EXPECT_TRUE(returned);
    ASSERT_EQ(responder->SeenWindows().size(), 1);
    EXPECT_EQ(responder->SeenWindows()[0].Title, u"");
    EXPECT_EQ(responder->SeenWindows()[0].Message, u"You are up to date!");
    EXPECT_EQ(ModalMessageWindow::Existing(), nullptr) << "OK closed it";
}

TEST_F(MessageWindowsTest, SheetMessagesComeOneAfterTheOther)
{
    // One answer per message: the second sheet opens only after the first call has returned, so
    // the two presses meet them in order.
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        app().ShowSheetMessage(QStringLiteral("Success. medication combination saved"));
        app().ShowSheetMessage(QStringLiteral("line one\nline two"));
    });
    EXPECT_EQ(responder->SeenMessages(),
              QStringList({QStringLiteral("Success. medication combination saved"), QStringLiteral("line one\nline two")}));
    EXPECT_EQ(responder->SeenWindows()[1].Title, u"Message");
}

TEST_F(MessageWindowsTest, TheMessageSheetIsDismissedByOKAndReturnOnly)
{
    MessageSheetWindow design(WindowRegistry<MessageSheetWindow>::Registered());
    EXPECT_EQ(design.minimumSize(), design.maximumSize()) << "not resizable";
    EXPECT_FALSE(design.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(design.Message()->geometry(), QRect(20, 14, 320, 94));
    EXPECT_EQ(design.Message()->text(), u"Label:");
    EXPECT_TRUE(design.Message()->wordWrap());
    EXPECT_EQ(design.OK()->text(), u"OK");
    EXPECT_TRUE(design.OK()->isDefault());
    design.ShowMessage(QStringLiteral("only the text"));
    EXPECT_EQ(design.Message()->text(), u"only the text");
    EXPECT_FALSE(design.isVisible()) << "ShowMessage does not show the sheet";

    responder->Then([](QDialog& window) {
        ScriptedDialogResponder::Key(window, Qt::Key_Escape);
        window.close();
        EXPECT_TRUE(window.isVisible()) << "neither Escape nor the window manager dismisses it";
        ScriptedDialogResponder::Key(window, Qt::Key_Return);
    });
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        // An empty text still opens a sheet, which appears as the first, empty entry of
        // SeenMessages.
        app().ShowSheetMessage(QString());
        app().ShowNotDoneYet();
    });
    EXPECT_EQ(responder->SeenMessages(), QStringList({QString(), QStringLiteral("Not done yet")}));
    EXPECT_EQ(responder->SeenWindows()[1].Title, u"Message");
}

TEST_F(MessageWindowsTest, FatalWindowKeepsItsTitleUnlessGivenOne)
{
    responder->ThenPress(QStringLiteral("Button1"));
    // An empty title argument leaves Error in place here, unlike in app().ShowMessage, where it
    // clears the title.
    EXPECT_EQ(RunInEventLoop([&] { app().FatalErrorShutDown(QStringLiteral("Cannot open database file"), QString()); }), 0);
    ASSERT_EQ(responder->SeenWindows().size(), 1);
    EXPECT_EQ(responder->SeenWindows()[0].Title, u"Error");
}

TEST_F(MessageWindowsTest, AMessageFromAnotherThreadIsShownOnTheInterfaceThreadAndWaits)
{
    bool shownOnInterfaceThread = false;
    std::atomic<bool> answered = false;
    responder->Then([&](QDialog& window) {
        shownOnInterfaceThread = window.thread() == QApplication::instance()->thread()
                                 && QThread::currentThread() == window.thread();
        // The caller must still be waiting while the user reads.
        QTimer::singleShot(50, &window, [&answered, &window] {
            // Set before the press, so that the worker, released by it, cannot read the old value.
            // With the 50 ms delay, a caller that did not wait would return early and find it
            // false.
            answered = true;
            ScriptedDialogResponder::Press(window, QStringLiteral("OK"));
        });
    });
    std::atomic<bool> threadDone = false;
    // A plain bool is enough: the worker writes it before setting the atomic threadDone, and it is
    // read only after that flag was seen and the thread joined.
    bool returnedAfterTheAnswer = false;
    RunInEventLoop([&] {
        std::thread worker([&] {
            app().ShowModalMessage(QStringLiteral("You are not up to date!"));
            returnedAfterTheAnswer = answered;
            threadDone = true;
        });
        while (!threadDone) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Joining is left until the worker is done. The worker waits for a window that this thread
        // has to show, so joining earlier would stop the events that show it and leave both
        // waiting for ever.
        worker.join();
    });
    EXPECT_TRUE(returnedAfterTheAnswer) << "the calling thread waited for the user";
    EXPECT_TRUE(shownOnInterfaceThread);
    EXPECT_EQ(responder->SeenMessages(), QStringList({QStringLiteral("You are not up to date!")}));
}

}  // namespace
