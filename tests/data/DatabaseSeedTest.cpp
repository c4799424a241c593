/*
 * Drives a first start of the database through a helper that can be told to fail, then inspects
 * the resulting file from outside the program. Each test installs the helper before the database
 * is opened, so that table creation and seeding run through its overrides, which forward to the
 * real helper unless a fault is set. Results are judged by row counts read with Cli, by the change
 * counter in the file header, and by the messages shown or returned. Together the tests cover a
 * good start, a seed that fails while the file survives, and a start that cannot write at all.
 */
#include "app/App.h"
#include "data/DatabaseHelperClass.h"
#include "support/DatabaseFixture.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <optional>

namespace {

// SQLite counts each transaction that changes the file in its header.
quint32 FileChangeCounter(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The counter is a big-endian number in bytes 24 to 27, so 28 bytes are enough. A file that is
    // absent or shorter gives 0, which can't be mistaken for the 1 the tests expect.
    const QByteArray header = f.read(28);
    if (header.size() < 28) return 0;
    // Each byte goes through quint8 first because char may be signed: 0xFF would otherwise widen
    // to 0xFFFFFFFF and overwrite the higher bytes. Bytes 0, 0, 1, 2 give 258.
    return quint32(quint8(header[24])) << 24 | quint32(quint8(header[25])) << 16 | quint32(quint8(header[26])) << 8
        | quint32(quint8(header[27]));
}

// The real helper, with a fault where a test asks for one.
class SeedingHelper : public DatabaseHelperClass {
public:
    using DatabaseHelperClass::DatabaseHelperClass;
    int Commits = 0;
    std::function<bool(const QString&)> FailStatement = [](const QString&) { return false; };
    bool FailCommit = false;
    // Zero-based position of the GetUniqueIDForTable call that gets an empty answer; -1 matches no
    // call.
    int EmptyIdentifierAt = -1;

    void SQLExecute(const QString& statement, const QVariantList& values) override
    {
        // The fault is a real SQL error from a table that does not exist, so the base class
        // handles it as it would any failed statement. The predicate sees only the statement text,
        // not the bound values.
        DatabaseHelperClass::SQLExecute(FailStatement(statement) ? QStringLiteral("insert into NoSuchTable values (1)")
                                                                 : statement,
                                        values);
    }
    void TransactionCommit() override
    {
        // Counted before the fault is considered, so this is the number of commits attempted, not
        // of those that succeeded.
        ++Commits;
        // A commit the disk refuses leaves the connection's error set.
        if (FailCommit) DatabaseHelperClass::SQLExecute(QStringLiteral("insert into NoSuchTable values (1)"));
        else DatabaseHelperClass::TransactionCommit();
    }
    QString GetUniqueIDForTable(const QString& table, const QString& column, const QString& seed) override
    {
        // The count advances on every call, including the one answered with an empty string, so a
        // single call fails and later ones are forwarded again.
        if (identifiers_++ == EmptyIdentifierAt) return {};
        return DatabaseHelperClass::GetUniqueIDForTable(table, column, seed);
    }

private:
    int identifiers_ = 0;
};

class DatabaseSeedTest : public DatabaseFixture {
protected:
    SeedingHelper& UseSeedingHelper()
    {
        // The local pointer ends with this method, so the returned reference relies on app()
        // holding its own share. Call this before opening the database, or the open runs without
        // the faults and the count.
        auto helper = std::make_shared<SeedingHelper>(app(), app(), app().Binding());
        app().SetDatabaseHelper(helper);
        return *helper;
    }
};

TEST_F(DatabaseSeedTest, TheShippedDrugsAndPumpsAreCommittedInOneTransaction)
{
    SeedingHelper& helper = UseSeedingHelper();
    OpenFresh();
    // The tables, the version row and the shipped rows: one commit, a few
    // disk syncs where a commit for each took two dozen.
    EXPECT_EQ(helper.Commits, 1);
    EXPECT_EQ(FileChangeCounter(DatabaseFile()), 1u) << "one transaction made the file";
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
             h.FailStatement = [](const QString& s) { return s.contains(u"Codman Medstream"); };
         }},
        {"no identifier for the third drug", [](SeedingHelper& h) { h.EmptyIdentifierAt = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The framework has already run SetUp once and will run TearDown after the body, so this
        // order keeps the pairs balanced while giving each case a new fixture.
        TearDown();
        SetUp();
        SeedingHelper& helper = UseSeedingHelper();
        c.Fault(helper);
        db().OpenDatabase();
        helper.FailCommit = false;
        ASSERT_TRUE(helper.MainDatabase && helper.MainDatabase->IsConnected());
        EXPECT_FALSE(helper.MainDatabase->InTransaction()) << "rolled back";
        // A counter of 1 together with the empty tables below shows that the schema was committed
        // and the failed seed added no second write.
        EXPECT_EQ(FileChangeCounter(DatabaseFile()), 1u) << "one commit, without the shipped rows";
        EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select count(*) from Drugs; select count(*) from Pumps; "
                                                     "select AdminValue from AdminParameters;")),
                  u"0\n0\n1.0.0")
            << "the file keeps its tables and version";
        EXPECT_EQ(ShownMessageWindows(),
                  QStringList{QStringLiteral("Error in inserting the shipped drugs and pumps.  The drug and pump "
                                             "libraries are empty.")});
        EXPECT_FALSE(app().ShuttingDown()) << "the program goes on";
    }
}

