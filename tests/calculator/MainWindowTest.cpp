/*
 * Drives the whole calculator window against a real database and checks what its controls show
 * after each action. A test usually chooses drugs, types or drags, then compares texts, slider
 * positions and the changed flag. Row 0 holds the independent drug, whose dose divided by its
 * concentration gives the rate; rows 1 to 7 depend on it and have their concentrations computed.
 * Answers to dialogs are queued on the responder before the action that opens them. Choosing a
 * drug sets the changed flag, so tests that watch the flag clear it first.
 */
#include "calculator/CalculatorFixture.h"

#include "app/App.h"
#include "widgets/Menu.h"
#include "data/DatabaseHelperClass.h"
#include "data/MedicationCombinationHelperClass.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// The window w, the responder and the helpers come from the fixture. Tests that need a fresh
// opening delete w and assign it again, so a widget pointer taken before that must not be used
// after it.
class MainWindowTest : public CalculatorFixture {};

// Pins the state that later tests start from: eight empty rows, disabled dose controls, no change
// to lose, and a pump already applied although nobody chose one.
TEST_F(MainWindowTest, AFreshWindowIsANewUnchangedCombination)
{
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    EXPECT_EQ(w->centralWidget()->size(), QSize(788, 801));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    EXPECT_EQ(w->NumberOfSelectableDrugs, 8);
    EXPECT_TRUE(w->allowDrugToBeSelected);
    EXPECT_EQ(w->DrugMaximumDose.size(), 8);
    EXPECT_EQ(w->DrugInfo.size(), 8);
    EXPECT_EQ(w->DoseSliderDivider.size(), 8);
    EXPECT_FALSE(w->CurrentMedicationCombinationGroupBox()->isVisible());
    for (int row = 0; row < 8; ++row) {
        PopupMenu* popup = w->DrugPopupMenu(row);
        EXPECT_EQ(popup->count(), 8) << "the placeholder and the seven shipped drugs";
        EXPECT_EQ(popup->Text(), u"<Select Drug>");
        EXPECT_EQ(popup->itemText(1), u"Bupivacaine") << "by name";
        EXPECT_FALSE(w->DesiredDoseSlider(row)->isEnabled());
        EXPECT_FALSE(w->DesiredDoseTextField(row)->isEnabled());
        // Row 0 is the one row whose concentration can be typed. The others show a computed
        // figure, which is also why row 1 has no concentration slider below.
        EXPECT_EQ(w->ConcentrationTextField(row)->isReadOnly(), row != 0);
    }
    EXPECT_EQ(w->ConcentrationSlider(1), nullptr);
    EXPECT_NE(w->DrugPopupMenu(7), nullptr);
    EXPECT_EQ(w->Label(QStringLiteral("Label1"))->geometry().top(), 833) << "below the content area";
    EXPECT_FALSE(w->CopyrightNameLabel()->text().isEmpty());
    // No pump is marked default in the shipped library: the first row is applied.
    EXPECT_EQ(w->PumpPopupMenu()->ListIndex(), 0);
    EXPECT_EQ(w->ReservoirVolume()->text(), u"20");
    EXPECT_FALSE(w->CurrentPumpID.isEmpty());
}

// The window's accessors must hand out the very actions of the shared menu bar, not copies:
// enabling or renaming one through the window has to show in the bar.
TEST_F(MainWindowTest, MenuItemsAreTheBarsOwnItems)
{
    EXPECT_EQ(w->FileSave(), ::FileSave());
    EXPECT_EQ(w->FileMenu(), ::FileMenu()->menuAction());
    EXPECT_EQ(w->EditPreferences()->menuRole(), QAction::PreferencesRole);
    EXPECT_TRUE(w->UntitledSeparator11()->isSeparator());
    // Once an item has been removed, its accessor and the one for an item beneath it return null,
    // so callers that may run without the debug menu have to check.
    Menu::Instance().RemoveItem(QStringLiteral("FileDebug"));
    EXPECT_EQ(w->FileDebug(), nullptr);
    EXPECT_EQ(w->FileDebugBackupDatabase(), nullptr);
}

TEST_F(MainWindowTest, AnEmptyDrugLibraryStillHasEightRows)
{
    app().DatabaseHelper()->SQLExecute(QStringLiteral("delete from Drugs"));
    app().DatabaseHelper()->TransactionCommit();
    // The popups are filled while the window opens, so the emptied library is seen by making the
    // window anew. The count of rows must not follow the count of drugs: eight rows remain, each
    // listing the placeholder alone.
    delete w;
    w = MainWindow::Instance();
    EXPECT_EQ(w->NumberOfSelectableDrugs, 8);
    EXPECT_EQ(w->DrugPopupMenu(3)->count(), 1);
    EXPECT_EQ(w->DrugMaximumDose.size(), 8);
}

TEST_F(MainWindowTest, AFailedDrugQueryIsReportedAndLeavesAUsableWindow)
{
    // Renaming the table makes the query itself fail, which is a different case from a query that
    // succeeds and finds no drug.
    app().DatabaseHelper()->SQLExecute(QStringLiteral("alter table Drugs rename to Gone"));
    app().DatabaseHelper()->TransactionCommit();
    w->SetDrugPopupMenu();
    // The refill must leave drug choice switched on even when it gives up early; a flag left off
    // here would make the rows refuse drugs from then on.
    EXPECT_TRUE(w->allowDrugToBeSelected);
    EXPECT_EQ(w->DrugMaximumDose.size(), 8);
    EXPECT_EQ(w->DrugPopupMenu(0)->count(), 8) << "the popups keep their rows";
    EXPECT_FALSE(w->LibraryDrugNames()) << "but lend the name rule none of them";
    // The report is looked for among the application's open windows, since no answer was queued
    // for it with the responder.
    bool shown = false;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == u"Message") shown = true;
    EXPECT_TRUE(shown);
}

// Follows one choice through both scalings. The sliders span at most 140 positions, and a divider
// is the whole number of positions per unit: 140 / 15 gives 9, so the dose slider ends at 9 * 15 =
// 135 and a starting dose of 2 stands at 18. For a maximum concentration of 20 the divider is 7,
// and the starting 1 mg/ml stands at 7.
TEST_F(MainWindowTest, ChoosingADrugScalesItsSlidersAndWritesItsStartingDose)
{
    AddDrug(QStringLiteral("Testadol"), 15.0, 2.0, 20.0);
    Choose(0, QStringLiteral("Testadol"));
    EXPECT_EQ(w->DoseSliderDivider[0], 9);
    EXPECT_EQ(w->DesiredDoseSlider(0)->maximum(), 135);
    EXPECT_EQ(w->DesiredDoseSlider(0)->value(), 18);
    EXPECT_EQ(w->DesiredDoseInfoLabel(0)->text(), u"Max=15.0 Starting=2.0");
    EXPECT_EQ(w->ConcentrationSliderDivider[0], 7);
    EXPECT_EQ(w->ConcentrationSlider(0)->maximum(), 140);
    EXPECT_EQ(w->ConcentrationSlider(0)->value(), 7);
    EXPECT_EQ(w->ConcentrationInfoLabel()->text(), u"Max=20.0");
    EXPECT_EQ(w->ConcentrationTextField(0)->text(), u"1.0000");
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"2.0000");
    EXPECT_TRUE(w->RateTextField()->isEnabled());
    EXPECT_TRUE(w->DesiredDoseSlider(0)->isEnabled());
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
}

