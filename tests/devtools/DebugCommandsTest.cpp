/*
 * Exercises the developer commands for backup, reset, the utility windows and the dictionary
 * report, each on a freshly seeded database. Answers to questions are queued on the responder
 * before the command runs, because the command does not return until its dialogs are closed.
 * Afterwards the tests compare raw file bytes, the backup folder and the open windows, so a
 * command that was refused or failed must leave the database file exactly as it was.
 */
#include "app/App.h"
#include "widgets/Menu.h"
#include "data/DatabaseHelperClass.h"
#include "devtools/DeveloperCommands.h"
#include "devtools/DictionaryList.h"
#include "devtools/DictionaryListWindow.h"
#include "devtools/DictionaryRows.h"
#include "devtools/JSONParsingWindow.h"
#include "devtools/SQLToolstWindow.h"
#include "dialogs/WindowRegistry.h"
#include "base/JSONValue.h"
#include "support/DatabaseFixture.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

class DebugCommandsTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        OpenFresh();
    }
    // Answers a question, checking its text and its two buttons' captions.
    void ThenAnswer(const QString& message, const QString& cancel, const QString& accept, bool accepting)
    {
        // The lambda runs later, when the dialog opens, so it copies the strings; references to
        // temporaries passed by the caller would be dead by then. Testing each pointer before its
        // caption turns a missing button into a failed expectation instead of a crash.
        responder->Then([=](QDialog& window) {
            EXPECT_EQ(ScriptedDialogResponder::MessageOf(window), message);
            auto* cancelButton = window.findChild<QPushButton*>(QStringLiteral("Cancel"));
            auto* acceptButton = window.findChild<QPushButton*>(QStringLiteral("OK"));
            EXPECT_TRUE(cancelButton && cancelButton->text() == cancel);
            EXPECT_TRUE(acceptButton && acceptButton->text() == accept);
            ScriptedDialogResponder::Press(window, accepting ? QStringLiteral("OK") : QStringLiteral("Cancel"));
        });
    }
    // Reads through the file and not through the program's connection, so a row that is not yet
    // committed does not appear.
    QString Drugs() { return Cli(DatabaseFile(), QStringLiteral("select group_concat(Name, ',') from Drugs;")); }
    void AddDrug(const QString& name)
    {
        // The name serves as identifier too. Without the commit below, the row would be missing
        // from the file bytes the tests compare, and a backup would be refused because of the
        // waiting change.
        db().SQLExecute(QStringLiteral("insert into Drugs (DrugID, Name) values (?, ?)"), {name, name});
        db().TransactionCommit();
        ASSERT_FALSE(db().GetDatabaseError());
    }
};

const QString BackupQuestion = QStringLiteral("Are you sure you want to backup the database?");
const QString ResetQuestion =
    QStringLiteral("This will delete the current database and create a new test database.  Are you sure?");

TEST_F(DebugCommandsTest, TheWindowItemsOpenAFurtherWindowAtEveryChoice)
{
    // The second round tells opening a further window apart from raising the existing one: the
    // counts must go from 1 to 2.
    for (int round = 1; round <= 2; ++round) {
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("FileDebugSQLUtilityWindow")));
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("FileDebugJSONParsingWindow")));
        EXPECT_EQ(OpenWindows<SQLToolstWindow>().size(), round);
        EXPECT_EQ(OpenWindows<JSONParsingWindow>().size(), round);
    }
    EXPECT_TRUE(responder->SeenWindows().isEmpty()) << "shown without waiting";
}

