#include "calculator/MainWindow.h"

#include "app/PopupMenu.h"
#include "app/WindowServices.h"
#include "database/DatabaseHelperClass.h"
#include "database/DoubleTextField.h"
#include "database/FieldValue.h"
#include "database/IntegerTextField.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

// The drug popups of the main window: filling them from the drug library,
// choosing a drug in a row and taking a row back to no drug.

void MainWindow::SetDrugPopupMenu()
{
    // The drugs the rows show, so that the combination outlives the refill.
    QStringList shown;
    for (int row = 0; row < NumberOfSelectableDrugs; ++row)
        shown.append(RowHasDrug(row) ? DrugPopupMenu(row)->Text() : QString());

    DrugList drugs;
    allowDrugToBeSelected = false;
    const std::shared_ptr<DatabaseHelperClass> db = WindowServices::Current().DatabaseHelperIfMade();
    const auto rows = db ? db->SQLSelect(QStringLiteral("SELECT DrugID, Name from Drugs ORDER by Name")) : nullptr;
    if (!rows) {
        // The popups keep their rows; the window stays usable.
        WindowServices::Current().ShowMessage(QStringLiteral("Error reading the drug library"));
        SetRowArraysToEightEntries();
        allowDrugToBeSelected = true;
        return;
    }
    for (; !rows->AtEnd(); rows->MoveNext())
        drugs.append({FieldValue::Text(rows->IdxField(1)), FieldValue::Text(rows->IdxField(2))});

    NumberOfSelectableDrugs = 0;
    for (QWidget* control : controls_.value(QStringLiteral("DrugPopupMenu"))) {
        if (qobject_cast<PopupMenu*>(control)) ++NumberOfSelectableDrugs;
    }
    if (std::any_of(shown.cbegin(), shown.cend(), [](const QString& name) { return !name.isEmpty(); })) {
        RefillKeepingDrugs(drugs, shown);
        return;
    }

    const QString refillWithout = RefillIntervalWithoutPTM()->text();
    const QString refillWith = RefillIntervalWithPTM()->text();
    for (int row = 0; row < NumberOfSelectableDrugs; ++row) SetOneDrugPopupMenu(DrugPopupMenu(row), drugs);
    DoseSliderDivider.resize(NumberOfSelectableDrugs);
    ConcentrationSliderDivider.resize(NumberOfSelectableDrugs);
    // Emptying the rows one by one computes with the rate of an empty row 0
    // while later rows still have drugs, a reservoir over no rate. With no
    // drug chosen, the intervals keep what they showed before the refill.
    if (NoDrugsSelected()) {
        const bool suppressed = SuppressCalculations;
        SuppressCalculations = true;
        RefillIntervalWithoutPTM()->setText(refillWithout);
        RefillIntervalWithPTM()->setText(refillWith);
        SuppressCalculations = suppressed;
    }
    allowDrugToBeSelected = true;
}

void MainWindow::RefillKeepingDrugs(const DrugList& drugs, const QStringList& shown)
{
    const bool changed = CurrentMedicationCombinationChanged;
    DoseSliderDivider.resize(NumberOfSelectableDrugs);
    ConcentrationSliderDivider.resize(NumberOfSelectableDrugs);
    SuppressCalculations = true;

    // Each row takes its drug again with the library's limits, its dose and
    // row 0's concentration as they stand. Nothing is written into a field,
    // so nothing is computed until every row is back.
    QList<int> gone;
    for (int row = 0; row < NumberOfSelectableDrugs; ++row) {
        PopupMenu* popup = DrugPopupMenu(row);
        const QSignalBlocker quiet(popup);
        SetOneDrugPopupMenu(popup, drugs);
        const QString name = shown.value(row);
        if (name.isEmpty()) continue;
        // The very drug the row held: "morphine" never becomes "Morphine".
        // Letter case is ignored only when no drug has the exact name, and
        // then the library's spelling is the one looked up and shown.
        const int index = popup->FindRow(name);
        if (index <= 0 || LoadDrugLimits(row, popup->itemText(index)) != DrugLookup::Found) {
            gone.append(row);
            continue;
        }
        popup->SetListIndex(index);
        DoSliderUpdateParameters(row);
        CopyFromDesiredDoseFieldToSlider(row);
        if (row == 0) CopyFromConcentrationFieldToSlider(0);
        EnableDrugControl(true, row);
    }

    // A drug no longer in the library leaves its row as choosing
    // "<Select Drug>" would.
    QStringList removed;
    for (int row : gone) {
        // Its field handlers compute as they clear it (and lift the flag);
        // held again, the slider's reset writes nothing into the field.
        SuppressCalculations = true;
        ClearDrugRow(row);
        removed.append(QStringLiteral("Row %1: %2").arg(row).arg(shown.value(row)));
    }
    allowDrugToBeSelected = true;
    SuppressCalculations = false;
    CalculateDrugValues();
    // The sliders moved under the refill; the combination changed only where
    // a row lost its drug.
    CurrentMedicationCombinationChanged = changed || !gone.isEmpty();
    if (!removed.isEmpty()) {
        const QString lineEnd = WindowServices::Current().LineEnd();
        WindowServices::Current().ShowSheetMessage(
            QStringLiteral("These drugs are no longer in the drug library and have been removed from their rows:")
            + lineEnd + removed.join(lineEnd));
    }
}

