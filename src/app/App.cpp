#include "app/App.h"

#include "app/AppConstants.h"
#include "app/ApplicationDataClass.h"
#include "app/ConfigurationClass.h"
#include "app/FamilyApplicationConstants.h"
#include "app/Menu.h"
#include "app/PreferencesWindow.h"
#include "app/NumberText.h"
#include "app/PreferenceClass.h"
#include "app/PrivateFolder.h"
#include "app/SystemReport.h"
#include "calculator/MainWindow.h"
#include "database/DatabaseHelperClass.h"
#include "database/HashHelperClass.h"
#include "database/IntegerPopupMenu.h"
#include "devtools/DeveloperCommands.h"
#include "devtools/DictionaryList.h"
#include "devtools/DictionaryListWindow.h"
#include "devtools/JSONParsingWindow.h"
#include "devtools/SQLToolstWindow.h"
#include "dialogs/AcceptCancelSheetWindow.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/FatalErrorMessageWindow.h"
#include "dialogs/GetInputSheetWindow.h"
#include "dialogs/GetNameInfoSheetWindow.h"
#include "dialogs/GetPasswordSheetWindow.h"
#include "dialogs/GetPasswordWindow.h"
#include "dialogs/LargeMessageWindow.h"
#include "dialogs/MessageSheetWindow.h"
#include "dialogs/MessageWindow.h"
#include "dialogs/ModalMessageWindow.h"
#include "dialogs/OpenByNameInfoWindow.h"
#include "server/CheckAppUpdateThreadClass.h"
#include "server/CheckEULAUpdateThreadClass.h"
#include "server/CheckParametersUpdateThreadClass.h"
#include "server/NetworkHelperClass.h"
#include "server/ProductServerAnswer.h"
#include "server/ReferenceHelperClass.h"
#include "server/RuntimeExceptionWindow.h"
#include "server/SendUserMessageWindow.h"
#include "server/ServerExchangeGate.h"
#include "records/DrugHelperClass.h"
#include "records/ExportEnvelope.h"
#include "records/MedicationCombinationHelperClass.h"
#include "records/PumpHelperClass.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <atomic>

App::App(int& argc, char** argv)
    : QApplication(argc, argv),
      clock_(std::make_unique<::Clock>()),
      hostProbe_(std::make_unique<HostProbe>()),
      systemInfo_(std::make_unique<SystemInfoSource>()),
      responder_(std::make_unique<DialogResponder>()),
      fileChooser_(std::make_unique<FileChooser>()),
      printPlatform_(std::make_unique<PrintPlatform>()),
      documentOpener_(std::make_unique<DocumentOpener>())
{
    setApplicationName(QStringLiteral("Tavrin"));
    // Until start-up has shown the main window, closing a message must not end the program.
    setQuitOnLastWindowClosed(false);
    installEventFilter(this);
    Menu::Instance();
    ApplicationAddMenuHandlers();
}

App::~App()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : topLevelWidgets()) {
        if (!qobject_cast<QMenu*>(window)) windows.append(window);
    }
    for (const QPointer<QWidget>& window : windows) delete window.data();
    Menu::Release();
    ReleaseData();
}

App& App::Instance()
{
    auto* app = qobject_cast<App*>(QCoreApplication::instance());
    if (!app) throw std::bad_cast();
    return *app;
}

bool App::Exists()
{
    return qobject_cast<App*>(QCoreApplication::instance()) != nullptr;
}

// ---------------------------------------------------------------- start-up

void App::Event_Open()
{
    try {
        ApplicationStartup();
    } catch (const std::exception& error) {
        if (!ShuttingDown) FatalErrorShutDown(QStringLiteral("Tavrin could not start: %1").arg(error.what()), {});
    } catch (...) {
        // Whatever it was, the program must not go on without a window.
        if (!ShuttingDown) FatalErrorShutDown(QStringLiteral("Tavrin could not start."), {});
    }
}

