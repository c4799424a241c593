/*
 * Checks the application's menus from two sides: their fixed content, read from a Menu built on
 * the spot, and their behaviour in the running program, where items must be enabled, routed and
 * reached by shortcut according to the window in front and the rows in the database. The behaviour
 * tests change the main window's public state or the tables, have App::EnableMenus(true) recompute
 * the items, and compare the names of those left enabled with an ordered list. Others send an item
 * name through Menu::Route or type its shortcut and look at what happened to a text field, a
 * window or the event loop's exit status.
 */
#include "app/App.h"
#include "widgets/Menu.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "support/AppFixture.h"
#include "support/ForeignLock.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

// One expected menu entry. A caption of "-" stands for a separator, whose text is then not
// compared.
struct ItemRow {
    const char* name;
    const char* caption;
    const char* shortcut;
};


// Compares by position, so an item in the wrong place fails even when its name, caption and
// shortcut are right. It returns void because ASSERT_EQ needs to leave by a plain return.
void ExpectItems(const QMenu* menu, std::initializer_list<ItemRow> expected)
{
    const QList<QAction*> items = menu->actions();
    // A wrong count leaves this helper but not the calling test: items.at() below stays in range,
    // and the remaining menus are still checked.
    ASSERT_EQ(items.size(), qsizetype(expected.size())) << menu->objectName().toStdString();
    qsizetype i = 0;
    for (const ItemRow& row : expected) {
        QAction* item = items.at(i++);
        EXPECT_EQ(item->objectName(), QString::fromLatin1(row.name));
        if (QString::fromLatin1(row.caption) == u"-") {
            EXPECT_TRUE(item->isSeparator()) << row.name;
        } else {
            EXPECT_EQ(item->text(), QString::fromLatin1(row.caption)) << row.name;
        }
        // Both sides are key sequences, so the keys are compared and not the spelling. Separators
        // are checked here as well.
        EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromLatin1(row.shortcut))) << row.name;
    }
}

