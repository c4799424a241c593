#include "calculator/MainWindow.h"

#include "base/AppConstants.h"
#include "base/NumberText.h"
#include "widgets/PopupMenu.h"
#include "data/LineEnding.h"
#include "data/RecordHelpers.h"
#include "data/UserMessages.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseHelperClass.h"
#include "base/FieldValue.h"
#include "widgets/IntegerTextField.h"
#include "base/PumpDescription.h"

#include <QPoint>
#include <QGroupBox>
#include <QLabel>

// The pump block of the main window: the pump popup filled from the pump
// library and the chosen pump's reservoir, PTM and description applied.

void MainWindow::SetPumpPopupMenu(bool atOpen, const QString& pumpIDToSelect)
{
    auto pumps = std::make_shared<RecordsByID>();
    QString defaultPumpID;
    const std::shared_ptr<DatabaseHelperClass> db = records_.DatabaseHelperIfMade();
    const auto rows = db ? db->SQLSelect(QStringLiteral("SELECT * from Pumps")) : nullptr;
    if (!rows || db->GetDatabaseError()) {
        // The popup keeps its pumps and the calculator its pump: a library
        // that could not be read is never shown as an empty one, nor its
        // pump as deleted.
        messages_.ShowMessage(AppConstants::WithReason(QStringLiteral("Error reading the pump library"),
                                                       db ? DatabaseFailure::Why(*db) : QString()));
        return;
    }
    for (; !rows->AtEnd(); rows->MoveNext()) {
        RecordPtr pump = rows->CurrentRecord();
        const QString id = FieldValue::Text(pump->Value(QStringLiteral("PumpID")));
        if (FieldValue::Boolean(pump->Value(QStringLiteral("DefaultPump")))) defaultPumpID = id;
        pumps->Insert(id, pump);
    }
    PumpsDictionary = pumps;

    // The pump shown before the refill; a refill with nothing selected wants none.
    QString wanted;
    if (!atOpen && PumpsPopupIndexDictionary) wanted = PumpsPopupIndexDictionary->value(PumpPopupMenu()->ListIndex());
    if (!pumpIDToSelect.isEmpty()) wanted = pumpIDToSelect;

    PumpsPopupIndexDictionary = std::make_shared<QHash<std::int32_t, QString>>();
    PopupMenu* popup = PumpPopupMenu();
    popup->DeleteAllRows();
    SuppressCalculations = true;
    int defaultRow = 0, wantedRow = 0;
    QStringList rowTexts;
    QList<QPoint> rowNames;
    rowTexts.reserve(pumps->Count());
    rowNames.reserve(pumps->Count());
    for (qsizetype i = 0; i < pumps->Count(); ++i) {
        const RecordDictionary& pump = *pumps->ValueAt(i);
        const QString key = pumps->KeyAt(i);
        rowTexts.append(PumpDescription::Title(pump));
        // A row cut keeps the pump's own name between its maker and model.
        const auto [from, to] = PumpDescription::TitleName(pump);
        rowNames.append(QPoint(int(from), int(to)));
        PumpsPopupIndexDictionary->insert(std::int32_t(i), key);
        if (!defaultPumpID.isEmpty() && key == defaultPumpID) defaultRow = int(i);
        if (!wanted.isEmpty() && key == wanted) wantedRow = int(i);
    }
    popup->AddRows(rowTexts);
    popup->SetRowsKept(rowNames);

    if (atOpen) {
        popup->SetListIndex(pumps->Count() > 0 ? defaultRow : -1);
    } else if (pumps->Contains(wanted)) {
        popup->SetListIndex(wantedRow);
    } else {
        popup->SetListIndex(pumps->Count() > 0 ? 0 : -1);
        if (!wanted.isEmpty()) {
            messages_.ShowSheetMessage(
                pumps->Count() > 0
                    ? QStringLiteral("The current pump selected has been deleted and replaced by the first in the popup list")
                    : QStringLiteral("The current pump selected has been deleted and the pump library holds no other pump"));
        }
    }
    SuppressCalculations = false;

    // Whenever there is a pump, the selected one is applied, which
    // recalculates; with none the refill intervals mean nothing.
    if (popup->count() > 0) {
        DoPopupPumpSelected();
    } else {
        SuppressCalculations = true;
        RefillIntervalWithoutPTM()->setValue(0);
        RefillIntervalWithPTM()->setValue(0);
        SuppressCalculations = false;
    }
}

void MainWindow::DoPopupPumpSelected()
{
    PopupMenu* popup = PumpPopupMenu();
    if (popup->count() == 0) {
        // No pump is left to compute with or to print.
        PumpInfoLabel()->setText(QString());
        CurrentPumpID.clear();
        CurrentPumpDictionary.reset();
        return;
    }
    // A selection that no pump stands behind (the creation row) applies nothing.
    if (!PumpsPopupIndexDictionary || !PumpsPopupIndexDictionary->contains(popup->ListIndex()) || !PumpsDictionary)
        return;
    CurrentPumpID = PumpsPopupIndexDictionary->value(popup->ListIndex());
    CurrentPumpDictionary = PumpsDictionary->Value(CurrentPumpID);
    if (!CurrentPumpDictionary) return;
    const RecordDictionary& pump = *CurrentPumpDictionary;

    SuppressCalculations = true;
    ReservoirVolume()->setText(
        NumberText::Format(FieldValue::Double(pump.Value(QStringLiteral("ReservoirVolume"))), NumberText::WholeNumber));
    PTMGroupBox()->setEnabled(FieldValue::Boolean(pump.Value(QStringLiteral("HasPTM"))));
    SuppressCalculations = false;
    CalculateDrugValues();

    PumpInfoLabel()->setText(PumpDescription::Text(pump, lines_.LineEnd()));
}
