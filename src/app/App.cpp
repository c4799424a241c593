#include "app/App.h"

#include "base/AppConstants.h"
#include "base/FileTypes.h"
#include "base/HeapPrefault.h"
#include "base/SessionBus.h"
#include "data/ApplicationDataClass.h"
#include "widgets/BusyCursor.h"
#include "widgets/FirstPaint.h"
#include "data/ConfigurationClass.h"
#include "app/DesktopDocumentOpener.h"
#include "data/FamilyApplicationConstants.h"
#include "app/FileDialogChooser.h"
#include "widgets/Menu.h"
#include "widgets/Pictures.h"
#include "data/PreferenceClass.h"
#include "base/PrivateFolder.h"
#include "data/SingleInstanceLock.h"
#include "base/WholeFile.h"
#include "widgets/WindowFont.h"
#include "calculator/MainWindow.h"
#include "calculator/MainWindowLayout.h"
#include "data/DrugNameRule.h"
#include "widgets/DrugNameDoor.h"
#include "widgets/FittingPopupMenu.h"
#include "widgets/NameInRoom.h"
#include "data/DatabaseHelperClass.h"
#include "data/HashHelperClass.h"
#include "widgets/WidgetControlBinding.h"
#include "dialogs/FatalErrorMessageWindow.h"
#include "data/DrugHelperClass.h"
#include "data/ExportEnvelope.h"
#include "data/MedicationCombinationHelperClass.h"
#include "base/NewRecordName.h"
#include "data/PumpHelperClass.h"
#include "data/CheckAppUpdateThreadClass.h"
#include "data/CheckEULAUpdateThreadClass.h"
#include "data/CheckParametersUpdateThreadClass.h"
#include "data/NetworkHelperClass.h"
#include "data/ReferenceHelperClass.h"
#include "server/RuntimeExceptionWindow.h"
#include "data/ServerExchangeGate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <csignal>

// The application object: its making and ending, start-up and shut-down, and
// the services it holds. The rest of App is spread over App*.cpp by concern.

namespace {

// What BeforeApplication filled of the heap, for the tests to see.
std::size_t& HeapReservedAt()
{
    static std::size_t reserved = 0;
    return reserved;
}

// The broken drug names a start tells by name; the rest are counted.
constexpr qsizetype MostBrokenNamesTold = 12;
// How often work that waits for a window's first paint looks again, and how
// long it waits at most.
constexpr int FirstPaintPoll = 5;
constexpr qint64 FirstPaintWait = 2000;

}  // namespace