// One maximum dose with the divider and slider end it must give. A divider of 0 marks a slider
// that cannot show the dose at all.
struct SliderCase {
    double maximum;
    std::int32_t divider, sliderMaximum;
};

// The divider is 140 divided by the maximum, cut to a whole number, and the slider's end is
// divider times maximum, cut again. For 0.0192 that is 7291, then 139. Maximums that are zero,
// negative, not finite or above 140 give 0 for both, and the field must still receive its starting
// dose.
TEST_F(MainWindowTest, SliderScaling)
{
    const SliderCase cases[] = {
        {15.0, 9, 135},
        {10.0, 14, 140},
        {200.0, 0, 0},       // wider than the slider: a dead slider
        {0.0192, 7291, 139}, // truncated: 139.9872 positions
        {0.0, 0, 0},         // no maximum: no division by zero
        {-5.0, 0, 0},
        {std::numeric_limits<double>::infinity(), 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},  // stored as nothing
    };
    // Drugs are chosen by name and stay in the library between cases, so each case needs a name of
    // its own.
    int n = 0;
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.maximum);
        const QString name = QStringLiteral("Drug %1").arg(++n);
        AddDrug(name, c.maximum, 0.0, 20.0);
        Choose(0, name);
        EXPECT_EQ(w->DoseSliderDivider[0], c.divider);
        EXPECT_EQ(w->DesiredDoseSlider(0)->maximum(), c.sliderMaximum);
        EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"0.0000");
    }
}

// The dose slider's guard against a divider of 0 cannot be seen from here:
// a drug choice ends by writing the starting dose over whatever the clamped
// slider wrote. The concentration side below can.
TEST_F(MainWindowTest, ADeadDoseSliderKeepsTheTypedDoseAndTheStartingDose)
{
    AddDrug(QStringLiteral("Huge"), 200.0, 50.0, 20.0);
    Choose(0, QStringLiteral("Huge"));
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"50.0000");
    // A typed dose the slider cannot show is still a valid dose: the slider stays at 0, the text
    // stays as typed, and the rate follows the field, 75 mg at 1 mg/ml being 75 ml a day.
    Type(w->DesiredDoseTextField(0), QStringLiteral("75"));
    EXPECT_EQ(w->DesiredDoseSlider(0)->value(), 0);
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"75");
    EXPECT_EQ(w->RateTextField()->text(), u"75.0000");

    // A live slider dragged up, then clamped to 0 as its drug becomes one it cannot show.
    Choose(0, QStringLiteral("Morphine"));
    w->DesiredDoseSlider(0)->setValue(100);
    // Morphine's divider is 9, so position 100 writes 100 / 9 = 11.1111. The check makes sure the
    // slider really stands away from 0 before the next drug clamps it.
    ASSERT_EQ(w->DesiredDoseTextField(0)->text(), u"11.1111");
    Choose(0, QStringLiteral("Huge"));
    EXPECT_EQ(w->DesiredDoseSlider(0)->value(), 0);
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"50.0000");
    EXPECT_EQ(w->RateTextField()->text(), u"50.0000");
}

// A live concentration slider away from 0 is clamped to 0 when the next drug
// gives it no divider; that move must not write position / 0 into the field.
TEST_F(MainWindowTest, ANewDrugWithADeadConcentrationSliderStartsAtOneMgPerMl)
{
    // A maximum concentration for which no usable divider exists, and the reason why.
    struct DeadCase {
        const char* what;
        double maximumConcentration;
    };
    const DeadCase cases[] = {
        {"zero", 0.0},
        {"wider than the slider", 200.0},
        {"negative", -1.0},
        {"infinite", std::numeric_limits<double>::infinity()},
    };
    int n = 0;
    for (const DeadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Dead %1").arg(++n);
        AddDrug(name, 10.0, 2.0, c.maximumConcentration);
        // Every case starts again from Morphine at 2 mg/ml, position 2 * 7 = 14. Starting from the
        // previous dead slider there would be no move to 0, and the guard would go untested.
        Choose(0, QStringLiteral("Morphine"));
        Type(w->ConcentrationTextField(0), QStringLiteral("2"));
        ASSERT_EQ(w->ConcentrationSlider(0)->value(), 14) << "a live slider away from 0";

        Choose(0, name);
        EXPECT_EQ(w->ConcentrationSliderDivider[0], 0);
        EXPECT_EQ(w->ConcentrationSlider(0)->minimum(), 0);
        EXPECT_EQ(w->ConcentrationSlider(0)->maximum(), 0);
        EXPECT_EQ(w->ConcentrationSlider(0)->value(), 0);
        EXPECT_EQ(w->ConcentrationTextField(0)->text(), u"1.0000") << "the starting concentration, not Morphine's 2";
        EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"2.0000");
        // A position divided by a zero divider would put an infinite or undefined concentration
        // into the field, and the rate computed from it would carry that on. The expected rate is
        // the plain 2 mg at 1 mg/ml.
        EXPECT_TRUE(std::isfinite(w->RateTextField()->value()));
        EXPECT_EQ(w->RateTextField()->text(), u"2.0000");
        // Dragging a dead slider still writes nothing.
        w->ConcentrationSlider(0)->setValue(0);
        EXPECT_EQ(w->ConcentrationTextField(0)->text(), u"1.0000");
    }
}

// The slider writes its field only when its position moves: a drug of the
// same scale chosen over a typed 1.05 still starts at 1 mg/ml.
TEST_F(MainWindowTest, ANewIndependentDrugStartsAtOneMgPerMlWhereItsSliderStaysPut)
{
    AddDrug(QStringLiteral("Same scale"), 10.0, 2.0, 20.0);
    Choose(0, QStringLiteral("Morphine"));
    Type(w->ConcentrationTextField(0), QStringLiteral("1.05"));
    // 1.05 * 7 is 7.35, cut to 7, the same position that 1 mg/ml has. Setting the slider to 7 for
    // the next drug therefore signals nothing, and the field has to be written directly.
    ASSERT_EQ(w->ConcentrationSlider(0)->value(), 7);
    Choose(0, QStringLiteral("Same scale"));
    EXPECT_EQ(w->ConcentrationSlider(0)->value(), 7);
    EXPECT_EQ(w->ConcentrationTextField(0)->text(), u"1.0000");
    EXPECT_EQ(w->RateTextField()->text(), u"2.0000");
}

// The slider's position for 1 mg/ml lies beyond the range of a drug whose
// maximum concentration is below 1: the slider stops at its end, and the
// field shows the maximum rather than 1.
TEST_F(MainWindowTest, AConcentrationMaximumBelowOneClampsTheSliderAtItsEnd)
{
    // The maximum of 0.1 gives a divider of 1400 and an end of 140. The position for 1 mg/ml would
    // be 1400, so the slider stops at 140, which reads back as 140 / 1400 = 0.1. The rate is then
    // 0.0012 / 0.1 = 0.0120.
    Choose(0, QStringLiteral("Ziconitide"));
    EXPECT_EQ(w->ConcentrationSliderDivider[0], 1400);
    EXPECT_EQ(w->ConcentrationSlider(0)->maximum(), 140);
    EXPECT_EQ(w->ConcentrationSlider(0)->value(), 140);
    EXPECT_EQ(w->ConcentrationTextField(0)->text(), u"0.1000");
    EXPECT_EQ(w->ConcentrationInfoLabel()->text(), u"Max=0.1");
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"0.0012");
    EXPECT_EQ(w->RateTextField()->text(), u"0.0120");
}