bool App::ApplicationStartup()
{
    BundleID = QStringLiteral("com.kelvane.") + QStringLiteral("Tavrin").remove(u' ');

    const QString dataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataRoot.isEmpty()) throw std::runtime_error("the per-user application-data folder is unknown");
    appDataFolder = QDir(dataRoot).filePath(BundleID);
    if (!QFileInfo::exists(appDataFolder)) QDir().mkpath(appDataFolder);

    // The user's own runtime folder (or cache when there is none), never the
    // temporary folder that every user of the computer shares.
    QString temporaryRoot = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (temporaryRoot.isEmpty()) temporaryRoot = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!temporaryRoot.isEmpty()) QDir().mkpath(temporaryRoot);
    QString refused = QDir(temporaryRoot).filePath(BundleID);
    TmpFolder = temporaryRoot.isEmpty() ? QString() : PrivateFolder::Make(temporaryRoot, BundleID, &refused);
    if (TmpFolder.isEmpty()) {
        FatalErrorShutDown(QStringLiteral("Tavrin cannot use the temporary folder \"%1\": it belongs to another user, "
                                          "others can change it, or it cannot be made, and no private folder could "
                                          "be made in its place.")
                               .arg(QDir::toNativeSeparators(refused)),
                           {});
        return false;
    }

    InitData();

    for (const auto& check : {&App::CheckPreferences, &App::CheckConfigurations, &App::CheckApplicationData}) {
        const QString error = (this->*check)();
        if (!error.isEmpty()) {
            FatalErrorShutDown(error, {});
            return false;
        }
        // A check's message can end the program; the next check must not run then.
        if (ShuttingDown) return false;
    }

    DatabaseHelper->OpenDatabase();
    if (ShuttingDown) return false;

    ReferenceHelper->CheckReferenceFiles();
    if (ShuttingDown) return false;

    if (!KeepsDebugMenu()) Menu::Instance().RemoveItem(QStringLiteral("FileDebug"));

    if (!ReferenceHelper->ShowEULAForAcceptance()) {
        // Not asked at all when the agreement could not be written.
        FatalErrorShutDown(ReferenceHelper->AgreementOnDisk()
                               ? QStringLiteral("EULA not accepted.  Exiting.")
                               : QStringLiteral("The End User License Agreement could not be written to \"%1\", so it "
                                                "cannot be accepted.  Exiting.")
                                     .arg(QDir::toNativeSeparators(ReferenceHelper->AgreementFile())),
                           QStringLiteral("EULA Agreement"));
        return false;
    }
    if (ShuttingDown) return false;

    MainWindow::Instance()->show();
    if (ShuttingDown) return false;

    // The launch-time checks run only when the product server's host answers now.
    if (FamilyApplicationConstants::CheckForHost(Configurations->GetConfigString(QStringLiteral("ProductServerAddress"))))
        DoCheckforParametersUpdateAuto();
    if (ShuttingDown) return false;

    setQuitOnLastWindowClosed(true);
    return true;
}

bool App::KeepsDebugMenu()
{
#if defined(TAVRIN_DEBUG_BUILD) || defined(TAVRIN_KEEP_DEBUG_MENU)
    return true;
#else
    return false;
#endif
}

void App::InitData()
{
    AllowChecks();
    WorkingPath = QCoreApplication::applicationDirPath();
    PathDelimiter = QDir::separator();
    LineTerminator = AppConstants::LF;
    UnixPathDelimiter = QStringLiteral("/");
    PreferenceFileName = QStringLiteral("Tavrin Prefs.txt");
    ConfigurationFileName = QStringLiteral("Tavrin Configs.txt");
    ApplicationDataFileName = QStringLiteral("Tavrin AppData.txt");
    DatabaseFileName = QStringLiteral("Tavrin Database.rsd");

    Preferences = std::make_shared<PreferenceClass>();
    Configurations = std::make_shared<ConfigurationClass>();
    ApplicationData = std::make_shared<ApplicationDataClass>();
    NetworkHelper = std::make_shared<NetworkHelperClass>();
    DatabaseHelper = std::make_shared<DatabaseHelperClass>();
    HashHelper = std::make_shared<HashHelperClass>();
    ReferenceHelper = std::make_shared<ReferenceHelperClass>();
    MedicationCombinationHelper = std::make_shared<MedicationCombinationHelperClass>();
    DrugHelper = std::make_shared<DrugHelperClass>();
    PumpHelper = std::make_shared<PumpHelperClass>();

    GetNetworkInfo();
}

