/*
 * Saves, opens, reverts, copies and deletes medication combinations through the helper and the
 * window's menu commands, against a database. A test queues the answers to the coming dialogs,
 * runs one command, and then compares the message, the stored row and the window: its texts,
 * identifier, title, dictionary and changed mark. SQL triggers make chosen statements fail or
 * alter what was written, to show that a failed command leaves no half-done work behind. Answers
 * must be queued before the command, in the order its dialogs open, because the dialogs run inside
 * the call.
 */
#include "app/App.h"
#include "app/AppConstants.h"
#include "app/Menu.h"
#include "app/NumberText.h"
#include "calculator/CalculatorFixture.h"
#include "database/DatabaseHelperClass.h"
#include "database/DoubleTextField.h"
#include "database/FieldValue.h"
#include "records/MedicationCombinationHelperClass.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using H = MedicationCombinationHelperClass;

// Saved answers an insert and Updated an overwrite of the same row. They differ only in the
// capital M, and so do the two error texts, so the tests can tell which path a save took; do not
// merge them.
const QString Saved = QStringLiteral("Success. Medication combination saved");
const QString Updated = QStringLiteral("Success. medication combination saved");
const QString NotUpdated = QStringLiteral("Error. medication combination not saved");
const QString Deleted = QStringLiteral("Success. Medication combination deleted");

class MedicationCombinationTest : public CalculatorFixture {
protected:
    H& helper() { return *app().MedicationCombinationHelper; }
    DatabaseHelperClass& db() { return *app().DatabaseHelper; }

    // Answers the name sheet with these texts and Save.
    void ThenNameAndInfo(const QString& name, const QString& info)
    {
        // The texts are captured by value because the answer runs later, when a command opens the
        // sheet and this method has long returned.
        responder->Then([name, info](QDialog& sheet) {
            ScriptedDialogResponder::Type(sheet, QStringLiteral("NameField"), name);
            ScriptedDialogResponder::Type(sheet, QStringLiteral("InfoField"), info);
            ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
        });
    }
    // Chooses the line of the pick-by-name sheet that shows the name.
    void ThenPick(const QString& name, const QString& button = QStringLiteral("ActionButton"))
    {
        // Column 1 of the sheet shows the names. Combinations with the same name have to be told
        // apart by column 2, which shows the info text.
        responder->ThenChooseRowShowing(name, 1, button);
    }

    // Morphine fixing the rate, Bupivacaine in row 1, Clonidine in row 3 (a
    // gap in row 2), a pump with a bolus device.
    void EnterCombination()
    {
        // Many expected numbers come from here: a dose of 2.5 at a concentration of 10 gives a
        // rate of 0.25, shown as .2500, and a 40 ml reservoir then lasts 40 / 0.25 = 160 days.
        Choose(0, QStringLiteral("Morphine"));
        Type(w->DesiredDoseTextField(0), QStringLiteral("2.5"));
        Type(w->ConcentrationTextField(0), QStringLiteral("10"));
        Choose(1, QStringLiteral("Bupivacaine"));
        Type(w->DesiredDoseTextField(1), QStringLiteral("4.2"));
        Choose(3, QStringLiteral("Clonidine"));
        Type(w->DesiredDoseTextField(3), QStringLiteral("0.15"));
        SetPumpBlock(40, 25, 6);
    }
    // Saves a new combination under the name; returns its identifier.
    QString SaveNew(const QString& name, const QString& info)
    {
        ThenNameAndInfo(name, info);
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // method that returns a QString. After a failure the identifier returned is whatever the
        // window holds.
        EXPECT_EQ(helper().SaveMedicationCombination(*w), Saved);
        return w->CurrentMedicationCombinationID;
    }

    int StoredCombinations()
    {
        return db().GetRecordCount(QStringLiteral("MedicationCombinations"));
    }
    RecordPtr StoredRow(const QString& id)
    {
        // Reads the row afresh from the database, so it can be held against the window's own
        // dictionary. A failed query and a missing row both give null; tests that use the row's
        // values without checking count on it being there.
        const auto rows = db().SQLSelect(
            QStringLiteral("SELECT * from MedicationCombinations WHERE MedicationCombinationID = ?"), {id});
        return rows && !rows->AtEnd() ? rows->CurrentRecord() : nullptr;
    }
    void Execute(const QString& statement)
    {
        db().SQLExecute(statement);
        // A failed ASSERT leaves only this method, not the test that called it.
        ASSERT_FALSE(db().GetDatabaseError()) << statement.toStdString();
        // Committed at once, so that a rollback in the command under test takes back that
        // command's own work and not the trigger or the deletion set up here.
        db().TransactionCommit();
    }