// Field and slider each update the other, and this pins that the update does not come back: the
// control the user moved keeps exactly what the user gave it.
TEST_F(MainWindowTest, TypingMovesTheSliderAndDraggingWritesTheField)
{
    AddDrug(QStringLiteral("Testadol"), 15.0, 2.0, 20.0);
    Choose(0, QStringLiteral("Testadol"));
    w->CurrentMedicationCombinationChanged = false;

    w->DesiredDoseTextField(0)->clear();
    // Typing 4 puts the slider at 4 * 9 = 36. If the slider's move then wrote its field, the text
    // would turn into 4.0000 under the user's hands.
    QTest::keyClicks(w->DesiredDoseTextField(0), QStringLiteral("4"));
    EXPECT_EQ(w->DesiredDoseSlider(0)->value(), 36);
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"4") << "the typed text stays";
    EXPECT_EQ(w->RateTextField()->text(), u"4.0000");
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);

    // Position 37 writes 37 / 9 = 4.1111. Read back, 4.1111 * 9 is 36.9999 and would be cut to 36,
    // so a field that moved the slider in return would pull it back one step from where it was
    // dragged.
    w->DesiredDoseSlider(0)->setValue(37);
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"4.1111");
    EXPECT_EQ(w->DesiredDoseSlider(0)->value(), 37);
    EXPECT_EQ(w->RateTextField()->text(), u"4.1111");

    // Position 14 with divider 7 is 2 mg/ml, and the rate is halved to 2.0556.
    w->ConcentrationSlider(0)->setValue(14);
    EXPECT_EQ(w->ConcentrationTextField(0)->text(), u"2.0000");
    EXPECT_EQ(w->RateTextField()->text(), u"2.0556");
}

// With row 0 empty there is no rate from which a dependent concentration could be computed. The
// choice is undone without a message: the popup goes back to the placeholder and no limits are
// taken over.
TEST_F(MainWindowTest, ADependentDrugNeedsTheIndependentOneFirst)
{
    Choose(4, QStringLiteral("Clonidine"));
    EXPECT_EQ(w->DrugPopupMenu(4)->Text(), u"<Select Drug>");
    EXPECT_FALSE(w->DesiredDoseTextField(4)->isEnabled());
    EXPECT_EQ(w->DrugMaximumDose[4], 0.0);
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
}

// Emptying row 0 zeroes its controls and the rate, but the dependent rows keep their drugs and
// stay enabled, so putting an independent drug back restores the combination.
TEST_F(MainWindowTest, TakingTheIndependentDrugAwayClearsItsRowOnly)
{
    Choose(0, QStringLiteral("Morphine"));
    Choose(1, QStringLiteral("Clonidine"));
    Choose(0, MainWindow::SelectDrugText());
    EXPECT_EQ(w->RateTextField()->text(), u"0");
    EXPECT_FALSE(w->RateTextField()->isEnabled());
    EXPECT_EQ(w->ConcentrationSlider(0)->value(), 0);
    EXPECT_EQ(w->ConcentrationInfoLabel()->text(), u"Info: ");
    EXPECT_EQ(w->DesiredDoseInfoLabel(0)->text(), u"Info: ");
    EXPECT_FALSE(w->DesiredDoseSlider(0)->isEnabled());
    EXPECT_EQ(w->DrugMaximumDose[0], 0.0);
    EXPECT_EQ(w->DrugPopupMenu(1)->Text(), u"Clonidine");
    EXPECT_TRUE(w->DesiredDoseTextField(1)->isEnabled());
}

// A library window closed by its close box refreshes no popup: a name can
// be chosen whose drug was renamed or deleted since.
TEST_F(MainWindowTest, ADrugGoneFromTheLibraryIsNotTakenWithAnotherDrugsLimits)
{
    Choose(0, QStringLiteral("Morphine"));
    // The library is changed behind the window's back, without a refill, so the popup still offers
    // the old name.
    app().DatabaseHelper()->SQLExecute(QStringLiteral("update Drugs set Name = 'Hydromorphone HP' where Name = 'Hydromorphone'"));
    app().DatabaseHelper()->TransactionCommit();
    // The answer is queued before the choice, because the message appears in the middle of it.
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] { Choose(0, QStringLiteral("Hydromorphone")); });
    EXPECT_EQ(responder->SeenMessages(),
              QStringList{QStringLiteral("The drug selected is no longer in the drug library and has been removed from the row")});
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"<Select Drug>");
    EXPECT_EQ(w->DrugMaximumDose[0], 0.0) << "never Morphine's 15 under another name";
    // Maximum and starting dose are checked along with the screen: they are kept apart from the
    // widgets, and one left behind would be applied to whatever the row holds next.
    EXPECT_EQ(w->DrugStartingDose[0], 0.0);
    EXPECT_FALSE(w->DesiredDoseTextField(0)->isEnabled());
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"0");
    EXPECT_EQ(w->RateTextField()->text(), u"0");
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);

    // A dependent row likewise.
    Choose(0, QStringLiteral("Morphine"));
    app().DatabaseHelper()->SQLExecute(QStringLiteral("delete from Drugs where Name = 'Clonidine'"));
    app().DatabaseHelper()->TransactionCommit();
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] { Choose(2, QStringLiteral("Clonidine")); });
    EXPECT_EQ(w->DrugPopupMenu(2)->Text(), u"<Select Drug>");
    EXPECT_EQ(w->DrugMaximumDose[2], 0.0);
    EXPECT_FALSE(w->DesiredDoseTextField(2)->isEnabled());
    // Losing the drug of a dependent row must not disturb the independent drug.
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Morphine");
}

// Gone from the library and unreadable are told apart. A drug gone from the
// library empties the row, never leaving it with the limits of the drug it
// held before; a library that cannot be read says why and leaves the row
// with the drug, dose and limits it held.
TEST_F(MainWindowTest, AFailedDrugLookupSaysWhetherTheDrugIsGoneOrTheLibraryUnreadable)
{
    // One way for the lookup to fail: the statement that brings it about, the drug then chosen,
    // the message expected, and whether the row keeps what it held.
    struct Failure {
        const char* what;
        const char* drug;
        const char* statement;
        const char* message;
        bool rowKept;
    };
    // The order matters. The cases share one database, and the second takes the whole table away,
    // so no case that needs a readable library can come after it.
    const Failure failures[] = {
        {"renamed in the library", "Hydromorphone",
         "update Drugs set Name = 'Hydromorphone HP' where Name = 'Hydromorphone'",
         "The drug selected is no longer in the drug library and has been removed from the row", false},
        {"library unreadable", "Morphine", "alter table Drugs rename to Gone",
         "Error with getting drug.  The row has been left as it was\nNo such table: Drugs.", true},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.what);
        Choose(0, QStringLiteral("Bupivacaine"));
        // A typed dose of 3 lets a row that was truly left alone be told from one that was
        // reloaded with its starting dose.
        Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
        const double maximum = w->DrugMaximumDose[0];
        ASSERT_GT(maximum, 0.0);
        const QStringList before = Screen();
        app().DatabaseHelper()->SQLExecute(QString::fromLatin1(failure.statement));
        app().DatabaseHelper()->TransactionCommit();
        // The responder's list of messages grows over both cases, so each case counts from where
        // it stood and expects exactly one more.
        const qsizetype seen = responder->SeenMessages().size();
        responder->ThenPress(QStringLiteral("OK"));
        RunInEventLoop([&] { Choose(0, QString::fromLatin1(failure.drug)); });
        ASSERT_EQ(responder->SeenMessages().size(), seen + 1);
        EXPECT_EQ(responder->SeenMessages().last(), QString::fromLatin1(failure.message));
        if (failure.rowKept) {
            // The whole screen is compared, not just the popup: a failed read must not leave the
            // new drug's name beside the old drug's dose, or the reverse.
            EXPECT_EQ(Screen(), before);
            EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Bupivacaine");
            EXPECT_EQ(w->DrugMaximumDose[0], maximum);
            EXPECT_TRUE(w->DesiredDoseTextField(0)->isEnabled());
        } else {
            EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"<Select Drug>");
            EXPECT_EQ(w->DrugMaximumDose[0], 0.0) << "never Bupivacaine's under another name";
            EXPECT_FALSE(w->DesiredDoseTextField(0)->isEnabled());
            EXPECT_EQ(w->RateTextField()->text(), u"0");
        }
    }
}

