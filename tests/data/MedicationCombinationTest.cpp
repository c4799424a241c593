/*
 * Drives MedicationCombinationHelperClass through a calculator window and its database:
 * combinations are entered, saved, copied, reverted, reopened, exported, imported and deleted. The
 * tests then compare up to three views of one combination: the window's fields, the window's own
 * record of what was last stored, and the row in the table. Answers to dialogs are queued on the
 * responder before the call that opens them, since the call comes back after the dialog is
 * answered. Stored dates can be compared exactly because the tests move the clock by hand. Refused
 * or lost writes are produced with SQL triggers.
 */
#include "app/App.h"
#include "base/AppConstants.h"
#include "widgets/Menu.h"
#include "base/NumberText.h"
#include "calculator/CalculatorFixture.h"
#include "data/DatabaseHelperClass.h"
#include "widgets/DoubleTextField.h"
#include "base/FieldValue.h"
#include "data/MedicationCombinationHelperClass.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <limits>

namespace {

using H = MedicationCombinationHelperClass;

// The first save of a combination and a save over its row answer with texts that differ in the
// case of one letter, "Medication" against "medication". Comparing with the exact constant
// therefore also tells whether the insert or the update path ran.
const QString Saved = QStringLiteral("Success. Medication combination saved");
const QString Updated = QStringLiteral("Success. medication combination saved");
const QString NotUpdated = QStringLiteral("Error. medication combination not saved");
const QString Deleted = QStringLiteral("Success. Medication combination deleted");

// Adds database access and scripted answers to the calculator fixture, which supplies the window
// w, the responder, the clock and the file chooser. The helpers named Then... open nothing
// themselves: they queue an answer, and answers are used up in the order they were queued. A test
// that opens two dialogs must queue two answers, in the order the dialogs appear.
class MedicationCombinationTest : public CalculatorFixture {
protected:
    // The helper works on whichever window it is handed, so the calls below pass *w and then look
    // at w for the outcome.
    H& helper() { return *app().MedicationCombinationHelper(); }
    DatabaseHelperClass& db() { return *app().DatabaseHelper(); }

    // Answers the name sheet with these texts and Save.
    void ThenNameAndInfo(const QString& name, const QString& info)
    {
        // The texts are captured by value because the lambda runs later, when the sheet opens; by
        // then the arguments of this method may be gone.
        responder->Then([name, info](QDialog& sheet) {
            ScriptedDialogResponder::Type(sheet, QStringLiteral("NameField"), name);
            ScriptedDialogResponder::Type(sheet, QStringLiteral("InfoField"), info);
            ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
        });
    }
    // Chooses the line of the pick-by-name sheet that shows the name.
    void ThenPick(const QString& name, const QString& button = QStringLiteral("ActionButton"))
    {
        // The 1 makes the match by name. The delete test passes 2 instead to find a line by its
        // information text, which is needed when two combinations share a name.
        responder->ThenChooseRowShowing(name, 1, button);
    }

    // Morphine fixing the rate, Bupivacaine in row 1, Clonidine in row 3 (a
    // gap in row 2), a pump with a bolus device.
    void EnterCombination()
    {
        // Row 0 fixes the rate: a dose of 2.5 at a concentration of 10 gives 2.5 / 10 = 0.25, the
        // "0.2500" that later tests expect. The other rows get a dose but no concentration.
        // Changing these numbers also changes the refill intervals expected in the pump test.
        Choose(0, QStringLiteral("Morphine"));
        Type(w->DesiredDoseTextField(0), QStringLiteral("2.5"));
        Type(w->ConcentrationTextField(0), QStringLiteral("10"));
        Choose(1, QStringLiteral("Bupivacaine"));
        Type(w->DesiredDoseTextField(1), QStringLiteral("4.2"));
        Choose(3, QStringLiteral("Clonidine"));
        Type(w->DesiredDoseTextField(3), QStringLiteral("0.15"));
        // The three numbers are the reservoir, the bolus percentage and the lockout hours, the
        // order choosePump uses further down.
        SetPumpBlock(40, 25, 6);
    }
    // Saves a new combination under the name; returns its identifier.
    QString SaveNew(const QString& name, const QString& info)
    {
        ThenNameAndInfo(name, info);
        // EXPECT rather than ASSERT, because a Google Test ASSERT can't be used in a function that
        // returns a value. After a failed save the method still returns whatever identifier the
        // window holds, so the caller goes on with it.
        EXPECT_EQ(helper().SaveMedicationCombination(*w), Saved);
        return w->CurrentMedicationCombinationID;
    }

    // Counts the whole table. Together with the returned message this shows whether a save added a
    // row or wrote over one: the count goes from 1 to 2 for a copy and stays at 1 for an update.
    int StoredCombinations()
    {
        return db().GetRecordCount(QStringLiteral("MedicationCombinations"));
    }
    // Reads the row afresh from the database, so it doesn't depend on what the window believes it
    // stored. Returns null when the query fails or no row has the identifier; tests that
    // dereference the result at once rely on the row being there.
    RecordPtr StoredRow(const QString& id)
    {
        const auto rows = db().SQLSelect(
            QStringLiteral("SELECT * from MedicationCombinations WHERE MedicationCombinationID = ?"), {id});
        return rows && !rows->AtEnd() ? rows->CurrentRecord() : nullptr;
    }
    // The window in front again after a sheet, so the menus go to it.
    void Activate() { AppFixture::Activate(w); }

    // Answers "Revert to saved?", whose buttons read "Cancel" and "Yes".
    void ThenRevertQuestion(bool yes)
    {
        // The buttons are looked up by object name and checked by their text, and the two differ:
        // the button named "OK" reads "Yes". Pressing has to use the object name.
        responder->Then([yes](QDialog& sheet) {
            EXPECT_EQ(ScriptedDialogResponder::MessageOf(sheet), u"Revert to saved?");
            const auto* cancel = sheet.findChild<QPushButton*>(QStringLiteral("Cancel"));
            const auto* accept = sheet.findChild<QPushButton*>(QStringLiteral("OK"));
            EXPECT_TRUE(cancel && cancel->text() == u"Cancel" && !cancel->isHidden());
            EXPECT_TRUE(accept && accept->text() == u"Yes" && !accept->isHidden());
            ScriptedDialogResponder::Press(sheet, yes ? QStringLiteral("OK") : QStringLiteral("Cancel"));
        });
    }

    // A drug of our own whose every value differs from the shipped drugs'.
    QString AddDrugWith(const QString& name, double maximumConcentration, double maximumDose, double startingDose,
                        double commerciallyAvailable, const QString& info)
    {
        // The identifier is fetched before the record is built, as it is both a column of the new
        // row and the return value, which lets a test find the drug again after its name has
        // changed.
        const QString id = db().GetUniqueIDForTable(QStringLiteral("Drugs"), QStringLiteral("DrugID"), name);
        DatabaseRecord drug;
        drug.Column(QStringLiteral("DateTime"), AppConstants::GetSQLDateTimeString());
        drug.Column(QStringLiteral("DrugID"), id);
        drug.Column(QStringLiteral("Name"), name);
        drug.Column(QStringLiteral("Info"), info);
        drug.Column(QStringLiteral("MaximumConcentration"), maximumConcentration);
        drug.Column(QStringLiteral("MaximumDose"), maximumDose);
        drug.Column(QStringLiteral("StartingDose"), startingDose);
        drug.Column(QStringLiteral("CommerciallyAvailable"), commerciallyAvailable);
        // The error state is read straight after the insert, before the commit can touch it. The
        // menus are refilled last, since a drug has to be in the table before the rows can offer
        // it to Choose.
        db().InsertRecord(QStringLiteral("Drugs"), drug);
        EXPECT_FALSE(db().GetDatabaseError());
        db().TransactionCommit();
        w->SetDrugPopupMenu();
        return id;
    }
    RecordPtr DrugRow(const QString& column, const QString& value)
    {
        // An SQL placeholder can stand for a value but not for a column name, so the column is put
        // into the text and the value is bound. The callers pass "Name" or "DrugID".
        const auto rows = db().SQLSelect(QStringLiteral("SELECT * from Drugs WHERE %1 = ?").arg(column), {value});
        return rows && !rows->AtEnd() ? rows->CurrentRecord() : nullptr;
    }
    std::int32_t StoredDrugs() { return db().GetRecordCount(QStringLiteral("Drugs")); }