App::App(int& argc, char** argv)
    : QApplication(argc, argv),
      clock_(std::make_unique<::Clock>()),
      hostProbe_(std::make_unique<HostProbe>()),
      systemInfo_(std::make_unique<SystemInfoSource>()),
      responder_(std::make_unique<DialogResponder>()),
      fileChooser_(std::make_unique<FileDialogChooser>()),
      printPlatform_(std::make_unique<PrintPlatform>(*this)),
      documentOpener_(std::make_unique<DesktopDocumentOpener>()),
      controlBinding_(std::make_unique<WidgetControlBinding>()),
      // Drug names are judged where the calculator's popup shows them, or
      // one of its design before the window is made.
      drugNames_(std::make_unique<DrugNameDoor>(MainWindowLayout::DrugPopupSize(), []() -> FittingPopupMenu* {
          const MainWindow* main = MainWindow::Existing();
          return main ? dynamic_cast<FittingPopupMenu*>(main->DrugPopupMenu(0)) : nullptr;
      }))
{
    // The main window's pictures are decoded while start-up opens its files.
    Pictures::ReadAhead();
    // The lower layers read the time and the data folder through these.
    Clock::SetCurrent(clock_.get());
    WholeFile::SetDataFolderSource([this] { return appDataFolder_; });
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
    // Its thread reads through the application's image readers.
    Pictures::EndReadAhead();
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : topLevelWidgets()) {
        // A window that belongs to another (a popup's list) goes with it: a
        // popup deleted on its own would leave its owner pointing at nothing.
        if (!qobject_cast<QMenu*>(window) && !window->parentWidget()) windows.append(window);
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
    return lineTerminator_.isEmpty() ? AppConstants::LF : lineTerminator_;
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
        if (!shuttingDown_) FatalErrorShutDown(QStringLiteral("Tavrin could not start: %1").arg(error.what()), {});
    } catch (...) {
        // Whatever it was, the program must not go on without a window.
        if (!shuttingDown_) FatalErrorShutDown(QStringLiteral("Tavrin could not start."), {});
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
    bundleID_ = QStringLiteral("com.kelvane.") + QStringLiteral("Tavrin").remove(u' ');

    const QString dataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataRoot.isEmpty()) throw std::runtime_error("the per-user application-data folder is unknown");
    appDataFolder_ = QDir(dataRoot).filePath(bundleID_);
    // A folder that cannot be made is told by the settings files, with the
    // reason of this first failure: later steps would only find it missing.
    dataFolderFailure_.clear();
    PrivateFolder::MakeWithParents(appDataFolder_, &dataFolderFailure_);

    // One copy per data folder: a second one leaves every file as it is.
    if (!instanceLock_ || instanceLock_->Folder() != appDataFolder_) {
        instanceLock_ = std::make_unique<SingleInstanceLock>(appDataFolder_);
        connect(instanceLock_.get(), &SingleInstanceLock::ToFrontAsked, this, &App::BringToFront);
    }
    switch (instanceLock_->Acquire()) {
    case SingleInstanceLock::Outcome::Acquired:
        // The lock holds without its file; what stands in the file's place
        // is left as it is, and the user learns where it is.
        if (!instanceLock_->LockFileRefusal().isEmpty()) {
            ShowMessage(AppConstants::WithReason(QStringLiteral("The lock file was not written.  It only names the copy "
                                                                "of Tavrin that runs: Tavrin runs as usual."),
                                                 instanceLock_->LockFileRefusal()));
        }
        break;
    case SingleInstanceLock::Outcome::HeldByAnother:
        instanceLock_->AskHolderToComeToFront();
        instanceLock_.reset();
        FatalErrorShutDown(QStringLiteral("Tavrin is already running."), {});
        return false;
    case SingleInstanceLock::Outcome::Failed:
        // Without a folder there is nothing to guard: the settings files then
        // tell what is wrong with it. A folder that refuses the lock could let
        // two copies write one database.
        if (!QFileInfo(appDataFolder_).isDir()) break;
        const QString message = QStringLiteral("Tavrin cannot lock its data folder \"%1\": %2.")
                                    .arg(QDir::toNativeSeparators(appDataFolder_), instanceLock_->Failure());
        instanceLock_.reset();
        FatalErrorShutDown(message, {});
        return false;
    }
    // The user's data is theirs alone, also what an earlier version left open.
    if (QFileInfo(appDataFolder_).isDir()) PrivateFolder::Narrow(appDataFolder_);
    return true;
}

bool App::MakeTemporaryFolder()
{
    // The user's own runtime folder (or cache when there is none), never the
    // temporary folder that every user of the computer shares.
    QString temporaryRoot = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (temporaryRoot.isEmpty()) temporaryRoot = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!temporaryRoot.isEmpty()) QDir().mkpath(temporaryRoot);
    QString refused = QDir(temporaryRoot).filePath(bundleID_);
    tmpFolder_ = temporaryRoot.isEmpty() ? QString() : PrivateFolder::Make(temporaryRoot, bundleID_, &refused);
    if (tmpFolder_.isEmpty()) {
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
        if (shuttingDown_) return false;
    }
    return true;
}

bool App::OpenTheDatabase()
{
    // Until the main window has painted, the start's reads (the file's check,
    // the drug popups) pass each page once: keeping them would only add a
    // library's size to the memory the first paint waits on.
    databaseHelper_->KeepManyPages(false);
    const QString fatal = databaseHelper_->OpenDatabaseOrTellWhyNot();
    if (!fatal.isEmpty()) {
        FatalErrorShutDown(fatal, {});
        return false;
    }
    // The popups' rows of a large library are read while the main window is
    // made; a short one is read in less time than a thread takes to start.
    if (!MainWindow::Existing() && databaseHelper_->KeptRecordCount(QStringLiteral("Drugs")) >= DrugNamesAheadFrom)
        databaseHelper_->ReadDrugNamesAhead(CombinationWindow::SelectDrugText());
    return !shuttingDown_;
}

bool App::ClearUnfinishedRecords()
{
    // A stop in the middle of New leaves a row under the placeholder name;
    // it must never reach a popup.
    QString reason;
    if (!databaseHelper_->RemoveUnfinishedRecords({{QStringLiteral("Drugs"), NewRecordName::Drug()},
                                                  {QStringLiteral("Pumps"), NewRecordName::Pump()}},
                                                 &reason))
        ShowMessage(AppConstants::WithReason(QStringLiteral("Error with removing an unfinished new drug or pump."), reason));
    return !shuttingDown_;
}

