/*
 * Drives the pump library window as a user would and checks the outcome in the form, the list, the
 * database and the calculator's main window. A typical test opens the window, chooses a row,
 * presses the action button to go from Edit to Update, changes fields and presses it again to
 * save. Row numbers double as positions in PumpIDs, which ties a list row to its stored record.
 * Answers to message boxes are queued on the responder before the click that raises the box, and
 * the messages seen are compared afterwards.
 */
#include "app/App.h"
#include "widgets/Menu.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "widgets/DoubleTextField.h"
#include "widgets/IntegerTextField.h"
#include "library/LibraryFixture.h"
#include "widgets/ListBox.h"
#include "library/ManagePumpsWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace {

// Helpers shared by the tests: two read identifiers straight from the database, the others work
// the window. Comparing Defaults with ShownAsDefault tells what is stored from what the open
// window believes.
class PumpLibraryWindowTest : public LibraryFixture {
protected:
    ManagePumpsWindow* Open() { return ManagePumpsWindow::Instance(); }

    // The identifiers of the seeded pumps, in the order listed.
    QStringList PumpIDs()
    {
        QStringList ids;
        const auto rows = db().SQLSelect(QStringLiteral("SELECT PumpID from Pumps"));
        // A query that gives no record set yields an empty list. IdxField counts from 1, so 1 is
        // the sole column selected.
        for (; rows && !rows->AtEnd(); rows->MoveNext()) ids.append(rows->IdxField(1).toString());
        return ids;
    }
    // Pumps stored with DefaultPump set, by identifier.
    QStringList Defaults()
    {
        QStringList ids;
        const auto rows = db().SQLSelect(QStringLiteral("SELECT PumpID from Pumps WHERE DefaultPump = 1"));
        for (; rows && !rows->AtEnd(); rows->MoveNext()) ids.append(rows->IdxField(1).toString());
        return ids;
    }
    void Edit(ManagePumpsWindow* w, int row)
    {
        ChooseRow(w->PumpsListbox(), row);
        Click(w->ActionPushButton());
        // The same button reads "Edit" while browsing and "Update" while editing. A failed ASSERT
        // here leaves this helper but not the test that called it.
        ASSERT_EQ(w->ActionPushButton()->text(), u"Update");
    }
    // Selects the row and makes its pump the default.
    void MakeDefault(ManagePumpsWindow* w, int row)
    {
        Edit(w, row);
        // A click toggles, so a pump that is the default already must not be clicked, or it would
        // lose the mark.
        if (!w->DefaultPump()->isChecked()) QTest::mouseClick(w->DefaultPump(), Qt::LeftButton);
        ASSERT_TRUE(w->DefaultPump()->isChecked());
        Click(w->ActionPushButton());
    }
    // Whether the form shows the row's pump as the default.
    static bool ShownAsDefault(ManagePumpsWindow* w, int row)
    {
        // This moves the list's selection, so a caller that goes on editing must choose its row
        // again.
        ChooseRow(w->PumpsListbox(), row);
        return w->DefaultPump()->isChecked();
    }
};

