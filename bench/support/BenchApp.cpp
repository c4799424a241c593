/*
 * Makes the application over a temporary folder without its usual start-up steps, then loads the
 * settings and runs the benchmarks.
 */
#include "support/BenchApp.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

BenchApp::BenchApp(int& argc, char** argv)
{
    // Offscreen unless a platform is asked for (xcb under a virtual display,
    // to time what a screen adds).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set before the application is made, since Qt takes them from the environment; it warns about
    // a runtime folder open to others.
    qputenv("XDG_DATA_HOME", root_.path().toUtf8());
    const QString runtime = QDir(root_.path()).filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    app_ = std::make_unique<App>(argc, argv);
    app_->SetBundleID(QStringLiteral("com.kelvane.Tavrin"));
    app_->SetAppDataFolder(root_.path());
    app_->InitData();
}

BenchApp::~BenchApp()
{
    app_->ReleaseData();
}

int BenchApp::Run(int& argc, char** argv)
{
    // Each check returns an error text, empty on success; the first failure stops the run.
    if (!app_->CheckPreferences().isEmpty() || !app_->CheckConfigurations().isEmpty()
        || !app_->CheckApplicationData().isEmpty())
        return 1;
    // Takes the library's own flags out of argv, so whatever remains is unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