TEST(MenuModel, FiveMenusWithEveryItemNameCaptionAndShortcut)
{
    Menu menu;
    QStringList titles, shown, names;
    for (QMenu* m : menu.Menus()) {
        titles.append(m->title());
        // Without an icon text of its own, a QAction derives one from its text with the mnemonic
        // mark removed: "&File" gives "File". This shows that the added letters leave the visible
        // captions as they were.
        shown.append(m->menuAction()->iconText());
        names.append(m->objectName());
    }
    // Each menu has its letter, so Alt and a letter reach a menu, not a popup.
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Drug", "&Pump", "&Help"}));
    EXPECT_EQ(shown, QStringList({"File", "Edit", "Drug", "Pump", "Help"})) << "the captions read the same";
    EXPECT_EQ(names, QStringList({"FileMenu", "EditMenu", "DrugMenu", "PumpMenu", "HelpMenu"}));

    ExpectItems(menu.Submenu("FileMenu"),
                {{"FileNew", "New...", "Ctrl+N"}, {"FileOpen", "Open...", "Ctrl+O"},
                 {"FileCloseWindow", "Close Window", "Ctrl+W"}, {"UntitledSeparator3", "-", ""},
                 {"FileSave", "Save", "Ctrl+S"}, {"FileSaveAs", "Save As...", "Ctrl+Shift+S"},
                 {"FileReverttoSaved", "Revert to Saved", ""}, {"UntitledSeparator7", "-", ""},
                 {"FileDelete", "Delete...", ""}, {"UntitledSeparator4", "-", ""}, {"FileImport", "Import...", ""},
                 {"FileExport", "Export...", ""}, {"UntitledSeparator6", "-", ""},
                 {"FilePageSetup", "Page Setup...", "Ctrl+Shift+P"}, {"FilePrintWindow", "Print Window...", ""},
                 {"FilePrintMedicationReport", "Print Medication Report...", "Ctrl+P"},
                 {"FilePrintDrugs", "Print Drugs...", ""}, {"FilePrintPumps", "Print Pumps...", ""},
                 {"UntitledSeparator8", "-", ""}, {"FileDebug", "Debug", ""}, {"FileQuit", "&Quit", "Ctrl+Q"}});
    ExpectItems(menu.Submenu("FileDebug"),
                {{"FileDebugCreateaTestDatabase", "Create a Test Database", ""},
                 {"FileDebugJSONParsingWindow", "JSON Parsing Window", ""},
                 {"FileDebugSQLUtilityWindow", "SQL Utility Window", ""},
                 {"FileDebugBackupDatabase", "Backup Database", ""}});
    ExpectItems(menu.Submenu("EditMenu"),
                {{"EditUndo", "&Undo", "Ctrl+Z"}, {"UntitledSeparator10", "-", ""}, {"EditCut", "Cu&t", "Ctrl+X"},
                 {"EditCopy", "&Copy", "Ctrl+C"}, {"EditPaste", "&Paste", "Ctrl+V"}, {"EditClear", "&Delete", ""},
                 {"UntitledSeparator9", "-", ""}, {"EditSelectAll", "Select &All", "Ctrl+A"},
                 {"UntitledSeparator", "-", ""}, {"AboutItem", "About...", ""},
                 {"EditPreferences", "Preferences...", ""}});
    ExpectItems(menu.Submenu("DrugMenu"), {{"DrugImport", "Import...", ""}, {"DrugExport", "Export...", ""},
                                           {"UntitledSeparator2", "-", ""},
                                           {"DrugManageAllDrugs", "Manage All Drugs...", ""}});
    ExpectItems(menu.Submenu("PumpMenu"), {{"PumpImport", "Import...", ""}, {"PumpExport", "Export...", ""},
                                           {"UntitledSeparator11", "-", ""},
                                           {"PumpManageAllPumps", "Manage All Pumps...", ""}});
    ExpectItems(menu.Submenu("HelpMenu"),
                {{"HelpCheckforUpdate", "Check for Update...", ""}, {"UntitledSeparator1", "-", ""},
                 {"HelpSubmitaProblemReport", "Submit a Problem Report...", ""},
                 {"HelpSubmitaFeatureRequest", "Submit a Feature Request...", ""},
                 {"HelpSubmitaComment", "Submit a Comment...", ""}, {"UntitledSeparator0", "-", ""},
                 {"HelpUsersManual", "Users Manual", ""},
                 {"HelpEndUserLicenseAgreement", "End User License Agreement", ""}, {"HelpWebSite", "Web Site", ""}});
    // Qt uses these roles to move items into the application menu on macOS, so they are pinned for
    // the three items that belong there.
    EXPECT_EQ(menu.Item("AboutItem")->menuRole(), QAction::AboutRole);
    EXPECT_EQ(menu.Item("EditPreferences")->menuRole(), QAction::PreferencesRole);
    EXPECT_EQ(menu.Item("FileQuit")->menuRole(), QAction::QuitRole);
    // Both items read "Import...", so a lookup by caption could mix them up. The object name has
    // to tell them apart.
    EXPECT_NE(menu.Item("DrugImport"), menu.Item("FileImport"));
    EXPECT_EQ(menu.Item("NoSuchItem"), nullptr);
}

// The full menu ends with Print Pumps..., a separator, Debug and Quit. Taking Debug out must leave
// that separator in front of Quit, neither dropped nor doubled.
TEST(MenuModel, WithoutTheDebugItemTheFileMenuEndsWithASeparatorAndQuit)
{
    Menu menu;
    menu.RemoveItem("FileDebug");
    const QList<QAction*> items = menu.Submenu("FileMenu")->actions();
    // Guards the index size() - 3 below, which would be negative in a shorter menu.
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.at(items.size() - 3)->text(), u"Print Pumps...");
    EXPECT_TRUE(items.at(items.size() - 2)->isSeparator());
    EXPECT_EQ(items.last()->text(), u"&Quit");
    EXPECT_EQ(menu.Item("FileDebug"), nullptr);
    // Removing a submenu's item must also take the entries inside it out of the lookup by name.
    EXPECT_EQ(menu.Item("FileDebugBackupDatabase"), nullptr);
}