TEST_F(PumpLibraryWindowTest, WindowDesign)
{
    ManagePumpsWindow* w = Open();
    EXPECT_EQ(w->windowTitle(), u"Pumps");
    EXPECT_EQ(w->size(), QSize(501, 389));
    EXPECT_EQ(w->minimumSize(), QSize(501, 389));
    auto place = [w](QWidget* control) { return WindowRect(w, control); };
    EXPECT_EQ(place(w->PumpsListbox()), QRect(34, 41, 433, 139));
    EXPECT_EQ(place(w->DefaultPump()), QRect(34, 192, 73, 18));
    EXPECT_EQ(place(w->ReservoirVolume()), QRect(196, 272, 85, 18));
    EXPECT_EQ(w->DefaultPump()->text(), u"Default");
    EXPECT_EQ(w->Label(QStringLiteral("Label37"))->text(), u"Has PTM");
    EXPECT_EQ(w->Label(QStringLiteral("Label27"))->text(), u"Life Span (yrs)");
    EXPECT_EQ(w->GroupBox4()->title(), u"All Pumps");
    EXPECT_TRUE(w->PumpID()->isHidden());
    // No row has been chosen yet, and the empty volume field holds one blank, not an empty string.
    EXPECT_EQ(w->ReservoirVolume()->text(), u" ");
    EXPECT_FALSE(w->DefaultPump()->isEnabled());
    EXPECT_FALSE(w->HasPTM()->isEnabled());
    EXPECT_EQ(w->KeyControls, QStringList({"PumpID"}));

    // Taken before the window grows, as the places to compare with afterwards.
    const QRect list = w->PumpsListbox()->geometry(), action = w->ActionPushButton()->geometry();
    const QRect cancel = w->CancelPushButton()->geometry(), group = w->GroupBox4()->geometry();
    // 100 px wider and 50 px higher: the group box stretches by both, the list stays as it is, the
    // action button follows the lower right corner and the cancel button moves down without moving
    // sideways.
    w->resize(601, 439);
    EXPECT_EQ(w->GroupBox4()->geometry(), group.adjusted(0, 0, 100, 50));
    EXPECT_EQ(w->PumpsListbox()->geometry(), list);
    EXPECT_EQ(w->ActionPushButton()->geometry(), action.translated(100, 50));
    EXPECT_EQ(w->CancelPushButton()->geometry(), cancel.translated(0, 50));
}

TEST_F(PumpLibraryWindowTest, TheLabelAccessorsReachTheLabelsOfTheirNames)
{
    ManagePumpsWindow* w = Open();
    const std::pair<QLabel*, const char*> labels[] = {
        {w->Label28(), "Label28"}, {w->Label29(), "Label29"}, {w->Label31(), "Label31"},
        {w->Label32(), "Label32"}, {w->Label33(), "Label33"}, {w->Label27(), "Label27"},
        {w->Label34(), "Label34"}, {w->Label30(), "Label30"}, {w->Label37(), "Label37"},
    };
    for (const auto& [label, name] : labels) {
        ASSERT_NE(label, nullptr) << name;
        // The object name is what tells the labels apart: an accessor returning its neighbour's
        // label would still pass the null check and the parent check.
        EXPECT_EQ(label->objectName(), QLatin1String(name));
        EXPECT_EQ(label->parentWidget(), w->GroupBox4()) << name;
    }
    EXPECT_EQ(w->Label33()->text(), u"Infusion Rate (ml/d)");
    EXPECT_EQ(w->Label30()->text(), u"Manufacturer");
}

