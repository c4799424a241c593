#include "app/App.h"
#include "base/SelectDrug.h"
#include "data/DatabaseHelperClass.h"
#include "data/DrugNameLists.h"
#include "support/DatabaseFixture.h"
#include "support/ForeignLock.h"

#include <functional>

// The drug popups' rows read ahead, on a thread and a connection of their
// own, are handed over only while they are what the program's connection
// would read itself; a file another program holds leaves nothing read, and
// nothing waits for it.

namespace {

class DrugNamesReadAheadTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        OpenFresh();
        // Names that sort differently by their bytes than by letters alone.
        const QStringList names = {QStringLiteral("baclofen 2000 mcg/ml"), QStringLiteral("Ziconotide 25 mcg/ml"),
                                   QStringLiteral("\u00c4thyl 1 mg/ml"), QStringLiteral("Morphine 10 mg/ml"),
                                   QStringLiteral("Morphine 1 mg/ml"), QStringLiteral("Zz \"quoted\" 5 mg/ml")};
        for (qsizetype at = 0; at < names.size(); ++at) AddDrug(QStringLiteral("added%1").arg(at), names.at(at));
        db().TransactionCommit();
        ASSERT_FALSE(db().GetDatabaseError());
    }
    void TearDown() override
    {
        other.Release();
        DatabaseFixture::TearDown();
    }

    void AddDrug(const QString& id, const QString& name)
    {
        db().SQLExecute(QStringLiteral("INSERT INTO Drugs (DrugID, Name) VALUES (?, ?)"), {id, name});
    }
    // The rows as the program's own connection reads them.
    std::optional<DrugNameLists> ReadHere()
    {
        return DrugNameLists::Read(SelectDrug::Text(), [this](const QString& statement, const SQLiteDatabase::TextRowReader& reader) {
            return db().SQLEachTextRow(statement, {}, reader);
        });
    }

    ForeignLock other;
};

TEST_F(DrugNamesReadAheadTest, TheRowsReadAheadAreTheOnesTheConnectionReads)
{
    db().ReadDrugNamesAhead(SelectDrug::Text());
    const std::optional<DrugNameLists> ahead = db().TakeDrugNamesReadAhead(SelectDrug::Text());
    ASSERT_TRUE(ahead);
    EXPECT_EQ(db().DrugNamesTakenAhead(), 1);
    const std::optional<DrugNameLists> here = ReadHere();
    ASSERT_TRUE(here);
    EXPECT_EQ(ahead->Names.ToList(), here->Names.ToList());
    EXPECT_EQ(ahead->IDs.ToList(), here->IDs.ToList());

    // "<Select Drug>" first, then the drugs as SQLite's ORDER BY Name sorts
    // them, each beside its own identifier.
    EXPECT_EQ(ahead->Names.value(0), SelectDrug::Text());
    EXPECT_EQ(ahead->IDs.value(0), QString());
    EXPECT_EQ(ahead->Names.ToList(1).join(u'\n'), Cli(DatabaseFile(), QStringLiteral("SELECT Name FROM Drugs ORDER BY Name;")));
    for (qsizetype row = 1; row < ahead->Names.size(); ++row) {
        const QString name = ahead->Names.value(row);
        SCOPED_TRACE(name.toStdString());
        const QString quoted = QString(name).replace(u'\'', QStringLiteral("''"));
        EXPECT_EQ(ahead->IDs.value(row), Cli(DatabaseFile(), QStringLiteral("SELECT DrugID FROM Drugs WHERE Name = '%1';").arg(quoted)));
    }

    // Handed over once.
    EXPECT_FALSE(db().TakeDrugNamesReadAhead(SelectDrug::Text()));
    EXPECT_EQ(db().DrugNamesTakenAhead(), 1);
}

TEST_F(DrugNamesReadAheadTest, RowsTheConnectionWouldNoLongerReadAreNotHandedOver)
{
    struct Case {
        const char* what;
        std::function<void(DatabaseHelperClass&)> meanwhile;
        QString firstRow = SelectDrug::Text();
    };
    const Case cases[] = {
        {"a drug added and committed", [this](DatabaseHelperClass& db) {
             AddDrug(QStringLiteral("new"), QStringLiteral("Clonidine 150 mcg/ml"));
             db.TransactionCommit();
         }},
        {"a drug added, its commit still to come", [this](DatabaseHelperClass&) {
             AddDrug(QStringLiteral("waiting"), QStringLiteral("Bupivacaine 5 mg/ml"));
         }},
        {"a drug deleted and committed", [](DatabaseHelperClass& db) {
             db.SQLExecute(QStringLiteral("DELETE FROM Drugs WHERE DrugID = 'added0'"));
             db.TransactionCommit();
         }},
        {"the file opened again", [](DatabaseHelperClass& db) { db.OpenDatabase(); }},
        {"another first row", [](DatabaseHelperClass&) {}, QStringLiteral("<Another>")},
        {"the file closed", [](DatabaseHelperClass& db) { db.CloseDatabase(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        if (!db().MainDatabase->IsConnected()) db().OpenDatabase();
        db().ReadDrugNamesAhead(SelectDrug::Text());
        test.meanwhile(db());
        EXPECT_FALSE(db().TakeDrugNamesReadAhead(test.firstRow));
        EXPECT_EQ(db().DrugNamesTakenAhead(), 0);
        // Nothing is left to take later either.
        EXPECT_FALSE(db().TakeDrugNamesReadAhead(test.firstRow));
        if (db().MainDatabase->IsConnected()) db().TransactionRollback();
    }

    // Undisturbed, the next one is handed over.
    db().OpenDatabase();
    db().ReadDrugNamesAhead(SelectDrug::Text());
    EXPECT_TRUE(db().TakeDrugNamesReadAhead(SelectDrug::Text()));
}

TEST_F(DrugNamesReadAheadTest, AFileAnotherProgramHoldsLeavesNothingReadAndNothingWaits)
{
    ASSERT_TRUE(other.Take(DatabaseFile(), "BEGIN EXCLUSIVE"));
    db().Waits().Renew();
    // A read that waited for the lock would wait here for ever: the lock
    // goes only after the take.
    db().ReadDrugNamesAhead(SelectDrug::Text());
    EXPECT_FALSE(db().TakeDrugNamesReadAhead(SelectDrug::Text()));
    EXPECT_EQ(db().Waits().Spent().count(), 0) << "the program's own connection waited for nothing";
    other.Release();

    db().ReadDrugNamesAhead(SelectDrug::Text());
    EXPECT_TRUE(db().TakeDrugNamesReadAhead(SelectDrug::Text()));
}

}  // namespace
