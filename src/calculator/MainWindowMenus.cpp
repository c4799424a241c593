/*
 * Binds the window's menu items by name to handlers, which each run one command and return true
 * whatever came of it. Commands go three ways: to functions held in commands_, to the record
 * helpers, or to this window's own reset code. The record helpers hand back a status text, which
 * ShowStatus puts in a sheet unless it is empty. Open, Import and New ask before they replace a
 * combination marked by CurrentMedicationCombinationChanged. The two reset methods write the
 * controls with SuppressCalculations raised and lower it again when they are done.
 */
#include "calculator/MainWindow.h"

#include "base/AppConstants.h"
#include "widgets/Menu.h"
#include "widgets/PopupMenu.h"
#include "data/RecordHelpers.h"
#include "data/UserMessages.h"
#include "widgets/DoubleTextField.h"
#include "widgets/IntegerTextField.h"
#include "data/DrugHelperClass.h"
#include "data/MedicationCombinationHelperClass.h"
#include "data/PumpHelperClass.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

// The menu commands of the main window: the handlers the menu bar calls and
// the commands they run.

QAction* MainWindow::MenuItem(const char* name) const
{
    // The name is widened as Latin-1, so a UTF-8 name with characters beyond ASCII would not match
    // its key.
    return menus_.Item(QString::fromLatin1(name));
}

