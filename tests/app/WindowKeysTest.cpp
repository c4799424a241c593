#include "app/App.h"
#include "calculator/MainWindow.h"
#include "data/ApplicationDataClass.h"
#include "data/DatabaseHelperClass.h"
#include "data/ReferenceHelperClass.h"
#include "devtools/DictionaryList.h"
#include "devtools/JSONParsingWindow.h"
#include "devtools/SQLToolstWindow.h"
#include "library/ManageDrugsWindow.h"
#include "server/SendUserMessageWindow.h"
#include "widgets/Menu.h"
#include "widgets/PopupMenu.h"
#include "widgets/WindowKeys.h"
#include "support/AppFixture.h"
#include "support/ProgramWindows.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <qpa/qwindowsysteminterface.h>

namespace {

const QString ChangedQuestion =
    QStringLiteral("Medication combination in this window was changed.  Close window anyway?");

// A key pressed and let go where the window has the keyboard, through the
// window system's way in, as the keyboard would: shortcuts first, then the
// control with the focus.
void Key(QWidget& window, Qt::Key key, Qt::KeyboardModifiers held = Qt::NoModifier)
{
    QWindow* handle = window.window()->windowHandle();
    ASSERT_NE(handle, nullptr) << window.objectName().toStdString();
    QTest::keyClick(handle, key, held);
}

// The text a text control holds.
QString TextOf(const QWidget* control)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(control)) return line->text();
    if (const auto* area = qobject_cast<const QPlainTextEdit*>(control)) return area->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(control)) return rich->toPlainText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control)) return spin->text();
    return {};
}

bool IsReadOnly(const QWidget* control)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(control)) return line->isReadOnly();
    if (const auto* area = qobject_cast<const QPlainTextEdit*>(control)) return area->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(control)) return rich->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control)) return spin->isReadOnly();
    return true;
}

// The controls of the window a user can type into now, in creation order.
QList<QWidget*> TypingControls(QWidget& window)
{
    QList<QWidget*> controls;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->window() != &window || !WindowKeys::TakesText(control)) continue;
        // A spin box's own line is reached through the spin box.
        if (qobject_cast<QAbstractSpinBox*>(control->parentWidget())) continue;
        if (control->isVisible() && control->isEnabled() && !IsReadOnly(control)) controls.append(control);
    }
    return controls;
}

// Waits until the window has the keyboard. (A dialog counts as active for
// Qt's own wait while the window it belongs to has the keyboard.)
bool InFront(QWidget& window)
{
    return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }, 2000);
}

class WindowKeysTest : public AppFixture {
protected:
    MainWindow* ShowMain()
    {
        MainWindow* main = MainWindow::Instance();
        main->show();
        Activate(main);
        return main;
    }
    static void ChooseDrug(MainWindow& main, const QString& drug)
    {
        PopupMenu* popup = main.DrugPopupMenu(0);
        popup->setCurrentIndex(popup->findText(drug));
        ASSERT_EQ(popup->currentText(), drug);
    }

    // Opens the window and acts in it where the user has it in front. A
    // window its caller waits on is then ended with its cancel answer, unless
    // the act ended it. Returns what the caller got.
    QString InWindow(const ProgramWindow& window, const std::function<void(QWidget&)>& act)
    {
        const auto actThenCancel = [act](QDialog& dialog) {
            QPointer<QDialog> shown(&dialog);
            // Where the user has it: in front, with the keyboard.
            EXPECT_TRUE(InFront(dialog));
            if (!shown) return;
            act(dialog);
            if (shown && shown->isVisible()) shown->done(QDialog::Rejected);
        };
        switch (window.Shows) {
        case ProgramWindow::Kind::Shown: {
            window.Open(app());
            QWidget* shown = window.Find();
            if (!shown) {
                ADD_FAILURE() << window.Name << " is not open";
                return {};
            }
            Activate(shown);
            act(*shown);
            return {};
        }
        case ProgramWindow::Kind::Answered:
            responder->Then(actThenCancel);
            return window.Open(app());
        case ProgramWindow::Kind::OwnLoop: {
            auto inDialog = std::make_shared<std::function<void()>>();
            *inDialog = [inDialog, actThenCancel] {
                // Once the dialog's own loop runs.
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) actThenCancel(*dialog);
                else QTimer::singleShot(10, *inDialog);
            };
            QTimer::singleShot(0, *inDialog);
            const QString answer = window.Open(app());
            *inDialog = {};
            return answer;
        }
        }
        return {};
    }
};

