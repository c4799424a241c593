#include "app/App.h"

#include "app/AppConstants.h"
#include "app/ApplicationDataClass.h"
#include "app/BusyCursor.h"
#include "app/ConfigurationClass.h"
#include "app/DesktopDocumentOpener.h"
#include "app/FamilyApplicationConstants.h"
#include "app/FileDialogChooser.h"
#include "app/Menu.h"
#include "app/PreferenceClass.h"
#include "app/PrivateFolder.h"
#include "app/SingleInstanceLock.h"
#include "app/WholeFile.h"
#include "app/WindowFont.h"
#include "calculator/MainWindow.h"
#include "database/DatabaseHelperClass.h"
#include "database/HashHelperClass.h"
#include "database/WidgetControlBinding.h"
#include "dialogs/FatalErrorMessageWindow.h"
#include "records/DrugHelperClass.h"
#include "records/ExportEnvelope.h"
#include "records/MedicationCombinationHelperClass.h"
#include "records/NewRecordName.h"
#include "records/PumpHelperClass.h"
#include "server/CheckAppUpdateThreadClass.h"
#include "server/CheckEULAUpdateThreadClass.h"
#include "server/CheckParametersUpdateThreadClass.h"
#include "server/NetworkHelperClass.h"
#include "server/ReferenceHelperClass.h"
#include "server/RuntimeExceptionWindow.h"
#include "server/ServerExchangeGate.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <atomic>
#include <csignal>
#include <sys/stat.h>

// The application object: its making and ending, start-up and shut-down, and
// the services it holds. The rest of App is spread over App*.cpp by concern.

App::App(int& argc, char** argv)
    : QApplication(argc, argv),
      clock_(std::make_unique<::Clock>()),
      hostProbe_(std::make_unique<HostProbe>()),
      systemInfo_(std::make_unique<SystemInfoSource>()),
      responder_(std::make_unique<DialogResponder>()),
      fileChooser_(std::make_unique<FileDialogChooser>()),
      printPlatform_(std::make_unique<PrintPlatform>(*this)),
      documentOpener_(std::make_unique<DesktopDocumentOpener>()),
      controlBinding_(std::make_unique<WidgetControlBinding>())
{
    // The lower layers read the time and the data folder through these.
    Clock::SetCurrent(clock_.get());
    WholeFile::SetDataFolderSource([this] { return appDataFolder; });
    setApplicationName(QStringLiteral("Tavrin"));
    // Before any window (the menu bar is one): the faces it is laid out for.
    WindowFont::Load();
    // Until start-up has shown the main window, closing a message must not end the program.
    setQuitOnLastWindowClosed(false);
    RegisterWindows();
    Menu::Instance().SetEnabling(this);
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
    WholeFile::SetDataFolderSource({});
    Clock::SetCurrent(nullptr);
}

App& App::Instance()
{
    auto* app = qobject_cast<App*>(QCoreApplication::instance());
    if (!app) throw std::bad_cast();
    return *app;
}

QString App::LineEnd() const
{
    return LineTerminator.isEmpty() ? AppConstants::LF : LineTerminator;
}

bool App::Exists()
{
    return qobject_cast<App*>(QCoreApplication::instance()) != nullptr;
}

QString App::ExportToString(const RecordDictionary& record, const QString& fileType)
{
    return ExportEnvelope::ToString(record, fileType, AppConstants::SQLDateTimeString(*clock_));
}

// ---------------------------------------------------------------- services

void App::SetClock(std::unique_ptr<::Clock> clock)
{
    ::Clock::SetCurrent(clock.get());
    clock_ = std::move(clock);
}
void App::SetHostProbe(std::unique_ptr<HostProbe> probe) { hostProbe_ = std::move(probe); }
void App::SetSystemInfoSource(std::unique_ptr<SystemInfoSource> source) { systemInfo_ = std::move(source); }
void App::SetDialogResponder(std::unique_ptr<DialogResponder> responder) { responder_ = std::move(responder); }
void App::SetFileChooser(std::unique_ptr<FileChooser> chooser) { fileChooser_ = std::move(chooser); }
void App::SetPrintPlatform(std::unique_ptr<PrintPlatform> platform) { printPlatform_ = std::move(platform); }
void App::SetDocumentOpener(std::unique_ptr<DocumentOpener> opener) { documentOpener_ = std::move(opener); }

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
    // Each step says whether start-up goes on: false once it has ended the
    // program (or found it ending), and nothing after it runs.
    for (const auto step : {&App::TakeDataFolder, &App::MakeTemporaryFolder, &App::MakeHelpers, &App::LoadSettingsFiles,
                            &App::OpenTheDatabase, &App::ClearUnfinishedRecords, &App::WriteReferenceFiles,
                            &App::AskForTheAgreement, &App::ShowMainWindow, &App::StartLaunchChecks}) {
        if (!(this->*step)()) return false;
    }
    setQuitOnLastWindowClosed(true);
    return true;
}

