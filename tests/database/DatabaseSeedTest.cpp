/*
 * Checks that filling a new database with the shipped drugs and pumps is all or nothing. A helper
 * derived from the real one is put into the application before the file is opened; it reads
 * SQLite's change counter on both sides of the fill and can spoil a statement, a commit or an
 * identifier. The tests then read the file from outside, so they see what was really stored and
 * not what the connection believes.
 */
#include "app/App.h"
#include "database/DatabaseHelperClass.h"
#include "support/DatabaseFixture.h"

#include <QFile>
#include <functional>

namespace {

// SQLite counts each transaction that changes the file in its header.
quint32 FileChangeCounter(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray header = f.read(28);
    if (header.size() < 28) return 0;
    // The counter is stored with its highest byte first at offset 24, so bytes 0, 0, 1, 2 give
    // 258. Going through quint8 keeps a byte above 127 from being sign-extended into the higher
    // ones. A file that cannot be read, or is too short, counts as 0.
    return quint32(quint8(header[24])) << 24 | quint32(quint8(header[25])) << 16 | quint32(quint8(header[26])) << 8
        | quint32(quint8(header[27]));
}

// The real helper, with a fault where a test asks for one.
class SeedingHelper : public DatabaseHelperClass {
public:
    using DatabaseHelperClass::DatabaseHelperClass;
    quint32 CounterBefore = 0;
    quint32 CounterAfter = 0;
    int Commits = 0;
    std::function<bool(const QString&)> FailStatement = [](const QString&) { return false; };
    bool FailCommit = false;
    // Counted from 0, so -1 matches no call.
    int EmptyIdentifierAt = -1;

    void InitialFillTestDatabase() override
    {
        // The tables are made before this point, so the difference between the two readings covers
        // the seed's own transactions alone.
        CounterBefore = FileChangeCounter(DatabaseFilePath());
        DatabaseHelperClass::InitialFillTestDatabase();
        CounterAfter = FileChangeCounter(DatabaseFilePath());
    }
    void SQLExecute(const QString& statement, const QVariantList& values) override
    {
        // The spoiled statement names a table that does not exist, so SQLite itself refuses it and
        // the helper meets a genuine database error.
        DatabaseHelperClass::SQLExecute(FailStatement(statement) ? QStringLiteral("insert into NoSuchTable values (1)")
                                                                 : statement,
                                        values);
    }
    void TransactionCommit() override
    {
        ++Commits;
        // A commit the disk refuses leaves the connection's error set.
        if (FailCommit) DatabaseHelperClass::SQLExecute(QStringLiteral("insert into NoSuchTable values (1)"));
        else DatabaseHelperClass::TransactionCommit();
    }
    QString GetUniqueIDForTable(const QString& table, const QString& column, const QString& seed) override
    {
        if (identifiers_++ == EmptyIdentifierAt) return {};
        return DatabaseHelperClass::GetUniqueIDForTable(table, column, seed);
    }

private:
    int identifiers_ = 0;
};

class DatabaseSeedTest : public DatabaseFixture {
protected:
    // Call this before the database is opened, or the fill has already run in the helper it
    // replaces. The application owns the new helper, and the returned reference is valid as long
    // as it keeps it.
    SeedingHelper& UseSeedingHelper()
    {
        auto helper = std::make_shared<SeedingHelper>(app(), app());
        app().DatabaseHelper = helper;
        return *helper;
    }
};

TEST_F(DatabaseSeedTest, TheShippedDrugsAndPumpsAreCommittedInOneTransaction)
{
    SeedingHelper& helper = UseSeedingHelper();
    OpenFresh();
    EXPECT_EQ(helper.CounterAfter - helper.CounterBefore, 1u) << "one transaction changed the file";
    EXPECT_GT(helper.CounterBefore, 0u) << "the tables were there before";
    EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select count(*) from Drugs; select count(*) from Pumps;")),
              u"7\n8");
    EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select Name from Drugs order by rowid limit 1; "
                                                 "select Name from Pumps order by rowid desc limit 1;")),
              u"Morphine\nPrometra");
    EXPECT_TRUE(ShownMessageWindows().isEmpty());
    EXPECT_FALSE(helper.MainDatabase->InTransaction());
}

TEST_F(DatabaseSeedTest, AFailureAnywhereInTheSeedStoresNoneOfItsRowsAndSaysSo)
{
    struct Case {
        const char* Name;
        std::function<void(SeedingHelper&)> Fault;
    };
    const Case cases[] = {
        {"a pump row fails", [](SeedingHelper& h) {
             // Drugs are inserted ahead of pumps, so rows are already waiting in the transaction
             // when this fails and have to be undone.
             h.FailStatement = [](const QString& s) { return s.contains(u"Codman Medstream"); };
         }},
        {"the commit fails", [](SeedingHelper& h) {
             // Every commit from the first seed row on.
             h.FailStatement = [&h](const QString& s) {
                 // The statement itself still runs. Setting the flag only here lets the commits
                 // that create the tables succeed.
                 if (s.startsWith(u"insert into Drugs")) h.FailCommit = true;
                 return false;
             };
         }},
        {"no identifier for the third drug", [](SeedingHelper& h) { h.EmptyIdentifierAt = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case needs a file that was never filled. The extra pair stays balanced, because the
        // framework's own SetUp came before the loop and its TearDown follows it.
        TearDown();
        SetUp();
        SeedingHelper& helper = UseSeedingHelper();
        c.Fault(helper);
        db().OpenDatabase();
        // Lets later commits through this helper work again.
        helper.FailCommit = false;
        ASSERT_TRUE(helper.MainDatabase && helper.MainDatabase->IsConnected());
        EXPECT_FALSE(helper.MainDatabase->InTransaction()) << "rolled back";
        EXPECT_EQ(helper.CounterAfter, helper.CounterBefore) << "the file did not change";
        EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select count(*) from Drugs; select count(*) from Pumps; "
                                                     "select AdminValue from AdminParameters;")),
                  u"0\n0\n1.0.0")
            << "the file keeps its tables and version";
        EXPECT_EQ(ShownMessageWindows(),
                  QStringList{QStringLiteral("Error in inserting the shipped drugs and pumps.  The drug and pump "
                                             "libraries are empty.")});
        EXPECT_FALSE(app().ShuttingDown) << "the program goes on";
    }
}

}  // namespace
