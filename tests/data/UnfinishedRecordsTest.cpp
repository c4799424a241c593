/*
 * Checks what start-up does with drug and pump rows that still carry the placeholder name. Both
 * tests take the same path: a first start makes the database, windows and program data are let go,
 * and Cli writes rows into the file from outside. A second start then meets those rows, once with
 * the file free and once while another connection holds its write lock.
 */
#include "app/App.h"
#include "widgets/PopupMenu.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "support/DatabaseFixture.h"
#include "support/ForeignLock.h"


namespace {

class UnfinishedRecordsTest : public DatabaseFixture {
protected:
    // A first start, then what a stop in the middle of New leaves, and the program ended.
    void FirstStartThenStopInTheMiddleOfNew()
    {
        app().ReleaseData();
        ThenAcceptAgreement();
        // A failed assertion leaves just this helper, and the calling test still carries on.
        ASSERT_EQ(Start(), 99);
        DeleteAllWindows();
        app().ReleaseData();
        // With the 7 drugs and 8 pumps of the first start these rows make 12 and 11. D1 to D3, P1
        // and P2 differ from the placeholder in letter case at most; D4, D5 and P3 have characters
        // added or missing.
        Cli(DatabaseFile(), QStringLiteral(
                                "insert into Drugs (DrugID, Name) values ('D1', '<New Drug>'), ('D2', '<new drug>'), "
                                "('D3', '<NEW DRUG>'), ('D4', '<New Drug> copy'), ('D5', 'New Drug');"
                                "insert into Pumps (PumpID, Name) values ('P1', '<New Pump>'), ('P2', '<new PUMP>'), "
                                "('P3', ' <New Pump>');"));
    }
    static QStringList Items(PopupMenu* popup)
    {
        QStringList items;
        for (int i = 0; i < popup->count(); ++i) items.append(popup->itemText(i));
        return items;
    }
};

TEST_F(UnfinishedRecordsTest, RowsStillNamedByThePlaceholderAreGoneAfterTheNextStart)
{
    FirstStartThenStopInTheMiddleOfNew();
    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    // Removal leaves 12 - 3 = 9 drugs and 11 - 2 = 9 pumps.
    EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select group_concat(DrugID) from Drugs where DrugID like 'D_';"
                                                 "select group_concat(PumpID) from Pumps where PumpID like 'P_';"
                                                 "select count(*) from Drugs; select count(*) from Pumps;")),
              u"D4,D5\nP3\n9\n9")
        << "only the placeholder itself, in any letter case, is taken for an unfinished record";
    const QStringList drugs = Items(MainWindow::Existing()->DrugPopupMenu(0));
    const QStringList pumps = Items(MainWindow::Existing()->PumpPopupMenu());
    EXPECT_TRUE(drugs.contains(QStringLiteral("Morphine")));
    EXPECT_TRUE(drugs.contains(QStringLiteral("<New Drug> copy")));
    EXPECT_FALSE(drugs.contains(QStringLiteral("<New Drug>"), Qt::CaseInsensitive));
    EXPECT_EQ(pumps.filter(QStringLiteral("New Pump")).size(), 1) << pumps.join(u'|').toStdString();
    EXPECT_EQ(responder->SeenWindows().size(), 1) << "nothing to tell beyond the first agreement";
}

TEST_F(UnfinishedRecordsTest, WhenTheRowsCannotBeRemovedTheUserIsToldAndNothingIsLost)
{
    FirstStartThenStopInTheMiddleOfNew();
    // Another program is writing to the file: the removal waits its five seconds, then gives up.
    ForeignLock other;
    // BEGIN IMMEDIATE takes SQLite's write lock at once but still lets others read, so start-up
    // can load its data while the removal has to wait.
    ASSERT_TRUE(other.Take(DatabaseFile(), "BEGIN IMMEDIATE"));
    // Start-up goes on to the window, and the program runs.
    EXPECT_EQ(Start(), 99);
    other.Release();
    EXPECT_TRUE(started);
    EXPECT_EQ(ShownMessageWindows(), QStringList{QStringLiteral("Error with removing an unfinished new drug or pump.\n"
                                                                "The database is in use by another program.")});
    EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select count(*) from Drugs; select count(*) from Pumps;")), u"12\n11");
}

}  // namespace
