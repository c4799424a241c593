/*
 * Holds the calculator window's object: its single instance and the services it is made with, the
 * registry of its controls, the state of the combination on screen, and the questions before
 * closing. Instance() builds the window from the registered services; the constructor makes the
 * controls, runs their opening handlers and ends with initialize(). Controls are found by name and
 * row in controls_, and those the calculation uses are also kept as plain pointers. The methods
 * that show a whole combination settle the changed flag last, since writing the fields can raise
 * it. An accepted close shuts the program down.
 */
#include "calculator/MainWindow.h"

#include "widgets/PopupMenu.h"
#include "data/ProgramLifetime.h"
#include "data/UserMessages.h"
#include "widgets/DoubleTextField.h"
#include "base/FieldValue.h"
#include "widgets/IntegerTextField.h"
#include "widgets/TextField.h"
#include "widgets/WindowControls.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <stdexcept>

namespace {

// The QPointer turns null by itself when the window is destroyed, so Existing() then gives null
// and Instance() builds a new window.
QPointer<MainWindow>& Slot()
{
    static QPointer<MainWindow> slot;
    return slot;
}

// Held by pointer because Services has reference members: it cannot be default-constructed or
// assigned, so a new registration replaces the whole object.
std::unique_ptr<MainWindow::Services>& Registered()
{
    static std::unique_ptr<MainWindow::Services> services;
    return services;
}

}  // namespace

bool MainWindow::RowHasDrug(int row) const
{
    // A popup emptied for a refill shows no row, and no drug.
    const PopupMenu* popup = DrugPopupMenu(row);
    return popup->ListIndex() >= 0 && !IsSelectDrug(popup->Text());
}

// The objects behind the services are kept by reference and must outlive the window; only the
// commands are copied.
MainWindow::MainWindow(const Services& services)
    : messages_(services.Messages), lifetime_(services.Lifetime), records_(services.Records),
      lines_(services.Lines), menus_(services.Menus),
      commands_(services.Wired)
{
    // Qt deletes the window after an accepted close, which empties the slot. The window must
    // therefore be made with new, not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    AddMenuHandlers();
    // The controls open before their window, in the order they were made.
    for (int row = 0; row < RowCount; ++row)
        DrugPopupMenu_Open(*static_cast<class DrugPopupMenu*>(DrugPopupMenu(row)));
    CopyrightNameLabel_Open();
    PumpPopupMenu_Open();
    Event_Open();
}

void MainWindow::Register(const Services& services)
{
    // A window that already exists keeps the services it was made with.
    Registered() = std::make_unique<Services>(services);
}

MainWindow* MainWindow::Instance()
{
    if (!Slot()) {
        if (!Registered()) throw std::logic_error("no services are registered for the main window");
        // The slot is filled only after the constructor returns. Code that runs during
        // construction must not call Instance(), which would find the slot empty and start a
        // second window.
        Slot() = new MainWindow(*Registered());
    }
    return Slot().data();
}

MainWindow* MainWindow::Existing()
{
    return Slot().data();
}

// ---------------------------------------------------------------- registry

void MainWindow::Register(QWidget* control, const QString& name, int row)
{
    control->setObjectName(name);
    QList<QWidget*>& members = controls_[name];
    // Rows may be registered in any order: row 2 first gives a list of null, null, control. The
    // same name and row registered again replaces the pointer.
    if (row >= 0) {
        while (members.size() <= row) members.append(nullptr);
        members[row] = control;
    } else {
        // Without a row the name stands for one control, kept as entry 0.
        members = {control};
    }
    WindowControls::Add(this, control);
}

QWidget* MainWindow::Control(const QString& name, int row) const
{
    // Read in place: the calculation asks for a control some hundred times a
    // keystroke.
    const auto found = controls_.constFind(name);
    if (found == controls_.cend()) return nullptr;
    // A negative row, the default, reads entry 0, where a single control is kept. A row past the
    // end gives null, as an unknown name does.
    const int at = row < 0 ? 0 : row;
    return at < found->size() ? found->at(at) : nullptr;
}

// This and the row accessors below read rows_, so they give null until KeepCalculationControls has
// run, and for a row outside 0 to 7.
PopupMenu* MainWindow::DrugPopupMenu(int row) const
{
    return InRow(row) ? rows_[row].popup : nullptr;
}

QSlider* MainWindow::DesiredDoseSlider(int row) const
{
    return InRow(row) ? rows_[row].doseSlider : nullptr;
}

FittingLabel* MainWindow::DesiredDoseInfoLabel(int row) const
{
    return InRow(row) ? rows_[row].doseInfo : nullptr;
}

DoubleTextField* MainWindow::DesiredDoseTextField(int row) const
{
    return InRow(row) ? rows_[row].dose : nullptr;
}

