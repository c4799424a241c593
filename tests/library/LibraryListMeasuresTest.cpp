#include "app/App.h"
#include "base/DatabaseRecord.h"
#include "base/NumberText.h"
#include "data/DatabaseHelperClass.h"
#include "library/LibraryFixture.h"
#include "library/ManageDrugsWindow.h"
#include "widgets/ListBox.h"
#include "widgets/TextWidthCache.h"
#include "support/FigureMeasures.h"

#include <QCoreApplication>
#include <QSet>
#include <memory>

namespace {

// The drug library lists hundreds of drugs whose doses and strengths come
// back again and again. Opening it measures each different figure once (each
// shape of figure, where the type draws every figure as wide as its shape),
// not each cell, and opening it again measures none.
class LibraryListMeasuresTest : public LibraryFixture {
protected:
    // Drugs whose three listed figures are drawn from that many values; the
    // listed texts of all the drugs' figures.
    QSet<QString> AddDrugs(int count, int values)
    {
        for (int n = 0; n < count; ++n) {
            DatabaseRecord drug;
            drug.Column(QStringLiteral("DrugID"), QStringLiteral("measured%1").arg(n));
            drug.Column(QStringLiteral("Name"), QStringLiteral("Morphine sulfate preservative-free %1 mg/ml").arg(n));
            drug.Column(QStringLiteral("MaximumDose"), 10.0 + n % values);
            drug.Column(QStringLiteral("StartingDose"), 0.5 * (n % values));
            drug.Column(QStringLiteral("MaximumConcentration"), 25.0 + 5 * (n % values));
            drug.Column(QStringLiteral("CommerciallyAvailable"), 1.0);
            db().InsertRecord(QStringLiteral("Drugs"), drug);
        }
        db().TransactionCommit();
        EXPECT_FALSE(db().GetDatabaseError());
        QSet<QString> figures;
        const auto rows = db().SQLSelect(QStringLiteral("SELECT StartingDose, MaximumDose, MaximumConcentration from Drugs"));
        for (; rows && !rows->AtEnd(); rows->MoveNext()) {
            for (int column = 1; column <= 3; ++column)
                figures.insert(NumberText::Format(rows->IdxField(column).toDouble(), NumberText::FourDecimals));
        }
        return figures;
    }
    static std::shared_ptr<TextWidthCache> WidthsOf(ManageDrugsWindow* window)
    {
        return TextWidthCache::Shared(window->DrugsListbox()->font());
    }
};

TEST_F(LibraryListMeasuresTest, OpeningTheDrugLibraryMeasuresEachDifferentFigureOnce)
{
    const QSet<QString> figures = AddDrugs(600, 12);
    ManageDrugsWindow* window = ManageDrugsWindow::Instance();
    ASSERT_EQ(window->DrugsListbox()->ListCount(), 607);
    // The list is the first to measure in its type: every text it measured is a figure.
    const std::shared_ptr<TextWidthCache> widths = WidthsOf(window);
    const qsizetype measures = FigureMeasures(*widths, figures).size();
    EXPECT_LE(measures, figures.size());
    EXPECT_EQ(widths->Measured(), measures) << "1,821 figure cells";
    EXPECT_LT(figures.size(), 60);

    // Closed and opened again: the figures are known.
    delete window;
    QCoreApplication::processEvents();
    window = ManageDrugsWindow::Instance();
    ASSERT_EQ(window->DrugsListbox()->ListCount(), 607);
    EXPECT_EQ(widths->Measured(), measures);
}

}  // namespace
