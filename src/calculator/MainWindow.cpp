#include "calculator/MainWindow.h"

#include "app/App.h"
#include "app/PopupMenu.h"
#include "database/DoubleTextField.h"
#include "database/IntegerTextField.h"
#include "database/WindowControls.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>

namespace {

QPointer<MainWindow>& Slot()
{
    static QPointer<MainWindow> slot;
    return slot;
}

}  // namespace

bool MainWindow::IsSelectDrug(const QString& text)
{
    return SelectDrug::Is(text);
}

bool MainWindow::RowHasDrug(int row) const
{
    // A popup emptied for a refill shows no row, and no drug.
    const PopupMenu* popup = DrugPopupMenu(row);
    return popup->ListIndex() >= 0 && !IsSelectDrug(popup->Text());
}

MainWindow::MainWindow()
{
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

MainWindow* MainWindow::Instance()
{
    if (!Slot()) Slot() = new MainWindow();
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
    if (row >= 0) {
        while (members.size() <= row) members.append(nullptr);
        members[row] = control;
    } else {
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
    const int at = row < 0 ? 0 : row;
    return at < found->size() ? found->at(at) : nullptr;
}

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

bool MainWindow::Event_CancelClose()
{
    App& app = App::Instance();
    if (CurrentMedicationCombinationChanged) {
        return !app.GetAcceptCancelSheetMessage(
            QStringLiteral("Medication combination in this window was changed.  Close window anyway?"),
            QStringLiteral("No"), QStringLiteral("Yes"));
    }
    if (!CurrentMedicationCombinationGroupBox()->isHidden()) {
        return !app.GetAcceptCancelSheetMessage(
            QStringLiteral("You currently have a medication combination open.  Close window anyway?"),
            QStringLiteral("No"), QStringLiteral("Yes"));
    }
    return false;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Once shutting down, the question has been asked or there is no way back.
    if (!App::Instance().ShuttingDown && Event_CancelClose()) {
        event->ignore();
        return;
    }
    event->accept();
    Event_Close();
}

void MainWindow::Event_Close()
{
    App::Instance().ShutDown();
}

