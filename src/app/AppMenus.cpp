#include "app/App.h"

#include "widgets/BusyCursor.h"
#include "widgets/Menu.h"
#include "widgets/WindowKeys.h"
#include "app/PreferencesWindow.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/AcceptCancelSheetWindow.h"
#include "dialogs/FatalErrorMessageWindow.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"
#include "server/SendUserMessageWindow.h"
#include "base/SelectDrug.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>

// App's menu items: their binding to the handlers and the enabling of the
// File, Drug and Pump items before a menu opens or a shortcut is matched; and
// the database's lock wait, renewed at each key or click of the user.

namespace {
// Set while a quit asks its questions: choosing Quit again meanwhile adds nothing.
bool quitAsking = false;
}  // namespace

void App::ApplicationAddMenuHandlers()
{
    Menu& menu = Menu::Instance();
    // In every window, those without the menu bar and those made later
    // included: the Quit key quits, and Alt and a letter types nothing.
    WindowKeys::Install(menu);
    menu.Bind(QStringLiteral("EditPreferences"), [this] { return EditPreferences_Action(); });
    // The Debug items stay bound when their submenu is removed.
    menu.Bind(QStringLiteral("FileDebugSQLUtilityWindow"), [this] { return FileDebugSQLUtilityWindow_Action(); });
    menu.Bind(QStringLiteral("FileDebugCreateaTestDatabase"), [this] { return FileDebugCreateaTestDatabase_Action(); });
    menu.Bind(QStringLiteral("FileDebugBackupDatabase"), [this] { return FileDebugBackupDatabase_Action(); });
    menu.Bind(QStringLiteral("AboutItem"), [this] { return AboutItem_Action(); });
    menu.Bind(QStringLiteral("FileDebugJSONParsingWindow"), [this] { return FileDebugJSONParsingWindow_Action(); });
    menu.Bind(QStringLiteral("FileQuit"), [this] { return FileQuit_Action(); });
    menu.Bind(QStringLiteral("HelpSubmitaFeatureRequest"), [this] { return HelpSubmitaFeatureRequest_Action(); });
    menu.Bind(QStringLiteral("HelpSubmitaProblemReport"), [this] { return HelpSubmitaProblemReport_Action(); });
    menu.Bind(QStringLiteral("HelpCheckforUpdate"), [this] { return HelpCheckforUpdate_Action(); });
    menu.Bind(QStringLiteral("HelpSubmitaComment"), [this] { return HelpSubmitaComment_Action(); });
    menu.Bind(QStringLiteral("HelpWebSite"), [this] { return HelpWebSite_Action(); });
    menu.Bind(QStringLiteral("HelpUsersManual"), [this] { return HelpUsersManual_Action(); });
    menu.Bind(QStringLiteral("HelpEndUserLicenseAgreement"), [this] { return HelpEndUserLicenseAgreement_Action(); });
}

bool App::EditPreferences_Action()
{
    PreferencesWindow* window = PreferencesWindow::Instance();
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

bool App::AboutItem_Action()
{
    AboutWindow::Instance()->Show();
    return true;
}

bool App::FileQuit_Action()
{
    if (quitAsking || shuttingDown_) return true;
    // The program cannot go on: Quit is the fatal-error window's Exit, and asks nothing.
    if (const FatalErrorMessageWindow* fatal = FatalErrorMessageWindow::Existing(); fatal && fatal->IsShowingModal()) {
        ShutDown();
        return true;
    }
    // The quit asks its questions in the confirmation sheet. While that sheet
    // waits for the answer to another question, the quit could not ask:
    // that question is answered first.
    if (const AcceptCancelSheetWindow* question = AcceptCancelSheetWindow::Existing();
        question && question->IsShowingModal()) {
        QApplication::beep();
        return true;
    }
    const QScopedValueRollback<bool> asking(quitAsking, true);
    // Whatever window is in front, and over a dialog that waits for its
    // answer: a form with a message typed asks as its Cancel does, a library
    // window about an edit in progress as its Done does, then the main
    // window about its combination as its close box does. A No to any ends
    // nothing, and the dialog still waits as it was: a new drug or pump being
    // filled in is let go only once every answer is Yes. Once the program
    // ends, the dialog ends with its cancel answer.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<SendUserMessageWindow*>(window);
        if (form && form->isVisible() && !form->MayDiscard()) return true;
    }
    QList<LibraryWindow*> libraries;
    for (LibraryWindow* library : {static_cast<LibraryWindow*>(ManageDrugsWindow::Existing()),
                                   static_cast<LibraryWindow*>(ManagePumpsWindow::Existing())}) {
        if (!library || !library->isVisible()) continue;
        if (!library->MayClose()) return true;
        libraries.append(library);
    }
    if (MainWindow* main = MainWindow::Existing(); main && main->isVisible() && main->Event_CancelClose()) return true;
    for (LibraryWindow* library : libraries) library->DiscardUnfinished();
    ShutDown();
    return true;
}