// A name pasted unescaped into the lookup would end at its first quote and break the statement.
// The starting dose of 1.5 shows that the right record was found and read.
TEST_F(MainWindowTest, ANameWithAQuoteLoadsItsValues)
{
    AddDrug(QStringLiteral("O'Brien's Mix"), 10.0, 1.5, 10.0);
    Choose(0, QStringLiteral("O'Brien's Mix"));
    EXPECT_EQ(w->DrugStartingDose[0], 1.5);
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"1.5000");
}

// Done in the drug library and a drug import refill the popups: the rows
// keep their drugs, doses and figures, with the library's limits read again.
TEST_F(MainWindowTest, ARefillOfTheDrugPopupsKeepsTheCombination)
{
    Choose(0, QStringLiteral("Morphine"));
    Type(w->ConcentrationTextField(0), QStringLiteral("10"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    Choose(1, QStringLiteral("Clonidine"));
    Type(w->DesiredDoseTextField(1), QStringLiteral("0.15"));
    Choose(2, QStringLiteral("Fentanyl"));
    SetPumpBlock(20, 10, 4);
    w->CurrentMedicationCombinationChanged = false;
    // Taken after everything is typed, so that each later comparison covers all the figures at
    // once. The two slider positions are kept apart from it.
    const QStringList before = Screen();
    const int doseSlider = w->DesiredDoseSlider(1)->value();
    const int concentrationSlider = w->ConcentrationSlider(0)->value();

    // An unrelated drug is added: nothing on the screen changes.
    AddDrug(QStringLiteral("Unrelated"), 1.0, 0.5, 2.0);
    EXPECT_EQ(Screen(), before);
    // The new drug is already listed, which shows that the popups were refilled in between and
    // that the unchanged screen is no accident.
    EXPECT_GT(w->DrugPopupMenu(7)->findText(QStringLiteral("Unrelated")), 0);
    EXPECT_EQ(w->DoseSliderDivider[1], 466);
    EXPECT_EQ(w->DesiredDoseSlider(1)->value(), doseSlider);

    // Clonidine's limits change: the row reads them again and keeps its dose.
    Execute(QStringLiteral("UPDATE Drugs SET MaximumDose = 1.5, StartingDose = 0.1 WHERE Name = 'Clonidine'"));
    w->SetDrugPopupMenu();
    // The text stays 0.15 as typed; a row loaded as if newly chosen would show the new starting
    // dose, 0.1000.
    EXPECT_EQ(w->DesiredDoseTextField(1)->text(), u"0.15");
    EXPECT_EQ(w->RateTextField()->text(), before.at(before.size() - 7));
    EXPECT_EQ(w->DrugMaximumDose[1], 1.5);
    EXPECT_EQ(w->DesiredDoseInfoLabel(1)->text(), u"Max=1.5 Starting=0.1");
    // 140 / 1.5 is 93.33, cut to 93, and the kept dose stands at 0.15 * 93 = 13.95, cut to 13. The
    // position has to be set again, because the old one would mean another dose on the new scale.
    EXPECT_EQ(w->DoseSliderDivider[1], 93);
    EXPECT_EQ(w->DesiredDoseSlider(1)->value(), 13) << "rescaled to 93 per mg, still at 0.15";
    EXPECT_NE(w->DesiredDoseSlider(1)->value(), doseSlider);
    EXPECT_EQ(w->ConcentrationSlider(0)->value(), concentrationSlider);
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(w->DesiredDoseTextField(row)->isEnabled()) << row;
    EXPECT_FALSE(w->DesiredDoseTextField(3)->isEnabled());
    // Rereading limits is not an edit. If it set the flag, closing after a visit to the library
    // would ask about changes the user had not made.
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged) << "nothing was taken out";
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
}

// A drug gone from the library (deleted or renamed) leaves its row as
// choosing "<Select Drug>" would; one message names what was taken out.
TEST_F(MainWindowTest, ARefillEmptiesTheRowsWhoseDrugIsGoneAndSaysSo)
{
    Choose(0, QStringLiteral("Morphine"));
    Type(w->ConcentrationTextField(0), QStringLiteral("10"));
    Choose(1, QStringLiteral("Clonidine"));
    Choose(2, QStringLiteral("Fentanyl"));
    Choose(3, QStringLiteral("Sufentanil"));
    SetPumpBlock(20, 10, 4);
    w->CurrentMedicationCombinationChanged = false;
    // Rate and clonidine's concentration are kept to show that emptying rows 2 and 3 leaves the
    // remaining rows' figures alone.
    const QString rate = w->RateTextField()->text();
    const QString clonidine = w->ConcentrationTextField(1)->text();

    // A deletion and a renaming are the same to a row, which knows its drug by name.
    Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Fentanyl'"));
    Execute(QStringLiteral("UPDATE Drugs SET Name = 'Sufentanil citrate' WHERE Name = 'Sufentanil'"));
    // One answer is queued for two lost drugs, so both must be named in a single message.
    responder->ThenPress(QStringLiteral("OK"));
    w->SetDrugPopupMenu();

    ASSERT_EQ(responder->SeenMessages().size(), 1);
    EXPECT_EQ(responder->SeenMessages().first(),
              QStringLiteral("These drugs are no longer in the drug library and have been removed from their rows:\n"
                             "Row 2: Fentanyl\nRow 3: Sufentanil"));
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Morphine");
    EXPECT_EQ(w->DrugPopupMenu(1)->Text(), u"Clonidine");
    EXPECT_EQ(w->RateTextField()->text(), rate);
    EXPECT_EQ(w->ConcentrationTextField(1)->text(), clonidine);
    // The rows are counted from 0, in the message as in the labels on the screen. Each emptied row
    // must lose its figures and limits too, not just its name.
    for (int row : {2, 3}) {
        EXPECT_TRUE(MainWindow::IsSelectDrug(w->DrugPopupMenu(row)->Text())) << row;
        EXPECT_EQ(w->DesiredDoseTextField(row)->text(), u"0") << row;
        EXPECT_EQ(w->ConcentrationTextField(row)->text(), u"0") << row;
        EXPECT_EQ(w->ActualDailyDoseTextField(row)->text(), u"0") << row;
        EXPECT_EQ(w->DesiredDoseInfoLabel(row)->text(), u"Info: ") << row;
        EXPECT_EQ(w->DrugMaximumDose[row], 0.0) << row;
        EXPECT_FALSE(w->DesiredDoseTextField(row)->isEnabled()) << row;
    }
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
}

// The names the popups read are lent to the name rule, so that the library
// is not read again for it: every drug's name in the popups' order, and the
// library's as it now stands after a refill. A read that failed lends none
// (AFailedDrugQueryIsReportedAndLeavesAUsableWindow).
TEST_F(MainWindowTest, TheLibraryNamesLentAreThoseThePopupsLastRead)
{
    // Index 0 is the placeholder, so the names start at 1. Row 7's popup stands for all eight.
    auto popupNames = [this] {
        QStringList names;
        for (int index = 1; index < w->DrugPopupMenu(7)->count(); ++index) names.append(w->DrugPopupMenu(7)->itemText(index));
        return names;
    };
    ASSERT_TRUE(w->LibraryDrugNames());
    EXPECT_EQ(w->LibraryDrugNames()->ToList(), popupNames());
    // Comparing with the table's own count catches a list that is in the right order but cut
    // short.
    EXPECT_EQ(w->LibraryDrugNames()->size(), app().DatabaseHelper()->GetRecordCount(QStringLiteral("Drugs")));

    Execute(QStringLiteral("UPDATE Drugs SET Name = 'Fentanyl citrate 50 mcg/ml' WHERE Name = 'Fentanyl'"));
    w->SetDrugPopupMenu();
    ASSERT_TRUE(w->LibraryDrugNames());
    // The new name must be in and the old one out: a stale list would let the name rule judge
    // against a drug that no longer exists.
    EXPECT_TRUE(w->LibraryDrugNames()->ToList().contains(QStringLiteral("Fentanyl citrate 50 mcg/ml")));
    EXPECT_FALSE(w->LibraryDrugNames()->ToList().contains(QStringLiteral("Fentanyl")));
    EXPECT_EQ(w->LibraryDrugNames()->ToList(), popupNames());
}

// With no drug in any row a refill computes nothing, and the intervals keep
// what they showed.
TEST_F(MainWindowTest, ARefillWithNoDrugKeepsTheIntervalsItFound)
{
    Choose(0, QStringLiteral("Morphine"));
    Choose(1, QStringLiteral("Clonidine"));
    SetPumpBlock(20, 10, 4);
    const QString without = w->RefillIntervalWithoutPTM()->text();
    const QString with = w->RefillIntervalWithPTM()->text();
    // Makes sure there is a real figure to keep; if the interval were 0 already, the comparison
    // after the refill would prove little.
    ASSERT_NE(without, u"0");
    // The rows are emptied through the popups, dependent one first, before the refill, so it
    // starts with a rate of 0. Dividing the reservoir by that rate would give no usable number of
    // days.
    Choose(1, MainWindow::SelectDrugText());
    Choose(0, MainWindow::SelectDrugText());
    w->SetDrugPopupMenu();
    EXPECT_TRUE(w->NoDrugsSelected());
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), without) << "never the days of a zero rate";
    EXPECT_EQ(w->RefillIntervalWithPTM()->text(), with);
    EXPECT_EQ(w->RateTextField()->text(), u"0");
}

