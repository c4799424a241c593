/*
 * Gives the database helper its own messages, environment and control binding, and checks that its
 * work goes through them. The environment supplies the folder, the hardware address, the clock and
 * the hash helper; the messages and the binding keep a list of what they were called with. Each
 * test opens a real database in a temporary folder or calls the helper directly, then compares
 * these lists, the file on disk and the rows. SetUp must have linked the environment to the folder
 * and the hash helper before the first open.
 */
#include "data/DatabaseHelperClass.h"
#include "data/HashHelperClass.h"
#include "base/RecordSet.h"
#include "support/OwnCollaborators.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

// The database helper works from the messages and the environment it is
// handed, whatever the application object holds.
namespace {

// Hands out the real candidates and remembers the seeds they were asked for.
class SeedRecorder : public HashHelperClass {
public:
    using HashHelperClass::HashHelperClass;
    QStringList Seeds;

    // Notes the seed and then lets the real helper answer, so the seeded rows still get usable
    // identifiers.
    QString MakeHashForUniqueString(const QString& seed) override
    {
        Seeds.append(seed);
        return HashHelperClass::MakeHashForUniqueString(seed);
    }
};

class DatabaseHelperCollaborators : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        environment.Folder = folder.path();
        environment.MAC = QStringLiteral("0A1B2C3D4E5F");
        environment.Hash = &hash;
    }
    // What the helper told, and what it told as the end of the program.
    QStringList Shown() const
    {
        // Each entry in Told is a kind, a colon with a space, and the text. Fatal entries are left
        // out, and from the others everything up to the first separator is cut: "sheet over
        // window: Database structure" becomes "Database structure". A colon later in the text
        // stays.
        QStringList shown;
        for (const QString& told : messages.Told)
            if (!told.startsWith(QStringLiteral("fatal: "))) shown.append(told.mid(told.indexOf(QStringLiteral(": ")) + 2));
        return shown;
    }
    QStringList Fatal() const { return messages.Of("fatal"); }

    QTemporaryDir folder;
    OwnAppEnvironment environment;
    // Built from environment, so it has to be declared after it. The environment learns the
    // address of this object only in SetUp.
    SeedRecorder hash {environment, environment};
    RecordedUserMessages messages;
    RecordedControlBinding binding;
    DatabaseHelperClass helper {messages, environment, binding};
};

TEST_F(DatabaseHelperCollaborators, TheFileIsMadeInTheEnvironmentsFolderAndSeededWithItsHardwareAddress)
{
    helper.OpenDatabase();
    EXPECT_EQ(helper.DatabaseFilePath(), QDir(folder.path()).filePath(QStringLiteral("Own Database.rsd")));
    EXPECT_TRUE(QFileInfo::exists(helper.DatabaseFilePath()));
    EXPECT_TRUE(QFileInfo(helper.BackupFolderPath()).isDir());
    EXPECT_EQ(helper.GetRecordCount(QStringLiteral("Drugs")), 7);
    EXPECT_EQ(helper.GetRecordCount(QStringLiteral("Pumps")), 8);
    // One seed for each shipped row: 7 drugs and 8 pumps make 15.
    ASSERT_EQ(hash.Seeds.size(), 15);
    for (const QString& seed : hash.Seeds) EXPECT_EQ(seed, u"0A1B2C3D4E5F");
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_TRUE(Fatal().isEmpty());
    helper.CloseDatabase();
}

TEST_F(DatabaseHelperCollaborators, TheShippedRowsAreDatedByTheEnvironmentsClock)
{
    // Not the clock the running program made current.
    environment.Time.Time = QDateTime(QDate(2031, 7, 8), QTime(10, 11, 12));
    helper.OpenDatabase();
    for (const char* table : {"Drugs", "Pumps"}) {
        const auto rows = helper.SQLSelect(QStringLiteral("SELECT DISTINCT DateTime from %1").arg(QLatin1String(table)));
        ASSERT_TRUE(rows && !rows->AtEnd()) << table;
        // The query selects a single column and IdxField(1) reads it, so the index counts from 1.
        EXPECT_EQ(rows->IdxField(1).toString().toStdString(), "2031-07-08 10:11:12") << table;
        // DISTINCT leaves one row for each different date, so a second row would mean that the
        // clock was not used throughout.
        rows->MoveNext();
        EXPECT_TRUE(rows->AtEnd()) << table << ": one date for every row";
    }
    helper.CloseDatabase();
}

