#include "library/ListDrawing.h"
#include "support/AppFixture.h"
#include "support/FigureMeasures.h"
#include "widgets/ListBox.h"
#include "widgets/TextWidthCache.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QSet>
#include <cmath>
#include <memory>

namespace {

// A list of figures keeps each column as wide as its widest figure by
// measuring what it is given. Thousands of rows hold few different figures:
// each text is measured once, however many cells and refills show it, and
// a new font measures them afresh.
class ListBoxFigureWidthsTest : public AppFixture {
protected:
    // A window of its own in a type no other control uses, so the widths it
    // measures are its own to count; the fixture deletes it.
    ListBoxFigureWidthsTest() : list(*new ListBox())
    {
        QFont font = list.font();
        font.setPixelSize(13);
        font.setStretch(97);
        list.setFont(font);
        list.resize(400, 139);
        list.SetColumns({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Start"), QStringLiteral("Most"),
                         QStringLiteral("Conc")},
                        {0}, {2, 3, 4});
    }
    // Rows whose three figures are drawn from the same few texts.
    QSet<QString> Fill(int rows, int different)
    {
        QSet<QString> figures;
        for (int row = 0; row < rows; ++row) {
            list.AddRow();
            list.SetCell(row, 0, QString::number(row));
            list.SetCell(row, 1, QStringLiteral("Drug %1").arg(row));
            for (int column = 2; column <= 4; ++column) {
                const QString figure = QStringLiteral("%1.0000").arg((row * (column * 3 + 1)) % different * 125);
                list.SetCell(row, column, figure);
                figures.insert(figure);
            }
        }
        return figures;
    }
    // The widths of the list's font, shared with the list.
    std::shared_ptr<TextWidthCache> Widths() const { return TextWidthCache::Shared(list.font()); }
    QSet<QString> Measures(const QSet<QString>& figures) const { return FigureMeasures(*Widths(), figures); }

    ListBox& list;
};

TEST_F(ListBoxFigureWidthsTest, EachDifferentFigureIsMeasuredOnceHoweverManyCellsAndRefillsShowIt)
{
    const std::shared_ptr<TextWidthCache> widths = Widths();
    ASSERT_EQ(widths->Measured(), 0) << "a type of the test's own";
    const QSet<QString> figures = Fill(3000, 37);
    ASSERT_EQ(figures.size(), 37);
    const qsizetype measures = Measures(figures).size();
    EXPECT_LE(measures, figures.size());
    EXPECT_EQ(widths->Measured(), measures) << "9,000 figure cells, 37 texts";

    // Emptied and filled again with the same rows: nothing measured again.
    list.DeleteAllRows();
    Fill(3000, 37);
    EXPECT_EQ(widths->Measured(), measures);

    // The widths found are the ones the font gives: every figure whole.
    const QFontMetricsF metrics(list.font());
    int widest = 0;
    for (const QString& figure : figures) widest = std::max(widest, int(std::ceil(metrics.horizontalAdvance(figure))));
    for (int column = 2; column <= 4; ++column) EXPECT_GT(list.ColumnNeed(column), widest) << column;
    list.show();
    QCoreApplication::processEvents();
    const QStringList faults = ListDrawing::Faults(list, {2, 3, 4});
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(ListBoxFigureWidthsTest, ANewFontMeasuresTheFiguresInIt)
{
    Fill(200, 10);
    QFont larger = list.font();
    larger.setPixelSize(17);
    list.setFont(larger);
    const std::shared_ptr<TextWidthCache> widths = Widths();
    ASSERT_EQ(widths->Measured(), 0);
    list.DeleteAllRows();
    const QSet<QString> figures = Fill(200, 10);
    EXPECT_EQ(widths->Measured(), Measures(figures).size()) << "measured in the new font, once each";
}

// Ten thousand rows whose figures all differ, as a library whose every dose
// differs: where the font draws each figure as wide as its shape (DejaVu
// Sans at the list's size does), only the few shapes are measured, and each
// figure's width is the one measuring it would give.
TEST_F(ListBoxFigureWidthsTest, TenThousandDifferentFiguresMeasureOnlyTheirShapes)
{
    QFont design = list.font();
    design.setStretch(QFont::Unstretched);
    design.setPixelSize(12);
    list.setFont(design);
    const std::shared_ptr<TextWidthCache> widths = Widths();
    ASSERT_EQ(widths->Measured(), 0) << "a type of the test's own";
    ASSERT_TRUE(widths->FiguresByShape(widths->DesignPixelSize())) << "DejaVu Sans: digits of one advance, no kerning";

    QSet<QString> figures;
    for (int row = 0; row < 10000; ++row) {
        list.AddRow();
        for (int column = 2; column <= 4; ++column) {
            const QString figure = QString::number(row * column) + QStringLiteral(".") + QString::number(1000 + row % 9000);
            list.SetCell(row, column, figure);
            figures.insert(figure);
        }
    }
    ASSERT_GT(figures.size(), 20000);
    EXPECT_EQ(widths->Measured(), Measures(figures).size()) << "30,000 figure cells";
    EXPECT_LE(widths->Measured(), 5);

    // Each figure as wide as measuring it gives, so every column fits its widest.
    const QFontMetricsF metrics(design);
    int widest = 0;
    for (const QString& figure : figures) {
        const int measured = int(std::ceil(metrics.horizontalAdvance(figure)));
        widest = std::max(widest, measured);
        ASSERT_EQ(widths->FigureWidth(figure, widths->DesignPixelSize()), measured) << figure.toStdString();
    }
    for (int column = 2; column <= 4; ++column) EXPECT_GT(list.ColumnNeed(column), widest) << column;
    // A text that is no plain figure is measured itself.
    const qint64 before = widths->Measured();
    EXPECT_EQ(widths->FigureWidth(QStringLiteral("INF"), widths->DesignPixelSize()),
              int(std::ceil(metrics.horizontalAdvance(QStringLiteral("INF")))));
    EXPECT_EQ(widths->Measured(), before + 1);
}

}  // namespace