TEST_F(DebugCommandsTest, BackupDatabaseAsksThenMakesAByteIdenticalCopy)
{
    ThenAnswer(BackupQuestion, "Cancel", "Backup", false);
    EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("FileDebugBackupDatabase")));
    EXPECT_TRUE(Backups().isEmpty());
    EXPECT_EQ(responder->SeenMessages(), QStringList{BackupQuestion}) << "a cancel shows nothing more";

    AddDrug(QStringLiteral("Before the first copy"));
    const QByteArray first = ReadFile(DatabaseFile());
    // The expected name can be worked out before the command runs because the test's clock moves
    // only when told to; the command then gets the same identifier.
    const QString firstName = QStringLiteral("Database") + app().GetUniqueIDString() + QStringLiteral(".rsd");
    ThenAnswer(BackupQuestion, "Cancel", "Backup", true);
    // A successful backup shows a second dialog, so it needs a second queued answer.
    responder->ThenPress(QStringLiteral("OK"));
    Menu::Instance().Route(QStringLiteral("FileDebugBackupDatabase"));
    // Skips the question that was cancelled above, which is still the first entry in the list.
    EXPECT_EQ(responder->SeenMessages().mid(1), (QStringList{BackupQuestion, "Database backed up."}));
    ASSERT_EQ(Backups(), QStringList{firstName});
    EXPECT_EQ(ReadFile(QDir(BackupFolder()).filePath(firstName)), first);

    // Within the same second the tick count tells the copies apart.
    AddDrug(QStringLiteral("Before the second copy"));
    // Only the part of the name after the dot changes: 12345 ticks, for example, would become
    // 12352. Without this step both copies would have the same name.
    clock->TickCount += 7;
    const QString secondName = QStringLiteral("Database") + app().GetUniqueIDString() + QStringLiteral(".rsd");
    ThenAnswer(BackupQuestion, "Cancel", "Backup", true);
    responder->ThenPress(QStringLiteral("OK"));
    Menu::Instance().Route(QStringLiteral("FileDebugBackupDatabase"));
    ASSERT_EQ(Backups().size(), 2);
    EXPECT_TRUE(Backups().contains(secondName));
    EXPECT_EQ(ReadFile(QDir(BackupFolder()).filePath(firstName)), first) << "the first copy is not overwritten";
    EXPECT_EQ(ReadFile(QDir(BackupFolder()).filePath(secondName)), ReadFile(DatabaseFile()));
}

TEST_F(DebugCommandsTest, ABackupThatCannotBeMadeIsReportedAndChangesNothing)
{
    struct Case {
        const char* What;
        std::function<void()> Prepare;
        // Why, on the message's second line.
        QString Reason;
    };
    const Case cases[] = {
        {"no backup folder", [this] { ASSERT_TRUE(QDir(BackupFolder()).removeRecursively()); },
         QStringLiteral("The folder \"%1\" is not there.").arg(QDir::toNativeSeparators(BackupFolder()))},
        // The file alone would not hold the pending rows.
        {"a write waiting for its commit",
         [this] { db().SQLExecute(QStringLiteral("insert into Drugs (DrugID, Name) values ('p', 'Pending')")); },
         QStringLiteral("Changes made in this program are waiting for their commit.")},
    };
    for (const Case& c : cases) {
        // The bytes are read after the preparation, so the comparison covers the command alone.
        c.Prepare();
        const QByteArray before = ReadFile(DatabaseFile());
        ThenAnswer(BackupQuestion, "Cancel", "Backup", true);
        responder->ThenPress(QStringLiteral("OK"));
        app().FileDebugBackupDatabase();
        // The last message is taken because the list keeps growing from case to case.
        EXPECT_EQ(responder->SeenMessages().last(), QStringLiteral("Error. Database not backed up.\n") + c.Reason)
            << c.What;
        EXPECT_TRUE(Backups().isEmpty()) << c.What;
        EXPECT_EQ(ReadFile(DatabaseFile()), before) << c.What;
        // Both repairs run after each case, whichever was needed: the rollback drops the pending
        // row, and mkpath brings the folder back or leaves an existing one alone.
        db().TransactionRollback();
        QDir().mkpath(BackupFolder());
    }
}

