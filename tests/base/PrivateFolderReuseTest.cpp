/*
 * Checks on real directories which folder PrivateFolder::Make settles on when the wanted one is
 * refused: a substitute made beside it must be found again by later calls, not multiplied. The
 * tests set a scene with mkpath, chmod and links, call Make or Narrow, then read the modes back
 * and list the siblings by name pattern. The last test runs the same scene through the
 * application's own start-up, in the runtime folder its fixture supplies.
 */
#include "app/App.h"
#include "base/PrivateFolder.h"
#include "support/AppFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

const QString Name = QStringLiteral("com.kelvane.Tavrin");

// lstat looks at the path itself, so a link is not reported with its target's mode. The mask keeps
// the set-id and sticky bits as well, so a comparison with 0700 also fails when one of those is
// set.
mode_t ModeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// The pattern needs the dash, so the refused folder itself is not listed. System and Hidden let
// links that lead nowhere, special files and dot names count too.
QStringList Beside(const QString& parent)
{
    return QDir(parent).entryList({Name + QStringLiteral("-*")}, QDir::AllEntries | QDir::System | QDir::Hidden,
                                  QDir::Name);
}

TEST(PrivateFolderReuse, TheFolderMadeBesideARefusedOneServesEveryLaterStartWhileItIsStillPrivate)
{
    QTemporaryDir parent;
    const QString refused = QDir(parent.path()).filePath(Name);
    ASSERT_TRUE(QDir().mkpath(refused));
    // mkpath is subject to the umask, but chmod is not, so the folder is certainly writable by
    // everyone.
    ASSERT_EQ(::chmod(QFile::encodeName(refused).constData(), 0777), 0);

    const QString first = PrivateFolder::Make(parent.path(), Name);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_NE(first, refused);
    // Left a little open by something else: still ours, closed again.
    ASSERT_EQ(::chmod(QFile::encodeName(first).constData(), 0755), 0);
    // The first round must close 0755 back to 0700, and the later ones must find the same folder
    // again.
    for (int start = 0; start < 3; ++start) EXPECT_EQ(PrivateFolder::Make(parent.path(), Name), first);
    EXPECT_EQ(ModeOf(first), mode_t(0700));
    // One entry proves that none of the repeated calls left a spare folder behind.
    EXPECT_EQ(Beside(parent.path()), QStringList{QFileInfo(first).fileName()});

    // No longer private: left alone, and another one made.
    ASSERT_EQ(::chmod(QFile::encodeName(first).constData(), 0777), 0);
    const QString second = PrivateFolder::Make(parent.path(), Name);
    EXPECT_NE(second, first);
    EXPECT_TRUE(PrivateFolder::IsPrivate(second));
    // Refusing a folder does not repair it: its mode stays as it was found.
    EXPECT_EQ(ModeOf(first), mode_t(0777));
    // Two earlier substitutes now stand side by side, and the call has to pass over the open one
    // and take the private one.
    EXPECT_EQ(PrivateFolder::Make(parent.path(), Name), second);
}

