/*
 * Calls the main window's combination methods directly, on records built in memory, and reads back
 * the title, identifier, record, fields, box and changed flag they leave. The Show...Combination
 * methods change which combination is open, while LoadRows fills the eight drug rows through a
 * callback that sets one row at a time with ShowDrugInRow. Tests of a change of identity first
 * give the window other texts or a stored record, so that anything a method failed to replace
 * would still be visible. Two window-wide switches matter during a load: allowDrugToBeSelected is
 * false and SuppressCalculations true until the rows are done, and both must be back afterwards,
 * whether the load succeeded or not.
 */
#include "calculator/CalculatorFixture.h"
#include "support/ShownText.h"

#include <QGroupBox>
#include <QLineEdit>
#include <memory>

// The window owns the open combination: each of its methods sets title,
// identifier, stored record, name and information fields, box and changed
// flag as one act, the flag last, whatever the fields' handlers set first.

namespace {

const QString Unsaved = QStringLiteral("Unsaved Medication Combination");
const QString StoredID = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

// Supplies the stored records, row values and edits the tests start from, and short readers for
// the box and its two fields. The window itself, w, and the Choose and Type helpers come from
// CalculatorFixture.
class OpenCombinationTest : public CalculatorFixture {
protected:
    // Builds a record without storing it in the database. The shared pointer is returned so that a
    // test can keep it and later compare it with the one the window holds.
    static RecordPtr Row(const QString& id, const QString& name, const QString& info)
    {
        auto row = std::make_shared<RecordDictionary>();
        row->SetValue(QStringLiteral("DateTime"), QStringLiteral("2026-01-02 03:04:05"));
        row->SetValue(QStringLiteral("MedicationCombinationID"), id);
        row->SetValue(QStringLiteral("Name"), name);
        row->SetValue(QStringLiteral("Info"), info);
        return row;
    }
    // A changed combination with texts of its own in the two fields.
    void EditSomething()
    {
        Choose(0, QStringLiteral("Morphine"));
        Type(w->CurrentMedicationCombinationNameField(), QStringLiteral("typed name"));
        Type(w->CurrentMedicationCombinationInfoField(), QStringLiteral("typed info"));
        // The flag must be set here, or a later check that a method cleared it would prove
        // nothing.
        ASSERT_TRUE(w->CurrentMedicationCombinationChanged);
    }
    // Asks whether the box itself was hidden, not whether it is on screen, so the answer does not
    // depend on the window being shown.
    bool BoxShown() const { return !w->CurrentMedicationCombinationGroupBox()->isHidden(); }
    QString NameField() const { return w->CurrentMedicationCombinationNameField()->text(); }
    QString InfoField() const { return w->CurrentMedicationCombinationInfoField()->text(); }

    // Rows a load puts in: Morphine fixing the rate, Clonidine in row 2, with
    // drug values unlike the library's.
    static MainWindow::CombinationRows Rows()
    {
        MainWindow::CombinationRows rows;
        for (int row = 0; row < 8; ++row) {
            const bool drug = row == 0 || row == 2;
            // Adding the row number makes each value belong to one row: the maximum dose is 30 in
            // row 0 and 32 in row 2. A load that swapped rows or took the library's values would
            // then give a different number.
            rows.DrugMaximumDose.append(drug ? 30.0 + row : 0.0);
            rows.DrugStartingDose.append(drug ? 0.5 + row : 0.0);
            rows.DrugMaximumConcentration.append(drug ? 40.0 + row : 0.0);
            rows.DrugCommerciallyAvailable.append(drug ? 10.0 + row : 0.0);
            rows.DrugInfo.append(drug ? QStringLiteral("stored info %1").arg(row) : QString());
            rows.DrugDose.append(row == 0 ? 2.5 : row == 2 ? 0.15 : 0.0);
        }
        // Only row 0 has a concentration, so with its dose it fixes the rate, and row 2's
        // concentration has to be calculated from that rate.
        rows.DrugConcentration0 = 10;
        rows.Name = QStringLiteral("Loaded");
        rows.Info = QStringLiteral("loaded info");
        return rows;
    }
    // The drug each row of Rows() belongs to. Rows without one get the placeholder text, which
    // ShowDrugInRow accepts like a name.
    static QString StoredDrug(int row)
    {
        return row == 0 ? QStringLiteral("Morphine") : row == 2 ? QStringLiteral("Clonidine") : MainWindow::SelectDrugText();
    }
};

TEST_F(OpenCombinationTest, AStoredCombinationTakesItsRowWhole)
{
    EditSomething();
    const RecordPtr stored = Row(StoredID, QStringLiteral("Stored"), QStringLiteral("stored info"));
    w->ShowStoredCombination(stored);
    EXPECT_EQ(w->windowTitle(), u"Stored");
    EXPECT_EQ(w->CurrentMedicationCombinationID, StoredID);
    // Compares pointers, so a copy with equal values would fail.
    EXPECT_EQ(w->CurrentMedicationCombinationDictionary, stored) << "the very record, kept for Revert to Saved";
    EXPECT_EQ(NameField(), u"Stored");
    EXPECT_EQ(InfoField(), u"stored info");
    EXPECT_TRUE(BoxShown());
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged) << "cleared after the fields' handlers marked it";
}