QSlider* MainWindow::ConcentrationSlider(int row) const
{
    return row == 0 ? rows_[0].concentrationSlider : nullptr;
}

DoubleTextField* MainWindow::ConcentrationTextField(int row) const
{
    return InRow(row) ? rows_[row].concentration : nullptr;
}

DoubleTextField* MainWindow::ActualDailyDoseTextField(int row) const
{
    return InRow(row) ? rows_[row].actual : nullptr;
}

void MainWindow::KeepCalculationControls()
{
    // The calculation reaches these some hundred times a keystroke; the
    // registry by name stays the one list the record binding walks.
    for (int row = 0; row < RowCount; ++row) {
        // The values stand in the order of RowControls' members. Find uses qobject_cast, so a
        // control that is not registered, or is of another type, is kept as null.
        rows_[row] = {Find<PopupMenu>(QStringLiteral("DrugPopupMenu"), row),
                      Find<QSlider>(QStringLiteral("DesiredDoseSlider"), row),
                      Find<FittingLabel>(QStringLiteral("DesiredDoseInfoLabel"), row),
                      Find<DoubleTextField>(QStringLiteral("DesiredDoseTextField"), row),
                      row == 0 ? Find<QSlider>(QStringLiteral("ConcentrationSlider"), 0) : nullptr,
                      Find<DoubleTextField>(QStringLiteral("ConcentrationTextField"), row),
                      Find<DoubleTextField>(QStringLiteral("ActualDailyDoseTextField"), row)};
    }
    rate_ = Find<DoubleTextField>("RateTextField");
    reservoir_ = Find<IntegerTextField>("ReservoirVolume");
    percent_ = Find<IntegerTextField>("PTMPercentDailyDose");
    lockout_ = Find<IntegerTextField>("PTMLockoutHours");
    refillWithout_ = Find<IntegerTextField>("RefillIntervalWithoutPTM");
    refillWith_ = Find<IntegerTextField>("RefillIntervalWithPTM");
}

// ---------------------------------------------------------------- opening and closing

void MainWindow::Event_Open()
{
    initialize();
}

void MainWindow::initialize()
{
    setWindowTitle(UnsavedTitle());
    SetDrugPopupMenu();
    SetPumpPopupMenu(true, QString());
    SetRowArraysToEightEntries();
    // Cleared last, so the window opens as unchanged whatever the steps before it set.
    CurrentMedicationCombinationChanged = false;
}

void MainWindow::SetRowArraysToEightEntries()
{
    // Entries already there keep their values; new ones are 0 and empty.
    DrugCommerciallyAvailable.resize(RowCount);
    DrugMaximumConcentration.resize(RowCount);
    DrugMaximumDose.resize(RowCount);
    DrugInfo.resize(RowCount);
    DrugStartingDose.resize(RowCount);
    DoseSliderDivider.resize(RowCount);
    ConcentrationSliderDivider.resize(RowCount);
}

// ---------------------------------------------------------------- the open combination

void MainWindow::ShowNameAndInfo(const QString& name, const QString& info, bool shown)
{
    TextField::Write(CurrentMedicationCombinationNameField(), name);
    TextField::Write(CurrentMedicationCombinationInfoField(), info);
    CurrentMedicationCombinationGroupBox()->setVisible(shown);
    // After the two fields, whose changes mark the combination as changed.
    CurrentMedicationCombinationChanged = false;
}

const QVector<double>& MainWindow::RowDrugValues(DrugValue which) const
{
    // There is no default case, so the compiler can warn when a value is added to DrugValue; the
    // last value leaves the switch for the return below it.
    switch (which) {
    case DrugValue::MaximumDose: return DrugMaximumDose;
    case DrugValue::StartingDose: return DrugStartingDose;
    case DrugValue::MaximumConcentration: return DrugMaximumConcentration;
    case DrugValue::CommerciallyAvailable: break;
    }
    return DrugCommerciallyAvailable;
}

// The record must not be null, as it is read at once. ShowNameAndInfo comes last because it lowers
// the changed flag.
void MainWindow::ShowStoredCombination(const RecordPtr& stored)
{
    const QString name = FieldValue::Text(stored->Value(QStringLiteral("Name")));
    setWindowTitle(name);
    CurrentMedicationCombinationID = FieldValue::Text(stored->Value(QStringLiteral("MedicationCombinationID")));
    CurrentMedicationCombinationDictionary = stored;
    ShowNameAndInfo(name, FieldValue::Text(stored->Value(QStringLiteral("Info"))), true);
}

void MainWindow::ShowUpdatedCombination(const RecordPtr& stored)
{
    CurrentMedicationCombinationDictionary = stored;
    // The title follows the name field as it stands, not the record; the identifier stays as it
    // was.
    setWindowTitle(CurrentMedicationCombinationNameField()->text());
    CurrentMedicationCombinationChanged = false;
}