TEST_F(DebugCommandsTest, CreateATestDatabaseDoesNothingWhileItsBuildSwitchIsOff)
{
    // The switch is a compile-time constant, and the skip leaves the test body, so in a build with
    // the reset on nothing below is run.
    if constexpr (DeveloperCommands::CreateTestDatabaseEnabled) GTEST_SKIP() << "this build switches the reset on";
    AddDrug(QStringLiteral("Kept"));
    const QByteArray before = ReadFile(DatabaseFile());
    EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("FileDebugCreateaTestDatabase")));
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
    EXPECT_TRUE(ShownMessageWindows().isEmpty());
    EXPECT_EQ(ReadFile(DatabaseFile()), before);
    EXPECT_TRUE(Backups().isEmpty());
}

TEST_F(DebugCommandsTest, TheResetReplacesTheDatabaseByTheShippedRowsOnlyAfterTwoYeses)
{
    struct Case {
        int Yeses;
        bool Replaced;
    };
    // The replacing case must come last. The two before it expect an empty backup folder, and the
    // last expects exactly one copy.
    const Case cases[] = {{0, false}, {1, false}, {2, true}};
    for (const Case& c : cases) {
        AddDrug(QStringLiteral("Entered"));
        // No shipped row belongs in this table, so a count of 0 after the reset shows that the
        // whole database was replaced, not just its drugs and pumps.
        db().SQLExecute(QStringLiteral("insert into MedicationCombinations (MedicationCombinationID, Name) "
                                       "values ('m1', 'Mine')"));
        db().TransactionCommit();
        // Taken anew in each round, since the rows just added have changed the file.
        const QByteArray before = ReadFile(DatabaseFile());
        const qsizetype seenBefore = responder->SeenWindows().size();
        // With 0 yeses the first question is refused and the second is never asked; with 1 the
        // first is accepted and the second refused; with 2 both are accepted.
        ThenAnswer(ResetQuestion, "Cancel", "Create", c.Yeses >= 1);
        if (c.Yeses >= 1) ThenAnswer("Are you absolutely sure?", "Cancel", "Create", c.Yeses >= 2);
        // Called directly and not through the menu, so the test covers the reset even where the
        // build switch keeps the menu item idle.
        DeveloperCommands::CreateATestDatabase(app(), app());
        EXPECT_EQ(responder->SeenWindows().size() - seenBefore, c.Yeses == 0 ? 1 : 2) << "nothing else is shown";
        EXPECT_TRUE(ShownMessageWindows().isEmpty());
        if (!c.Replaced) {
            EXPECT_EQ(ReadFile(DatabaseFile()), before) << c.Yeses;
            EXPECT_TRUE(Backups().isEmpty());
            continue;
        }
        EXPECT_EQ(Drugs(), u"Morphine,Hydromorphone,Ziconitide,Fentanyl,Sufentanil,Bupivacaine,Clonidine");
        EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select count(*) from Pumps; select count(*) from "
                                                     "MedicationCombinations;")),
                  u"8\n0");
        ASSERT_EQ(Backups().size(), 1) << "the old file is deleted only after its verified copy";
        // The copy has to equal the file as it was before the reset, with the entered rows still
        // in it.
        EXPECT_EQ(ReadFile(QDir(BackupFolder()).filePath(Backups().first())), before);
        EXPECT_TRUE(db().MainDatabase->IsConnected());
    }
}

