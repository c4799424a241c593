#include "base/OrdinaryFileVFS.h"
#include "base/SQLiteDatabase.h"
#include "base/WholeFile.h"
#include "support/DatabaseFile.h"
#include "support/FileBytes.h"
#include "support/NotOrdinaryFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// A database of three rows, and what SQLite keeps beside it.
class OrdinaryFileVFSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        file = folder.filePath(QStringLiteral("Tavrin Database.rsd"));
        ASSERT_NO_FATAL_FAILURE(
            MakeDatabaseFile(file, QStringLiteral("create table T (x); insert into T values (1), (2), (3)")));
        bytes = ReadFile(file);
        ASSERT_FALSE(bytes.isEmpty());
    }
    // Where SQLite puts its journal: beside the file it has followed links to.
    QString Beside(const char* suffix) const { return QFileInfo(file).canonicalFilePath() + QLatin1String(suffix); }
    std::int64_t Rows()
    {
        SQLiteDatabase db(file);
        return db.Connect(0) ? db.RowCount(QStringLiteral("T")) : -1;
    }

    QTemporaryDir folder;
    QString file;
    QByteArray bytes;
};

// A named pipe at the journal's path held the first read of the file for
// ever, inside SQLite's own open. Whatever stands beside the database and is
// no ordinary file is refused when it is connected, at once, by its name;
// it, the database and its rows are left as they were.
TEST_F(OrdinaryFileVFSTest, AFileBesideTheDatabaseThatIsNoOrdinaryFileIsRefusedAtConnectByItsName)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        for (const NotOrdinaryAt::Kind kind : NotOrdinaryAt::All) {
            SCOPED_TRACE(std::string(suffix) + " " + NotOrdinaryAt::Name(kind));
            NotOrdinaryAt other(kind, Beside(suffix));
            const PipeReleaser releaser(other.Pipes());
            SQLiteDatabase db(file);
            EXPECT_FALSE(db.Connect(0));
            EXPECT_EQ(releaser.Released(), 0) << "refused at once";
            EXPECT_EQ(db.FileRefusal(), NotOrdinaryFiles::Reason(kind, Beside(suffix)));
            EXPECT_FALSE(db.IsConnected());
            EXPECT_TRUE(other.LeftAsItWas());
            EXPECT_EQ(ReadFile(file), bytes);
            other.Remove();
            EXPECT_EQ(Rows(), 3);
        }
    }
}

// Put in place after the connection was made, a journal that is no ordinary
// file is refused by the VFS when the first write opens it: the write fails
// with the journal's name as its reason, and nothing of the file changes.
TEST_F(OrdinaryFileVFSTest, AJournalPutInPlaceDuringTheRunIsRefusedAtTheWriteByItsName)
{
    for (const NotOrdinaryAt::Kind kind : NotOrdinaryAt::All) {
        SCOPED_TRACE(NotOrdinaryAt::Name(kind));
        SQLiteDatabase db(file);
        ASSERT_TRUE(db.Connect(0));
        ASSERT_EQ(db.RowCount(QStringLiteral("T")), 3);
        NotOrdinaryAt other(kind, Beside("-journal"));
        const PipeReleaser releaser(other.Pipes());
        const OrdinaryFileVFS::Tally before = OrdinaryFileVFS::Counts();
        db.SQLExecute(QStringLiteral("insert into T values (4)"));
        EXPECT_EQ(releaser.Released(), 0) << "refused at once";
        EXPECT_TRUE(db.Error());
        EXPECT_EQ(db.FileRefusal(), NotOrdinaryFiles::Reason(kind, Beside("-journal")));
        EXPECT_GT(OrdinaryFileVFS::Counts().RefusedByLook, before.RefusedByLook);
        db.Rollback();
        db.Close();
        EXPECT_TRUE(other.LeftAsItWas());
        EXPECT_EQ(ReadFile(file), bytes);
        other.Remove();
        EXPECT_EQ(Rows(), 3);
    }
}

// Another database attached by a statement (the SQL window takes any) opens
// through the same door: an attached pipe, or a link to one, is refused.
TEST_F(OrdinaryFileVFSTest, AnAttachedDatabaseThatIsNoOrdinaryFileIsRefused)
{
    SQLiteDatabase db(file);
    ASSERT_TRUE(db.Connect(0));
    for (const NotOrdinaryAt::Kind kind : {NotOrdinaryAt::Kind::NamedPipe, NotOrdinaryAt::Kind::LinkToPipe,
                                           NotOrdinaryAt::Kind::Device, NotOrdinaryAt::Kind::Socket}) {
        SCOPED_TRACE(NotOrdinaryAt::Name(kind));
        NotOrdinaryAt other(kind, folder.filePath(QStringLiteral("other.rsd")));
        const PipeReleaser releaser(other.Pipes());
        db.SQLExecute(QStringLiteral("ATTACH ? AS other"), {other.Path()});
        EXPECT_EQ(releaser.Released(), 0) << "refused at once";
        EXPECT_TRUE(db.Error());
        EXPECT_TRUE(db.FileRefusal().endsWith(u" is not an ordinary file.")) << db.FileRefusal().toStdString();
        EXPECT_TRUE(other.LeftAsItWas());
        other.Remove();
    }
    EXPECT_EQ(db.RowCount(QStringLiteral("T")), 3);
}