TEST_F(PumpLibraryWindowTest, TheNamedHandlersHandOnToTheForm)
{
    ManagePumpsWindow* w = Open();
    // Pointers to the handlers, so that they can be called directly. No field changes its content
    // in the loop, so the button can come on through the handler alone.
    const std::pair<void (ManagePumpsWindow::*)(), const char*> changes[] = {
        {&ManagePumpsWindow::Model_TextChange, "Model"},
        {&ManagePumpsWindow::Name_TextChange, "Name"},
        {&ManagePumpsWindow::ReservoirVolume_TextChange, "ReservoirVolume"},
        {&ManagePumpsWindow::Version_TextChange, "Version"},
        {&ManagePumpsWindow::InfusionRate_TextChange, "InfusionRate"},
        {&ManagePumpsWindow::Lifespan_TextChange, "Lifespan"},
        {&ManagePumpsWindow::Info_TextChange, "Info"},
        {&ManagePumpsWindow::Manufacturer_TextChange, "Manufacturer"},
        {&ManagePumpsWindow::HasPTM_Action, "HasPTM"},
        {&ManagePumpsWindow::DefaultPump_Action, "DefaultPump"},
        {&ManagePumpsWindow::PumpID_TextChange, "PumpID"},
    };
    // The handlers are tried in edit mode, where the action button saves and stays off until
    // something has changed.
    Edit(w, 3);
    for (const auto& [handler, control] : changes) {
        // Switched off before each call, so that the previous handler's effect cannot pass for
        // this one's.
        w->ActionPushButton()->setEnabled(false);
        (w->*handler)();
        EXPECT_TRUE(w->ActionPushButton()->isEnabled()) << control << ": a change can be saved";
    }
    // A click reaches the check box's handler; a change by the program does not.
    w->ActionPushButton()->setEnabled(false);
    w->DefaultPump()->setChecked(!w->DefaultPump()->isChecked());
    EXPECT_FALSE(w->ActionPushButton()->isEnabled());
    QTest::mouseClick(w->DefaultPump(), Qt::LeftButton);
    EXPECT_TRUE(w->ActionPushButton()->isEnabled());
    // Cancelling drops the ticks made above. The seeded pumps have no default, so the query after
    // it must find none.
    Click(w->CancelPushButton());
    EXPECT_TRUE(Defaults().isEmpty());

    // The list's change handler shows the selected row, however it was selected.
    {
        // With the list's signals blocked the selection moves to row 7 but the form is not told:
        // it still shows row 3 until the handler is called by hand.
        const QSignalBlocker quiet(w->PumpsListbox());
        w->PumpsListbox()->SetListIndex(7);
    }
    EXPECT_EQ(w->Name()->text(), u"Codman 3000");
    w->PumpsListbox_Change();
    EXPECT_EQ(w->Name()->text(), u"Prometra");
    EXPECT_EQ(w->SelectedPumpID, PumpIDs().at(7));

    // The buttons' Open handlers and the resize handler do nothing.
    const QRect list = w->PumpsListbox()->geometry();
    // Called while browsing; the checks below compare the form, the list's place and both buttons
    // with the state before.
    for (auto handler : {&ManagePumpsWindow::CancelPushButton_Open, &ManagePumpsWindow::ActionPushButton_Open,
                         &ManagePumpsWindow::DonePushButton_Open, &ManagePumpsWindow::NewPushButton_Open,
                         &ManagePumpsWindow::DeletePushButton_Open, &ManagePumpsWindow::Event_Resized})
        (w->*handler)();
    EXPECT_EQ(w->Name()->text(), u"Prometra");
    EXPECT_EQ(w->PumpsListbox()->geometry(), list);
    EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
    EXPECT_TRUE(w->ActionPushButton()->isEnabled());
    EXPECT_FALSE(w->CancelPushButton()->isEnabled());
    EXPECT_FALSE(w->anythingChanged);
}

TEST_F(PumpLibraryWindowTest, ListsTheSeededPumpsWithTheirFormats)
{
    ManagePumpsWindow* w = Open();
    // One string per row, its columns joined by "|". The blank after the last manufacturer belongs
    // to the stored text and is kept.
    EXPECT_EQ(Rows(w->PumpsListbox()), QStringList({
                                           "Synchromed II|Medtronic|20|0.048",
                                           "Synchromed II|Medtronic|40|0.048",
                                           "Codman 3000|Johnson and Johnson|16|1.3",
                                           "Codman 3000|Johnson and Johnson|30|1.7",
                                           "Codman 3000|Johnson and Johnson|50|3.4",
                                           "Codman Medstream|Johnson and Johnson|20|0.1",
                                           "Codman Medstream|Johnson and Johnson|40|0.1",
                                           "Prometra|Flowonics |20|0.017",
                                       }));
    ChooseRow(w->PumpsListbox(), 0);
    EXPECT_EQ(w->Name()->text(), u"Synchromed II");
    EXPECT_EQ(w->Model()->text(), u"20 ml reservoir");
    EXPECT_EQ(w->Lifespan()->text(), u"4-7 years");
    EXPECT_EQ(w->ReservoirVolume()->text(), u"20");
    // The form writes the rate with four decimals, where the list shows the same value as 0.048.
    EXPECT_EQ(w->InfusionRate()->text(), u"0.0480");
    EXPECT_TRUE(w->HasPTM()->isChecked());
    EXPECT_FALSE(w->DefaultPump()->isChecked());
    EXPECT_FALSE(w->HasPTM()->isEnabled()) << "browse mode";
    EXPECT_EQ(w->PumpID()->text(), PumpIDs().at(0));
    EXPECT_TRUE(w->ActionPushButton()->isEnabled());
}

TEST_F(PumpLibraryWindowTest, ACheckBoxClickEnablesUpdate)
{
    ManagePumpsWindow* w = Open();
    Edit(w, 2);
    EXPECT_TRUE(w->DefaultPump()->isEnabled());
    EXPECT_TRUE(w->HasPTM()->isEnabled());
    // Entering edit mode alone leaves nothing to save, so Update stays off until the click below.
    EXPECT_FALSE(w->ActionPushButton()->isEnabled());
    QTest::mouseClick(w->HasPTM(), Qt::LeftButton);
    EXPECT_TRUE(w->ActionPushButton()->isEnabled());
}