    // Everything the window shows of a combination, as texts; what the user
    // types by the value it reads as, and a drugless row's label not at all
    // (loading writes its empty limits there).
    QStringList Screen()
    {
        // A dose typed as 2.5 reads 2.5000 once it has been loaded. Comparing values instead of
        // texts lets a screen before saving equal the one after reopening.
        auto number = [](DoubleTextField* field) { return NumberText::FromDouble(field->value()); };
        QStringList texts;
        for (int row = 0; row < 8; ++row) {
            // Each row adds twelve texts, the concentration last, so row n starts at index 12 * n;
            // the seven texts of the whole window follow from index 96. This helps to find the
            // field when two lists differ.
            texts << w->DrugPopupMenu(row)->Text() << number(w->DesiredDoseTextField(row))
                  << w->ActualDailyDoseTextField(row)->text()
                  << (w->RowHasDrug(row) ? w->DesiredDoseInfoLabel(row)->text() : QString())
                  << QString::number(w->DesiredDoseSlider(row)->value())
                  << QString::number(w->DesiredDoseSlider(row)->isEnabled())
                  << NumberText::FromDouble(w->DrugMaximumDose.value(row))
                  << NumberText::FromDouble(w->DrugStartingDose.value(row))
                  << NumberText::FromDouble(w->DrugMaximumConcentration.value(row))
                  << NumberText::FromDouble(w->DrugCommerciallyAvailable.value(row)) << w->DrugInfo.value(row);
            // Only row 0's concentration is typed in these tests, so it alone is taken by value;
            // the other rows are compared as shown.
            texts << (row == 0 ? number(w->ConcentrationTextField(0)) : w->ConcentrationTextField(row)->text());
        }
        texts << w->RateTextField()->text() << w->RefillIntervalWithoutPTM()->text()
              << w->RefillIntervalWithPTM()->text() << w->ConcentrationInfoLabel()->text()
              << QString::number(w->ConcentrationSlider(0)->value())
              << w->CurrentMedicationCombinationNameField()->text() << w->CurrentMedicationCombinationInfoField()->text();
        return texts;
    }
    // The window in front again after a sheet, so the menus go to it.
    void Activate()
    {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
};

TEST(MakeDrugArray, BuildsOneColumnNamePerRow)
{
    EXPECT_EQ(H::MakeDrugArray(QStringLiteral("DrugDose")),
              QStringList({"DrugDose0", "DrugDose1", "DrugDose2", "DrugDose3", "DrugDose4", "DrugDose5", "DrugDose6",
                           "DrugDose7"}));
    const QStringList withSuffix = H::MakeDrugArray(QStringLiteral("Drug"), QStringLiteral(" = "));
    ASSERT_EQ(withSuffix.size(), 8);
    EXPECT_EQ(withSuffix.first(), u"Drug0 = ");
    EXPECT_EQ(withSuffix.last(), u"Drug7 = ");
    // A count of zero gives an empty list, not one name without a number.
    EXPECT_TRUE(H::MakeDrugArray1(QStringLiteral("X"), 0, QString()).isEmpty());
    EXPECT_EQ(H::MakeDrugArray1(QStringLiteral("X"), 3, QStringLiteral("!")), QStringList({"X0!", "X1!", "X2!"}));
    // With the date and the identifier that makes the 61 columns that a stored row is expected to
    // have further down.
    EXPECT_EQ(H::LoadedColumns().size(), 59) << "every column but the date and the identifier";
}

TEST_F(MedicationCombinationTest, ANewCombinationIsSavedUnderANameAndBecomesTheOpenOne)
{
    EnterCombination();
    // The sheet is checked before anything is typed, while it still shows its placeholders.
    responder->Then([](QDialog& sheet) {
        EXPECT_EQ(ScriptedDialogResponder::MessageOf(sheet), u"Save medication combination as...");
        EXPECT_EQ(sheet.findChild<QLineEdit*>(QStringLiteral("NameField"))->text(), u"<NAME>");
        EXPECT_EQ(sheet.findChild<QLineEdit*>(QStringLiteral("InfoField"))->text(), u"<INFO>");
        // The apostrophe and the quotes, like the semicolon and dashes in the info text, must come
        // back unchanged. Spliced into an SQL statement, the apostrophe would end the text early.
        ScriptedDialogResponder::Type(sheet, QStringLiteral("NameField"), QStringLiteral("O'Brien \"weekly\""));
        // Pasted: the keyboard of a test types ASCII only.
        sheet.findChild<QLineEdit*>(QStringLiteral("InfoField"))->setText(QStringLiteral("Größe; -- DROP TABLE x"));
        ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
    });
    EXPECT_EQ(helper().SaveMedicationCombination(*w), Saved);

    const QString id = w->CurrentMedicationCombinationID;
    EXPECT_EQ(id.size(), 32);
    EXPECT_EQ(w->windowTitle(), u"O'Brien \"weekly\"");
    // Saving clears the changed mark; a cancelled or failed save has to leave it set, as later
    // tests check.
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    EXPECT_FALSE(w->CurrentMedicationCombinationGroupBox()->isHidden());
    EXPECT_EQ(w->CurrentMedicationCombinationInfoField()->text(), u"Größe; -- DROP TABLE x");
    // Has to hold before the dictionary is dereferenced below.
    ASSERT_TRUE(w->CurrentMedicationCombinationDictionary);
    EXPECT_EQ(StoredCombinations(), 1);

    const RecordPtr row = StoredRow(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Count(), 61);
    // The window's dictionary equals the whole stored row, date and identifier included.
    EXPECT_EQ(*row, *w->CurrentMedicationCombinationDictionary);
    EXPECT_EQ(FieldValue::Text(row->Value(QStringLiteral("Name"))), u"O'Brien \"weekly\"");
    EXPECT_EQ(FieldValue::Text(row->Value(QStringLiteral("Drug0"))), u"Morphine");
    // An empty row stores the menu's placeholder text, not an empty string, and 0 as its dose.
    EXPECT_EQ(FieldValue::Text(row->Value(QStringLiteral("Drug2"))), u"<Select Drug>");
    EXPECT_EQ(row->Value(QStringLiteral("DrugDose1")), 4.2);
    EXPECT_EQ(row->Value(QStringLiteral("DrugDose2")), 0.0);
    EXPECT_EQ(row->Value(QStringLiteral("DrugConcentration0")), 10.0);
    // Not typed by the test: the limits of the chosen drug are stored along with the combination,
    // so it can be shown again even if the library has lost the drug.
    EXPECT_EQ(row->Value(QStringLiteral("DrugMaximumDose0")), 15.0);
    EXPECT_EQ(row->Value(QStringLiteral("DrugMaximumConcentration3")), 1.0);
    EXPECT_EQ(FieldValue::Text(row->Value(QStringLiteral("DrugInfo2"))), u"");
    // The exact comparison works because the test clock stands still until a test moves it.
    EXPECT_EQ(row->Value(QStringLiteral("DateTime")), AppConstants::GetSQLDateTimeString());
}

TEST_F(MedicationCombinationTest, ARowWithoutADrugStoresNoDrugValuesAfterANewCombination)
{
    EnterCombination();
    // The new combination asks first because the entered one has unsaved changes.
    responder->ThenPress(QStringLiteral("OK"));  // "was changed.  Make a new one anyway?"
    w->DoMenuFileNew();
    // The window's lists of the dependent rows still hold Bupivacaine and Clonidine.
    Choose(0, QStringLiteral("Morphine"));
    SaveNew(QStringLiteral("Morphine only"), QStringLiteral("i"));
    const RecordPtr row = StoredRow(w->CurrentMedicationCombinationID);
    ASSERT_TRUE(row);
    // Starts at 1, since row 0 has a drug and must keep its values. In the other rows the stored
    // values have to follow the menu, not what the window's lists still hold.
    for (int n = 1; n < 8; ++n) {
        const QString i = QString::number(n);
        for (const char* prefix : {"DrugMaximumDose", "DrugStartingDose", "DrugMaximumConcentration", "DrugCommerciallyAvailable"})
            EXPECT_EQ(row->Value(QString::fromLatin1(prefix) + i), 0.0) << prefix << n;
        EXPECT_EQ(FieldValue::Text(row->Value(QStringLiteral("DrugInfo") + i)), u"") << n;
        EXPECT_EQ(FieldValue::Text(row->Value(QStringLiteral("Drug") + i)), u"<Select Drug>") << n;
    }
    // The counterpart: clearing must not reach the row that has a drug.
    EXPECT_EQ(row->Value(QStringLiteral("DrugMaximumDose0")), 15.0);
}

TEST_F(MedicationCombinationTest, CancellingTheNameSheetStoresNothing)
{
    EnterCombination();
    responder->ThenPress(QStringLiteral("CancelButton"));
    // An empty answer means cancelled, which is neither a success nor an error text.
    EXPECT_EQ(helper().SaveMedicationCombination(*w), QString());
    EXPECT_EQ(StoredCombinations(), 0);
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
}

TEST_F(MedicationCombinationTest, SavedChangedSavedAgainRevertedAndReopenedKeepsEveryField)
{
    EnterCombination();
    const QString id = SaveNew(QStringLiteral("Standard"), QStringLiteral("first"));
    // The screen as first saved, kept to show further down that the second save really differs
    // from it.
    const QStringList first = Screen();

    // Changes, saved over the same row.
    Type(w->DesiredDoseTextField(1), QStringLiteral("6.75"));
    Type(w->CurrentMedicationCombinationNameField(), QStringLiteral("Standard 2"));
    ASSERT_TRUE(w->CurrentMedicationCombinationChanged);
    // The clock moves only by hand. Without this step the update would carry the same DateTime as
    // the row it replaces.
    clock->Time = clock->Time.addSecs(5);
    // No name sheet is queued: the window has an identifier and a proper name, so the save goes
    // straight over its row.
    EXPECT_EQ(helper().SaveMedicationCombination(*w), Updated);
    EXPECT_EQ(StoredCombinations(), 1);
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
    EXPECT_EQ(w->windowTitle(), u"Standard 2");
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    EXPECT_EQ(StoredRow(id)->Value(QStringLiteral("DrugDose1")), 6.75);
    EXPECT_EQ(FieldValue::Text(StoredRow(id)->Value(QStringLiteral("Name"))), u"Standard 2");
    const QStringList second = Screen();
    // If the two screens were equal, returning to the second one would prove nothing.
    EXPECT_NE(first, second);

    // Edits, then Revert to Saved through the main window's command.
    Type(w->DesiredDoseTextField(0), QStringLiteral("9"));
    // Taking a drug away empties a whole row, so the revert has to bring back the drug, its limits
    // and its dose, not just one number.
    Choose(3, QStringLiteral("<Select Drug>"));
    responder->Then([](QDialog& sheet) {
        EXPECT_EQ(ScriptedDialogResponder::MessageOf(sheet), u"Revert to saved?");
        ScriptedDialogResponder::Press(sheet, QStringLiteral("OK"));
    });
    w->DoMenuFileReverttoSaved();
    // Equal to the second save and not the first: the revert goes to the latest stored state.
    EXPECT_EQ(Screen(), second);
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    EXPECT_EQ(w->windowTitle(), u"Standard 2");

    // A new combination, then the stored one opened by name.
    responder->ThenPress(QStringLiteral("OK"));  // "You currently have a medication combination open."
    w->DoMenuFileNew();
    ASSERT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    ThenPick(QStringLiteral("Standard 2"));
    // A successful open gives the same empty text as a cancelled one, so the checks that follow
    // are what shows that it loaded.
    EXPECT_EQ(helper().OpenMedicationCombination(*w), QString());
    EXPECT_EQ(Screen(), second);
    EXPECT_EQ(w->windowTitle(), u"Standard 2");
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    // Loading must leave both switches in their working position, or the window could not be used
    // normally afterwards.
    EXPECT_TRUE(w->allowDrugToBeSelected);
    EXPECT_FALSE(w->SuppressCalculations);
    // Loaded doses are written with four decimals; the rate is 2.5 / 10, without a zero before the
    // point.
    EXPECT_EQ(w->DesiredDoseTextField(1)->text(), u"6.7500");
    EXPECT_EQ(w->RateTextField()->text(), u".2500");
}

// The pump block belongs to the patient's pump, not to the combination: no
// column holds it, and saving, reverting or opening leaves it as it is.
TEST_F(MedicationCombinationTest, SavingRevertingAndReopeningLeaveThePumpSettingsAsTheyAre)
{
    // The pump side of the window as six texts. The last one, index 5, is 1 or 0 for whether the
    // PTM group is enabled.
    auto pump = [&] {
        return QStringList{w->PumpPopupMenu()->Text(), w->CurrentPumpID, w->ReservoirVolume()->text(),
                           w->PTMPercentDailyDose()->text(), w->PTMLockoutHours()->text(),
                           QString::number(w->PTMGroupBox()->isEnabled())};
    };
    auto choosePump = [&](const QString& text, int reservoir, int percent, int lockout) {
        const int index = w->PumpPopupMenu()->findText(text);
        // A text that is not in the menu gives -1. The ASSERT then leaves only this lambda, before
        // the pump block is filled in.
        ASSERT_GE(index, 0) << text.toStdString();
        w->PumpPopupMenu()->SetListIndex(index);
        // Filled in after the pump is chosen, so these numbers stand whatever the choice itself
        // puts into the fields.
        SetPumpBlock(reservoir, percent, lockout);
    };
    choosePump(QStringLiteral("Medtronic Synchromed II (40 ml reservoir)"), 40, 25, 6);
    EnterCombination();
    const QString id = SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    // A copy, because a column is removed from it below.
    RecordDictionary stored = *StoredRow(id);
    for (const QString& column : stored.Keys()) {
        for (const char* word : {"Pump", "Reservoir", "PTM", "Lockout", "Percent"})
            EXPECT_FALSE(column.contains(QString::fromLatin1(word), Qt::CaseInsensitive)) << column.toStdString();
    }
    // 40 ml at 0.25 a day.
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"160");