// What SQLite deletes (a journal at the end of a commit) is looked at first:
// a pipe, a folder or a link there is no journal of SQLite's, and stays.
TEST_F(OrdinaryFileVFSTest, ADeleteOfAFileThatIsNoOrdinaryFileLeavesIt)
{
    sqlite3_vfs* vfs = sqlite3_vfs_find(OrdinaryFileVFS::Name());
    ASSERT_NE(vfs, nullptr);
    for (const NotOrdinaryAt::Kind kind : NotOrdinaryAt::All) {
        SCOPED_TRACE(NotOrdinaryAt::Name(kind));
        NotOrdinaryAt other(kind, Beside("-journal"));
        EXPECT_EQ(vfs->xDelete(vfs, QFile::encodeName(other.Path()).constData(), 0), SQLITE_IOERR_DELETE);
        EXPECT_TRUE(other.LeftAsItWas());
        EXPECT_EQ(OrdinaryFileVFS::Refusal(), NotOrdinaryFiles::Reason(kind, other.Path()));
        other.Remove();
    }
    WriteFile(Beside("-journal"), "old");
    EXPECT_EQ(vfs->xDelete(vfs, QFile::encodeName(Beside("-journal")).constData(), 0), SQLITE_OK);
    EXPECT_FALSE(QFileInfo::exists(Beside("-journal")));
}

// SQLite's Unix layer opens each file by its name itself, after the look: a
// pipe put in place in between would still be waited on. Its open call, for
// every file SQLite opens, never waits and hands on an ordinary file only,
// as it was asked for; the folders it syncs keep the platform's call.
TEST_F(OrdinaryFileVFSTest, SQLitesOwnOpenNeverWaitsAndHandsOnOrdinaryFilesOnly)
{
    OrdinaryFileVFS::Name();
    sqlite3_vfs* platform = sqlite3_vfs_find(nullptr);
    ASSERT_NE(platform, nullptr);
    ASSERT_GE(platform->iVersion, 3);
    using OpenCall = int (*)(const char*, int, int);
    const auto open = reinterpret_cast<OpenCall>(platform->xGetSystemCall(platform, "open"));
    ASSERT_NE(open, nullptr);

    for (const NotOrdinaryAt::Kind kind : NotOrdinaryAt::All) {
        if (kind == NotOrdinaryAt::Kind::DanglingLink) continue;  // nothing to open
        SCOPED_TRACE(NotOrdinaryAt::Name(kind));
        NotOrdinaryAt other(kind, folder.filePath(QStringLiteral("raced")));
        const PipeReleaser releaser(other.Pipes());
        const OrdinaryFileVFS::Tally before = OrdinaryFileVFS::Counts();
        // As SQLite opens a journal to read it, and to write it; a link is
        // followed here as the race would have it.
        for (const int flags : {O_RDONLY, O_RDWR | O_CREAT}) {
            const QString target = kind == NotOrdinaryAt::Kind::LinkToPipe ? other.Pipes().first() : other.Path();
            errno = 0;
            const int fd = open(QFile::encodeName(target).constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
            EXPECT_EQ(releaser.Released(), 0) << "never waited on";
            EXPECT_EQ(fd, -1);
            if (fd >= 0) ::close(fd);
            // A socket, and a folder opened for writing, the system itself refuses.
            if (kind != NotOrdinaryAt::Kind::Socket && kind != NotOrdinaryAt::Kind::Folder) {
                EXPECT_EQ(OrdinaryFileVFS::Refusal(), WholeFile::NotOrdinaryReason(target));
            }
        }
        if (kind != NotOrdinaryAt::Kind::Socket) {
            EXPECT_GE(OrdinaryFileVFS::Counts().RefusedOpened - before.RefusedOpened, 1u) << "opened, looked at, refused";
        }
        EXPECT_TRUE(other.LeftAsItWas());
        other.Remove();
    }

    const int fd = open(QFile::encodeName(file).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);
    const int folderFd = open(QFile::encodeName(folder.path()).constData(), O_RDONLY, 0);
    EXPECT_GE(folderFd, 0) << "a folder SQLite syncs";
    if (folderFd >= 0) ::close(folderFd);
}

// The open that never waits is SQLite's own for its files, not only a call
// it could make: the database and its journal pass it as SQLite opens them
// (it asks that they not be followed, which tells them from the folders it
// syncs). A platform SQLite that asked otherwise would slip past it.
TEST_F(OrdinaryFileVFSTest, TheDatabaseAndItsJournalPassTheOpenThatNeverWaits)
{
    const OrdinaryFileVFS::Tally before = OrdinaryFileVFS::Counts();
    SQLiteDatabase db(file);
    ASSERT_TRUE(db.Connect(0));
    EXPECT_EQ(OrdinaryFileVFS::Counts().Opened - before.Opened, 1u) << "the database";
    db.SQLExecute(QStringLiteral("insert into T values (4)"));
    db.Commit();
    EXPECT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    EXPECT_EQ(OrdinaryFileVFS::Counts().Opened - before.Opened, 2u) << "and its journal";
    EXPECT_EQ(OrdinaryFileVFS::Counts().RefusedOpened, before.RefusedOpened);
}

// The database itself may be reached through a link to an ordinary file;
// its journal then lies beside the file the link leads to.
TEST_F(OrdinaryFileVFSTest, ADatabaseReachedThroughALinkIsUsedAndItsJournalLiesBesideItsFile)
{
    const QString link = folder.filePath(QStringLiteral("link.rsd"));
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_NO_FATAL_FAILURE(MakePipe(link + QStringLiteral("-journal")));
    const PipeReleaser releaser({link + QStringLiteral("-journal")});
    SQLiteDatabase db(link);
    ASSERT_TRUE(db.Connect(0)) << db.ErrorMessage().toStdString();
    db.SQLExecute(QStringLiteral("insert into T values (4)"));
    db.Commit();
    EXPECT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    EXPECT_EQ(db.RowCount(QStringLiteral("T")), 4);
}

}  // namespace