TEST_F(PumpLibraryWindowTest, MarkingADefaultClearsThePreviousOneInTheDatabaseAndInMemory)
{
    const QStringList ids = PumpIDs();
    // The work runs inside an event loop; the stored rows can be read both in it and after it.
    RunInEventLoop([&] {
        ManagePumpsWindow* w = Open();
        // Row 1 becomes the default first, so that marking row 4 later has an old default to
        // clear.
        MakeDefault(w, 1);
        EXPECT_EQ(Defaults(), QStringList({ids.at(1)}));
        EXPECT_EQ(w->PumpsListbox()->ListIndex(), 1);
        EXPECT_TRUE(w->DefaultPump()->isChecked());

        MakeDefault(w, 4);
        EXPECT_EQ(Defaults(), QStringList({ids.at(4)}));
        // Eight pumps less the one default leaves 7, and the old default is among them: its flag
        // went back to 0 and not to NULL, which this count would miss.
        EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from Pumps WHERE DefaultPump = 0")).toInt(), 7);
        EXPECT_FALSE(ShownAsDefault(w, 1)) << "the old default in memory";
        EXPECT_TRUE(ShownAsDefault(w, 4));

        // Saving the default with the box unticked leaves none.
        Edit(w, 4);
        // The box is ticked for row 4 at this point, so one click clears it.
        QTest::mouseClick(w->DefaultPump(), Qt::LeftButton);
        Click(w->ActionPushButton());
        EXPECT_EQ(Defaults(), QStringList());
        // Visits every row, since a flag left behind in the window's own records would not show in
        // the query above.
        for (int row = 0; row < ids.size(); ++row) EXPECT_FALSE(ShownAsDefault(w, row)) << row;
    });
    EXPECT_TRUE(responder->SeenMessages().isEmpty());
}

// One way for a save to fail: What names it in the test's output, and Trigger is the SQL that
// makes the database refuse. The triggers share the name "refuse", so a single DROP clears
// whichever the last case left.
struct FailureCase {
    const char* What;
    const char* Trigger;
};

// The default-pump rule writes twice; a failure of either stores neither.
TEST_F(PumpLibraryWindowTest, AFailedUpdateChangesNeitherTheDatabaseNorMemoryNorTheList)
{
    // The first trigger aborts the write of the edited row, the second the write that takes the
    // flag from the old default. RAISE(IGNORE) in the third skips the row without an error, so
    // that failure shows only in the row not having changed.
    const FailureCase cases[] = {
        {"the pump's own row",
         "CREATE TRIGGER refuse BEFORE UPDATE ON Pumps WHEN NEW.Name = 'Broken' BEGIN SELECT RAISE(ABORT, 'x'); END"},
        {"the clearing of the old default",
         "CREATE TRIGGER refuse BEFORE UPDATE ON Pumps WHEN OLD.DefaultPump = 1 AND NEW.DefaultPump = 0 "
         "BEGIN SELECT RAISE(ABORT, 'x'); END"},
        // The row changes nothing, as when it is gone from the table.
        {"the pump's own row left unchanged",
         "CREATE TRIGGER refuse BEFORE UPDATE ON Pumps WHEN NEW.Name = 'Broken' BEGIN SELECT RAISE(IGNORE); END"},
    };
    const QStringList ids = PumpIDs();
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.What);
        Execute(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        // The comparison gives 1 for the first pump and 0 for the others, so each case starts from
        // the same default. It runs before the new trigger exists and so cannot be refused by it.
        Execute(QStringLiteral("UPDATE Pumps SET DefaultPump = (PumpID = '%1')").arg(ids.at(0)));
        Execute(QString::fromLatin1(c.Trigger));
        responder->ThenPress(QStringLiteral("OK"));
        // Messages pile up over the three cases; taking them from this position on leaves the ones
        // of the current case.
        const int seen = int(responder->SeenMessages().size());
        RunInEventLoop([&] {
            ManagePumpsWindow* w = Open();
            const QStringList listed = Rows(w->PumpsListbox());
            Edit(w, 3);
            Type(w->Name(), QStringLiteral("Broken"));
            Type(w->ReservoirVolume(), QStringLiteral("99"));
            // Row 3 is not the default, so this click ticks it, and the save has to write the row
            // as well as clear the first pump's flag.
            QTest::mouseClick(w->DefaultPump(), Qt::LeftButton);
            Click(w->ActionPushButton());

            EXPECT_EQ(responder->SeenMessages().mid(seen), QStringList({"Error with updating pump."}));
            // After a failed save the window stays in edit mode, and the list must read as it did
            // before the edit.
            EXPECT_EQ(w->ActionPushButton()->text(), u"Update");
            EXPECT_FALSE(w->anythingChanged);
            EXPECT_EQ(Rows(w->PumpsListbox()), listed);
            // Cancelling brings back the values from before the edit, 30 instead of the typed 99.
            // Had the failed save touched the records in memory, the typed ones would come back
            // here.
            Click(w->CancelPushButton());
            EXPECT_EQ(w->Name()->text(), u"Codman 3000");
            EXPECT_EQ(w->ReservoirVolume()->text(), u"30");
            EXPECT_FALSE(w->DefaultPump()->isChecked());
            EXPECT_TRUE(ShownAsDefault(w, 0)) << "the old default keeps its flag in memory";
            // Closing ends this window, so the next case opens another instead of going on with
            // this one's records.
            w->close();
        });
        EXPECT_EQ(Defaults(), QStringList({ids.at(0)}));
        EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from Pumps WHERE Name = 'Broken'")).toInt(), 0);
        EXPECT_EQ(Stored(QStringLiteral("SELECT ReservoirVolume from Pumps WHERE PumpID = ?"), {ids.at(3)}).toInt(), 30);
        // The failed save must also have ended its transaction; one left open would hold on to the
        // writes that follow.
        EXPECT_FALSE(db().MainDatabase->InTransaction());
    }
}

