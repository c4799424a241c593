#include "support/TestFolders.h"

#include <QDir>

TestFolders::TestFolders()
    : oldData_(qgetenv("XDG_DATA_HOME")), oldTemp_(qgetenv("TMPDIR"))
{
    qputenv("XDG_DATA_HOME", data_.path().toUtf8());
    qputenv("TMPDIR", temp_.path().toUtf8());
}

TestFolders::~TestFolders()
{
    qputenv("XDG_DATA_HOME", oldData_);
    qputenv("TMPDIR", oldTemp_);
}

QString TestFolders::AppDataFolder() const
{
    return QDir(DataHome()).filePath(QStringLiteral("com.kelvane.Tavrin"));
}
