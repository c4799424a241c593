/*
 * Checks that the program's temporary folder ends up owned by the user with mode 0700, whatever
 * stood at its path before. A shared table of obstacles feeds two tests: one calls
 * PrivateFolder::Make directly, the other places the same obstacles before a full start of the
 * application. The remaining tests cover the plain case and the failures in which no folder can be
 * made, where Make reports the refused path and start-up ends with a message.
 */
#include "app/App.h"
#include "base/PrivateFolder.h"
#include "calculator/MainWindow.h"
#include "support/AppFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Owner {
    uid_t User;
    mode_t Mode;
};

// Owner and mode come from one lstat call, so they describe the same moment, and a link would show
// its own owner, not its target's.
Owner OwnerOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return {info.st_uid, mode_t(info.st_mode & 07777)};
}

// Someone else's uid, which a test run as root can give a folder.
constexpr uid_t OtherUser = 54321;

// What can stand where the temporary folder goes before the program comes.
struct InTheWay {
    const char* Name;
    // Builds the obstacle at the given path, which must still be free. An ASSERT in here leaves
    // only this function, so the calling test records the failure but goes on.
    std::function<void(const QString&)> Make;
};

const InTheWay Refused[] = {
    {"another user's folder", [](const QString& path) {
         ASSERT_TRUE(QDir().mkpath(path));
         // Changing the owner needs root's rights; without them this assertion fails and the case
         // cannot pass.
         ASSERT_EQ(::chown(QFile::encodeName(path).constData(), OtherUser, OtherUser), 0);
     }},
    {"a folder anyone can write", [](const QString& path) {
         ASSERT_TRUE(QDir().mkpath(path));
         ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
     }},
    {"a folder its group can write", [](const QString& path) {
         ASSERT_TRUE(QDir().mkpath(path));
         // Others have no rights at all here: write access for the group is enough for a refusal.
         ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0770), 0);
     }},
    {"a link to a folder of ours", [](const QString& path) {
         // The target belongs to us, so a check that followed the link could accept it. The link
         // itself must be what is refused.
         ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".target")));
         ASSERT_TRUE(QFile::link(path + QStringLiteral(".target"), path));
     }},
    {"a file", [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
     }},
};

TEST(PrivateFolder, IsMadeWithMode0700AndOwnedByTheUser)
{
    QTemporaryDir parent;
    const QString made = PrivateFolder::Make(parent.path(), QStringLiteral("com.kelvane.Tavrin"));
    // With nothing in the way the name is used as it is, without a suffix.
    EXPECT_EQ(made, QDir(parent.path()).filePath(QStringLiteral("com.kelvane.Tavrin")));
    // New folders belong to the effective user, which can differ from the real one.
    EXPECT_EQ(OwnerOf(made).User, ::geteuid());
    EXPECT_EQ(OwnerOf(made).Mode, mode_t(0700));

    // Ours already, with a mode a little open: used, and closed to others.
    ASSERT_EQ(::chmod(QFile::encodeName(made).constData(), 0755), 0);
    EXPECT_EQ(PrivateFolder::Make(parent.path(), QStringLiteral("com.kelvane.Tavrin")), made);
    EXPECT_EQ(OwnerOf(made).Mode, mode_t(0700));
}

TEST(PrivateFolder, OneThatIsNotPrivateIsLeftAloneAndAFreshOneMadeBesideIt)
{
    for (const InTheWay& c : Refused) {
        SCOPED_TRACE(c.Name);
        // A new parent for each obstacle keeps a substitute made in an earlier round from being
        // found and reused.
        QTemporaryDir parent;
        const QString path = QDir(parent.path()).filePath(QStringLiteral("com.kelvane.Tavrin"));
        c.Make(path);
        const QFileInfo before(path);
        QString refused;
        const QString made = PrivateFolder::Make(parent.path(), QStringLiteral("com.kelvane.Tavrin"), &refused);
        ASSERT_FALSE(made.isEmpty());
        EXPECT_NE(made, path);
        EXPECT_TRUE(QFileInfo(made).fileName().startsWith(u"com.kelvane.Tavrin-")) << made.toStdString();
        EXPECT_EQ(OwnerOf(made).User, ::geteuid());
        EXPECT_EQ(OwnerOf(made).Mode, mode_t(0700));
        // The out parameter is not filled when a substitute was made, although the wanted path was
        // refused.
        EXPECT_TRUE(refused.isEmpty());
        EXPECT_EQ(QFileInfo(path).isSymLink(), before.isSymLink()) << "what was there is left alone";
        EXPECT_EQ(QFileInfo(path).ownerId(), before.ownerId());
    }
}

