#include "app/App.h"
#include "base/LockWait.h"
#include "data/DatabaseHelperClass.h"
#include "support/DatabaseFixture.h"
#include "support/FileBytes.h"
#include "support/ForeignLock.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>

namespace {

// Debug > Backup Database while another program holds the database. A hold
// that keeps readers out (EXCLUSIVE) makes no copy, and the message says why
// on its second line after one lock wait; a hold that lets readers in
// (RESERVED, SHARED) changes nothing a copy holds, so the copy is made.
// Either way the database file is left as it was, and once the other program
// lets go the backup works.
class HeldDatabaseBackupTest : public DatabaseFixture {
protected:
    // The program's allowance is five seconds; the test's is shorter.
    static constexpr int Allowance = 300;

    void SetUp() override
    {
        DatabaseFixture::SetUp();
        OpenFresh();
        db().Waits().SetMilliseconds(Allowance);
        db().Waits().SetWatcher([this](bool waiting) {
            if (waiting) ++waits;
        });
    }
    void TearDown() override
    {
        other.Release();
        db().Waits().SetWatcher({});
        DatabaseFixture::TearDown();
    }

    // Backup Database, the question answered with Backup and the message
    // read; what the user was told.
    QString Backup()
    {
        responder->Then([](QDialog& window) {
            EXPECT_EQ(ScriptedDialogResponder::MessageOf(window), u"Are you sure you want to backup the database?");
            ScriptedDialogResponder::Press(window, QStringLiteral("OK"));
        });
        responder->ThenPress(QStringLiteral("OK"));
        // A click renews the allowance.
        db().Waits().Renew();
        app().FileDebugBackupDatabase();
        return responder->SeenMessages().last();
    }

    ForeignLock other;
    int waits = 0;
};

TEST_F(HeldDatabaseBackupTest, AHoldThatKeepsReadersOutIsToldWithItsReasonAndOneThatLetsThemInIsCopied)
{
    struct Case {
        const char* Hold;
        const char* Begin;
        // Empty: the copy is made.
        QString Reason;
    };
    const Case cases[] = {
        {"EXCLUSIVE", "BEGIN EXCLUSIVE", QStringLiteral("The database is in use by another program.")},
        {"RESERVED", "BEGIN IMMEDIATE", QString()},
        {"SHARED", "BEGIN; SELECT count(*) FROM Drugs;", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Hold);
        const QByteArray before = ReadFile(DatabaseFile());
        const QStringList backupsBefore = Backups();
        ASSERT_TRUE(other.Take(DatabaseFile(), c.Begin));
        waits = 0;
        QElapsedTimer clock;
        clock.start();
        const QString told = Backup();
        const qint64 took = clock.elapsed();
        if (c.Reason.isEmpty()) {
            EXPECT_EQ(told, u"Database backed up.");
            ASSERT_EQ(Backups().size(), backupsBefore.size() + 1);
            EXPECT_EQ(ReadFile(db().LastBackupPath()), before) << "the copy holds the file as it was";
            EXPECT_EQ(waits, 0) << "nothing waited for the other program";
        } else {
            EXPECT_EQ(told, QStringLiteral("Error. Database not backed up.\n") + c.Reason);
            EXPECT_EQ(Backups(), backupsBefore) << "no copy, not even a part of one";
            // One statement waited out the allowance; the next found it spent.
            EXPECT_EQ(waits, 1) << "one lock wait";
            EXPECT_LT(took, 10 * Allowance) << "an upper bound with room for a busy machine";
        }
        EXPECT_EQ(ReadFile(DatabaseFile()), before);

        // Let go, the same command makes the copy.
        other.Release();
        EXPECT_EQ(Backup(), u"Database backed up.");
        EXPECT_EQ(ReadFile(db().LastBackupPath()), ReadFile(DatabaseFile()));
        EXPECT_TRUE(db().MainDatabase->IsConnected());
        EXPECT_EQ(db().GetRecordCount(QStringLiteral("Drugs")), 7) << "the database stays open and whole";
    }
    EXPECT_TRUE(responder->AllAnswered());
}

}  // namespace