// Texts longer than the box's fields show their start, as a user reads a
// name, and the whole text in the tooltip.
TEST_F(OpenCombinationTest, AStoredCombinationsLongTextsShowTheirStartWithTheWholeTextInTheTooltip)
{
    EditSomething();
    const QString name = QStringLiteral("Morphine 25 mg with clonidine 150 mcg, patient 12");
    const QString info = QStringLiteral("Refilled every 30 days; bolus of 10 % daily dose at most every 4 hours, "
                                        "reviewed with the patient's physician");
    w->ShowStoredCombination(Row(StoredID, name, info));
    for (QLineEdit* field : {w->CurrentMedicationCombinationNameField(), w->CurrentMedicationCombinationInfoField()}) {
        const QString text = field->text();
        const QString shown = ShownText(*field);
        SCOPED_TRACE(field->objectName().toStdString() + " shows \"" + shown.toStdString() + "\"");
        // Guards the checks below: a text that fitted whole would pass them without showing which
        // end is kept.
        ASSERT_NE(shown, text) << "the text is longer than its field";
        // The length is checked because every text starts with an empty one.
        EXPECT_TRUE(shown.size() > 3 && text.startsWith(shown));
        EXPECT_EQ(field->toolTip(), text);
    }
    EXPECT_TRUE(ShownText(*w->CurrentMedicationCombinationNameField()).startsWith(QStringLiteral("Morphine 25")));

    // Short texts that fit must also remove the tooltips the long ones left behind.
    w->ShowStoredCombination(Row(StoredID, QStringLiteral("Stored"), QStringLiteral("stored info")));
    EXPECT_EQ(w->CurrentMedicationCombinationNameField()->toolTip(), QString());
    EXPECT_EQ(w->CurrentMedicationCombinationInfoField()->toolTip(), QString());
}

TEST_F(OpenCombinationTest, AnUpdatedCombinationIsTitledByItsNameField)
{
    // Name field, old title and reread row carry three different names (After, Before, Row name),
    // so the title checked below shows which of them was used.
    w->ShowStoredCombination(Row(StoredID, QStringLiteral("Before"), QStringLiteral("info")));
    Type(w->CurrentMedicationCombinationNameField(), QStringLiteral("After"));
    ASSERT_TRUE(w->CurrentMedicationCombinationChanged);
    // The title is the field's text; the fields are not rewritten from the row.
    const RecordPtr reread = Row(StoredID, QStringLiteral("Row name"), QStringLiteral("row info"));
    w->ShowUpdatedCombination(reread);
    EXPECT_EQ(w->windowTitle(), u"After");
    EXPECT_EQ(w->CurrentMedicationCombinationID, StoredID);
    EXPECT_EQ(w->CurrentMedicationCombinationDictionary, reread);
    EXPECT_EQ(NameField(), u"After");
    EXPECT_EQ(InfoField(), u"info");
    EXPECT_TRUE(BoxShown());
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);

    // An emptied name field leaves the title empty; the fields stay as typed.
    Type(w->CurrentMedicationCombinationNameField(), QString());
    // With the field empty the title must not fall back to the earlier "After".
    w->ShowUpdatedCombination(Row(StoredID, QString(), QStringLiteral("info")));
    EXPECT_EQ(w->windowTitle(), QString());
    EXPECT_EQ(w->CurrentMedicationCombinationID, StoredID);
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
}

