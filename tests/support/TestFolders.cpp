/*
 * Saves three environment variables, then points them at temporary folders until destruction.
 */
#include "support/TestFolders.h"

#include <QDir>

TestFolders::TestFolders()
    : oldData_(qgetenv("XDG_DATA_HOME")), oldTemp_(qgetenv("TMPDIR")), oldRuntime_(qgetenv("XDG_RUNTIME_DIR"))
{
    qputenv("XDG_DATA_HOME", data_.path().toUtf8());
    qputenv("TMPDIR", temp_.path().toUtf8());
    // Made with mode 0700, as the runtime folder must be.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
}

TestFolders::~TestFolders()
{
    // This body runs before the members are destroyed, so the variables stop naming the folders
    // before those are deleted.
    qputenv("XDG_DATA_HOME", oldData_);
    qputenv("TMPDIR", oldTemp_);
    qputenv("XDG_RUNTIME_DIR", oldRuntime_);
}

QString TestFolders::AppDataFolder() const
{
    return QDir(DataHome()).filePath(QStringLiteral("com.kelvane.Tavrin"));
}