// A pump is applied as a whole: identifier, shared record, reservoir volume, patient bolus group
// and description all come from the same choice.
TEST_F(MainWindowTest, APumpChoiceSetsReservoirPTMAndDescription)
{
    const QString id = AddPump(QStringLiteral("Acme"), QStringLiteral("P1"), QStringLiteral("M2"), true, 1.5, 20);
    AddPump(QStringLiteral("Acme"), QStringLiteral("NoBolus"), QStringLiteral("N1"), false, 0.5, 35);
    // The identifier given picks the pump to select after the refill; an empty one, as in other
    // tests, keeps the current pump.
    w->SetPumpPopupMenu(false, id);
    EXPECT_EQ(w->CurrentPumpID, id);
    EXPECT_EQ(w->CurrentPumpDictionary, w->PumpsDictionary->Value(id)) << "shared, not copied";
    EXPECT_EQ(w->ReservoirVolume()->text(), u"20");
    EXPECT_TRUE(w->PTMGroupBox()->isEnabled());
    EXPECT_EQ(w->PumpInfoLabel()->text(),
              u"Manufacturer: Acme\nName: P1\nModel: M2\nVersion: 1.0\nHas PTM: yes\nInfusion Rate (ml/d): 1.5\n"
              u"Reservoir Volume (ml): 20\nLifespan (yrs): 4-7 years\nInfo: x");
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
    // A lifespan written ".5" is shown with its digit before the point.
    Execute(QStringLiteral("UPDATE Pumps SET Lifespan = '.5' WHERE PumpID = '%1'").arg(id));
    w->SetPumpPopupMenu(false, id);
    EXPECT_TRUE(w->PumpInfoLabel()->text().contains(u"\nLifespan (yrs): 0.5\n")) << w->PumpInfoLabel()->text().toStdString();

    Type(w->PTMLockoutHours(), QStringLiteral("6"));
    // Cleared after the typing, so the check at the end speaks of the pump choice alone.
    w->CurrentMedicationCombinationChanged = false;
    PopupMenu* pumps = w->PumpPopupMenu();
    // The popup names a pump as manufacturer, name and model in brackets. Selecting the row runs
    // the same handling as a user's choice.
    pumps->SetListIndex(pumps->findText(QStringLiteral("Acme NoBolus (N1)")));
    EXPECT_EQ(w->ReservoirVolume()->text(), u"35");
    EXPECT_FALSE(w->PTMGroupBox()->isEnabled());
    EXPECT_EQ(w->PTMLockoutHours()->text(), u"6") << "the PTM fields keep their values";
    EXPECT_TRUE(w->PumpInfoLabel()->text().contains(u"\nHas PTM: no\n"));
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged) << "a pump is not part of the combination";
}

// A popup row that no pump stands behind, such as the one Qt selects by itself,
// applies nothing.
TEST_F(MainWindowTest, APumpRowWithoutAnIndexEntryIsIgnored)
{
    // A way to get a popup row that leads to no pump. The function runs after the popup has been
    // refilled, since a refill would undo what it sets up.
    struct Stray {
        const char* what;
        std::function<int()> make;  // returns the row to select
    };
    const Stray strays[] = {
        {"a row added outside a refill",
         [&] {
             w->PumpPopupMenu()->AddRow(QStringLiteral("Stray"));
             return w->PumpPopupMenu()->count() - 1;
         }},
        {"a row whose entry is missing",
         [&] {
             const int row = w->PumpPopupMenu()->findText(QStringLiteral("Acme NoBolus (N1)"));
             // The row stays visible in the popup while its link to a pump is removed, so the
             // lookup by row number finds nothing.
             w->PumpsPopupIndexDictionary->remove(row);
             return row;
         }},
    };
    for (const Stray& stray : strays) {
        SCOPED_TRACE(stray.what);
        const QString id = AddPump(QStringLiteral("Acme"), QStringLiteral("P1"), QStringLiteral("M2"), true, 1.5, 30);
        AddPump(QStringLiteral("Acme"), QStringLiteral("NoBolus"), QStringLiteral("N1"), false, 0.5, 35);
        w->SetPumpPopupMenu(false, id);
        // With a drug chosen the intervals hold real figures, and a recalculation with a wrong
        // reservoir would show in them.
        Choose(0, QStringLiteral("Morphine"));
        w->CurrentMedicationCombinationChanged = false;
        // Everything a pump choice could change is kept here, to be compared after the stray row
        // is selected.
        const RecordPtr pump = w->CurrentPumpDictionary;
        const QString info = w->PumpInfoLabel()->text();
        const QString without = w->RefillIntervalWithoutPTM()->text();
        const QString with = w->RefillIntervalWithPTM()->text();
        ASSERT_EQ(w->ReservoirVolume()->text(), u"30");

        const int row = stray.make();
        w->PumpPopupMenu()->SetListIndex(row);
        // The popup must really have moved to the stray row, otherwise the unchanged values below
        // would prove nothing.
        ASSERT_EQ(w->PumpPopupMenu()->ListIndex(), row);
        EXPECT_EQ(w->CurrentPumpID, id);
        EXPECT_EQ(w->CurrentPumpDictionary, pump);
        EXPECT_EQ(w->ReservoirVolume()->text(), u"30");
        EXPECT_TRUE(w->PTMGroupBox()->isEnabled());
        EXPECT_EQ(w->PumpInfoLabel()->text(), info);
        EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), without);
        EXPECT_EQ(w->RefillIntervalWithPTM()->text(), with);
        EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
        // Giving up early must not leave calculations suppressed, or later edits would stop
        // updating the figures.
        EXPECT_FALSE(w->SuppressCalculations);
    }
}