bool App::WriteReferenceFiles()
{
    referenceHelper_->CheckReferenceFiles();
    // Its folders are made with the platform's mode.
    if (!referenceHelper_->referenceFilesFolder.isEmpty()) PrivateFolder::Narrow(referenceHelper_->referenceFilesFolder);
    return !shuttingDown_;
}

bool App::AskForTheAgreement()
{
    if (!KeepsDebugMenu()) Menu::Instance().RemoveItem(QStringLiteral("FileDebug"));

    if (!referenceHelper_->ShowEULAForAcceptance()) {
        // Quit chosen at the agreement ends the program as a refusal does,
        // without telling the user what they have just chosen.
        if (shuttingDown_) return false;
        // Not asked at all when the agreement could not be written.
        FatalErrorShutDown(referenceHelper_->AgreementOnDisk()
                               ? QStringLiteral("EULA not accepted.  Exiting.")
                               : QStringLiteral("The End User License Agreement could not be written to \"%1\", so it "
                                                "cannot be accepted.  Exiting.")
                                     .arg(QDir::toNativeSeparators(referenceHelper_->AgreementFile())),
                           QStringLiteral("EULA Agreement"));
        return false;
    }
    return !shuttingDown_;
}

bool App::ShowMainWindow()
{
    MainWindow* main = MainWindow::Instance();
    main->show();
    // Showing asks each control to be drawn, by events that would otherwise
    // wait behind the window's first paint and draw it all a second time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    // Once the window is painted and the loop has come round, so that its
    // contents reach the screen and its first events are served: the names
    // are all read and measured, which a library of thousands of drugs would
    // hold the first paint for.
    FirstPaint::Then(main, [this] {
        if (databaseHelper_) databaseHelper_->KeepManyPages(true);
        QTimer::singleShot(0, this, [this] { MarkBrokenDrugNames(true); });
        QTimer::singleShot(0, this, &App::ListenForSecondStart);
    });
    return !shuttingDown_;
}

void App::ListenForSecondStart()
{
    // Listening loads the network module: a window just shown is drawn first.
    if (PutOffWhileAWindowAwaitsPaint([this] { ListenForSecondStart(); })) return;
    if (instanceLock_ && !shuttingDown_) instanceLock_->Listen();
}

const DrugNameRule& App::DrugNames() const
{
    return *drugNames_;
}

void App::MarkBrokenDrugNames(bool tell)
{
    if (!databaseHelper_ || shuttingDown_) return;
    if (tell && PutOffWhileAWindowAwaitsPaint([this, tell] { MarkBrokenDrugNames(tell); })) return;
    // The names the popups have just read, rather than a second read of
    // thousands of rows; without the window, read here. A library that
    // cannot be read now shows no mark: its popups said why.
    const MainWindow* main = MainWindow::Existing();
    std::optional<PackedTexts> names;
    if (main) {
        names = main->LibraryDrugNames();
    } else if (const std::optional<QStringList> held = DrugNameRule::HeldNames(*databaseHelper_)) {
        names = PackedTexts(*held);
    }
    if (!names) return;
    // After a change in the library the names are mostly known already.
    MarkBrokenDrugNamesFrom(*names, tell ? 0 : names->size(), tell);
}

void App::MarkBrokenDrugNamesFrom(const PackedTexts& names, qsizetype from, bool tell)
{
    if (shuttingDown_) return;
    // What each name shows is worked out a few milliseconds at a time,
    // between the window's events: a library of thousands of drugs never
    // holds it, and a window the user opens meanwhile waits for one slice at
    // most. A name takes a fraction of a millisecond, less if known already.
    constexpr qint64 SliceNanoseconds = 3'000'000;
    if (from < names.size()
        && PutOffWhileAWindowAwaitsPaint([this, names, from, tell] { MarkBrokenDrugNamesFrom(names, from, tell); }))
        return;
    if (from < names.size()) {
        QElapsedTimer slice;
        slice.start();
        qsizetype next = from;
        do {
            drugNames_->WorkOut({names.value(next++)});
        } while (next < names.size() && slice.nsecsElapsed() < SliceNanoseconds);
        QTimer::singleShot(0, this, [this, names, next, tell] { MarkBrokenDrugNamesFrom(names, next, tell); });
        return;
    }
    // As texts once, at the end: a library of thousands of names is not
    // made into texts all at once as the work begins.
    const QStringList all = names.ToList();
    const QHash<QString, QString> broken = drugNames_->Broken(all);
    NameInRoom::SetMarked(broken);
    if (MainWindow* main = MainWindow::Existing()) main->update();
    if (!tell || broken.isEmpty()) return;
    QStringList lines;
    for (const QString& name : all) {
        if (!broken.contains(name) || lines.size() > MostBrokenNamesTold) continue;
        lines.append(lines.size() == MostBrokenNamesTold
                         ? QStringLiteral("and %1 more.").arg(broken.size() - MostBrokenNamesTold)
                         : QStringLiteral("\"%1\": %2").arg(name, broken.value(name)));
    }
    ShowMessage(QStringLiteral("Some drug names of the library can be mistaken for another, or cannot show their drug "
                               "and strength in the calculator's drug popups.  They are shown after %1.  Please rename "
                               "them in Drug > Manage All Drugs:")
                    .arg(NameInRoom::MarkText().trimmed())
                + u'\n' + lines.join(u'\n'));
}