// Adds to the application fixture what the tests below share: a main window in front, a drug
// chosen in row 0, and the names of the enabled items in a fixed order.
class MenuTest : public AppFixture {
protected:
    // The enabling depends on which window is active, so this waits until the main window really
    // is. A failed wait is reported but the window is still returned, since ASSERT cannot be used
    // in a function that returns a value.
    MainWindow* ShowMain()
    {
        MainWindow* main = MainWindow::Instance();
        main->show();
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main));
        return main;
    }
    static void ChooseDrug(MainWindow* main, const char* name)
    {
        PopupMenu* popup = main->DrugPopupMenu(0);
        // A combo box that is not editable ignores setCurrentText for a text it does not list, so
        // a missing name is added first. findText minds letter case by default, so a name
        // differing only in case gets an entry of its own.
        if (popup->findText(QString::fromLatin1(name)) < 0) popup->addItem(QString::fromLatin1(name));
        popup->setCurrentText(QString::fromLatin1(name));
    }
    // Keeps the order of the arguments, so an expected list must name the items in that same order
    // to compare equal.
    static QStringList Enabled(std::initializer_list<QAction*> items)
    {
        QStringList names;
        for (QAction* item : items) if (item->isEnabled()) names.append(item->objectName());
        return names;
    }
    // Close Window is left out because it follows the window in front, whatever that is; the tests
    // check it separately.
    static QStringList EnabledFileDrugPump()
    {
        return Enabled({FileNew(), FileOpen(), FileSave(), FileSaveAs(), FileReverttoSaved(), FileDelete(),
                        FileImport(), FileExport(), FilePageSetup(), FilePrintWindow(), FilePrintMedicationReport(),
                        FilePrintDrugs(), FilePrintPumps(), DrugImport(), DrugExport(), DrugManageAllDrugs(),
                        PumpImport(), PumpExport(), PumpManageAllPumps()});
    }
};

// The steps build on one another: each changes part of the main window's state and leaves the rest
// as the step before had it, so their order matters.
TEST_F(MenuTest, EnablingFollowsTheMainWindowsState)
{
    InitDatabase();
    MainWindow* main = ShowMain();
    // With the shipped drugs and pumps; no combination is stored.
    const QStringList always = {"FileImport", "FilePageSetup", "FilePrintDrugs", "FilePrintPumps", "DrugImport",
                                "DrugExport", "DrugManageAllDrugs", "PumpImport", "PumpExport", "PumpManageAllPumps"};

    // A new, never-saved combination without a drug and without changes.
    app().EnableMenus(true);
    EXPECT_EQ(EnabledFileDrugPump(), always);
    EXPECT_TRUE(FileCloseWindow()->isEnabled());

    // In a never-saved combination Save follows Save As: a drug in row 0 is
    // enough, changed or not.
    ChooseDrug(main, "Morphine");
    EXPECT_TRUE(main->CurrentMedicationCombinationChanged) << "choosing a drug is a change";
    // Choosing the drug has just set this flag. Clearing it shows that the drug alone is enough
    // for Save.
    main->CurrentMedicationCombinationChanged = false;
    app().EnableMenus(true);
    EXPECT_TRUE(FileSave()->isEnabled());
    EXPECT_TRUE(FileSaveAs()->isEnabled());
    EXPECT_FALSE(FileNew()->isEnabled());

    // A saved combination just opened, unchanged.
    main->CurrentMedicationCombinationID = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    // An empty record will do: what counts for Revert here is that there is one. Further down it
    // is taken away while the identifier and the changed flag stay, and Revert goes off.
    main->CurrentMedicationCombinationDictionary = std::make_shared<RecordDictionary>();
    main->CurrentMedicationCombinationGroupBox()->show();
    app().EnableMenus(true);
    EXPECT_FALSE(FileSave()->isEnabled());
    EXPECT_FALSE(FileReverttoSaved()->isEnabled());
    EXPECT_TRUE(FileNew()->isEnabled());
    EXPECT_TRUE(FilePrintWindow()->isEnabled());
    EXPECT_TRUE(FilePrintMedicationReport()->isEnabled());

    // The same after an edit.
    main->CurrentMedicationCombinationChanged = true;
    app().EnableMenus(true);
    EXPECT_TRUE(FileSave()->isEnabled());
    EXPECT_TRUE(FileReverttoSaved()->isEnabled());

    // An identifier without a record: Revert stays off.
    main->CurrentMedicationCombinationDictionary.reset();
    app().EnableMenus(true);
    EXPECT_FALSE(FileReverttoSaved()->isEnabled());

    // Letter case does not make a drug of the placeholder.
    ChooseDrug(main, "<select drug>");
    // The lower-case text was added as an entry of its own, so the popup now holds something other
    // than the placeholder's exact spelling. Save As must still take it for no drug.
    app().EnableMenus(true);
    EXPECT_FALSE(FileSaveAs()->isEnabled());

    // With no window open, nothing of the File, Drug and Pump menus is offered.
    main->hide();
    app().EnableMenus(true);
    // Even the ten items of the first step go off, although the database is still open and its
    // tables have rows.
    EXPECT_EQ(EnabledFileDrugPump(), QStringList());
}