TEST_F(OpenCombinationTest, AnUnsavedCombinationLosesItsRowAndKeepsItsFields)
{
    // Each pass starts from a stored combination, whose flag is clear, so the first pass shows the
    // flag being set and the second shows it staying clear.
    for (const bool changed : {true, false}) {
        w->ShowStoredCombination(Row(StoredID, QStringLiteral("Stored"), QStringLiteral("stored info")));
        w->ShowUnsavedCombination(changed);
        EXPECT_EQ(w->windowTitle(), Unsaved);
        EXPECT_TRUE(w->CurrentMedicationCombinationID.isEmpty());
        EXPECT_FALSE(w->CurrentMedicationCombinationDictionary);
        EXPECT_EQ(NameField(), u"Stored");
        EXPECT_EQ(InfoField(), u"stored info");
        EXPECT_TRUE(BoxShown());
        EXPECT_EQ(w->CurrentMedicationCombinationChanged, changed);
    }
}

TEST_F(OpenCombinationTest, ANewCombinationHasNothingOfTheOldOne)
{
    EditSomething();
    w->ShowStoredCombination(Row(StoredID, QStringLiteral("Stored"), QStringLiteral("stored info")));
    // Marks the combination changed again after ShowStoredCombination cleared the flag, so that
    // ShowNewCombination has something to clear.
    Type(w->CurrentMedicationCombinationInfoField(), QStringLiteral("edited"));
    w->ShowNewCombination();
    EXPECT_EQ(w->windowTitle(), Unsaved);
    EXPECT_TRUE(w->CurrentMedicationCombinationID.isEmpty());
    EXPECT_FALSE(w->CurrentMedicationCombinationDictionary);
    EXPECT_TRUE(NameField().isEmpty());
    EXPECT_TRUE(InfoField().isEmpty());
    EXPECT_FALSE(BoxShown());
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Morphine") << "the rows are MakeNewMedicationCombination's to clear";
}

TEST_F(OpenCombinationTest, LoadingRowsHoldsTheDrugHandlingUntilEveryRowIsSet)
{
    EditSomething();
    w->ShowStoredCombination(Row(StoredID, QStringLiteral("Stored"), QStringLiteral("stored info")));
    QList<int> asked;
    // The callback is called once for each row, in order, and its result tells LoadRows whether
    // the row could be set. The checks inside it see the window in the middle of the load.
    const bool loaded = w->LoadRows(Rows(), [&](int row) {
        asked.append(row);
        EXPECT_FALSE(w->allowDrugToBeSelected) << row;
        EXPECT_TRUE(w->SuppressCalculations) << row;
        // The stored values are in place before any popup is set.
        EXPECT_EQ(w->DrugMaximumDose.value(2), 32.0) << row;
        return w->ShowDrugInRow(row, StoredDrug(row));
    });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(asked, QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(w->allowDrugToBeSelected);
    EXPECT_FALSE(w->SuppressCalculations);

    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(w->DrugPopupMenu(row)->Text(), StoredDrug(row)) << row;
        EXPECT_EQ(w->DesiredDoseTextField(row)->isEnabled(), row == 0 || row == 2) << row;
        // The stored values, never the library's.
        EXPECT_EQ(w->DrugMaximumDose.value(row), Rows().DrugMaximumDose.value(row)) << row;
        // Rows() builds the same values at every call, so a fresh copy serves as the expected one.
        EXPECT_EQ(w->DrugStartingDose.value(row), Rows().DrugStartingDose.value(row)) << row;
        EXPECT_EQ(w->DrugMaximumConcentration.value(row), Rows().DrugMaximumConcentration.value(row)) << row;
        EXPECT_EQ(w->DrugCommerciallyAvailable.value(row), Rows().DrugCommerciallyAvailable.value(row)) << row;
        EXPECT_EQ(w->DrugInfo.value(row), Rows().DrugInfo.value(row)) << row;
    }
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"2.5000");
    EXPECT_EQ(w->DesiredDoseTextField(2)->text(), u"0.1500");
    EXPECT_EQ(w->ConcentrationTextField(0)->text(), u"10.0000");
    // Recalculated from the complete set: 2.5 mg/day at 10 mg/ml.
    EXPECT_EQ(w->RateTextField()->text(), u"0.2500");
    // Row 2's dose of 0.15 divided by the rate of 0.25 gives 0.6.
    EXPECT_EQ(w->ConcentrationTextField(2)->text(), u"0.6000");

    // A load leaves the identity to its caller: open and revert keep it.
    EXPECT_EQ(w->windowTitle(), u"Stored");
    EXPECT_EQ(w->CurrentMedicationCombinationID, StoredID);
    EXPECT_EQ(NameField(), u"Loaded");
    EXPECT_EQ(InfoField(), u"loaded info");
    EXPECT_TRUE(BoxShown());
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
}

