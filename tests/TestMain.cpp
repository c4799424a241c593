#include "app/App.h"
#include "base/FileTypes.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// As the program's own main: the tests run on a real display keep the
// system's D-Bus buffer to the end, which is not theirs to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private runtime folder keeps Qt quiet when the tests run as root.
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/tavrin-runtime-XXXXXX"));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    // As the program runs: a write past a file-size limit fails, it does not kill.
    App::IgnoreFileSizeSignal();
    // The record-file type exists before App, as every file dialog needs it.
    FileTypes::Initialize();
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