QString App::CheckSettings(const std::function<bool()>& load, const std::function<QString()>& formatVersion,
                           const std::function<void()>& reset, const QString& errorText)
{
    try {
        if (!load()) return errorText;
    } catch (const SettingsFileError&) {
        // A file that is there but cannot be read is as unusable as none.
        return errorText;
    }
    if (formatVersion() != u"1.0") reset();
    return {};
}

QString App::CheckPreferences()
{
    auto& s = *Preferences;
    return CheckSettings([&] { return s.GetPreferences(); }, [&] { return s.GetPrefString(QStringLiteral("FormatVersion")); },
                         [&] { s.GetDefaultPrefs(); s.WritePreferences(); }, QStringLiteral("Error with preferences"));
}

QString App::CheckConfigurations()
{
    auto& s = *Configurations;
    return CheckSettings([&] { return s.GetConfigurations(); },
                         [&] { return s.GetConfigString(QStringLiteral("FormatVersion")); },
                         [&] { s.GetDefaultConfigs(); s.WriteConfigurations(); },
                         QStringLiteral("Error with configurations"));
}

QString App::CheckApplicationData()
{
    auto& s = *ApplicationData;
    return CheckSettings([&] { return s.GetAppData(); }, [&] { return s.GetAppDataString(QStringLiteral("FormatVersion")); },
                         [&] { s.GetDefaultAppData(); s.WriteAppData(); }, QStringLiteral("Error with application data"));
}

// ---------------------------------------------------------------- shut-down

void App::ShutDown()
{
    const bool first = !ShuttingDown;
    ShuttingDown = true;
    // The main window gets its close event; with ShuttingDown set it asks
    // nothing about unsaved changes. Its close handler comes back here.
    if (MainWindow* main = MainWindow::Existing(); first && main && main->isVisible()) main->close();
    // exit(), not quit(): quit() gives up while a window refuses to close, and
    // the fatal-error window always refuses. exit() also ends the modal loops.
    QCoreApplication::exit(0);
}

void App::FatalErrorShutDown(const QString& message, const QString& title)
{
    RunOnUserInterfaceThread([&] {
        FatalErrorMessageWindow* window = FatalErrorMessageWindow::Instance();
        if (!title.isEmpty()) window->setWindowTitle(title);
        window->ShowMessage(message);
    });
}

bool App::Event_UnhandledException(const std::exception& error)
{
    const QString host = Configurations && Configurations->IsLoaded()
        ? Configurations->GetConfigString(QStringLiteral("ProductServerAddress"))
        : QString();
    // Either way the program goes on.
    if (FamilyApplicationConstants::CheckForHost(host)) {
        // The alert is a window: from another thread it is shown on the
        // user-interface thread, which the throwing thread waits for.
        RunOnUserInterfaceThread([&error] { RuntimeExceptionWindow::Instance()->ShowError(error); });
        return true;
    }
    // Without the server the user is still told that the action (a Save, an
    // Import) did not finish. An error while that notice is up (a repaint
    // under it) adds no second one.
    static std::atomic<bool> telling = false;
    if (telling.exchange(true)) return true;
    struct Told {
        ~Told() { telling = false; }
    } told;
    ShowModalMessage(QStringLiteral("An unexpected error stopped the last action.  Please check its result."));
    return true;
}

bool App::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        Event_UnhandledException(error);
    } catch (...) {
        Event_UnhandledException(std::runtime_error("unknown exception"));
    }
    return false;
}

