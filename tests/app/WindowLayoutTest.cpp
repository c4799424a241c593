/*
 * Opens the program's windows one after another and fails when a text is cut off or a control
 * overlaps a sibling. The first fixture starts each test on a fresh setup and holds the shared
 * checks; the second extends it to walk the library windows through browsing, selecting and
 * editing. Windows that stay open are fetched after the call that opens them and measured
 * directly. Dialogs are measured from inside a handler, which must be queued on the responder
 * before the request runs in the event loop, and which also closes the dialog.
 */
#include "app/App.h"
#include "app/PreferencesWindow.h"
#include "calculator/MainWindow.h"
#include "devtools/DictionaryListWindow.h"
#include "devtools/JSONParsingWindow.h"
#include "devtools/SQLToolstWindow.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/HTMLViewerWindow.h"
#include "dialogs/LargeMessageWindow.h"
#include "dialogs/WindowRegistry.h"
#include "widgets/ListBox.h"
#include "library/ListDrawing.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"
#include "base/RecordsByID.h"
#include "server/EULAWindow.h"
#include "data/ReferenceHelperClass.h"
#include "server/RuntimeExceptionWindow.h"
#include "server/SendUserMessageWindow.h"
#include "support/DatabaseFixture.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <functional>
#include <stdexcept>

namespace {

// The checks here use EXPECT, so one cut caption is reported and the remaining windows of the same
// test are still measured.
class WindowLayoutTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        OpenFresh();
    }
    // The group boxes' titles, which LayoutCheck does not read, lie inside
    // their boxes; the number of boxes looked at.
    static int ExpectTitlesWhole(const QWidget& window)
    {
        // The search is recursive, so boxes nested inside other boxes are included.
        const QList<QGroupBox*> boxes = window.findChildren<QGroupBox*>();
        for (const QGroupBox* box : boxes) {
            // QGroupBox keeps its own option set-up protected, so the option is filled by hand
            // with what the style needs to place the title: font and state from the box, its text,
            // its parts and its alignment.
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            option.textAlignment = box->alignment();
            // The style answers in the box's own coordinates, the same ones rect() uses, so the
            // two rectangles compare directly.
            const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            EXPECT_TRUE(box->rect().contains(title)) << box->title().toStdString();
        }
        // The count lets a caller prove that there was something to check; a window without boxes
        // would otherwise pass silently.
        return int(boxes.size());
    }
    static void ExpectWhole(const QWidget& window)
    {
        // The same check serves many windows, so each failure message starts with the window's
        // title and then gives one fault per line.
        const QString title = window.windowTitle() + QStringLiteral(":\n");
        const QStringList cut = LayoutCheck::CutTexts(window);
        EXPECT_TRUE(cut.isEmpty()) << (title + cut.join(u'\n')).toStdString();
        const QStringList overlaps = LayoutCheck::OverlappingSiblings(window);
        EXPECT_TRUE(overlaps.isEmpty()) << (title + overlaps.join(u'\n')).toStdString();
    }
};

TEST_F(WindowLayoutTest, TheFeedbackFormsShowEveryCaptionAndRowWhole)
{
    for (const char* mode : {"Feature Request", "Problem Report", "Comment"}) {
        SendUserMessageWindow* form = SendUserMessageWindow::Open(QString::fromLatin1(mode));
        // ASSERT because the form is dereferenced next; a mode that yields no form ends the test
        // here and names that mode.
        ASSERT_NE(form, nullptr) << mode;
        ExpectWhole(*form);
        form->close();
    }
}

TEST_F(WindowLayoutTest, TheSQLUtilityShowsEveryCaptionWhole)
{
    app().FileDebugOpenSQLUtilityWindow();
    const QList<SQLToolstWindow*> windows = OpenWindows<SQLToolstWindow>();
    // The size is asserted first, since first() on an empty list is not allowed. The same guard
    // stands before the other first() calls below.
    ASSERT_EQ(windows.size(), 1);
    ExpectWhole(*windows.first());
}

