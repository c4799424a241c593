/*
 * Checks the two-button sheet behind GetAcceptCancelSheetMessage and GetDoubleConfirm. Those calls
 * block until the sheet is answered, so a test first queues its answers on the responder and then
 * asks inside RunInEventLoop. The queued steps are used in order, one for each sheet that appears,
 * so their number and order must match the questions. Where texts matter, a step copies them from
 * the sheet into a list before it answers, and the checks run after the loop has ended.
 */
#include "app/App.h"
#include "dialogs/AcceptCancelSheetWindow.h"
#include "dialogs/WindowRegistry.h"
#include "support/AppFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class ConfirmationSheetTest : public AppFixture {
protected:
    struct Shown {
        QString Message, Cancel, OK;
    };
    // One entry for each sheet noted, in the order shown. A test that runs several cases must
    // clear it between them, because the checks count the entries and index from 0.
    QList<Shown> shown;

    // Notes the sheet's texts, then answers with the given step.
    void ThenNoteAnd(const std::function<void(QDialog&)>& answer)
    {
        // The answer is captured by value because the step runs long after this function has
        // returned. The cast below is unchecked, so such a step may be queued only for a question
        // that appears on this kind of sheet.
        responder->Then([this, answer](QDialog& window) {
            auto& sheet = static_cast<AcceptCancelSheetWindow&>(window);
            // The texts are copied before the answer is given, as the answer may end the sheet.
            shown.append({sheet.Message()->text(), sheet.Cancel()->text(), sheet.OK()->text()});
            answer(window);
        });
    }
    void ThenNoteAndPress(const QString& button)
    {
        ThenNoteAnd([button](QDialog& w) { ScriptedDialogResponder::Press(w, button); });
    }
};

TEST_F(ConfirmationSheetTest, Design)
{
    // Built directly and never shown, so the checks see the sheet as designed, before a question
    // puts in its own message or captions.
    AcceptCancelSheetWindow sheet(WindowRegistry<AcceptCancelSheetWindow>::Registered());
    EXPECT_EQ(sheet.windowTitle(), u"Alert");
    EXPECT_EQ(sheet.size(), QSize(360, 132));
    EXPECT_EQ(sheet.minimumSize(), sheet.maximumSize()) << "not resizable";
    EXPECT_FALSE(sheet.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(sheet.mode, 0);
    EXPECT_EQ(sheet.Message()->geometry(), QRect(20, 14, 320, 66));
    EXPECT_EQ(sheet.Message()->text(), u"Label:");
    EXPECT_EQ(sheet.Cancel()->geometry(), QRect(20, 93, 60, 20));
    EXPECT_EQ(sheet.OK()->geometry(), QRect(280, 93, 60, 20));
    EXPECT_EQ(sheet.Cancel()->text(), u"Cancel");
    EXPECT_EQ(sheet.OK()->text(), u"OK");
    EXPECT_TRUE(sheet.Cancel()->isDefault());
    EXPECT_FALSE(sheet.OK()->isDefault());
    EXPECT_FALSE(sheet.OK()->autoDefault()) << "taking the focus must not make OK the default";
    // With Cancel as the default button, one Tab leads from it to OK.
    EXPECT_EQ(ScriptedDialogResponder::NextInTabOrder(sheet.Cancel()), sheet.OK());
}

TEST_F(ConfirmationSheetTest, ReturnEscapeAndTheWindowManagerNeverAccept)
{
    // Three sheets are answered here: the first by Return, the second by Escape and the third by
    // the step below. The loop further down asks three times to match.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        responder->ThenKey(key);
    }
    responder->Then([](QDialog& window) {
        window.close();
        EXPECT_TRUE(window.isVisible()) << "no close box";
        // Focus on OK does not make Return press it.
        auto& sheet = static_cast<AcceptCancelSheetWindow&>(window);
        sheet.OK()->setFocus();
        ScriptedDialogResponder::Key(window, Qt::Key_Return);
    });
    QList<bool> answers;
    RunInEventLoop([&] {
        for (int i = 0; i < 3; ++i) answers.append(app().GetAcceptCancelSheetMessage(QStringLiteral("Close window anyway?"), QStringLiteral("No"), QStringLiteral("Yes")));
    });
    EXPECT_EQ(answers, QList<bool>({false, false, false}));
}

