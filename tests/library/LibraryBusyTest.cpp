#include "database/DatabaseHelperClass.h"
#include "database/DoubleTextField.h"
#include "database/SQLiteDatabase.h"
#include "library/LibraryFixture.h"
#include "library/ListBox.h"
#include "library/ManageDrugsWindow.h"
#include "support/ForeignLock.h"

#include <QLineEdit>
#include <QPushButton>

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

}  // namespace