void MainWindow::AddMenuHandlers()
{
    Menu& menu = menus_;
    // Each lambda captures the bare this pointer, so a binding may be called only while the window
    // lives. A key that differs from the menu's own by one letter leaves that item without its
    // handler.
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
    // A close event can refuse to close the window, and the result of close() is dropped, so true
    // comes back even when the window stays open.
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

// ---------------------------------------------------------------- commands

void MainWindow::ShowStatus(const QString& status)
{
    // An empty status is how a helper says there is nothing to tell the user; no sheet opens for
    // it.
    if (!status.isEmpty()) messages_.ShowSheetMessage(status);
}

void MainWindow::Run(const std::function<void(MainWindow&)>& command)
{
    // A command that was not supplied makes the menu item do nothing; calling an empty
    // std::function would throw std::bad_function_call. The window is passed along so that the
    // command works on the one whose menu was used.
    if (command) command(*this);
}

void MainWindow::DoMenuFilePageSetup()
{
    Run(commands_.PageSetup);
}

void MainWindow::DoMenuFilePrintWindow()
{
    Run(commands_.PrintWindow);
}

void MainWindow::DoMenuFilePrintMedicationReport()
{
    Run(commands_.PrintMedicationReport);
}

void MainWindow::DoMenuFilePrintDrugs()
{
    Run(commands_.PrintDrugs);
}

void MainWindow::DoMenuFilePrintPumps()
{
    Run(commands_.PrintPumps);
}

void MainWindow::DoMenuDrugManageAllDrugs()
{
    // The two library commands take no window, so they cannot go through Run and make its check
    // for an unset function themselves.
    if (commands_.ManageAllDrugs) commands_.ManageAllDrugs();
}

void MainWindow::DoMenuPumpManageAllPumps()
{
    if (commands_.ManageAllPumps) commands_.ManageAllPumps();
}

void MainWindow::DoMenuFileOpen()
{
    // The question comes before the helper is called, so answering No leaves the combination and
    // its changed state as they were.
    if (!MayReplaceChangedCombination(QStringLiteral("Open another one anyway?"))) return;
    ShowStatus(records_.Combinations().OpenMedicationCombination(*this));
}

void MainWindow::DoMenuFileSave()
{
    ShowStatus(records_.Combinations().SaveMedicationCombination(*this));
}

void MainWindow::DoMenuFileSaveAs()
{
    ShowStatus(records_.Combinations().SaveMedicationCombinationAs(*this, true));
}

void MainWindow::DoMenuFileReverttoSaved()
{
    // Without a record there is no saved state to go back to, so the command ends before it asks
    // anything.
    if (!CurrentMedicationCombinationDictionary) return;
    // Asked even when nothing was changed, unlike the question before Open and Import.
    if (!messages_.GetAcceptCancelSheetMessage(QStringLiteral("Revert to saved?"), QStringLiteral("Cancel"), QStringLiteral("Yes")))
        return;
    // Held here: a failed load starts a new combination, which lets go of it.
    const RecordPtr saved = CurrentMedicationCombinationDictionary;
    // One reference serves both calls, because the reason for a failure is read from the helper
    // after its load has returned false.
    MedicationCombinationHelperClass& combinations = records_.Combinations();
    if (!combinations.OpenMedicationCombinationSubFunction(*this, saved))
        ShowStatus(AppConstants::WithReason(QStringLiteral("Error. Medication combination not reverted"),
                                            combinations.LoadFailureReason()));
}

void MainWindow::DoMenuFileDelete()
{
    ShowStatus(records_.Combinations().DeleteMedicationCombination(*this));
}

void MainWindow::DoMenuFileExport()
{
    ShowStatus(records_.Combinations().ExportMedicationCombination(*this));
}

void MainWindow::DoMenuFileImport()
{
    if (!MayReplaceChangedCombination(QStringLiteral("Import another one anyway?"))) return;
    ShowStatus(records_.Combinations().ImportMedicationCombination(*this));
}

void MainWindow::DoMenuDrugExport()
{
    ShowStatus(records_.Drugs().ExportDrug(*this));
}

void MainWindow::DoMenuDrugImport()
{
    // Runs without the question about unsaved changes, which is kept for commands that replace the
    // combination in the window.
    ShowStatus(records_.Drugs().ImportDrug(*this));
}

void MainWindow::DoMenuPumpExport()
{
    ShowStatus(records_.Pumps().ExportPump(*this));
}

void MainWindow::DoMenuPumpImport()
{
    ShowStatus(records_.Pumps().ImportPump(*this));
}

// ---------------------------------------------------------------- new combination

bool MainWindow::MayReplaceChangedCombination(const QString& anyway)
{
    // Unsaved changes are lost to one keystroke otherwise; No keeps them.
    if (!CurrentMedicationCombinationChanged) return true;
    // The refusing button is named first and true stands for the second, so swapping the two texts
    // would turn the answer round. The caller's text completes the message, as in "... was
    // changed.  Open another one anyway?".
    return messages_.GetAcceptCancelSheetMessage(
        QStringLiteral("Medication combination in this window was changed.  ") + anyway, QStringLiteral("No"),
        QStringLiteral("Yes"));
}

void MainWindow::DoMenuFileNew()
{
    // Just one question is asked at most: about lost changes if there are some, otherwise about
    // the combination still on show. With no changes and the group box hidden, the new combination
    // is made at once. isHidden() tells whether the box itself was hidden, so a window that is
    // merely not visible does not count.
    if (CurrentMedicationCombinationChanged) {
        if (!MayReplaceChangedCombination(QStringLiteral("Make a new one anyway?"))) return;
    } else if (!CurrentMedicationCombinationGroupBox()->isHidden()) {
        if (!messages_.GetAcceptCancelSheetMessage(
                QStringLiteral("You currently have a medication combination open.  Make a new one anyway?"),
                QStringLiteral("No"), QStringLiteral("Yes")))
            return;
    }
    MakeNewMedicationCombination();
}

// Puts the controls back to their starting values and then starts a new combination. It asks
// nothing itself, so a caller that could lose the user's changes has to ask first, as
// DoMenuFileNew does.
void MainWindow::MakeNewMedicationCombination()
{
    // Raised before the first write, so that no calculation runs on a mixture of old and cleared
    // rows.
    SuppressCalculations = true;
    for (int row = 0; row < NumberOfSelectableDrugs; ++row) {
        DrugPopupMenu(row)->SetListIndex(0);
        // The slider is moved before its text field is written, so the field ends at "0" even if
        // the slider's change puts a value there.
        DesiredDoseSlider(row)->setValue(0);
        DesiredDoseTextField(row)->setText(QStringLiteral("0"));
        ConcentrationTextField(row)->setText(QStringLiteral("0"));
        ActualDailyDoseTextField(row)->setText(QStringLiteral("0"));
        DesiredDoseInfoLabel(row)->setText(QStringLiteral("Info: "));
    }
    // The concentration slider and its info label are reset once, outside the loop, and for row 0
    // alone, the independent drug's row.
    ConcentrationSlider(0)->setValue(0);
    ConcentrationTextField(0)->setText(QStringLiteral("0"));
    ConcentrationInfoLabel()->setText(QStringLiteral("Info: "));
    RefillIntervalWithoutPTM()->setText(QStringLiteral("0"));
    RefillIntervalWithPTM()->setText(QStringLiteral("0"));
    // After every control write, so the new combination starts unchanged.
    ShowNewCombination();
    // Set to false rather than back to its earlier value, so a caller that had raised the flag
    // must raise it again. No calculation is started here, unlike in ClearAllControls.
    SuppressCalculations = false;
}

// Clears the drug rows but leaves the combination itself in place: ShowNewCombination is not
// called, and the concentration slider and the refill intervals are not written here.
void MainWindow::ClearAllControls()
{
    // Both flags are set before the loop and put back after it, so the popup, slider and field
    // writes all run with drug selection and calculation held off.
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
    // Called once for the whole reset, and only after SuppressCalculations is lowered, so the
    // results are worked out from rows that are all cleared.
    CalculateDrugValues();
}