TEST_F(ConfirmationSheetTest, CaptionsReplaceOnlyWhenGivenAndOnlyOKAccepts)
{
    // The presses OK, Cancel, OK, OK answer the four questions in turn and so give true, false,
    // true, true.
    ThenNoteAndPress(QStringLiteral("OK"));
    ThenNoteAndPress(QStringLiteral("Cancel"));
    ThenNoteAndPress(QStringLiteral("OK"));
    ThenNoteAndPress(QStringLiteral("OK"));
    QList<bool> answers;
    RunInEventLoop([&] {
        answers.append(app().GetAcceptCancelSheetMessage(QStringLiteral("Revert to saved?"), QStringLiteral("Cancel"),
                                                         QStringLiteral("Yes")));
        answers.append(app().GetAcceptCancelSheetMessage(QStringLiteral("Close anyway?"), QStringLiteral("No"),
                                                         QStringLiteral("Yes")));
        // An empty caption leaves the button's own text: this sheet shows "Keep" beside the
        // unchanged "OK". The next call gives no captions at all and must get both defaults back.
        answers.append(app().GetAcceptCancelSheetMessage(QStringLiteral("Only cancel"), QStringLiteral("Keep"), QString()));
        answers.append(app().GetAcceptCancelSheetMessage(QStringLiteral("Plain")));
    });
    EXPECT_EQ(answers, QList<bool>({true, false, true, true}));
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].Message, u"Revert to saved?");
    EXPECT_EQ(shown[0].OK, u"Yes");
    EXPECT_EQ(shown[1].Cancel, u"No");
    EXPECT_EQ(shown[2].Cancel, u"Keep");
    EXPECT_EQ(shown[2].OK, u"OK");
    EXPECT_EQ(shown[3].Cancel, u"Cancel") << "a caption of one question never shows in the next";
    EXPECT_EQ(shown[3].OK, u"OK");
    EXPECT_EQ(responder->SeenWindows()[0].Title, u"Alert");
    EXPECT_EQ(AcceptCancelSheetWindow::Existing(), nullptr) << "closed after every answer";
}

TEST_F(ConfirmationSheetTest, EachQuestionRunsOnANewSheet)
{
    // Kept only to compare addresses: by the time of the check both sheets have been answered, so
    // the pointers must not be followed.
    QList<AcceptCancelSheetWindow*> sheets;
    for (int i = 0; i < 2; ++i) {
        responder->Then([&](QDialog& window) {
            sheets.append(static_cast<AcceptCancelSheetWindow*>(&window));
            EXPECT_EQ(static_cast<AcceptCancelSheetWindow&>(window).mode, 0);
            ScriptedDialogResponder::Press(window, QStringLiteral("OK"));
        });
    }
    RunInEventLoop([&] {
        app().GetAcceptCancelSheetMessage(QStringLiteral("one"));
        app().GetAcceptCancelSheetMessage(QStringLiteral("two"));
    });
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_NE(sheets[0], sheets[1]);
}

TEST_F(ConfirmationSheetTest, DoubleConfirmAsksTheSecondQuestionOnlyAfterAYes)
{
    // The number of presses is also the number of sheets expected, so one press stands for a
    // refusal at the first question.
    struct Case {
        QStringList Presses;
        bool Answer;
    };
    const Case cases[] = {
        {{QStringLiteral("Cancel")}, false},
        {{QStringLiteral("OK"), QStringLiteral("Cancel")}, false},
        {{QStringLiteral("OK"), QStringLiteral("OK")}, true},
    };
    for (const Case& c : cases) {
        shown.clear();
        for (const QString& press : c.Presses) ThenNoteAndPress(press);
        // Starts as the opposite of the expected answer, so a call that never assigns it fails the
        // check.
        bool answer = !c.Answer;
        RunInEventLoop([&] {
            answer = app().GetDoubleConfirm(QStringLiteral("Are you sure you want to delete this drug?"),
                                            QStringLiteral("Cancel"), QStringLiteral("Delete"));
        });
        EXPECT_EQ(answer, c.Answer) << c.Presses.join(u',').toStdString();
        ASSERT_EQ(shown.size(), c.Presses.size()) << "no second sheet after a refusal";
        EXPECT_EQ(shown[0].Message, u"Are you sure you want to delete this drug?");
        // The second sheet has a fixed message of its own but takes the caller's captions, so
        // "Delete" stands on its OK button.
        if (shown.size() == 2) {
            EXPECT_EQ(shown[1].Message, u"Are you absolutely sure?");
            EXPECT_EQ(shown[1].Cancel, u"Cancel");
            EXPECT_EQ(shown[1].OK, u"Delete");
        }
        // A step left over from this case would answer the first sheet of the next one.
        EXPECT_TRUE(responder->AllAnswered());
    }
}

}  // namespace
