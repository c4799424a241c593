/*
 * Puts the modal requests into awkward positions: asked while another is waiting, shown twice, or
 * called from a second thread. The trouble is mostly made inside a responder step, which runs
 * while the outer request is still blocked, so whatever the step calls is truly nested. A request
 * for a question window already in use is refused at once with its cancel answer, a question on a
 * different window may nest, and modal notices wait their turn. Results are gathered in local
 * variables captured by reference and checked once the event loop has ended.
 */
#include "app/App.h"
#include "dialogs/AcceptCancelSheetWindow.h"
#include "dialogs/GetInputSheetWindow.h"
#include "dialogs/GetNameInfoSheetWindow.h"
#include "dialogs/ModalMessageWindow.h"
#include "dialogs/OpenByNameInfoWindow.h"
#include "base/RecordsByID.h"
#include "support/AppFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

namespace {

using R = ScriptedDialogResponder;

class DialogFaultsTest : public AppFixture {
protected:
    // Runs the function on a thread of its own while the event loop goes on.
    void OnAnotherThread(const std::function<void()>& function)
    {
        // Atomic because the worker writes it while this thread polls it. Joining straight away
        // would block this thread, and a request that needs it to show a window would then wait
        // for ever.
        std::atomic<bool> done = false;
        std::thread worker([&] {
            function();
            done = true;
        });
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        worker.join();
    }
};

TEST_F(DialogFaultsTest, ANestedQuestionIsRefusedAndTheOuterKeepsItsWindowAndAnswer)
{
    // Both start as true, so only a real refusal can turn them false.
    bool innerQuestion = true, innerDoubleConfirm = true;
    // Becomes null by itself if the sheet is deleted, so the checks inside the step would notice
    // if a nested request had destroyed or replaced it.
    QPointer<AcceptCancelSheetWindow> outer;
    responder->Then([&](QDialog& window) {
        outer = static_cast<AcceptCancelSheetWindow*>(&window);
        // These arrive (as from a timer) while the outer question waits.
        innerQuestion = app().GetAcceptCancelSheetMessage(QStringLiteral("inner"), QStringLiteral("No"), QStringLiteral("Yes"));
        innerDoubleConfirm = app().GetDoubleConfirm(QStringLiteral("inner"), QString(), QString());
        EXPECT_TRUE(window.isVisible()) << "the outer question is still up";
        EXPECT_EQ(AcceptCancelSheetWindow::Existing(), outer.data());
        EXPECT_EQ(outer->Message()->text(), u"outer") << "its text is untouched";
        EXPECT_EQ(outer->OK()->text(), u"Accept");
        EXPECT_EQ(outer->Cancel()->text(), u"Cancel");
        R::Press(window, QStringLiteral("OK"));
    });
    bool answer = false;
    RunInEventLoop([&] {
        answer = app().GetAcceptCancelSheetMessage(QStringLiteral("outer"), QString(), QStringLiteral("Accept"));
    });
    EXPECT_FALSE(innerQuestion) << "a refused request gets the cancel answer";
    EXPECT_FALSE(innerDoubleConfirm);
    EXPECT_TRUE(answer) << "the outer request gets the user's answer";
    // One window in all: the refused questions never put one up, which is also why no steps are
    // queued for them.
    EXPECT_EQ(responder->SeenWindows().size(), 1);
}

TEST_F(DialogFaultsTest, EveryRequestKindRefusesANestedRequestForItsOwnWindow)
{
    // A single record under the key "ID1", so choosing row 0 must return that key.
    RecordsByID choices;
    auto record = std::make_shared<RecordDictionary>();
    record->SetValue(QStringLiteral("Name"), QStringLiteral("n"));
    record->SetValue(QStringLiteral("Info"), QStringLiteral("i"));
    choices.Insert(QStringLiteral("ID1"), record);
    QVariant innerText, innerNameInfo, innerChoice;
    responder->Then([&](QDialog& w) {
        // The nested call comes before the typing, so the outer sheet has to remain usable after
        // the refusal and return "outer text", not "inner text".
        innerText = app().GetInputSheetMessage(QStringLiteral("inner"), QStringLiteral("inner text"));
        R::Type(w, QStringLiteral("DataField"), QStringLiteral("outer text"));
        R::Press(w, QStringLiteral("OK"));
    });
    responder->Then([&](QDialog& w) {
        innerNameInfo = app().GetNameInfoSheetMessage(QStringLiteral("inner"), QStringLiteral("n"), QStringLiteral("i"));
        R::Press(w, QStringLiteral("SaveButton"));
    });
    responder->Then([&](QDialog& w) {
        innerChoice = app().GetByNameInfoSheetMessage(QStringLiteral("inner"), choices);
        R::ChooseRow(w, 0);
        R::Press(w, QStringLiteral("ActionButton"));
    });
    QString text;
    QVariantList nameInfo, choice;
    // The three calls meet the three steps in order: text sheet, name and info sheet, then the
    // list to choose from.
    RunInEventLoop([&] {
        text = app().GetInputSheetMessage(QStringLiteral("outer"), QString());
        nameInfo = app().GetNameInfoSheetMessage(QStringLiteral("outer"), QStringLiteral("Name"), QStringLiteral("Info"));
        choice = app().GetByNameInfoSheetMessage(QStringLiteral("outer"), choices);
    });
    // A refusal has the shape of a cancel for its kind: an empty text, or a list that starts with
    // false and goes on with empty strings.
    EXPECT_EQ(innerText, QVariant(QString()));
    EXPECT_EQ(innerNameInfo, QVariant(QVariantList({false, QString(), QString()})));
    EXPECT_EQ(innerChoice, QVariant(QVariantList({false, QString()})));
    EXPECT_EQ(text, u"outer text");
    EXPECT_EQ(nameInfo, QVariantList({true, QStringLiteral("Name"), QStringLiteral("Info")}));
    EXPECT_EQ(choice, QVariantList({true, QStringLiteral("ID1")}));
}

TEST_F(DialogFaultsTest, AQuestionOnAnotherWindowMayNestAndIsAnswered)
{
    // The outer window is the input sheet, so this question uses a different window and is
    // allowed. It takes the next queued step, the press of OK below, while this first step is
    // still running.
    responder->Then([&](QDialog& w) {
        EXPECT_TRUE(app().GetAcceptCancelSheetMessage(QStringLiteral("Overwrite?")));
        R::Press(w, QStringLiteral("OK"));
    });
    responder->ThenPress(QStringLiteral("OK"));
    QString text;
    RunInEventLoop([&] { text = app().GetInputSheetMessage(QStringLiteral("Name?"), QStringLiteral("x")); });
    EXPECT_EQ(text, u"x");
}

TEST_F(DialogFaultsTest, ModalNoticesThatArriveWhileOneIsUpAreShownInTurn)
{
    QList<ModalMessageWindow*> windows;
    QStringList returned;
    responder->Then([&](QDialog& w) {
        windows.append(static_cast<ModalMessageWindow*>(&w));
        // The release is noted in the same list as the returning calls, so the list's order shows
        // which came first.
        QObject::connect(&w, &QObject::destroyed, [&] { returned.append(QStringLiteral("first window released")); });
        // Two more notices arrive while the first is up; the first is
        // dismissed only after both are waiting.
        QTimer::singleShot(0, &app(), [&] {
            app().ShowModalMessage(QStringLiteral("second"));
            returned.append(QStringLiteral("second"));
        });
        QTimer::singleShot(5, &app(), [&] {
            app().ShowModalMessage(QStringLiteral("third"));
            returned.append(QStringLiteral("third"));
        });
        QTimer::singleShot(30, &w, [&w] {
            EXPECT_EQ(static_cast<ModalMessageWindow&>(w).Message()->text(), u"first") << "not replaced";
            R::Press(w, QStringLiteral("OK"));
        });
    });
    for (int i = 0; i < 2; ++i) {
        responder->Then([&](QDialog& w) {
            windows.append(static_cast<ModalMessageWindow*>(&w));
            R::Press(w, QStringLiteral("OK"));
        });
    }
    RunInEventLoop([&] {
        app().ShowModalMessage(QStringLiteral("first"));
        returned.append(QStringLiteral("first"));
    });
    // The notices are shown in order of arrival, although the calls behind them return in the
    // reverse order.
    EXPECT_EQ(responder->SeenMessages(),
              QStringList({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    // The first window is closed from inside the nested loops; it must not be
    // released while its own modal show is still on the stack.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Each later call was made from an event loop nested in the earlier one, so the stack unwinds
    // from the inside: third, second, first. The window is released last, after its own call has
    // returned.
    EXPECT_EQ(returned, QStringList({QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first"),
                                     QStringLiteral("first window released")}));
    ASSERT_EQ(windows.size(), 3);
    EXPECT_NE(windows[0], windows[1]);
}

TEST_F(DialogFaultsTest, ASecondModalShowOfARunningWindowDoesNotRunIt)
{
    int second = 0;
    responder->Then([&](QDialog& w) {
        auto& sheet = static_cast<AcceptCancelSheetWindow&>(w);
        // The sheet is already running modally here, so this call must return -1 at once, leave it
        // visible and not disturb the answer it gets next.
        second = sheet.ShowModal();
        EXPECT_TRUE(sheet.isVisible());
        R::Press(w, QStringLiteral("OK"));
    });
    bool answer = false;
    RunInEventLoop([&] { answer = app().GetAcceptCancelSheetMessage(QStringLiteral("q")); });
    EXPECT_EQ(second, -1);
    EXPECT_TRUE(answer);
}

TEST_F(DialogFaultsTest, AClosedWindowIsReleasedOnlyOnceControlIsBackInTheLoop)
{
    responder->ThenPress(QStringLiteral("OK"));
    QPointer<AcceptCancelSheetWindow> sheet;
    bool aliveRightAfter = false;
    RunInEventLoop([&] {
        // Taken before the question, because once it is answered the closed sheet can no longer be
        // looked up.
        sheet = AcceptCancelSheetWindow::Instance();
        app().GetAcceptCancelSheetMessage(QStringLiteral("q"));
        // Noted inside the callback, before control goes back to the event loop, which may delete
        // the sheet as soon as it runs again.
        aliveRightAfter = !sheet.isNull();
    });
    EXPECT_TRUE(aliveRightAfter);
    // Carries out the pending deletions now, so the check below doesn't depend on when the loop
    // would get to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(DialogFaultsTest, RequestsFromAnotherThreadRunTheirWindowOnTheInterfaceThreadAndWait)
{
    QList<bool> onInterfaceThread;
    // Checks two things: that the step runs on the interface thread, and that the window belongs
    // to it.
    auto noteThread = [&](QDialog& w) {
        onInterfaceThread.append(QThread::currentThread() == QApplication::instance()->thread()
                                 && w.thread() == QApplication::instance()->thread());
    };
    // Five steps for the first five requests, in the order the worker makes them. The large
    // message gets no step: its call returns with the window still open, and the window is looked
    // for at the end.
    responder->Then([&](QDialog& w) { noteThread(w); R::Press(w, QStringLiteral("OK")); });
    responder->Then([&](QDialog& w) { noteThread(w); R::Type(w, QStringLiteral("DataField"), QStringLiteral("typed")); R::Press(w, QStringLiteral("OK")); });
    responder->Then([&](QDialog& w) { noteThread(w); R::Press(w, QStringLiteral("SaveButton")); });
    responder->Then([&](QDialog& w) { noteThread(w); R::ChooseRow(w, 0); R::Press(w, QStringLiteral("ActionButton")); });
    responder->Then([&](QDialog& w) { noteThread(w); R::Press(w, QStringLiteral("OK")); });

    RecordsByID choices;
    auto record = std::make_shared<RecordDictionary>();
    record->SetValue(QStringLiteral("Name"), QStringLiteral("Pump"));
    record->SetValue(QStringLiteral("Info"), QString());
    choices.Insert(QStringLiteral("P1"), record);

    bool question = false;
    QString text;
    QVariantList nameInfo, choice;
    RunInEventLoop([&] {
        // The worker writes the results as plain variables. That is sound because they are read
        // only after the helper has joined the thread.
        OnAnotherThread([&] {
            question = app().GetAcceptCancelSheetMessage(QStringLiteral("q"));
            text = app().GetPasswordSheetMessage(QStringLiteral("p"), QString());
            nameInfo = app().GetNameInfoSheetMessage(QStringLiteral("n"), QStringLiteral("Name"), QStringLiteral("Info"));
            choice = app().GetByNameInfoSheetMessage(QStringLiteral("c"), choices, QStringLiteral("Export"));
            app().ShowNotDoneYet();
            app().ShowLargeMessage(QStringLiteral("title"), QString(), QStringLiteral("long"));
        });
    });
    EXPECT_TRUE(question);
    EXPECT_EQ(text, u"typed");
    EXPECT_EQ(nameInfo, QVariantList({true, QStringLiteral("Name"), QStringLiteral("Info")}));
    EXPECT_EQ(choice, QVariantList({true, QStringLiteral("P1")}));
    EXPECT_EQ(responder->SeenMessages().last(), u"Not done yet");
    // One true for each of the five steps, so a step that never ran fails this as surely as one on
    // the wrong thread.
    EXPECT_EQ(onInterfaceThread, QList<bool>(5, true));
    QList<QWidget*> large;
    // The large message window is found by its class name among the top-level windows, as no
    // pointer to it is returned. It must exist once and belong to the interface thread, although
    // the worker asked for it.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("LargeMessageWindow")) large.append(w);
    }
    ASSERT_EQ(large.size(), 1);
    EXPECT_EQ(large[0]->thread(), QApplication::instance()->thread());
}

}  // namespace