// Each window the program shows, with the main window up behind it.
class EveryWindowTest : public WindowKeysTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        WindowKeysTest::SetUp();
        InitDatabase();
        // Help > End User License Agreement reads it from the reference folder.
        app().ReferenceHelper()->CheckReferenceFiles();
    }
    const ProgramWindow& Window() const { return ProgramWindows().at(std::size_t(GetParam())); }
    bool Is(const char* name) const { return QLatin1String(Window().Name) == QLatin1String(name); }
    // How Quit goes on from the window.
    bool QuitWaitsForIt() const { return Is("Confirmation"); }
    bool QuitAsksNothing() const { return Is("FatalError"); }
};

// Every window but the main window.
class EveryOtherWindowTest : public EveryWindowTest {};

std::string WindowName(const ::testing::TestParamInfo<int>& info)
{
    return ProgramWindows().at(std::size_t(info.param)).Name;
}

std::vector<int> AllRows()
{
    std::vector<int> rows(ProgramWindows().size());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = int(i);
    return rows;
}

std::vector<int> RowsButTheMainWindow()
{
    std::vector<int> rows = AllRows();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](int row) { return QLatin1String(ProgramWindows().at(std::size_t(row)).Name) == u"MainWindow"; }),
               rows.end());
    return rows;
}

// Ctrl+Q is File > Quit wherever it is pressed. An unchanged combination
// asks nothing, so the program ends, and a dialog that was waiting ends with
// its cancel answer: nothing is saved, sent, deleted or chosen. Only a
// question waiting for its answer holds the quit back, since the quit would
// ask its own question in that very window.
TEST_P(EveryWindowTest, CtrlQQuitsThroughFileQuit)
{
    QString answer;
    const int status = RunInEventLoop([&] {
        ShowMain();
        answer = InWindow(Window(), [](QWidget& shown) { Key(shown, Qt::Key_Q, Qt::ControlModifier); });
    });
    if (QuitWaitsForIt()) {
        EXPECT_EQ(status, 99) << "the program goes on";
        EXPECT_FALSE(app().ShuttingDown());
    } else {
        EXPECT_EQ(status, 0) << "the program ended";
        EXPECT_TRUE(app().ShuttingDown());
    }
    if (Window().Shows != ProgramWindow::Kind::Shown) {
        EXPECT_EQ(answer, Window().CancelAnswer);
    }
    EXPECT_EQ(responder->SeenWindows().size(), Window().Shows == ProgramWindow::Kind::Answered ? 1 : 0)
        << "nothing shown but the window itself";
}

// With a changed combination the quit asks the main window's question over
// the window, and a No leaves everything as it was: the program, the
// combination and the window, a dialog still waiting for its own answer.
TEST_P(EveryWindowTest, CtrlQWithAChangedCombinationAsksAndNoKeepsEverything)
{
    bool windowStayed = false;
    QPointer<MainWindow> main;
    const int status = RunInEventLoop([&] {
        main = ShowMain();
        ChooseDrug(*main, QStringLiteral("Morphine"));
        ASSERT_TRUE(main->CurrentMedicationCombinationChanged);
        InWindow(Window(), [&](QWidget& shown) {
            QPointer<QWidget> watched(&shown);
            if (!QuitWaitsForIt() && !QuitAsksNothing()) responder->ThenPress(QStringLiteral("Cancel"));
            Key(shown, Qt::Key_Q, Qt::ControlModifier);
            windowStayed = watched && watched->isVisible();
        });
    });
    const QStringList questions = responder->SeenMessages();
    if (QuitAsksNothing()) {
        EXPECT_EQ(status, 0) << "the program cannot go on: Quit is the window's Exit";
        EXPECT_FALSE(questions.contains(ChangedQuestion));
        return;
    }
    EXPECT_EQ(status, 99) << "the program goes on";
    ASSERT_FALSE(main.isNull());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->CurrentMedicationCombinationChanged);
    EXPECT_EQ(main->DrugPopupMenu(0)->currentText(), u"Morphine");
    EXPECT_EQ(questions.contains(ChangedQuestion), !QuitWaitsForIt());
    EXPECT_TRUE(windowStayed);
}