// With no identifier given and no default marked, the refill keeps the pump on show and its
// figures. The 80 days from a 20 ml reservoir correspond to about 0.25 ml a day, and the 50 days
// with patient boluses to about 0.4 ml.
TEST_F(MainWindowTest, ARefillWithoutADefaultPumpKeepsValidRefillIntervals)
{
    Choose(0, QStringLiteral("Morphine"));
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"80");
    w->SetPumpPopupMenu(false, QString());
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"80");
    EXPECT_EQ(w->RefillIntervalWithPTM()->text(), u"50");
    EXPECT_TRUE(responder->SeenWindows().isEmpty()) << "the pump shown is still there";
}

TEST_F(MainWindowTest, TheDefaultPumpIsChosenAtOpeningAndADeletedOneIsReplaced)
{
    const QString id = AddPump(QStringLiteral("Acme"), QStringLiteral("P1"), QStringLiteral("M2"), true, 1.5, 30, true);
    // The default pump is applied at opening, so the window is made again after the pump has been
    // added.
    delete w;
    w = MainWindow::Instance();
    EXPECT_EQ(w->CurrentPumpID, id);
    EXPECT_EQ(w->ReservoirVolume()->text(), u"30");

    app().DatabaseHelper()->SQLExecute(QStringLiteral("delete from Pumps where PumpID = ?"), {id});
    app().DatabaseHelper()->TransactionCommit();
    responder->ThenPress(QStringLiteral("OK"));
    // The refill finds the current pump gone, falls back to row 0 and says so. The replacement is
    // announced because the reservoir and the intervals may change with it.
    RunInEventLoop([&] { w->SetPumpPopupMenu(false, QString()); });
    EXPECT_EQ(responder->SeenMessages(),
              QStringList{QStringLiteral("The current pump selected has been deleted and replaced by the first in the popup list")});
    EXPECT_EQ(w->PumpPopupMenu()->ListIndex(), 0);
    EXPECT_NE(w->CurrentPumpID, id);
}

// Deleting every pump leaves no current pump: nothing to compute with or to
// print, and no word of a first pump that is not there.
TEST_F(MainWindowTest, DeletingEveryPumpLeavesNoCurrentPump)
{
    Choose(0, QStringLiteral("Morphine"));
    ASSERT_TRUE(w->CurrentPumpDictionary);
    // The window still holds the deleted pump's record until the refill, which must let go of it
    // rather than go on computing with it.
    Execute(QStringLiteral("delete from Pumps"));
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] { w->SetPumpPopupMenu(false, QString()); });
    EXPECT_EQ(responder->SeenMessages(),
              QStringList{QStringLiteral("The current pump selected has been deleted and the pump library holds no other pump")});
    // The pump popup has no placeholder once its library has been read, so an empty library leaves
    // it with no row at all.
    EXPECT_EQ(w->PumpPopupMenu()->count(), 0);
    EXPECT_TRUE(w->CurrentPumpID.isEmpty());
    EXPECT_FALSE(w->CurrentPumpDictionary);
    EXPECT_EQ(w->PumpInfoLabel()->text(), u"");
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"0");
    EXPECT_EQ(w->RefillIntervalWithPTM()->text(), u"0");
}

// Here the window opens on an empty pump library, so no pump was ever current and none can be
// reported as deleted.
TEST_F(MainWindowTest, AnEmptyPumpLibraryEmptiesTheDescriptionAndTheIntervals)
{
    app().DatabaseHelper()->SQLExecute(QStringLiteral("delete from Pumps"));
    app().DatabaseHelper()->TransactionCommit();
    delete w;
    w = MainWindow::Instance();
    EXPECT_EQ(w->PumpPopupMenu()->count(), 0);
    EXPECT_EQ(w->PumpInfoLabel()->text(), u"");
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"0");
    EXPECT_FALSE(w->CurrentPumpDictionary);

    // The first pump added is applied at the next refill, without a word.
    const QString id = AddPump(QStringLiteral("Maker"), QStringLiteral("First"), QStringLiteral("F1"), true, 0.5, 25);
    // No identifier is given, yet the one pump there is gets applied. It is silent because it
    // replaces nothing, unlike the fallback after a deletion.
    w->SetPumpPopupMenu(false, QString());
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
    EXPECT_EQ(w->CurrentPumpID, id);
    EXPECT_EQ(w->ReservoirVolume()->text(), u"25");
    EXPECT_TRUE(w->PTMGroupBox()->isEnabled());
}

// The combination consists of drugs, doses, concentrations, name and info. The pump block and the
// computed intervals lie outside it, so editing them must not make the window ask before closing.
TEST_F(MainWindowTest, WhichEditsMarkTheCombinationChanged)
{
    Choose(0, QStringLiteral("Morphine"));
    struct Edit {
        const char* what;
        std::function<void()> make;
        bool marks;
    };
    // The edits run in this order on one window, and a slider signals only a real move. The typed
    // dose of 1 leaves the dose slider at 9 before it is set to 20, and the typed 3 leaves the
    // concentration slider at 21 before it is set to 10.
    const Edit edits[] = {
        {"reservoir volume", [&] { Type(w->ReservoirVolume(), QStringLiteral("30")); }, false},
        {"PTM percent", [&] { Type(w->PTMPercentDailyDose(), QStringLiteral("20")); }, false},
        {"PTM lockout", [&] { Type(w->PTMLockoutHours(), QStringLiteral("8")); }, false},
        {"desired dose", [&] { Type(w->DesiredDoseTextField(0), QStringLiteral("1")); }, true},
        {"row-0 concentration", [&] { Type(w->ConcentrationTextField(0), QStringLiteral("3")); }, true},
        {"dose slider", [&] { w->DesiredDoseSlider(0)->setValue(20); }, true},
        {"concentration slider", [&] { w->ConcentrationSlider(0)->setValue(10); }, true},
        {"refill interval without PTM written", [&] { Type(w->RefillIntervalWithoutPTM(), QStringLiteral("5")); }, false},
        {"refill interval with PTM written", [&] { Type(w->RefillIntervalWithPTM(), QStringLiteral("5")); }, false},
        {"combination name", [&] { Type(w->CurrentMedicationCombinationNameField(), QStringLiteral("x")); }, true},
        {"combination info", [&] { Type(w->CurrentMedicationCombinationInfoField(), QStringLiteral("y")); }, true},
        {"a drug choice", [&] { Choose(2, QStringLiteral("Fentanyl")); }, true},
    };
    for (const Edit& edit : edits) {
        // Cleared for each edit, so that a flag set by one cannot pass for the work of the next.
        w->CurrentMedicationCombinationChanged = false;
        edit.make();
        EXPECT_EQ(w->CurrentMedicationCombinationChanged, edit.marks) << edit.what;
    }
}

