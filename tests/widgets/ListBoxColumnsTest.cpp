/*
 * Gives a list headings and cells, lets Qt handle the pending events, then checks the column
 * widths together with a picture of what the list painted. The fixture fixes the type at 10 pixels
 * and the list at 300 wide, so that long headings and figures outgrow their columns. Headings are
 * looked up in the picture by title, and the tests also expect the list of drawing faults to be
 * empty.
 */
#include "widgets/ListBox.h"
#include "library/ListDrawing.h"
#include "support/AppFixture.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>

namespace {

// A list's headings and figures are drawn whole whatever the width of their
// columns: a heading breaks between its words or, where one word alone is
// too wide, takes a smaller type; a column of figures is as wide as its
// widest figure.
class ListBoxColumnsTest : public AppFixture {
protected:
    // A window of its own, in the libraries' type: the fixture deletes it.
    ListBoxColumnsTest() : list(*new ListBox())
    {
        QFont font = list.font();
        font.setPixelSize(10);
        list.setFont(font);
        list.resize(300, 139);
    }
    void Show()
    {
        list.show();
        QCoreApplication::processEvents();
    }
    // Paints the list afresh and compares titles with line breaks read as spaces, so a heading is
    // found however it was broken; null if none matches. The pointer leads into picture, which the
    // next call replaces, so finish with one heading before asking for another.
    const ListDrawing::Heading* Drawn(const QString& title)
    {
        picture = ListDrawing::Paint(list);
        for (const ListDrawing::Heading& heading : picture.Headings) {
            if (QString(heading.Text).replace(u'\n', u' ') == title) return &heading;
        }
        return nullptr;
    }
    QStringList Faults(const QList<int>& figures = {}) { return ListDrawing::Faults(list, figures); }
    ListBox& list;
    ListDrawing::Picture picture;
};

TEST_F(ListBoxColumnsTest, AHeadingWiderThanItsColumnBreaksBetweenWordsOntoATallerRow)
{
    list.SetColumns({QStringLiteral("ID"), QStringLiteral("A"), QStringLiteral("B")}, {0});
    Show();
    // The height while every heading is short, against which the taller row is measured below.
    const int oneLine = list.header()->height();

    list.SetColumns({QStringLiteral("ID"), QStringLiteral("Starting Dose (mg/day)"), QStringLiteral("B"),
                     QStringLiteral("C")}, {0});
    QCoreApplication::processEvents();
    ASSERT_LT(list.columnWidth(1), QFontMetrics(list.font()).horizontalAdvance(QStringLiteral("Starting Dose (mg/day)")))
        << "the heading is wider than its column";
    const ListDrawing::Heading* heading = Drawn(QStringLiteral("Starting Dose (mg/day)"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->Text, u"Starting Dose\n(mg/day)") << "the unit stays whole on its line";
    EXPECT_EQ(QFontInfo(heading->Font).pixelSize(), 10);
    EXPECT_GE(list.header()->height(), oneLine + QFontMetrics(list.font()).lineSpacing());
    // The break belongs to the drawing alone; the item keeps its title unbroken.
    EXPECT_EQ(list.headerItem()->text(1), u"Starting Dose (mg/day)");
    EXPECT_TRUE(Faults().isEmpty()) << Faults().join(u'\n').toStdString();

    // Short headings keep one line.
    const ListDrawing::Heading* shortOne = Drawn(QStringLiteral("B"));
    ASSERT_NE(shortOne, nullptr);
    EXPECT_EQ(shortOne->Text, u"B");
}

TEST_F(ListBoxColumnsTest, AWordWiderThanItsColumnIsDrawnSmallerButNeverBelowSevenPixels)
{
    list.SetColumns({QStringLiteral("ID"), QStringLiteral("Manufacturer"), QStringLiteral("B")}, {0});
    Show();
    // Three pixels is too little for the word at any legible size, so the width the column ends up
    // with is the list's own lower limit.
    list.header()->resizeSection(1, 3);
    EXPECT_EQ(list.columnWidth(1), list.ColumnNeed(1)) << "no narrower than its word at the smallest type";
    const ListDrawing::Heading* heading = Drawn(QStringLiteral("Manufacturer"));
    ASSERT_NE(heading, nullptr);
    EXPECT_LT(QFontInfo(heading->Font).pixelSize(), 10);
    EXPECT_GE(QFontInfo(heading->Font).pixelSize(), 7);
    EXPECT_TRUE(Faults().isEmpty()) << Faults().join(u'\n').toStdString();

    // Given room again, it takes its own type.
    list.header()->resizeSection(1, 120);
    heading = Drawn(QStringLiteral("Manufacturer"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(QFontInfo(heading->Font).pixelSize(), 10);
}

TEST_F(ListBoxColumnsTest, AFigureWiderThanAnEqualShareGetsItsWidthAndTheOthersShareTheRest)
{
    // The last argument marks column 1 as figures; columns 2 and 3 hold text and give way to it.
    list.SetColumns({QStringLiteral("ID"), QStringLiteral("Figure"), QStringLiteral("B"), QStringLiteral("C")}, {0}, {1});
    Show();
    // With no rows yet nothing needs extra room, so this is the equal share that the figure must
    // outgrow.
    const int share = list.columnWidth(2);
    EXPECT_EQ(list.columnWidth(1), share);
    const int row = list.AddRow();
    list.SetCell(row, 0, QStringLiteral("id"));
    list.SetCell(row, 1, QStringLiteral("123456789012345678.0000"));
    // A long text must not widen its column as a figure does; column 3 stays empty and should
    // still come out as wide as this one.
    list.SetCell(row, 2, QStringLiteral("a name far wider than the room of its column"));
    QCoreApplication::processEvents();
    EXPECT_GT(list.columnWidth(1), share);
    EXPECT_EQ(list.columnWidth(1), list.ColumnNeed(1));
    // One pixel of tolerance covers an odd remainder: 101 pixels split into 50 and 51.
    EXPECT_NEAR(list.columnWidth(2), list.columnWidth(3), 1) << "the columns of text share what is left";
    // The room the figure gains comes out of the text columns, so the columns still fill the
    // viewport exactly.
    EXPECT_EQ(ListDrawing::ShownWidth(list), list.viewport()->width());
    EXPECT_TRUE(Faults({1}).isEmpty()) << Faults({1}).join(u'\n').toStdString();

    // Emptied and filled with narrow figures, the columns keep the room they had.
    const int wide = list.columnWidth(1);
    list.DeleteAllRows();
    list.SetCell(list.AddRow(), 1, QStringLiteral("1.0000"));
    EXPECT_EQ(list.columnWidth(1), wide);
}

}  // namespace