TEST_F(PumpLibraryWindowTest, NamesMayRepeatAndHoldQuotes)
{
    const QStringList ids = PumpIDs();
    RunInEventLoop([&] {
        ManagePumpsWindow* w = Open();
        Edit(w, 7);
        Type(w->Name(), QStringLiteral("Synchromed II"));
        // The apostrophe would end a quoted SQL literal early if the text were pasted into the
        // statement as it is.
        Type(w->Lifespan(), QStringLiteral("10 years' use"));
        Type(w->InfusionRate(), QStringLiteral("0.25"));
        Click(w->ActionPushButton());
        EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
        EXPECT_EQ(Rows(w->PumpsListbox()).at(7), u"Synchromed II|Flowonics |20|0.25");
    });
    // Two seeded pumps carry this name already and the renamed one makes 3. No message box came
    // up, so a repeated name is accepted without asking.
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from Pumps WHERE Name = 'Synchromed II'")).toInt(), 3);
    EXPECT_EQ(Stored(QStringLiteral("SELECT Lifespan from Pumps WHERE PumpID = ?"), {ids.at(7)}).toString(),
              u"10 years' use");
    // SQLite keeps a type with each value. The volume was not edited here, but the save must not
    // turn it into the text its field shows.
    EXPECT_EQ(Stored(QStringLiteral("SELECT typeof(ReservoirVolume) from Pumps WHERE PumpID = ?"), {ids.at(7)}).toString(),
              u"integer");
    EXPECT_EQ(Stored(QStringLiteral("SELECT HasPTM from Pumps WHERE PumpID = ?"), {ids.at(7)}).toInt(), 0);
    EXPECT_TRUE(responder->SeenMessages().isEmpty());
}