TEST_F(OpenCombinationTest, ARowThatCannotBeSetLeavesANewCombination)
{
    w->ShowStoredCombination(Row(StoredID, QStringLiteral("Stored"), QStringLiteral("stored info")));
    // Row 0 gets Morphine and row 1 the placeholder; row 2 fails before ShowDrugInRow is called.
    // The load thus stops with a drug already in place, which the last check requires to be gone.
    const bool loaded = w->LoadRows(Rows(), [&](int row) { return row < 2 && w->ShowDrugInRow(row, StoredDrug(row)); });
    EXPECT_FALSE(loaded);
    // A failed load must release both switches too, or later choices and calculations would stay
    // held.
    EXPECT_TRUE(w->allowDrugToBeSelected);
    EXPECT_FALSE(w->SuppressCalculations);
    EXPECT_EQ(w->windowTitle(), Unsaved) << "never the stored identity over half-loaded rows";
    EXPECT_TRUE(w->CurrentMedicationCombinationID.isEmpty());
    EXPECT_FALSE(w->CurrentMedicationCombinationDictionary);
    EXPECT_TRUE(NameField().isEmpty());
    EXPECT_FALSE(BoxShown());
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
    for (int row = 0; row < 8; ++row) EXPECT_TRUE(MainWindow::IsSelectDrug(w->DrugPopupMenu(row)->Text())) << row;
}

TEST_F(OpenCombinationTest, AStoredDrugIsFoundByNameAndOnceAddedInEveryRow)
{
    // As during a load: the choices load nothing from the library.
    w->allowDrugToBeSelected = false;
    // An unknown name is reported by the result and leaves the row on its placeholder.
    EXPECT_FALSE(w->ShowDrugInRow(0, QStringLiteral("Not A Drug")));
    EXPECT_TRUE(MainWindow::IsSelectDrug(w->DrugPopupMenu(0)->Text()));

    // The name is matched without regard to case, and the popup shows the spelling it lists, not
    // the one asked for.
    ASSERT_TRUE(w->ShowDrugInRow(0, QStringLiteral("MORPHINE")));
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Morphine");
    EXPECT_TRUE(w->DesiredDoseTextField(0)->isEnabled());
    // Setting the placeholder counts as success and disables the dose field, since the row no
    // longer has a drug.
    ASSERT_TRUE(w->ShowDrugInRow(0, MainWindow::SelectDrugText()));
    EXPECT_FALSE(w->DesiredDoseTextField(0)->isEnabled());

    // The old count is also the index of the first entry added after it, so the loop below checks
    // that the new drug stands last in each popup.
    const int before = w->DrugPopupMenu(5)->count();
    w->AddDrugToPopups(QStringLiteral("Not A Drug"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(w->DrugPopupMenu(row)->count(), before + 1) << row;
        EXPECT_EQ(w->DrugPopupMenu(row)->itemText(before), u"Not A Drug") << row;
    }
    EXPECT_TRUE(w->ListsDrug(QStringLiteral("Not A Drug")));
    ASSERT_TRUE(w->ShowDrugInRow(0, QStringLiteral("Not A Drug")));
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Not A Drug");
    EXPECT_TRUE(w->DesiredDoseTextField(0)->isEnabled());
    EXPECT_TRUE(w->ShowDrugInRow(4, QStringLiteral("Not A Drug"))) << "a later row finds it";
}

}  // namespace