    // The columns of MedicationCombinations in the order of the table.
    static QStringList StoredColumns()
    {
        // Four leading columns, seven for each of the eight rows and one concentration for row 0
        // make 4 + 8 * 7 + 1 = 61. The order matters as well as the names: the eight-row test
        // compares this list with the keys of a stored row, so DrugConcentration0 has to sit right
        // after DrugDose0.
        QStringList columns = {"DateTime", "MedicationCombinationID", "Name", "Info"};
        for (int n = 0; n < 8; ++n) {
            const QString i = QString::number(n);
            columns << "Drug" + i << "DrugDose" + i;
            if (n == 0) columns << "DrugConcentration0";
            columns << "DrugMaximumConcentration" + i << "DrugMaximumDose" + i << "DrugStartingDose" + i
                    << "DrugCommerciallyAvailable" + i << "DrugInfo" + i;
        }
        return columns;
    }
    // Every stored column but the date, as the window holds it: texts as
    // texts, numbers as the fields and the row's drug values read.
    RecordDictionary Shown()
    {
        // The keys go in in the order of StoredColumns without the date, because ExpectSameColumns
        // compares the key lists before it compares values. A new column must be added at the same
        // place in both methods.
        RecordDictionary shown;
        shown.SetValue(QStringLiteral("MedicationCombinationID"), w->CurrentMedicationCombinationID);
        shown.SetValue(QStringLiteral("Name"), w->CurrentMedicationCombinationNameField()->text());
        shown.SetValue(QStringLiteral("Info"), w->CurrentMedicationCombinationInfoField()->text());
        for (int n = 0; n < 8; ++n) {
            const QString i = QString::number(n);
            shown.SetValue("Drug" + i, w->DrugPopupMenu(n)->Text());
            shown.SetValue("DrugDose" + i, w->DesiredDoseTextField(n)->value());
            if (n == 0) shown.SetValue(QStringLiteral("DrugConcentration0"), w->ConcentrationTextField(0)->value());
            // value(n) gives 0.0 for an index past the end of the list, where operator[] would be
            // undefined, so a window whose lists are shorter than eight entries still yields a
            // full record.
            shown.SetValue("DrugMaximumConcentration" + i, w->DrugMaximumConcentration.value(n));
            shown.SetValue("DrugMaximumDose" + i, w->DrugMaximumDose.value(n));
            shown.SetValue("DrugStartingDose" + i, w->DrugStartingDose.value(n));
            shown.SetValue("DrugCommerciallyAvailable" + i, w->DrugCommerciallyAvailable.value(n));
            shown.SetValue("DrugInfo" + i, w->DrugInfo.value(n));
        }
        return shown;
    }
    // Two saves at different times differ in their date by design, so it's taken out before two
    // records are compared. The record is passed by value, which leaves the caller's own with its
    // date.
    static RecordDictionary WithoutDate(RecordDictionary record)
    {
        record.Remove(QStringLiteral("DateTime"));
        return record;
    }
    // Column by column, so that a failure names the column; a number must
    // come back a number and a text a text.
    static void ExpectSameColumns(const RecordDictionary& actual, const RecordDictionary& expected)
    {
        // This ASSERT leaves only this helper when it fails, not the test that called it. It has
        // to come first, as the loop uses one index for both records and would otherwise pair
        // unrelated columns or run past the shorter one.
        ASSERT_EQ(actual.Keys(), expected.Keys());
        for (qsizetype i = 0; i < expected.Count(); ++i) {
            const QVariant& a = actual.ValueAt(i);
            const QVariant& e = expected.ValueAt(i);
            // QVariant can find an integer 3 equal to a double 3.0, so the type ids are compared
            // too. A dose that came back from the database as another type would fail here even
            // with the same value.
            EXPECT_TRUE(a.typeId() == e.typeId() && a == e)
                << expected.KeyAt(i).toStdString() << ": " << FieldValue::Text(a).toStdString() << " ("
                << a.typeName() << "), expected " << FieldValue::Text(e).toStdString() << " (" << e.typeName() << ")";
        }
    }
};

// Needs no window or database, so it's a plain TEST. The names are built as prefix, row number,
// suffix, with rows counted from 0: "Drug", 7 and " = " give "Drug7 = ".
TEST(MakeDrugArray, BuildsOneColumnNamePerRow)
{
    EXPECT_EQ(H::MakeDrugArray(QStringLiteral("DrugDose")),
              QStringList({"DrugDose0", "DrugDose1", "DrugDose2", "DrugDose3", "DrugDose4", "DrugDose5", "DrugDose6",
                           "DrugDose7"}));
    const QStringList withSuffix = H::MakeDrugArray(QStringLiteral("Drug"), QStringLiteral(" = "));
    ASSERT_EQ(withSuffix.size(), 8);
    EXPECT_EQ(withSuffix.first(), u"Drug0 = ");
    EXPECT_EQ(withSuffix.last(), u"Drug7 = ");
    // A count of 0 gives an empty list, and a count of 3 gives the numbers 0 to 2, so the count
    // itself is not among the names.
    EXPECT_TRUE(H::MakeDrugArray1(QStringLiteral("X"), 0, QString()).isEmpty());
    EXPECT_EQ(H::MakeDrugArray1(QStringLiteral("X"), 3, QStringLiteral("!")), QStringList({"X0!", "X1!", "X2!"}));
    // 61 columns less the date and the identifier leave 59. This number has to follow when a
    // column is added to the table.
    EXPECT_EQ(H::LoadedColumns().size(), 59) << "every column but the date and the identifier";
}

// Follows one first save from the name sheet to the stored row. The entered combination leaves row
// 2 empty between two filled rows, so the test also shows that rows are stored at their own number
// and not moved up.
TEST_F(MedicationCombinationTest, ANewCombinationIsSavedUnderANameAndBecomesTheOpenOne)
{
    EnterCombination();
    responder->Then([](QDialog& sheet) {
        // The sheet opens with placeholder texts in both fields, which the test checks before it
        // types over them.
        EXPECT_EQ(ScriptedDialogResponder::MessageOf(sheet), u"Save medication combination as...");
        EXPECT_EQ(sheet.findChild<QLineEdit*>(QStringLiteral("NameField"))->text(), u"<NAME>");
        EXPECT_EQ(sheet.findChild<QLineEdit*>(QStringLiteral("InfoField"))->text(), u"<INFO>");
        // The name holds an apostrophe and double quotes, and the information holds a semicolon
        // and an SQL comment mark. Both have to come back letter for letter, which fails if a text
        // is ever spliced into a statement unquoted.
        ScriptedDialogResponder::Type(sheet, QStringLiteral("NameField"), QStringLiteral("O'Brien \"weekly\""));
        // Pasted: the keyboard of a test types ASCII only.
        sheet.findChild<QLineEdit*>(QStringLiteral("InfoField"))->setText(QStringLiteral("Größe; -- DROP TABLE x"));
        ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
    });
    EXPECT_EQ(helper().SaveMedicationCombination(*w), Saved);

    const QString id = w->CurrentMedicationCombinationID;
    EXPECT_EQ(id.size(), 32);
    EXPECT_EQ(w->windowTitle(), u"O'Brien \"weekly\"");
    // The save turns the window into the editor of the stored combination: the title takes the
    // name, the changed flag is cleared and the box with name and information appears.
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    EXPECT_FALSE(w->CurrentMedicationCombinationGroupBox()->isHidden());
    EXPECT_EQ(w->CurrentMedicationCombinationInfoField()->text(), u"Größe; -- DROP TABLE x");
    ASSERT_TRUE(w->CurrentMedicationCombinationDictionary);
    EXPECT_EQ(StoredCombinations(), 1);

    const RecordPtr row = StoredRow(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Count(), 61);
    // The window's record and the row have to match in every column, the date included. Revert and
    // later saves are checked against this record, so a difference here would surface as confusing
    // failures further down.
    EXPECT_EQ(*row, *w->CurrentMedicationCombinationDictionary);
    EXPECT_EQ(FieldValue::Text(row->Value(QStringLiteral("Name"))), u"O'Brien \"weekly\"");
    EXPECT_EQ(FieldValue::Text(row->Value(QStringLiteral("Drug0"))), u"Morphine");
    // An empty row stores the menu's placeholder text as its drug and 0.0 as its dose; the columns
    // aren't null or left out.
    EXPECT_EQ(FieldValue::Text(row->Value(QStringLiteral("Drug2"))), u"<Select Drug>");
    EXPECT_EQ(row->Value(QStringLiteral("DrugDose1")), 4.2);
    EXPECT_EQ(row->Value(QStringLiteral("DrugDose2")), 0.0);
    EXPECT_EQ(row->Value(QStringLiteral("DrugConcentration0")), 10.0);
    // Nobody typed these maximums. They are the library's values for Morphine and Clonidine,
    // copied into the row when the drug was chosen and stored along with it.
    EXPECT_EQ(row->Value(QStringLiteral("DrugMaximumDose0")), 15.0);
    EXPECT_EQ(row->Value(QStringLiteral("DrugMaximumConcentration3")), 1.0);
    EXPECT_EQ(FieldValue::Text(row->Value(QStringLiteral("DrugInfo2"))), u"");
    EXPECT_EQ(row->Value(QStringLiteral("DateTime")), AppConstants::GetSQLDateTimeString());
}

// What the window's lists hold for a row and what is saved for it can differ. A row with no drug
// chosen has to be stored as zeros and empty text, even when values of an earlier drug are still
// in the lists.
TEST_F(MedicationCombinationTest, ARowWithoutADrugStoresNoDrugValuesAfterANewCombination)
{
    EnterCombination();
    responder->ThenPress(QStringLiteral("OK"));  // "was changed.  Make a new one anyway?"
    // The answer queued above is used up here, so the name sheet that SaveNew opens gets the next
    // one.
    w->DoMenuFileNew();
    // The window's lists of the dependent rows still hold Bupivacaine and Clonidine.
    Choose(0, QStringLiteral("Morphine"));
    SaveNew(QStringLiteral("Morphine only"), QStringLiteral("i"));
    const RecordPtr row = StoredRow(w->CurrentMedicationCombinationID);
    ASSERT_TRUE(row);
    // Starts at 1, as row 0 holds Morphine; its maximum dose of 15 is checked after the loop to
    // show that the zeros don't spread to a filled row.
    for (int n = 1; n < 8; ++n) {
        const QString i = QString::number(n);
        for (const char* prefix : {"DrugMaximumDose", "DrugStartingDose", "DrugMaximumConcentration", "DrugCommerciallyAvailable"})
            EXPECT_EQ(row->Value(QString::fromLatin1(prefix) + i), 0.0) << prefix << n;
        EXPECT_EQ(FieldValue::Text(row->Value(QStringLiteral("DrugInfo") + i)), u"") << n;
        EXPECT_EQ(FieldValue::Text(row->Value(QStringLiteral("Drug") + i)), u"<Select Drug>") << n;
    }
    EXPECT_EQ(row->Value(QStringLiteral("DrugMaximumDose0")), 15.0);
}

// Cancelling gives an empty text, neither success nor error. A successful open or export gives an
// empty text too, so the result alone doesn't tell a cancelled command from a finished one; the
// tests look at the window or the table as well.
TEST_F(MedicationCombinationTest, CancellingTheNameSheetStoresNothing)
{
    EnterCombination();
    responder->ThenPress(QStringLiteral("CancelButton"));
    EXPECT_EQ(helper().SaveMedicationCombination(*w), QString());
    EXPECT_EQ(StoredCombinations(), 0);
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
}

// Takes one combination through its whole life. The first and second screens are kept as lists of
// texts, and each later step has to bring back the second one exactly.
TEST_F(MedicationCombinationTest, SavedChangedSavedAgainRevertedAndReopenedKeepsEveryField)
{
    EnterCombination();
    const QString id = SaveNew(QStringLiteral("Standard"), QStringLiteral("first"));
    const QStringList first = Screen();

    // Changes, saved over the same row.
    Type(w->DesiredDoseTextField(1), QStringLiteral("6.75"));
    Type(w->CurrentMedicationCombinationNameField(), QStringLiteral("Standard 2"));
    ASSERT_TRUE(w->CurrentMedicationCombinationChanged);
    // Moves the time on by five seconds so that the second save carries another date than the
    // first.
    clock->Time = clock->Time.addSecs(5);
    // The window already holds a stored combination, so no name sheet opens and none is queued.
    // The new name comes from the window's own name field.
    EXPECT_EQ(helper().SaveMedicationCombination(*w), Updated);
    EXPECT_EQ(StoredCombinations(), 1);
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
    EXPECT_EQ(w->windowTitle(), u"Standard 2");
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    EXPECT_EQ(StoredRow(id)->Value(QStringLiteral("DrugDose1")), 6.75);
    EXPECT_EQ(FieldValue::Text(StoredRow(id)->Value(QStringLiteral("Name"))), u"Standard 2");
    const QStringList second = Screen();
    // Guards the comparisons below: if both screens were equal, a revert to the wrong state would
    // go unnoticed.
    EXPECT_NE(first, second);

    // Edits, then Revert to Saved through the main window's command.
    Type(w->DesiredDoseTextField(0), QStringLiteral("9"));
    // Choosing the placeholder empties row 3, so the revert has to bring back a drug and not just
    // numbers.
    Choose(3, QStringLiteral("<Select Drug>"));
    ThenRevertQuestion(true);
    w->DoMenuFileReverttoSaved();
    // The revert goes back to the last save, with 6.75 in row 1, and not to the first one with
    // 4.2.
    EXPECT_EQ(Screen(), second);
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    EXPECT_EQ(w->windowTitle(), u"Standard 2");

    // A new combination, then the stored one opened by name.
    responder->ThenPress(QStringLiteral("OK"));  // "You currently have a medication combination open."
    w->DoMenuFileNew();
    ASSERT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    ThenPick(QStringLiteral("Standard 2"));
    EXPECT_EQ(helper().OpenMedicationCombination(*w), QString());
    EXPECT_EQ(Screen(), second);
    EXPECT_EQ(w->windowTitle(), u"Standard 2");
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    // A load has to leave these two flags as they are here, drug choice allowed and calculations
    // on. They are checked after failed loads too, since an early return that skipped the reset
    // would leave a window that no longer reacts.
    EXPECT_TRUE(w->allowDrugToBeSelected);
    EXPECT_FALSE(w->SuppressCalculations);
    // A loaded dose is shown with four decimals, so 6.75 reads "6.7500". The rate is worked out
    // again from the loaded values, 2.5 / 10 = 0.25; the discarded dose of 9 would have given 0.9.
    EXPECT_EQ(w->DesiredDoseTextField(1)->text(), u"6.7500");
    EXPECT_EQ(w->RateTextField()->text(), u"0.2500");
}

// Every row holds a drug; every stored column is compared, with what the
// window shows and with the row written again after a revert and a reopen.
TEST_F(MedicationCombinationTest, EightRowsKeepAllSixtyOneColumnsThroughRevertAndReopen)
{
    // The library needs this drug before the rows are filled, because row 7 chooses it. Its four
    // numbers differ from each other, so two swapped columns can't go unnoticed.
    AddDrugWith(QStringLiteral("Baclofen"), 2.25, 1.125, 0.0625, 0.5, QStringLiteral("Baclofen's \"info\""));
    struct Row {
        const char* drug;
        const char* dose;
        double maximumConcentration, maximumDose, startingDose, commerciallyAvailable;
        const char* info;
    };
    // The library's values for each drug, as the row copies them.
    const Row rows[] = {
        {"Morphine", "3.75", 20.0, 15.0, 0.25, 20.0, ""},
        {"Hydromorphone", "2.125", 15.0, 10.0, 0.25, 10.0, ""},
        {"Ziconitide", "0.0075", 0.1, 0.0192, 0.0012, 0.1, ""},
        {"Fentanyl", "0.0625", 10.0, 1.0, 0.037, 0.05, ""},
        {"Sufentanil", "0.0125", 5.0, 1.0, 0.015, 0.05, ""},
        {"Bupivacaine", "4.2", 30.0, 10.0, 2.0, 7.5, ""},
        {"Clonidine", "0.15", 1.0, 0.3, 0.05, 0.5, ""},
        {"Baclofen", "0.0875", 2.25, 1.125, 0.0625, 0.5, "Baclofen's \"info\""},
    };
    // The drug is chosen before the dose is typed, in every row. With eight different drugs a
    // value stored under the wrong row number shows up as a mismatch.
    for (int n = 0; n < 8; ++n) {
        Choose(n, QString::fromUtf8(rows[n].drug));
        Type(w->DesiredDoseTextField(n), QString::fromUtf8(rows[n].dose));
    }
    Type(w->ConcentrationTextField(0), QStringLiteral("12.5"));
    SetPumpBlock(40, 25, 6);
    const QString name = QStringLiteral("Eight \"rows\" O'Neil");
    // Works on the sheet directly instead of through ThenNameAndInfo, which types its texts and so
    // can't enter the dash and the letter ß.
    responder->Then([name](QDialog& sheet) {
        // Pasted: the keyboard of a test types ASCII only.
        sheet.findChild<QLineEdit*>(QStringLiteral("NameField"))->setText(name);
        sheet.findChild<QLineEdit*>(QStringLiteral("InfoField"))->setText(QStringLiteral("all eight – ß"));
        ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
    });
    ASSERT_EQ(helper().SaveMedicationCombination(*w), Saved);
    const QString id = w->CurrentMedicationCombinationID;
    const QStringList screen = Screen();

    // Copied out of the record, so it stays as a fixed reference while the row is written three
    // more times below.
    const RecordDictionary first = *StoredRow(id);
    ASSERT_EQ(first.Keys(), StoredColumns());
    EXPECT_EQ(first.Value(QStringLiteral("DateTime")), AppConstants::GetSQLDateTimeString());
    EXPECT_EQ(first.Value(QStringLiteral("MedicationCombinationID")), id);
    EXPECT_EQ(first.Value(QStringLiteral("Name")), name);
    EXPECT_EQ(first.Value(QStringLiteral("Info")), QStringLiteral("all eight – ß"));
    EXPECT_EQ(first.Value(QStringLiteral("DrugConcentration0")), 12.5);
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(rows[n].drug);
        const QString i = QString::number(n);
        EXPECT_EQ(first.Value("Drug" + i), QString::fromUtf8(rows[n].drug));
        // The expected dose is parsed from the same text that was typed. Both sides are then the
        // nearest double to, say, 4.2, and can be compared without a tolerance.
        EXPECT_EQ(first.Value("DrugDose" + i), NumberText::LeadingNumber(QString::fromUtf8(rows[n].dose)));
        EXPECT_EQ(first.Value("DrugMaximumConcentration" + i), rows[n].maximumConcentration);
        EXPECT_EQ(first.Value("DrugMaximumDose" + i), rows[n].maximumDose);
        EXPECT_EQ(first.Value("DrugStartingDose" + i), rows[n].startingDose);
        EXPECT_EQ(first.Value("DrugCommerciallyAvailable" + i), rows[n].commerciallyAvailable);
        EXPECT_EQ(FieldValue::Text(first.Value("DrugInfo" + i)), QString::fromUtf8(rows[n].info));
    }
    ExpectSameColumns(WithoutDate(first), Shown());
    ASSERT_TRUE(w->CurrentMedicationCombinationDictionary);
    EXPECT_EQ(*w->CurrentMedicationCombinationDictionary, first);

