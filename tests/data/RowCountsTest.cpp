/*
 * Checks that the row counts kept by the database helper match what the database holds after each
 * kind of write. Kept reads the helper's own numbers and Stored counts through the database, so a
 * count that drifts shows up as a difference between the two. The numbers may change only when a
 * commit is really stored: rollbacks and commits that fail as busy leave them alone. A second
 * connection plays another program that locks the file.
 */
#include "app/App.h"
#include "data/DatabaseHelperClass.h"
#include "support/DatabaseFixture.h"
#include "support/ForeignLock.h"

#include <functional>

namespace {

// The order gives the lists of counts their meaning: {1, 7, 8} is 1 combination, 7 drugs and 8
// pumps.
const QStringList Tables = {QStringLiteral("MedicationCombinations"), QStringLiteral("Drugs"), QStringLiteral("Pumps")};

// The counts the menus read are kept by the helper from its own reads and
// writes, and read no table.
class RowCountsTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        OpenFresh();
    }
    void TearDown() override
    {
        // Released first, so the base class does not take the database down while another
        // connection still holds it.
        other.Release();
        DatabaseFixture::TearDown();
    }

    QList<std::int32_t> Kept() const
    {
        QList<std::int32_t> counts;
        for (const QString& table : Tables) counts.append(app().DatabaseHelper()->KeptRecordCount(table));
        return counts;
    }
    QList<std::int32_t> Stored()
    {
        QList<std::int32_t> counts;
        for (const QString& table : Tables) counts.append(db().GetRecordCount(table));
        return counts;
    }
    // Leaves the insert uncommitted; the caller decides whether it is stored or rolled back.
    void AddCombination()
    {
        DatabaseRecord record;
        record.Column(QStringLiteral("MedicationCombinationID"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        db().InsertRecord(QStringLiteral("MedicationCombinations"), record);
    }

    ForeignLock other;
};

TEST_F(RowCountsTest, TheKeptCountsFollowEveryWriteOfTheProgram)
{
    EXPECT_EQ(Kept(), QList<std::int32_t>({0, 7, 8})) << "counted as the file opened";

    struct Step {
        const char* name;
        std::function<void(DatabaseHelperClass&)> write;
        QList<std::int32_t> counts;
    };
    // Each step starts from what the one before left: Drugs goes from 7 to 6 to 5, Pumps from 8 to
    // 6, until the rebuild brings back 0, 7 and 8. Reordering the steps changes the expected
    // counts.
    const Step steps[] = {
        {"a committed insert", [this](DatabaseHelperClass& db) { AddCombination(); db.TransactionCommit(); },
         {1, 7, 8}},
        {"a committed delete",
         [](DatabaseHelperClass& db) {
             db.SQLExecute(QStringLiteral("delete from Drugs where Name = 'Morphine'"));
             db.CommitOrRollBack();
         },
         {1, 6, 8}},
        {"writes rolled back",
         [this](DatabaseHelperClass& db) {
             AddCombination();
             db.SQLExecute(QStringLiteral("delete from Pumps"));
             db.TransactionRollback();
         },
         {1, 6, 8}},
        // What the developer's SQL window may run: a COMMIT of its own.
        {"a typed COMMIT",
         [](DatabaseHelperClass& db) { db.SQLSelect(QStringLiteral("delete from Pumps where HasPTM = 1; COMMIT")); },
         {1, 6, 6}},
        {"a typed COMMIT, then writes rolled back",
         [](DatabaseHelperClass& db) {
             // The typed COMMIT stores the drug delete, 6 to 5. The pump delete after it belongs
             // to a new transaction and is rolled back, so Pumps stays at 6.
             db.SQLSelect(QStringLiteral("delete from Drugs where Name = 'Clonidine'; COMMIT; delete from Pumps"));
             db.TransactionRollback();
         },
         {1, 5, 6}},
        {"a commit without writes", [](DatabaseHelperClass& db) { db.TransactionCommit(); }, {1, 5, 6}},
        {"a rebuild", [](DatabaseHelperClass& db) { db.DeleteAndCreateNewDatabase(); }, {0, 7, 8}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.write(db());
        // With a transaction still open, Stored would also count rows that are not committed yet.
        EXPECT_FALSE(db().MainDatabase->InTransaction());
        EXPECT_EQ(Kept(), step.counts);
        EXPECT_EQ(Stored(), step.counts) << "what the file holds";
    }

    db().CloseDatabase();
    EXPECT_EQ(Kept(), QList<std::int32_t>({-1, -1, -1})) << "no database, no count";
    EXPECT_EQ(db().KeptRecordCount(QStringLiteral("AdminParameters")), -1);
}

TEST_F(RowCountsTest, ACommitThatMustWaitKeepsTheCountsUntilItIsStored)
{
    // Keeps the expected busy failure short.
    db().Waits().SetMilliseconds(100);
    // Another program reading: our commit cannot take the file.
    ASSERT_TRUE(other.Take(DatabaseFile(), "BEGIN; SELECT count(*) FROM Drugs"));
    AddCombination();
    // The insert succeeds beside a reader; only the commit needs the file to itself.
    ASSERT_FALSE(db().GetDatabaseError());
    db().TransactionCommit();
    ASSERT_TRUE(db().GetDatabaseError()) << "busy";
    EXPECT_EQ(Kept(), QList<std::int32_t>({0, 7, 8})) << "nothing stored yet";

    other.Release();
    db().Waits().Renew();
    // Commits the same insert, still pending after the busy failure, so it is not repeated.
    db().TransactionCommit();
    ASSERT_FALSE(db().GetDatabaseError());
    EXPECT_EQ(Kept(), QList<std::int32_t>({1, 7, 8}));
}

TEST_F(RowCountsTest, TheKeptCountsAreReadWithoutWaitingForAnotherProgram)
{
    AddCombination();
    db().TransactionCommit();
    // Locks out readers too, so a count taken from a table would have to wait.
    ASSERT_TRUE(other.Take(DatabaseFile(), "BEGIN EXCLUSIVE"));
    // Starts the waiting time afresh, so the 0 below measures the reads in Kept alone.
    db().Waits().Renew();
    EXPECT_EQ(Kept(), QList<std::int32_t>({1, 7, 8}));
    EXPECT_EQ(db().Waits().Spent().count(), 0) << "no statement waited";
}

}  // namespace