void App::ReleaseData()
{
    // First of all: a check still running would use what is released here.
    StopChecks();
    WorkingPath.clear();
    PathDelimiter.clear();
    LineTerminator.clear();
    UnixPathDelimiter.clear();
    PreferenceFileName.clear();
    Preferences.reset();
    appDataFolder.clear();
    ShuttingDown = false;
    MACAddress.clear();
    IPAddress.clear();
    DatabaseHelper.reset();
    HashHelper.reset();
    DatabaseFileName.clear();
    BundleID.clear();
    ApplicationData.reset();
    ReferenceHelper.reset();
    MedicationCombinationHelper.reset();
    DrugHelper.reset();
    PumpHelper.reset();
    ApplicationDataFileName.clear();
    Configurations.reset();
    ConfigurationFileName.clear();
    TmpFolder.clear();
    CurrentPrinterSetup.reset();
    NetworkHelper.reset();
    ServerExchangeGate::ReleaseCheck(CheckAppUpdateThread);
    ServerExchangeGate::ReleaseCheck(CheckEULAUpdateThread);
    ServerExchangeGate::ReleaseCheck(CheckParametersUpdateThread);
}

// ---------------------------------------------------------------- menus

void App::ApplicationAddMenuHandlers()
{
    Menu& menu = Menu::Instance();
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
    if (MainWindow* main = MainWindow::Existing()) {
        // A refused close (the user keeps unsaved changes) ends nothing.
        if (!main->close()) return true;
    }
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
        main->DrugPopupMenu(0)->currentText().compare(QStringLiteral("<Select Drug>"), Qt::CaseInsensitive) != 0;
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
    return DatabaseHelper ? DatabaseHelper->GetRecordCount(table) : -1;
}

bool App::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Only a key that is some item's shortcut pays for the enabling.
        const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
        for (QAction* item : Menu::Instance().ShortcutItems()) {
            if (item->shortcut() == keys) {
                Event_EnableMenuItems();
                break;
            }
        }
    }
    return QApplication::eventFilter(watched, event);
}

// ---------------------------------------------------------------- messages

void App::ShowMessage(const QString& message)
{
    RunOnUserInterfaceThread([&] {
        auto* window = new MessageWindow();
        window->ShowMessage(message);
        window->show();
    });
}

void App::ShowMessage(const QString& message, const QString& title)
{
    RunOnUserInterfaceThread([&] {
        auto* window = new MessageWindow();
        window->setWindowTitle(title);
        window->ShowMessage(message);
        window->show();
    });
}

void App::ShowModalMessage(const QString& message)
{
    RunOnUserInterfaceThread([&] { ModalMessageWindow::ShowInTurn(message); });
}

void App::ShowSheetMessage(const QString& message)
{
    RunOnUserInterfaceThread([&] {
        auto* sheet = new MessageSheetWindow();
        sheet->ShowMessage(message);
        sheet->ShowModal();
    });
}

void App::ShowAlert(const QString& message)
{
    RunOnUserInterfaceThread([&] {
        QMessageBox box(QMessageBox::NoIcon, QString(), message, QMessageBox::Ok);
        RunModal(box);
    });
}

namespace {
// One request on a single-instance window, in the order the callers rely on:
// show it, read the answer from the hidden window, close it, so the next
// request starts on a new window. A window still waiting for an earlier
// request is left alone and this one gets the refused answer.
template <class Window, class Result>
Result AskWindow(const std::function<void(Window&)>& show, const std::function<Result(Window&)>& read,
                 const Result& refused)
{
    Result result = refused;
    App::Instance().RunOnUserInterfaceThread([&] {
        if (Window* busy = Window::Existing(); busy && busy->IsShowingModal()) return;
        show(*Window::Instance());
        // Closed under the request by someone else: that is no answer.
        Window* answered = Window::Existing();
        if (!answered) return;
        result = read(*answered);
        answered->CloseWindow();
    });
    return result;
}

template <class Window>
QString AskText(const std::function<void(Window&)>& show)
{
    return AskWindow<Window, QString>(
        show, [](Window& window) { return window.mode != 0 ? window.data : QString(); }, QString());
}

QVariantList AskChoice(const std::function<void(OpenByNameInfoWindow&)>& show)
{
    return AskWindow<OpenByNameInfoWindow, QVariantList>(
        show, [](OpenByNameInfoWindow& window) { return QVariantList{window.mode == 1, window.SelectedChoiceID}; },
        QVariantList{false, QString()});
}
}  // namespace