void App::NoteFirstPaints(QObject* receiver, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Paint) || !receiver->isWidgetType()) return;
    auto* widget = static_cast<QWidget*>(receiver);
    if (type == QEvent::Show) {
        if (!widget->isWindow()) return;
        unpaintedWindow_ = widget;
        unpaintedWindowPainting_ = false;
        unpaintedSince_.start();
    } else if (unpaintedWindow_ && !unpaintedWindowPainting_ && widget->window() == unpaintedWindow_) {
        // Its controls paint one after another, and the whole reaches the
        // screen after the last: the window waits no more once the loop has
        // come round.
        unpaintedWindowPainting_ = true;
        QTimer::singleShot(0, this, [this, painted = unpaintedWindow_] {
            if (unpaintedWindow_ == painted) unpaintedWindow_ = nullptr;
        });
    }
}

bool App::WindowAwaitsFirstPaint()
{
    // A window hidden again, or never exposed (minimised), holds nothing
    // back; one slow to paint, not for long.
    if (unpaintedWindow_ && (!unpaintedWindow_->isVisible() || unpaintedSince_.hasExpired(FirstPaintWait)))
        unpaintedWindow_ = nullptr;
    return unpaintedWindow_;
}

bool App::PutOffWhileAWindowAwaitsPaint(std::function<void()> again)
{
    if (!WindowAwaitsFirstPaint()) return false;
    QTimer::singleShot(FirstPaintPoll, this, std::move(again));
    return true;
}

bool App::StartLaunchChecks()
{
    // The chain's first link pings the product server's host on its own
    // thread and goes on only when it answers. It begins once the main window
    // has first painted: its thread and the ping's process would compete with
    // the window the user waits for, and with one opened just after it.
    FirstPaint::Then(MainWindow::Instance(), [this] { QTimer::singleShot(0, this, &App::BeginLaunchChecks); });
    return !shuttingDown_;
}

void App::BeginLaunchChecks()
{
    if (shuttingDown_ || PutOffWhileAWindowAwaitsPaint([this] { BeginLaunchChecks(); })) return;
    DoCheckforParametersUpdateAuto();
}

bool App::HostAnswers(const QString& host)
{
    // The ping comes before every exchange with the product server and holds
    // the calling thread for up to a second.
    const BusyCursor busy;
    return FamilyApplicationConstants::CheckForHost(&Probe(), host);
}

std::size_t App::HeapReserved()
{
    return HeapReservedAt();
}

void App::BeforeApplication()
{
    // Before any thread: they set the allocator and the environment.
    HeapReservedAt() = HeapPrefault::Reserve(HeapPrefault::StartBytes);
    SessionBus::SkipHopelessLaunch();
    WindowFont::ReadSettingsAhead();
    IgnoreFileSizeSignal();
    FileTypes::Initialize();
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
    workingPath_ = QCoreApplication::applicationDirPath();
    pathDelimiter_ = QDir::separator();
    lineTerminator_ = AppConstants::LF;
    unixPathDelimiter_ = QStringLiteral("/");
    preferenceFileName_ = QStringLiteral("Tavrin Prefs.txt");
    configurationFileName_ = QStringLiteral("Tavrin Configs.txt");
    applicationDataFileName_ = QStringLiteral("Tavrin AppData.txt");
    databaseFileName_ = QStringLiteral("Tavrin Database.rsd");

    // The helpers reach the application only through the roles it hands them.
    preferences_ = std::make_shared<PreferenceClass>(*this, *this, *this);
    configurations_ = std::make_shared<ConfigurationClass>(*this, *this, *this);
    applicationData_ = std::make_shared<ApplicationDataClass>(*this, *this, *this);
    networkHelper_ = std::make_shared<NetworkHelperClass>(*this);
    databaseHelper_ = std::make_shared<DatabaseHelperClass>(*this, *this, Binding());
    databaseHelper_->Waits().SetWatcher([this](bool waiting) { ShowLockWait(waiting); });
    hashHelper_ = std::make_shared<HashHelperClass>(*this, *this);
    referenceHelper_ = std::make_shared<ReferenceHelperClass>(*this, *this, *this, *this);
    medicationCombinationHelper_ = std::make_shared<MedicationCombinationHelperClass>(*this, *this);
    drugHelper_ = std::make_shared<DrugHelperClass>(*this, *this);
    pumpHelper_ = std::make_shared<PumpHelperClass>(*this, *this);
    // The network identity is read when first asked for (MACAddress).
    const std::lock_guard lock(networkIdentityLock_);
    networkIdentityKnown_ = false;
}