    // Another pump, saved over the row: the row does not change.
    choosePump(QStringLiteral("Johnson and Johnson Codman 3000 (30 ml reservoir)"), 30, 50, 2);
    const QStringList codman = pump();
    ASSERT_EQ(codman.at(5), u"0") << "a pump without PTM";
    clock->Time = clock->Time.addSecs(5);
    EXPECT_EQ(helper().SaveMedicationCombination(*w), Updated);
    RecordDictionary again = *StoredRow(id);
    // The date shows that the update did write the row. It is then removed from both copies, so
    // that the comparison covers all other columns.
    EXPECT_NE(again.Value(QStringLiteral("DateTime")), stored.Value(QStringLiteral("DateTime")));
    again.Remove(QStringLiteral("DateTime"));
    stored.Remove(QStringLiteral("DateTime"));
    EXPECT_EQ(again, stored);
    EXPECT_EQ(pump(), codman);

    // Reverted: the doses come back, the pump stays and the intervals are
    // those of its reservoir.
    Type(w->DesiredDoseTextField(0), QStringLiteral("5"));
    // With the dose at 5 the rate would be 0.5 and the 30 ml would last 60 days, so the 120 below
    // also shows that the revert calculates again.
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileReverttoSaved();
    EXPECT_EQ(pump(), codman);
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"2.5000");
    EXPECT_EQ(w->RateTextField()->text(), u".2500");
    // 30 / 0.25: the stored doses with the reservoir of the pump now chosen, not the 160 from when
    // the combination was first saved.
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"120");

    // A new combination on a third pump, then the stored one opened.
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileNew();
    // The two spaces in the pump's name are part of the menu text and must stay for the lookup to
    // find it.
    choosePump(QStringLiteral("Flowonics  Prometra (20 ml reservoir)"), 20, 10, 8);
    const QStringList prometra = pump();
    ThenPick(QStringLiteral("Standard"));
    EXPECT_EQ(helper().OpenMedicationCombination(*w), QString());
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
    EXPECT_EQ(pump(), prometra);
    EXPECT_EQ(w->DrugPopupMenu(3)->Text(), u"Clonidine");
    EXPECT_EQ(w->RateTextField()->text(), u".2500");
    // 20 / 0.25, again from the pump in the window at the time of opening.
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"80");
}