TEST_F(DebugCommandsTest, ShowDictionaryOpensAReportWindowPerCall)
{
    auto record = std::make_shared<RecordDictionary>();
    record->SetValue("DrugID", QStringLiteral("D1"));
    record->SetValue("Name", QStringLiteral("Morphine"));
    record->SetValue("MaximumDose", 15.0);
    RecordDictionary nested = JSONValue::NewObject();
    nested.SetValue("drugid", QStringLiteral("inner"));
    record->SetValue("Nested", JSONValue::FromObject(nested));

    app().ShowDictionary(record, QStringLiteral("Current Drug"), QStringLiteral("As loaded"));
    // Text with tags would look bold if the label guessed its format. This window is deleted as
    // soon as it has been checked, so the four calls leave three windows.
    app().ShowDictionary(record, QStringLiteral("Markup"), QStringLiteral("<b>bold</b>"));
    for (DictionaryListWindow* window : OpenWindows<DictionaryListWindow>()) {
        if (window->windowTitle() != u"Markup") continue;
        EXPECT_EQ(window->MessageField()->textFormat(), Qt::PlainText) << "shown as typed";
        delete window;
    }
    // The key to leave out is written in another letter case than in the record, and must match
    // all the same.
    app().ShowDictionary(record, QString(), QString(), QStringLiteral("drugid"));
    // Here the last argument is a number and the record is empty; the window still opens, with its
    // column headings and no rows.
    app().ShowDictionary(std::make_shared<RecordDictionary>(), QStringLiteral("Empty"), QString(), 3);
    QList<DictionaryListWindow*> windows = OpenWindows<DictionaryListWindow>();
    ASSERT_EQ(windows.size(), 3);
    // In the order of the calls, told apart by their titles.
    std::sort(windows.begin(), windows.end(), [](DictionaryListWindow* a, DictionaryListWindow* b) {
        // The position in the list is the sort key, giving 0, 1 and 2, so the test does not depend
        // on the order in which the open windows are found.
        auto order = [](DictionaryListWindow* w) { return QStringList{"Current Drug", "", "Empty"}.indexOf(w->windowTitle()); };
        return order(a) < order(b);
    });
    EXPECT_TRUE(responder->SeenWindows().isEmpty()) << "shown without waiting";

    DictionaryListWindow& full = *windows[0];
    EXPECT_EQ(full.windowTitle(), u"Current Drug");
    EXPECT_EQ(full.MessageField()->text(), u"As loaded");
    EXPECT_EQ(full.minimumSize(), QSize(631, 448));
    // Rows keep the order in which the values were set. The double 15.0 is written without
    // decimals, and a nested object gets a slash in place of a value.
    EXPECT_EQ(RowsOf(*full.DictionaryListField()),
              (QStringList{"DrugID = D1", "Name = Morphine", "MaximumDose = 15", "Nested/"}));

    DictionaryListWindow& excluding = *windows[1];
    EXPECT_EQ(excluding.windowTitle(), u"");
    EXPECT_EQ(excluding.MessageField()->text(), u"");
    DictionaryList& list = *excluding.DictionaryListField();
    EXPECT_EQ(RowsOf(list), (QStringList{"Name = Morphine", "MaximumDose = 15", "Nested/"}));
    // Leaving a key out affects the top level only: the nested object still shows its own drugid.
    EXPECT_EQ(RowsOf(list, OpenRow(list, {"Nested"})), QStringList{"drugid = inner"});

    EXPECT_EQ(windows[2]->DictionaryListField()->topLevelItemCount(), 0);
    EXPECT_EQ(windows[2]->DictionaryListField()->headerItem()->text(1), u"Value");

    // The window grows by 200 x 100 over its minimum, and the fields must follow. Both keep 20
    // pixels at each side, 831 - 2 * 20 = 791. The list ends at 29 + 455 = 484, which leaves 22
    // above the message, and the message ends at 506 + 20 = 526, which leaves 22 below.
    full.resize(831, 548);
    EXPECT_EQ(full.DictionaryListField()->geometry(), QRect(20, 29, 791, 455));
    EXPECT_EQ(full.MessageField()->geometry(), QRect(20, 506, 791, 20));

    EXPECT_TRUE(excluding.actions().contains(FileCloseWindow()));
    EXPECT_TRUE(Menu::Instance().HasWindowHandler(&excluding, QStringLiteral("FileCloseWindow")));
    EXPECT_TRUE(excluding.FileCloseWindow_Action());
    // No event loop runs here, so the deletion put off by the close must be carried out by hand
    // before the windows are counted. After this, the references to the closed window and its list
    // must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<DictionaryListWindow*> left = OpenWindows<DictionaryListWindow>();
    EXPECT_EQ(left.size(), 2);
    EXPECT_TRUE(left.contains(windows[0]) && left.contains(windows[2]));
}

}  // namespace