QString App::CheckSettings(const std::function<bool()>& load, const std::function<QString()>& formatVersion,
                           const std::function<void()>& reset, const QString& errorText)
{
    try {
        // No file can be formed without the data folder.
        if (!load()) return AppConstants::WithReason(errorText, dataFolderFailure_);
    } catch (const SettingsFileError& error) {
        // A file that is there but cannot be read is as unusable as none.
        return AppConstants::WithReason(errorText, error.Reason());
    }
    if (formatVersion() != u"1.0") reset();
    return {};
}

QString App::CheckPreferences()
{
    auto& s = *preferences_;
    return CheckSettings([&] { return s.GetPreferences(); }, [&] { return s.GetPrefString(QStringLiteral("FormatVersion")); },
                         [&] { s.GetDefaultPrefs(); s.WritePreferences(); }, QStringLiteral("Error with preferences"));
}

QString App::CheckConfigurations()
{
    auto& s = *configurations_;
    return CheckSettings([&] { return s.GetConfigurations(); },
                         [&] { return s.GetConfigString(QStringLiteral("FormatVersion")); },
                         [&] { s.GetDefaultConfigs(); s.WriteConfigurations(); },
                         QStringLiteral("Error with configurations"));
}

QString App::CheckApplicationData()
{
    auto& s = *applicationData_;
    return CheckSettings([&] { return s.GetAppData(); }, [&] { return s.GetAppDataString(QStringLiteral("FormatVersion")); },
                         [&] { s.GetDefaultAppData(); s.WriteAppData(); }, QStringLiteral("Error with application data"));
}

// ---------------------------------------------------------------- shut-down

void App::ShutDown()
{
    const bool first = !shuttingDown_;
    shuttingDown_ = true;
    // The main window gets its close event; with ShuttingDown set it asks
    // nothing about unsaved changes. Its close handler comes back here. Not
    // from inside a dialog's loop: a caller there may still work on the
    // window (a Save, a print), and a window closed now would be deleted
    // under it. The windows then go with the program.
    if (MainWindow* main = MainWindow::Existing();
        first && main && main->isVisible() && QThread::currentThread()->loopLevel() <= 1)
        main->close();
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
    const QString host = configurations_ && configurations_->IsLoaded()
        ? configurations_->GetConfigString(QStringLiteral("ProductServerAddress"))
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
        NoteFirstPaints(receiver, event);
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
    workingPath_.clear();
    pathDelimiter_.clear();
    lineTerminator_.clear();
    unixPathDelimiter_.clear();
    preferenceFileName_.clear();
    preferences_.reset();
    appDataFolder_.clear();
    dataFolderFailure_.clear();
    shuttingDown_ = false;
    {
        const std::lock_guard lock(networkIdentityLock_);
        networkIdentityKnown_ = false;
        macAddress_.clear();
        ipAddress_.clear();
    }
    databaseHelper_.reset();
    hashHelper_.reset();
    databaseFileName_.clear();
    bundleID_.clear();
    applicationData_.reset();
    referenceHelper_.reset();
    medicationCombinationHelper_.reset();
    drugHelper_.reset();
    pumpHelper_.reset();
    applicationDataFileName_.clear();
    configurations_.reset();
    configurationFileName_.clear();
    tmpFolder_.clear();
    currentPrinterSetup_.reset();
    networkHelper_.reset();
    ServerExchangeGate::ReleaseCheck(checkAppUpdateThread_);
    ServerExchangeGate::ReleaseCheck(checkEULAUpdateThread_);
    ServerExchangeGate::ReleaseCheck(checkParametersUpdateThread_);
    // Last: until here this copy may still write into the data folder.
    instanceLock_.reset();
}
