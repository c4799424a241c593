#include "library/LibraryFixture.h"
#include "widgets/ListBox.h"
#include "library/ListDrawing.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>

namespace {

// The library lists as a user sees them: every heading and every figure drawn
// whole in its column, in a list of a few rows and of many, where the
// scroll bar takes its part of the width.
class LibraryListsTest : public LibraryFixture {
protected:
    // Drugs whose figures are the widest and the smallest a drug's fields take.
    void AddDrugs(int count)
    {
        for (int i = 0; i < count; ++i)
            Execute(QStringLiteral("INSERT INTO Drugs (DrugID, Name, StartingDose, MaximumDose, MaximumConcentration) "
                                   "VALUES ('wide%1', 'Drug %1', 9999.9999, 9999.9999, 0.0005)")
                        .arg(i, 2, 10, QLatin1Char('0')));
    }
    void AddPumps(int count)
    {
        for (int i = 0; i < count; ++i)
            Execute(QStringLiteral("INSERT INTO Pumps (PumpID, Name, Manufacturer, ReservoirVolume, InfusionRate) "
                                   "VALUES ('wide%1', 'Pump %1', 'Maker', 9999, %2)")
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .arg(i % 2 ? QStringLiteral("9999.9999") : QStringLiteral("0.0005")));
    }
    // What is wrong in the list's top rows and in its last ones.
    static QStringList Faults(ListBox* list, const QList<int>& figures)
    {
        // The list lays its rows out, and shows or hides its scroll bar, when events run.
        QCoreApplication::processEvents();
        QStringList faults = ListDrawing::Faults(*list, figures);
        list->scrollToBottom();
        faults += ListDrawing::Faults(*list, figures);
        list->scrollToTop();
        return faults;
    }
    // The columns fill the width beside the scroll bar, no more, no less.
    static void ExpectColumnsFillTheRoom(ListBox* list)
    {
        EXPECT_EQ(ListDrawing::ShownWidth(*list), list->viewport()->width())
            << "scroll bar shown: " << list->verticalScrollBar()->isVisible();
    }
    static QStringList Headings(ListBox* list)
    {
        QStringList headings;
        for (int column = 0; column < list->columnCount(); ++column) headings.append(list->headerItem()->text(column));
        return headings;
    }
};

TEST_F(LibraryListsTest, TheDrugListShowsEveryHeadingAndFigureWholeWithFewRowsAndWithMany)
{
    const QList<int> figures {2, 3, 4};
    ManageDrugsWindow* w = ManageDrugsWindow::Instance();
    ListBox* list = w->DrugsListbox();
    EXPECT_TRUE(Faults(list, figures).isEmpty()) << Faults(list, figures).join(u'\n').toStdString();
    EXPECT_FALSE(list->verticalScrollBar()->isVisible()) << "the seven shipped drugs fit";
    ExpectColumnsFillTheRoom(list);
    Click(w->DonePushButton());

    AddDrugs(33);
    w = ManageDrugsWindow::Instance();
    list = w->DrugsListbox();
    ASSERT_EQ(list->ListCount(), 40);
    const QStringList faults = Faults(list, figures);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    ExpectColumnsFillTheRoom(list);
    EXPECT_EQ(list->Cell(39, 4), u"0.0005");
    EXPECT_EQ(Headings(list),
              QStringList({"DrugID", "Name", "Starting Dose (mg/day)", "Max Dose (mg/day)", "Max Conc (mg/ml)"}));

    // The list stretches with the window; the columns share the new width.
    const int before = list->columnWidth(4);
    w->resize(w->width() + 120, w->height() + 40);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Faults(list, figures).isEmpty()) << Faults(list, figures).join(u'\n').toStdString();
    ExpectColumnsFillTheRoom(list);
    EXPECT_EQ(list->columnWidth(4), before + 30);
}

TEST_F(LibraryListsTest, RowsDeletedUntilTheScrollBarGoesLeaveTheColumnsFillingTheList)
{
    AddDrugs(12);
    ManageDrugsWindow* w = ManageDrugsWindow::Instance();
    ListBox* list = w->DrugsListbox();
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());
    const int narrow = list->viewport()->width();
    while (list->ListCount() > 3) {
        ChooseRow(list, 0);
        w->DoDeleteRecord(true);
    }
    QCoreApplication::processEvents();
    ASSERT_FALSE(list->verticalScrollBar()->isVisible());
    EXPECT_GT(list->viewport()->width(), narrow);
    ExpectColumnsFillTheRoom(list);
    EXPECT_TRUE(Faults(list, {2, 3, 4}).isEmpty()) << Faults(list, {2, 3, 4}).join(u'\n').toStdString();
}

// A column the user resizes takes its room from the columns right of it and
// never runs past the list's edge; none is made narrower than its figures.
TEST_F(LibraryListsTest, AColumnTheUserResizesKeepsEveryFigureWhole)
{
    AddDrugs(33);
    ManageDrugsWindow* w = ManageDrugsWindow::Instance();
    ListBox* list = w->DrugsListbox();
    QCoreApplication::processEvents();
    const int name = list->columnWidth(1);

    list->header()->resizeSection(2, 260);
    EXPECT_EQ(list->columnWidth(1), name) << "the columns left of it stay";
    EXPECT_GT(list->columnWidth(2), name);
    EXPECT_LE(ListDrawing::ShownWidth(*list), list->viewport()->width());
    EXPECT_TRUE(Faults(list, {2, 3, 4}).isEmpty()) << Faults(list, {2, 3, 4}).join(u'\n').toStdString();

    list->header()->resizeSection(4, 5);
    EXPECT_GE(list->columnWidth(4), list->ColumnNeed(4));
    list->header()->resizeSection(1, 2);
    EXPECT_GE(list->columnWidth(1), list->ColumnNeed(1)) << "its heading's words stay readable";
    EXPECT_LE(ListDrawing::ShownWidth(*list), list->viewport()->width());
    EXPECT_TRUE(Faults(list, {2, 3, 4}).isEmpty()) << Faults(list, {2, 3, 4}).join(u'\n').toStdString();
}

TEST_F(LibraryListsTest, ThePumpListShowsEveryHeadingAndFigureWholeWithFewRowsAndWithMany)
{
    const QList<int> figures {3, 4};
    ManagePumpsWindow* w = ManagePumpsWindow::Instance();
    EXPECT_TRUE(Faults(w->PumpsListbox(), figures).isEmpty())
        << Faults(w->PumpsListbox(), figures).join(u'\n').toStdString();
    ExpectColumnsFillTheRoom(w->PumpsListbox());
    Click(w->DonePushButton());

    AddPumps(30);
    w = ManagePumpsWindow::Instance();
    ListBox* list = w->PumpsListbox();
    const QStringList faults = Faults(list, figures);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    ExpectColumnsFillTheRoom(list);
    EXPECT_EQ(Headings(list), QStringList({"PumpID", "Name", "Manufacturer", "Reservoir Volume", "Infusion Rate"}));
}

}  // namespace
