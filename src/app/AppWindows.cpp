#include "app/App.h"

#include "widgets/DrugNameDoor.h"

#include "widgets/Menu.h"
#include "app/PreferencesWindow.h"
#include "calculator/MainWindow.h"
#include "devtools/DictionaryListWindow.h"
#include "devtools/JSONParsingWindow.h"
#include "devtools/SQLToolstWindow.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/AcceptCancelSheetWindow.h"
#include "dialogs/FatalErrorMessageWindow.h"
#include "dialogs/GetInputSheetWindow.h"
#include "dialogs/GetNameInfoSheetWindow.h"
#include "dialogs/GetPasswordSheetWindow.h"
#include "dialogs/GetPasswordWindow.h"
#include "dialogs/HTMLViewerWindow.h"
#include "dialogs/LargeMessageWindow.h"
#include "dialogs/MessageSheetWindow.h"
#include "dialogs/MessageWindow.h"
#include "dialogs/ModalMessageWindow.h"
#include "dialogs/OpenByNameInfoWindow.h"
#include "dialogs/WindowRegistry.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"
#include "printing/PrintCommands.h"
#include "printing/PrintMedicationInfoSheetWindow.h"
#include "server/EULAWindow.h"
#include "server/RuntimeExceptionWindow.h"
#include "server/SendUserMessageWindow.h"

// What each window is made with: the roles of the application it uses. The
// windows never look the application up; their Instance() (or, for a window
// made anew at every request, WindowRegistry::New) makes them with what is
// registered here.
void App::RegisterWindows()
{
    // The menu model every window that handles Close Window binds it in.
    Menu& menus = Menu::Instance();

    // Dialogs.
    SingleInstance<AboutWindow>::Register(AboutWindow::Services {.Loop = *this, .Server = *this});
    SingleInstance<AcceptCancelSheetWindow>::Register(AcceptCancelSheetWindow::Services {.Loop = *this});
    SingleInstance<FatalErrorMessageWindow>::Register(
        FatalErrorMessageWindow::Services {.Loop = *this, .Lifetime = *this});
    SingleInstance<GetInputSheetWindow>::Register(GetInputSheetWindow::Services {.Loop = *this});
    SingleInstance<GetNameInfoSheetWindow>::Register(GetNameInfoSheetWindow::Services {.Loop = *this});
    SingleInstance<GetPasswordSheetWindow>::Register(GetPasswordSheetWindow::Services {.Loop = *this});
    SingleInstance<GetPasswordWindow>::Register(GetPasswordWindow::Services {.Loop = *this});
    SingleInstance<ModalMessageWindow>::Register(ModalMessageWindow::Services {.Loop = *this});
    SingleInstance<OpenByNameInfoWindow>::Register(OpenByNameInfoWindow::Services {.Loop = *this});
    WindowRegistry<HTMLViewerWindow>::Register(HTMLViewerWindow::Services {.Loop = *this, .Menus = menus});
    WindowRegistry<LargeMessageWindow>::Register(LargeMessageWindow::Services {.Appearance = *this, .Menus = menus});
    WindowRegistry<MessageSheetWindow>::Register(MessageSheetWindow::Services {.Loop = *this});
    WindowRegistry<MessageWindow>::Register(MessageWindow::Services {.Loop = *this});

    // The server's windows.
    SingleInstance<EULAWindow>::Register(EULAWindow::Services {.Loop = *this, .Messages = *this});
    SingleInstance<RuntimeExceptionWindow>::Register(RuntimeExceptionWindow::Services {
        .Loop = *this, .Messages = *this, .Lines = *this, .Facts = *this, .Settings = *this, .Server = *this});
    WindowRegistry<SendUserMessageWindow>::Register(
        SendUserMessageWindow::Services {.Messages = *this, .Facts = *this, .Server = *this});

    // Developer tools.
    WindowRegistry<DictionaryListWindow>::Register(DictionaryListWindow::Services {.Menus = menus});
    WindowRegistry<JSONParsingWindow>::Register(JSONParsingWindow::Services {.Menus = menus});
    WindowRegistry<SQLToolstWindow>::Register(SQLToolstWindow::Services {.Records = *this, .Menus = menus});

    // The application's own.
    SingleInstance<PreferencesWindow>::Register(
        PreferencesWindow::Services {.Loop = *this, .Appearance = *this, .Settings = *this});

    // Calculator, library and printing.
    MainWindow::Commands commands;
    // A library window that is already open comes to the front as it is.
    commands.ManageAllDrugs = [] { ManageDrugsWindow::Instance()->ShowInFront(); };
    commands.ManageAllPumps = [] { ManagePumpsWindow::Instance()->ShowInFront(); };
    commands.PageSetup = [this](MainWindow& window) { PrintCommands::PageSetup(*this, window); };
    commands.PrintWindow = [this](MainWindow& window) { PrintCommands::PrintWindow(*this, window); };
    commands.PrintMedicationReport = [this](MainWindow& window) {
        PrintCommands::PrintMedicationReport(*this, *this, window);
    };
    commands.PrintDrugs = [this](MainWindow& window) {
        if (const QString status = PrintCommands::PrintDrugs(*this, *this, window); !status.isEmpty())
            ShowSheetMessage(status);
    };
    commands.PrintPumps = [this](MainWindow& window) {
        if (const QString status = PrintCommands::PrintPumps(*this, window); !status.isEmpty()) ShowSheetMessage(status);
    };
    MainWindow::Register(MainWindow::Services {
        .Messages = *this, .Lifetime = *this, .Records = *this, .Lines = *this, .Menus = menus, .Wired = commands});

    // After a saved change the main window's popups follow the library; the
    // pump popup keeps the pump it showed, or falls back to the first with a message.
    const LibraryWindow::Services library {
        .Loop = *this, .Messages = *this, .Lifetime = *this, .Records = *this, .Time = *this, .Machine = *this,
        .Names = *drugNames_};
    SingleInstance<ManageDrugsWindow>::Register(library, [this](ManageDrugsWindow& window) {
        QObject::connect(&window, &LibraryWindow::RecordsChanged, &window, [this] {
            if (MainWindow* main = MainWindow::Existing()) main->SetDrugPopupMenu();
            // A renamed or deleted drug may leave its look-alike unmarked.
            MarkBrokenDrugNames(false);
        });
    });
    SingleInstance<ManagePumpsWindow>::Register(library, [](ManagePumpsWindow& window) {
        QObject::connect(&window, &LibraryWindow::RecordsChanged, &window, [] {
            if (MainWindow* main = MainWindow::Existing()) main->SetPumpPopupMenu(false, QString());
        });
    });
    SingleInstance<PrintMedicationInfoSheetWindow>::Register(
        PrintMedicationInfoSheetWindow::Services {.Loop = *this});
}