TEST_F(DatabaseHelperCollaborators, ErrorsAreToldThroughTheMessagesItWasHanded)
{
    helper.OpenDatabase();
    helper.DisplayDatabaseError(false, QStringLiteral("told"), false);
    EXPECT_EQ(Shown(), QStringList({"told"}));
    EXPECT_TRUE(Fatal().isEmpty());
    // The last argument makes the error fatal: the text now arrives under "fatal: ", where Shown
    // leaves it out and Fatal finds it.
    helper.DisplayDatabaseError(false, QStringLiteral("the end"), true);
    EXPECT_EQ(Fatal(), QStringList({"the end"}));
    helper.CloseDatabase();
}

TEST_F(DatabaseHelperCollaborators, AnOutOfDateFileIsReportedAsRebuiltOnceTheNewOneIsOpen)
{
    helper.OpenDatabase();
    helper.SQLExecute(QStringLiteral("update AdminParameters set AdminValue = '0.9.0'"));
    // Without the commit the changed version would not outlast the close, and the next open would
    // find a current file.
    helper.TransactionCommit();
    helper.CloseDatabase();

    // A second helper on the same folder plays the next run of the program. It shares the message
    // list with the first.
    DatabaseHelperClass reopened {messages, environment, binding};
    reopened.OpenDatabase();
    // The list is compared whole, so it also shows that the first open told nothing.
    EXPECT_EQ(messages.Told, QStringList({"sheet over window: Database structure (0.9.0) is out of date.  The old "
                                          "database file was backed up and a new empty database was created for use."}));
    EXPECT_EQ(reopened.GetRecordCount(QStringLiteral("Drugs")), 7) << "told with the new file open";
    reopened.CloseDatabase();
}

TEST_F(DatabaseHelperCollaborators, TheRecordBindingGoesToTheBindingItWasHanded)
{
    QWidget window;
    window.setObjectName(QStringLiteral("Library"));
    // Left null, with no records either: the recorded binding only notes the call and the window's
    // object name.
    RecordPtr record;
    RecordsByID records;

    helper.EnableEditControls(&window, true, {});
    EXPECT_TRUE(helper.ControlIsIn(QStringLiteral("Name"), {QStringLiteral("Name")}));
    EXPECT_FALSE(helper.ControlIsIn(QStringLiteral("Info"), {QStringLiteral("Name")}));
    helper.KeyControlsLock(&window, true, {QStringLiteral("Name")});
    helper.ClearEditControls(&window);
    helper.PopulateControls(&window, record, records, QString());
    // The recorded binding answers with a dictionary that holds the listed name as true. Finding
    // it in the result shows that the helper returns the binding's answer and does not build one
    // itself.
    const RecordDictionary values = helper.UpdateRecordDictionary(&window, record, {QStringLiteral("Kept")});

    EXPECT_EQ(binding.Calls, QStringList({"EnableEditControls: Library", "ControlIsIn: Name", "ControlIsIn: Info",
                                          "KeyControlsLock: Library", "ClearEditControls: Library",
                                          "PopulateControls: Library", "UpdateRecordDictionary: Library"}));
    EXPECT_EQ(values.Count(), 1) << "the binding's answer comes back";
    EXPECT_TRUE(values.Value(QStringLiteral("Kept")).toBool());
}

TEST_F(DatabaseHelperCollaborators, AFileThatCannotBeOpenedIsHandedBackToStartUpOrEndsTheProgram)
{
    // A folder where the file should be: it exists, and SQLite cannot open it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Own Database.rsd")));

    // Start-up's way: the reason comes back and nothing is ended from inside.
    const QString cannotOpen = QStringLiteral("Cannot open database file\nThe file \"%1\" is not an ordinary file.")
                                   .arg(helper.DatabaseFilePath());
    // Both ways of opening give the same text; they differ in who acts on it. Here the caller gets
    // the text as the return value, and the message list stays empty.
    EXPECT_EQ(helper.OpenDatabaseOrTellWhyNot(), cannotOpen);
    EXPECT_TRUE(Fatal().isEmpty());
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_TRUE(QFileInfo(helper.DatabaseFilePath()).isDir()) << "left as it is";

    // OpenDatabase itself still ends the program with the same message.
    helper.OpenDatabase();
    EXPECT_EQ(Fatal(), QStringList({cannotOpen}));

    // Afterwards a fatal error mid-run ends the program at once again.
    helper.DisplayDatabaseError(false, QStringLiteral("the end"), true);
    EXPECT_EQ(Fatal(), QStringList({cannotOpen, QStringLiteral("the end")}));
}

// The name is "Database", the seconds since 1904, a dot, the tick count and ".rsd". The 43863 days
// up to 3 February 2024 make 3789763200 seconds, and 09:05:07 adds 32707, which gives 3789795907.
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
