#include "base/LockWait.h"
#include "base/SQLiteDatabase.h"
#include "support/DatabaseFile.h"
#include "support/ForeignLock.h"

#include <QElapsedTimer>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

constexpr int Allowance = 300;

// A file another program holds exclusively once we are connected: no
// statement of ours can even read it.
class LockWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        file = folder.filePath(QStringLiteral("held.rsd"));
        ASSERT_NO_FATAL_FAILURE(MakeDatabaseFile(file, QStringLiteral("create table T (x)")));
    }
    void Hold() { ASSERT_TRUE(other.Take(file, "BEGIN EXCLUSIVE")); }

    // Runs that many reads and returns the milliseconds they took together.
    static qint64 Reads(SQLiteDatabase& db, int count)
    {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(db.SQLSelect(QStringLiteral("select count(*) from T")), nullptr);
            EXPECT_EQ(db.ErrorCode() & 0xff, SQLITE_BUSY);
        }
        return timer.elapsed();
    }

    QTemporaryDir folder;
    QString file;
    ForeignLock other;
};

// A statement that pauses even once is told to the watcher: a statement
// that is not told failed at once, without a pause, however slow the machine.
TEST_F(LockWaitTest, TheStatementsOfOneRequestWaitOneAllowanceInAll)
{
    auto shared = std::make_shared<LockWait>(Allowance, LockWait::Renewal::ByOwner);
    QList<bool> told;
    shared->SetWatcher([&told](bool waiting) { told.append(waiting); });
    SQLiteDatabase db(file);
    ASSERT_TRUE(db.Connect(shared));
    Hold();

    // Four statements of one request: the first waits the allowance out,
    // the others find it spent and fail at once.
    const qint64 four = Reads(db, 4);
    EXPECT_GE(four, Allowance);
    EXPECT_EQ(told, QList<bool>({true, false})) << "a wait for each statement";
    EXPECT_GE(shared->Spent().count(), Allowance);

    // The next request has a whole allowance again.
    shared->Renew();
    EXPECT_EQ(shared->Spent().count(), 0);
    told.clear();
    EXPECT_GE(Reads(db, 1), Allowance);
    EXPECT_EQ(told, QList<bool>({true, false}));

    // Once the other program lets go, nothing waits at all.
    other.Release();
    shared->Renew();
    ASSERT_NE(db.SQLSelect(QStringLiteral("select count(*) from T")), nullptr);
    EXPECT_EQ(shared->Spent().count(), 0);
}

TEST_F(LockWaitTest, OpeningAHeldFileAndReadingItWaitOneAllowanceInAll)
{
    Hold();
    auto shared = std::make_shared<LockWait>(Allowance, LockWait::Renewal::ByOwner);
    QList<bool> told;
    shared->SetWatcher([&told](bool waiting) { told.append(waiting); });
    SQLiteDatabase db(file);
    ASSERT_TRUE(db.Connect(shared));
    EXPECT_EQ(told, QList<bool>({true, false})) << "the open's wait told, and its end";
    EXPECT_GE(shared->Spent().count(), Allowance);
    Reads(db, 3);
    EXPECT_EQ(told, QList<bool>({true, false})) << "the reads found the allowance spent";
}

TEST_F(LockWaitTest, AConnectionOfItsOwnWaitsAtEachStatement)
{
    SQLiteDatabase db(file);
    ASSERT_TRUE(db.Connect(Allowance));
    Hold();
    EXPECT_GE(Reads(db, 2), 2 * Allowance);
}

TEST_F(LockWaitTest, TheWatcherIsToldWhileAStatementWaitsAndOnceItIsOver)
{
    auto shared = std::make_shared<LockWait>(Allowance, LockWait::Renewal::ByOwner);
    QList<bool> told;
    shared->SetWatcher([&told](bool waiting) { told.append(waiting); });
    SQLiteDatabase db(file);
    ASSERT_TRUE(db.Connect(shared));
    Hold();

    // However often SQLite asks to wait, one statement is one wait to tell.
    db.SQLExecute(QStringLiteral("insert into T values (1)"));
    EXPECT_TRUE(db.Error());
    EXPECT_EQ(told, QList<bool>({true, false}));
    db.Rollback();

    // A statement that waits for nothing tells nothing.
    other.Release();
    shared->Renew();
    told.clear();
    db.SQLExecute(QStringLiteral("insert into T values (1)"));
    db.Commit();
    EXPECT_FALSE(db.Error());
    EXPECT_TRUE(told.isEmpty());
}

}  // namespace
