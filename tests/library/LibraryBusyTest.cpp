#include "data/DatabaseHelperClass.h"
#include "widgets/DoubleTextField.h"
#include "base/SQLiteDatabase.h"
#include "library/LibraryFixture.h"
#include "widgets/ListBox.h"
#include "library/ManageDrugsWindow.h"
#include "support/FileSizeLimit.h"
#include "support/ForeignLock.h"
#include "support/QtPrinters.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {

// A database another program holds is told as busy, never as a name fault
// that would send the user to rename a valid drug.
class LibraryBusyTest : public LibraryFixture {
protected:
    void TearDown() override
    {
        other.Release();
        LibraryFixture::TearDown();
    }
    // Another program's lock; the program waits a moment, not five seconds.
    void AnotherProgramLocks(const char* begin)
    {
        ASSERT_TRUE(other.Take(db().DatabaseFilePath(), begin));
        db().MainDatabase->Close();
        ASSERT_TRUE(db().MainDatabase->Connect(50));
    }

    ForeignLock other;
};

TEST_F(LibraryBusyTest, AnUpdateWhileAnotherProgramHoldsTheDatabaseSaysItIsInUse)
{
    // An exclusive lock keeps out the name check's reading too; a write
    // lock only the update itself.
    for (const char* lock : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(lock);
        responder->ThenPress(QStringLiteral("OK"));
        const qsizetype seen = responder->SeenMessages().size();
        RunInEventLoop([&] {
            ManageDrugsWindow* w = ManageDrugsWindow::Instance();
            ChooseRow(w->DrugsListbox(), RowNamed(w->DrugsListbox(), QStringLiteral("Morphine")));
            Click(w->ActionPushButton());
            ASSERT_EQ(w->ActionPushButton()->text(), u"Update");
            Type(w->MaximumDose(), QStringLiteral("20"));
            AnotherProgramLocks(lock);
            Click(w->ActionPushButton());
            EXPECT_EQ(responder->SeenMessages().mid(seen),
                      QStringList({"Error with updating drug.\nThe database is in use by another program."}));
            EXPECT_EQ(w->ActionPushButton()->text(), u"Update") << "still editing";
            other.Release();
            // Once the other program lets go, the same Update is saved.
            Click(w->ActionPushButton());
            EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
            w->close();
        });
        EXPECT_EQ(Stored(QStringLiteral("SELECT MaximumDose from Drugs WHERE Name = 'Morphine'")).toDouble(), 20.0);
        Execute(QStringLiteral("UPDATE Drugs SET MaximumDose = 15 WHERE Name = 'Morphine'"));
    }
}

// New, Delete and Cancel (which discards the new record) that cannot write
// say why, as Update does: a disk that refuses the write, or another
// program's hold.
TEST_F(LibraryBusyTest, NewDeleteAndCancelThatCannotWriteSayWhy)
{
    // The system's word says which limit the write met.
    const QString refused = QStringLiteral("The disk could not be read or written (File too large).");
    const QString inUse = QStringLiteral("The database is in use by another program.");
    enum class Failure { DiskRefuses, AnotherProgram };
    for (const Failure failure : {Failure::DiskRefuses, Failure::AnotherProgram}) {
        const QString reason = failure == Failure::DiskRefuses ? refused : inUse;
        SCOPED_TRACE(reason.toStdString());
        // The failure lasts while the object lives.
        auto fail = [&]() -> std::shared_ptr<void> {
            // The journal may not grow past its first kilobyte.
            if (failure == Failure::DiskRefuses) return std::make_shared<FileSizeLimit>(1024);
            AnotherProgramLocks("BEGIN IMMEDIATE");
            return std::shared_ptr<void>(nullptr, [this](void*) { other.Release(); });
        };
        const int drugs = Stored(QStringLiteral("SELECT count(*) from Drugs")).toInt();
        RunInEventLoop([&] {
            ManageDrugsWindow* w = ManageDrugsWindow::Instance();
            const qsizetype seen = responder->SeenMessages().size();

            // New.
            responder->ThenPress(QStringLiteral("OK"));
            responder->ThenPress(QStringLiteral("OK"));
            {
                const auto failing = fail();
                Click(w->NewPushButton());
            }
            EXPECT_EQ(responder->SeenMessages().mid(seen),
                      QStringList({"This will create a new blank drug record.", "Error with getting new drug.\n" + reason}));

            // Delete.
            ChooseRow(w->DrugsListbox(), RowNamed(w->DrugsListbox(), QStringLiteral("Morphine")));
            for (int answer = 0; answer < 3; ++answer) responder->ThenPress(QStringLiteral("OK"));
            {
                const auto failing = fail();
                Click(w->DeletePushButton());
            }
            EXPECT_EQ(responder->SeenMessages().mid(seen + 2),
                      QStringList({"Are you sure you want to delete this drug?", "Are you absolutely sure?",
                                   "Error with deleting drug.\n" + reason}));
            EXPECT_NE(RowNamed(w->DrugsListbox(), QStringLiteral("Morphine")), -1) << "still listed";

            // Cancel of a new record, which discards it.
            responder->ThenPress(QStringLiteral("OK"));
            Click(w->NewPushButton());
            ASSERT_EQ(w->ActionPushButton()->text(), u"Update");
            responder->ThenPress(QStringLiteral("OK"));
            {
                const auto failing = fail();
                Click(w->CancelPushButton());
            }
            EXPECT_EQ(responder->SeenMessages().mid(seen + 5),
                      QStringList({"This will create a new blank drug record.", "Error with deleting drug.\n" + reason}));
            w->close();
        });
        // The record Cancel could not discard stays until the next start
        // removes it, as it removes every unfinished one.
        EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from Drugs")).toInt(), drugs + 1);
        Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = '<New Drug>'"));
    }
}

}  // namespace