// Ctrl+W is Close Window in the windows that handle it, and closes that
// window only; the others stay as they are.
TEST_P(EveryWindowTest, CtrlWClosesExactlyTheWindowsThatHandleCloseWindow)
{
    bool closed = false;
    const int status = RunInEventLoop([&] {
        ShowMain();
        InWindow(Window(), [&](QWidget& shown) {
            QPointer<QWidget> watched(&shown);
            Key(shown, Qt::Key_W, Qt::ControlModifier);
            closed = !watched || !watched->isVisible();
        });
    });
    EXPECT_EQ(closed, Window().BindsCloseWindow);
    // Closing the main window ends the program.
    EXPECT_EQ(status, Is("MainWindow") ? 0 : 99);
}

// Alt and every letter and digit types nothing into a text control: where
// the window has no menu bar it is no command at all, and in the main window
// a letter that is no menu's letter does nothing either. The control takes
// a plain key as ever.
TEST_P(EveryWindowTest, AltAndALetterOrDigitTypesNothing)
{
    QStringList typedInto;
    RunInEventLoop([&] {
        ShowMain();
        if (Is("MainWindow")) ChooseDrug(*MainWindow::Existing(), QStringLiteral("Morphine"));
        InWindow(Window(), [&](QWidget& shown) {
            if (Window().Prepare) Window().Prepare(shown, *responder);
            // What it asked has gone: the keyboard is back in the window.
            ASSERT_TRUE(InFront(shown));
            for (QWidget* control : TypingControls(shown)) {
                SCOPED_TRACE(control->objectName().toStdString());
                typedInto.append(control->objectName());
                control->setFocus();
                ASSERT_EQ(QApplication::focusWidget(), control);
                QMetaObject::invokeMethod(control, "selectAll");
                Key(shown, Qt::Key_Backspace);
                Key(shown, Qt::Key_1);
                const QString typed = TextOf(control);
                ASSERT_TRUE(typed.contains(u'1')) << "the control takes a plain key";
                for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key) {
                    // The main window's menu letters open a menu (below).
                    if (Is("MainWindow") && QStringLiteral("FEDPH").contains(QChar(key))) continue;
                    Key(shown, Qt::Key(key), Qt::AltModifier);
                    ASSERT_EQ(TextOf(control), typed) << "Alt+" << char(key);
                }
                for (int key = Qt::Key_0; key <= Qt::Key_9; ++key) {
                    Key(shown, Qt::Key(key), Qt::AltModifier);
                    ASSERT_EQ(TextOf(control), typed) << "Alt+" << char(key);
                }
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu opened";
            }
        });
    });
    QStringList expected;
    for (const char* name : Window().TextControls) expected.append(QString::fromLatin1(name));
    EXPECT_EQ(typedInto, expected) << "every control a user can type into was tried";
}

// When the window closes, the main window has the keyboard again and its
// menus follow it at once, also where no window manager hands the keyboard on.
TEST_P(EveryOtherWindowTest, WhenItClosesTheMainWindowHasTheKeyboardAgain)
{
    RunInEventLoop([&] {
        MainWindow* main = ShowMain();
        InWindow(Window(), [&](QWidget& shown) {
            // One its caller waits on ends with its cancel answer after this.
            if (Window().Shows != ProgramWindow::Kind::Shown) return;
            if (Window().Dismiss) Window().Dismiss(shown);
            else shown.close();
            ASSERT_FALSE(shown.isVisible());
        });
        EXPECT_TRUE(QTest::qWaitFor([main] { return QApplication::activeWindow() == main; }, 2000))
            << "active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
        app().EnableMenus(true);
        EXPECT_TRUE(FileImport()->isEnabled());
    });
}

// Every question or request window of the program's own, which hands its
// caller an answer: the program's end and the server's report are left out,
// as are the system's dialogs, whose buttons follow the system already.
class EveryQuestionTest : public EveryWindowTest {};

std::vector<int> QuestionRows()
{
    std::vector<int> rows;
    for (int row : AllRows()) {
        const ProgramWindow& window = ProgramWindows().at(std::size_t(row));
        const QLatin1String name(window.Name);
        if (window.Shows == ProgramWindow::Kind::Answered && name != u"FatalError" && name != u"CrashReport"
            && name != u"PrintDialog" && name != u"PageSetupDialog")
            rows.push_back(row);
    }
    return rows;
}