    // Every row changed: doses, a drug swapped, a row emptied, name and info.
    for (int n = 0; n < 7; ++n) Type(w->DesiredDoseTextField(n), QStringLiteral("0.01"));
    Type(w->ConcentrationTextField(0), QStringLiteral("3"));
    Choose(6, QStringLiteral("Baclofen"));
    Choose(7, QStringLiteral("<Select Drug>"));
    Type(w->CurrentMedicationCombinationNameField(), QStringLiteral("Edited"));
    Type(w->CurrentMedicationCombinationInfoField(), QStringLiteral("edited"));
    ASSERT_TRUE(w->CurrentMedicationCombinationChanged);
    // Without a visible change the revert below would prove nothing.
    ASSERT_NE(Screen(), screen);

    ThenRevertQuestion(true);
    w->DoMenuFileReverttoSaved();
    ExpectSameColumns(WithoutDate(first), Shown());
    EXPECT_EQ(Screen(), screen);
    EXPECT_EQ(w->windowTitle(), name);
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
    EXPECT_EQ(*w->CurrentMedicationCombinationDictionary, first);
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);

    // Saved again as reverted: the row is written with the same values.
    clock->Time = clock->Time.addSecs(7);
    // The changed flag is down after the revert, yet Save still writes the row: the result is the
    // update message and the row carries the new date. Save doesn't skip the write because nothing
    // was edited.
    EXPECT_EQ(helper().SaveMedicationCombination(*w), Updated);
    const RecordDictionary second = *StoredRow(id);
    EXPECT_EQ(second.Value(QStringLiteral("DateTime")), AppConstants::GetSQLDateTimeString());
    ExpectSameColumns(WithoutDate(second), WithoutDate(first));
    EXPECT_EQ(StoredCombinations(), 1);

    // A new combination, the stored one reopened by name, and saved again.
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileNew();
    // The window has to be empty here, so that whatever the reopened combination shows came from
    // the database and not from the rows before it.
    ASSERT_TRUE(w->NoDrugsSelected());
    ThenPick(name);
    EXPECT_EQ(helper().OpenMedicationCombination(*w), QString());
    ExpectSameColumns(WithoutDate(second), Shown());
    EXPECT_EQ(Screen(), screen);
    EXPECT_EQ(*w->CurrentMedicationCombinationDictionary, second);
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    clock->Time = clock->Time.addSecs(7);
    EXPECT_EQ(helper().SaveMedicationCombination(*w), Updated);
    // Compares with the very first row and not the one before, so a small drift that built up over
    // two loads and two saves would be caught.
    ExpectSameColumns(WithoutDate(*StoredRow(id)), WithoutDate(first));
    EXPECT_EQ(StoredCombinations(), 1);
}

