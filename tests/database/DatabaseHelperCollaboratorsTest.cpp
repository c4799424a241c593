/*
 * Runs the database helper on its own, without an application object, to show that its file names,
 * dates, seeds and messages come from the two collaborators given to its constructor. The
 * environment supplies folder, names, clock and hash helper, and the message recorder keeps what
 * the helper says. Each test opens a database in a temporary folder and then compares the file,
 * the rows or the recorded lists with what was supplied.
 */
#include "app/AppEnvironment.h"
#include "app/UserMessages.h"
#include "database/DatabaseHelperClass.h"
#include "database/HashHelperClass.h"
#include "database/RecordSet.h"
#include "support/FakeClock.h"
#include "support/FakeFileChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

// The database helper works from the messages and the environment it is
// handed, whatever the application object holds.
namespace {

// Keeps non-fatal messages in one list, in call order and whichever way they were to be shown, and
// fatal ones in another. FatalErrorShutDown just records and returns, so the helper runs on after
// it and a test can look at the state left behind. From the first fatal message on, IsShuttingDown
// answers true.
class RecordedMessages : public UserMessages {
public:
    QStringList Shown;
    QStringList Fatal;

    void ShowMessage(const QString& message) override { Shown.append(message); }
    void ShowSheetMessage(const QString& message) override { Shown.append(message); }
    void ShowAlert(const QString& message) override { Shown.append(message); }
    void ShowSheetMessageOverWindow(const QString& message) override { Shown.append(message); }
    void FatalErrorShutDown(const QString& message, const QString&) override { Fatal.append(message); }
    QVariantList GetNameInfoSheetMessage(const QString&, const QString&, const QString&) override { return {false}; }
    QVariantList GetByNameInfoSheetMessage(const QString&, const RecordsByID&, const QString&) override
    {
        return {false};
    }
    bool IsShuttingDown() const override { return !Fatal.isEmpty(); }
};

// Hands out the real candidates and remembers the seeds they were asked for.
class SeedRecorder : public HashHelperClass {
public:
    using HashHelperClass::HashHelperClass;
    QStringList Seeds;

    QString MakeHashForUniqueString(const QString& seed) override
    {
        Seeds.append(seed);
        return HashHelperClass::MakeHashForUniqueString(seed);
    }
};

// Gives the helper values no other part of the program uses, so a name or address taken from
// elsewhere shows up as a mismatch. Collaborators the helper has no business with throw, which
// turns an unexpected request into a failed test.
class OwnEnvironment : public AppEnvironment {
public:
    QString Folder;
    // Mutable because the const accessors hand out non-const references to these members.
    mutable FakeClock Time;
    mutable FakeFileChooser Chooser;
    // The recorder needs the environment for its own construction, so the link back can be set
    // only afterwards, in SetUp. Hashes() must not be called before that.
    SeedRecorder* Hash = nullptr;

    QString DataFolder() const override { return Folder; }
    QString DatabaseName() const override { return QStringLiteral("Own Database.rsd"); }
    QString PreferenceName() const override { return QStringLiteral("Own Prefs.txt"); }
    QString ConfigurationName() const override { return QStringLiteral("Own Configs.txt"); }
    QString ApplicationDataName() const override { return QStringLiteral("Own AppData.txt"); }
    QString HardwareAddress() const override { return QStringLiteral("0A1B2C3D4E5F"); }
    QString NetworkAddress() const override { return QStringLiteral("192.0.2.1"); }
    ::Clock& Clock() const override { return Time; }
    FileChooser& Files() const override { return Chooser; }
    DatabaseHelperClass& Database() const override { throw std::logic_error("not asked for"); }
    HashHelperClass& Hashes() const override { return *Hash; }
    std::int32_t UniqueKeyAttempts() const override { return 0; }
    std::shared_ptr<ConfigurationClass> ConfigurationSettings() const override { return nullptr; }
    ApplicationDataClass& ApplicationSettings() const override { throw std::logic_error("not asked for"); }
};

class DatabaseHelperCollaborators : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        environment.Folder = folder.path();
        environment.Hash = &hash;
    }

    // The order of these members matters. The recorder and the helper take references to members
    // above them, and destruction runs from the bottom up, so the helper is gone before the
    // temporary folder is removed.
    QTemporaryDir folder;
    OwnEnvironment environment;
    SeedRecorder hash {environment};
    RecordedMessages messages;
    DatabaseHelperClass helper {messages, environment};
};