void MainWindow::SetOneDrugPopupMenu(PopupMenu* popup, const DrugList& drugs)
{
    popup->DeleteAllRows();
    popup->AddRow(SelectDrugText());
    for (const auto& drug : drugs) popup->AddRow(drug.second);
    popup->SetListIndex(0);
}

MainWindow::DrugLookup MainWindow::LoadDrugLimits(int row, const QString& name)
{
    DatabaseHelperClass& db = WindowServices::Current().Database();
    const auto rows = db.SQLSelect(
        QStringLiteral("SELECT MaximumDose, StartingDose, MaximumConcentration, CommerciallyAvailable, Info "
                       "from Drugs WHERE Name = ?"),
        {name});
    if (db.GetDatabaseError() || !rows) return DrugLookup::Failed;
    if (rows->AtEnd()) return DrugLookup::Gone;
    DrugMaximumDose[row] = FieldValue::Double(rows->IdxField(1));
    DrugStartingDose[row] = FieldValue::Double(rows->IdxField(2));
    DrugMaximumConcentration[row] = FieldValue::Double(rows->IdxField(3));
    DrugCommerciallyAvailable[row] = FieldValue::Double(rows->IdxField(4));
    DrugInfo[row] = FieldValue::Text(rows->IdxField(5));
    return DrugLookup::Found;
}

void MainWindow::DoPopupDrugSelected(int row)
{
    // A dependent drug needs the independent one first.
    if (row > 0 && !RowHasDrug(0)) {
        DrugPopupMenu(row)->SetListIndex(0);
        SuppressCopyFromFieldToSlider = true;
        SuppressCalculations = true;
        DesiredDoseSlider(row)->setValue(0);
        DesiredDoseTextField(row)->setText(QStringLiteral("0"));
        ConcentrationTextField(row)->setText(QStringLiteral("0"));
        ActualDailyDoseTextField(row)->setText(QStringLiteral("0"));
        DesiredDoseInfoLabel(row)->setText(QStringLiteral("Info: "));
        SuppressCopyFromFieldToSlider = false;
        SuppressCalculations = false;
        return;
    }
    if (!allowDrugToBeSelected) return;

    const QString name = DrugPopupMenu(row)->Text();
    if (!IsSelectDrug(name)) {
        const DrugLookup found = LoadDrugLimits(row, name);
        if (found != DrugLookup::Found) {
            // Unreadable, or renamed or deleted in the library since the
            // popups were filled: the row must not show this name over the
            // limits of the drug it held before. Only a drug that is really
            // gone is reported as gone.
            WindowServices::Current().ShowSheetMessage(
                found == DrugLookup::Failed
                    ? QStringLiteral("Error with getting drug.  The drug selected has been removed from the row")
                    : QStringLiteral("The drug selected is no longer in the drug library and has been removed from the row"));
            DrugPopupMenu(row)->SetListIndex(0);
            return;
        }
        DoSliderUpdateParameters(row);
        DesiredDoseTextField(row)->setValue(DrugStartingDose[row]);
        EnableDrugControl(true, row);
    } else {
        ClearDrugRow(row);
    }
    CurrentMedicationCombinationChanged = true;
}

void MainWindow::ClearDrugRow(int row)
{
    DrugMaximumDose[row] = 0;
    DrugStartingDose[row] = 0;
    DrugMaximumConcentration[row] = 0;
    DrugCommerciallyAvailable[row] = 0;
    DrugInfo[row].clear();
    DesiredDoseSlider(row)->setValue(0);
    DesiredDoseInfoLabel(row)->setText(QStringLiteral("Info: "));
    DesiredDoseTextField(row)->setText(QStringLiteral("0"));
    if (row == 0) {
        ConcentrationSlider(0)->setValue(0);
        ConcentrationInfoLabel()->setText(QStringLiteral("Info: "));
        RateTextField()->setEnabled(false);
        RateTextField()->setText(QStringLiteral("0"));
    }
    ConcentrationTextField(row)->setText(QStringLiteral("0"));
    ActualDailyDoseTextField(row)->setText(QStringLiteral("0"));
    EnableDrugControl(false, row);
}

void MainWindow::EnableDrugControl(bool enable, int row)
{
    DesiredDoseSlider(row)->setEnabled(enable);
    DesiredDoseTextField(row)->setEnabled(enable);
    DesiredDoseInfoLabel(row)->setEnabled(enable);
    if (row == 0) ConcentrationSlider(0)->setEnabled(enable);
    ConcentrationTextField(row)->setEnabled(enable);
    if (row == 0) ConcentrationInfoLabel()->setEnabled(enable);
    ActualDailyDoseTextField(row)->setEnabled(enable);
}