TEST_F(WindowLayoutTest, EveryQuestionAndMessageWindowShowsItsCaptionsWhole)
{
    // Three records, ID1 to ID3, give the pick-by-name window rows to lay out.
    auto choices = std::make_shared<RecordsByID>();
    for (int i = 1; i <= 3; ++i) {
        auto record = std::make_shared<RecordDictionary>();
        record->SetValue(QStringLiteral("Name"), QStringLiteral("Combination %1").arg(i));
        record->SetValue(QStringLiteral("Info"), QStringLiteral("Info %1").arg(i));
        choices->Insert(QStringLiteral("ID%1").arg(i), record);
    }
    const QString message = QStringLiteral("Medication combination in this window was changed.  Close anyway?");
    // Each entry pairs a name for the failure trace with a call that brings up one window. The
    // lambdas capture by reference, so they may run only while message and choices are alive, and
    // the answers they return are dropped.
    const std::pair<const char*, std::function<void()>> requests[] = {
        {"modal message", [&] { app().ShowModalMessage(message); }},
        {"message sheet", [&] { app().ShowSheetMessage(message); }},
        {"confirmation", [&] { app().GetAcceptCancelSheetMessage(message); }},
        {"double confirmation",
         [&] { app().GetDoubleConfirm(message, QStringLiteral("Cancel"), QStringLiteral("Delete")); }},
        {"input", [&] { app().GetInputSheetMessage(message, QStringLiteral("text")); }},
        {"password", [&] { app().GetPasswordMessage(message); }},
        {"password sheet", [&] { app().GetPasswordSheetMessage(message, QString()); }},
        {"name and information", [&] { app().GetNameInfoSheetMessage(message, QStringLiteral("Name"), QString()); }},
        {"pick by name", [&] { app().GetByNameInfoSheetMessage(message, *choices); }},
    };
    for (const auto& [name, request] : requests) {
        SCOPED_TRACE(name);
        bool seen = false;
        // The window is measured while it is open, then ended with 0, the value of
        // QDialog::Rejected, so that the request can finish.
        responder->Then([&seen](QDialog& window) {
            seen = true;
            ExpectWhole(window);
            window.done(0);
        });
        RunInEventLoop(request);
        // The checks sit inside the handler, so a request that opened no dialog would pass
        // unmeasured without this flag.
        EXPECT_TRUE(seen);
    }
}

TEST_F(WindowLayoutTest, TheApplicationsOtherWindowsShowTheirCaptionsWhole)
{
    EXPECT_TRUE(app().EditPreferences_Action());
    ASSERT_NE(PreferencesWindow::Existing(), nullptr);
    ExpectWhole(*PreferencesWindow::Existing());

    app().AboutItem_Action();
    ASSERT_NE(AboutWindow::Existing(), nullptr);
    ExpectWhole(*AboutWindow::Existing());

    app().FileDebugOpenJSONParsingWindow();
    const QList<JSONParsingWindow*> json = OpenWindows<JSONParsingWindow>();
    ASSERT_EQ(json.size(), 1);
    ExpectWhole(*json.first());

    app().ShowLargeMessage(QStringLiteral("Title"), QStringLiteral("Info"), QStringLiteral("Message"));
    const QList<LargeMessageWindow*> large = OpenWindows<LargeMessageWindow>();
    ASSERT_EQ(large.size(), 1);
    ExpectWhole(*large.first());

    auto* viewer = WindowRegistry<HTMLViewerWindow>::New();
    viewer->ShowHTML(QStringLiteral("<p>Agreement</p>"), QStringLiteral("Agreement"), QDir::temp());
    ExpectWhole(*viewer);
    viewer->close();

    auto dictionary = std::make_shared<RecordDictionary>();
    dictionary->SetValue(QStringLiteral("Key"), QStringLiteral("Value"));
    app().ShowDictionary(dictionary, QStringLiteral("Dictionary"), QStringLiteral("A dictionary"));
    const QList<DictionaryListWindow*> lists = OpenWindows<DictionaryListWindow>();
    ASSERT_EQ(lists.size(), 1);
    ExpectWhole(*lists.first());
}

TEST_F(WindowLayoutTest, TheAgreementAndTheCrashReportShowTheirCaptionsWhole)
{
    app().ReferenceHelper()->CheckReferenceFiles();
    bool seen = false;
    responder->Then([&seen](QDialog& window) {
        seen = true;
        ExpectWhole(window);
        window.done(0);
    });
    RunInEventLoop([&] { app().ReferenceHelper()->ShowEULAForAcceptance(); });
    EXPECT_TRUE(seen) << "the agreement";

    // Reset, or the true left by the agreement would also count for the crash report.
    seen = false;
    responder->Then([&seen](QDialog& window) {
        seen = true;
        ExpectWhole(window);
        window.done(0);
    });
    RunInEventLoop([&] { RuntimeExceptionWindow::Instance()->ShowError(std::runtime_error("x")); });
    EXPECT_TRUE(seen) << "the crash report";
}