// Pump names may repeat, but each is stored as the popup and the lists show
// it: blanks trimmed, inner runs made one.
TEST_F(PumpLibraryWindowTest, ANameIsStoredWithItsBlanksTrimmedAndRunsMadeOne)
{
    const QStringList ids = PumpIDs();
    RunInEventLoop([&] {
        ManagePumpsWindow* w = Open();
        Edit(w, 7);
        w->Name()->selectAll();
        // insert replaces the selected text. The string has two blanks in front, a tab and a blank
        // in the middle and one blank at the end; the ends go, and the middle run becomes a single
        // blank.
        w->Name()->insert(QStringLiteral("  Synchromed\t II "));
        Click(w->ActionPushButton());
        EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
        EXPECT_EQ(w->Name()->text(), u"Synchromed II");
        // The name the window remembers must match the stored one, not the text as it was entered.
        EXPECT_EQ(w->SavedPumpName, u"Synchromed II");
    });
    EXPECT_EQ(Stored(QStringLiteral("SELECT Name from Pumps WHERE PumpID = ?"), {ids.at(7)}).toString(), u"Synchromed II");
    EXPECT_TRUE(responder->SeenMessages().isEmpty());
}

TEST_F(PumpLibraryWindowTest, ThePlaceholderIsRefused)
{
    // Two boxes are expected, each closed with OK: the notice about the new record, then the
    // refusal of its name.
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        ManagePumpsWindow* w = Open();
        Click(w->NewPushButton());
        EXPECT_EQ(w->Name()->text(), u"<New Pump>");
        // Changing another field gives the form something to save while the name is still the
        // placeholder.
        Type(w->Model(), QStringLiteral("M1"));
        Click(w->ActionPushButton());
        // The refusal keeps the form in edit mode, so the name could still be corrected.
        EXPECT_EQ(w->ActionPushButton()->text(), u"Update");
        Click(w->CancelPushButton());
    });
    EXPECT_EQ(responder->SeenMessages(),
              QStringList({"This will create a new blank pump record.",
                           "The pump name <New Pump> is not allowed.  Please enter a new name."}));
    // Still the eight seeded pumps: neither New nor the refused save left a row behind.
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from Pumps")).toInt(), 8);
}

TEST_F(PumpLibraryWindowTest, DoneAfterAChangeRefreshesTheCalculatorsPumpPopup)
{
    RunInEventLoop([&] {
        MainWindow* main = MainWindow::Instance();
        // The calculator shows the pump that is about to be renamed, so its popup has to take up
        // the new text as well as keep its position.
        main->PumpPopupMenu()->SetListIndex(2);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("PumpManageAllPumps")));
        // Existing does not open a window, so a result here shows that the menu command did.
        ManagePumpsWindow* w = ManagePumpsWindow::Existing();
        ASSERT_NE(w, nullptr);
        Edit(w, 2);
        Type(w->Name(), QStringLiteral("Codman 3100"));
        Click(w->ActionPushButton());
        Click(w->DonePushButton());
        EXPECT_EQ(ManagePumpsWindow::Existing(), nullptr);
        EXPECT_EQ(main->PumpPopupMenu()->ListIndex(), 2) << "keeps the pump it showed";
        // The popup's entry is put together from manufacturer, name and model, the model in
        // brackets; the new name stands in the middle.
        EXPECT_EQ(main->PumpPopupMenu()->Text(), u"Johnson and Johnson Codman 3100 (16 ml reservoir)");
    });
}

TEST_F(PumpLibraryWindowTest, DeletingTheShownPumpMovesTheCalculatorToTheFirst)
{
    // Three answers are queued for the boxes of this run; the text of the last box alone is
    // checked, below.
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        MainWindow* main = MainWindow::Instance();
        // The popup and the list number the pumps alike, so row 5 in the window is the pump the
        // calculator shows.
        main->PumpPopupMenu()->SetListIndex(5);
        ManagePumpsWindow* w = Open();
        ChooseRow(w->PumpsListbox(), 5);
        Click(w->DeletePushButton());
        EXPECT_EQ(w->PumpsListbox()->ListCount(), 7);
        Click(w->DonePushButton());
        EXPECT_EQ(main->PumpPopupMenu()->ListIndex(), 0);
        // One of eight is gone from the popup too, and with it the calculator's choice, which
        // falls back to index 0.
        EXPECT_EQ(main->PumpPopupMenu()->count(), 7);
    });
    EXPECT_EQ(responder->SeenMessages().last(),
              u"The current pump selected has been deleted and replaced by the first in the popup list");
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from Pumps")).toInt(), 7);
}

