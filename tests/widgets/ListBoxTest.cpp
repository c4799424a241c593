/*
 * Drives a ListBox through its public calls and checks what it reports, stores and draws. Each
 * test starts with a new empty list of three columns, the first one hidden, and most then add rows
 * whose texts carry their number. A spy connected before the calls under test counts the signals
 * they raise. Tests that press keys or read pixels show the list and wait for its window first.
 */
#include "widgets/ListBox.h"
#include "support/AppFixture.h"

#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

class ListBoxTest : public AppFixture {
protected:
    // A window of its own: the fixture deletes every window at the end.
    ListBoxTest() : list(*new ListBox())
    {
        list.resize(400, 139);
        // The second argument names the columns to hide. A hidden column keeps its number, so the
        // shown ones stay 1 and 2.
        list.SetColumns({QStringLiteral("ID"), QStringLiteral("A"), QStringLiteral("B")}, {0});
    }
    // The texts count from 0 on each call, so they match the row numbers only when the list was
    // empty before. Column 2 stays unset.
    void Fill(int rows)
    {
        for (int i = 0; i < rows; ++i) {
            const int row = list.AddRow();
            list.SetCell(row, 0, QStringLiteral("id%1").arg(i));
            list.SetCell(row, 1, QStringLiteral("row %1").arg(i));
        }
    }
    ListBox& list;
};

TEST_F(ListBoxTest, ColumnsHiddenAndSharingTheWidth)
{
    EXPECT_TRUE(list.isColumnHidden(0));
    EXPECT_FALSE(list.isColumnHidden(1));
    EXPECT_EQ(list.columnWidth(1), list.columnWidth(2));
    // The two widths are equal, so twice one stands for both. The frame's two sides and 2 pixels
    // of rounding may be missing: with a frame of 1, the sum may differ from 400 by 4.
    EXPECT_NEAR(list.columnWidth(1) * 2, list.width(), 2 * list.frameWidth() + 2);
    EXPECT_EQ(list.headerItem()->text(2), u"B");
    EXPECT_EQ(list.header()->sectionResizeMode(1), QHeaderView::Interactive);
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(ListBoxTest, ChangeComesOncePerChangeOfTheSelectionAndNeverFromAddingRows)
{
    QSignalSpy changes(&list, &ListBox::Change);
    Fill(3);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.SelCount(), 0);

    list.SetListIndex(1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.Cell(1, 0), u"id1");
    list.SetListIndex(1);
    EXPECT_EQ(changes.count(), 1) << "selecting the selected row changes nothing";
    // Moving from row 1 to row 2 counts once, not once for the row left and again for the row
    // reached.
    list.SetListIndex(2);
    EXPECT_EQ(changes.count(), 2);
    list.AddRow();
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(list.ListIndex(), 2);
    list.SetListIndex(-1);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(list.ListIndex(), -1);
    list.SetListIndex(99);
    EXPECT_EQ(changes.count(), 3) << "no row there, no selection to lose";
}

TEST_F(ListBoxTest, EmptyingReportsExactlyOneChangeOnlyWhenARowWasSelected)
{
    QSignalSpy changes(&list, &ListBox::Change);
    Fill(3);
    list.DeleteAllRows();
    EXPECT_EQ(changes.count(), 0);

    Fill(3);
    list.SetListIndex(0);
    // Drops the change made by selecting row 0, so the count below belongs to the emptying alone.
    changes.clear();
    // Neither a row nor the -1 of no selection, so the check below also fails if the handler never
    // ran.
    int seenSelection = -2;
    QObject::connect(&list, &ListBox::Change, [&] { seenSelection = list.ListIndex(); });
    list.DeleteAllRows();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(seenSelection, -1) << "the handler sees the emptied list";
    EXPECT_EQ(list.ListCount(), 0);
}

