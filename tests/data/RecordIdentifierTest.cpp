/*
 * Checks how record identifiers are drawn: a digest helper makes candidates, and the database
 * helper looks each one up in a table's column until it finds one that is not taken. The fixture
 * swaps in a scripted digest helper, so a test can choose which candidates are taken or free and
 * count the draws. The cases cover the digest's form, uniqueness under a standing clock, the
 * attempt limit, failed lookups, and seeding a library when identifiers run out.
 */
#include "app/App.h"
#include "data/ApplicationDataClass.h"
#include "data/DatabaseHelperClass.h"
#include "data/HashHelperClass.h"
#include "support/DatabaseFixture.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>
#include <deque>

namespace {

bool IsIdentifier(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}$"));
    return form.match(text).hasMatch();
}

// Hands out the candidates it was given, then the real ones.
class ScriptedHashHelper : public HashHelperClass {
public:
    using HashHelperClass::HashHelperClass;
    std::deque<QString> Candidates;
    int Draws = 0;
    QStringList Seeds;

    QString MakeHashForUniqueString(const QString& seed) override
    {
        ++Draws;
        Seeds.append(seed);
        if (Candidates.empty()) return HashHelperClass::MakeHashForUniqueString(seed);
        QString next = Candidates.front();
        // The last candidate is never removed, so it is repeated on every later draw. A script of
        // one value therefore gives that value without end, and real digests come only while
        // nothing is scripted.
        if (Candidates.size() > 1) Candidates.pop_front();
        return next;
    }
};

class RecordIdentifierTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        OpenFresh();
        // Installed after OpenFresh, so draws made while the database is first opened are not
        // counted in Draws or Seeds.
        auto helper = std::make_shared<ScriptedHashHelper>(app(), app());
        // A borrowed pointer: it stays valid only while the app keeps the helper it is handed
        // next.
        hashes = helper.get();
        app().SetHashHelper(helper);
    }

    QString NewID(const QString& table = QStringLiteral("Drugs"), const QString& column = QStringLiteral("DrugID"))
    {
        return db().GetUniqueIDForTable(table, column, app().MACAddress());
    }
    void SetLimit(const QString& value)
    {
        app().ApplicationData()->SetValue(QStringLiteral("NumberAttemptsToGetUniqueKey"), value);
    }
    QString TakenID() { return Cli(DatabaseFile(), QStringLiteral("select DrugID from Drugs limit 1;")); }

    ScriptedHashHelper* hashes = nullptr;
};

TEST(HashHelper, DigestsAreUpperCaseHexOfTheTextFollowedByTheSalt)
{
    HashHelperClass hash(App::Instance(), App::Instance());
    EXPECT_EQ(hash.GenerateHash(QStringLiteral("abc"), QString()), u"900150983CD24FB0D6963F7D28E17F72");
    // Same digest as "abc" with no salt, since text and salt are simply joined before hashing.
    EXPECT_EQ(hash.GenerateHash(QStringLiteral("a"), QStringLiteral("bc")), u"900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(hash.GenerateHash(QString(), QString()), u"D41D8CD98F00B204E9800998ECF8427E");
    const QString text = QStringLiteral("Ünïcödé");
    EXPECT_EQ(hash.GenerateHash(text, QString()),
              QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper()));
}

TEST_F(RecordIdentifierTest, CandidatesDifferWithinOneTickOfTheClockAndWithoutAHardwareAddress)
{
    // The fake clock stands still: only the finer clock and the count move.
    HashHelperClass real(app(), app());
    // A set drops duplicates, so a size of 2000 proves that no two candidates were equal, seeded
    // or not.
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString candidate = i % 2 ? real.MakeHashForUniqueString() : real.MakeHashForUniqueString(app().MACAddress());
        ASSERT_TRUE(IsIdentifier(candidate)) << candidate.toStdString();
        seen.insert(candidate);
    }
    EXPECT_EQ(seen.size(), 2000);

    app().SetMACAddress(QString());
    const QString first = NewID();
    EXPECT_TRUE(IsIdentifier(first));
}

TEST_F(RecordIdentifierTest, TwoIdentifiersInOneTickWithTheFirstRowInBetweenDiffer)
{
    const QString first = NewID();
    db().SQLExecute(QStringLiteral("insert into Drugs (DrugID, Name) values (?, 'x')"), {first});
    db().TransactionCommit();
    const QString second = NewID();
    EXPECT_TRUE(IsIdentifier(first));
    EXPECT_TRUE(IsIdentifier(second));
    EXPECT_NE(first, second);
    EXPECT_EQ(hashes->Draws, 2) << "no attempt is spent waiting for the clock";
    EXPECT_EQ(hashes->Seeds, QStringList({app().MACAddress(), app().MACAddress()}));
}

TEST_F(RecordIdentifierTest, TheAttemptLimitCountsTakenCandidates)
{
    const QString taken = TakenID();
    // Well formed but expected in no row; NewID does not insert it, so it stays free for every
    // case.
    const QString freeID(32, u'F');
    struct Case {
        const char* Limit;
        int TakenFirst;
        bool Found;
        int Draws;
    };
    // With limit 3, two taken candidates leave the third draw to succeed, while three taken ones
    // use up the limit and give an empty identifier. A limit of 0, empty, not a number or negative
    // sets no bound: after 1500 taken candidates, draw 1501 still succeeds.
    const Case cases[] = {
        {"1", 1, false, 1}, {"1", 0, true, 1}, {"3", 2, true, 3}, {"3", 3, false, 3},
        {"0", 1500, true, 1501}, {"", 1200, true, 1201}, {"many", 5, true, 6}, {"-4", 5, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("limit ") + c.Limit + ", taken first " + std::to_string(c.TakenFirst));
        SetLimit(QString::fromLatin1(c.Limit));
        // Replaces whatever the previous case left, as the final candidate always remains in the
        // queue.
        hashes->Candidates.assign(std::size_t(c.TakenFirst), taken);
        hashes->Candidates.push_back(freeID);
        hashes->Draws = 0;
        EXPECT_EQ(NewID(), c.Found ? freeID : QString());
        EXPECT_EQ(hashes->Draws, c.Draws);
    }
}

TEST_F(RecordIdentifierTest, AFailedLookupGivesNoIdentifierAtOnce)
{
    EXPECT_EQ(NewID(QStringLiteral("NoSuchTable"), QStringLiteral("DrugID")), QString());
    EXPECT_EQ(NewID(QStringLiteral("Drugs"), QStringLiteral("NoSuchColumn")), QString());
    // One draw per call: a failed query ends the search instead of counting as a taken candidate
    // and trying again.
    EXPECT_EQ(hashes->Draws, 2);
}

TEST_F(RecordIdentifierTest, SeedingStoresNoRowWithoutAnIdentifier)
{
    // Every candidate is the same, so not every drug can have an identifier
    // of its own; the seed, one transaction, then stores no drug nor pump.
    db().CloseDatabase();
    QFile::remove(DatabaseFile());
    // A positive limit is needed here, because an unbounded search would never end on a candidate
    // that repeats forever.
    SetLimit(QStringLiteral("5"));
    hashes->Candidates = {QString(32, u'A')};
    OpenFresh();
    EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select count(*) from Drugs; select count(*) from Pumps;")), u"0\n0");
    // The parameters row survives, so the abandoned library seed does not undo the rest of the new
    // database.
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("AdminParameters")), 1);
}

}  // namespace