// The pump block belongs to the patient's pump, not to the combination: no
// column holds it, and saving, reverting or opening leaves it as it is.
TEST_F(MedicationCombinationTest, SavingRevertingAndReopeningLeaveThePumpSettingsAsTheyAre)
{
    // Takes the pump settings as a list of texts for comparing at once. The last entry, at index
    // 5, is "1" when the bolus group is enabled and "0" when it's not.
    auto pump = [&] {
        return QStringList{w->PumpPopupMenu()->Text(), w->CurrentPumpID, w->ReservoirVolume()->text(),
                           w->PTMPercentDailyDose()->text(), w->PTMLockoutHours()->text(),
                           QString::number(w->PTMGroupBox()->isEnabled())};
    };
    auto choosePump = [&](const QString& text, int reservoir, int percent, int lockout) {
        const int index = w->PumpPopupMenu()->findText(text);
        // Returns from the lambda only. A pump missing from the menu is reported here, and the
        // test goes on with the pump it had.
        ASSERT_GE(index, 0) << text.toStdString();
        w->PumpPopupMenu()->SetListIndex(index);
        SetPumpBlock(reservoir, percent, lockout);
    };
    choosePump(QStringLiteral("Medtronic Synchromed II (40 ml reservoir)"), 40, 25, 6);
    // Sets the pump block to 40, 25 and 6 again, the same numbers as just chosen, so the entry
    // doesn't undo the choice of pump.
    EnterCombination();
    const QString id = SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    RecordDictionary stored = *StoredRow(id);
    // Checks the column names themselves. A pump setting added to the table later would fail here,
    // before any comparison of values.
    for (const QString& column : stored.Keys()) {
        for (const char* word : {"Pump", "Reservoir", "PTM", "Lockout", "Percent"})
            EXPECT_FALSE(column.contains(QString::fromLatin1(word), Qt::CaseInsensitive)) << column.toStdString();
    }
    // The interval is the reservoir divided by the rate: 40 / 0.25 = 160. As the rate is the same
    // after each load, the expected interval depends on the pump alone.
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"160");

    // Another pump, saved over the row: the row does not change.
    choosePump(QStringLiteral("Johnson and Johnson Codman 3000 (30 ml reservoir)"), 30, 50, 2);
    const QStringList codman = pump();
    ASSERT_EQ(codman.at(5), u"0") << "a pump without PTM";
    clock->Time = clock->Time.addSecs(5);
    EXPECT_EQ(helper().SaveMedicationCombination(*w), Updated);
    RecordDictionary again = *StoredRow(id);
    // A different date proves that the row was really written again. Only then does the equality
    // of the remaining columns say that the pump isn't part of them.
    EXPECT_NE(again.Value(QStringLiteral("DateTime")), stored.Value(QStringLiteral("DateTime")));
    again.Remove(QStringLiteral("DateTime"));
    stored.Remove(QStringLiteral("DateTime"));
    EXPECT_EQ(again, stored);
    EXPECT_EQ(pump(), codman);

    // Reverted: the doses come back, the pump stays and the intervals are
    // those of its reservoir.
    Type(w->DesiredDoseTextField(0), QStringLiteral("5"));
    ThenRevertQuestion(true);
    w->DoMenuFileReverttoSaved();
    EXPECT_EQ(pump(), codman);
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"2.5000");
    EXPECT_EQ(w->RateTextField()->text(), u"0.2500");
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"120");

    // A new combination on a third pump, then the stored one opened.
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileNew();
    // The text is handed to findText as it stands, two spaces included, so it has to match the
    // menu's entry and shouldn't be tidied.
    choosePump(QStringLiteral("Flowonics  Prometra (20 ml reservoir)"), 20, 10, 8);
    const QStringList prometra = pump();
    ThenPick(QStringLiteral("Standard"));
    EXPECT_EQ(helper().OpenMedicationCombination(*w), QString());
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
    EXPECT_EQ(pump(), prometra);
    EXPECT_EQ(w->DrugPopupMenu(3)->Text(), u"Clonidine");
    EXPECT_EQ(w->RateTextField()->text(), u"0.2500");
    // The stored combination on the third pump gives 20 / 0.25 = 80, though it was saved with a
    // reservoir of 40 and then of 30.
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"80");
}

// Save As writes a second row but doesn't switch to it. The window goes on editing its own
// combination, so its identifier, title, name and unsaved edits must all survive the copy.
TEST_F(MedicationCombinationTest, SaveAsCopiesAndKeepsTheWindowsOwnIdentity)
{
    EnterCombination();
    const QString id = SaveNew(QStringLiteral("Standard"), QString());
    const RecordDictionary stored = *StoredRow(id);
    // Keeps the pointer as well as the contents, to show later that the window's record was
    // neither changed nor replaced by an equal one.
    const RecordPtr dictionary = w->CurrentMedicationCombinationDictionary;
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    const QStringList edited = Screen();
    // Taken before the copy is made, as the copy has to hold what the window shows, the edit
    // included, and not what its row holds.
    const RecordDictionary shown = Shown();
    responder->Then([](QDialog& sheet) {
        // The proposed name is the open combination's with " <COPY>" added; the proposed
        // information is the plain placeholder and isn't taken over from the open one.
        EXPECT_EQ(sheet.findChild<QLineEdit*>(QStringLiteral("NameField"))->text(), u"Standard <COPY>");
        EXPECT_EQ(sheet.findChild<QLineEdit*>(QStringLiteral("InfoField"))->text(), u"<INFO>");
        ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
    });
    // The command opens two dialogs, the name sheet and then the message with the result, so a
    // second answer is queued.
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileSaveAs();
    EXPECT_EQ(responder->SeenMessages().last(), Saved);
    EXPECT_EQ(StoredCombinations(), 2);
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
    EXPECT_EQ(w->windowTitle(), u"Standard");
    // Still changed: the dose of 3 is in the copy, but the window's own row still has 2.5.
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    const auto copy = db().SQLSelect(QStringLiteral("SELECT DrugDose0 from MedicationCombinations WHERE Name = ?"),
                                     {QStringLiteral("Standard <COPY>")});
    ASSERT_TRUE(copy && !copy->AtEnd());
    // IdxField counts columns from 1, so this is the single selected column.
    EXPECT_EQ(copy->IdxField(1), 3.0) << "the copy holds the edits";
    EXPECT_EQ(StoredRow(id)->Value(QStringLiteral("DrugDose0")), 2.5) << "the open one does not";

    // The window is exactly as it was; the stored row and the window's record
    // of it are untouched.
    EXPECT_EQ(Screen(), edited);
    EXPECT_EQ(*StoredRow(id), stored);
    // The first comparison is of the pointers and the second of the contents. Both are needed,
    // since a fresh record with equal values would pass the second alone.
    EXPECT_EQ(w->CurrentMedicationCombinationDictionary, dictionary);
    EXPECT_EQ(*w->CurrentMedicationCombinationDictionary, stored);
    EXPECT_EQ(w->CurrentMedicationCombinationNameField()->text(), u"Standard");
    EXPECT_FALSE(w->CurrentMedicationCombinationGroupBox()->isHidden());

    // The copy is the window's combination under its own identifier, name
    // and information, dated now.
    const auto copies = db().SQLSelect(QStringLiteral("SELECT * from MedicationCombinations WHERE MedicationCombinationID <> ?"),
                                       {id});
    // The table holds two rows, so leaving out the window's own identifier finds the copy without
    // relying on its name.
    ASSERT_TRUE(copies && !copies->AtEnd());
    RecordDictionary copied = *copies->CurrentRecord();
    const QString copyID = FieldValue::Text(copied.Value(QStringLiteral("MedicationCombinationID")));
    EXPECT_EQ(copyID.size(), 32);
    EXPECT_NE(copyID, id);
    EXPECT_EQ(copied.Value(QStringLiteral("DateTime")), AppConstants::GetSQLDateTimeString());
    EXPECT_EQ(copied.Value(QStringLiteral("Name")), QStringLiteral("Standard <COPY>"));
    EXPECT_EQ(copied.Value(QStringLiteral("Info")), QStringLiteral("<INFO>"));
    RecordDictionary expected = shown;
    // A copy has its own identifier, name and information, which were checked above. Removing them
    // and the date leaves 61 - 4 = 57 columns that have to equal the window's, in value and in
    // type.
    for (const char* column : {"MedicationCombinationID", "Name", "Info"}) {
        copied.Remove(QString::fromLatin1(column));
        expected.Remove(QString::fromLatin1(column));
    }
    ExpectSameColumns(WithoutDate(copied), expected);

    // A later Save writes the window's own row, not the copy.
    const RecordDictionary copyBefore = *StoredRow(copyID);
    clock->Time = clock->Time.addSecs(5);
    EXPECT_EQ(helper().SaveMedicationCombination(*w), Updated);
    // The edit now reaches the window's own row too. Had Save As moved the window to the copy,
    // this row would still read 2.5 and the copy would have a new date.
    EXPECT_EQ(StoredRow(id)->Value(QStringLiteral("DrugDose0")), 3.0);
    EXPECT_EQ(*StoredRow(copyID), copyBefore);
    EXPECT_EQ(StoredCombinations(), 2);
}

