#pragma once

#include "base/Clock.h"
#include "base/PackedTexts.h"
#include "data/DatabaseReports.h"
#include "dialogs/DialogResponder.h"
#include "data/DocumentOpener.h"
#include "data/FileChooser.h"
#include "data/HostProbe.h"
#include "data/ReferenceWindows.h"
#include "data/SystemInfoSource.h"
#include "data/WaitIndicator.h"
#include "data/AppEnvironment.h"
#include "widgets/MenuEnabling.h"
#include "widgets/ModalLoop.h"
#include "data/ProgramLifetime.h"
#include "data/RecordHelpers.h"
#include "data/ServerAccess.h"
#include "data/SettingsAccess.h"
#include "data/SystemFacts.h"
#include "data/UserMessages.h"
#include "widgets/WindowAppearance.h"
#include "printing/PrintServices.h"
#include "printing/PrintPlatform.h"
#include "data/CheckAppUpdateThreadClass.h"
#include "data/CheckEULAUpdateThreadClass.h"
#include "data/CheckParametersUpdateThreadClass.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class ApplicationDataClass;
class BusyCursor;
class ConfigurationClass;
class ControlBinding;
class DatabaseHelperClass;
class DrugHelperClass;
class DrugNameDoor;
class DrugNameRule;
class ExchangeFailure;
class HashHelperClass;
class MedicationCombinationHelperClass;
class NetworkHelperClass;
class PreferenceClass;
class PumpHelperClass;
class ReferenceHelperClass;
class SingleInstanceLock;
class QDialog;
class QPrinter;
class QWidget;
class RecordDictionary;
class RecordsByID;