TEST(PrivateFolder, NoneAtAllIsAnEmptyPathNamingTheRefusedOne)
{
    QTemporaryDir parent;
    // A file where the parent folder should be: nothing can be made in it.
    const QString blocked = QDir(parent.path()).filePath(QStringLiteral("runtime"));
    // A regular file as parent stops root as well, which taking away permissions would not.
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString refused;
    EXPECT_EQ(PrivateFolder::Make(blocked, QStringLiteral("com.kelvane.Tavrin"), &refused), QString());
    // The reported path is the parent joined with the name, even though nothing exists there.
    EXPECT_EQ(refused, QDir(blocked).filePath(QStringLiteral("com.kelvane.Tavrin")));
}

class TemporaryFolderStartUpTest : public AppFixture {
protected:
    // Asks the fixture's folders at each call, so the answer stays right after a test has run
    // SetUp again.
    QString Expected() const { return QDir(folders->RuntimeRoot()).filePath(QStringLiteral("com.kelvane.Tavrin")); }
    // Answers to the windows that start-up shows must be queued before this call, since it returns
    // only when the opening has run.
    int Start()
    {
        return RunInEventLoop([this] { app().Event_Open(); });
    }
};

TEST_F(TemporaryFolderStartUpTest, IsTheUsersOwnUnderTheRuntimeFolder)
{
    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    EXPECT_EQ(app().TmpFolder(), Expected());
    EXPECT_EQ(OwnerOf(app().TmpFolder()).User, ::geteuid());
    EXPECT_EQ(OwnerOf(app().TmpFolder()).Mode, mode_t(0700));
    EXPECT_FALSE(QFileInfo::exists(QDir(folders->TempRoot()).filePath(QStringLiteral("com.kelvane.Tavrin"))))
        << "nothing in the temporary folder every user shares";
}

TEST_F(TemporaryFolderStartUpTest, AForeignOrWorldWritableOneIsNotUsed)
{
    for (const InTheWay& c : Refused) {
        SCOPED_TRACE(c.Name);
        // googletest has already called SetUp once and will call TearDown at the end, so this
        // order keeps the two paired while each obstacle gets a newly set up fixture.
        TearDown();
        SetUp();
        // Has to come after SetUp, which prepares the runtime folder, and before Start, which
        // looks into it.
        c.Make(Expected());
        ThenAcceptAgreement();
        EXPECT_EQ(Start(), 99);
        EXPECT_NE(app().TmpFolder(), Expected());
        // The substitute is a sibling of the refused folder, directly under the runtime folder.
        EXPECT_EQ(QFileInfo(app().TmpFolder()).path(), folders->RuntimeRoot());
        EXPECT_TRUE(PrivateFolder::IsPrivate(app().TmpFolder()));
        EXPECT_EQ(OwnerOf(app().TmpFolder()).Mode, mode_t(0700));
    }
}

TEST_F(TemporaryFolderStartUpTest, WhenNoPrivateFolderCanBeMadeStartUpEndsNamingIt)
{
    // A runtime folder whose path leaves no room for one more name.
    QString deep = folders->RuntimeRoot();
    while (deep.size() < 4080) deep = QDir(deep).filePath(QString(std::min<qsizetype>(200, 4080 - deep.size()), u'd'));
    // The loop stops at 4080 or 4081 characters: from 4000 it adds a slash and 80 letters. One
    // more slash and the 18 characters of the name give at least 4099, beyond Linux's path limit
    // of 4096. Parts of at most 200 letters stay below the 255 allowed for a single name.
    ASSERT_TRUE(QDir().mkpath(deep));
    // Mode 0700 leaves the length of the path as the only obstacle.
    ASSERT_EQ(::chmod(QFile::encodeName(deep).constData(), 0700), 0);
    // Must be set before Start for the long path to serve as the runtime folder.
    qputenv("XDG_RUNTIME_DIR", deep.toUtf8());
    responder->ThenPress(QStringLiteral("Button1"));

    EXPECT_EQ(Start(), 0);
    // The message is the only window, so the agreement was not asked.
    ASSERT_EQ(responder->SeenWindows().size(), 1);
    EXPECT_EQ(responder->SeenMessages().first(),
              QStringLiteral("Tavrin cannot use the temporary folder \"%1\": it belongs to another user, others can "
                             "change it, or it cannot be made, and no private folder could be made in its place.")
                  .arg(QDir(deep).filePath(QStringLiteral("com.kelvane.Tavrin"))));
    EXPECT_EQ(MainWindow::Existing(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(QDir(folders->AppDataFolder()).filePath(QStringLiteral("Tavrin Prefs.txt"))))
        << "start-up ends before the settings";
}

}  // namespace