TEST_F(MenuTest, ItemsThatNeedRowsFollowTheTableCounts)
{
    InitDatabase();
    ShowMain();
    // The lambda captures nothing, so it goes through App::Instance() instead of the fixture's
    // app(); Enabled is static and needs no object.
    auto enabled = [] {
        App::Instance().EnableMenus(true);
        return Enabled({FileOpen(), FileDelete(), FileExport(), DrugExport(), PumpExport()});
    };
    // The shipped drugs and pumps, no combination yet.
    EXPECT_EQ(enabled(), QStringList({"DrugExport", "PumpExport"}));

    DatabaseHelperClass& db = *app().DatabaseHelper();
    DatabaseRecord combination;
    combination.Column(QStringLiteral("MedicationCombinationID"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    combination.Column(QStringLiteral("Name"), QStringLiteral("Test"));
    db.InsertRecord(QStringLiteral("MedicationCombinations"), combination);
    // The combination came in through InsertRecord, the pumps go by plain SQL. The counts behind
    // the menus must follow both: the three File items come on, PumpExport goes off and DrugExport
    // stays.
    db.SQLExecute(QStringLiteral("delete from Pumps"));
    db.TransactionCommit();
    EXPECT_EQ(enabled(), QStringList({"FileOpen", "FileDelete", "FileExport", "DrugExport"}));

    // A count that cannot be read enables nothing.
    db.CloseDatabase();
    EXPECT_EQ(enabled(), QStringList());
    // Import needs no rows, so the unreadable counts do not touch it.
    EXPECT_TRUE(DrugImport()->isEnabled());
}

// An empty library switches off only its own Export; its Import, its
// management window and the printed lists stay on.
TEST_F(MenuTest, AnEmptyLibraryTableSwitchesOffOnlyItsExport)
{
    InitDatabase();
    ShowMain();
    struct Case {
        const char* emptied;  // emptied before this step; an earlier one stays empty
        QStringList enabled;
    } cases[] = {
        {nullptr,
         {"FileImport", "FilePageSetup", "FilePrintDrugs", "FilePrintPumps", "DrugImport", "DrugExport",
          "DrugManageAllDrugs", "PumpImport", "PumpExport", "PumpManageAllPumps"}},
        {"Drugs",
         {"FileImport", "FilePageSetup", "FilePrintDrugs", "FilePrintPumps", "DrugImport", "DrugManageAllDrugs",
          "PumpImport", "PumpExport", "PumpManageAllPumps"}},
        {"Pumps",
         {"FileImport", "FilePageSetup", "FilePrintDrugs", "FilePrintPumps", "DrugImport", "DrugManageAllDrugs",
          "PumpImport", "PumpManageAllPumps"}},
    };
    DatabaseHelperClass& db = *app().DatabaseHelper();
    for (const Case& c : cases) {
        // The first case has a null table name, which cannot be streamed as text, so the trace
        // gets a wording of its own.
        SCOPED_TRACE(c.emptied ? c.emptied : "shipped rows");
        if (c.emptied) {
            const QString table = QString::fromLatin1(c.emptied);
            db.SQLExecute(QStringLiteral("delete from ") + table);
            db.TransactionCommit();
            // Makes sure the table really is empty before the menus are judged by it.
            ASSERT_EQ(db.GetRecordCount(table), 0);
        }
        app().EnableMenus(true);
        EXPECT_EQ(EnabledFileDrugPump(), c.enabled);
    }
}

// The main window has a drug and an unsaved change, so in front it would offer Save and Save As.
// That they are off is therefore due to the other window alone.
TEST_F(MenuTest, AnotherWindowInFrontSwitchesTheCalculatorItemsOff)
{
    InitDatabase();
    MainWindow* main = ShowMain();
    main->CurrentMedicationCombinationChanged = true;
    ChooseDrug(main, "Morphine");

    QWidget library;  // a window with a close box and no Close Window handler
    library.show();
    library.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&library));
    app().EnableMenus(true);
    EXPECT_TRUE(EnabledFileDrugPump().isEmpty());
    EXPECT_TRUE(FileCloseWindow()->isEnabled());
    // Choosing Close Window there runs nothing.
    EXPECT_FALSE(Menu::Instance().Route("FileCloseWindow"));
    EXPECT_TRUE(library.isVisible());

    QDialog noCloseBox;
    // CustomizeWindowHint turns off the default title bar buttons and WindowTitleHint brings back
    // the title alone, which leaves a dialog without a close box.
    noCloseBox.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    noCloseBox.show();
    noCloseBox.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&noCloseBox));
    app().EnableMenus(true);
    EXPECT_FALSE(FileCloseWindow()->isEnabled());
}

