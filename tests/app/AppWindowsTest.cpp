/*
 * Checks how a change told by a library window reaches the main window, and how the main window's
 * commands bring up the library windows. The popup tests write a row straight to the database,
 * check that the popups still show the old rows, then emit RecordsChanged and look again, so the
 * refill can only come from that signal. Instance() makes a window where there is none, while
 * Existing() only asks, and the tests rely on that difference.
 */
#include "app/App.h"
#include "widgets/PopupMenu.h"
#include "data/RecordHelpers.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"
#include "support/AppFixture.h"

#include <functional>

namespace {

// What the application wires between the windows it makes: the main
// window's library commands, and the refill of its popups when a library
// window tells of a change.
class AppWindowsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        InitDatabase();
    }
    static DatabaseHelperClass& Database() { return static_cast<RecordHelpers&>(app()).Database(); }
    // Writes behind every window's back.
    static void Execute(const QString& statement)
    {
        Database().SQLExecute(statement);
        // A failed ASSERT returns from this function only, before the commit; the calling test
        // runs on.
        ASSERT_FALSE(Database().GetDatabaseError()) << statement.toStdString();
        Database().TransactionCommit();
    }
    static QStringList Rows(PopupMenu* popup)
    {
        QStringList rows;
        for (int i = 0; i < popup->count(); ++i) rows.append(popup->itemText(i));
        return rows;
    }
};

TEST_F(AppWindowsTest, ADrugLibraryChangeRefillsEveryDrugPopupOfTheMainWindow)
{
    MainWindow* main = MainWindow::Instance();
    // Not the first row, so a refill that fell back to row 0 would show up as a changed text.
    main->DrugPopupMenu(0)->SetListIndex(1);
    const QString shown = main->DrugPopupMenu(0)->Text();
    Execute(QStringLiteral("INSERT INTO Drugs (DrugID, Name) VALUES ('added-drug', 'Ziconotide')"));
    ManageDrugsWindow* library = ManageDrugsWindow::Instance();
    // The library window was made after the insert, so this also shows that making it refills
    // nothing.
    EXPECT_FALSE(Rows(main->DrugPopupMenu(0)).contains(u"Ziconotide")) << "not before the library tells";

    emit library->RecordsChanged();
    for (int row = 0; row < 8; ++row) EXPECT_TRUE(Rows(main->DrugPopupMenu(row)).contains(u"Ziconotide")) << row;
    EXPECT_EQ(main->DrugPopupMenu(0)->Text(), shown) << "the row keeps its drug";
}

TEST_F(AppWindowsTest, APumpLibraryChangeRefillsThePumpPopupKeepingItsPump)
{
    MainWindow* main = MainWindow::Instance();
    main->PumpPopupMenu()->SetListIndex(2);
    const QString shown = main->PumpPopupMenu()->Text();
    const int pumps = main->PumpPopupMenu()->count();
    Execute(QStringLiteral("INSERT INTO Pumps (PumpID, DefaultPump, Name, Manufacturer, Model, ReservoirVolume, "
                           "InfusionRate) VALUES ('added-pump', 0, 'Added', 'Maker', 'Model 1', 20, 1.0)"));
    ManagePumpsWindow* library = ManagePumpsWindow::Instance();
    EXPECT_EQ(main->PumpPopupMenu()->count(), pumps) << "not before the library tells";

    emit library->RecordsChanged();
    EXPECT_EQ(main->PumpPopupMenu()->count(), pumps + 1);
    // A pump's row reads manufacturer, name, then model in parentheses.
    EXPECT_TRUE(Rows(main->PumpPopupMenu()).contains(u"Maker Added (Model 1)"));
    // Compared by text, as the added row may move the chosen pump to another index.
    EXPECT_EQ(main->PumpPopupMenu()->Text(), shown);
}

TEST_F(AppWindowsTest, ALibraryChangeWithoutAMainWindowMakesNone)
{
    ASSERT_EQ(MainWindow::Existing(), nullptr);
    // A handler that called MainWindow::Instance() to reach the popups would make the window here.
    emit ManageDrugsWindow::Instance()->RecordsChanged();
    emit ManagePumpsWindow::Instance()->RecordsChanged();
    EXPECT_EQ(MainWindow::Existing(), nullptr);
}

TEST_F(AppWindowsTest, TheMainWindowsManageCommandsShowTheLibraryWindows)
{
    struct Case {
        const char* name;
        void (MainWindow::*menu)();
        // The two Existing() functions return different types, so each is wrapped to give a
        // QWidget pointer.
        std::function<QWidget*()> existing;
    };
    const Case cases[] = {
        {"drugs", &MainWindow::DoMenuDrugManageAllDrugs, [] { return static_cast<QWidget*>(ManageDrugsWindow::Existing()); }},
        {"pumps", &MainWindow::DoMenuPumpManageAllPumps, [] { return static_cast<QWidget*>(ManagePumpsWindow::Existing()); }},
    };
    RunInEventLoop([&] {
        MainWindow* main = MainWindow::Instance();
        for (const Case& c : cases) {
            EXPECT_EQ(c.existing(), nullptr) << c.name;
            (main->*c.menu)();
            QWidget* shown = c.existing();
            // On failure this leaves the lambda, so the null pointer never reaches the isVisible()
            // call below.
            ASSERT_NE(shown, nullptr) << c.name;
            EXPECT_TRUE(shown->isVisible()) << c.name;
            (main->*c.menu)();
            EXPECT_EQ(c.existing(), shown) << c.name << ": the open one, not another";
        }
    });
}

}  // namespace