void App::ShowLargeMessage(const QString& title, const QString& information, const QString& message)
{
    ShowLargeMessage(title, information, message, 0, 0);
}

void App::ShowLargeMessage(const QString& title, const QString& information, const QString& message,
                           std::int32_t width, std::int32_t height)
{
    RunOnUserInterfaceThread([&] {
        auto* window = new LargeMessageWindow();
        window->initialize(title, information, message);
        if (width != 0) window->resize(width, window->height());
        if (height != 0) window->resize(window->width(), height);
        window->show();
    });
}

void App::ShowNotDoneYet()
{
    ShowSheetMessage(QStringLiteral("Not done yet"));
}

bool App::GetAcceptCancelSheetMessage(const QString& message, const QString& cancelCaption,
                                      const QString& acceptCaption)
{
    return AskWindow<AcceptCancelSheetWindow, bool>(
        [&](AcceptCancelSheetWindow& sheet) { sheet.ShowMessage(message, cancelCaption, acceptCaption); },
        [](AcceptCancelSheetWindow& sheet) { return sheet.mode == 1; }, false);
}

bool App::GetAcceptCancelSheetMessage(const QString& message)
{
    return GetAcceptCancelSheetMessage(message, QString(), QString());
}

bool App::GetDoubleConfirm(const QString& message, const QString& cancelCaption, const QString& acceptCaption)
{
    if (!GetAcceptCancelSheetMessage(message, cancelCaption, acceptCaption)) return false;
    return GetAcceptCancelSheetMessage(QStringLiteral("Are you absolutely sure?"), cancelCaption, acceptCaption);
}

QString App::GetInputSheetMessage(const QString& message, const QString& initialText)
{
    return AskText<GetInputSheetWindow>([&](GetInputSheetWindow& sheet) { sheet.ShowMessage(message, initialText); });
}

QString App::GetPasswordMessage(const QString& message)
{
    return AskText<GetPasswordWindow>([&](GetPasswordWindow& window) { window.ShowMessage(message); });
}

QString App::GetPasswordSheetMessage(const QString& message, const QString& initialText)
{
    return AskText<GetPasswordSheetWindow>(
        [&](GetPasswordSheetWindow& sheet) { sheet.ShowMessage(message, initialText); });
}

QVariantList App::GetNameInfoSheetMessage(const QString& message, const QString& name, const QString& info)
{
    return AskWindow<GetNameInfoSheetWindow, QVariantList>(
        [&](GetNameInfoSheetWindow& sheet) { sheet.GetNameInfo(message, name, info); },
        [](GetNameInfoSheetWindow& sheet) {
            return QVariantList{sheet.mode == 1, sheet.nameStr, sheet.InfoStr};
        },
        QVariantList{false, QString(), QString()});
}

QVariantList App::GetByNameInfoSheetMessage(const QString& message, const RecordsByID& choices)
{
    return AskChoice([&](OpenByNameInfoWindow& window) { window.GetChoice(message, choices); });
}

QVariantList App::GetByNameInfoSheetMessage(const QString& message, const RecordsByID& choices,
                                            const QString& actionCaption)
{
    return AskChoice([&](OpenByNameInfoWindow& window) { window.GetChoice(message, choices, actionCaption); });
}

int App::RunModal(QDialog& window)
{
    responder_->ModalShown(window);
    return window.exec();
}

void App::RunOnUserInterfaceThread(const std::function<void()>& function)
{
    if (QThread::currentThread() == thread()) {
        function();
        return;
    }
    QMetaObject::invokeMethod(this, [&function] { function(); }, Qt::BlockingQueuedConnection);
}

// ---------------------------------------------------------------- Help commands and background checks

void App::DoMenuHelpSubmitaFeatureRequest()
{
    SendUserMessageWindow::Open(QStringLiteral("Feature Request"));
}

