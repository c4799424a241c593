/*
 * Builds the list of places a session bus could come from out of three environment variables, and
 * changes the environment only when all of them fail.
 */
#include "base/SessionBus.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QStringList SessionBus::LaunchFolders(const QByteArray& searchPath, bool searchPathSet)
{
    QStringList folders{QStringLiteral("/usr/bin")};
    // Without a search path the C library looks in its default one; an empty
    // entry means the current folder.
    const QString path = searchPathSet ? QString::fromLocal8Bit(searchPath) : QStringLiteral("/bin:/usr/bin");
    // An empty search path that is set still splits into one empty entry, so it adds the current
    // folder.
    for (const QString& folder : path.split(u':')) folders.append(folder.isEmpty() ? QDir::currentPath() : folder);
    return folders;
}

bool SessionBus::CanBeReached(const Where& where)
{
    if (!where.Address.isEmpty()) return true;
    if (!where.RuntimeFolder.isEmpty() && QFileInfo::exists(QDir(where.RuntimeFolder).filePath(QStringLiteral("bus"))))
        return true;
    // The emptiness test comes first because findExecutable, given no folders, would search PATH
    // by itself.
    return !where.LaunchFolders.isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("dbus-launch"), where.LaunchFolders).isEmpty();
}

bool SessionBus::SkipHopelessLaunch()
{
    const Where where{qgetenv("DBUS_SESSION_BUS_ADDRESS"), qEnvironmentVariable("XDG_RUNTIME_DIR"),
                      LaunchFolders(qgetenv("PATH"), qEnvironmentVariableIsSet("PATH"))};
    if (CanBeReached(where)) return false;
    return qputenv("DBUS_SESSION_BUS_ADDRESS", NoBus);
}
