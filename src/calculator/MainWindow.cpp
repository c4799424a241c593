#include "calculator/MainWindow.h"

#include "app/App.h"
#include "app/AppConstants.h"
#include "app/FamilyApplicationConstants.h"
#include "app/Menu.h"
#include "app/NumberText.h"
#include "app/Pictures.h"
#include "app/Units.h"
#include "app/PopupMenu.h"
#include "database/DatabaseHelperClass.h"
#include "database/DoubleTextField.h"
#include "database/FieldMask.h"
#include "database/FieldValue.h"
#include "database/IntegerTextField.h"
#include "database/WindowControls.h"
#include "dialogs/DialogWindow.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"
#include "printing/PrintCommands.h"
#include "records/DrugHelperClass.h"
#include "records/MedicationCombinationHelperClass.h"
#include "records/PumpDescription.h"
#include "records/PumpHelperClass.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace {

QPointer<MainWindow>& Slot()
{
    static QPointer<MainWindow> slot;
    return slot;
}

// A bolus adds P percent of the desired daily dose 24 / L times a day.
double ActualDailyDose(double rate, double concentration, double dose, double percent, double lockout)
{
    const double a = rate * concentration;
    const double b = percent / 100;
    const double c = dose * b;
    const double d = 24 / lockout;
    const double e = c * d;
    return a + e;
}

// The reservoir over the daily volume with every bolus taken. The factor 24
// and the division by 24 cancel in exact arithmetic; both are done, in order.
double RefillIntervalWithBoluses(double volume, double rate, double percent, double lockout)
{
    const double b = percent / 100;
    const double f = rate * b;
    const double g = f * 24;
    const double d = 24 / lockout;
    const double h = g * d;
    const double k = h / 24;
    const double m = rate + k;
    return volume / m;
}

// A new independent drug starts at 1 mg/ml, or at its maximum when that is
// lower; a maximum that is no positive number sets no bound.
double StartingConcentration(double maximum)
{
    return maximum > 0 && maximum < 1 ? maximum : 1.0;
}

// Whole days, truncated: never more days than the reservoir lasts. A
// quotient that is no number of days (a zero rate) says so, as the number
// fields do, instead of showing the 32-bit limit.
void WriteRefillInterval(IntegerTextField* field, double days)
{
    if (std::isfinite(days)) field->setValue(ToInt32(days));
    else field->setText(NumberText::FromDouble(days));
}

// Slider positions per unit: the most for which the whole range fits the
// slider's width. A maximum that is not a positive number gives none.
std::int32_t SliderDivider(int width, double maximum)
{
    if (!(maximum > 0) || !std::isfinite(maximum)) return 0;
    return ToInt32(std::floor(double(width) / maximum));
}

// The line end of texts the window shows, before start-up has set one too.
QString LineEnd()
{
    const QString& configured = App::Instance().LineTerminator;
    return configured.isEmpty() ? AppConstants::LF : configured;
}

// A library window that is already open comes to the front as it is.
void BringToFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