bool App::TakeDataFolder()
{
    BundleID = QStringLiteral("com.kelvane.") + QStringLiteral("Tavrin").remove(u' ');

    const QString dataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataRoot.isEmpty()) throw std::runtime_error("the per-user application-data folder is unknown");
    appDataFolder = QDir(dataRoot).filePath(BundleID);
    if (!QFileInfo::exists(appDataFolder) && QDir().mkpath(dataRoot))
        ::mkdir(QFile::encodeName(appDataFolder).constData(), 0700);

    // One copy per data folder: a second one leaves every file as it is.
    if (!instanceLock_ || instanceLock_->Folder() != appDataFolder) {
        instanceLock_ = std::make_unique<SingleInstanceLock>(appDataFolder);
        connect(instanceLock_.get(), &SingleInstanceLock::ToFrontAsked, this, &App::BringToFront);
    }
    switch (instanceLock_->Acquire()) {
    case SingleInstanceLock::Outcome::Acquired: break;
    case SingleInstanceLock::Outcome::HeldByAnother:
        instanceLock_->AskHolderToComeToFront();
        instanceLock_.reset();
        FatalErrorShutDown(QStringLiteral("Tavrin is already running."), {});
        return false;
    case SingleInstanceLock::Outcome::Failed:
        // Without a folder there is nothing to guard: the settings files then
        // tell what is wrong with it. A folder that refuses the lock could let
        // two copies write one database.
        if (!QFileInfo(appDataFolder).isDir()) break;
        const QString message = QStringLiteral("Tavrin cannot lock its data folder \"%1\": %2.")
                                    .arg(QDir::toNativeSeparators(appDataFolder), instanceLock_->Failure());
        instanceLock_.reset();
        FatalErrorShutDown(message, {});
        return false;
    }
    // The user's data is theirs alone, also what an earlier version left open.
    if (QFileInfo(appDataFolder).isDir()) PrivateFolder::Narrow(appDataFolder);
    return true;
}

bool App::MakeTemporaryFolder()
{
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
    return true;
}

bool App::MakeHelpers()
{
    InitData();
    return true;
}

bool App::LoadSettingsFiles()
{
    for (const auto& check : {&App::CheckPreferences, &App::CheckConfigurations, &App::CheckApplicationData}) {
        const QString error = (this->*check)();
        if (!error.isEmpty()) {
            FatalErrorShutDown(error, {});
            return false;
        }
        // A check's message can end the program; the next check must not run then.
        if (ShuttingDown) return false;
    }
    return true;
}

bool App::OpenTheDatabase()
{
    const QString fatal = DatabaseHelper->OpenDatabaseOrTellWhyNot();
    if (!fatal.isEmpty()) {
        FatalErrorShutDown(fatal, {});
        return false;
    }
    return !ShuttingDown;
}

bool App::ClearUnfinishedRecords()
{
    // A stop in the middle of New leaves a row under the placeholder name;
    // it must never reach a popup.
    if (!DatabaseHelper->RemoveUnfinishedRecords({{QStringLiteral("Drugs"), NewRecordName::Drug()},
                                                  {QStringLiteral("Pumps"), NewRecordName::Pump()}}))
        ShowMessage(QStringLiteral("Error with removing an unfinished new drug or pump."));
    return !ShuttingDown;
}

bool App::WriteReferenceFiles()
{
    ReferenceHelper->CheckReferenceFiles();
    // Its folders are made with the platform's mode.
    if (!ReferenceHelper->referenceFilesFolder.isEmpty()) PrivateFolder::Narrow(ReferenceHelper->referenceFilesFolder);
    return !ShuttingDown;
}

bool App::AskForTheAgreement()
{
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
    return !ShuttingDown;
}

bool App::ShowMainWindow()
{
    MainWindow::Instance()->show();
    return !ShuttingDown;
}

bool App::StartLaunchChecks()
{
    // The launch-time checks run only when the product server's host answers now.
    if (HostAnswers(Configurations->GetConfigString(QStringLiteral("ProductServerAddress"))))
        DoCheckforParametersUpdateAuto();
    return !ShuttingDown;
}

bool App::HostAnswers(const QString& host)
{
    // The ping comes before every exchange with the product server and holds
    // the calling thread for up to a second.
    const BusyCursor busy;
    return FamilyApplicationConstants::CheckForHost(&Probe(), host);
}

void App::IgnoreFileSizeSignal()
{
    // Past a file-size limit a write then fails with its error, which every
    // write checks, instead of ending the program on the spot.
    std::signal(SIGXFSZ, SIG_IGN);
}

void App::BringToFront()
{
    QWidget* front = QApplication::activeModalWidget();
    if (!front) front = MainWindow::Existing();
    if (!front || !front->isVisible()) return;
    if (front->isMinimized()) front->showNormal();
    front->raise();
    front->activateWindow();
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

    // The helpers reach the application only through the roles it hands them.
    Preferences = std::make_shared<PreferenceClass>(*this, *this);
    Configurations = std::make_shared<ConfigurationClass>(*this, *this);
    ApplicationData = std::make_shared<ApplicationDataClass>(*this, *this);
    NetworkHelper = std::make_shared<NetworkHelperClass>(*this);
    DatabaseHelper = std::make_shared<DatabaseHelperClass>(*this, *this, Binding());
    DatabaseHelper->Waits().SetWatcher([this](bool waiting) { ShowLockWait(waiting); });
    HashHelper = std::make_shared<HashHelperClass>(*this);
    ReferenceHelper = std::make_shared<ReferenceHelperClass>(*this, *this, *this);
    MedicationCombinationHelper = std::make_shared<MedicationCombinationHelperClass>(*this, *this);
    DrugHelper = std::make_shared<DrugHelperClass>(*this, *this);
    PumpHelper = std::make_shared<PumpHelperClass>(*this, *this);

    GetNetworkInfo();
}

QString App::CheckSettings(const std::function<bool()>& load, const std::function<QString()>& formatVersion,
                           const std::function<void()>& reset, const QString& errorText)
{
    try {
        if (!load()) return errorText;
    } catch (const SettingsFileError& error) {
        // A file that is there but cannot be read is as unusable as none.
        return AppConstants::WithReason(errorText, error.Reason());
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
    if (HostAnswers(host)) {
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
        // Once per event: QApplication passes a key on to the parents itself.
        BeforeInput(event);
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
    // Last: until here this copy may still write into the data folder.
    instanceLock_.reset();
}