// A first start that cannot write its database (a disk that refuses the
// commit, a file-size limit as "ulimit -f 8" sets) leaves no file, not even
// a half-made one that the next start would call out of date, and says why.
// Once the fault is gone, the next start makes the whole database.
TEST_F(DatabaseSeedTest, AFirstStartThatCannotWriteLeavesNoFileAndSaysWhy)
{
    struct Case {
        const char* Name;
        bool FailCommit;
        rlim_t FileSizeLimit;
        QString Told;
    };
    const Case cases[] = {
        {"the commit fails", true, RLIM_INFINITY, QStringLiteral("Cannot create database file")},
        {"a file-size limit of 8 KB", false, 8 * 1024,
         QStringLiteral("Cannot create database file\nThe disk could not be read or written (File too large).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        SeedingHelper& helper = UseSeedingHelper();
        helper.FailCommit = c.FailCommit;
        {
            std::optional<FileSizeLimit> limit;
            // RLIM_INFINITY marks a case without a limit, and the optional then stays empty.
            // Otherwise the limit object lives until the inner block closes, so it is gone before
            // the second attempt.
            if (c.FileSizeLimit != RLIM_INFINITY) limit.emplace(c.FileSizeLimit);
            EXPECT_EQ(db().OpenDatabaseOrTellWhyNot().toStdString(), c.Told.toStdString());
        }
        // The trailing wildcard also catches files whose names extend the database's, such as a
        // rollback journal, and the filters include hidden and system files so that no leftover
        // escapes the list.
        EXPECT_EQ(QDir(folders->AppDataFolder()).entryList({QStringLiteral("Tavrin Database*")},
                                                             QDir::Files | QDir::Hidden | QDir::System),
                  QStringList());

        // The retry uses the same helper and app, so it also shows that the failed attempt left no
        // state behind that blocks a later open.
        helper.FailCommit = false;
        EXPECT_EQ(db().OpenDatabaseOrTellWhyNot().toStdString(), "");
        EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select count(*) from Drugs; select count(*) from Pumps; "
                                                     "select AdminValue from AdminParameters;")),
                  u"7\n8\n1.0.0");
        EXPECT_TRUE(Backups().isEmpty()) << "nothing was out of date";
        EXPECT_TRUE(responder->SeenWindows().isEmpty());
        EXPECT_TRUE(ShownMessageWindows().isEmpty());
    }
}

}  // namespace