void App::DoMenuHelpSubmitaProblemReport()
{
    SendUserMessageWindow::Open(QStringLiteral("Problem Report"));
}

void App::DoMenuHelpSubmitaComment()
{
    SendUserMessageWindow::Open(QStringLiteral("Comment"));
}

void App::DoMenuHelpCheckforUpdate()
{
    if (!FamilyApplicationConstants::CheckForHost(Configurations->GetConfigString(QStringLiteral("ProductServerAddress")))) {
        ShowModalMessage(QStringLiteral("Cannot reach update server."));
        return;
    }
    bool failed = false;
    std::int32_t major = 0, minor = 0, build = 0;
    DoCheckforAppUpdate(failed, major, minor, build);
    if (failed) {
        ShowModalMessage(QStringLiteral("Error with getting current application version from server."));
        return;
    }
    ShowModalMessage(VersionMessage(VersionText(major, minor, build)));
}

void App::DoCheckforAppUpdate(bool& failed, std::int32_t& major, std::int32_t& minor, std::int32_t& build)
{
    RecordDictionary request(Qt::CaseSensitive);
    request.SetValue(QStringLiteral("Name"), QStringLiteral("Tavrin"));
    request.SetValue(QStringLiteral("Platform"), GetOS());
    // Its own hold on the client: a check may call this while the program ends.
    const std::shared_ptr<NetworkHelperClass> server = NetworkHelper;
    if (!server) {
        failed = true;
        return;
    }
    const std::optional<RecordDictionary> answer =
        server->GetHTTPRequestCommand(QStringLiteral("GetCurrentApplicationVersion"), request, false);
    if (!answer) {
        failed = true;
        return;
    }
    major = ProductServerAnswer::MemberInteger(*answer, QStringLiteral("CurrentMajorVersion"));
    minor = ProductServerAnswer::MemberInteger(*answer, QStringLiteral("CurrentMinorVersion"));
    build = ProductServerAnswer::MemberInteger(*answer, QStringLiteral("currentBuildVersion"));
    failed = false;
}

QString App::VersionText(std::int32_t major, std::int32_t minor, std::int32_t build)
{
    return QString::number(major) + u'.' + QString::number(minor) + u'.' + QString::number(build);
}

bool App::IsInstalledVersion(const QString& version)
{
    // Text, not order: an older server version is told as well.
    return version.compare(AppConstants::CurrentAppVersionString(), Qt::CaseInsensitive) == 0;
}

QString App::VersionMessage(const QString& serverVersion)
{
    const QString eol = LineTerminator.isEmpty() ? AppConstants::LF : LineTerminator;
    const QString newest = QStringLiteral("The newest version of Tavrin on ") + GetOS() + QStringLiteral(" is ") + serverVersion;
    if (IsInstalledVersion(serverVersion)) return QStringLiteral("You are up to date!") + eol + eol + newest + u'.';
    return QStringLiteral("You are not up to date!") + eol + eol + newest + QStringLiteral(" and your installed version is ")
        + AppConstants::CurrentAppVersionString() + QStringLiteral(".  Please update your application.");
}

QString App::WebSiteAddress()
{
    return QStringLiteral("http://www.kelvane.com");
}

void App::DoMenuHelpUsersManual()
{
    const QString guide = ReferenceHelper->GetUserManual();
    if (guide.isEmpty()) {
        ShowSheetMessage(QStringLiteral("Cannot find User Manual"));
        return;
    }
    // The viewer gets a copy, so the guide in the reference folder is never held open.
    const QString copy = QDir(TmpFolder).filePath(QStringLiteral("Tavrin User Manual.pdf"));
    if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink()) AppConstants::DeleteAnything(copy);
    QFile::copy(guide, copy);
    if (!QFileInfo(copy).isFile()) {
        ShowSheetMessage(QStringLiteral("Cannot find User Manual"));
        return;
    }
    // No viewer for the guide: the user learns where the copy is.
    if (!documentOpener_->Open(QUrl::fromLocalFile(copy))) {
        ShowSheetMessage(QStringLiteral("Cannot open User Manual.  Open the copy at \"%1\" with a PDF viewer.")
                             .arg(QDir::toNativeSeparators(copy)));
    }
}

