#include "support/AppFixture.h"

#include "app/App.h"
#include "base/SQLiteDatabase.h"
#include "data/DatabaseHelperClass.h"

#include <QDir>

// The start reads every page of the database once (the file's check, the
// drug popups' names) and keeps few of them until the main window has
// painted; from then on the connection keeps what it reads.

namespace {

class StartPagesTest : public AppFixture {
protected:
    // About 1.3 MB of drugs, stored straight into the database.
    void StoreDrugs(int count)
    {
        SQLiteDatabase db(QDir(folders->AppDataFolder()).filePath(QStringLiteral("Tavrin Database.rsd")));
        ASSERT_TRUE(db.Connect(1000));
        db.SQLExecute(QStringLiteral(
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "INSERT INTO Drugs (DrugID, Name, Info, MaximumConcentration, MaximumDose, StartingDose, "
                          "CommerciallyAvailable) SELECT hex(randomblob(16)), printf('Drug %05d ', i) || "
                          "hex(randomblob(20)) || ' 10 mg/ml', hex(randomblob(20)), 10, 10, 1, 10 FROM n"),
                      {count});
        db.Commit();
        ASSERT_FALSE(db.Error());
        db.Close();
    }
    static qint64 PagesHeld() { return App::Instance().DatabaseHelper()->MainDatabase->PageBytesHeld(); }
};

TEST_F(StartPagesTest, TheStartKeepsFewPagesUntilTheWindowHasPainted)
{
    ThenAcceptAgreement();
    ASSERT_EQ(Start(), 99);
    DeleteAllWindows();
    app().ReleaseData();
    ASSERT_NO_FATAL_FAILURE(StoreDrugs(8000));

    ASSERT_EQ(Start(), 99);
    ASSERT_TRUE(started);
    EXPECT_LT(PagesHeld(), 300'000) << "the start's reads kept every page";
    // Painted, the connection keeps the pages of the next whole read.
    EXPECT_EQ(App::Instance().DatabaseHelper()->GetRecordCount(QStringLiteral("Drugs")), 8000 + 7);
    EXPECT_GT(PagesHeld(), 1'000'000);
}

}  // namespace
