/*
 * Checks how the program decides, from an address, a runtime folder and a list of folders, whether
 * a session bus can be reached, and how that list is derived from the search path. The first test
 * lays out small folders on disk and asks about combinations of them; the second passes search
 * paths as text and needs no files.
 */
#include "base/SessionBus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Permissions are set after the file is written and closed, so the umask has no say in them. False
// means that the file could not be opened or its permissions not set.
bool MakeFile(const QString& path, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("#!/bin/sh\nexit 1\n");
    file.close();
    return file.setPermissions(permissions);
}

TEST(SessionBus, IsReachedWhenNamedThereOrLaunchableAndOnlyThen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir root(folder.path());
    for (const char* name : {"runtime-with-bus", "runtime-without", "launcher", "not-executable", "a-folder", "empty"})
        ASSERT_TRUE(root.mkdir(QString::fromLatin1(name)));
    // An ordinary file takes the place of the socket: being there is enough, and no connection is
    // tried.
    ASSERT_TRUE(MakeFile(root.filePath(QStringLiteral("runtime-with-bus/bus")), QFile::ReadOwner | QFile::WriteOwner));
    const QFile::Permissions runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    ASSERT_TRUE(MakeFile(root.filePath(QStringLiteral("launcher/dbus-launch")), runnable));
    ASSERT_TRUE(MakeFile(root.filePath(QStringLiteral("not-executable/dbus-launch")), QFile::ReadOwner | QFile::WriteOwner));
    // Folders normally carry the execute bit too, so a check of that bit alone would accept this
    // one.
    ASSERT_TRUE(root.mkpath(QStringLiteral("a-folder/dbus-launch")));
    const auto in = [&root](const char* name) { return root.filePath(QString::fromLatin1(name)); };

    struct Case {
        const char* what;
        SessionBus::Where where;
        bool reached;
    };
    // An address counts without being tried, even one that leads nowhere. Without one, the bus
    // file or a launcher in any listed folder is enough.
    const Case cases[] = {
        {"an address named", {"unix:path=/nowhere", QString(), {}}, true},
        {"the runtime folder's bus", {{}, in("runtime-with-bus"), {in("empty")}}, true},
        {"a launcher in a later folder", {{}, in("runtime-without"), {in("empty"), in("launcher")}}, true},
        {"nothing anywhere", {{}, in("runtime-without"), {in("empty"), in("not-executable"), in("a-folder")}}, false},
        {"no runtime folder, no folders", {{}, QString(), {}}, false},
        {"an empty address is none", {"", in("runtime-without"), {in("empty")}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SessionBus::CanBeReached(c.where), c.reached) << c.what;
}

TEST(SessionBus, LaunchersAreLookedForInTheLibrarysFolderThenTheSearchPath)
{
    EXPECT_EQ(SessionBus::LaunchFolders("/opt/a:/opt/b", true),
              (QStringList{QStringLiteral("/usr/bin"), QStringLiteral("/opt/a"), QStringLiteral("/opt/b")}));
    // No search path: the C library's default. An empty entry is the
    // current folder.
    EXPECT_EQ(SessionBus::LaunchFolders({}, false),
              (QStringList{QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/bin")}));
    // "/opt/a::" splits into "/opt/a" and two empty entries, so the current folder appears twice.
    EXPECT_EQ(SessionBus::LaunchFolders("/opt/a::", true),
              (QStringList{QStringLiteral("/usr/bin"), QStringLiteral("/opt/a"), QDir::currentPath(), QDir::currentPath()}));
}

}  // namespace