// Return on a button with the keyboard presses that button, as Space does:
// the focus ring is on it, and a Cancel the user tabbed to never answers as
// the window's default button would ("Save", "Delete").
TEST_P(EveryQuestionTest, ReturnOnAButtonAnswersAsSpaceOnItDoes)
{
    QStringList buttons;
    RunInEventLoop([&] {
        ShowMain();
        InWindow(Window(), [&](QWidget& shown) {
            for (const QPushButton* button : shown.findChildren<QPushButton*>()) {
                if (button->isVisible() && button->isEnabled()) buttons.append(button->objectName());
            }
        });
    });
    ASSERT_FALSE(buttons.isEmpty());
    for (const QString& name : buttons) {
        SCOPED_TRACE(name.toStdString());
        QString answers[2];
        const Qt::Key keys[2] = {Qt::Key_Space, Qt::Key_Return};
        for (int i = 0; i < 2; ++i) {
            RunInEventLoop([&] {
                ShowMain();
                answers[i] = InWindow(Window(), [&](QWidget& shown) {
                    auto* button = shown.findChild<QPushButton*>(name);
                    ASSERT_NE(button, nullptr);
                    button->setFocus();
                    ASSERT_TRUE(button->hasFocus());
                    const QPointer<QWidget> watched(&shown);
                    Key(shown, keys[i]);
                    EXPECT_TRUE(!watched || !watched->isVisible()) << "the button answered";
                });
            });
        }
        EXPECT_EQ(answers[1], answers[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryWindowTest, ::testing::ValuesIn(AllRows()), WindowName);
INSTANTIATE_TEST_SUITE_P(Windows, EveryQuestionTest, ::testing::ValuesIn(QuestionRows()), WindowName);
INSTANTIATE_TEST_SUITE_P(Windows, EveryOtherWindowTest, ::testing::ValuesIn(RowsButTheMainWindow()), WindowName);

// Before, Alt+F, Alt+E and Alt+Q put "feq" after the statement, and Execute
// would have run that.
TEST_F(WindowKeysTest, InTheSQLWindowAltLettersLeaveTheStatementAsTypedAndExecuteRunsIt)
{
    InitDatabase();
    RunInEventLoop([&] {
        ShowMain();
        app().FileDebugOpenSQLUtilityWindow();
        QList<SQLToolstWindow*> windows = OpenWindows<SQLToolstWindow>();
        ASSERT_EQ(windows.size(), 1);
        SQLToolstWindow& sql = *windows.first();
        Activate(&sql);
        sql.SQLStatementTextArea()->setFocus();
        QTest::keyClicks(sql.SQLStatementTextArea(), QStringLiteral("SELECT 1"));
        for (const Qt::Key key : {Qt::Key_F, Qt::Key_E, Qt::Key_Q}) Key(sql, key, Qt::AltModifier);
        EXPECT_EQ(sql.SQLStatementTextArea()->toPlainText(), u"SELECT 1");
        QTest::mouseClick(sql.SQLExecutePushButton(), Qt::LeftButton);
        ASSERT_EQ(sql.HistoryListField()->topLevelItemCount(), 1);
        EXPECT_EQ(sql.HistoryListField()->topLevelItem(0)->text(1), u"SELECT 1");
        EXPECT_TRUE(sql.isVisible()) << "Alt+Q is not Quit";
    });
}

// The menu bar's letters still open its menus from a field of the main window.
TEST_F(WindowKeysTest, InTheMainWindowAltAndAMenusLetterOpensThatMenu)
{
    InitDatabase();
    RunInEventLoop([&] {
        MainWindow* main = ShowMain();
        ChooseDrug(*main, QStringLiteral("Morphine"));
        QLineEdit* dose = main->DesiredDoseTextField(0);
        dose->setFocus();
        const QString shown = dose->text();
        const std::pair<Qt::Key, const char*> letters[] = {
            {Qt::Key_F, "FileMenu"}, {Qt::Key_E, "EditMenu"}, {Qt::Key_D, "DrugMenu"}, {Qt::Key_P, "PumpMenu"}, {Qt::Key_H, "HelpMenu"}};
        for (const auto& [letter, menu] : letters) {
            SCOPED_TRACE(menu);
            Key(*main, letter, Qt::AltModifier);
            QWidget* open = QApplication::activePopupWidget();
            ASSERT_NE(open, nullptr);
            EXPECT_EQ(open->objectName(), QString::fromLatin1(menu));
            open->close();
            EXPECT_EQ(dose->text(), shown);
        }
    });
}

// A held Ctrl+W closes the window in front, not the main window behind it
// once that has the keyboard again.
TEST_F(WindowKeysTest, AHeldCtrlWClosesOneWindow)
{
    InitDatabase();
    const int status = RunInEventLoop([&] {
        QPointer<MainWindow> main = ShowMain();
        app().FileDebugOpenJSONParsingWindow();
        const QList<JSONParsingWindow*> opened = OpenWindows<JSONParsingWindow>();
        ASSERT_EQ(opened.size(), 1);
        QPointer<JSONParsingWindow> json(opened.first());
        Activate(json);
        QTest::keyPress(json->windowHandle(), Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([main] { return QApplication::activeWindow() == main; }, 2000));
        EXPECT_TRUE(json.isNull() || !json->isVisible());
        // The key goes on repeating where the keyboard now is.
        for (int repeat = 0; repeat < 3 && main; ++repeat) {
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                main->windowHandle(), QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier, QStringLiteral("\x17"), true);
        }
        ASSERT_FALSE(main.isNull());
        EXPECT_TRUE(main->isVisible());
        QTest::keyRelease(main->windowHandle(), Qt::Key_W, Qt::ControlModifier);
    });
    EXPECT_EQ(status, 99) << "the main window stayed";
}

// During start-up, before the main window exists, the agreement is the only
// window: Ctrl+Q there ends the program as a refusal does, accepting nothing,
// without the notice that tells of a refusal; the next start asks again.
TEST_F(WindowKeysTest, CtrlQAtTheAgreementDuringStartUpEndsTheProgramAcceptingNothing)
{
    responder->Then([](QDialog& agreement) { Key(agreement, Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(Start(), 0);
    EXPECT_FALSE(started);
    EXPECT_TRUE(app().ShuttingDown());
    ASSERT_EQ(responder->SeenWindows().size(), 1) << "no notice after the agreement";
    EXPECT_EQ(responder->SeenWindows()[0].Title, u"End User License Agreement");
    ASSERT_TRUE(app().ApplicationData());
    EXPECT_FALSE(app().ApplicationData()->GetAppDataBoolean(QStringLiteral("AcceptedEULA")));

    DeleteAllWindows();
    app().ReleaseData();
    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    EXPECT_EQ(responder->SeenWindows().size(), 2) << "asked again";
}

// A library form in the middle of an edit asks about it first, as its close
// box does: No keeps the form and what was typed, Yes lets the quit go on.
TEST_F(WindowKeysTest, CtrlQInALibraryFormBeingEditedAsksAboutTheEditFirst)
{
    InitDatabase();
    const QString editQuestion = QStringLiteral("Data in this window was changed.  Close window anyway?");
    int status = RunInEventLoop([&] {
        ShowMain();
        const ProgramWindow& drugs = ProgramWindowNamed(QStringLiteral("DrugLibrary"));
        drugs.Open(app());
        auto* library = qobject_cast<ManageDrugsWindow*>(drugs.Find());
        ASSERT_NE(library, nullptr);
        Activate(library);
        responder->ThenPress(QStringLiteral("OK"));
        QTest::mouseClick(library->NewPushButton(), Qt::LeftButton);
        library->Name()->setFocus();
        library->Name()->selectAll();
        QTest::keyClicks(library->Name(), QStringLiteral("Baclofen"));
        responder->ThenPress(QStringLiteral("Cancel"));
        Key(*library, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(library->isVisible());
        EXPECT_EQ(library->Name()->text(), u"Baclofen");
    });
    EXPECT_EQ(status, 99);
    const QString create = QStringLiteral("This will create a new blank drug record.");
    EXPECT_EQ(responder->SeenMessages(), (QStringList{create, editQuestion}));

    responder->ThenPress(QStringLiteral("OK"));
    status = RunInEventLoop([&] {
        ManageDrugsWindow* library = ManageDrugsWindow::Existing();
        ASSERT_NE(library, nullptr);
        Activate(library);
        Key(*library, Qt::Key_Q, Qt::ControlModifier);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(responder->SeenMessages(), (QStringList{create, editQuestion, editQuestion}));
}

// Yes to the library's question and No to the main window's ends nothing,
// not even the new drug being filled in: the form, what was typed and its
// row stay. Once every answer is Yes, the row goes with the program.
TEST_F(WindowKeysTest, CtrlQAnsweredNoAtTheMainWindowKeepsTheNewDrugBeingFilledIn)
{
    InitDatabase();
    auto rowsWithID = [this](const QString& id) {
        const auto rows = app().DatabaseHelper()->SQLSelect(QStringLiteral("SELECT count(*) FROM Drugs WHERE DrugID = ?"), {id});
        return rows && !rows->AtEnd() ? rows->IdxField(1).toInt() : -1;
    };
    QString id;
    int status = RunInEventLoop([&] {
        MainWindow* main = ShowMain();
        main->DrugPopupMenu(0)->setCurrentText(QStringLiteral("Morphine"));
        ASSERT_TRUE(main->CurrentMedicationCombinationChanged);
        const ProgramWindow& drugs = ProgramWindowNamed(QStringLiteral("DrugLibrary"));
        drugs.Open(app());
        auto* library = qobject_cast<ManageDrugsWindow*>(drugs.Find());
        ASSERT_NE(library, nullptr);
        Activate(library);
        responder->ThenPress(QStringLiteral("OK"));
        QTest::mouseClick(library->NewPushButton(), Qt::LeftButton);
        id = library->UnfinishedRecordID;
        ASSERT_FALSE(id.isEmpty());
        library->Name()->setFocus();
        library->Name()->selectAll();
        QTest::keyClicks(library->Name(), QStringLiteral("Baclofen"));
        responder->ThenPress(QStringLiteral("OK"));
        responder->ThenPress(QStringLiteral("Cancel"));
        Key(*library, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(library->isVisible());
        EXPECT_EQ(library->Name()->text(), u"Baclofen");
        EXPECT_EQ(library->UnfinishedRecordID, id);
        EXPECT_EQ(rowsWithID(id), 1);
    });
    EXPECT_EQ(status, 99);
    EXPECT_EQ(responder->SeenMessages(),
              (QStringList{QStringLiteral("This will create a new blank drug record."),
                           QStringLiteral("Data in this window was changed.  Close window anyway?"),
                           QStringLiteral("Medication combination in this window was changed.  Close window anyway?")}));

    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    status = RunInEventLoop([&] {
        ManageDrugsWindow* library = ManageDrugsWindow::Existing();
        ASSERT_NE(library, nullptr);
        Activate(library);
        Key(*library, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(rowsWithID(id), 0);
    });
    EXPECT_EQ(status, 0);
}

// A message typed into a feedback form is asked about before Quit lets it
// go, as the form's Cancel asks: its No keeps the form, the message and the
// program.
TEST_F(WindowKeysTest, CtrlQInAFeedbackFormWithAMessageAsksFirst)
{
    InitDatabase();
    const QString question = QStringLiteral("Close without sending?");
    QPointer<QWidget> form;
    int status = RunInEventLoop([&] {
        ShowMain();
        const ProgramWindow& comment = ProgramWindowNamed(QStringLiteral("CommentForm"));
        comment.Open(app());
        auto* shown = qobject_cast<SendUserMessageWindow*>(comment.Find());
        ASSERT_NE(shown, nullptr);
        form = shown;
        Activate(shown);
        shown->UserMessage()->setFocus();
        QTest::keyClicks(shown->UserMessage(), QStringLiteral("The refill interval reads well."));
        responder->ThenPress(QStringLiteral("OK"));  // "No"
        Key(*shown, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->UserMessage()->toPlainText(), u"The refill interval reads well.");
    });
    EXPECT_EQ(status, 99) << "the program goes on";
    EXPECT_EQ(responder->SeenMessages(), QStringList{question});

    responder->ThenPress(QStringLiteral("Cancel"));  // "Close"
    status = RunInEventLoop([&] {
        ASSERT_FALSE(form.isNull());
        Activate(form);
        Key(*form, Qt::Key_Q, Qt::ControlModifier);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(responder->SeenMessages(), (QStringList{question, question}));
}

}  // namespace
