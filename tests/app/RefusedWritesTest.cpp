#include "app/App.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseHelperClass.h"
#include "support/DatabaseFixture.h"
#include "support/ImmutableFlag.h"

#include <QDir>
#include <QFile>

// Starts where the disk refuses to write: each message says why with the
// system's reason for the first refusal, never a later step's, and a file
// that can be read is still used. The refusal is the kernel's own: an
// immutable file or folder, which even root cannot write ("Operation not
// permitted", where a read-only disk says "Read-only file system").

namespace {

const QString Refused = QStringLiteral("Operation not permitted");

class RefusedWritesTest : public DatabaseFixture {
protected:
    // Nothing in the data folder yet: start-up makes what it needs.
    void SetUp() override { AppFixture::SetUp(); }
    // A first start that leaves every file in place, then the program ended.
    void FirstStart()
    {
        app().ReleaseData();
        ThenAcceptAgreement();
        ASSERT_EQ(Start(), 99);
        DeleteAllWindows();
        app().ReleaseData();
        started = false;
        seenBefore = responder->SeenWindows().size();
    }
    // What the windows said since the first start.
    QStringList Said() const { return responder->SeenMessages().mid(seenBefore); }
    qsizetype seenBefore = 0;
    // Holds the flag on the path for the rest of the test; false (and the
    // test skipped) where the file system keeps no such flag.
    bool Refuse(const QString& path)
    {
        flags_.push_back(std::make_unique<ImmutableFlag>(path));
        return flags_.back()->Set();
    }
    void TearDown() override
    {
        // Before the folders go, and after the program let go of the files.
        DeleteAllWindows();
        app().ReleaseData();
        flags_.clear();
        DatabaseFixture::TearDown();
    }

private:
    std::vector<std::unique_ptr<ImmutableFlag>> flags_;
};

#define REFUSE_OR_SKIP(path) \
    if (!Refuse(path)) GTEST_SKIP() << "the file system keeps no immutable flag"

TEST_F(RefusedWritesTest, AFirstStartWhereTheDataFolderCannotBeMadeSaysWhy)
{
    REFUSE_OR_SKIP(folders->DataHome());
    responder->ThenPress(QStringLiteral("Button1"));
    EXPECT_EQ(Start(), 0);
    EXPECT_FALSE(started);
    EXPECT_EQ(responder->SeenMessages(),
              QStringList{QStringLiteral("Error with preferences\nThe folder \"%1\" could not be made: %2.")
                              .arg(folders->AppDataFolder(), Refused)});
    EXPECT_FALSE(QFileInfo::exists(folders->AppDataFolder()));
}

// Each settings file says it cannot be written, and the database that cannot
// be made says so with the refusal of its making: the try SQLite would make
// next, to open it for reading, would only find no file.
TEST_F(RefusedWritesTest, AFirstStartInADataFolderThatTakesNoFileSaysWhyForEachFile)
{
    ASSERT_TRUE(QDir().mkpath(folders->AppDataFolder()));
    REFUSE_OR_SKIP(folders->AppDataFolder());
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("Button1"));
    EXPECT_EQ(Start(), 0);
    EXPECT_FALSE(started);
    EXPECT_EQ(responder->SeenMessages(),
              QStringList({QStringLiteral("Error with writing preference file\n") + Refused,
                           QStringLiteral("Error with writing configuration file\n") + Refused,
                           QStringLiteral("Cannot create database file\nThe database file or its journal could not be "
                                          "opened (%1).")
                               .arg(Refused)}));
    EXPECT_EQ(ShownMessageWindows(), QStringList{QStringLiteral("Error with writing application data file\n") + Refused});
    EXPECT_TRUE(QDir(folders->AppDataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(RefusedWritesTest, AStartThatCannotMakeTheDatabaseBesideItsSettingsSaysWhy)
{
    FirstStart();
    ASSERT_TRUE(QFile::remove(DatabaseFile()));
    REFUSE_OR_SKIP(folders->AppDataFolder());
    responder->ThenPress(QStringLiteral("Button1"));
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Said(),
              QStringList{QStringLiteral("Cannot create database file\nThe database file or its journal could not be "
                                         "opened (%1).")
                              .arg(Refused)});
    EXPECT_FALSE(QFileInfo::exists(DatabaseFile()));
}

// A database file that can be read but not written is used: there is
// nothing unfinished to remove, so nothing is said; an unfinished record
// that cannot be removed is told with the reason, and so is every later
// write that fails.
TEST_F(RefusedWritesTest, ADatabaseThatCannotBeWrittenIsUsedAndEveryFailedWriteSaysWhy)
{
    FirstStart();
    REFUSE_OR_SKIP(DatabaseFile());
    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    EXPECT_TRUE(Said().isEmpty()) << Said().join(u'|').toStdString();
    EXPECT_TRUE(ShownMessageWindows().isEmpty()) << ShownMessageWindows().join(u'|').toStdString();
    EXPECT_EQ(app().DatabaseHelper()->GetRecordCount(QStringLiteral("Drugs")), 7);

    app().DatabaseHelper()->SQLExecute(QStringLiteral("DELETE FROM Drugs"));
    EXPECT_EQ(DatabaseFailure::RollBack(*app().DatabaseHelper()),
              QStringLiteral("The database file is read-only (%1).").arg(Refused));
    EXPECT_EQ(app().DatabaseHelper()->GetRecordCount(QStringLiteral("Drugs")), 7);
}

TEST_F(RefusedWritesTest, AnUnfinishedRecordThatCannotBeRemovedIsToldWithTheReason)
{
    FirstStart();
    Cli(DatabaseFile(), QStringLiteral("insert into Drugs (DrugID, Name) values ('D1', '<New Drug>');"));
    REFUSE_OR_SKIP(DatabaseFile());
    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    EXPECT_EQ(ShownMessageWindows(), QStringList{QStringLiteral("Error with removing an unfinished new drug or pump.\n"
                                                                "The database file is read-only (%1).")
                                                     .arg(Refused)});
    EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select count(*) from Drugs where DrugID = 'D1';")), u"1");
}

// An out-of-date file is replaced only after its backup, and the backup
// folder cannot be made: the file stays, and the message says why.
TEST_F(RefusedWritesTest, AnOutOfDateDatabaseThatCannotBeBackedUpSaysWhy)
{
    FirstStart();
    ASSERT_TRUE(QFile::remove(DatabaseFile()));
    Cli(DatabaseFile(), QStringLiteral("create table AdminParameters (AdminKey varchar, AdminValue varchar);"
                                       "insert into AdminParameters values ('Database Version', '0.9.0');"));
    ASSERT_TRUE(QDir(BackupFolder()).removeRecursively());
    const QByteArray before = ReadFile(DatabaseFile());
    REFUSE_OR_SKIP(folders->AppDataFolder());
    responder->ThenPress(QStringLiteral("Button1"));
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Said(),
              QStringList{QStringLiteral("Database structure is out of date, but the old database file could not be "
                                         "backed up.  It was left as it is.\nThe folder \"%1\" could not be made: %2.")
                              .arg(BackupFolder(), Refused)});
    EXPECT_EQ(ReadFile(DatabaseFile()), before);
}

}  // namespace