bool App::HelpSubmitaFeatureRequest_Action()
{
    DoMenuHelpSubmitaFeatureRequest();
    return true;
}

bool App::HelpSubmitaProblemReport_Action()
{
    DoMenuHelpSubmitaProblemReport();
    return true;
}

bool App::HelpCheckforUpdate_Action()
{
    DoMenuHelpCheckforUpdate();
    return true;
}

bool App::HelpSubmitaComment_Action()
{
    DoMenuHelpSubmitaComment();
    return true;
}

bool App::HelpWebSite_Action()
{
    DoMenuHelpWebSite();
    return true;
}

bool App::HelpUsersManual_Action()
{
    DoMenuHelpUsersManual();
    return true;
}

bool App::HelpEndUserLicenseAgreement_Action()
{
    DoMenuHelpEndUserLicenseAgreement();
    return true;
}

bool App::FileDebugSQLUtilityWindow_Action()
{
    FileDebugOpenSQLUtilityWindow();
    return true;
}

bool App::FileDebugCreateaTestDatabase_Action()
{
    FileDebugCreateATestDatabase();
    return true;
}

bool App::FileDebugBackupDatabase_Action()
{
    FileDebugBackupDatabase();
    return true;
}

bool App::FileDebugJSONParsingWindow_Action()
{
    FileDebugOpenJSONParsingWindow();
    return true;
}

void App::Event_EnableMenuItems()
{
    EnableMenus(true);
}

void App::EnableMenus(bool)
{
    QAction* const items[] = {FileNew(), FileOpen(), FileSave(), FileSaveAs(), FileReverttoSaved(), FileDelete(),
                              FileImport(), FileExport(), FilePageSetup(), FilePrintWindow(),
                              FilePrintMedicationReport(), FilePrintDrugs(), FilePrintPumps(), DrugImport(),
                              DrugExport(), DrugManageAllDrugs(), PumpImport(), PumpExport(), PumpManageAllPumps()};
    for (QAction* item : items) item->setEnabled(false);

    bool anyOpen = false;
    for (QWidget* window : topLevelWidgets()) {
        if (window->isVisible() && !qobject_cast<QMenu*>(window)) anyOpen = true;
    }
    if (!anyOpen) return;

    QWidget* front = Menu::FrontWindow();
    const Qt::WindowFlags flags = front ? front->windowFlags() : Qt::WindowFlags();
    const bool closeBox = front && (!flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowCloseButtonHint));
    FileCloseWindow()->setEnabled(closeBox);

    auto* main = qobject_cast<MainWindow*>(front);
    if (!main) return;

    const bool changed = main->CurrentMedicationCombinationChanged;
    const bool savedShown = !main->CurrentMedicationCombinationGroupBox()->isHidden();
    const bool drugChosen =
        !SelectDrug::Is(main->DrugPopupMenu(0)->currentText());
    const bool neverSaved = main->CurrentMedicationCombinationID.isEmpty();

    FileNew()->setEnabled(changed || savedShown);
    const std::int32_t combinations = TableRowCount(QStringLiteral("MedicationCombinations"));
    FileOpen()->setEnabled(combinations > 0);
    FileSaveAs()->setEnabled(drugChosen);
    FileDelete()->setEnabled(combinations > 0);
    FileImport()->setEnabled(true);
    FileExport()->setEnabled(combinations > 0);
    FileSave()->setEnabled(neverSaved ? drugChosen : drugChosen && changed);
    if (!neverSaved) FileReverttoSaved()->setEnabled(main->CurrentMedicationCombinationDictionary && changed);
    FilePageSetup()->setEnabled(true);
    FilePrintWindow()->setEnabled(changed || savedShown);
    FilePrintMedicationReport()->setEnabled(changed || savedShown);
    FilePrintDrugs()->setEnabled(true);
    FilePrintPumps()->setEnabled(true);
    const std::int32_t drugs = TableRowCount(QStringLiteral("Drugs"));
    DrugImport()->setEnabled(true);
    DrugExport()->setEnabled(drugs > 0);
    DrugManageAllDrugs()->setEnabled(true);
    const std::int32_t pumps = TableRowCount(QStringLiteral("Pumps"));
    PumpImport()->setEnabled(true);
    PumpExport()->setEnabled(pumps > 0);
    PumpManageAllPumps()->setEnabled(true);
}

std::int32_t App::TableRowCount(const QString& table)
{
    return databaseHelper_ ? databaseHelper_->KeptRecordCount(table) : -1;
}

void App::BeforeInput(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return;
    }
    if (databaseHelper_) databaseHelper_->Waits().Renew();
    if (event->type() != QEvent::ShortcutOverride) return;
    // Only a key that is some item's shortcut pays for the enabling.
    const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
    for (QAction* item : Menu::Instance().ShortcutItems()) {
        if (item->shortcut() == keys) {
            Event_EnableMenuItems();
            break;
        }
    }
}

void App::ShowLockWait(bool waiting)
{
    if (waiting) lockWaitCursor_ = std::make_unique<BusyCursor>();
    else lockWaitCursor_.reset();
}