void App::DoMenuHelpWebSite()
{
    documentOpener_->Open(QUrl(WebSiteAddress()));
}

void App::DoMenuHelpEndUserLicenseAgreement()
{
    ReferenceHelper->ShowEULA();
}

void App::StopChecks()
{
    ServerExchangeGate::StopChecks([this] {
        return QList<QThread*>{CheckParametersUpdateThread.get(), CheckAppUpdateThread.get(),
                               CheckEULAUpdateThread.get()};
    });
}

void App::AllowChecks()
{
    ServerExchangeGate::AllowChecks();
}

void App::DoCheckforParametersUpdateAuto()
{
    ServerExchangeGate::StartCheck(CheckParametersUpdateThread, thread());
}

void App::DoCheckforAppUpdateAuto()
{
    ServerExchangeGate::StartCheck(CheckAppUpdateThread, thread());
}

void App::DoCheckForEULAUpdateAuto()
{
    ServerExchangeGate::StartCheck(CheckEULAUpdateThread, thread());
}

// ---------------------------------------------------------------- Debug commands

void App::FileDebugOpenSQLUtilityWindow()
{
    (new SQLToolstWindow())->show();
}

void App::FileDebugOpenJSONParsingWindow()
{
    (new JSONParsingWindow())->show();
}

void App::FileDebugBackupDatabase()
{
    if (!GetAcceptCancelSheetMessage(QStringLiteral("Are you sure you want to backup the database?"),
                                     QStringLiteral("Cancel"), QStringLiteral("Backup")))
        return;
    // The same verified copy that is made before a rebuild.
    if (DatabaseHelper->CopyDatabaseFile()) ShowSheetMessage(QStringLiteral("Database backed up."));
    else ShowSheetMessage(QStringLiteral("Error. Database not backed up."));
}

void App::FileDebugCreateATestDatabase()
{
    if constexpr (DeveloperCommands::CreateTestDatabaseEnabled) DeveloperCommands::CreateATestDatabase();
}

void App::ShowDictionary(std::shared_ptr<const RecordDictionary> dictionary, const QString& title,
                         const QString& message, const QVariant& exclude)
{
    auto* window = new DictionaryListWindow();
    window->setWindowTitle(title);
    window->MessageField()->setText(message);
    window->DictionaryListField()->set(std::move(dictionary), exclude);
    window->show();
}

void App::ShowDictionary(std::shared_ptr<const RecordDictionary> dictionary, const QString& title,
                         const QString& message)
{
    ShowDictionary(std::move(dictionary), title, message, QVariant());
}

// ---------------------------------------------------------------- system report and identifiers

QString App::GetSystemReport()
{
    const QString eol = LineTerminator.isEmpty() ? AppConstants::LF : LineTerminator;
    return SystemReport(*systemInfo_).GetSystemReport(MACAddress, IPAddress, eol);
}

QString App::MacOSVersionText(int major, int minor, int bugFix)
{
    return SystemReport::MacOSVersionText(major, minor, bugFix);
}

std::pair<QString, QString> App::ChooseNetworkIdentity(const QList<NetworkInterfaceInfo>& interfaces)
{
    return SystemReport::ChooseNetworkIdentity(interfaces);
}

QString App::GetOS()
{
    return SystemReport::GetOS();
}

void App::GetNetworkInfo()
{
    const auto [mac, ip] = SystemReport(*systemInfo_).NetworkIdentity();
    if (mac.isEmpty()) return;
    MACAddress = mac;
    IPAddress = ip;
}

double App::GetUniqueIDBySecond()
{
    // Counted on the local calendar and clock, so no time-zone history of 1904 gets in.
    const QDateTime now = clock_->Now();
    const qint64 days = QDate(1904, 1, 1).daysTo(now.date());
    return double(days * 86400 + now.time().msecsSinceStartOfDay() / 1000);
}