// The main window as a user fills it: a drug in every row and a stored
// combination's box shown, on a desktop screen with room for the whole window.
TEST_F(WindowLayoutTest, TheMainWindowShowsEveryCaptionWholeAndNoControlUnderAnother)
{
    // A guard object: the destructor withdraws the fixed screen area even when an ASSERT below
    // returns early, so later tests do not inherit it.
    struct Screen {
        Screen() { MainWindow::SetScreenArea([](const QWidget&) { return QRect(0, 0, 1920, 1200); }); }
        ~Screen() { MainWindow::SetScreenArea({}); }
    } screen;
    MainWindow* window = MainWindow::Instance();
    window->show();
    for (int row = 0; row < 8; ++row) {
        PopupMenu* popup = window->DrugPopupMenu(row);
        // Entry 0 is never picked below, and with a single entry the remainder would be a division
        // by zero.
        ASSERT_GT(popup->count(), 1);
        // Cycles through the entries after the first. With 4 entries, rows 0 to 7 get 1, 2, 3, 1,
        // 2, 3, 1, 2, so there may be fewer drugs than rows.
        popup->SetListIndex(1 + row % (popup->count() - 1));
        ASSERT_TRUE(window->RowHasDrug(row)) << row;
    }
    // Shown directly, without storing a combination, because only the room it takes matters here.
    window->CurrentMedicationCombinationGroupBox()->show();
    ExpectWhole(*window);

    // At least one box must have been found, or the title check would have proved nothing.
    EXPECT_GT(ExpectTitlesWhole(*window->ContentArea()), 0);
}

}  // namespace

namespace {

// The library windows with the shipped records and with enough for their
// lists' scroll bars, browsing and editing: every caption, group-box title and
// list heading whole, and no control over another.
class LibraryWindowLayoutTest : public WindowLayoutTest {
protected:
    static void ExpectAllWhole(LibraryWindow& window, const char* state)
    {
        SCOPED_TRACE(window.windowTitle().toStdString() + ", " + state);
        // Pending layout and resize events are handled first; measuring earlier could read the
        // geometry of the previous state.
        QCoreApplication::processEvents();
        ExpectWhole(window);
        ExpectTitlesWhole(window);
        const QStringList headings = ListDrawing::Faults(*window.List(), {});
        EXPECT_TRUE(headings.isEmpty()) << headings.join(u'\n').toStdString();
    }
    // Takes one window through its three states and leaves by Cancel and Done, so a later walk can
    // start from browsing again. The list needs at least one record, since the first is selected.
    static void Walk(LibraryWindow& window, bool scrollBar)
    {
        QCoreApplication::processEvents();
        // The caller says whether a scroll bar is due, which proves that the walks cover both the
        // full and the narrowed list.
        EXPECT_EQ(window.List()->verticalScrollBar()->isVisible(), scrollBar) << window.windowTitle().toStdString();
        ExpectAllWhole(window, "browsing");
        window.List()->SetListIndex(0);
        ExpectAllWhole(window, "a record shown");
        window.ActionPushButton()->click();
        // The button's changed text shows that editing has begun; without it the next check would
        // only measure browsing again.
        ASSERT_EQ(window.ActionPushButton()->text(), u"Update");
        ExpectAllWhole(window, "editing");
        window.CancelPushButton()->click();
        window.DonePushButton()->click();
    }
};

TEST_F(LibraryWindowLayoutTest, TheLibraryWindowsShowEveryTextWholeWithNoControlOverAnother)
{
    Walk(*ManageDrugsWindow::Instance(), false);
    Walk(*ManagePumpsWindow::Instance(), false);

    QString rows;
    // Each pass adds one drug and one pump, as arg() replaces every %1 in the text: with i = 4
    // come 'd4', 'Drug 4', 'p4' and 'Pump 4'. The long numbers make the list's columns work for
    // their width.
    for (int i = 0; i < 30; ++i) {
        rows += QStringLiteral("INSERT INTO Drugs (DrugID, Name, StartingDose, MaximumDose, MaximumConcentration) "
                               "VALUES ('d%1', 'Drug %1', 9999.9999, 9999.9999, 0.0005);"
                               "INSERT INTO Pumps (PumpID, Name, Manufacturer, ReservoirVolume, InfusionRate) "
                               "VALUES ('p%1', 'Pump %1', 'Maker', 9999, 9999.9999);")
                    .arg(i);
    }
    Cli(DatabaseFile(), rows);
    // The same two windows are walked again and must now show the added rows, as the expected
    // scroll bar demands.
    Walk(*ManageDrugsWindow::Instance(), true);
    Walk(*ManagePumpsWindow::Instance(), true);
}

}  // namespace