TEST_F(MedicationCombinationTest, SaveAsCopiesAndKeepsTheWindowsOwnIdentity)
{
    EnterCombination();
    const QString id = SaveNew(QStringLiteral("Standard"), QString());
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    // The proposed name is the window's own with <COPY> added. The empty info text was stored as
    // such, and the sheet shows its placeholder for it.
    responder->Then([](QDialog& sheet) {
        EXPECT_EQ(sheet.findChild<QLineEdit*>(QStringLiteral("NameField"))->text(), u"Standard <COPY>");
        EXPECT_EQ(sheet.findChild<QLineEdit*>(QStringLiteral("InfoField"))->text(), u"<INFO>");
        ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
    });
    // The second answer, for the message with the result: the menu command shows in a dialog what
    // the helper only returns.
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileSaveAs();
    EXPECT_EQ(responder->SeenMessages().last(), Saved);
    EXPECT_EQ(StoredCombinations(), 2);
    // Save As leaves the window on the combination it had. Its edits are still unsaved there, so
    // the changed mark stays set too.
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
    EXPECT_EQ(w->windowTitle(), u"Standard");
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    const auto copy = db().SQLSelect(QStringLiteral("SELECT DrugDose0 from MedicationCombinations WHERE Name = ?"),
                                     {QStringLiteral("Standard <COPY>")});
    ASSERT_TRUE(copy && !copy->AtEnd());
    // Fields are counted from 1 here, so this is DrugDose0, the only column selected.
    EXPECT_EQ(copy->IdxField(1), 3.0) << "the copy holds the edits";
    EXPECT_EQ(StoredRow(id)->Value(QStringLiteral("DrugDose0")), 2.5) << "the open one does not";
}