bool MainWindow::IsSelectDrug(const QString& text)
{
    return text.compare(SelectDrugText(), Qt::CaseInsensitive) == 0;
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

QLabel* MainWindow::DesiredDoseInfoLabel(int row) const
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
                      Find<QLabel>(QStringLiteral("DesiredDoseInfoLabel"), row),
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

// ---------------------------------------------------------------- menus

QAction* MainWindow::MenuItem(const char* name)
{
    return Menu::Instance().Item(QString::fromLatin1(name));
}

void MainWindow::AddMenuHandlers()
{
    Menu& menu = Menu::Instance();
    menu.BindForWindow(this, QStringLiteral("FileCloseWindow"), [this] { return FileCloseWindow_Action(); });
    menu.BindForWindow(this, QStringLiteral("FileNew"), [this] { return FileNew_Action(); });
    menu.BindForWindow(this, QStringLiteral("FileOpen"), [this] { return FileOpen_Action(); });
    menu.BindForWindow(this, QStringLiteral("FileSave"), [this] { return FileSave_Action(); });
    menu.BindForWindow(this, QStringLiteral("FileSaveAs"), [this] { return FileSaveAs_Action(); });
    menu.BindForWindow(this, QStringLiteral("FileReverttoSaved"), [this] { return FileReverttoSaved_Action(); });
    menu.BindForWindow(this, QStringLiteral("FileDelete"), [this] { return FileDelete_Action(); });
    menu.BindForWindow(this, QStringLiteral("FileExport"), [this] { return FileExport_Action(); });
    menu.BindForWindow(this, QStringLiteral("FileImport"), [this] { return FileImport_Action(); });
    menu.BindForWindow(this, QStringLiteral("DrugManageAllDrugs"), [this] { return DrugManageAllDrugs_Action(); });
    menu.BindForWindow(this, QStringLiteral("DrugExport"), [this] { return DrugExport_Action(); });
    menu.BindForWindow(this, QStringLiteral("DrugImport"), [this] { return DrugImport_Action(); });
    menu.BindForWindow(this, QStringLiteral("PumpManageAllPumps"), [this] { return PumpManageAllPumps_Action(); });
    menu.BindForWindow(this, QStringLiteral("PumpExport"), [this] { return PumpExport_Action(); });
    menu.BindForWindow(this, QStringLiteral("PumpImport"), [this] { return PumpImport_Action(); });
    menu.BindForWindow(this, QStringLiteral("FilePrintMedicationReport"),
                       [this] { return FilePrintMedicationReport_Action(); });
    menu.BindForWindow(this, QStringLiteral("FilePageSetup"), [this] { return FilePageSetup_Action(); });
    menu.BindForWindow(this, QStringLiteral("FilePrintWindow"), [this] { return FilePrintWindow_Action(); });
    menu.BindForWindow(this, QStringLiteral("FilePrintDrugs"), [this] { return FilePrintDrugs_Action(); });
    menu.BindForWindow(this, QStringLiteral("FilePrintPumps"), [this] { return FilePrintPumps_Action(); });
}

bool MainWindow::FileCloseWindow_Action()
{
    close();
    return true;
}

bool MainWindow::FileNew_Action()
{
    DoMenuFileNew();
    return true;
}

bool MainWindow::FileOpen_Action()
{
    DoMenuFileOpen();
    return true;
}

bool MainWindow::FileSave_Action()
{
    DoMenuFileSave();
    return true;
}

bool MainWindow::FileSaveAs_Action()
{
    DoMenuFileSaveAs();
    return true;
}

bool MainWindow::FileReverttoSaved_Action()
{
    DoMenuFileReverttoSaved();
    return true;
}

bool MainWindow::FileDelete_Action()
{
    DoMenuFileDelete();
    return true;
}

bool MainWindow::FileExport_Action()
{
    DoMenuFileExport();
    return true;
}

bool MainWindow::FileImport_Action()
{
    DoMenuFileImport();
    return true;
}

bool MainWindow::DrugExport_Action()
{
    DoMenuDrugExport();
    return true;
}

bool MainWindow::DrugImport_Action()
{
    DoMenuDrugImport();
    return true;
}

bool MainWindow::PumpExport_Action()
{
    DoMenuPumpExport();
    return true;
}

bool MainWindow::PumpImport_Action()
{
    DoMenuPumpImport();
    return true;
}

bool MainWindow::DrugManageAllDrugs_Action()
{
    DoMenuDrugManageAllDrugs();
    return true;
}

bool MainWindow::PumpManageAllPumps_Action()
{
    DoMenuPumpManageAllPumps();
    return true;
}

bool MainWindow::FilePrintMedicationReport_Action()
{
    DoMenuFilePrintMedicationReport();
    return true;
}

bool MainWindow::FilePageSetup_Action()
{
    DoMenuFilePageSetup();
    return true;
}

bool MainWindow::FilePrintWindow_Action()
{
    DoMenuFilePrintWindow();
    return true;
}

bool MainWindow::FilePrintDrugs_Action()
{
    DoMenuFilePrintDrugs();
    return true;
}

bool MainWindow::FilePrintPumps_Action()
{
    DoMenuFilePrintPumps();
    return true;
}

void MainWindow::DoMenuFilePageSetup()
{
    PrintCommands::PageSetup(*this);
}

void MainWindow::DoMenuFilePrintWindow()
{
    PrintCommands::PrintWindow(*this);
}

void MainWindow::DoMenuFilePrintMedicationReport()
{
    PrintCommands::PrintMedicationReport(*this);
}

void MainWindow::DoMenuFilePrintDrugs()
{
    PrintCommands::PrintDrugs(*this);
}

void MainWindow::DoMenuFilePrintPumps()
{
    PrintCommands::PrintPumps(*this);
}

void MainWindow::DoMenuDrugManageAllDrugs()
{
    BringToFront(ManageDrugsWindow::Instance());
}

void MainWindow::DoMenuPumpManageAllPumps()
{
    BringToFront(ManagePumpsWindow::Instance());
}

void MainWindow::ShowStatus(const QString& status)
{
    if (!status.isEmpty()) App::Instance().ShowSheetMessage(status);
}

void MainWindow::DoMenuFileOpen()
{
    ShowStatus(App::Instance().MedicationCombinationHelper->OpenMedicationCombination(*this));
}

void MainWindow::DoMenuFileSave()
{
    ShowStatus(App::Instance().MedicationCombinationHelper->SaveMedicationCombination(*this));
}

void MainWindow::DoMenuFileSaveAs()
{
    ShowStatus(App::Instance().MedicationCombinationHelper->SaveMedicationCombinationAs(*this, true));
}

void MainWindow::DoMenuFileReverttoSaved()
{
    if (!CurrentMedicationCombinationDictionary) return;
    App& app = App::Instance();
    if (!app.GetAcceptCancelSheetMessage(QStringLiteral("Revert to saved?"), QStringLiteral("Cancel"), QStringLiteral("Yes")))
        return;
    // Held here: a failed load starts a new combination, which lets go of it.
    const RecordPtr saved = CurrentMedicationCombinationDictionary;
    if (!app.MedicationCombinationHelper->OpenMedicationCombinationSubFunction(*this, saved))
        ShowStatus(QStringLiteral("Error. Medication combination not reverted"));
}

void MainWindow::DoMenuFileDelete()
{
    ShowStatus(App::Instance().MedicationCombinationHelper->DeleteMedicationCombination(*this));
}

void MainWindow::DoMenuFileExport()
{
    ShowStatus(App::Instance().MedicationCombinationHelper->ExportMedicationCombination(*this));
}

void MainWindow::DoMenuFileImport()
{
    ShowStatus(App::Instance().MedicationCombinationHelper->ImportMedicationCombination(*this));
}

void MainWindow::DoMenuDrugExport()
{
    ShowStatus(App::Instance().DrugHelper->ExportDrug(*this));
}

void MainWindow::DoMenuDrugImport()
{
    ShowStatus(App::Instance().DrugHelper->ImportDrug(*this));
}

void MainWindow::DoMenuPumpExport()
{
    ShowStatus(App::Instance().PumpHelper->ExportPump(*this));
}

void MainWindow::DoMenuPumpImport()
{
    ShowStatus(App::Instance().PumpHelper->ImportPump(*this));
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

// ---------------------------------------------------------------- drug popups

void MainWindow::SetDrugPopupMenu()
{
    // The drugs the rows show, so that the combination outlives the refill.
    QStringList shown;
    for (int row = 0; row < NumberOfSelectableDrugs; ++row)
        shown.append(RowHasDrug(row) ? DrugPopupMenu(row)->Text() : QString());

    DrugList drugs;
    allowDrugToBeSelected = false;
    DatabaseHelperClass* db = App::Instance().DatabaseHelper.get();
    const auto rows = db ? db->SQLSelect(QStringLiteral("SELECT DrugID, Name from Drugs ORDER by Name")) : nullptr;
    if (!rows) {
        // The popups keep their rows; the window stays usable.
        App::Instance().ShowMessage(QStringLiteral("Error reading the drug library"));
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
        // Found ignoring letter case, as a stored combination finds its drugs;
        // the library's spelling is the one looked up and shown.
        const int index = popup->findText(name, Qt::MatchFixedString);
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
        const QString lineEnd = LineEnd();
        App::Instance().ShowSheetMessage(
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
    DatabaseHelperClass& db = *App::Instance().DatabaseHelper;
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
            App::Instance().ShowSheetMessage(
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

// ---------------------------------------------------------------- sliders

void MainWindow::DoSliderUpdateParameters(int row)
{
    QSlider* dose = DesiredDoseSlider(row);
    DoseSliderDivider[row] = SliderDivider(dose->width(), DrugMaximumDose[row]);
    dose->setMaximum(ToInt32(DrugMaximumDose[row] * DoseSliderDivider[row]));
    dose->setValue(ToInt32(DrugStartingDose[row] * DoseSliderDivider[row]));
    DesiredDoseInfoLabel(row)->setText(QStringLiteral("Max=") + NumberText::Format(DrugMaximumDose[row], NumberText::UpToFourDecimals)
                                       + QStringLiteral(" Starting=")
                                       + NumberText::Format(DrugStartingDose[row], NumberText::UpToFourDecimals));
    if (row != 0) return;
    QSlider* concentration = ConcentrationSlider(0);
    ConcentrationSliderDivider[0] = SliderDivider(concentration->width(), DrugMaximumConcentration[0]);
    concentration->setMaximum(ToInt32(DrugMaximumConcentration[0] * ConcentrationSliderDivider[0]));
    // The position of 1 mg/ml.
    concentration->setValue(ConcentrationSliderDivider[0]);
    // The slider writes the field only when its position moves, and a dead
    // slider never: the new drug starts at its starting concentration anyway.
    if (!SuppressCalculations) {
        if (ConcentrationSliderDivider[0] != 0) {
            DoSliderConcentrationChanged(0);
        } else {
            SuppressCopyFromFieldToSlider = true;
            ConcentrationTextField(0)->setValue(StartingConcentration(DrugMaximumConcentration[0]));
            SuppressCopyFromFieldToSlider = false;
        }
    }
    ConcentrationInfoLabel()->setText(QStringLiteral("Max=")
                                      + NumberText::Format(DrugMaximumConcentration[0], NumberText::UpToFourDecimals));
    RateTextField()->setEnabled(true);
}

void MainWindow::CopyFromDesiredDoseFieldToSlider(int row)
{
    if (SuppressCopyFromFieldToSlider) return;
    DesiredDoseSlider(row)->setValue(ToInt32(DesiredDoseTextField(row)->value() * DoseSliderDivider.value(row)));
}

void MainWindow::CopyFromConcentrationFieldToSlider(int row)
{
    if (SuppressCopyFromFieldToSlider) return;
    ConcentrationSlider(row)->setValue(
        ToInt32(ConcentrationTextField(row)->value() * ConcentrationSliderDivider.value(row)));
}

void MainWindow::DoSliderDesireDoseChanged(int row)
{
    // Without a divider the slider means nothing: the field keeps its dose.
    if (!SuppressCalculations && DoseSliderDivider.value(row) != 0) {
        SuppressCopyFromFieldToSlider = true;
        DesiredDoseTextField(row)->setValue(double(DesiredDoseSlider(row)->value()) / double(DoseSliderDivider[row]));
        SuppressCopyFromFieldToSlider = false;
    }
    CurrentMedicationCombinationChanged = true;
}

void MainWindow::DoSliderConcentrationChanged(int row)
{
    if (!SuppressCalculations && ConcentrationSliderDivider.value(row) != 0) {
        SuppressCopyFromFieldToSlider = true;
        ConcentrationTextField(row)->setValue(double(ConcentrationSlider(row)->value())
                                              / double(ConcentrationSliderDivider[row]));
        SuppressCopyFromFieldToSlider = false;
    }
    CurrentMedicationCombinationChanged = true;
}

// ---------------------------------------------------------------- calculation

void MainWindow::CalculateDrugValues()
{
    if (SuppressCalculations) return;

    if (RowHasDrug(0)) {
        const double d0 = DesiredDoseTextField(0)->value();
        const double c0 = ConcentrationTextField(0)->value();
        RateTextField()->setValue(d0 / c0);
        const double rate = RateTextField()->value();
        const double concentration = ConcentrationTextField(0)->value();
        const double dose = DesiredDoseTextField(0)->value();
        const double percent = PTMPercentDailyDose()->value();
        const double lockout = PTMLockoutHours()->value();
        ActualDailyDoseTextField(0)->setValue(ActualDailyDose(rate, concentration, dose, percent, lockout));
    } else {
        RateTextField()->setText(QStringLiteral("0"));
    }

    for (int row = 1; row < NumberOfSelectableDrugs; ++row) {
        if (!RowHasDrug(row)) continue;
        const double di = DesiredDoseTextField(row)->value();
        const double r = RateTextField()->value();
        ConcentrationTextField(row)->setValue(di / r);
        const double rate = RateTextField()->value();
        const double concentration = ConcentrationTextField(row)->value();
        const double dose = DesiredDoseTextField(row)->value();
        const double percent = PTMPercentDailyDose()->value();
        const double lockout = PTMLockoutHours()->value();
        ActualDailyDoseTextField(row)->setValue(ActualDailyDose(rate, concentration, dose, percent, lockout));
    }

    if (NoDrugsSelected()) return;
    const double v1 = ReservoirVolume()->value();
    const double r1 = RateTextField()->value();
    WriteRefillInterval(RefillIntervalWithoutPTM(), v1 / r1);
    const double volume = ReservoirVolume()->value();
    const double rate = RateTextField()->value();
    const double percent = PTMPercentDailyDose()->value();
    const double lockout = PTMLockoutHours()->value();
    WriteRefillInterval(RefillIntervalWithPTM(), RefillIntervalWithBoluses(volume, rate, percent, lockout));
}

bool MainWindow::NoDrugsSelected() const
{
    for (int row = 0; row < RowCount; ++row) {
        if (RowHasDrug(row)) return false;
    }
    return true;
}

// ---------------------------------------------------------------- control events

void MainWindow::DesiredDoseTextField_TextChange(class DesiredDoseTextField& control)
{
    const int row = control.Index();
    SuppressCalculations = true;
    CopyFromDesiredDoseFieldToSlider(row);
    SuppressCalculations = false;
    CalculateDrugValues();
    CurrentMedicationCombinationChanged = true;
}

void MainWindow::ConcentrationTextField_TextChange(class ConcentrationTextField& control)
{
    const int row = control.Index();
    // The dependent rows' concentrations are results; writing them starts nothing.
    if (row != 0) return;
    SuppressCalculations = true;
    CopyFromConcentrationFieldToSlider(row);
    SuppressCalculations = false;
    CalculateDrugValues();
    CurrentMedicationCombinationChanged = true;
}

void MainWindow::DesiredDoseSlider_ValueChanged(class DesiredDoseSlider& control)
{
    DoSliderDesireDoseChanged(control.Index());
}

void MainWindow::ConcentrationSlider_ValueChanged(class ConcentrationSlider& control)
{
    DoSliderConcentrationChanged(control.Index());
}

void MainWindow::DrugPopupMenu_Change(class DrugPopupMenu& control)
{
    DoPopupDrugSelected(control.Index());
}

void MainWindow::DrugPopupMenu_Open(class DrugPopupMenu&)
{
}

void MainWindow::PumpPopupMenu_Change()
{
    DoPopupPumpSelected();
}

void MainWindow::PumpPopupMenu_Open()
{
}

void MainWindow::ReservoirVolume_TextChange()
{
    CalculateDrugValues();
}

void MainWindow::PTMPercentDailyDose_TextChange()
{
    if (PTMPercentDailyDose()->value() > 100) PTMPercentDailyDose()->setValue(100);
    CalculateDrugValues();
}

void MainWindow::PTMLockoutHours_TextChange()
{
    CalculateDrugValues();
}

// The refill intervals are results; writing them starts nothing.
void MainWindow::RefillIntervalWithoutPTM_TextChange()
{
}

void MainWindow::RefillIntervalWithPTM_TextChange()
{
}

void MainWindow::CurrentMedicationCombinationNameField_TextChange()
{
    CurrentMedicationCombinationChanged = true;
}

void MainWindow::CurrentMedicationCombinationInfoField_TextChange()
{
    CurrentMedicationCombinationChanged = true;
}

void MainWindow::CopyrightNameLabel_Open()
{
    CopyrightNameLabel()->setText(FamilyApplicationConstants::GetCopyrightString());
}

// ---------------------------------------------------------------- pump popup

void MainWindow::SetPumpPopupMenu(bool atOpen, const QString& pumpIDToSelect)
{
    auto pumps = std::make_shared<RecordsByID>();
    QString defaultPumpID;
    DatabaseHelperClass* db = App::Instance().DatabaseHelper.get();
    const auto rows = db ? db->SQLSelect(QStringLiteral("SELECT * from Pumps")) : nullptr;
    if (rows && !db->GetDatabaseError()) {
        for (; !rows->AtEnd(); rows->MoveNext()) {
            RecordPtr pump = rows->CurrentRecord();
            const QString id = FieldValue::Text(pump->Value(QStringLiteral("PumpID")));
            if (FieldValue::Boolean(pump->Value(QStringLiteral("DefaultPump")))) defaultPumpID = id;
            pumps->Insert(id, pump);
        }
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
    for (qsizetype i = 0; i < pumps->Count(); ++i) {
        const RecordDictionary& pump = *pumps->ValueAt(i);
        const QString key = pumps->KeyAt(i);
        popup->AddRow(FieldValue::Text(pump.Value(QStringLiteral("Manufacturer"))) + u' '
                      + FieldValue::Text(pump.Value(QStringLiteral("Name"))) + QStringLiteral(" (")
                      + FieldValue::Text(pump.Value(QStringLiteral("Model"))) + u')');
        PumpsPopupIndexDictionary->insert(std::int32_t(i), key);
        if (!defaultPumpID.isEmpty() && key == defaultPumpID) defaultRow = int(i);
        if (!wanted.isEmpty() && key == wanted) wantedRow = int(i);
    }

    if (atOpen) {
        popup->SetListIndex(pumps->Count() > 0 ? defaultRow : -1);
    } else if (pumps->Contains(wanted)) {
        popup->SetListIndex(wantedRow);
    } else {
        popup->SetListIndex(pumps->Count() > 0 ? 0 : -1);
        if (!wanted.isEmpty()) {
            App::Instance().ShowSheetMessage(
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

    PumpInfoLabel()->setText(PumpDescription::Text(pump, LineEnd()));
}

// ---------------------------------------------------------------- new combination

void MainWindow::DoMenuFileNew()
{
    App& app = App::Instance();
    if (CurrentMedicationCombinationChanged) {
        if (!app.GetAcceptCancelSheetMessage(
                QStringLiteral("Medication combination in this window was changed.  Make a new one anyway?"),
                QStringLiteral("No"), QStringLiteral("Yes")))
            return;
    } else if (!CurrentMedicationCombinationGroupBox()->isHidden()) {
        if (!app.GetAcceptCancelSheetMessage(
                QStringLiteral("You currently have a medication combination open.  Make a new one anyway?"),
                QStringLiteral("No"), QStringLiteral("Yes")))
            return;
    }
    MakeNewMedicationCombination();
}

void MainWindow::MakeNewMedicationCombination()
{
    SuppressCalculations = true;
    for (int row = 0; row < NumberOfSelectableDrugs; ++row) {
        DrugPopupMenu(row)->SetListIndex(0);
        DesiredDoseSlider(row)->setValue(0);
        DesiredDoseTextField(row)->setText(QStringLiteral("0"));
        ConcentrationTextField(row)->setText(QStringLiteral("0"));
        ActualDailyDoseTextField(row)->setText(QStringLiteral("0"));
        DesiredDoseInfoLabel(row)->setText(QStringLiteral("Info: "));
    }
    ConcentrationSlider(0)->setValue(0);
    ConcentrationTextField(0)->setText(QStringLiteral("0"));
    ConcentrationInfoLabel()->setText(QStringLiteral("Info: "));
    RefillIntervalWithoutPTM()->setText(QStringLiteral("0"));
    RefillIntervalWithPTM()->setText(QStringLiteral("0"));
    setWindowTitle(UnsavedTitle());
    CurrentMedicationCombinationID.clear();
    CurrentMedicationCombinationDictionary.reset();
    CurrentMedicationCombinationNameField()->setText(QString());
    CurrentMedicationCombinationInfoField()->setText(QString());
    CurrentMedicationCombinationGroupBox()->hide();
    CurrentMedicationCombinationChanged = false;
    SuppressCalculations = false;
}

void MainWindow::ClearAllControls()
{
    allowDrugToBeSelected = false;
    SuppressCalculations = true;
    for (int row = 0; row < RowCount; ++row) {
        DrugPopupMenu(row)->SetListIndex(0);
        DesiredDoseSlider(row)->setValue(0);
        DesiredDoseTextField(row)->setText(QStringLiteral("0"));
        ConcentrationTextField(row)->setText(QStringLiteral("0"));
        DesiredDoseInfoLabel(row)->setText(QStringLiteral("Info: "));
    }
    allowDrugToBeSelected = true;
    SuppressCalculations = false;
    CalculateDrugValues();
}