// Suppression holds back the writing of the field and the calculation, but not the record that
// something changed. Code that sets the flag off while it fills the controls must therefore clear
// the changed flag itself afterwards.
TEST_F(MainWindowTest, ASliderMovedWhileCalculationsAreSuppressedLeavesItsFieldButMarksTheChange)
{
    Choose(0, QStringLiteral("Morphine"));
    Choose(3, QStringLiteral("Clonidine"));
    struct Move {
        const char* what;
        QSlider* slider;
        QLineEdit* field;
    };
    const Move moves[] = {
        {"dose slider of row 0", w->DesiredDoseSlider(0), w->DesiredDoseTextField(0)},
        {"dose slider of row 3", w->DesiredDoseSlider(3), w->DesiredDoseTextField(3)},
        {"concentration slider", w->ConcentrationSlider(0), w->ConcentrationTextField(0)},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        const QString field = move.field->text();
        const QString rate = w->RateTextField()->text();
        // Five steps from wherever the slider stands guarantee a real move, and the check below
        // makes sure that its range leaves room for it.
        const int to = move.slider->value() + 5;
        ASSERT_LE(to, move.slider->maximum());
        w->CurrentMedicationCombinationChanged = false;
        // Switched on around the one move and off again at once; the comparisons then show that
        // nothing was made up for afterwards.
        w->SuppressCalculations = true;
        move.slider->setValue(to);
        w->SuppressCalculations = false;
        EXPECT_EQ(move.slider->value(), to);
        EXPECT_EQ(move.field->text(), field);
        EXPECT_EQ(w->RateTextField()->text(), rate);
        EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    }
}

// One handler serves the eight members of an array; each member brings its
// own row.
TEST_F(MainWindowTest, EachRowsControlsActOnTheirOwnRow)
{
    Choose(0, QStringLiteral("Morphine"));
    // The independent drug had to be chosen first. The same drug may stand in several rows, which
    // gives the seven dependent rows equal scales, so a handler acting on the wrong row could not
    // be excused by a different divider.
    for (int row = 1; row < 8; ++row) Choose(row, QStringLiteral("Clonidine"));
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        const QWidget* members[] = {w->DrugPopupMenu(row), w->DesiredDoseSlider(row), w->DesiredDoseInfoLabel(row),
                                    w->DesiredDoseTextField(row), w->ConcentrationTextField(row),
                                    w->ActualDailyDoseTextField(row)};
        // The handler learns its row from this property. A member carrying a wrong number would
        // silently change another row's dose.
        for (const QWidget* member : members)
            EXPECT_EQ(member->property("Index"), QVariant(row)) << member->objectName().toStdString();
        EXPECT_EQ(w->DesiredDoseSlider(row)->orientation(), Qt::Horizontal);

        // All eight doses are read before each move, because the earlier rounds have already
        // changed some of them.
        QStringList doses;
        for (int other = 0; other < 8; ++other) doses << w->DesiredDoseTextField(other)->text();
        w->DesiredDoseSlider(row)->setValue(100);
        ASSERT_GT(w->DoseSliderDivider[row], 0);
        EXPECT_EQ(w->DesiredDoseSlider(row)->value(), 100);
        // The field shows four decimals, so it may differ from the exact quotient by half a unit
        // of the last one. In row 0 that is 100 / 9, shown as 11.1111.
        EXPECT_NEAR(w->DesiredDoseTextField(row)->value(), 100.0 / w->DoseSliderDivider[row], 0.00005);
        EXPECT_NE(w->DesiredDoseTextField(row)->text(), doses[row]);
        for (int other = 0; other < 8; ++other) {
            if (other == row) continue;
            EXPECT_EQ(w->DesiredDoseTextField(other)->text(), doses[other]) << other;
        }
    }
    EXPECT_EQ(w->ConcentrationSlider(0)->property("Index"), QVariant(0));
    EXPECT_EQ(w->ConcentrationSlider(0)->orientation(), Qt::Horizontal);
}

TEST_F(MainWindowTest, TheLabelsAreReachedByTheirNames)
{
    for (int row = 0; row < 8; ++row) {
        // Label10 to Label17 number the rows 0 to 7. The first is bold and sits in the independent
        // drug's box, the others in the box of the dependent drugs.
        QLabel* const numbers[] = {w->Label10(), w->Label11(), w->Label12(), w->Label13(),
                                   w->Label14(), w->Label15(), w->Label16(), w->Label17()};
        ASSERT_NE(numbers[row], nullptr) << row;
        EXPECT_EQ(numbers[row]->text(), QString::number(row));
        EXPECT_EQ(numbers[row]->font().bold(), row == 0);
        EXPECT_EQ(numbers[row]->parentWidget(), row == 0 ? w->GroupBox4() : w->GroupBox5());
    }
    // The texts carry the units in which the fields are read, so a changed label here would
    // mislead about the figures beside it.
    const QPair<QLabel*, const char*> labels[] = {
        {w->StaticText1(), "Desired Dose per Day (mg)"},
        {w->Label7(), "Concentration (mg/ml)"},
        {w->Label8(), "Rate (ml/d)"},
        {w->Label9(), "Actual Daily Dose with PTM (mg)"},
        {w->Label18(), "PTM Lockout (hr)"},
        {w->Label19(), "% Daily Dose"},
        {w->Label20(), "Without PTM (d)"},
        {w->Label21(), "With PTM (d)"},
        {w->Label22(), "Volume (ml)"},
    };
    for (const auto& [label, text] : labels) {
        ASSERT_NE(label, nullptr) << text;
        EXPECT_EQ(label->text(), QString::fromLatin1(text));
    }
    ASSERT_NE(w->Label1(), nullptr);
    EXPECT_EQ(w->Label1()->geometry().top(), 833);
}

TEST_F(MainWindowTest, TakingADrugAwayMarksTheCombinationChanged)
{
    // The drug to take away and, where given, the dose typed beforehand.
    struct Removal {
        const char* what;
        int row;
        const char* doseFirst;  // typed before the flag is reset; null keeps the starting dose
    };
    // With the dose typed down to 0, taking the drug away moves neither the
    // slider nor the dose field: only the removal itself can mark the change.
    const Removal removals[] = {
        {"a dependent drug", 1, nullptr},
        {"a dependent drug at dose 0", 1, "0"},
        {"the independent drug", 0, nullptr},
    };
    for (const Removal& removal : removals) {
        SCOPED_TRACE(removal.what);
        Choose(0, QStringLiteral("Morphine"));
        Choose(1, QStringLiteral("Clonidine"));
        // Typed before the flag is cleared, so the typing itself cannot account for the change
        // found below.
        if (removal.doseFirst) Type(w->DesiredDoseTextField(removal.row), QString::fromLatin1(removal.doseFirst));
        w->CurrentMedicationCombinationChanged = false;
        // Each round chooses both drugs again, so the order of the cases does not matter.
        Choose(removal.row, MainWindow::SelectDrugText());
        EXPECT_EQ(w->DrugPopupMenu(removal.row)->Text(), u"<Select Drug>");
        EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    }
}