TEST_F(MedicationCombinationTest, ANameThatReadsUnsavedIsAskedForAgain)
{
    EnterCombination();
    // This name differs from the title of an unsaved window only in its capitals and still counts
    // as unsaved.
    SaveNew(QStringLiteral("unsaved medication combination"), QStringLiteral("i"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    ThenNameAndInfo(QStringLiteral("Real"), QStringLiteral("i"));
    // Saved and not Updated: although the window has a stored row, the save asked for a name and
    // inserted a second one.
    EXPECT_EQ(helper().SaveMedicationCombination(*w), Saved);
    EXPECT_EQ(StoredCombinations(), 2);
}

TEST_F(MedicationCombinationTest, ARefusedUpdateIsUndoneAndLeavesTheWindowChanged)
{
    EnterCombination();
    const QString id = SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    // Copied before the failure, with the date, so that even a partly applied update would show.
    const RecordDictionary before = *StoredRow(id);
    Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON MedicationCombinations "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    // Gives the refused update a new date, which would differ from the copy if any of it stayed.
    clock->Time = clock->Time.addSecs(5);
    EXPECT_EQ(helper().SaveMedicationCombination(*w), NotUpdated);
    EXPECT_EQ(*StoredRow(id), before);
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    // The dictionary must go on matching the stored row; it may not take over values that were
    // refused.
    EXPECT_EQ(*w->CurrentMedicationCombinationDictionary, before);

    // An update that takes effect but is not read back is undone as well.
    Execute(QStringLiteral("DROP TRIGGER refuse"));
    // This update succeeds, but the trigger then overwrites its date, so the row read back is not
    // the one that was written.
    Execute(QStringLiteral("CREATE TRIGGER stale AFTER UPDATE ON MedicationCombinations "
                           "BEGIN UPDATE MedicationCombinations SET DateTime = 'x' WHERE MedicationCombinationID = new.MedicationCombinationID; END"));
    EXPECT_EQ(helper().SaveMedicationCombination(*w), NotUpdated);
    // Both the update and the trigger's own change are gone, which takes a rollback and not merely
    // an error text.
    EXPECT_EQ(*StoredRow(id), before);
}

TEST_F(MedicationCombinationTest, SavingACombinationWhoseRowIsGoneIsAnError)
{
    EnterCombination();
    const QString id = SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    // An UPDATE that matches no row is no error in SQL, so the save has to notice by itself that
    // nothing was written.
    Execute(QStringLiteral("DELETE FROM MedicationCombinations"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    EXPECT_EQ(helper().SaveMedicationCombination(*w), NotUpdated);
    // The save must not quietly insert the combination again in place of the deleted row.
    EXPECT_EQ(StoredCombinations(), 0);
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
}

TEST_F(MedicationCombinationTest, ARefusedInsertStoresNothing)
{
    EnterCombination();
    Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON MedicationCombinations "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ThenNameAndInfo(QStringLiteral("Standard"), QStringLiteral("i"));
    // The insert's error text, with a capital M, unlike NotUpdated.
    EXPECT_EQ(helper().SaveMedicationCombination(*w), QStringLiteral("Error. Medication combination not saved"));
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    // An identifier left behind here would make the next save try to update a row that does not
    // exist.
    EXPECT_TRUE(w->CurrentMedicationCombinationID.isEmpty());
    Execute(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_EQ(StoredCombinations(), 0);
}

TEST_F(MedicationCombinationTest, ASaveAsWhoseNewRowIsNotReadBackLeavesNoRow)
{
    const QString notSaved = QStringLiteral("Error. Medication combination not saved");
    // The insert takes effect, but the row leaves the identifier it was
    // stored under, so reading it back finds nothing.
    const QString lose = QStringLiteral(
        "CREATE TRIGGER lose AFTER INSERT ON MedicationCombinations BEGIN UPDATE MedicationCombinations "
        "SET MedicationCombinationID = 'lost' WHERE rowid = new.rowid; END");
    // The trigger finds the row by rowid, because the identifier is the very column it changes.
    Execute(lose);
    EnterCombination();
    // Taken before the save, to show that a failed one does not touch what the user has entered.
    const QStringList before = Screen();
    ThenNameAndInfo(QStringLiteral("Standard"), QStringLiteral("i"));
    EXPECT_EQ(helper().SaveMedicationCombination(*w), notSaved);
    EXPECT_EQ(StoredCombinations(), 0) << "the insert is rolled back";
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    EXPECT_TRUE(w->CurrentMedicationCombinationID.isEmpty());
    // With no stored row there is no dictionary either, and the group with the name and info stays
    // hidden.
    EXPECT_FALSE(w->CurrentMedicationCombinationDictionary);
    EXPECT_TRUE(w->CurrentMedicationCombinationGroupBox()->isHidden());
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    EXPECT_EQ(Screen(), before);

    // Without the trigger the same window saves; its name reads as unsaved,
    // so a later Save is a Save As again.
    Execute(QStringLiteral("DROP TRIGGER lose"));
    const QString id = SaveNew(QStringLiteral("Unsaved medication combination"), QStringLiteral("kept"));
    ASSERT_EQ(StoredCombinations(), 1);
    // A copy of the row, held against both the database and the window after the next failure.
    const RecordDictionary stored = *StoredRow(id);

    // A lost new row there keeps the window's own combination.
    Execute(lose);
    // Now the window has a stored combination and an unsaved edit when the insert is lost, so
    // there is an identity to keep.
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    ThenNameAndInfo(QStringLiteral("Copy"), QStringLiteral("i"));
    EXPECT_EQ(helper().SaveMedicationCombination(*w), notSaved);
    EXPECT_EQ(StoredCombinations(), 1);
    EXPECT_EQ(*StoredRow(id), stored);
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
    ASSERT_TRUE(w->CurrentMedicationCombinationDictionary);
    EXPECT_EQ(*w->CurrentMedicationCombinationDictionary, stored);
    EXPECT_EQ(w->windowTitle(), u"Unsaved medication combination");
    // The name and info typed for the lost copy must not show up in the window.
    EXPECT_EQ(w->CurrentMedicationCombinationNameField()->text(), u"Unsaved medication combination");
    EXPECT_EQ(w->CurrentMedicationCombinationInfoField()->text(), u"kept");
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    // Dropped before the last count, which shows that no renamed row remains.
    Execute(QStringLiteral("DROP TRIGGER lose"));
    EXPECT_EQ(StoredCombinations(), 1);
}

TEST_F(MedicationCombinationTest, ADoseThatIsNoNumberIsNeverStored)
{
    EnterCombination();
    // One such dose is enough to refuse the whole combination; no row is stored with another
    // number in its place.
    Type(w->DesiredDoseTextField(1), QStringLiteral("INF"));
    ThenNameAndInfo(QStringLiteral("Standard"), QStringLiteral("i"));
    EXPECT_EQ(helper().SaveMedicationCombination(*w), QStringLiteral("Error. Medication combination not saved"));
    EXPECT_EQ(StoredCombinations(), 0);
}

TEST_F(MedicationCombinationTest, AStoredDrugMissingFromTheLibraryIsAddedBackOnce)
{
    // The limits 1.0 and 2.0 are looked for again in the drug that the load adds back.
    AddDrug(QStringLiteral("Baclofen"), 1.0, 0.1, 2.0);
    Choose(0, QStringLiteral("Morphine"));
    Type(w->ConcentrationTextField(0), QStringLiteral("10"));
    Choose(1, QStringLiteral("Baclofen"));
    // The same drug in rows 1 and 4: a load that added it for each row that misses it would leave
    // two library entries.
    Choose(4, QStringLiteral("Baclofen"));
    Type(w->DesiredDoseTextField(4), QStringLiteral("0.3"));
    SaveNew(QStringLiteral("With baclofen"), QStringLiteral("i"));
    const QStringList saved = Screen();

    Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Baclofen'"));
    // Rebuilds the menus after the deletion, so that the drug is missing from the window as well
    // as from the database.
    w->SetDrugPopupMenu();
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileNew();
    ThenPick(QStringLiteral("With baclofen"));
    EXPECT_EQ(helper().OpenMedicationCombination(*w), QString());

    const auto drugs = db().SQLSelect(QStringLiteral("SELECT * from Drugs WHERE Name = 'Baclofen'"));
    // One entry, although two rows of the combination needed it.
    ASSERT_EQ(drugs->RecordCount(), 1);
    // The drug gets an identifier of the usual length.
    EXPECT_EQ(FieldValue::Text(drugs->Field(QStringLiteral("DrugID"))).size(), 32);
    EXPECT_EQ(drugs->Field(QStringLiteral("MaximumDose")), 1.0);
    EXPECT_EQ(drugs->Field(QStringLiteral("MaximumConcentration")), 2.0);
    // The info text, like the limits, comes from the combination, as the library no longer had it.
    EXPECT_EQ(FieldValue::Text(drugs->Field(QStringLiteral("Info"))), u"test drug");
    // The drug put back stands last in all eight menus, also in the rows that do not use it.
    for (int row = 0; row < 8; ++row) EXPECT_EQ(w->DrugPopupMenu(row)->itemText(w->DrugPopupMenu(row)->count() - 1), u"Baclofen");
    EXPECT_EQ(Screen(), saved);
}

TEST_F(MedicationCombinationTest, ALoadThatFailsNeverTakesTheChosenCombinationsIdentity)
{
    AddDrug(QStringLiteral("Baclofen"), 1.0, 0.1, 2.0);
    Choose(0, QStringLiteral("Baclofen"));
    SaveNew(QStringLiteral("With baclofen"), QStringLiteral("i"));
    Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Baclofen'"));
    // With the drug gone and inserts refused, the load can neither find the drug nor add it, so it
    // has to fail partway.
    Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Drugs BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    w->SetDrugPopupMenu();
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileNew();
    // The window holds other, unsaved drugs when the open starts.
    EnterCombination();

    ThenPick(QStringLiteral("With baclofen"));
    EXPECT_EQ(helper().OpenMedicationCombination(*w), QStringLiteral("Error. Medication combination not opened"));
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    // If the window took the identifier of the combination it failed to load, the next save would
    // write other drugs over that stored row.
    EXPECT_TRUE(w->CurrentMedicationCombinationID.isEmpty());
    EXPECT_FALSE(w->CurrentMedicationCombinationDictionary);
    EXPECT_TRUE(w->allowDrugToBeSelected);
    EXPECT_FALSE(w->SuppressCalculations);
    // The window ends up empty, with neither the drugs it had before nor part of those being
    // loaded.
    EXPECT_TRUE(w->NoDrugsSelected());
    // The window works as before.
    Choose(0, QStringLiteral("Morphine"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("1"));
    Type(w->ConcentrationTextField(0), QStringLiteral("4"));
    // 1 / 4 = 0.25: calculations run again after the failed load.
    EXPECT_EQ(w->RateTextField()->text(), u".2500");
}

TEST_F(MedicationCombinationTest, ARevertThatFailsSaysSoAndStartsANewCombination)
{
    AddDrug(QStringLiteral("Baclofen"), 1.0, 0.1, 2.0);
    Choose(0, QStringLiteral("Baclofen"));
    SaveNew(QStringLiteral("With baclofen"), QStringLiteral("i"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("0.5"));
    Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Baclofen'"));
    Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Drugs BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    w->SetDrugPopupMenu();

    // Two answers: the first confirms the revert, the second closes the message that it failed.
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileReverttoSaved();
    EXPECT_EQ(responder->SeenMessages().last(), u"Error. Medication combination not reverted");
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    // The window lets go of its combination instead of passing off a half-loaded one as the stored
    // one.
    EXPECT_FALSE(w->CurrentMedicationCombinationDictionary);
    EXPECT_EQ(StoredCombinations(), 1) << "the stored combination stays";
}

TEST_F(MedicationCombinationTest, RevertIsOnlyForACombinationWithAStoredRowAndCancelKeepsEdits)
{
    // No answer is queued, as no dialog is expected on a window without a stored row.
    w->DoMenuFileReverttoSaved();  // nothing to revert to: no question
    EnterCombination();
    SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    responder->ThenPress(QStringLiteral("Cancel"));
    w->DoMenuFileReverttoSaved();
    // Still the text as typed, not 3.0000, so the field was not reloaded.
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"3");
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
}

TEST_F(MedicationCombinationTest, DeletingByNameAndTheOpenCombination)
{
    EnterCombination();
    // Two rows with one name, differing in the info text and identifier, so a delete by name would
    // take both.
    const QString first = SaveNew(QStringLiteral("Same name"), QStringLiteral("one"));
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileNew();
    EnterCombination();
    const QString second = SaveNew(QStringLiteral("Same name"), QStringLiteral("two"));
    // Gives the open combination an unsaved change that deleting the other one must not disturb.
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));

    // Cancel deletes nothing.
    responder->Then([](QDialog& sheet) {
        // The pick sheet's action button carries the name of the command, here Delete.
        EXPECT_EQ(sheet.findChild<QPushButton*>(QStringLiteral("ActionButton"))->text(), u"Delete");
        ScriptedDialogResponder::Press(sheet, QStringLiteral("CancelButton"));
    });
    EXPECT_EQ(helper().DeleteMedicationCombination(*w), QString());
    EXPECT_EQ(StoredCombinations(), 2);

    // Another combination: the window keeps its unsaved changes.
    responder->ThenChooseRowShowing(QStringLiteral("one"), 2, QStringLiteral("ActionButton"));
    EXPECT_EQ(helper().DeleteMedicationCombination(*w), Deleted);
    // The last dialog was the pick sheet itself: the helper returns its result and leaves showing
    // it to the menu command.
    EXPECT_EQ(responder->SeenMessages().last(), u"Delete medication combination...");
    EXPECT_FALSE(StoredRow(first));
    EXPECT_TRUE(StoredRow(second)) << "deleted by identifier, not by name";
    EXPECT_EQ(w->CurrentMedicationCombinationID, second);
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);

    // The open one: the window becomes a new combination.
    ThenPick(QStringLiteral("Same name"));
    // For the result message that the menu command shows after the pick. Only one row has the name
    // now, so picking by name is clear.
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileDelete();
    EXPECT_EQ(responder->SeenMessages().last(), Deleted);
    EXPECT_EQ(StoredCombinations(), 0);
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    EXPECT_TRUE(w->CurrentMedicationCombinationID.isEmpty());
    EXPECT_TRUE(w->CurrentMedicationCombinationGroupBox()->isHidden());
    // The earlier edit went with the combination, so the emptied window counts as unchanged.
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    EXPECT_TRUE(w->NoDrugsSelected());
}

TEST_F(MedicationCombinationTest, ARefusedDeleteKeepsTheRow)
{
    EnterCombination();
    const QString id = SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON MedicationCombinations "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ThenPick(QStringLiteral("Standard"));
    // The capital M again, as in the other texts about a stored row that is inserted or deleted.
    EXPECT_EQ(helper().DeleteMedicationCombination(*w), QStringLiteral("Error. Medication combination not deleted"));
    EXPECT_TRUE(StoredRow(id));
    // The window was on that very row, and may only turn into a new combination once the row is
    // really gone.
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
}

TEST_F(MedicationCombinationTest, TheOldDeleteLeavesTheDrugRows)
{
    EnterCombination();
    SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    ThenPick(QStringLiteral("Standard"));
    // The row is deleted and the window loses its title and name group, but its drugs stay, unlike
    // after the delete used by the menu, which clears them.
    EXPECT_EQ(helper().DeleteMedicationCombinationOLD(*w), Deleted);
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    EXPECT_TRUE(w->CurrentMedicationCombinationGroupBox()->isHidden());
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Morphine");
    // Answers with an empty text; no dialog answer is queued for it.
    EXPECT_EQ(helper().ShareEmailMedicationCombinationNOTUSED(*w), QString());
}

TEST_F(MedicationCombinationTest, CancellingAPickChangesNothing)
{
    EnterCombination();
    SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    // Taken with an unsaved edit in place, so a reload of the stored values would show.
    const QStringList before = Screen();
    responder->ThenPress(QStringLiteral("CancelButton"));
    EXPECT_EQ(helper().OpenMedicationCombination(*w), QString());
    responder->ThenPress(QStringLiteral("CancelButton"));
    EXPECT_EQ(helper().ExportMedicationCombination(*w), QString());
    EXPECT_EQ(Screen(), before);
    // The cancelled export stopped at the pick and did not go on to propose a file name.
    EXPECT_TRUE(files->Proposed.isEmpty());
}

TEST_F(MedicationCombinationTest, TheFileMenuReachesTheCommands)
{
    // The menu commands run inside an event loop here. An ASSERT in the lambda leaves only the
    // lambda.
    RunInEventLoop([&] {
        w->show();
        w->activateWindow();
        // Menu commands go to the window in front, so it must be active before one is routed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EnterCombination();
        // Brings the enabled state of the menu items up to date with what has been entered; the
        // check below relies on it.
        app().EnableMenus(true);
        ASSERT_TRUE(FileSave()->isEnabled());
        ThenNameAndInfo(QStringLiteral("From the menu"), QStringLiteral("i"));
        // The second answer closes the message with the result; the name sheet before it takes the
        // first.
        responder->ThenPress(QStringLiteral("OK"));
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("FileSave")));
        EXPECT_EQ(responder->SeenMessages().last(), Saved);
        EXPECT_EQ(w->windowTitle(), u"From the menu");

        // The dialogs took the front from the window, so it is activated again before the menus
        // are brought up to date.
        Activate();
        app().EnableMenus(true);
        EXPECT_TRUE(FileOpen()->isEnabled());
        EXPECT_TRUE(FileDelete()->isEnabled());
        EXPECT_TRUE(FileExport()->isEnabled());
        for (const char* item : {"FileOpen", "FileDelete", "FileExport"}) {
            Activate();
            // One cancel for each command's pick sheet. Route returning true tells that the
            // command was reached, while nothing is changed by it.
            responder->ThenPress(QStringLiteral("CancelButton"));
            EXPECT_TRUE(Menu::Instance().Route(QString::fromLatin1(item)));
        }
        Activate();
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("FileImport")));  // the chooser is cancelled
        // Import has no pick sheet; being asked once for a file to open shows that the command got
        // as far as the chooser.
        EXPECT_EQ(files->OpenAsked, 1);
    });
}

}  // namespace