QString App::GetUniqueIDBySecondString()
{
    return NumberText::Format(GetUniqueIDBySecond(), u"#");
}

QString App::GetUniqueIDString()
{
    // The tick counter is a 32-bit number that wraps.
    const auto ticks = static_cast<std::int32_t>(static_cast<std::uint32_t>(clock_->Ticks()));
    return GetUniqueIDBySecondString() + u'.' + QString::number(ticks);
}

QString App::GetUniqueFilename()
{
    return GetUniqueIDBySecondString();
}

// ---------------------------------------------------------------- window font and control helpers

QString App::WindowFontName()
{
    static const QString name = QFontDatabase::hasFamily(QStringLiteral("Geneva")) ? QStringLiteral("Geneva")
                                                                                   : QStringLiteral("DejaVu Sans");
    return name;
}

void App::SetWindowFont(QWidget* window)
{
    if (!window) return;
    const bool mainWindow = qobject_cast<MainWindow*>(window) != nullptr;
    const QString family = WindowFontName();
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Parts of compound controls (a popup's text field) keep their owner's font.
        bool inner = false;
        for (QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget()) {
            if (qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractSpinBox*>(up)) inner = true;
        }
        if (inner) continue;
        // An HTML viewer keeps the fonts of its document.
        if (qobject_cast<QTextBrowser*>(control)) continue;
        const bool textControl = qobject_cast<QLabel*>(control) || qobject_cast<QLineEdit*>(control)
            || qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)
            || qobject_cast<QAbstractItemView*>(control) || qobject_cast<QCheckBox*>(control)
            || qobject_cast<QRadioButton*>(control) || qobject_cast<QGroupBox*>(control);
        const bool button = qobject_cast<QPushButton*>(control) || qobject_cast<QToolButton*>(control);
        if (textControl || (button && !mainWindow)) {
            QFont font = control->font();
            font.setFamily(family);
            control->setFont(font);
        }
    }
}

std::int32_t App::GetPopupMenuIndex(QWidget* control, const QVariant& value)
{
    if (auto* integerPopup = qobject_cast<IntegerPopupMenu*>(control)) {
        const std::int32_t n = value.typeId() == QMetaType::QString
            ? ToInt32(NumberText::LeadingNumber(value.toString()))
            : ToInt32(value.toDouble());
        return n >= 1 && n <= integerPopup->count() ? n - 1 : -1;
    }
    if (auto* popup = qobject_cast<QComboBox*>(control)) {
        const QString text = value.typeId() == QMetaType::Double ? NumberText::FromDouble(value.toDouble())
                                                                 : value.toString();
        for (int row = 0; row < popup->count(); ++row) {
            if (popup->itemText(row).compare(text, Qt::CaseInsensitive) == 0) return row;
        }
        return -1;
    }
    return 0;
}

QString App::EscapeForDatabaseString(const QString& text)
{
    QString escaped = text;
    return escaped.replace(AppConstants::singleQuote, AppConstants::singleQuote + AppConstants::singleQuote);
}

QString App::ExportToString(const RecordDictionary& record, const QString& fileType)
{
    return ExportEnvelope::ToString(record, fileType, AppConstants::GetSQLDateTimeString());
}

// ---------------------------------------------------------------- services

void App::SetClock(std::unique_ptr<::Clock> clock) { clock_ = std::move(clock); }
void App::SetHostProbe(std::unique_ptr<HostProbe> probe) { hostProbe_ = std::move(probe); }
void App::SetSystemInfoSource(std::unique_ptr<SystemInfoSource> source) { systemInfo_ = std::move(source); }
void App::SetDialogResponder(std::unique_ptr<DialogResponder> responder) { responder_ = std::move(responder); }
void App::SetFileChooser(std::unique_ptr<FileChooser> chooser) { fileChooser_ = std::move(chooser); }
void App::SetPrintPlatform(std::unique_ptr<PrintPlatform> platform) { printPlatform_ = std::move(platform); }
void App::SetDocumentOpener(std::unique_ptr<DocumentOpener> opener) { documentOpener_ = std::move(opener); }
