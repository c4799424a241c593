/*
 * Makes saves, deletes, exports and imports fail on purpose and compares the text the helpers
 * return with the expected first line and reason. The failures are real ones: a database that may
 * not grow, a lock held on its file, and paths that cannot be written or read as files. Dialog and
 * file answers are queued before the helper is called, because they are used up while that call
 * runs. One test needs no failure and checks the mapping from SQLite codes to sentences directly.
 */
#include "app/App.h"
#include "calculator/CalculatorFixture.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseHelperClass.h"
#include "base/SQLiteDatabase.h"
#include "data/DrugHelperClass.h"
#include "data/MedicationCombinationHelperClass.h"
#include "support/ForeignLock.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

// A failed save, export or import keeps its text and adds the system's
// reason on a second line.
class FailureReasonTest : public CalculatorFixture {
protected:
    void SetUp() override
    {
        CalculatorFixture::SetUp();
        // A fatal failure here keeps the test body from running, but TearDown still runs.
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // Members are destroyed only after TearDown, so the lock is let go here, before the base
        // class takes its part down.
        other.Release();
        CalculatorFixture::TearDown();
    }

    DatabaseHelperClass& db() { return *app().DatabaseHelper(); }
    MedicationCombinationHelperClass& combinations() { return *app().MedicationCombinationHelper(); }

    void EnterCombination()
    {
        Choose(0, QStringLiteral("Morphine"));
        Type(w->DesiredDoseTextField(0), QStringLiteral("2.5"));
        Type(w->ConcentrationTextField(0), QStringLiteral("10"));
    }
    void ThenName(const QString& name, const QString& info = QString())
    {
        // The strings are captured by value: the answer runs later, when the sheet opens, and the
        // arguments may be gone by then. The sheet must have both fields, as the found pointers
        // are used unchecked.
        responder->Then([name, info](QDialog& sheet) {
            sheet.findChild<QLineEdit*>(QStringLiteral("NameField"))->setText(name);
            sheet.findChild<QLineEdit*>(QStringLiteral("InfoField"))->setText(info);
            ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
        });
    }
    // Another program holds the file: a write lock, or an exclusive one that
    // keeps readers out too. The program waits a moment, not five seconds.
    void AnotherProgramLocks(const char* begin)
    {
        ASSERT_TRUE(other.Take(db().DatabaseFilePath(), begin));
        // The wait is given to Connect, so the connection is closed and opened again for the 50 to
        // apply. Opening must succeed although the lock is already held.
        db().MainDatabase->Close();
        ASSERT_TRUE(db().MainDatabase->Connect(50));
    }

    QTemporaryDir folder;
    ForeignLock other;
};

const QString InUse = QStringLiteral("The database is in use by another program.");

TEST_F(FailureReasonTest, TheReasonsSpeakTheSystemsWords)
{
    // SQLITE_IOERR_WRITE is an extended code: 778, whose low byte is 10, SQLITE_IOERR. An empty
    // text means that the code yields no reason.
    const std::pair<int, const char*> cases[] = {
        {SQLITE_FULL, "The disk is full."},
        {SQLITE_IOERR_WRITE, "The disk could not be read or written."},
        {SQLITE_READONLY, "The database file is read-only."},
        {SQLITE_BUSY, "The database is in use by another program."},
        {SQLITE_LOCKED, "The database is in use by another program."},
        {SQLITE_PERM, "Permission denied."},
        {SQLITE_CANTOPEN, "The database file or its journal could not be opened."},
        {SQLITE_CORRUPT, "The database file is damaged."},
        {SQLITE_NOTADB, "The database file is damaged."},
        // A refused value is the program's own matter, not the system's.
        {SQLITE_CONSTRAINT, ""},
        {SQLITE_OK, ""},
    };
    for (const auto& [code, reason] : cases) EXPECT_EQ(DatabaseFailure::Reason(code), QString::fromLatin1(reason)) << code;
}

TEST_F(FailureReasonTest, ASaveOntoAFullDiskSaysSo)
{
    // SQLite keeps the page limit per connection and not in the file, so the save must run on the
    // connection that set it.
    EnterCombination();
    // The file may not grow by a page: what a full disk does to a write.
    db().SQLExecute(QStringLiteral("PRAGMA max_page_count = ") + QString::number(
        db().SQLSelect(QStringLiteral("PRAGMA page_count"))->IdxField(1).toInt()));
    // Information longer than a page, so the row needs new ones.
    ThenName(QStringLiteral("Full"), QString(20000, u'i'));
    EXPECT_EQ(combinations().SaveMedicationCombination(*w),
              QStringLiteral("Error. Medication combination not saved\nThe disk is full."));
    // The failed save must leave no row, and the window must not hold the ID of one.
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("MedicationCombinations")), 0);
    EXPECT_TRUE(w->CurrentMedicationCombinationID.isEmpty());
}

TEST_F(FailureReasonTest, ASaveOrADeleteWhileAnotherProgramWritesSaysTheDatabaseIsInUse)
{
    EnterCombination();
    ThenName(QStringLiteral("Kept"));
    ASSERT_EQ(combinations().SaveMedicationCombination(*w), QStringLiteral("Success. Medication combination saved"));
    // Going from 2.5 to 3 gives the second save something to store. No name is queued for it,
    // since the combination already has one.
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));

    // An immediate transaction blocks other writers but not readers, so the list for the delete
    // can still show the row.
    AnotherProgramLocks("BEGIN IMMEDIATE");
    EXPECT_EQ(combinations().SaveMedicationCombination(*w),
              QStringLiteral("Error. medication combination not saved\n") + InUse);
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged) << "still to be saved";

    responder->ThenChooseRowShowing(QStringLiteral("Kept"), 1, QStringLiteral("ActionButton"));
    const QString deleted = combinations().DeleteMedicationCombination(*w);
    EXPECT_TRUE(deleted.startsWith(QStringLiteral("Error. Medication combination not deleted\n"))) << deleted.toStdString();
    EXPECT_TRUE(deleted.endsWith(InUse)) << deleted.toStdString();
}

TEST_F(FailureReasonTest, AnExportThatCannotBeWrittenAndAnImportThatCannotBeReadSayWhy)
{
    EnterCombination();
    ThenName(QStringLiteral("Exported"));
    ASSERT_EQ(combinations().SaveMedicationCombination(*w), QStringLiteral("Success. Medication combination saved"));

    // A file where a folder should be: no file can be made inside it.
    const QString notAFolder = folder.filePath(QStringLiteral("plain"));
    WriteFile(notAFolder, "x");
    const QString path = notAFolder + QStringLiteral("/Exported.json");
    responder->ThenChooseRowShowing(QStringLiteral("Exported"), 1, QStringLiteral("ActionButton"));
    files->Then(path);
    const QStringList exported = combinations().ExportMedicationCombination(*w).split(u'\n');
    // Checked fatally, because the lines are indexed next.
    ASSERT_EQ(exported.size(), 2);
    EXPECT_EQ(exported[0], QStringLiteral("Error. The file could not be written (%1).").arg(path));
    EXPECT_FALSE(exported[1].trimmed().isEmpty());

    // A folder chosen as the file to import.
    files->Then(folder.path());
    const QStringList imported = combinations().ImportMedicationCombination(*w).split(u'\n');
    ASSERT_EQ(imported.size(), 2);
    EXPECT_EQ(imported[0], QStringLiteral("Error. File failed to import properly."));
    EXPECT_FALSE(imported[1].trimmed().isEmpty());
    EXPECT_EQ(imported[1], QStringLiteral("The file \"%1\" is not an ordinary file.").arg(folder.path()));
}

}  // namespace
