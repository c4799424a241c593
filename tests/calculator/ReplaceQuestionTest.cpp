/*
 * Queues the answers to coming dialogs, runs a menu action, then compares the messages shown and
 * the window's state with what is expected. Answers go to the responder and files helpers before
 * the call that uses them, in the order the dialogs appear. Each test starts from an unchanged
 * "Mine" on screen, with "Other" both stored and exported, and edits "Mine" first where a question
 * is wanted. A snapshot taken after the edit and compared after No shows that the edit itself
 * survived.
 */
#include "calculator/CalculatorFixture.h"

#include "app/App.h"
#include "widgets/Menu.h"
#include "data/MedicationCombinationHelperClass.h"

#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// Open and Import replace the combination on screen. A changed one is lost
// only after the question New asks, worded for their action; No leaves the
// window as it was, and no pick sheet or file chooser is shown.

namespace {

// Compared for equality with the message shown, so the wording must match to the letter, the two
// spaces included.
const QString OpenQuestion = QStringLiteral("Medication combination in this window was changed.  Open another one anyway?");
const QString ImportQuestion =
    QStringLiteral("Medication combination in this window was changed.  Import another one anyway?");

class ReplaceQuestionTest : public CalculatorFixture {
protected:
    void SetUp() override
    {
        CalculatorFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Two stored combinations, "Other" exported to a file; the window
        // shows "Mine", unchanged.
        Store(QStringLiteral("Other"), QStringLiteral("Clonidine"));
        // The export has its combination picked from a list and its path from the file chooser, so
        // both answers are queued ahead; an empty string returned means success.
        responder->ThenChooseRowShowing(QStringLiteral("Other"), 1, QStringLiteral("ActionButton"));
        files->Then(path());
        ASSERT_EQ(app().MedicationCombinationHelper()->ExportMedicationCombination(*w), QString());
        responder->ThenPress(QStringLiteral("OK"));  // "Make a new one anyway?"
        w->DoMenuFileNew();
        Store(QStringLiteral("Mine"), QStringLiteral("Morphine"));
        // The tests rely on this: saving has cleared the flag, so a later question comes from a
        // test's own edit.
        ASSERT_FALSE(w->CurrentMedicationCombinationChanged);
        // Taken last, so that the windows shown by saving, exporting and New above stay out of
        // Asked().
        seenBefore = responder->SeenWindows().size();
    }

    QString path() const { return folder.filePath(QStringLiteral("other.json")); }
    void Store(const QString& name, const QString& drug)
    {
        Choose(0, drug);
        Type(w->DesiredDoseTextField(0), QStringLiteral("0.2"));
        responder->ThenType(QStringLiteral("NameField"), name, QStringLiteral("SaveButton"));
        ASSERT_EQ(app().MedicationCombinationHelper()->SaveMedicationCombination(*w),
                  QStringLiteral("Success. Medication combination saved"));
    }
    // The messages of the windows shown since the set-up.
    QStringList Asked() const { return responder->SeenMessages().mid(seenBefore); }
    // Everything that tells which combination the window holds.
    QStringList Window() const
    {
        // Title, ID and flag join the screen's contents because two combinations could show the
        // same fields; the flag becomes "0" or "1".
        return Screen() << w->windowTitle() << w->CurrentMedicationCombinationID
                        << QString::number(w->CurrentMedicationCombinationChanged);
    }

