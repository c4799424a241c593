#include "app/App.h"
#include "base/NewRecordName.h"
#include "base/SQLiteDatabase.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "support/AppFixture.h"
#include "widgets/PopupMenu.h"

#include <QDir>

// A start on a large library reads the drug popups' rows beside the making
// of the main window; the popups hold the library as it stands once the
// start's own writes are done, and a short library is read as before.

namespace {

class StartReadAheadTest : public AppFixture {
protected:
    // A first start, then the rows stored straight into its database.
    void StartWith(const QStringList& names)
    {
        ThenAcceptAgreement();
        ASSERT_EQ(Start(), 99);
        DeleteAllWindows();
        app().ReleaseData();
        SQLiteDatabase db(QDir(folders->AppDataFolder()).filePath(QStringLiteral("Tavrin Database.rsd")));
        ASSERT_TRUE(db.Connect(1000));
        for (qsizetype at = 0; at < names.size(); ++at) {
            db.SQLExecute(QStringLiteral("INSERT INTO Drugs (DrugID, Name, Info, MaximumConcentration, MaximumDose, "
                                         "StartingDose, CommerciallyAvailable) VALUES (?, ?, '', 10, 10, 1, 10)"),
                          {QStringLiteral("id%1").arg(at), names.at(at)});
        }
        db.Commit();
        ASSERT_FALSE(db.Error());
        db.Close();
        ASSERT_EQ(Start(), 99);
        ASSERT_TRUE(started);
    }
    static QStringList Many(int count)
    {
        QStringList names;
        for (int at = count; at > 0; --at) names.append(QStringLiteral("Zz %1 mg/ml").arg(at, 4, 10, QChar(u'0')));
        return names;
    }
    // Each popup's rows against the library as SQLite orders it.
    static void ExpectThePopupsHoldTheLibrary()
    {
        const auto rows = app().DatabaseHelper()->SQLSelect(QStringLiteral("SELECT Name, DrugID FROM Drugs ORDER BY Name"));
        ASSERT_TRUE(rows);
        QStringList names{MainWindow::SelectDrugText()}, ids{QString()};
        for (; !rows->AtEnd(); rows->MoveNext()) {
            names.append(rows->IdxField(1).toString());
            ids.append(rows->IdxField(2).toString());
        }
        for (int row = 0; row < 8; ++row) {
            SCOPED_TRACE(row);
            const PopupMenu* popup = MainWindow::Existing()->DrugPopupMenu(row);
            ASSERT_EQ(popup->count(), names.size());
            for (int at = 0; at < popup->count(); ++at) {
                ASSERT_EQ(popup->itemText(at), names.at(at)) << at;
                ASSERT_EQ(popup->itemData(at).toString(), ids.at(at)) << at;
            }
        }
    }
};

TEST_F(StartReadAheadTest, ALargeLibraryIsReadBesideTheMakingOfTheMainWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Many(App::DrugNamesAheadFrom)));
    EXPECT_EQ(app().DatabaseHelper()->DrugNamesTakenAhead(), 1);
    ExpectThePopupsHoldTheLibrary();
}

TEST_F(StartReadAheadTest, AShortLibraryIsReadAsThePopupsFill)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Many(App::DrugNamesAheadFrom - 8)));
    EXPECT_EQ(app().DatabaseHelper()->DrugNamesTakenAhead(), 0);
    ExpectThePopupsHoldTheLibrary();
}

// A stop in the middle of New left a row under the placeholder name; the
// start removes it after the rows were read ahead. Those rows are not
// handed over, and no popup shows it.
TEST_F(StartReadAheadTest, RowsReadBeforeTheStartRemovedAnUnfinishedDrugAreReadAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Many(App::DrugNamesAheadFrom) << NewRecordName::Drug()));
    EXPECT_EQ(app().DatabaseHelper()->DrugNamesTakenAhead(), 0);
    EXPECT_EQ(MainWindow::Existing()->DrugPopupMenu(0)->findText(NewRecordName::Drug()), -1);
    ExpectThePopupsHoldTheLibrary();
}

}  // namespace