// Lets go of the stored record and its identifier but leaves the name and information fields and
// their box alone; ShowNewCombination empties and hides those too.
void MainWindow::ShowUnsavedCombination(bool changed)
{
    setWindowTitle(UnsavedTitle());
    CurrentMedicationCombinationID.clear();
    CurrentMedicationCombinationDictionary.reset();
    CurrentMedicationCombinationChanged = changed;
}

void MainWindow::ShowNewCombination()
{
    ShowUnsavedCombination(false);
    ShowNameAndInfo(QString(), QString(), false);
}

// Works in a fixed order: the limits, the drugs, the slider parameters, the doses, one calculation
// over the complete set, and the name last. The steps here do not set the window title, the
// identifier or the stored record after a successful load.
bool MainWindow::LoadRows(const CombinationRows& rows, const DrugChoice& chooseDrug)
{
    ClearAllControls();
    // The popups' drug handling would load the library's values over the
    // stored ones; the calculation waits for a complete set.
    allowDrugToBeSelected = false;
    SuppressCalculations = true;

    for (int row = 0; row < RowCount; ++row) {
        DrugMaximumDose[row] = rows.DrugMaximumDose.value(row);
        DrugStartingDose[row] = rows.DrugStartingDose.value(row);
        DrugMaximumConcentration[row] = rows.DrugMaximumConcentration.value(row);
        DrugCommerciallyAvailable[row] = rows.DrugCommerciallyAvailable.value(row);
    }
    for (int row = 0; row < RowCount; ++row) DrugInfo[row] = rows.DrugInfo.value(row);

    for (int row = 0; row < RowCount; ++row) {
        // One row that fails gives up the whole load. Both flags go back first, so that the window
        // is not left with drug handling and calculations switched off.
        if (!chooseDrug(row)) {
            allowDrugToBeSelected = true;
            SuppressCalculations = false;
            MakeNewMedicationCombination();
            return false;
        }
    }

    for (int row = 0; row < RowCount; ++row) DoSliderUpdateParameters(row);
    // Each write runs the field's change handling, which recalculates from
    // here on; the end below recalculates from the complete set.
    for (int row = 0; row < RowCount; ++row) DesiredDoseTextField(row)->setValue(rows.DrugDose.value(row));
    ConcentrationTextField(0)->setValue(rows.DrugConcentration0);

    allowDrugToBeSelected = true;
    SuppressCalculations = false;
    CalculateDrugValues();

    // Comes after the field writes, because it lowers the changed flag they may have raised.
    ShowNameAndInfo(rows.Name, rows.Info, true);
    return true;
}

bool MainWindow::ShowDrugInRow(int row, const QString& name)
{
    PopupMenu* popup = DrugPopupMenu(row);
    const int index = popup->FindRow(name);
    // A name that is not listed leaves the row untouched. The row itself must be 0 to 7, since the
    // popup pointer is not checked.
    if (index < 0) return false;
    popup->SetListIndex(index);
    // The name may also be that of the "<Select Drug>" row, which disables the row's controls.
    EnableDrugControl(!IsSelectDrug(popup->Text()), row);
    return true;
}

bool MainWindow::ListsDrug(const QString& name) const
{
    // The eight popups list the same rows.
    return DrugPopupMenu(0)->FindRow(name) >= 0;
}

void MainWindow::AddDrugToPopups(const QString& name, const QString& id)
{
    for (int row = 0; row < RowCount; ++row) DrugPopupMenu(row)->AddRow(name, id);
}

// ---------------------------------------------------------------- closing

bool MainWindow::Event_CancelClose()
{
    if (CurrentMedicationCombinationChanged) {
        // The answer is negated: agreeing to close gives false, which means the close is not
        // cancelled.
        return !messages_.GetAcceptCancelSheetMessage(
            QStringLiteral("Medication combination in this window was changed.  Close window anyway?"),
            QStringLiteral("No"), QStringLiteral("Yes"));
    }
    // isHidden asks only about the box itself; isVisible would also be false while the window
    // around it is not shown, and the question would be skipped.
    if (!CurrentMedicationCombinationGroupBox()->isHidden()) {
        return !messages_.GetAcceptCancelSheetMessage(
            QStringLiteral("You currently have a medication combination open.  Close window anyway?"),
            QStringLiteral("No"), QStringLiteral("Yes"));
    }
    return false;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Once shutting down, the question has been asked or there is no way back.
    if (!lifetime_.IsShuttingDown() && Event_CancelClose()) {
        // Ignoring the event keeps the window open, so neither the deletion on close nor the
        // shutdown follows.
        event->ignore();
        return;
    }
    event->accept();
    Event_Close();
}

void MainWindow::Event_Close()
{
    // Closing this window ends the program. A close that arrives while the program is already
    // shutting down reaches this call as well.
    lifetime_.ShutDown();
}