    // Deleted with the fixture, and other.json with it, so each test exports afresh.
    QTemporaryDir folder;
    qsizetype seenBefore = 0;
};

TEST_F(ReplaceQuestionTest, OpenAsksBeforeItReplacesAChangedCombinationAndNoKeepsIt)
{
    Type(w->DesiredDoseTextField(0), QStringLiteral("0.3"));
    const QStringList changed = Window();

    responder->ThenPress(QStringLiteral("Cancel"));  // No
    w->DoMenuFileOpen();
    EXPECT_EQ(Asked(), QStringList({OpenQuestion})) << "no pick sheet after No";
    EXPECT_EQ(Window(), changed);

    // One Open uses both answers: OK for the question, then the row in the pick sheet.
    responder->ThenPress(QStringLiteral("OK"));  // Yes
    responder->ThenChooseRowShowing(QStringLiteral("Other"), 1, QStringLiteral("ActionButton"));
    w->DoMenuFileOpen();
    // The list runs on from the first attempt: one question answered No, then the question and the
    // sheet of the second.
    EXPECT_EQ(Asked(), QStringList({OpenQuestion, OpenQuestion, "Open medication combination..."}));
    EXPECT_EQ(w->windowTitle(), u"Other");
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Clonidine");
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
}

TEST_F(ReplaceQuestionTest, AnUnchangedCombinationIsReplacedWithoutAQuestion)
{
    responder->ThenChooseRowShowing(QStringLiteral("Other"), 1, QStringLiteral("ActionButton"));
    w->DoMenuFileOpen();
    EXPECT_EQ(Asked(), QStringList({"Open medication combination..."}));
    EXPECT_EQ(w->windowTitle(), u"Other");

    // The combination just opened counts as unchanged, so Import goes straight to the chooser.
    files->Then(path());
    responder->ThenPress(QStringLiteral("OK"));  // the status sheet
    w->DoMenuFileImport();
    EXPECT_EQ(Asked().last(), u"Success. File imported properly.");
    EXPECT_FALSE(Asked().contains(ImportQuestion));
    EXPECT_EQ(files->OpenAsked, 1);
    // An imported combination is not yet a stored one, so the title does not take its name.
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
}

TEST_F(ReplaceQuestionTest, ImportAsksBeforeItReplacesAChangedCombinationAndNoShowsNoChooser)
{
    // A second drug makes the change here; row 1 must be empty again after the import, which shows
    // that the combination is replaced and not merged.
    Choose(1, QStringLiteral("Bupivacaine"));
    const QStringList changed = Window();
    ASSERT_TRUE(w->CurrentMedicationCombinationChanged);

    // Still queued after No, this path serves the second import below, which is why none is queued
    // there.
    files->Then(path());  // never asked for after No
    responder->ThenPress(QStringLiteral("Cancel"));
    w->DoMenuFileImport();
    EXPECT_EQ(Asked(), QStringList({ImportQuestion}));
    EXPECT_EQ(files->OpenAsked, 0);
    EXPECT_EQ(Window(), changed);

    responder->ThenPress(QStringLiteral("OK"));  // Yes
    responder->ThenPress(QStringLiteral("OK"));  // the status sheet
    w->DoMenuFileImport();
    EXPECT_EQ(Asked(), QStringList({ImportQuestion, ImportQuestion, "Success. File imported properly."}));
    EXPECT_EQ(files->OpenAsked, 1);
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Clonidine");
    EXPECT_EQ(w->DrugPopupMenu(1)->Text(), u"<Select Drug>");
    EXPECT_EQ(w->CurrentMedicationCombinationNameField()->text(), u"Other");
}

// Ctrl+O, the keystroke that lost a changed combination.
TEST_F(ReplaceQuestionTest, CtrlOOnAChangedCombinationAsks)
{
    // An ASSERT that fails in here leaves only the lambda, which is enough as nothing follows it.
    RunInEventLoop([&] {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->DesiredDoseTextField(0)->setFocus();
        QTest::keyClicks(w->DesiredDoseTextField(0), QStringLiteral("5"));
        // Without a change no question would come, and the Cancel queued below would meet the pick
        // sheet instead.
        ASSERT_TRUE(w->CurrentMedicationCombinationChanged);
        const QStringList changed = Window();
        responder->ThenPress(QStringLiteral("Cancel"));
        // Sent to the field being edited, so the shortcut has to work while a text field has the
        // focus.
        QTest::keyClick(w->DesiredDoseTextField(0), Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(Asked(), QStringList({OpenQuestion}));
        EXPECT_EQ(Window(), changed);
    });
}

}  // namespace
