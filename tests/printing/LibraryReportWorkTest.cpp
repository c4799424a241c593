#include "app/App.h"
#include "base/DatabaseRecord.h"
#include "data/DatabaseHelperClass.h"
#include "printing/PrintCommands.h"
#include "printing/PrintFixture.h"

#include <QApplication>
#include <QCursor>
#include <functional>
#include <stdexcept>

namespace {

// The work of File > Print Drugs and Print Pumps, counted: every text of a
// record is broken into lines once for the whole print, the measuring of its
// pages included, and the wait cursor shows while the pages are laid out and
// drawn, and goes on every way out.
class LibraryReportWorkTest : public PrintFixture {
protected:
    // Drugs whose six printed lines are each their own.
    void AddDrugs(int from, int count)
    {
        DatabaseHelperClass& db = *app().DatabaseHelper();
        for (int n = from; n < from + count; ++n) {
            DatabaseRecord drug;
            drug.Column(QStringLiteral("DrugID"), QStringLiteral("work%1").arg(n));
            drug.Column(QStringLiteral("Name"), QStringLiteral("Drug %1").arg(n));
            drug.Column(QStringLiteral("Info"), QStringLiteral("Compounded, batch %1").arg(n));
            drug.Column(QStringLiteral("MaximumDose"), 100.0 + n);
            drug.Column(QStringLiteral("StartingDose"), 200.0 + n);
            drug.Column(QStringLiteral("MaximumConcentration"), 300.0 + n);
            drug.Column(QStringLiteral("CommerciallyAvailable"), 400.0 + n);
            db.InsertRecord(QStringLiteral("Drugs"), drug);
        }
        db.TransactionCommit();
        ASSERT_FALSE(db.GetDatabaseError());
    }
    QString PrintDrugs() { return PrintCommands::PrintDrugs(app(), app(), *w); }
    static bool WaitCursorShown()
    {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor;
    }
};

TEST_F(LibraryReportWorkTest, EachTextOfARecordIsBrokenIntoLinesOnceForTheWholePrint)
{
    // The report's own texts (the date, the heading, the running head) are
    // broken once each too, so a record more adds its six lines and no more,
    // however many pages the print measures and draws.
    constexpr int LinesPerDrug = 6;
    struct Printed {
        qint64 wraps;
        int pages;
    };
    auto print = [&] {
        EXPECT_EQ(PrintDrugs(), QString());
        int pages = 1;
        for (const Drawn& d : printing->Drawing) pages += d.kind == Drawn::NewPage;
        return Printed{printing->JobWraps, pages};
    };
    AddDrugs(0, 20);
    const Printed fewer = print();
    AddDrugs(20, 40);
    const Printed more = print();
    ASSERT_GE(fewer.wraps, 0) << "the job ended";
    EXPECT_GT(more.pages, fewer.pages) << "the count holds over page breaks";
    EXPECT_EQ(more.wraps - fewer.wraps, 40 * LinesPerDrug);
    // The shipped seven and the twenty, plus the report's own few.
    EXPECT_LE(fewer.wraps, (7 + 20) * LinesPerDrug + 3);
}

TEST_F(LibraryReportWorkTest, TheWaitCursorShowsWhileTheLibraryPrintsAndGoesAfterwards)
{
    AddDrugs(0, 30);
    ASSERT_FALSE(WaitCursorShown());
    const struct {
        const char* name;
        std::function<QString()> print;
    } reports[] = {
        {"drugs", [this] { return PrintDrugs(); }},
        {"pumps", [this] { return PrintCommands::PrintPumps(app(), *w); }},
    };
    for (const auto& report : reports) {
        SCOPED_TRACE(report.name);
        printing->WhileDrawing = {};
        EXPECT_EQ(report.print(), QString());
        const QList<Drawn> texts = printing->Texts();
        ASSERT_FALSE(texts.isEmpty());
        for (const Drawn& text : texts) EXPECT_TRUE(text.waitCursor) << text.text.toStdString();
        EXPECT_FALSE(WaitCursorShown()) << "restored once printed";

        // A cancelled print dialog prints nothing and leaves the usual cursor.
        printing->PrintAnswers = {false};
        EXPECT_EQ(report.print(), QString());
        EXPECT_FALSE(WaitCursorShown());
    }
}

TEST_F(LibraryReportWorkTest, AFailureInTheMiddleOfThePrintLeavesNoWaitCursor)
{
    AddDrugs(0, 30);
    // The page refuses its fifth text.
    int drawn = 0;
    printing->WhileDrawing = [&drawn](const Drawn& d) {
        if (d.kind == Drawn::Text && ++drawn == 5) throw std::runtime_error("the printer went away");
    };
    EXPECT_THROW(PrintDrugs(), std::runtime_error);
    EXPECT_EQ(drawn, 5);
    EXPECT_FALSE(WaitCursorShown()) << "restored on the way out";
    printing->WhileDrawing = {};

    // A library that cannot be read prints nothing and says why, the cursor as it was.
    Execute(QStringLiteral("ALTER TABLE Drugs RENAME TO DrugsElsewhere"));
    const QString told = PrintDrugs();
    EXPECT_TRUE(told.startsWith(u"Error. Drug library not printed\n")) << told.toStdString();
    EXPECT_FALSE(WaitCursorShown());
    Execute(QStringLiteral("ALTER TABLE DrugsElsewhere RENAME TO Drugs"));
}

}  // namespace
