#include "app/App.h"

#include "app/AppConstants.h"
#include "app/ApplicationDataClass.h"
#include "app/ConfigurationClass.h"
#include "app/FamilyApplicationConstants.h"
#include "app/NumberText.h"
#include "app/PreferenceClass.h"
#include "calculator/MainWindow.h"
#include "database/DatabaseHelperClass.h"
#include "database/HashHelperClass.h"
#include "database/IntegerPopupMenu.h"
#include "dialogs/FatalErrorMessageWindow.h"
#include "dialogs/MessageSheetWindow.h"
#include "dialogs/MessageWindow.h"
#include "dialogs/ModalMessageWindow.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>

App::App(int& argc, char** argv)
    : QApplication(argc, argv),
      clock_(std::make_unique<::Clock>()),
      hostProbe_(std::make_unique<HostProbe>()),
      systemInfo_(std::make_unique<SystemInfoSource>()),
      responder_(std::make_unique<DialogResponder>())
{
    setApplicationName(QStringLiteral("Tavrin"));
    // Until start-up has shown the main window, closing a message must not end the program.
    setQuitOnLastWindowClosed(false);
}

App::~App()
{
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
    }
}

bool App::ApplicationStartup()
{
    BundleID = QStringLiteral("com.kelvane.") + QStringLiteral("Tavrin").remove(u' ');

    const QString dataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataRoot.isEmpty()) throw std::runtime_error("the per-user application-data folder is unknown");
    appDataFolder = QDir(dataRoot).filePath(BundleID);
    if (!QFileInfo::exists(appDataFolder)) QDir().mkpath(appDataFolder);

    TmpFolder = QDir(QDir::tempPath()).filePath(BundleID);
    if (!QFileInfo::exists(TmpFolder)) QDir().mkpath(TmpFolder);

    InitData();

    for (const auto& check : {&App::CheckPreferences, &App::CheckConfigurations, &App::CheckApplicationData}) {
        const QString error = (this->*check)();
        if (!error.isEmpty()) {
            FatalErrorShutDown(error, {});
            return false;
        }
    }
    if (ShuttingDown) return false;

    DatabaseHelper->OpenDatabase();
    if (ShuttingDown) return false;

    // Writing the reference files, removing the Debug submenu and asking for
    // the agreement come here; they are not built yet.

    MainWindow::Instance()->show();
    if (ShuttingDown) return false;

    // The launch-time background checks start here, after a ping of the
    // product server's host; they are not built yet.

    setQuitOnLastWindowClosed(true);
    return true;
}

void App::InitData()
{
    WorkingPath = QDir::currentPath();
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
    DatabaseHelper = std::make_shared<DatabaseHelperClass>();
    HashHelper = std::make_shared<HashHelperClass>();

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
    ShuttingDown = true;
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
    Q_UNUSED(error);
    const QString host = Configurations && Configurations->IsLoaded()
        ? Configurations->GetConfigString(QStringLiteral("ProductServerAddress"))
        : QString();
    if (FamilyApplicationConstants::CheckForHost(host)) {
        // The crash-report window, offered when the server answers, is not built yet.
    }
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
    ApplicationDataFileName.clear();
    Configurations.reset();
    ConfigurationFileName.clear();
    TmpFolder.clear();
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
    RunOnUserInterfaceThread([&] { ModalMessageWindow::Instance()->ShowMessage(message); });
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

// ---------------------------------------------------------------- system report and identifiers

QString App::MacOSVersionText(int major, int minor, int bugFix)
{
    static const char* const names[] = {"Mac OSX Chetaah", "Mac OSX Puma", "Mac OSX Jaguar", "Mac OSX Panther",
                                        "Mac OSX Tiger", "Mac OSX Leopard", "Mac OSX Snow Leopard", "Mac OSX Lion"};
    QString name = QStringLiteral("Mac OS");
    if (major == 10) name = minor >= 0 && minor <= 7 ? QString::fromLatin1(names[minor]) : QStringLiteral("Mac OSX");
    return QStringLiteral("%1 %2.%3.%4").arg(name).arg(major).arg(minor).arg(bugFix);
}

QString App::GetOS()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("Mac OS");
#else
    return QStringLiteral("Linux");
#endif
}

QString App::GetSystemReport()
{
    const SystemInfoSource& info = *systemInfo_;
    const int major = info.OSMajorVersion().value_or(0);
    const int minor = info.OSMinorVersion().value_or(0);
    const int bugFix = info.OSBugFixVersion().value_or(0);
#ifdef Q_OS_MACOS
    const QString os = MacOSVersionText(major, minor, bugFix);
#else
    const QString os = QStringLiteral("%1 %2.%3.%4").arg(GetOS()).arg(major).arg(minor).arg(bugFix);
#endif
    constexpr double mebibyte = 1024.0 * 1024.0;
    const QString eol = LineTerminator.isEmpty() ? AppConstants::LF : LineTerminator;
    QString report;
    auto line = [&](const char* label, const QString& value) { report += QLatin1String(label) + value + eol; };
    line("OS: ", os);
    line("CPU: ", info.ProcessorBrand());
    line("CPU speed (Ghz): ", NumberText::Format(info.ProcessorSpeedHz() / 1e9, u"0.000"));
    line("Number of cores: ", QString::number(info.ProcessorCount()));
    line("CPU main bus speed (MHz): ", NumberText::Format(info.BusSpeedHz() / 1e6, u"0.000"));
    line("Installed ram (MB): ", NumberText::Format(info.PhysicalMemoryBytes() / mebibyte, u"0"));
    line("Logical ram (MB): ", NumberText::Format(info.LogicalMemoryBytes() / mebibyte, u"0"));
    line("Available ram (MB): ", NumberText::Format(info.AvailableMemoryBytes() / mebibyte, u"0"));
    line("MAC address: ", MACAddress);
    line("IP address: ", IPAddress);
    return report;
}

std::pair<QString, QString> App::ChooseNetworkIdentity(const QList<NetworkInterfaceInfo>& interfaces)
{
    for (const NetworkInterfaceInfo& item : interfaces) {
        QString digits = item.HardwareAddress;
        digits.remove(u':').remove(u'-').remove(u'0');
        if (!item.Up || item.Loopback || digits.isEmpty()) continue;
        return {item.HardwareAddress, item.IPv4Addresses.value(0)};
    }
    return {};
}

void App::GetNetworkInfo()
{
    const auto [mac, ip] = ChooseNetworkIdentity(systemInfo_->NetworkInterfaces());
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

// ---------------------------------------------------------------- services

void App::SetClock(std::unique_ptr<::Clock> clock) { clock_ = std::move(clock); }
void App::SetHostProbe(std::unique_ptr<HostProbe> probe) { hostProbe_ = std::move(probe); }
void App::SetSystemInfoSource(std::unique_ptr<SystemInfoSource> source) { systemInfo_ = std::move(source); }
void App::SetDialogResponder(std::unique_ptr<DialogResponder> responder) { responder_ = std::move(responder); }