// The one application object: owns the settings and helpers, runs start-up,
// and is the only way windows talk to the user. Its implementation is spread
// over files named by concern: App.cpp (the object, start-up, shut-down),
// AppMenus.cpp, AppMessages.cpp, AppHelpCommands.cpp, AppBackgroundChecks.cpp,
// AppDebugCommands.cpp, AppSystemReport.cpp, AppIdentifiers.cpp and
// AppControlHelpers.cpp. The database, record, settings and server helpers
// see it only as the roles it hands them in InitData: UserMessages,
// AppEnvironment, DatabaseReports and ReferenceWindows, and the record
// binding it makes; each window as the roles App::RegisterWindows registers
// for it.
class App : public QApplication,
            public UserMessages,
            public AppEnvironment,
            public ProgramLifetime,
            public ModalLoop,
            public WindowAppearance,
            public RecordHelpers,
            public SettingsAccess,
            public ServerAccess,
            public SystemFacts,
            public MenuEnabling,
            public PrintServices,
            public DatabaseReports,
            public ReferenceWindows,
            public WaitIndicator {
    Q_OBJECT

public:
    App(int& argc, char** argv);
    ~App() override;

    static App& Instance();
    static bool Exists();

    // From this many drugs on, the start reads the popups' rows beside the
    // making of the main window (DatabaseHelperClass::ReadDrugNamesAhead).
    static constexpr std::int32_t DrugNamesAheadFrom = 500;

    // Whether a window just shown has yet to paint and be put on the screen,
    // for a while at most: work the user did not ask for waits until it has.
    bool WindowAwaitsFirstPaint();

    // Properties, filled by start-up; read through these. The setters serve
    // start-up and the tests that put a helper or a path in place.
    const QString& WorkingPath() const { return workingPath_; }
    void SetWorkingPath(QString value) { workingPath_ = std::move(value); }
    const QString& PathDelimiter() const { return pathDelimiter_; }
    void SetPathDelimiter(QString value) { pathDelimiter_ = std::move(value); }
    const QString& LineTerminator() const { return lineTerminator_; }
    void SetLineTerminator(QString value) { lineTerminator_ = std::move(value); }
    // LineTerminator, or LF before start-up has set it.
    QString LineEnd() const override;
    const QString& UnixPathDelimiter() const { return unixPathDelimiter_; }
    void SetUnixPathDelimiter(QString value) { unixPathDelimiter_ = std::move(value); }
    const QString& PreferenceFileName() const { return preferenceFileName_; }
    void SetPreferenceFileName(QString value) { preferenceFileName_ = std::move(value); }
    const std::shared_ptr<PreferenceClass>& Preferences() const { return preferences_; }
    void SetPreferences(std::shared_ptr<PreferenceClass> value) { preferences_ = std::move(value); }
    const QString& AppDataFolder() const { return appDataFolder_; }
    void SetAppDataFolder(QString value) { appDataFolder_ = std::move(value); }
    bool ShuttingDown() const { return shuttingDown_; }
    void SetShuttingDown(bool value) { shuttingDown_ = value; }
    // The network identity is looked up when first asked for, from any
    // thread: the lookup loads the network module, which the start leaves out.
    const QString& MACAddress() const;
    void SetMACAddress(QString value);
    const QString& IPAddress() const;
    void SetIPAddress(QString value);
    const std::shared_ptr<DatabaseHelperClass>& DatabaseHelper() const { return databaseHelper_; }
    void SetDatabaseHelper(std::shared_ptr<DatabaseHelperClass> value) { databaseHelper_ = std::move(value); }
    const std::shared_ptr<HashHelperClass>& HashHelper() const { return hashHelper_; }
    void SetHashHelper(std::shared_ptr<HashHelperClass> value) { hashHelper_ = std::move(value); }
    const QString& DatabaseFileName() const { return databaseFileName_; }
    void SetDatabaseFileName(QString value) { databaseFileName_ = std::move(value); }
    const QString& BundleID() const { return bundleID_; }
    void SetBundleID(QString value) { bundleID_ = std::move(value); }
    const std::shared_ptr<ApplicationDataClass>& ApplicationData() const { return applicationData_; }
    void SetApplicationData(std::shared_ptr<ApplicationDataClass> value) { applicationData_ = std::move(value); }
    const QString& ApplicationDataFileName() const { return applicationDataFileName_; }
    void SetApplicationDataFileName(QString value) { applicationDataFileName_ = std::move(value); }
    const std::shared_ptr<ReferenceHelperClass>& ReferenceHelper() const { return referenceHelper_; }
    void SetReferenceHelper(std::shared_ptr<ReferenceHelperClass> value) { referenceHelper_ = std::move(value); }
    const std::shared_ptr<MedicationCombinationHelperClass>& MedicationCombinationHelper() const { return medicationCombinationHelper_; }
    void SetMedicationCombinationHelper(std::shared_ptr<MedicationCombinationHelperClass> value) { medicationCombinationHelper_ = std::move(value); }
    const std::shared_ptr<DrugHelperClass>& DrugHelper() const { return drugHelper_; }
    void SetDrugHelper(std::shared_ptr<DrugHelperClass> value) { drugHelper_ = std::move(value); }
    const std::shared_ptr<PumpHelperClass>& PumpHelper() const { return pumpHelper_; }
    void SetPumpHelper(std::shared_ptr<PumpHelperClass> value) { pumpHelper_ = std::move(value); }
    const std::shared_ptr<ConfigurationClass>& Configurations() const { return configurations_; }
    void SetConfigurations(std::shared_ptr<ConfigurationClass> value) { configurations_ = std::move(value); }
    const QString& ConfigurationFileName() const { return configurationFileName_; }
    void SetConfigurationFileName(QString value) { configurationFileName_ = std::move(value); }
    const QString& TmpFolder() const { return tmpFolder_; }
    void SetTmpFolder(QString value) { tmpFolder_ = std::move(value); }
    const std::shared_ptr<QPrinter>& CurrentPrinterSetup() const { return currentPrinterSetup_; }
    const std::shared_ptr<NetworkHelperClass>& NetworkHelper() const { return networkHelper_; }
    void SetNetworkHelper(std::shared_ptr<NetworkHelperClass> value) { networkHelper_ = std::move(value); }
    CheckAppUpdateThreadClass* CheckAppUpdateThread() const { return checkAppUpdateThread_.get(); }
    void SetCheckAppUpdateThread(std::unique_ptr<CheckAppUpdateThreadClass> value) { checkAppUpdateThread_ = std::move(value); }
    CheckEULAUpdateThreadClass* CheckEULAUpdateThread() const { return checkEULAUpdateThread_.get(); }
    void SetCheckEULAUpdateThread(std::unique_ptr<CheckEULAUpdateThreadClass> value) { checkEULAUpdateThread_ = std::move(value); }
    CheckParametersUpdateThreadClass* CheckParametersUpdateThread() const { return checkParametersUpdateThread_.get(); }
    void SetCheckParametersUpdateThread(std::unique_ptr<CheckParametersUpdateThreadClass> value) { checkParametersUpdateThread_ = std::move(value); }

    // Start-up.
    void Event_Open();
    bool ApplicationStartup();
    void InitData();
    QString CheckPreferences();
    QString CheckConfigurations();
    QString CheckApplicationData();
    // Called first thing by main: a write past a file-size limit fails like
    // any other failed write.
    static void IgnoreFileSizeSignal();
    // What main does before it makes the application: the start's heap
    // filled at once, no launch of a session bus that cannot be reached, the
    // font settings read on a thread of their own while it connects to the
    // display, the file-size signal ignored, the record-file type registered
    // (every file dialog needs it). The programs that start as main does
    // call it too.
    static void BeforeApplication();
    // The bytes of heap BeforeApplication filled at once.
    static std::size_t HeapReserved();
    // Raises the window in front (a modal one, else the main window); a
    // second start asks for it.
    void BringToFront();
    // A Debug build, or one with TAVRIN_KEEP_DEBUG_MENU, keeps File > Debug;
    // start-up removes it from every other build.
    static bool KeepsDebugMenu();

    // Shut-down and errors nothing else caught.
    // Closes an open main window (no question is asked any more) and ends
    // the event loop with status 0.
    void ShutDown() override;
    void FatalErrorShutDown(const QString& message, const QString& title) override;
    bool IsShuttingDown() const override { return shuttingDown_; }
    bool Event_UnhandledException(const std::exception& error);
    // Releases every property, as at the end of the program, once the
    // background checks have stopped.
    void ReleaseData();

    // Menus.
    void ApplicationAddMenuHandlers();
    void Event_EnableMenuItems() override;
    void EnableMenus(bool enable);
    bool EditPreferences_Action();
    bool AboutItem_Action();
    // The quit item: the main window closes first, so it can ask about unsaved changes.
    bool FileQuit_Action();
    bool HelpSubmitaFeatureRequest_Action();
    bool HelpSubmitaProblemReport_Action();
    bool HelpCheckforUpdate_Action();
    bool HelpSubmitaComment_Action();
    bool HelpWebSite_Action();
    bool HelpUsersManual_Action();
    bool HelpEndUserLicenseAgreement_Action();
    bool FileDebugSQLUtilityWindow_Action();
    bool FileDebugCreateaTestDatabase_Action();
    bool FileDebugBackupDatabase_Action();
    bool FileDebugJSONParsingWindow_Action();

    // Debug commands. Each window request opens a further window.
    void FileDebugOpenSQLUtilityWindow();
    void FileDebugOpenJSONParsingWindow();
    // Asks, then makes a verified copy of the database file in "Database Backups".
    void FileDebugBackupDatabase();
    // Does nothing unless the build switches the reset on (devtools/DeveloperCommands.h).
    void FileDebugCreateATestDatabase();
    // A new report window listing the dictionary, without the key that
    // exclude names (ignoring case) when it is given; returns at once.
    void ShowDictionary(std::shared_ptr<const RecordDictionary> dictionary, const QString& title,
                        const QString& message, const QVariant& exclude);
    void ShowDictionary(std::shared_ptr<const RecordDictionary> dictionary, const QString& title,
                        const QString& message);

    // Help commands and the product server's version.
    void DoMenuHelpSubmitaFeatureRequest();
    void DoMenuHelpSubmitaProblemReport();
    void DoMenuHelpCheckforUpdate();
    void DoMenuHelpSubmitaComment();
    // Asks the product server for its version. A failed exchange sets failed
    // and leaves the numbers alone; an answer that lacks a version member
    // throws ProductServerAnswer::MissingMemberError. Safe from any thread.
    // Which failure it was goes into failure, when one is given.
    void DoCheckforAppUpdate(bool& failed, std::int32_t& major, std::int32_t& minor, std::int32_t& build,
                             ExchangeFailure* failure = nullptr);
    void DoMenuHelpUsersManual();
    void DoMenuHelpWebSite();
    void DoMenuHelpEndUserLicenseAgreement();
    // The reference documents' windows: a new HTML viewer, and the agreement
    // window, read and closed once answered.
    void ShowDocument(const QString& html, const QString& title, const QString& folder) override;
    bool AcceptAgreement(const QString& message, const QString& html, const QString& folder) override;
    // The launch-time checks, through data/ServerExchangeGate, which tells
    // how they and the exchanges take turns. StopChecks ends them at shut-down:
    // no check starts any more, a waiting exchange fails, and the running
    // checks, those they started included, are waited for, a few seconds at
    // most in all. Each starter makes its thread on first use and starts it
    // only while it is idle; a call while it runs does nothing.
    void StopChecks();
    void AllowChecks();
    void DoCheckforParametersUpdateAuto();
    void DoCheckforAppUpdateAuto();
    void DoCheckForEULAUpdateAuto();
    // What each check is handed when its starter starts it: its holds on the
    // helpers it uses and the application's steps it takes.
    CheckParametersUpdateThreadClass::Inputs ParametersCheckInputs();
    CheckAppUpdateThreadClass::Inputs VersionCheckInputs();
    CheckEULAUpdateThreadClass::Inputs AgreementCheckInputs();
    // "1.2.0" of the server's numbers.
    static QString VersionText(std::int32_t major, std::int32_t minor, std::int32_t build);
    static bool IsInstalledVersion(const QString& version);
    // "You are up to date!" or "You are not up to date!", with the versions.
    QString VersionMessage(const QString& serverVersion);
    // The maker's web site that Help > Web Site opens.
    static QString WebSiteAddress();

    // Messages. Safe to call from any thread: the window runs on the
    // user-interface thread and the caller waits for it.
    void ShowMessage(const QString& message) override;
    void ShowMessage(const QString& message, const QString& title);
    void ShowModalMessage(const QString& message);
    void ShowSheetMessage(const QString& message) override;
    void ShowSheetMessageOverWindow(const QString& message) override;
    // The plain alert: a modal box whose whole text is the message.
    void ShowAlert(const QString& message) override;
    // What the database helper reports: the fatal-error window, a message
    // window, and after a rebuild a sheet over the main window (shown first
    // when no window is open), unless the program is ending.
    void FatalDatabaseError(const QString& message) override;
    void DatabaseNotice(const QString& message) override;
    void DatabaseRebuilt(const QString& message) override;
    // The wait cursor, on the user-interface thread only.
    std::unique_ptr<WaitIndicator::Hold> ShowWait() const override;

    // Questions and requests. Each runs one window on the user-interface
    // thread and waits for the answer, from any thread. A request for a
    // window that is still waiting for an earlier answer is refused and gets
    // the cancel answer (false, the empty text, or a false first value), so
    // the earlier request keeps its window and its answer.
    void ShowLargeMessage(const QString& title, const QString& information, const QString& message);
    // A width or height of 0 keeps the design size; one below the window's
    // minimum is raised to it.
    void ShowLargeMessage(const QString& title, const QString& information, const QString& message,
                          std::int32_t width, std::int32_t height);
    void ShowNotDoneYet();
    // An empty caption keeps the button's own ("Cancel", "OK").
    bool GetAcceptCancelSheetMessage(const QString& message, const QString& cancelCaption,
                                     const QString& acceptCaption) override;
    bool GetAcceptCancelSheetMessage(const QString& message) override;
    // True only when both this question and "Are you absolutely sure?" are accepted.
    bool GetDoubleConfirm(const QString& message, const QString& cancelCaption,
                          const QString& acceptCaption) override;
    // The confirmed text, or the empty text after Cancel.
    QString GetInputSheetMessage(const QString& message, const QString& initialText);
    QString GetPasswordMessage(const QString& message);
    QString GetPasswordSheetMessage(const QString& message, const QString& initialText);
    // {Save pressed, name, information}; the texts are filled after Cancel too.
    QVariantList GetNameInfoSheetMessage(const QString& message, const QString& name, const QString& info);
    // {confirmed, record identifier}; the identifier is filled after Cancel too.
    QVariantList GetByNameInfoSheetMessage(const QString& message, const RecordsByID& choices);
    QVariantList GetByNameInfoSheetMessage(const QString& message, const RecordsByID& choices,
                                           const QString& actionCaption);
    // The same two, as the lower layers and the windows ask them.
    NameInfoAnswer AskNameAndInfo(const QString& message, const QString& name, const QString& info) override;
    PickAnswer AskToPick(const QString& message, const RecordsByID& choices, const QString& actionCaption) override;

    // System report and identifiers; the report and the network identity are
    // data/SystemReport's, read from SystemInfo().
    QString GetSystemReport() override;
    static QString MacOSVersionText(int major, int minor, int bugFix);
    static std::pair<QString, QString> ChooseNetworkIdentity(const QList<NetworkInterfaceInfo>& interfaces);
    QString GetOS() override;
    // MACAddress and IPAddress from the chosen interface, read now; left alone
    // when there is none.
    void GetNetworkInfo();
    double GetUniqueIDBySecond();
    QString GetUniqueIDBySecondString();
    QString GetUniqueIDString();
    QString GetUniqueFilename();

    // Window font and control helpers.
    void SetWindowFont(QWidget* window) override;
    std::int32_t GetPopupMenuIndex(QWidget* control, const QVariant& value);
    QString EscapeForDatabaseString(const QString& text);

    // The record file's text around the record ("Medication Combination",
    // "Drug" or "Pump"), dated now.
    QString ExportToString(const RecordDictionary& record, const QString& fileType);

    // Runs a modal window's loop, telling the dialog responder first.
    int RunModal(QDialog& window) override;
    // Runs the function on the user-interface thread and waits for it.
    void RunOnUserInterfaceThread(const std::function<void()>& function);

    // Replaceable services.
    ::Clock& Clock() const override { return *clock_; }
    HostProbe& Probe() const { return *hostProbe_; }
    SystemInfoSource& SystemInfo() const { return *systemInfo_; }
    DialogResponder& Responder() const { return *responder_; }
    FileChooser& Files() const override { return *fileChooser_; }
    const DrugNameRule& DrugNames() const override;
    PrintPlatform& Printing() const override { return *printPlatform_; }
    DocumentOpener& Documents() const { return *documentOpener_; }
    // The windows' record binding, which the database helper hands on.
    ControlBinding& Binding() const { return *controlBinding_; }
    void SetClock(std::unique_ptr<::Clock> clock);
    void SetHostProbe(std::unique_ptr<HostProbe> probe);
    void SetSystemInfoSource(std::unique_ptr<SystemInfoSource> source);
    void SetDialogResponder(std::unique_ptr<DialogResponder> responder);
    void SetFileChooser(std::unique_ptr<FileChooser> chooser);
    void SetPrintPlatform(std::unique_ptr<PrintPlatform> platform);
    void SetDocumentOpener(std::unique_ptr<DocumentOpener> opener);

    // The rest of what the database and record layers are handed.
    QString DataFolder() const override { return appDataFolder_; }
    QString DatabaseName() const override { return databaseFileName_; }
    QString PreferenceName() const override { return preferenceFileName_; }
    QString ConfigurationName() const override { return configurationFileName_; }
    QString ApplicationDataName() const override { return applicationDataFileName_; }
    QString HardwareAddress() const override { return MACAddress(); }
    QString NetworkAddress() const override { return IPAddress(); }
    DatabaseHelperClass& Database() const override;
    HashHelperClass& Hashes() const override;
    const WaitIndicator& Waits() const override { return *this; }
    std::shared_ptr<ConfigurationClass> ConfigurationSettings() const override { return configurations_; }
    ApplicationDataClass& ApplicationSettings() const override;
    std::int32_t UniqueKeyAttempts() const override;

    // The rest of what the windows, menus and printing are handed.
    std::shared_ptr<QPrinter> PageSetup() const override { return currentPrinterSetup_; }
    void SetPageSetup(std::shared_ptr<QPrinter> setup) override { currentPrinterSetup_ = std::move(setup); }
    std::shared_ptr<PreferenceClass> PreferenceSettings() const override { return preferences_; }
    std::shared_ptr<DatabaseHelperClass> DatabaseHelperIfMade() const override { return databaseHelper_; }
    std::shared_ptr<NetworkHelperClass> Network() const override { return networkHelper_; }
    NetworkHelperClass& ProductServerClient() override;
    std::shared_ptr<ApplicationDataClass> ApplicationDataIfRead() const override { return applicationData_; }
    MedicationCombinationHelperClass& Combinations() const override;
    DrugHelperClass& Drugs() const override;
    PumpHelperClass& Pumps() const override;
    ReferenceHelperClass& References() const override;
    void VisitHeldObjects(const HeldVisitor& visit) const override;

    // The window font; Geneva is not found on Linux.
    static QString WindowFontName();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    // Hands each window class the roles it uses (AppWindows.cpp).
    void RegisterWindows();
    // The steps of ApplicationStartup, in order; each returns whether start-up goes on.
    bool TakeDataFolder();
    bool MakeTemporaryFolder();
    bool MakeHelpers();
    bool LoadSettingsFiles();
    bool OpenTheDatabase();
    bool ClearUnfinishedRecords();
    bool WriteReferenceFiles();
    // Removes File > Debug where the build does not keep it, then asks.
    bool AskForTheAgreement();
    bool ShowMainWindow();
    bool StartLaunchChecks();
    void BeginLaunchChecks();
    // Marks the library's drug names that break its rule for names (a
    // library made before it), and tells them once, at the first start.
    void MarkBrokenDrugNames(bool tell);
    void MarkBrokenDrugNamesFrom(const PackedTexts& names, qsizetype from, bool tell);
    // Notes the window last shown until its first paint is on the screen.
    void NoteFirstPaints(QObject* receiver, QEvent* event);
    // While one does, again is run a little later instead, and true returned.
    bool PutOffWhileAWindowAwaitsPaint(std::function<void()> again);
    // After the first paint: a second start can then ask this copy to the front.
    void ListenForSecondStart();
    // Reads the network identity; networkIdentityLock_ is held.
    void ReadNetworkIdentity() const;
    // The part of the identity given, read first when it is not yet known.
    const QString& KnownIdentity(const QString& part) const;

    // The rows of a record table as last counted; the menus read no table.
    std::int32_t TableRowCount(const QString& table);
    // Before a key or a click is delivered: a request of the user, with a
    // whole lock wait of the database for its answer. A key that is some
    // item's shortcut first finds its item enabled as the menu would show it.
    void BeforeInput(QEvent* event);
    // Shows the wait cursor while a statement waits for another program's lock.
    void ShowLockWait(bool waiting);
    // FamilyApplicationConstants::CheckForHost through the host probe, the
    // wait shown on the user-interface thread.
    bool HostAnswers(const QString& host);
    QString CheckSettings(const std::function<bool()>& load, const std::function<QString()>& formatVersion,
                          const std::function<void()>& reset, const QString& errorText);

    std::unique_ptr<::Clock> clock_;
    std::unique_ptr<HostProbe> hostProbe_;
    std::unique_ptr<SystemInfoSource> systemInfo_;
    std::unique_ptr<DialogResponder> responder_;
    std::unique_ptr<FileChooser> fileChooser_;
    std::unique_ptr<PrintPlatform> printPlatform_;
    std::unique_ptr<DocumentOpener> documentOpener_;
    std::unique_ptr<ControlBinding> controlBinding_;
    std::unique_ptr<DrugNameDoor> drugNames_;
    // Held from start-up to the end of the run.
    std::unique_ptr<SingleInstanceLock> instanceLock_;
    std::unique_ptr<BusyCursor> lockWaitCursor_;
    // The user's client while NetworkHelper is not there.
    std::shared_ptr<NetworkHelperClass> spareServerClient_;

    // The properties (see their accessors above).
    QString workingPath_;
    QString pathDelimiter_;
    QString lineTerminator_;
    QString unixPathDelimiter_;
    QString preferenceFileName_;
    std::shared_ptr<PreferenceClass> preferences_;
    QString appDataFolder_;
    // Why start-up could not make the data folder; empty when it is there.
    QString dataFolderFailure_;
    bool shuttingDown_ = false;
    QPointer<QWidget> unpaintedWindow_;
    bool unpaintedWindowPainting_ = false;
    QElapsedTimer unpaintedSince_;
    // Read by GetNetworkInfo when first asked for; known once read or set.
    mutable std::mutex networkIdentityLock_;
    mutable bool networkIdentityKnown_ = false;
    mutable QString macAddress_;
    mutable QString ipAddress_;
    std::shared_ptr<DatabaseHelperClass> databaseHelper_;
    std::shared_ptr<HashHelperClass> hashHelper_;
    QString databaseFileName_;
    QString bundleID_;
    std::shared_ptr<ApplicationDataClass> applicationData_;
    QString applicationDataFileName_;
    std::shared_ptr<ReferenceHelperClass> referenceHelper_;
    std::shared_ptr<MedicationCombinationHelperClass> medicationCombinationHelper_;
    std::shared_ptr<DrugHelperClass> drugHelper_;
    std::shared_ptr<PumpHelperClass> pumpHelper_;
    std::shared_ptr<ConfigurationClass> configurations_;
    QString configurationFileName_;
    QString tmpFolder_;
    std::shared_ptr<QPrinter> currentPrinterSetup_;
    std::shared_ptr<NetworkHelperClass> networkHelper_;
    std::unique_ptr<CheckAppUpdateThreadClass> checkAppUpdateThread_;
    std::unique_ptr<CheckEULAUpdateThreadClass> checkEULAUpdateThread_;
    std::unique_ptr<CheckParametersUpdateThreadClass> checkParametersUpdateThread_;
};