// An item's enabled flag dates from the last time the menus were worked out and may be stale. The
// test sets it wrong in both directions and expects the key press to decide by the present state.
TEST_F(MenuTest, AShortcutActsExactlyWhenItsItemWouldBeEnabled)
{
    InitDatabase();
    MainWindow* main = ShowMain();
    int saves = 0;
    // Counts the calls in place of a real save and returns true each time. It refers to a local
    // variable, so it is good only while this test runs.
    Menu::Instance().BindForWindow(main, "FileSave", [&saves] { return ++saves > 0; });

    // Left enabled by an earlier look at the menu, but there is no drug now.
    FileSave()->setEnabled(true);
    QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 0);

    // Disabled by an earlier look, but a drug has been chosen since.
    ChooseDrug(main, "Morphine");
    FileSave()->setEnabled(false);
    QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);
}

// Another program holds the database: the enabling, which runs once for a
// key however many parents the key passes, reads the counts it keeps and no
// table, so it waits for nothing.
TEST_F(MenuTest, TheEnablingRunsOncePerKeyOrMenuAndReadsNoTable)
{
    InitDatabase();
    MainWindow* main = ShowMain();
    DatabaseHelperClass& db = *app().DatabaseHelper();
    db.Waits().SetMilliseconds(200);
    ForeignLock other;
    // With the database locked exclusively by another connection, reading a table would have to
    // wait. Waiting time still at 0 afterwards shows that no read was tried.
    ASSERT_TRUE(other.Take(db.DatabaseFilePath(), "BEGIN EXCLUSIVE"));
    // Each run switches Import off, then on again.
    int runs = 0;
    // Serves as the connection's context object: its destruction at the end of the test
    // disconnects the lambda. Being declared after runs, it goes first, so the lambda cannot write
    // to a counter that is gone.
    const QObject counting;  // the menu outlives the test
    // One run sends the signal twice, off and on, and only the off is counted: one run gives 1,
    // two runs give 2.
    QObject::connect(FileImport(), &QAction::enabledChanged, &counting, [&runs](bool enabled) { runs += enabled ? 0 : 1; });

    QLineEdit* dose = main->DesiredDoseTextField(0);
    dose->setFocus();
    QTest::keyClick(dose, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(db.Waits().Spent().count(), 0);
    // Shows that the kept counts were really used: no wait would also be seen if the items had
    // simply been switched off.
    EXPECT_EQ(Enabled({FileOpen(), DrugExport(), PumpExport()}), QStringList({"DrugExport", "PumpExport"}));

    for (QMenu* menu : Menu::Instance().Menus()) {
        SCOPED_TRACE(menu->objectName().toStdString());
        runs = 0;
        // popup() returns at once, unlike exec(), so the menu can be hidden again without a user.
        menu->popup(main->mapToGlobal(QPoint(10, 10)));
        menu->hide();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(db.Waits().Spent().count(), 0);
        EXPECT_TRUE(DrugExport()->isEnabled());
    }
}

// Uses a plain window with one field and no database, since the Edit items go by the keyboard
// focus and not by the main window. Each step works on what the one before left.
TEST_F(MenuTest, EditItemsActOnTheFocusedTextField)
{
    QWidget window;
    auto* field = new QLineEdit(QStringLiteral("dose"), &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    ASSERT_TRUE(Menu::Instance().Route("EditSelectAll"));
    EXPECT_EQ(field->selectedText(), u"dose");
    Menu::Instance().Route("EditClear");
    EXPECT_EQ(field->text(), u"");
    // The text comes back only if Delete removed it as an undoable edit; setText would have
    // dropped the field's undo history.
    Menu::Instance().Route("EditUndo");
    EXPECT_EQ(field->text(), u"dose");
}

TEST_F(MenuTest, EditDeleteWithoutASelectionDeletesNothing)
{
    QWidget window;
    auto* field = new QLineEdit(QStringLiteral("10"), &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // A new field has its cursor at the end, where a forward delete finds nothing and the test
    // would prove nothing. At 0, deleting without a selection would turn "10" into "0".
    field->setCursorPosition(0);
    Menu::Instance().Route("EditClear");
    EXPECT_EQ(field->text(), u"10");
}

TEST_F(MenuTest, EditItemsLeaveAComputedFieldAlone)
{
    InitDatabase();
    MainWindow* main = ShowMain();
    ChooseDrug(main, "Morphine");
    QLineEdit* fields[] = {main->RateTextField(), main->RefillIntervalWithPTM(), main->RefillIntervalWithoutPTM(),
                           main->ActualDailyDoseTextField(0)};
    for (QLineEdit* field : fields) {
        const QString shown = field->text();
        // Set again for each field, because the copy at the end of the previous round replaced it
        // with that field's text.
        QApplication::clipboard()->setText(QStringLiteral("999"));
        field->setFocus();
        // With all the text selected, a paste that got through would leave "999", and a cut or
        // delete would leave nothing, so either would show.
        field->selectAll();
        for (const char* item : {"EditPaste", "EditCut", "EditClear", "EditUndo"}) {
            Menu::Instance().Route(item);
            EXPECT_EQ(field->text(), shown) << item << " " << field->objectName().toStdString();
        }
        // The shortcut reaches the same item.
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), shown) << field->objectName().toStdString();
        // Copying a result out is still allowed.
        Menu::Instance().Route("EditCopy");
        // Relies on the selection having outlasted the four items and the shortcut. The field must
        // show some text, as copying an empty selection leaves the clipboard alone.
        EXPECT_EQ(QApplication::clipboard()->text(), shown);
    }
}

// Nothing was changed in the window, so no answer is prepared for a question about unsaved
// changes.
TEST_F(MenuTest, QuitClosesTheMainWindowAndEndsTheProgram)
{
    InitDatabase();
    const int status = RunInEventLoop([&] {
        ShowMain();
        Menu::Instance().Route("FileQuit");
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(app().ShuttingDown());
}

TEST_F(MenuTest, QuitAsksAboutUnsavedChangesAndNoGoesOn)
{
    InitDatabase();
    // The answer has to be ready beforehand, because the question comes up while Route is still
    // running.
    responder->ThenPress(QStringLiteral("Cancel"));
    const int status = RunInEventLoop([&] {
        MainWindow* main = ShowMain();
        ChooseDrug(main, "Morphine");
        ASSERT_TRUE(main->CurrentMedicationCombinationChanged);
        Menu::Instance().Route("FileQuit");
        EXPECT_TRUE(main->isVisible());
    });
    EXPECT_EQ(status, 99) << "the program goes on";
    EXPECT_FALSE(app().ShuttingDown());
    // The whole list is compared, so a question asked twice would fail too.
    EXPECT_EQ(responder->SeenMessages(),
              QStringList{QStringLiteral("Medication combination in this window was changed.  Close window anyway?")});

    // The window is still open with its change unsaved, so the second Quit asks again; this time
    // the answer lets it end the program.
    responder->ThenPress(QStringLiteral("OK"));
    EXPECT_EQ(RunInEventLoop([&] { Menu::Instance().Route("FileQuit"); }), 0);
}

// Uses the shortcut instead of Route, so the key, the item and the window's handler are tested
// together. Exit status 0 shows that closing the main window also ends the event loop.
TEST_F(MenuTest, CloseWindowClosesTheMainWindowThroughItsOwnHandler)
{
    InitDatabase();
    const int status = RunInEventLoop([&] {
        MainWindow* main = ShowMain();
        EXPECT_TRUE(Menu::Instance().HasWindowHandler(main, "FileCloseWindow"));
        QTest::keyClick(main, Qt::Key_W, Qt::ControlModifier);
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