// The keyboard starts from the row shown selected, and from above the first
// row while none is.
TEST_F(ListBoxTest, TheCurrentRowIsTheSelectedOne)
{
    Fill(5);
    list.show();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    // Setting the focus on a widget that has it does nothing, so it is dropped first to make the
    // list really take it.
    list.clearFocus();
    list.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list.hasFocus());
    EXPECT_FALSE(list.currentIndex().isValid()) << "taking the focus makes no row current";
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ListIndex(), 0);

    list.SetListIndex(2);
    EXPECT_EQ(list.currentIndex().row(), 2);
    EXPECT_FALSE(list.isColumnHidden(list.currentIndex().column())) << "the current cell is one that is shown";
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ListIndex(), 3);
    // Two steps up from row 3 reach row 1.
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.ListIndex(), 1);

    // Nothing selected by the program leaves nothing current either.
    list.SetListIndex(-1);
    EXPECT_FALSE(list.currentIndex().isValid());
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ListIndex(), 0);

    // A refill leaves none, also after the list lost and took the focus.
    list.DeleteAllRows();
    Fill(5);
    list.clearFocus();
    list.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ListIndex(), 0);
}

// Rows added together are aligned as their columns are given, drawn so; a
// cell given its own alignment afterwards keeps it.
TEST_F(ListBoxTest, RowsAddedTogetherAreAlignedAsTheirColumns)
{
    list.AddRows({{QStringLiteral("id0"), QStringLiteral("left"), QStringLiteral("12.5000")},
                  {QStringLiteral("id1"), QStringLiteral("left"), QStringLiteral("0.2500")}},
                 {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    for (int row = 0; row < 2; ++row) {
        QTreeWidgetItem* item = list.topLevelItem(row);
        // An item with no alignment stored answers 0, so left-aligned columns store nothing.
        EXPECT_EQ(item->textAlignment(1), 0) << "left is the view's own";
        EXPECT_EQ(Qt::Alignment(item->textAlignment(2)), Qt::AlignRight | Qt::AlignVCenter);
        // The figure's ink ends at the cell's right, not its left.
        const QRect cell = list.visualItemRect(item).intersected(
            QRect(list.columnViewportPosition(2), 0, list.columnWidth(2), list.viewport()->height()));
        const QImage drawn = list.viewport()->grab(cell).toImage();
        // Columns are scanned from left to right, so this ends at the last one holding a dark
        // pixel. It stays -1 if nothing was drawn, which fails the check too. In a cell 198 pixels
        // wide the ink must reach past 148.
        int right = -1;
        for (int x = 0; x < drawn.width(); ++x)
            for (int y = 0; y < drawn.height(); ++y)
                if (qGray(drawn.pixel(x, y)) < 128) right = x;
        EXPECT_GT(right, drawn.width() * 3 / 4) << "row " << row;
    }
    list.SetCellAlignment(1, 2, Qt::AlignLeft);
    EXPECT_EQ(Qt::Alignment(list.topLevelItem(1)->textAlignment(2)), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(Qt::Alignment(list.topLevelItem(0)->textAlignment(2)), Qt::AlignRight | Qt::AlignVCenter);

    // A cell given a new text shows it and is drawn anew; the same text
    // again changes nothing.
    QTreeWidgetItem* item = list.topLevelItem(1);
    const QRect row = list.visualItemRect(item);
    const QImage before = list.viewport()->grab(row).toImage();
    // Connected after the alignment change, so it counts changes of text only.
    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
    list.SetCell(1, 2, QStringLiteral("7.7500"));
    EXPECT_EQ(list.Cell(1, 2), u"7.7500");
    EXPECT_EQ(item->text(2), u"7.7500");
    EXPECT_EQ(item->data(2, Qt::EditRole).toString(), u"7.7500");
    EXPECT_EQ(list.Cell(1, 1), u"left") << "the row's other cells keep theirs";
    EXPECT_EQ(changed.count(), 1);
    list.SetCell(1, 2, QStringLiteral("7.7500"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NE(list.viewport()->grab(row).toImage(), before);
}

TEST_F(ListBoxTest, CellsAndAlignment)
{
    Fill(1);
    list.SetCellAlignment(0, 1, Qt::AlignRight);
    EXPECT_EQ(list.Cell(0, 1), u"row 0");
    // Row 5 is past the only row, and reading it gives an empty text.
    EXPECT_EQ(list.Cell(5, 1), QString());
    EXPECT_TRUE(Qt::Alignment(list.topLevelItem(0)->textAlignment(1)) & Qt::AlignRight);
}

}  // namespace