TEST(PrivateFolderReuse, ALinkOrAFileOrANameNotMadeByTheProgramIsNeverTakenForAnEarlierFolder)
{
    QTemporaryDir parent;
    const QString refused = QDir(parent.path()).filePath(Name);
    QFile blocker(refused);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = QDir(parent.path()).filePath(QStringLiteral("mine"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0700), 0);
    // The target is our own 0700 folder, so only being a link can rule this entry out. After the
    // dash the link and the file have 6 characters, the two real folders 7 and 5, so the decoys
    // differ in kind or in length of name.
    ASSERT_TRUE(QFile::link(target, refused + QStringLiteral("-Linked")));
    ASSERT_TRUE(QDir().mkpath(refused + QStringLiteral("-longer1")));
    ASSERT_TRUE(QDir().mkpath(refused + QStringLiteral("-other")));
    QFile file(refused + QStringLiteral("-AFile1"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const QString made = PrivateFolder::Make(parent.path(), Name);
    // Cutting off the refused path leaves the suffix with its dash, such as "-Linked", which is
    // compared with the four decoys.
    EXPECT_FALSE(QStringList({QStringLiteral("-Linked"), QStringLiteral("-longer1"), QStringLiteral("-other"),
                              QStringLiteral("-AFile1")})
                     .contains(made.mid(refused.size())))
        << made.toStdString();
    EXPECT_TRUE(PrivateFolder::IsPrivate(made));
    // Four decoys and the new folder make 5; the blocking file and "mine" do not match the
    // pattern.
    EXPECT_EQ(Beside(parent.path()).size(), 5);
}

TEST(PrivateFolderNarrow, TakesGroupAndOthersFromEveryFolderAndFileButNotFromWhatALinkLeadsTo)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    const QDir top(root.path());
    ASSERT_TRUE(top.mkpath(QStringLiteral("a/b")));
    const QString outsideFile = QDir(outside.path()).filePath(QStringLiteral("f"));
    for (const QString& path : {top.filePath(QStringLiteral("x")), top.filePath(QStringLiteral("a/b/y")), outsideFile}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(outsideFile, top.filePath(QStringLiteral("a/link"))));
    ASSERT_TRUE(QFile::link(outside.path(), top.filePath(QStringLiteral("a/folder link"))));
    // The modes are set once everything exists. The outside folder has to be widened to 0755
    // because QTemporaryDir makes it 0700, and narrowing it through the link would then go
    // unnoticed.
    for (const auto& [path, mode] : {std::pair{root.path(), 0755}, std::pair{top.filePath(QStringLiteral("a")), 0777},
                                     std::pair{top.filePath(QStringLiteral("a/b")), 0750},
                                     std::pair{top.filePath(QStringLiteral("x")), 0644},
                                     std::pair{top.filePath(QStringLiteral("a/b/y")), 0664},
                                     std::pair{outside.path(), 0755}, std::pair{outsideFile, 0644}})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

    EXPECT_TRUE(PrivateFolder::Narrow(root.path()));
    EXPECT_EQ(ModeOf(root.path()), mode_t(0700));
    EXPECT_EQ(ModeOf(top.filePath(QStringLiteral("a"))), mode_t(0700));
    EXPECT_EQ(ModeOf(top.filePath(QStringLiteral("a/b"))), mode_t(0700));
    // Files lose the group and other bits but gain no execute bit: 0644 and 0664 both become 0600,
    // while folders end at 0700.
    EXPECT_EQ(ModeOf(top.filePath(QStringLiteral("x"))), mode_t(0600));
    EXPECT_EQ(ModeOf(top.filePath(QStringLiteral("a/b/y"))), mode_t(0600));
    EXPECT_EQ(ModeOf(outside.path()), mode_t(0755));
    EXPECT_EQ(ModeOf(outsideFile), mode_t(0644));
}

class RefusedTemporaryFolderTest : public AppFixture {};

TEST_F(RefusedTemporaryFolderTest, EachStartBesideARefusedFolderUsesTheSameOneFolder)
{
    const QString refused = QDir(folders->RuntimeRoot()).filePath(Name);
    ASSERT_TRUE(QDir().mkpath(refused));
    ASSERT_EQ(::chmod(QFile::encodeName(refused).constData(), 0777), 0);

    QString first;
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        // The agreement is asked at the first start only.
        if (start == 0) ThenAcceptAgreement();
        EXPECT_EQ(RunInEventLoop([this] { app().Event_Open(); }), 99);
        // The first start sets the path with which the later rounds are compared.
        if (start == 0) first = app().TmpFolder();
        EXPECT_EQ(app().TmpFolder(), first);
        EXPECT_NE(app().TmpFolder(), refused);
        EXPECT_TRUE(PrivateFolder::IsPrivate(app().TmpFolder()));
        // Windows and data are dropped so that the next round opens again in the same process,
        // with the folders on disk still in place.
        DeleteAllWindows();
        app().ReleaseData();
    }
    EXPECT_EQ(Beside(folders->RuntimeRoot()), QStringList{QFileInfo(first).fileName()});
}

}  // namespace