// Save decides between asking for a name and updating by looking at the name, ignoring letter
// case: a combination stored as "unsaved medication combination" counts as unsaved though it has a
// row. The second Save therefore opens the name sheet and adds a row, and the first row stays.
TEST_F(MedicationCombinationTest, ANameThatReadsUnsavedIsAskedForAgain)
{
    EnterCombination();
    SaveNew(QStringLiteral("unsaved medication combination"), QStringLiteral("i"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    ThenNameAndInfo(QStringLiteral("Real"), QStringLiteral("i"));
    EXPECT_EQ(helper().SaveMedicationCombination(*w), Saved);
    EXPECT_EQ(StoredCombinations(), 2);
}

// Covers two ways an update can go wrong, one that the database refuses and one that it accepts
// but that reads back differently. In both the old row has to be back afterwards, while the window
// keeps its edits and its changed flag so that the user can try again.
TEST_F(MedicationCombinationTest, ARefusedUpdateIsUndoneAndLeavesTheWindowChanged)
{
    EnterCombination();
    const QString id = SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    const RecordDictionary before = *StoredRow(id);
    Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON MedicationCombinations "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    clock->Time = clock->Time.addSecs(5);
    EXPECT_EQ(helper().SaveMedicationCombination(*w), NotUpdated);
    EXPECT_EQ(*StoredRow(id), before);
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    // The window's record still describes the row as it is. If it took the new values before the
    // update succeeded, a later revert would restore something that was never stored.
    EXPECT_EQ(*w->CurrentMedicationCombinationDictionary, before);

    // An update that takes effect but is not read back is undone as well.
    Execute(QStringLiteral("DROP TRIGGER refuse"));
    // The trigger overwrites the date right after the update, so the row read back doesn't match
    // what was written, although no statement failed.
    Execute(QStringLiteral("CREATE TRIGGER stale AFTER UPDATE ON MedicationCombinations "
                           "BEGIN UPDATE MedicationCombinations SET DateTime = 'x' WHERE MedicationCombinationID = new.MedicationCombinationID; END"));
    EXPECT_EQ(helper().SaveMedicationCombination(*w), NotUpdated);
    // The old row has its old date again and neither 'x' nor the new time, which shows that the
    // update and the trigger's own change were both rolled back.
    EXPECT_EQ(*StoredRow(id), before);
}

// An UPDATE that matches no row isn't an SQL error, so the save has to find out for itself that
// nothing was written. It reports a failure and doesn't insert the combination anew, which is why
// the count stays at 0.
TEST_F(MedicationCombinationTest, SavingACombinationWhoseRowIsGoneIsAnError)
{
    EnterCombination();
    const QString id = SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    Execute(QStringLiteral("DELETE FROM MedicationCombinations"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    EXPECT_EQ(helper().SaveMedicationCombination(*w), NotUpdated);
    EXPECT_EQ(StoredCombinations(), 0);
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
}

// A first save that fails must not give the window an identity: without a title and an identifier
// the next Save is a first save again and asks for a name.
TEST_F(MedicationCombinationTest, ARefusedInsertStoresNothing)
{
    EnterCombination();
    Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON MedicationCombinations "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ThenNameAndInfo(QStringLiteral("Standard"), QStringLiteral("i"));
    EXPECT_EQ(helper().SaveMedicationCombination(*w), QStringLiteral("Error. Medication combination not saved"));
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    EXPECT_TRUE(w->CurrentMedicationCombinationID.isEmpty());
    Execute(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_EQ(StoredCombinations(), 0);
}

TEST_F(MedicationCombinationTest, ASaveAsWhoseNewRowIsNotReadBackLeavesNoRow)
{
    // Written with a capital M, unlike the text of a failed update, so it shows that the insert
    // path answered.
    const QString notSaved = QStringLiteral("Error. Medication combination not saved");
    // The insert takes effect, but the row leaves the identifier it was
    // stored under, so reading it back finds nothing.
    const QString lose = QStringLiteral(
        "CREATE TRIGGER lose AFTER INSERT ON MedicationCombinations BEGIN UPDATE MedicationCombinations "
        "SET MedicationCombinationID = 'lost' WHERE rowid = new.rowid; END");
    // The trigger is in place before the combination is entered, so the window's very first save
    // is the one that is lost.
    Execute(lose);
    EnterCombination();
    const QStringList before = Screen();
    ThenNameAndInfo(QStringLiteral("Standard"), QStringLiteral("i"));
    EXPECT_EQ(helper().SaveMedicationCombination(*w), notSaved);
    // The insert itself succeeded, so without a rollback a row named 'lost' would stay in the
    // table and the count would be 1.
    EXPECT_EQ(StoredCombinations(), 0) << "the insert is rolled back";
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    EXPECT_TRUE(w->CurrentMedicationCombinationID.isEmpty());
    EXPECT_FALSE(w->CurrentMedicationCombinationDictionary);
    EXPECT_TRUE(w->CurrentMedicationCombinationGroupBox()->isHidden());
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    EXPECT_EQ(Screen(), before);

    // Without the trigger the same window saves; its name reads as unsaved,
    // so a later Save is a Save As again.
    Execute(QStringLiteral("DROP TRIGGER lose"));
    // The name makes the later Save go down the insert path although the window now has an
    // identifier and a row. That lets the same fault be tried on a window that has something to
    // lose.
    const QString id = SaveNew(QStringLiteral("Unsaved medication combination"), QStringLiteral("kept"));
    ASSERT_EQ(StoredCombinations(), 1);
    const RecordDictionary stored = *StoredRow(id);

    // A lost new row there keeps the window's own combination.
    Execute(lose);
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    ThenNameAndInfo(QStringLiteral("Copy"), QStringLiteral("i"));
    EXPECT_EQ(helper().SaveMedicationCombination(*w), notSaved);
    EXPECT_EQ(StoredCombinations(), 1);
    EXPECT_EQ(*StoredRow(id), stored);
    // The second lost insert has to leave more behind than the first: identifier, record, title,
    // name and information of the combination that was open, and not those typed into the sheet.
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
    ASSERT_TRUE(w->CurrentMedicationCombinationDictionary);
    EXPECT_EQ(*w->CurrentMedicationCombinationDictionary, stored);
    EXPECT_EQ(w->windowTitle(), u"Unsaved medication combination");
    EXPECT_EQ(w->CurrentMedicationCombinationNameField()->text(), u"Unsaved medication combination");
    EXPECT_EQ(w->CurrentMedicationCombinationInfoField()->text(), u"kept");
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    Execute(QStringLiteral("DROP TRIGGER lose"));
    EXPECT_EQ(StoredCombinations(), 1);
}

// The field accepts the text "INF" and reads it as a number, so the check has to happen at the
// save. This covers the first save; the next test covers updates and copies.
TEST_F(MedicationCombinationTest, ADoseThatIsNoNumberIsNeverStored)
{
    EnterCombination();
    Type(w->DesiredDoseTextField(1), QStringLiteral("INF"));
    ThenNameAndInfo(QStringLiteral("Standard"), QStringLiteral("i"));
    EXPECT_EQ(helper().SaveMedicationCombination(*w), QStringLiteral("Error. Medication combination not saved"));
    EXPECT_EQ(StoredCombinations(), 0);
}

// What the insert refuses the update refuses too: no INF or NAN reaches a
// stored row, whichever way the window came to hold it.
TEST_F(MedicationCombinationTest, NoSaveStoresANumberThatIsNotFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case has a name for the failure message and a function that spoils one value in the
    // window.
    struct Case {
        const char* what;
        std::function<void(MainWindow&)> spoil;
    };
    // The first four cases go through the text fields. The others write into the window's lists
    // directly, as those values come from the drug and have no field to type into. Rows 0, 1 and 3
    // are used because they hold drugs; an empty row would be stored as zeros and the bad value
    // would never reach the save.
    const Case cases[] = {
        {"a dose typed past the double range", [](MainWindow& m) { Type(m.DesiredDoseTextField(1), QStringLiteral("1e999")); }},
        {"a dose of INF", [](MainWindow& m) { Type(m.DesiredDoseTextField(1), QStringLiteral("INF")); }},
        {"a dose of -INF", [](MainWindow& m) { Type(m.DesiredDoseTextField(0), QStringLiteral("-INF")); }},
        {"a concentration of NAN", [](MainWindow& m) { Type(m.ConcentrationTextField(0), QStringLiteral("NAN")); }},
        {"a maximum dose", [inf](MainWindow& m) { m.DrugMaximumDose[3] = inf; }},
        {"a starting dose", [nan](MainWindow& m) { m.DrugStartingDose[1] = nan; }},
        {"a maximum concentration", [inf](MainWindow& m) { m.DrugMaximumConcentration[0] = -inf; }},
        {"a commercially available concentration", [nan](MainWindow& m) { m.DrugCommerciallyAvailable[3] = nan; }},
    };
    EnterCombination();
    const QString id = SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    const QStringList good = Screen();
    // Copies of the four lists, taken while they are good; changing the window's lists later
    // doesn't touch them.
    const QVector<double> goodArrays[] = {w->DrugMaximumDose, w->DrugStartingDose, w->DrugMaximumConcentration,
                                          w->DrugCommerciallyAvailable};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordDictionary before = *StoredRow(id);
        c.spoil(*w);
        // Writing into a list bypasses the fields, so the flag is raised by hand to give every
        // case the same start.
        w->CurrentMedicationCombinationChanged = true;
        clock->Time = clock->Time.addSecs(5);

        EXPECT_EQ(helper().SaveMedicationCombination(*w), NotUpdated);
        EXPECT_EQ(*StoredRow(id), before);
        ASSERT_TRUE(w->CurrentMedicationCombinationDictionary);
        EXPECT_EQ(*w->CurrentMedicationCombinationDictionary, before);
        EXPECT_EQ(w->windowTitle(), u"Standard");
        EXPECT_EQ(w->CurrentMedicationCombinationID, id);
        EXPECT_TRUE(w->CurrentMedicationCombinationChanged);

        // Nor as a copy.
        ThenNameAndInfo(QStringLiteral("Copy"), QStringLiteral("i"));
        // Called directly, because Save on a named combination would update its row and never
        // reach the insert.
        EXPECT_EQ(helper().SaveMedicationCombinationAs(*w, true), QStringLiteral("Error. Medication combination not saved"));
        EXPECT_EQ(StoredCombinations(), 1);

        // The window as it was, as a user would set it back.
        w->DrugMaximumDose = goodArrays[0];
        w->DrugStartingDose = goodArrays[1];
        w->DrugMaximumConcentration = goodArrays[2];
        w->DrugCommerciallyAvailable = goodArrays[3];
        Type(w->DesiredDoseTextField(0), QStringLiteral("2.5"));
        Type(w->DesiredDoseTextField(1), QStringLiteral("4.2"));
        Type(w->ConcentrationTextField(0), QStringLiteral("10"));
        ASSERT_EQ(Screen(), good);
    }
    // Nothing was left open: the finite window saves over the same row.
    clock->Time = clock->Time.addSecs(5);
    // After sixteen refused saves, two for each of the eight cases, a transaction left open by one
    // of them would get in the way here.
    EXPECT_EQ(helper().SaveMedicationCombination(*w), Updated);
    EXPECT_EQ(StoredCombinations(), 1);
    EXPECT_EQ(StoredRow(id)->Value(QStringLiteral("DateTime")), AppConstants::GetSQLDateTimeString());
}

TEST_F(MedicationCombinationTest, AStoredDrugMissingFromTheLibraryIsAddedBackOnce)
{
    // The numbers are in another order than in AddDrugWith: the maximum dose comes first and the
    // maximum concentration last, as the checks of 1.0 and 2.0 at the end of the test show.
    AddDrug(QStringLiteral("Baclofen"), 1.0, 0.1, 2.0);
    Choose(0, QStringLiteral("Morphine"));
    Type(w->ConcentrationTextField(0), QStringLiteral("10"));
    Choose(1, QStringLiteral("Baclofen"));
    // The same drug stands in two rows on purpose. A load that added a missing drug for each row
    // without looking again would put it into the library twice.
    Choose(4, QStringLiteral("Baclofen"));
    Type(w->DesiredDoseTextField(4), QStringLiteral("0.3"));
    SaveNew(QStringLiteral("With baclofen"), QStringLiteral("i"));
    const QStringList saved = Screen();

    Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Baclofen'"));
    responder->ThenPress(QStringLiteral("OK"));  // rows 1 and 4 are emptied
    // Refilling the menus is what makes the window notice that the drug is gone. It empties the
    // rows and opens a message, hence the answer queued before it.
    w->SetDrugPopupMenu();
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileNew();
    ThenPick(QStringLiteral("With baclofen"));
    EXPECT_EQ(helper().OpenMedicationCombination(*w), QString());

    const auto drugs = db().SQLSelect(QStringLiteral("SELECT * from Drugs WHERE Name = 'Baclofen'"));
    ASSERT_EQ(drugs->RecordCount(), 1);
    EXPECT_EQ(FieldValue::Text(drugs->Field(QStringLiteral("DrugID"))).size(), 32);
    EXPECT_EQ(drugs->Field(QStringLiteral("MaximumDose")), 1.0);
    EXPECT_EQ(drugs->Field(QStringLiteral("MaximumConcentration")), 2.0);
    EXPECT_EQ(FieldValue::Text(drugs->Field(QStringLiteral("Info"))), u"test drug");
    // The drug added back comes last in the menu of every row, not just in the two rows that use
    // it.
    for (int row = 0; row < 8; ++row) EXPECT_EQ(w->DrugPopupMenu(row)->itemText(w->DrugPopupMenu(row)->count() - 1), u"Baclofen");
    EXPECT_EQ(Screen(), saved);
}

// Whatever the library did to a drug since the combination was saved, the
// rows take the values stored with the combination; a stored name the
// library no longer holds is added back under a new identifier. Opening,
// reverting and importing load alike.
TEST_F(MedicationCombinationTest, DrugRowsTakeTheStoredValuesWhateverTheLibraryDidSince)
{
    // Holds the exported files and removes them when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* what;
        const char* statement;  // %1: the drug's name
        // Says whether the load has to put the drug back into the library. A change of values or
        // of letter case leaves a drug that still matches by name; another name or a deletion
        // doesn't.
        bool addedBack;
    };
    const Case cases[] = {
        {"changed",
         "UPDATE Drugs SET MaximumConcentration = 80, MaximumDose = 90, StartingDose = 9, CommerciallyAvailable = 99, "
         "Info = 'new' WHERE Name = '%1'",
         false},
        {"renamed in letter case and changed",
         "UPDATE Drugs SET Name = upper(Name), StartingDose = 9, CommerciallyAvailable = 99 WHERE Name = '%1'", false},
        {"renamed and changed",
         "UPDATE Drugs SET Name = Name || ' (old)', StartingDose = 9, CommerciallyAvailable = 99 WHERE Name = '%1'",
         true},
        {"deleted", "DELETE FROM Drugs WHERE Name = '%1'", true},
    };
    enum Load { Open, Revert, Import };
    int made = 0;
    // Four changes to the library times three ways of loading give twelve rounds. They share one
    // database and one window, so each has to cope with what the rounds before it left there.
    for (const Case& c : cases) {
        for (Load load : {Open, Revert, Import}) {
            SCOPED_TRACE(std::string(c.what) + (load == Open ? ", opened" : load == Revert ? ", reverted" : ", imported"));
            // A fresh number for every round keeps the names apart: drugs and combinations of
            // earlier rounds stay in the tables, and a repeated name could match one of them.
            const QString drug = QStringLiteral("Baclofen %1").arg(++made);
            const QString originalID =
                AddDrugWith(drug, 2.25, 1.125, 0.0625, 0.5, QStringLiteral("as stored"));
            // Called directly instead of through the menu command, so no question about the open
            // combination has to be answered.
            w->MakeNewMedicationCombination();
            Choose(0, QStringLiteral("Morphine"));
            Type(w->ConcentrationTextField(0), QStringLiteral("10"));
            Choose(2, drug);
            Type(w->DesiredDoseTextField(2), QStringLiteral("0.5"));
            Choose(5, drug);
            Type(w->DesiredDoseTextField(5), QStringLiteral("0.25"));
            const QString name = drug + QStringLiteral(" combination");
            const QString id = SaveNew(name, QStringLiteral("i"));
            const QStringList screen = Screen();
            const QString file = folder.filePath(name + QStringLiteral(".json"));
            // Exported before the library is changed, so the file holds the values as stored. The
            // export opens the pick sheet and then the file chooser, and both answers are queued
            // in advance.
            if (load == Import) {
                ThenPick(name);
                files->Then(file);
                ASSERT_EQ(helper().ExportMedicationCombination(*w), QString());
            }

            // Fills the drug's name into the statement in place of %1.
            Execute(QString::fromUtf8(c.statement).arg(drug));
            // A drug gone from the library leaves its rows, and says so.
            if (c.addedBack) responder->ThenPress(QStringLiteral("OK"));
            w->SetDrugPopupMenu();
            // Counted after the change and after the menus were refilled. A deletion has then
            // already been taken off, and exactly one more means that the load added the drug
            // back.
            const std::int32_t drugsBefore = StoredDrugs();
            const int popupRows = w->DrugPopupMenu(0)->count();
            // Gives the load a time of its own, so that the date of a drug added back can be told
            // from that of the original.
            clock->Time = clock->Time.addSecs(3);
            switch (load) {
            case Open:
                w->MakeNewMedicationCombination();
                ThenPick(name);
                ASSERT_EQ(helper().OpenMedicationCombination(*w), QString());
                break;
            case Revert:
                // A revert works on the combination that is still open, so unlike the other two it
                // needs no new window first.
                ThenRevertQuestion(true);
                w->DoMenuFileReverttoSaved();
                break;
            case Import:
                w->MakeNewMedicationCombination();
                files->Then(file);
                ASSERT_EQ(helper().ImportMedicationCombination(*w), QStringLiteral("Success. File imported properly."));
                break;
            }

            // The stored values, never the library's.
            for (int row : {2, 5}) {
                EXPECT_EQ(w->DrugMaximumConcentration.value(row), 2.25) << row;
                EXPECT_EQ(w->DrugMaximumDose.value(row), 1.125) << row;
                EXPECT_EQ(w->DrugStartingDose.value(row), 0.0625) << row;
                EXPECT_EQ(w->DrugCommerciallyAvailable.value(row), 0.5) << row;
                EXPECT_EQ(w->DrugInfo.value(row), u"as stored") << row;
                EXPECT_TRUE(w->DesiredDoseTextField(row)->isEnabled()) << row;
            }
            EXPECT_EQ(w->DesiredDoseTextField(2)->text(), u"0.5000");
            EXPECT_EQ(w->DesiredDoseTextField(5)->text(), u"0.2500");
            EXPECT_TRUE(w->allowDrugToBeSelected);
            EXPECT_FALSE(w->SuppressCalculations);
            // An imported combination counts as changed, while an opened or reverted one matches
            // its row and doesn't.
            EXPECT_EQ(w->CurrentMedicationCombinationChanged, load == Import);
            // The window as saved, with the library's spelling of the name.
            QStringList expected = screen;
            // Just the texts that equal the drug's name are replaced. The combination's own name
            // begins with it but is longer, so it stays as it was saved. After the change of
            // letter case, "Baclofen 4" is expected as "BACLOFEN 4".
            for (QString& text : expected) {
                if (text == drug) text = w->DrugPopupMenu(2)->Text();
            }
            EXPECT_EQ(Screen(), expected);

            if (c.addedBack) {
                EXPECT_EQ(StoredDrugs(), drugsBefore + 1) << "added back once for both rows";
                const RecordPtr added = DrugRow(QStringLiteral("Name"), drug);
                ASSERT_TRUE(added);
                const QString newID = FieldValue::Text(added->Value(QStringLiteral("DrugID")));
                EXPECT_EQ(newID.size(), 32);
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Fa-f]{32}$")).match(newID).hasMatch()) << newID.toStdString();
                EXPECT_NE(newID, originalID);
                EXPECT_EQ(db().SQLSelect(QStringLiteral("SELECT DrugID from Drugs WHERE DrugID = ?"), {newID})->RecordCount(), 1);
                EXPECT_EQ(added->Value(QStringLiteral("DateTime")), AppConstants::GetSQLDateTimeString());
                EXPECT_EQ(added->Value(QStringLiteral("MaximumConcentration")), 2.25);
                EXPECT_EQ(added->Value(QStringLiteral("MaximumDose")), 1.125);
                EXPECT_EQ(added->Value(QStringLiteral("StartingDose")), 0.0625);
                EXPECT_EQ(added->Value(QStringLiteral("CommerciallyAvailable")), 0.5);
                EXPECT_EQ(added->Value(QStringLiteral("Info")), QStringLiteral("as stored"));
                for (int row = 0; row < 8; ++row) {
                    EXPECT_EQ(w->DrugPopupMenu(row)->count(), popupRows + 1) << row;
                    // The menu had popupRows entries, numbered from 0, so the index popupRows is
                    // the new last one.
                    EXPECT_EQ(w->DrugPopupMenu(row)->itemText(popupRows), drug) << row;
                }
                // A renamed drug keeps its new name, identifier and values.
                if (const RecordPtr renamed = DrugRow(QStringLiteral("DrugID"), originalID)) {
                    EXPECT_EQ(renamed->Value(QStringLiteral("Name")), drug + QStringLiteral(" (old)"));
                    EXPECT_EQ(renamed->Value(QStringLiteral("StartingDose")), 9.0);
                    EXPECT_EQ(renamed->Value(QStringLiteral("CommerciallyAvailable")), 99.0);
                }
            } else {
                EXPECT_EQ(StoredDrugs(), drugsBefore);
                EXPECT_EQ(w->DrugPopupMenu(0)->count(), popupRows);
                // The original drug is still there under its own identifier, so it wasn't removed
                // and added again, which the unchanged count alone wouldn't show.
                EXPECT_TRUE(DrugRow(QStringLiteral("DrugID"), originalID));
            }
            if (c.addedBack) {
                EXPECT_EQ(w->DrugPopupMenu(2)->Text(), drug);
            } else {
                // The library's own spelling is shown.
                EXPECT_EQ(w->DrugPopupMenu(2)->Text().compare(drug, Qt::CaseInsensitive), 0);
                EXPECT_EQ(w->DrugPopupMenu(2)->Text(),
                          FieldValue::Text(DrugRow(QStringLiteral("DrugID"), originalID)->Value(QStringLiteral("Name"))));
            }
            // Both rows take the drug from one library entry, so they show the same spelling.
            EXPECT_EQ(w->DrugPopupMenu(5)->Text(), w->DrugPopupMenu(2)->Text());

            // Saved again, the combination keeps the values it had.
            if (load != Import) {
                // The library may now say 9 for the starting dose, but the save writes the
                // window's 0.0625. Saving again doesn't bring the library's newer values into an
                // old combination.
                ASSERT_EQ(helper().SaveMedicationCombination(*w), Updated);
                const RecordPtr row = StoredRow(id);
                for (const QString& i : {QStringLiteral("2"), QStringLiteral("5")}) {
                    EXPECT_EQ(row->Value("DrugStartingDose" + i), 0.0625);
                    EXPECT_EQ(row->Value("DrugCommerciallyAvailable" + i), 0.5);
                    EXPECT_EQ(row->Value("DrugMaximumDose" + i), 1.125);
                    EXPECT_EQ(row->Value("DrugMaximumConcentration" + i), 2.25);
                    EXPECT_EQ(row->Value("DrugInfo" + i), QStringLiteral("as stored"));
                }
            }
        }
    }
}

// A load whose drug the library lacks and cannot take (a trigger refuses
// it) changes nothing: the window keeps the combination it showed, never the
// chosen one's identity over half-loaded rows, and nothing is stored.
TEST_F(MedicationCombinationTest, AnOpenWhoseDrugCannotBeAddedLeavesTheWindowAsItWas)
{
    AddDrug(QStringLiteral("Baclofen"), 1.0, 0.1, 2.0);
    Choose(0, QStringLiteral("Baclofen"));
    const QString id = SaveNew(QStringLiteral("With baclofen"), QStringLiteral("i"));
    const RecordDictionary stored = *StoredRow(id);
    Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Baclofen'"));
    // The trigger refuses new drugs alone, so combinations can still be saved at the end of the
    // test while it is in place.
    Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Drugs BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    responder->ThenPress(QStringLiteral("OK"));  // row 0 is emptied
    w->SetDrugPopupMenu();
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileNew();
    // Fills the window with another combination first. In an empty window a load that stopped
    // halfway would be harder to tell from one that never began.
    EnterCombination();
    // Taken after the drug was deleted and the menus refilled, so every difference from here on
    // comes from the failed open.
    const QStringList before = WholeWindow();
    const std::int32_t drugs = StoredDrugs();

    ThenPick(QStringLiteral("With baclofen"));
    EXPECT_EQ(helper().OpenMedicationCombination(*w), QStringLiteral("Error. Medication combination not opened"));
    EXPECT_EQ(WholeWindow(), before);
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    EXPECT_TRUE(w->CurrentMedicationCombinationID.isEmpty());
    // A failed load has to reset these two as well as a successful one does, or the window would
    // no longer accept drugs or work out a rate.
    EXPECT_TRUE(w->allowDrugToBeSelected);
    EXPECT_FALSE(w->SuppressCalculations);
    EXPECT_EQ(StoredDrugs(), drugs);
    EXPECT_EQ(*StoredRow(id), stored);
    EXPECT_EQ(StoredCombinations(), 1);
    // The window works as before, and a Save asks for a name.
    Choose(0, QStringLiteral("Morphine"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("1"));
    Type(w->ConcentrationTextField(0), QStringLiteral("4"));
    // 1 / 4 = 0.25: the calculation really runs again, which the flags alone wouldn't prove.
    EXPECT_EQ(w->RateTextField()->text(), u"0.2500");
    // A new identifier shows that the window hadn't quietly taken on that of the combination it
    // failed to open; in that case this save would have written over it.
    EXPECT_NE(SaveNew(QStringLiteral("Other"), QStringLiteral("i")), id);
    EXPECT_EQ(StoredCombinations(), 2);
    EXPECT_EQ(*StoredRow(id), stored);
}

TEST_F(MedicationCombinationTest, ARevertThatFailsSaysSoAndKeepsTheEdits)
{
    AddDrug(QStringLiteral("Baclofen"), 1.0, 0.1, 2.0);
    Choose(0, QStringLiteral("Baclofen"));
    const QString id = SaveNew(QStringLiteral("With baclofen"), QStringLiteral("i"));
    const RecordDictionary stored = *StoredRow(id);
    Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Baclofen'"));
    Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Drugs BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    responder->ThenPress(QStringLiteral("OK"));  // row 0 is emptied
    w->SetDrugPopupMenu();
    // The edits use a drug that the library has, so the stored drug, which it lacks, comes in
    // through the revert alone.
    Choose(0, QStringLiteral("Morphine"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("0.5"));
    Type(w->ConcentrationTextField(0), QStringLiteral("10"));
    const QStringList before = WholeWindow();
    const std::int32_t drugs = StoredDrugs();

    // Two answers: one for the question and one for the message that reports the failure.
    ThenRevertQuestion(true);
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileReverttoSaved();
    // The list covers every message since the test began, in order. The name sheet of the first
    // save and the report of the removed drug therefore stand before the two that belong to the
    // revert.
    EXPECT_EQ(responder->SeenMessages(),
              QStringList({QStringLiteral("Save medication combination as..."),
                           QStringLiteral("These drugs are no longer in the drug library and have been removed from "
                                          "their rows:\nRow 0: Baclofen"),
                           QStringLiteral("Revert to saved?"), QStringLiteral("Error. Medication combination not reverted")}));
    EXPECT_EQ(WholeWindow(), before) << "the edits stay, under the stored combination's own identity";
    EXPECT_EQ(w->windowTitle(), u"With baclofen");
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
    // The flag stays up, since the edits differ from the stored row and are still unsaved.
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    EXPECT_TRUE(w->allowDrugToBeSelected);
    EXPECT_FALSE(w->SuppressCalculations);
    EXPECT_EQ(StoredCombinations(), 1) << "the stored combination stays";
    EXPECT_EQ(*StoredRow(id), stored);
    EXPECT_EQ(StoredDrugs(), drugs);
    EXPECT_FALSE(DrugRow(QStringLiteral("Name"), QStringLiteral("Baclofen")));

    // Once the library takes the drug again, the same Revert brings the
    // stored combination back.
    Execute(QStringLiteral("DROP TRIGGER refuse"));
    ThenRevertQuestion(true);
    // One answer is enough this time, as a revert that succeeds opens no message.
    w->DoMenuFileReverttoSaved();
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Baclofen");
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    EXPECT_EQ(*StoredRow(id), stored);
    EXPECT_TRUE(DrugRow(QStringLiteral("Name"), QStringLiteral("Baclofen")));
}

TEST_F(MedicationCombinationTest, RevertIsOnlyForACombinationWithAStoredRowAndCancelKeepsEdits)
{
    // No answer is queued, and the list of seen windows has to stay empty: a combination that was
    // never saved has no row to go back to.
    w->DoMenuFileReverttoSaved();  // nothing to revert to: no question
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
    EnterCombination();
    const QString id = SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    const RecordPtr stored = w->CurrentMedicationCombinationDictionary;
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    const QStringList edited = Screen();
    ThenRevertQuestion(false);
    w->DoMenuFileReverttoSaved();
    EXPECT_EQ(responder->SeenMessages().last(), u"Revert to saved?");
    // Still reads "3" as typed. A load would have shown it with four decimals, so this also tells
    // that the field wasn't written to.
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"3");
    EXPECT_EQ(Screen(), edited);
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    EXPECT_EQ(w->windowTitle(), u"Standard");
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
    EXPECT_EQ(w->CurrentMedicationCombinationDictionary, stored);
}

// Two combinations share a name, so deleting by name would remove both. The test deletes the one
// that isn't open first and the open one second, because the window has to react to the second
// alone.
TEST_F(MedicationCombinationTest, DeletingByNameAndTheOpenCombination)
{
    EnterCombination();
    const QString first = SaveNew(QStringLiteral("Same name"), QStringLiteral("one"));
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileNew();
    EnterCombination();
    const QString second = SaveNew(QStringLiteral("Same name"), QStringLiteral("two"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));

    // Cancel deletes nothing.
    responder->Then([](QDialog& sheet) {
        EXPECT_EQ(sheet.findChild<QPushButton*>(QStringLiteral("ActionButton"))->text(), u"Delete");
        ScriptedDialogResponder::Press(sheet, QStringLiteral("CancelButton"));
    });
    EXPECT_EQ(helper().DeleteMedicationCombination(*w), QString());
    EXPECT_EQ(StoredCombinations(), 2);

    // Another combination: the window keeps its unsaved changes.
    responder->ThenChooseRowShowing(QStringLiteral("one"), 2, QStringLiteral("ActionButton"));
    EXPECT_EQ(helper().DeleteMedicationCombination(*w), Deleted);
    EXPECT_EQ(responder->SeenMessages().last(), u"Delete medication combination...");
    EXPECT_FALSE(StoredRow(first));
    EXPECT_TRUE(StoredRow(second)) << "deleted by identifier, not by name";
    EXPECT_EQ(w->CurrentMedicationCombinationID, second);
    // The dose of 3 typed before is still unsaved and mustn't be lost because some other
    // combination was deleted.
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);

    // The open one: the window becomes a new combination.
    ThenPick(QStringLiteral("Same name"));
    // The menu command shows the result in a message after the pick sheet, so it needs one answer
    // more than the direct call above.
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileDelete();
    EXPECT_EQ(responder->SeenMessages().last(), Deleted);
    EXPECT_EQ(StoredCombinations(), 0);
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    EXPECT_TRUE(w->CurrentMedicationCombinationID.isEmpty());
    EXPECT_TRUE(w->CurrentMedicationCombinationGroupBox()->isHidden());
    // The emptied window counts as unchanged, so nothing is left in it that would need saving.
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    EXPECT_TRUE(w->NoDrugsSelected());
}

// The window must not turn into a new combination before the delete has succeeded, or the user
// would lose sight of a row that still exists.
TEST_F(MedicationCombinationTest, ARefusedDeleteKeepsTheRow)
{
    EnterCombination();
    const QString id = SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON MedicationCombinations "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ThenPick(QStringLiteral("Standard"));
    EXPECT_EQ(helper().DeleteMedicationCombination(*w), QStringLiteral("Error. Medication combination not deleted"));
    EXPECT_TRUE(StoredRow(id));
    EXPECT_EQ(w->CurrentMedicationCombinationID, id);
}

// Differs from the current delete in what it leaves behind: title and name box are reset, but
// Morphine stays in row 0, where the current one empties the rows.
TEST_F(MedicationCombinationTest, TheOldDeleteLeavesTheDrugRows)
{
    EnterCombination();
    SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    ThenPick(QStringLiteral("Standard"));
    EXPECT_EQ(helper().DeleteMedicationCombinationOLD(*w), Deleted);
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    EXPECT_TRUE(w->CurrentMedicationCombinationGroupBox()->isHidden());
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Morphine");
    EXPECT_EQ(helper().ShareEmailMedicationCombinationNOTUSED(*w), QString());
}

// Cancelling the pick sheet has to end the command at once. For the export this means that the
// file chooser is never reached, which the empty list of proposed names shows.
TEST_F(MedicationCombinationTest, CancellingAPickChangesNothing)
{
    EnterCombination();
    SaveNew(QStringLiteral("Standard"), QStringLiteral("i"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
    const QStringList before = Screen();
    responder->ThenPress(QStringLiteral("CancelButton"));
    EXPECT_EQ(helper().OpenMedicationCombination(*w), QString());
    responder->ThenPress(QStringLiteral("CancelButton"));
    EXPECT_EQ(helper().ExportMedicationCombination(*w), QString());
    EXPECT_EQ(Screen(), before);
    EXPECT_TRUE(files->Proposed.isEmpty());
}

// Runs the commands through the menu instead of calling the helper. That depends on the active
// window and on the items being enabled, so the test needs a shown window and a running event
// loop.
TEST_F(MedicationCombinationTest, TheFileMenuReachesTheCommands)
{
    RunInEventLoop([&] {
        w->show();
        w->activateWindow();
        // An ASSERT inside the lambda ends the lambda and not the whole test; since everything
        // here is inside it, the rest is skipped all the same.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EnterCombination();
        // The items are brought up to date by hand after the entry, before their state is read or
        // a command is routed.
        app().EnableMenus(true);
        ASSERT_TRUE(FileSave()->isEnabled());
        ThenNameAndInfo(QStringLiteral("From the menu"), QStringLiteral("i"));
        responder->ThenPress(QStringLiteral("OK"));
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("FileSave")));
        EXPECT_EQ(responder->SeenMessages().last(), Saved);
        EXPECT_EQ(w->windowTitle(), u"From the menu");

        // The sheet and the message took the front, so the window is activated again before the
        // items are refreshed.
        Activate();
        app().EnableMenus(true);
        EXPECT_TRUE(FileOpen()->isEnabled());
        EXPECT_TRUE(FileDelete()->isEnabled());
        EXPECT_TRUE(FileExport()->isEnabled());
        // Cancelling each sheet is enough to show that the item reached its command: without a
        // sheet the queued answer would be left over for the next item.
        for (const char* item : {"FileOpen", "FileDelete", "FileExport"}) {
            Activate();
            responder->ThenPress(QStringLiteral("CancelButton"));
            EXPECT_TRUE(Menu::Instance().Route(QString::fromLatin1(item)));
        }
        Activate();
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("FileImport")));  // the chooser is cancelled
        // The import asks for a file without a pick sheet before it, so the count of the chooser's
        // calls is the sign that the command ran.
        EXPECT_EQ(files->OpenAsked, 1);
    });
}

}  // namespace
