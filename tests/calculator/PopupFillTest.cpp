#include "calculator/CalculatorFixture.h"

#include "app/App.h"
#include "widgets/FittingPopupMenu.h"
#include "data/DatabaseHelperClass.h"
#include "widgets/LegibleFont.h"
#include "widgets/PopupRows.h"
#include "widgets/TextWidthCache.h"

#include <QSet>
#include <memory>
#include <string>

// The drug popups fill with work linear in their rows whatever the names,
// and a long name shrinks no popup but the one that shows it. The work is
// counted, not timed, so that a busy machine decides nothing: how long the
// fills take, long names beside short, is StartBench's Refill and
// RefillKeepingDrugs.

namespace {

const QString LongSuffix = QStringLiteral(" hydrochloride, preservative-free solution for intrathecal infusion");

// What a fill did: the row texts its popups read one at a time, and the
// texts measured anew in the widths their design font shares.
struct FillWork {
    qint64 textsRead = 0;
    qint64 measured = 0;
};

class PopupFillTest : public CalculatorFixture {
protected:
    FittingPopupMenu* Popup(int row) const { return static_cast<FittingPopupMenu*>(w->DrugPopupMenu(row)); }
    std::shared_ptr<TextWidthCache> Widths() const { return TextWidthCache::Shared(Popup(0)->DesignFont()); }
    qint64 TextsRead() const
    {
        qint64 read = 0;
        for (int row = 0; row < 8; ++row) read += static_cast<const PopupRows*>(Popup(row)->model())->TextsRead();
        return read;
    }
    // The eight popups refilled, and what it took.
    FillWork Refill()
    {
        const std::shared_ptr<TextWidthCache> widths = Widths();
        const qint64 read = TextsRead();
        const qint64 measured = widths->Measured();
        w->SetDrugPopupMenu();
        return {TextsRead() - read, widths->Measured() - measured};
    }
    // Every text the eight popups show, each at every legible size: all a
    // fill ever needs to measure, however many rows they hold.
    int ShownTextsAtEverySize() const
    {
        return 8 * (LegibleFont::PixelSize(Popup(0)->DesignFont()) - LegibleFont::SmallestPixelSize + 1);
    }

    // After the shipped drugs, count drugs by name, "Zz 0001" onwards; the
    // hundred named long are the last or every count/100th. The popups are
    // filled with them, which measures no more than the texts they show.
    void FillLibrary(int count, bool longNames, bool spread)
    {
        // No row holds a drug that goes.
        Choose(1, MainWindow::SelectDrugText());
        Choose(0, MainWindow::SelectDrugText());
        Execute(QStringLiteral("DELETE FROM Drugs WHERE Name LIKE 'Zz %'"));
        QStringList names;
        for (int i = 0; i < count; ++i) {
            const bool named = longNames && (spread ? i % (count / 100) == 0 : i >= count - 100);
            names << QStringLiteral("Zz %1").arg(i, 4, 10, QChar(u'0')) + (named ? LongSuffix : QString());
        }
        ASSERT_NO_FATAL_FAILURE(AddDrugsAtOnce(names, 0));
        // Names the widths have not seen (every long one the first time):
        // a fill that measured its rows would measure each of them.
        const FillWork work = Refill();
        EXPECT_LE(work.measured, ShownTextsAtEverySize()) << "texts measured in filling " << count << " rows";
        ASSERT_EQ(w->DrugPopupMenu(7)->count(), 1 + 7 + count);
    }
    // Seven refills of the eight popups. With keep, rows 0 and 1 hold drugs
    // (the last one listed in row 1), as when the drug library closes after
    // an edit. Each refill reads fewer row texts than one popup holds, and
    // measures none again.
    void CheckRefills(bool keep)
    {
        const int rows = w->DrugPopupMenu(0)->count();
        for (int run = 0; run < 7; ++run) {
            if (keep) {
                Choose(0, QStringLiteral("Morphine"));
                Choose(1, w->DrugPopupMenu(1)->itemText(w->DrugPopupMenu(1)->count() - 1));
            }
            const FillWork work = Refill();
            EXPECT_LT(work.textsRead, rows) << "row texts read by a refill of popups of " << rows << " rows";
            EXPECT_EQ(work.measured, 0) << "each text is measured once";
            EXPECT_EQ(w->RowHasDrug(1), keep);
        }
    }
};

// 400 and 1,000 drugs, a hundred of them long-named at the end of the list
// or spread through it, fill the popups with the work of the same number of
// short names: at window opening and when the drug library closes. No fill
// reads every row's text or measures a row it does not show; a fill that
// fitted every row, or measured each, would do both a thousand times over.
TEST_F(PopupFillTest, LongNamesFillThePopupsWithTheWorkOfShortOnes)
{
    for (const int count : {400, 1000}) {
        for (const bool keep : {false, true}) {
            for (const int names : {0, 1, 2}) {
                const bool longNames = names > 0, spread = names == 2;
                SCOPED_TRACE(std::to_string(count)
                             + (!longNames ? " drugs, short names"
                                           : spread ? " drugs, long names spread" : " drugs, long names last")
                             + (keep ? ", drugs kept" : ""));
                FillLibrary(count, longNames, spread);
                CheckRefills(keep);
            }
        }
    }
}

// The eight drug popups hold one copy of the library's names between them,
// made as the rows are read: a library of 10,000 drugs costs its names once,
// not eight times. Counted as the lists the popups hold, which are one.
TEST_F(PopupFillTest, TheEightDrugPopupsHoldOneCopyOfTheNames)
{
    ASSERT_NO_FATAL_FAILURE(FillLibrary(400, true, true));
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "drugs kept" : "no drug in the rows");
        if (keep) Choose(0, QStringLiteral("Morphine"));
        Refill();
        QSet<const void*> texts;
        for (int row = 0; row < 8; ++row) {
            const auto* rows = static_cast<const PopupRows*>(Popup(row)->model());
            ASSERT_EQ(rows->Texts().size(), 1 + 7 + 400);
            texts.insert(rows->Texts().Block());
        }
        EXPECT_EQ(texts.size(), 1) << "lists of names held by the eight popups";
        EXPECT_EQ(w->RowHasDrug(0), keep);
    }
}

// One long name in the library shrinks none of the popups that show another
// drug or the placeholder; the popup that shows it draws what it can of it,
// no larger than designed, with the name in its tooltip.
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
            EXPECT_LE(popup->font().pixelSize(), designSize);
            EXPECT_NE(popup->DisplayedText(), longName);
            EXPECT_TRUE(popup->DisplayedText().startsWith(u"Bupivacaine")) << popup->DisplayedText().toStdString();
            EXPECT_EQ(popup->toolTip(), longName);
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