TEST_F(PumpLibraryWindowTest, TheCloseBoxAfterASavedReservoirHasTheCalculatorComputeWithIt)
{
    RunInEventLoop([&] {
        MainWindow* main = MainWindow::Instance();
        main->PumpPopupMenu()->SetListIndex(1);
        ASSERT_EQ(main->ReservoirVolume()->text(), u"40");
        PopupMenu* drug = main->DrugPopupMenu(0);
        drug->SetListIndex(drug->findText(QStringLiteral("Morphine")));
        main->DesiredDoseTextField(0)->setText(QStringLiteral("1"));
        main->ConcentrationTextField(0)->setText(QStringLiteral("10"));
        // A dose of 1 at a concentration of 10 needs 0.1 ml a day, so the 40 ml reservoir lasts
        // 400 days.
        ASSERT_EQ(main->RateTextField()->text(), u"0.1000");
        ASSERT_EQ(main->RefillIntervalWithoutPTM()->text(), u"400");
        // Kept from before the edit, since the value with PTM is checked against it and not
        // against a fixed number.
        const int withPTM = main->RefillIntervalWithPTM()->value();

        ManagePumpsWindow* w = Open();
        Edit(w, 1);
        Type(w->ReservoirVolume(), QStringLiteral("10"));
        Click(w->ActionPushButton());
        ASSERT_EQ(w->ActionPushButton()->text(), u"Edit");
        EXPECT_EQ(main->ReservoirVolume()->text(), u"40") << "nothing reaches the calculator before the close";
        // The edit has been saved, so the window closes without a question; the check at the end
        // finds no message.
        EXPECT_TRUE(w->close());
        EXPECT_EQ(ManagePumpsWindow::Existing(), nullptr);

        EXPECT_EQ(main->PumpPopupMenu()->ListIndex(), 1) << "keeps the pump it showed";
        EXPECT_EQ(main->ReservoirVolume()->text(), u"10");
        // 10 ml at 0.1 ml a day lasts 100 days, so the interval was computed anew and not just the
        // volume shown.
        EXPECT_EQ(main->RefillIntervalWithoutPTM()->text(), u"100");
        EXPECT_LT(main->RefillIntervalWithPTM()->value(), withPTM);
        // Doses by PTM come on top of the steady rate, so the interval with them cannot be longer
        // than the 100 days without.
        EXPECT_LE(main->RefillIntervalWithPTM()->value(), 100);
        // Choosing the pump again applies the saved volume, not the old one.
        main->PumpPopupMenu()->SetListIndex(0);
        // Going by way of another pump makes this a real change of choice, which fills in the
        // volume again.
        main->PumpPopupMenu()->SetListIndex(1);
        EXPECT_EQ(main->ReservoirVolume()->text(), u"10");
        EXPECT_EQ(main->RefillIntervalWithoutPTM()->text(), u"100");
    });
    EXPECT_TRUE(responder->SeenMessages().isEmpty());
}

TEST_F(PumpLibraryWindowTest, TheCloseBoxAsksAboutUnsavedEditsAndNoKeepsTheWindow)
{
    RunInEventLoop([&] {
        MainWindow* main = MainWindow::Instance();
        main->PumpPopupMenu()->SetListIndex(1);
        ManagePumpsWindow* w = Open();
        Edit(w, 1);
        Type(w->ReservoirVolume(), QStringLiteral("10"));

        CloseBoxAnsweredNo(w);
        // The same window must survive the No, with the typed value still in its field.
        EXPECT_EQ(ManagePumpsWindow::Existing(), w);
        EXPECT_EQ(w->ReservoirVolume()->text(), u"10");

        // This time the question is answered with OK, which lets the close go through and drops
        // the edit.
        responder->ThenPress(QStringLiteral("OK"));
        EXPECT_TRUE(w->close());
        EXPECT_EQ(ManagePumpsWindow::Existing(), nullptr);
        EXPECT_EQ(main->ReservoirVolume()->text(), u"40") << "an edit never saved changes nothing";
    });
    // The question comes once per attempt to close, so the same text is expected twice.
    EXPECT_EQ(responder->SeenMessages(), QStringList(2, QStringLiteral("Data in this window was changed.  Close window anyway?")));
    EXPECT_EQ(Stored(QStringLiteral("SELECT ReservoirVolume from Pumps WHERE PumpID = ?"), {PumpIDs().at(1)}).toInt(), 40);
}

}  // namespace
