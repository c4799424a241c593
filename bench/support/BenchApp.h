#pragma once

#include "app/App.h"

#include <QTemporaryDir>
#include <memory>

// The application for a benchmark program: offscreen unless QT_QPA_PLATFORM
// says otherwise, settings and data in a fresh folder, the settings files
// loaded. Runs the registered benchmarks.
class BenchApp {
public:
    BenchApp(int& argc, char** argv);
    ~BenchApp();

    QString Root() const { return root_.path(); }
    App& app() { return *app_; }
    // 0 when every benchmark ran.
    int Run(int& argc, char** argv);

private:
    QTemporaryDir root_;
    std::unique_ptr<App> app_;
};