// Opened while the drug library cannot be read, the popups hold only the
// placeholder and NumberOfSelectableDrugs stays 0 until a fill succeeds.
TEST_F(MainWindowTest, BeforeTheDrugPopupsAreFilledNoDependentRowIsComputed)
{
    app().DatabaseHelper()->SQLExecute(QStringLiteral("alter table Drugs rename to Gone"));
    app().DatabaseHelper()->TransactionCommit();
    // The failure has to be in place before the window opens; a window already filled would keep
    // its rows through a failed refill.
    delete w;
    w = MainWindow::Instance();
    ASSERT_EQ(w->NumberOfSelectableDrugs, 0);
    // The arrays hold eight entries even though no row counts as selectable yet, so code that
    // indexes them by row stays within bounds.
    EXPECT_EQ(w->DrugMaximumDose.size(), 8);
    EXPECT_EQ(w->DoseSliderDivider.size(), 8);

    // The pump block recalculates; no row has anything to compute from.
    SetPumpBlock(30, 10, 4);
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(w->DrugPopupMenu(row)->count(), 1);
        EXPECT_EQ(w->ConcentrationTextField(row)->text(), u"0");
        EXPECT_EQ(w->ActualDailyDoseTextField(row)->text(), u"0");
        EXPECT_FALSE(w->DesiredDoseTextField(row)->isEnabled());
    }
    EXPECT_EQ(w->RateTextField()->text(), u"0");
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"0");
    EXPECT_EQ(w->RefillIntervalWithPTM()->text(), u"0");

    // Readable again: the next fill gives eight rows, and the dependent ones compute.
    app().DatabaseHelper()->SQLExecute(QStringLiteral("alter table Gone rename to Drugs"));
    app().DatabaseHelper()->TransactionCommit();
    // The count becomes 8 with the first successful fill, without the window being opened again.
    w->SetDrugPopupMenu();
    EXPECT_EQ(w->NumberOfSelectableDrugs, 8);
    Choose(0, QStringLiteral("Morphine"));
    Choose(1, QStringLiteral("Clonidine"));
    EXPECT_NE(w->ConcentrationTextField(1)->text(), u"0");
    EXPECT_NE(w->ActualDailyDoseTextField(1)->text(), u"0");
}

// Goes through both answers on the same window: a refusal must leave it visible and still marked
// as changed, so that the next attempt to close asks again.
TEST_F(MainWindowTest, ClosingAChangedCombinationAsksAndNoKeepsTheWindow)
{
    Choose(0, QStringLiteral("Morphine"));
    responder->ThenPress(QStringLiteral("Cancel"));
    // The helper returns 99 when the program was still running after these steps, and 0 when
    // closing the window ended it.
    const int status = RunInEventLoop([&] {
        w->show();
        w->close();
    });
    EXPECT_EQ(status, 99) << "the program goes on";
    ASSERT_EQ(responder->SeenMessages().size(), 1);
    EXPECT_EQ(responder->SeenMessages()[0], u"Medication combination in this window was changed.  Close window anyway?");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);

    responder->ThenPress(QStringLiteral("OK"));
    EXPECT_EQ(RunInEventLoop([&] { w->close(); }), 0) << "Yes closes it and ends the program";
}

// With nothing changed and no combination open there is nothing to lose: the window closes without
// a question and the program ends.
TEST_F(MainWindowTest, AnOpenCombinationGetsItsOwnQuestionAndAFreshWindowNone)
{
    EXPECT_EQ(RunInEventLoop([&] {
                  w->show();
                  w->close();
              }),
              0);
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
}

// Saving clears the change but leaves the combination open, so closing asks a different question
// from the one for unsaved changes. The refusal keeps the window, as it does there.
TEST_F(MainWindowTest, AStoredUnchangedCombinationGetsTheOpenCombinationQuestion)
{
    Choose(0, QStringLiteral("Morphine"));
    responder->ThenPress(QStringLiteral("SaveButton"));  // the proposed name
    ASSERT_EQ(app().MedicationCombinationHelper()->SaveMedicationCombination(*w),
              QStringLiteral("Success. Medication combination saved"));
    responder->ThenPress(QStringLiteral("Cancel"));
    EXPECT_EQ(RunInEventLoop([&] {
                  w->show();
                  w->close();
              }),
              99);
    EXPECT_EQ(responder->SeenMessages().last(), u"You currently have a medication combination open.  Close window anyway?");
    EXPECT_TRUE(w->isVisible());
}

// Walks through the three cases in turn: changed, open but unchanged, and neither. The first two
// ask in their own words, the last does not ask.
TEST_F(MainWindowTest, NewAsksOnlyWhenThereIsSomethingToLose)
{
    Choose(0, QStringLiteral("Morphine"));
    Choose(1, QStringLiteral("Clonidine"));
    responder->ThenPress(QStringLiteral("Cancel"));
    RunInEventLoop([&] { w->DoMenuFileNew(); });
    EXPECT_EQ(responder->SeenMessages().last(), u"Medication combination in this window was changed.  Make a new one anyway?");
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Morphine") << "No leaves everything";

    // An open, unchanged combination is put together by hand here, without saving one: flag
    // cleared, group box shown, identifier and title set.
    w->CurrentMedicationCombinationChanged = false;
    w->CurrentMedicationCombinationGroupBox()->show();
    w->CurrentMedicationCombinationID = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    w->setWindowTitle(QStringLiteral("Mine"));
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] { w->DoMenuFileNew(); });
    EXPECT_EQ(responder->SeenMessages().last(), u"You currently have a medication combination open.  Make a new one anyway?");

    // Accepting must undo every trace of the open combination. An identifier left behind would tie
    // the new, empty combination to the old record.
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    EXPECT_TRUE(w->CurrentMedicationCombinationID.isEmpty());
    EXPECT_FALSE(w->CurrentMedicationCombinationDictionary);
    EXPECT_TRUE(w->CurrentMedicationCombinationGroupBox()->isHidden());
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    // Resetting eight rows must end with calculations switched on again, or the new combination
    // would not compute.
    EXPECT_FALSE(w->SuppressCalculations);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(w->DrugPopupMenu(row)->Text(), u"<Select Drug>");
        EXPECT_EQ(w->DesiredDoseSlider(row)->value(), 0);
        EXPECT_EQ(w->DesiredDoseTextField(row)->text(), u"0");
        EXPECT_EQ(w->ActualDailyDoseTextField(row)->text(), u"0");
        EXPECT_EQ(w->DesiredDoseInfoLabel(row)->text(), u"Info: ");
    }
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"0");
    EXPECT_EQ(w->ReservoirVolume()->text(), u"20") << "the pump block stays";

    // Nothing to lose: no question.
    const qsizetype asked = responder->SeenWindows().size();
    w->DoMenuFileNew();
    // The count of windows is compared instead of the messages, so a dialog of another kind would
    // be noticed too.
    EXPECT_EQ(responder->SeenWindows().size(), asked);
}

// The reset ends with choosing and calculating switched on again, and the rate is back at 0. The
// drugs chosen afterwards, in the first and the last row, show that the window remains usable.
TEST_F(MainWindowTest, ClearAllControlsResetsTheRowsAndRecalculates)
{
    Choose(0, QStringLiteral("Morphine"));
    Choose(1, QStringLiteral("Clonidine"));
    w->ClearAllControls();
    EXPECT_TRUE(w->allowDrugToBeSelected);
    EXPECT_FALSE(w->SuppressCalculations);
    EXPECT_TRUE(w->NoDrugsSelected());
    EXPECT_EQ(w->RateTextField()->text(), u"0");
    Choose(0, QStringLiteral("Morphine"));
    Choose(7, QStringLiteral("Clonidine"));
    EXPECT_FALSE(w->NoDrugsSelected());
}

}  // namespace
