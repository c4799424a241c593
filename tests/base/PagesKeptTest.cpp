#include "base/LockWait.h"
#include "base/SQLiteDatabase.h"
#include "support/DatabaseFile.h"
#include "support/ForeignLock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A table of about 1.2 MB, read whole by each read: as the start reads a
// library of 10,000 drugs.
class PagesKeptTest : public ::testing::Test {
protected:
    static constexpr qint64 TableBytes = 1'200'000;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        file = folder.filePath(QStringLiteral("library.rsd"));
        ASSERT_NO_FATAL_FAILURE(MakeDatabaseFile(
            file, QStringLiteral("create table Drugs (Name varchar);"
                                 "with recursive n(i) as (select 1 union all select i + 1 from n where i < 10000) "
                                 "insert into Drugs select printf('Drug %05d ', i) || hex(randomblob(55)) from n")));
    }

    static void ReadWhole(SQLiteDatabase& db)
    {
        const auto rows = db.SQLSelect(QStringLiteral("select sum(length(Name)) from Drugs"));
        ASSERT_NE(rows, nullptr);
        ASSERT_FALSE(rows->AtEnd());
    }

    QTemporaryDir folder;
    QString file;
};

// Told to keep few, a connection reading a whole table holds a small part of
// it; told again to keep many, it holds the table after the next read, as a
// connection does that was never told. The choice outlives a new opening.
TEST_F(PagesKeptTest, AConnectionKeepsFewPagesOnlyWhileTold)
{
    SQLiteDatabase plain(file);
    ASSERT_TRUE(plain.Connect(0));
    ASSERT_NO_FATAL_FAILURE(ReadWhole(plain));
    EXPECT_GT(plain.PageBytesHeld(), TableBytes) << "by default the pages are kept";

    SQLiteDatabase few(file);
    few.SetManyPagesKept(false);
    ASSERT_TRUE(few.Connect(0));
    ASSERT_NO_FATAL_FAILURE(ReadWhole(few));
    EXPECT_LT(few.PageBytesHeld(), 300'000);
    few.Close();
    EXPECT_EQ(few.PageBytesHeld(), 0);
    ASSERT_TRUE(few.Connect(0));
    ASSERT_NO_FATAL_FAILURE(ReadWhole(few));
    EXPECT_LT(few.PageBytesHeld(), 300'000) << "after opening again";

    few.SetManyPagesKept(true);
    ASSERT_NO_FATAL_FAILURE(ReadWhole(few));
    EXPECT_GT(few.PageBytesHeld(), TableBytes);
    EXPECT_FALSE(few.Error());

    few.SetManyPagesKept(false);
    EXPECT_LT(few.PageBytesHeld(), 300'000) << "told to keep few, it lets go of the rest at once";
}

// Told while another program holds the file, a connection that has read it
// takes the setting without waiting for the lock and keeps no error: the
// first paint never waits on it.
TEST_F(PagesKeptTest, TheSettingWaitsForNoLock)
{
    auto wait = std::make_shared<LockWait>(300, LockWait::Renewal::EachStatement);
    QList<bool> told;
    wait->SetWatcher([&told](bool waiting) { told.append(waiting); });
    SQLiteDatabase db(file);
    db.SetManyPagesKept(false);
    ASSERT_TRUE(db.Connect(wait));
    ASSERT_NO_FATAL_FAILURE(ReadWhole(db));
    ForeignLock other;
    ASSERT_TRUE(other.Take(file, "BEGIN EXCLUSIVE"));
    told.clear();
    db.SetManyPagesKept(true);
    EXPECT_TRUE(told.isEmpty()) << "the setting waited for the lock";
    EXPECT_FALSE(db.Error());
    other.Release();
    ASSERT_NO_FATAL_FAILURE(ReadWhole(db));
    EXPECT_GT(db.PageBytesHeld(), TableBytes);
}

}  // namespace
