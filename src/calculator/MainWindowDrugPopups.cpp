#include "calculator/MainWindow.h"

#include "base/AppConstants.h"
#include "widgets/PopupMenu.h"
#include "data/LineEnding.h"
#include "data/RecordHelpers.h"
#include "data/UserMessages.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseHelperClass.h"
#include "widgets/DoubleTextField.h"
#include "base/FieldValue.h"
#include "widgets/IntegerTextField.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

// The drug popups of the main window: filling them from the drug library,
// choosing a drug in a row and taking a row back to no drug.

void MainWindow::SetDrugPopupMenu()
{
    // The drugs the rows show, so that the combination outlives the refill.
    QStringList shown, shownIDs;
    for (int row = 0; row < NumberOfSelectableDrugs; ++row) {
        const bool has = RowHasDrug(row);
        shown.append(has ? DrugPopupMenu(row)->Text() : QString());
        shownIDs.append(has ? DrugPopupMenu(row)->Key() : QString());
    }

    allowDrugToBeSelected = false;
    const std::shared_ptr<DatabaseHelperClass> db = records_.DatabaseHelperIfMade();
    // At start the rows may have been read while the window was made.
    std::optional<DrugList> read = db ? db->TakeDrugNamesReadAhead(SelectDrugText()) : std::nullopt;
    if (!read && db) {
        read = DrugNameLists::Read(SelectDrugText(), [&db](const QString& statement, const SQLiteDatabase::TextRowReader& reader) {
            return db->SQLEachTextRow(statement, {}, reader);
        });
    }
    readNames_.reset();
    if (!read) {
        // The popups keep their rows and the rows their drugs: a library that
        // could not be read is never shown as an empty one.
        messages_.ShowMessage(AppConstants::WithReason(QStringLiteral("Error reading the drug library"),
                                                       db ? DatabaseFailure::Why(*db) : QString()));
        SetRowArraysToEightEntries();
        allowDrugToBeSelected = true;
        return;
    }

    const DrugList& drugs = *read;
    readNames_ = drugs.Names;
    NumberOfSelectableDrugs = 0;
    for (QWidget* control : controls_.value(QStringLiteral("DrugPopupMenu"))) {
        if (qobject_cast<PopupMenu*>(control)) ++NumberOfSelectableDrugs;
    }
    if (std::any_of(shown.cbegin(), shown.cend(), [](const QString& name) { return !name.isEmpty(); })) {
        RefillKeepingDrugs(drugs, shown, shownIDs);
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
    RememberShownDrugs();
}

void MainWindow::RememberShownDrugs()
{
    for (int row = 0; row < RowCount; ++row) RememberShownDrug(row);
}

void MainWindow::RememberShownDrug(int row)
{
    shownDrugs_[row] = {DrugPopupMenu(row)->Text(), DrugPopupMenu(row)->Key()};
}

void MainWindow::RefillKeepingDrugs(const DrugList& drugs, const QStringList& shown, const QStringList& shownIDs)
{
    const bool changed = CurrentMedicationCombinationChanged;
    DoseSliderDivider.resize(NumberOfSelectableDrugs);
    ConcentrationSliderDivider.resize(NumberOfSelectableDrugs);
    SuppressCalculations = true;

    // Each row takes its drug again with the library's limits, its dose and
    // row 0's concentration as they stand. Nothing is written into a field,
    // so nothing is computed until every row is back.
    QList<int> gone;
    QString unread;
    for (int row = 0; row < NumberOfSelectableDrugs; ++row) {
        PopupMenu* popup = DrugPopupMenu(row);
        const QSignalBlocker quiet(popup);
        SetOneDrugPopupMenu(popup, drugs);
        const QString name = shown.value(row);
        if (name.isEmpty()) continue;
        // The very drug the row held, found by its identifier: never another
        // drug of the same name or of the same letters in another case. One
        // renamed beyond letter case is gone, as a deleted one is. A row
        // without an identifier is found by name, the exact one first.
        const QString id = shownIDs.value(row);
        int index = id.isEmpty() ? popup->FindRow(name) : popup->findData(id);
        if (!id.isEmpty() && index > 0 && popup->itemText(index).compare(name, Qt::CaseInsensitive) != 0) index = -1;
        const DrugLookup found = index <= 0 ? DrugLookup::Gone : LoadDrugLimits(row, popup->itemText(index), id);
        if (found == DrugLookup::Gone) {
            gone.append(row);
            continue;
        }
        // A library that could not be read takes no drug away: the row keeps
        // its drug with the limits it held.
        if (found == DrugLookup::Failed && unread.isEmpty()) unread = DatabaseFailure::Why(records_.Database());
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
    RememberShownDrugs();
    if (!unread.isEmpty())
        messages_.ShowMessage(AppConstants::WithReason(QStringLiteral("Error reading the drug library"), unread));
    if (!removed.isEmpty()) {
        const QString lineEnd = lines_.LineEnd();
        messages_.ShowSheetMessage(
            QStringLiteral("These drugs are no longer in the drug library and have been removed from their rows:")
            + lineEnd + removed.join(lineEnd));
    }
}

std::optional<PackedTexts> MainWindow::LibraryDrugNames() const
{
    if (!readNames_) return std::nullopt;
    // After "<Select Drug>".
    PackedTexts names = *readNames_;
    names.Remove(0, 1);
    return names;
}

void MainWindow::SetOneDrugPopupMenu(PopupMenu* popup, const DrugList& drugs)
{
    popup->DeleteAllRows();
    popup->AddRows(drugs.Names, drugs.IDs);
    popup->SetListIndex(0);
}

MainWindow::DrugLookup MainWindow::LoadDrugLimits(int row, const QString& name, const QString& id)
{
    DatabaseHelperClass& db = records_.Database();
    // Of two drugs of one name, the one chosen, by its identifier where the
    // row has one; a drug renamed since the popups were filled is gone either way.
    const QString select = QStringLiteral("SELECT MaximumDose, StartingDose, MaximumConcentration, "
                                          "CommerciallyAvailable, Info from Drugs WHERE Name = ?");
    const auto rows = id.isEmpty() ? db.SQLSelect(select, {name})
                                   : db.SQLSelect(select + QStringLiteral(" AND DrugID = ?"), {name, id});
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
    // Whatever this change leads to, what the row shows at its end is what a
    // later choice that cannot be made goes back to.
    const auto remember = qScopeGuard([this, row] { RememberShownDrug(row); });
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

    PopupMenu* popup = DrugPopupMenu(row);
    const QString name = popup->Text();
    if (!IsSelectDrug(name)) {
        const DrugLookup found = LoadDrugLimits(row, name, popup->Key());
        if (found == DrugLookup::Failed) {
            // The library could not be read (another program holds it): the
            // choice is not made, and the row keeps the drug, dose and limits
            // it held, with the popup showing that drug again.
            const QString why = DatabaseFailure::Why(records_.Database());
            const ShownDrug& before = shownDrugs_[row];
            int back = before.Key.isEmpty() ? popup->FindRow(before.Text) : popup->findData(before.Key);
            if (back < 0) back = 0;
            {
                const QSignalBlocker quiet(popup);
                popup->SetListIndex(back);
            }
            messages_.ShowSheetMessage(
                AppConstants::WithReason(QStringLiteral("Error with getting drug.  The row has been left as it was"), why));
            return;
        }
        if (found == DrugLookup::Gone) {
            // Renamed or deleted in the library since the popups were filled:
            // the row must not show this name over the limits of the drug it
            // held before.
            messages_.ShowSheetMessage(
                QStringLiteral("The drug selected is no longer in the drug library and has been removed from the row"));
            popup->SetListIndex(0);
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