TEST_F(DatabaseHelperCollaborators, TheFileIsMadeInTheEnvironmentsFolderAndSeededWithItsHardwareAddress)
{
    helper.OpenDatabase();
    EXPECT_EQ(helper.DatabaseFilePath(), QDir(folder.path()).filePath(QStringLiteral("Own Database.rsd")));
    EXPECT_TRUE(QFileInfo::exists(helper.DatabaseFilePath()));
    EXPECT_TRUE(QFileInfo(helper.BackupFolderPath()).isDir());
    EXPECT_EQ(helper.GetRecordCount(QStringLiteral("Drugs")), 7);
    EXPECT_EQ(helper.GetRecordCount(QStringLiteral("Pumps")), 8);
    // One candidate is asked for per shipped row: 7 drugs + 8 pumps = 15. A further seed would
    // mean that a candidate had been refused and another one requested.
    ASSERT_EQ(hash.Seeds.size(), 15);
    for (const QString& seed : hash.Seeds) EXPECT_EQ(seed, u"0A1B2C3D4E5F");
    EXPECT_TRUE(messages.Shown.isEmpty());
    EXPECT_TRUE(messages.Fatal.isEmpty());
    helper.CloseDatabase();
}

TEST_F(DatabaseHelperCollaborators, TheShippedRowsAreDatedByTheEnvironmentsClock)
{
    // Not the clock the running program made current.
    environment.Time.Time = QDateTime(QDate(2031, 7, 8), QTime(10, 11, 12));
    helper.OpenDatabase();
    for (const char* table : {"Drugs", "Pumps"}) {
        // DISTINCT folds equal dates into one row, so a second row would show that the clock's
        // time was not used for the whole table. The field index counts from 1.
        const auto rows = helper.SQLSelect(QStringLiteral("SELECT DISTINCT DateTime from %1").arg(QLatin1String(table)));
        ASSERT_TRUE(rows && !rows->AtEnd()) << table;
        EXPECT_EQ(rows->IdxField(1).toString().toStdString(), "2031-07-08 10:11:12") << table;
        rows->MoveNext();
        EXPECT_TRUE(rows->AtEnd()) << table << ": one date for every row";
    }
    helper.CloseDatabase();
}

TEST_F(DatabaseHelperCollaborators, ErrorsAreToldThroughTheMessagesItWasHanded)
{
    helper.OpenDatabase();
    // The last argument chooses the path: false adds the text to Shown, true hands it to
    // FatalErrorShutDown.
    helper.DisplayDatabaseError(false, QStringLiteral("told"), false);
    EXPECT_EQ(messages.Shown, QStringList({"told"}));
    EXPECT_TRUE(messages.Fatal.isEmpty());
    helper.DisplayDatabaseError(false, QStringLiteral("the end"), true);
    EXPECT_EQ(messages.Fatal, QStringList({"the end"}));
    helper.CloseDatabase();
}

TEST_F(DatabaseHelperCollaborators, AFileThatCannotBeOpenedIsHandedBackToStartUpOrEndsTheProgram)
{
    // A folder where the file should be: it exists, and SQLite cannot open it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Own Database.rsd")));

    // Start-up's way: the reason comes back and nothing is ended from inside.
    EXPECT_EQ(helper.OpenDatabaseOrTellWhyNot(), u"Cannot open database file");
    EXPECT_TRUE(messages.Fatal.isEmpty());
    EXPECT_TRUE(messages.Shown.isEmpty());
    EXPECT_TRUE(QFileInfo(helper.DatabaseFilePath()).isDir()) << "left as it is";

    // OpenDatabase itself still ends the program with the same message.
    helper.OpenDatabase();
    EXPECT_EQ(messages.Fatal, QStringList({"Cannot open database file"}));

    // Afterwards a fatal error mid-run ends the program at once again.
    helper.DisplayDatabaseError(false, QStringLiteral("the end"), true);
    // The recorder is not emptied between the steps, so the earlier message stays first in the
    // list.
    EXPECT_EQ(messages.Fatal, QStringList({"Cannot open database file", "the end"}));
}

TEST_F(DatabaseHelperCollaborators, ABackupIsNamedByTheEnvironmentsClock)
{
    helper.OpenDatabase();
    ASSERT_TRUE(helper.CopyDatabaseFile());
    // 3 February 2024 09:05:07 is 3789795907 seconds after 1 January 1904; 12345 ticks.
    EXPECT_EQ(QFileInfo(helper.LastBackupPath()).fileName(), u"Database3789795907.12345.rsd");
    EXPECT_EQ(QFileInfo(helper.LastBackupPath()).path(), helper.BackupFolderPath());
    helper.CloseDatabase();
}

}  // namespace
