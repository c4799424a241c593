#include "calculator/CalculatorFixture.h"

#include "app/App.h"
#include "widgets/FittingPopupMenu.h"
#include "data/DatabaseHelperClass.h"
#include "widgets/LegibleFont.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <string>

// The drug popups fill in time linear in their rows whatever the names, and
// a long name shrinks no popup but the one that shows it.

namespace {

const QString LongSuffix = QStringLiteral(" hydrochloride, preservative-free solution for intrathecal infusion");

qint64 ThreadTime()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

class PopupFillTest : public CalculatorFixture {
protected:
    // After the shipped drugs, count drugs by name, "Zz 0001" onwards; the
    // hundred named long are the last or every count/100th.
    void FillLibrary(int count, bool longNames, bool spread)
    {
        // No row holds a drug that goes.
        Choose(1, MainWindow::SelectDrugText());
        Choose(0, MainWindow::SelectDrugText());
        DatabaseHelperClass& db = *app().DatabaseHelper();
        Execute(QStringLiteral("DELETE FROM Drugs WHERE Name LIKE 'Zz %'"));
        for (int i = 0; i < count; ++i) {
            const bool named = longNames && (spread ? i % (count / 100) == 0 : i >= count - 100);
            const QString name = QStringLiteral("Zz %1").arg(i, 4, 10, QChar(u'0')) + (named ? LongSuffix : QString());
            DatabaseRecord drug;
            drug.Column(QStringLiteral("DrugID"), QStringLiteral("%1").arg(i, 32, 10, QChar(u'0')));
            drug.Column(QStringLiteral("Name"), name);
            drug.Column(QStringLiteral("Info"), QString());
            drug.Column(QStringLiteral("MaximumDose"), 10.0);
            drug.Column(QStringLiteral("StartingDose"), 1.0);
            drug.Column(QStringLiteral("MaximumConcentration"), 10.0);
            drug.Column(QStringLiteral("CommerciallyAvailable"), 1.0);
            db.InsertRecord(QStringLiteral("Drugs"), drug);
            ASSERT_FALSE(db.GetDatabaseError()) << name.toStdString();
        }
        db.TransactionCommit();
        w->SetDrugPopupMenu();
        ASSERT_EQ(w->DrugPopupMenu(7)->count(), 1 + 7 + count);
    }
    // The shortest of seven refills of the eight popups, in nanoseconds of
    // this thread's own processor time, so that tests running beside it on a
    // busy machine add nothing while it waits for a processor. With keep, rows 0 and 1 hold drugs
    // (the last one listed in row 1), as when the drug library closes after
    // an edit.
    qint64 BestFillTime(bool keep)
    {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 7; ++run) {
            if (keep) {
                Choose(0, QStringLiteral("Morphine"));
                Choose(1, w->DrugPopupMenu(1)->itemText(w->DrugPopupMenu(1)->count() - 1));
            }
            const qint64 start = ThreadTime();
            w->SetDrugPopupMenu();
            best = std::min(best, ThreadTime() - start);
            EXPECT_EQ(w->RowHasDrug(1), keep);
        }
        return best;
    }
};

// 400 and 1,000 drugs, a hundred of them long-named at the end of the list
// or spread through it, fill the popups about as fast as the same number of
// short names: at window opening and when the drug library closes.
TEST_F(PopupFillTest, LongNamesFillThePopupsAsFastAsShortOnes)
{
    for (const int count : {400, 1000}) {
        for (const bool keep : {false, true}) {
            FillLibrary(count, false, false);
            const qint64 shortNames = BestFillTime(keep);
            for (const bool spread : {false, true}) {
                SCOPED_TRACE(std::to_string(count) + (spread ? " drugs, long names spread" : " drugs, long names last")
                             + (keep ? ", drugs kept" : ""));
                FillLibrary(count, true, spread);
                const qint64 longNames = BestFillTime(keep);
                EXPECT_LT(longNames, 2 * shortNames)
                    << "short names in " << shortNames / 1000 << " us, long ones in " << longNames / 1000 << " us";
            }
        }
    }
}

// One long name in the library shrinks none of the popups that show another
// drug or the placeholder; the popup that shows it draws it whole.
TEST_F(PopupFillTest, OneLongNameShrinksOnlyThePopupThatShowsIt)
{
    const QString longName = QStringLiteral("Bupivacaine") + LongSuffix;
    AddDrug(longName, 10, 1, 10);
    const int designSize = LegibleFont::PixelSize(static_cast<FittingPopupMenu*>(w->DrugPopupMenu(0))->DesignFont());
    ASSERT_EQ(designSize, 10);
    Choose(0, QStringLiteral("Morphine"));
    Choose(1, longName);
    for (int row = 0; row < 8; ++row) {
        auto* popup = static_cast<FittingPopupMenu*>(w->DrugPopupMenu(row));
        SCOPED_TRACE("row " + std::to_string(row) + ": " + popup->Text().toStdString());
        ASSERT_FALSE(popup->Fits(longName, popup->DesignFont())) << "the long name is wider than the popup";
        EXPECT_EQ(popup->Text(), row == 0 ? QStringLiteral("Morphine") : row == 1 ? longName : MainWindow::SelectDrugText());
        EXPECT_TRUE(popup->Fits(popup->DisplayedText(), popup->font()));
        EXPECT_GE(popup->font().pixelSize(), LegibleFont::SmallestPixelSize);
        if (row == 1) {
            EXPECT_LT(popup->font().pixelSize(), designSize);
            EXPECT_EQ(popup->toolTip().isEmpty(), popup->DisplayedText() == longName);
        } else {
            EXPECT_EQ(popup->font().pixelSize(), designSize);
            EXPECT_EQ(popup->DisplayedText(), popup->Text());
            EXPECT_EQ(popup->toolTip(), QString());
        }
    }
    // Taken back to the placeholder, the row's popup is drawn as designed.
    Choose(1, MainWindow::SelectDrugText());
    EXPECT_EQ(w->DrugPopupMenu(1)->font().pixelSize(), designSize);
    EXPECT_EQ(w->DrugPopupMenu(1)->toolTip(), QString());
}

}  // namespace
