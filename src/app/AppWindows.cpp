#include "app/App.h"

#include "calculator/MainWindow.h"
#include "dialogs/AboutWindow.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"
#include "printing/PrintCommands.h"
#include "printing/PrintMedicationInfoSheetWindow.h"

namespace {

// A library window that is already open comes to the front as it is.
void ShowInFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

// What each window is made with: the roles of the application it uses. The
// windows never look the application up; their Instance() makes them with
// what is registered here.
void App::RegisterWindows()
{
    // Dialogs.
    SingleInstance<AboutWindow>::Register(AboutWindow::Services {*this, *this});

    // Calculator, library and printing.
    MainWindow::Commands commands;
    commands.ManageAllDrugs = [] { ShowInFront(ManageDrugsWindow::Instance()); };
    commands.ManageAllPumps = [] { ShowInFront(ManagePumpsWindow::Instance()); };
    commands.PageSetup = [this](MainWindow& window) { PrintCommands::PageSetup(*this, window); };
    commands.PrintWindow = [this](MainWindow& window) { PrintCommands::PrintWindow(*this, window); };
    commands.PrintMedicationReport = [this](MainWindow& window) {
        PrintCommands::PrintMedicationReport(*this, *this, window);
    };
    commands.PrintDrugs = [this](MainWindow& window) { PrintCommands::PrintDrugs(*this, *this, window); };
    commands.PrintPumps = [this](MainWindow& window) { PrintCommands::PrintPumps(*this, window); };
    MainWindow::Register(MainWindow::Services {*this, *this, *this, *this, commands});

    // After a saved change the main window's popups follow the library; the
    // pump popup keeps the pump it showed, or falls back to the first with a message.
    const LibraryWindow::Services library {*this, *this, *this, *this, *this};
    SingleInstance<ManageDrugsWindow>::Register(library, [](ManageDrugsWindow& window) {
        QObject::connect(&window, &LibraryWindow::RecordsChanged, &window, [] {
            if (MainWindow* main = MainWindow::Existing()) main->SetDrugPopupMenu();
        });
    });
    SingleInstance<ManagePumpsWindow>::Register(library, [](ManagePumpsWindow& window) {
        QObject::connect(&window, &LibraryWindow::RecordsChanged, &window, [] {
            if (MainWindow* main = MainWindow::Existing()) main->SetPumpPopupMenu(false, QString());
        });
    });
    SingleInstance<PrintMedicationInfoSheetWindow>::Register(PrintMedicationInfoSheetWindow::Services {*this});
}
