#include "widgets/DoubleTextField.h"
#include "library/LibraryFixture.h"
#include "widgets/ListBox.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"

#include <QTest>
#include <functional>

namespace {

// After Update, New and Delete the keyboard goes on from the row the list
// shows selected: Down selects the next row, and with no row selected the
// first one.
class LibraryKeyboardTest : public LibraryFixture {
protected:
    // The key where the window's focus is, as the keyboard sends it.
    static void Press(LibraryWindow* w, Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(target->window(), w);
        QTest::keyClick(target, key);
    }
    // The list takes the focus from the keyboard, as Tab gives it.
    static void TabInto(ListBox* list)
    {
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(list->hasFocus());
    }
    // The row shown selected, and the record the form shows with it.
    static void ExpectSelected(LibraryWindow* w, int row)
    {
        ListBox* list = w->List();
        EXPECT_EQ(list->ListIndex(), row);
        EXPECT_EQ(w->SelectedRecordID, list->Cell(row, 0));
        EXPECT_EQ(w->Name()->text(), list->Cell(row, 1));
    }
    // Starts editing the row and changes its information.
    static void EditInfo(LibraryWindow* w, int row, const QString& info)
    {
        ChooseRow(w->List(), row);
        Click(w->ActionPushButton());
        ASSERT_EQ(w->ActionPushButton()->text(), u"Update");
        Type(w->Info(), info);
    }
    // Updates the row's information, then goes down and back up from it
    // with the keyboard; the update is stored once.
    template <class Window>
    void UpdateThenMoveOn(int row, const QString& table)
    {
        RunInEventLoop([&] {
            LibraryWindow* w = Window::Instance();
            Activate(w);
            EditInfo(w, row, QStringLiteral("checked"));
            Click(w->ActionPushButton());
            ASSERT_EQ(w->ActionPushButton()->text(), u"Edit");
            ExpectSelected(w, row);
            EXPECT_EQ(QApplication::focusWidget(), w->List());

            Press(w, Qt::Key_Down);
            ExpectSelected(w, row + 1);
            Press(w, Qt::Key_Up);
            Press(w, Qt::Key_Up);
            ExpectSelected(w, row - 1);
            w->close();
        });
        EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from %1 WHERE Info = 'checked'").arg(table)).toInt(), 1);
    }
};

TEST_F(LibraryKeyboardTest, DownAfterAnUpdateSelectsTheNextRow)
{
    UpdateThenMoveOn<ManageDrugsWindow>(2, QStringLiteral("Drugs"));
}

TEST_F(LibraryKeyboardTest, UpAfterANewRecordIsSavedSelectsTheRowAboveIt)
{
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        ManageDrugsWindow* w = ManageDrugsWindow::Instance();
        Activate(w);
        Click(w->NewPushButton());
        // In front again after the question.
        Activate(w);
        const int row = w->DrugsListbox()->ListIndex();
        ASSERT_EQ(row, w->DrugsListbox()->ListCount() - 1) << "a new record is listed last";
        QTest::keyClicks(w->Name(), QStringLiteral("Baclofen"));
        Type(w->MaximumDose(), QStringLiteral("1"));
        Type(w->StartingDose(), QStringLiteral("0.05"));
        Type(w->MaximumConcentration(), QStringLiteral("2"));
        Click(w->ActionPushButton());
        ASSERT_EQ(w->ActionPushButton()->text(), u"Edit");
        ExpectSelected(w, row);

        Press(w, Qt::Key_Up);
        ExpectSelected(w, row - 1);
        Press(w, Qt::Key_Down);
        Press(w, Qt::Key_Down);
        ExpectSelected(w, row);
        EXPECT_EQ(w->Name()->text(), u"Baclofen");
        w->close();
    });
}

TEST_F(LibraryKeyboardTest, DownWithNoRowSelectedAfterDeleteOrACancelledNewSelectsTheFirstRow)
{
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        ManageDrugsWindow* w = ManageDrugsWindow::Instance();
        Activate(w);
        ListBox* list = w->DrugsListbox();
        // Two ways to be left with no row selected.
        const std::function<void()> clearSelection[] = {
            [&] {
                ChooseRow(list, 2);
                Click(w->DeletePushButton());
            },
            [&] {
                Click(w->NewPushButton());
                Click(w->CancelPushButton());
            },
        };
        for (const auto& clear : clearSelection) {
            clear();
            ASSERT_EQ(list->ListCount(), 6);
            ASSERT_EQ(list->ListIndex(), -1);
            // In front again after the questions.
            Activate(w);
            TabInto(list);
            Press(w, Qt::Key_Down);
            ExpectSelected(w, 0);
        }
        w->close();
    });
}

TEST_F(LibraryKeyboardTest, ThePumpListGoesOnFromTheUpdatedRowToo)
{
    UpdateThenMoveOn<ManagePumpsWindow>(3, QStringLiteral("Pumps"));
}

}  // namespace
