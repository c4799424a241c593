/*
 * Runs statements through the SQL tool window and checks both what it shows and what reaches the
 * database file. A run goes from the statement field through the Execute button to three places:
 * the result text with outcome, statement, error code, message and record count; the data list
 * with a folder for each returned row; and the history with a numbered entry for the run. Writes
 * are counted through a separate connection as well, which sees them only once they are committed.
 * The window works on the program's own connection, so tests also check that no transaction is
 * left open on it.
 */
#include "app/App.h"
#include "widgets/Menu.h"
#include "data/DatabaseHelperClass.h"
#include "devtools/DictionaryList.h"
#include "devtools/DictionaryRows.h"
#include "devtools/SQLToolstWindow.h"
#include "support/DatabaseFixture.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <sqlite3.h>

namespace {

class SQLToolstWindowTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // Comes after the base set-up and before any window is opened, so statements have a
        // database to run on.
        OpenFresh();
    }
    // The window the opening added.
    SQLToolstWindow* Open()
    {
        const QList<SQLToolstWindow*> before = OpenWindows<SQLToolstWindow>();
        app().FileDebugOpenSQLUtilityWindow();
        for (SQLToolstWindow* window : OpenWindows<SQLToolstWindow>()) {
            if (!before.contains(window)) return window;
        }
        // Null means the command added no window; callers assert on it before going on.
        return nullptr;
    }
    // Types the statement and presses Execute; the result text.
    static QString Run(SQLToolstWindow& w, const QString& statement)
    {
        // Replaces whatever the field held. The statement has finished by the time the click
        // returns, so the result text can be read at once.
        w.SQLStatementTextArea()->setPlainText(statement);
        QTest::mouseClick(w.SQLExecutePushButton(), Qt::LeftButton);
        return w.ResultInformationTextArea()->toPlainText();
    }
    static QString Line(SQLToolstWindow& w, int index)
    {
        // Counted from 0: for a statement of one line, 0 is the outcome, 3 the error code and 5
        // the record count. An index past the end gives an empty string, so a result that is too
        // short fails the comparison and does not crash.
        return w.ResultInformationTextArea()->toPlainText().split(u'\n').value(index);
    }
    // Every line ends with a line end, the last one too.
    static QString Lines(const char* outcome, const QString& statement, int code, const QString& message,
                         const QString& rows)
    {
        // Seven entries are joined by six line ends. The empty third entry makes the blank line
        // after the statement, and the empty last one makes the closing line end.
        return QStringList{QString::fromLatin1(outcome), QStringLiteral("SQL Statement executed: ") + statement,
                           QString(), QStringLiteral("Error code: ") + QString::number(code),
                           QStringLiteral("Error message: ") + message, rows, QString()}
            .join(u'\n');
    }
};

TEST_F(SQLToolstWindowTest, ASelectShowsItsRowsAsNumberedRecords)
{
    SQLToolstWindow* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"SQL Tools");
    EXPECT_EQ(w->minimumSize(), QSize(763, 587));
    EXPECT_EQ(w->HistoryListField()->columnWidth(0), 40);
    EXPECT_EQ(w->DataListField()->columnWidth(0), 300);
    EXPECT_EQ(w->HistoryListField()->topLevelItemCount(), 0);
    EXPECT_TRUE(w->ResultInformationTextArea()->isReadOnly());

    // Blanks surround the statement and a line break sits inside it. The outer ones are trimmed
    // before the statement is reported and put in the history, and the break before "where" stays.
    const QString typed = QStringLiteral("\n  select Name, MaximumDose, Info from Drugs\n"
                                         "  where Name in ('Fentanyl', 'Morphine') order by Name \t\n");
    const QString statement = typed.trimmed();
    EXPECT_EQ(Run(*w, typed),
              Lines("SUCCESS", statement, 0, QString(), QStringLiteral("Number of records returned: 2")));
    EXPECT_EQ(w->SQLStatementTextArea()->toPlainText(), typed) << "the field keeps the text as typed";

    DictionaryList& data = *w->DataListField();
    EXPECT_EQ(RowsOf(data), (QStringList{"Record Number: 1/", "Record Number: 2/"}));
    EXPECT_EQ(RowsOf(data, OpenRow(data, {"Record Number: 1"})),
              (QStringList{"Name = Fentanyl", "MaximumDose = 1", "Info = "}));
    EXPECT_EQ(RowsOf(data, OpenRow(data, {"Record Number: 2"})),
              (QStringList{"Name = Morphine", "MaximumDose = 15", "Info = "}));
    EXPECT_EQ(RowsOf(*w->HistoryListField()), QStringList{"1 = " + statement});

    Run(*w, QStringLiteral("select Name from Drugs order by rowid"));
    EXPECT_EQ(data.topLevelItemCount(), 7);
    // Records are numbered from 1, so the row at index 6 is number 7.
    EXPECT_EQ(data.topLevelItem(6)->text(0), u"Record Number: 7");

    // A name met twice in a row, in any letter case, keeps the later column.
    Run(*w, QStringLiteral("select 1 as a, 2 as a, 3 as A, x'41' as b"));
    // Three columns fall into one row: it keeps the spelling "a" of the first and takes the value
    // 3 of the last. The blob x'41' is a single byte and reads as the letter A.
    EXPECT_EQ(RowsOf(data, OpenRow(data, {"Record Number: 1"})), (QStringList{"a = 3", "b = A"}));

    // The condition 0 is false for every row, so this is a select that succeeds with nothing to
    // show.
    Run(*w, QStringLiteral("select * from Drugs where 0"));
    EXPECT_EQ(Line(*w, 5), u"Number of records returned: 0");
    EXPECT_EQ(data.topLevelItemCount(), 0);
}

TEST_F(SQLToolstWindowTest, ARejectedStatementIsReportedInTheResultTextOnly)
{
    struct Case {
        QString Statement;
        int Code;
        QString Message;
    };
    // Code 1 is SQLite's general SQLITE_ERROR, which covers a missing table, a syntax error and an
    // unknown column alike, so only the message tells them apart.
    const Case cases[] = {
        {QStringLiteral("select * from NoSuchTable"), 1, QStringLiteral("no such table: NoSuchTable")},
        {QStringLiteral("selec 1"), 1, QStringLiteral("near \"selec\": syntax error")},
        // Double quotes name a column here, never a text.
        {QStringLiteral("select \"Morphine\""), 1, QStringLiteral("no such column: Morphine")},
    };
    SQLToolstWindow* w = Open();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        // Puts a row in the data list first, so that finding it empty afterwards shows the failed
        // statement cleared it. It also makes two runs per case, which gives the 6 history entries
        // checked at the end.
        Run(*w, QStringLiteral("select 1"));
        ASSERT_EQ(w->DataListField()->topLevelItemCount(), 1);
        EXPECT_EQ(Run(*w, c.Statement),
                  Lines("FAILURE", c.Statement, c.Code, c.Message, QStringLiteral("No records returned.")));
        EXPECT_EQ(w->DataListField()->topLevelItemCount(), 0) << "the data list is emptied";
    }
    EXPECT_TRUE(responder->SeenWindows().isEmpty()) << "no message window";
    EXPECT_TRUE(ShownMessageWindows().isEmpty());
    EXPECT_EQ(w->HistoryListField()->topLevelItemCount(), 6) << "failures enter the history too";
}

TEST_F(SQLToolstWindowTest, AWriteThatSucceededIsCommittedAndOneThatFailedIsRolledBack)
{
    SQLToolstWindow* w = Open();
    ASSERT_NE(w, nullptr);
    // Counts only the rows this test adds, whatever drugs the database starts with.
    const QString count = QStringLiteral("select count(*) from Drugs where DrugID like 'typed-%';");

    const QString insert = QStringLiteral("insert into Drugs (DrugID, Name) values ('typed-1', 'Typed Drug')");
    // A write returns no rows but still reports a count of 0; the wording "No records returned."
    // belongs to failures.
    EXPECT_EQ(Run(*w, insert), Lines("SUCCESS", insert, 0, QString(), "Number of records returned: 0"));
    EXPECT_EQ(Cli(DatabaseFile(), count), u"1") << "a second connection sees the write";
    EXPECT_FALSE(db().MainDatabase->InTransaction());

    // The second statement fails: the first, run in the same text, is undone too.
    const QString partly = QStringLiteral("insert into Drugs (DrugID, Name) values ('typed-2', 'Half');"
                                          " insert into NoSuchTable values (1)");
    EXPECT_EQ(Run(*w, partly), Lines("FAILURE", partly, 1, QStringLiteral("no such table: NoSuchTable"),
                                     QStringLiteral("No records returned.")));
    // Still 1: "typed-2" was inserted before the second statement failed and must not be found in
    // the file.
    EXPECT_EQ(Cli(DatabaseFile(), count), u"1");
    EXPECT_FALSE(db().MainDatabase->InTransaction());
    // The seven drugs of a fresh database and "typed-1".
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Drugs")), 8) << "the program's own connection agrees";

    // A commit that fails (another program reads the file) is a failure, and the write is undone.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseFile().toUtf8().constData(), &other), SQLITE_OK);
    // Reading inside an open transaction keeps a shared lock on the file. The delete itself can
    // then run, but its commit cannot get the exclusive lock it needs.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM Drugs;", nullptr, nullptr, nullptr), SQLITE_OK);
    db().MainDatabase->Close();
    ASSERT_TRUE(db().MainDatabase->Connect(50));
    const QString blocked = QStringLiteral("delete from Drugs where DrugID = 'typed-1'");
    Run(*w, blocked);
    // The outcome is already in the window, so the reader can let go before it is checked.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(Line(*w, 0), u"FAILURE");
    // 5 is SQLITE_BUSY, the code for a database locked by another connection.
    EXPECT_EQ(Line(*w, 3), u"Error code: 5");
    EXPECT_FALSE(db().MainDatabase->InTransaction());
    // "typed-1" is still there, so the delete did not outlive its failed commit.
    EXPECT_EQ(Cli(DatabaseFile(), count), u"1");
}

TEST_F(SQLToolstWindowTest, VacuumRunsOutsideATransactionAndSaysSo)
{
    SQLToolstWindow* w = Open();
    ASSERT_NE(w, nullptr);
    // Freed pages for VACUUM to give back.
    Run(*w, QStringLiteral("create table Scratch (x); insert into Scratch values (zeroblob(100000))"));
    Run(*w, QStringLiteral("drop table Scratch"));
    // Dropping a table puts its pages on the free list. This has to be more than 0 beforehand, or
    // the 0 expected after VACUUM would prove nothing.
    ASSERT_NE(Cli(DatabaseFile(), QStringLiteral("pragma freelist_count;")), u"0");

    // Upper and lower case, with and without a semicolon: the statement has to be recognised in
    // either spelling.
    for (const QString& statement : {QStringLiteral("VACUUM"), QStringLiteral("vacuum;")}) {
        Run(*w, statement);
        // Written out in full because Lines has no place for the note, which stands between the
        // statement and the blank line and moves the rest down by one.
        EXPECT_EQ(w->ResultInformationTextArea()->toPlainText(),
                  QStringList({"SUCCESS", "SQL Statement executed: " + statement,
                               "Run outside a transaction (VACUUM cannot run inside one).", "", "Error code: 0",
                               "Error message: ", "Number of records returned: 0", ""})
                      .join(u'\n'));
        EXPECT_FALSE(db().MainDatabase->InTransaction());
    }
    EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("pragma freelist_count;")), u"0") << "the file was vacuumed";

    // Other writes still run inside one, and say nothing of it.
    const QString insert = QStringLiteral("insert into Drugs (DrugID, Name) values ('typed-3', 'Vacuum Drug')");
    // Lines expects the blank line straight after the statement, so a note about transactions
    // would fail this comparison.
    EXPECT_EQ(Run(*w, insert), Lines("SUCCESS", insert, 0, QString(), "Number of records returned: 0"));
}

TEST_F(SQLToolstWindowTest, EveryRunEntersTheHistoryAndADoubleClickCopiesItBack)
{
    SQLToolstWindow* w = Open();
    ASSERT_NE(w, nullptr);
    DictionaryList& history = *w->HistoryListField();
    // Shown so that the list is laid out and the positions clicked below fall on real rows.
    w->show();
    QTest::mouseClick(history.viewport(), Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseDClick(history.viewport(), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(w->SQLStatementTextArea()->toPlainText(), u"") << "an empty history copies nothing";

    // Blanks alone are trimmed to an empty statement, which is still run and takes number 1 in the
    // history.
    Run(*w, QStringLiteral(" \n "));
    EXPECT_EQ(Line(*w, 1), u"SQL Statement executed: ");
    Run(*w, QStringLiteral("select 1"));
    // The same text twice in a row makes two entries; repeats are not merged.
    Run(*w, QStringLiteral("select 1"));
    Run(*w, QStringLiteral("select count(*) from Pumps"));
    EXPECT_EQ(RowsOf(history),
              (QStringList{"1 = ", "2 = select 1", "3 = select 1", "4 = select count(*) from Pumps"}));

    w->SQLStatementTextArea()->setPlainText(QStringLiteral("replaced whole"));
    // Index 1 is the entry numbered 2. The field holds other text beforehand, so the check can
    // tell replacing from appending.
    QTreeWidgetItem* entry = history.topLevelItem(1);
    // As the platform delivers it: a click, then the double-click.
    QTest::mouseClick(history.viewport(), Qt::LeftButton, {}, history.visualItemRect(entry).center());
    QTest::mouseDClick(history.viewport(), Qt::LeftButton, {}, history.visualItemRect(entry).center());
    EXPECT_EQ(w->SQLStatementTextArea()->toPlainText(), u"select 1");
    EXPECT_EQ(history.topLevelItemCount(), 4) << "copied, not run";

    // A second window keeps a history of its own from "1", on the same database.
    SQLToolstWindow* other = Open();
    ASSERT_TRUE(other && other != w);
    Run(*other, QStringLiteral("select count(*) from Pumps"));
    EXPECT_EQ(RowsOf(*other->HistoryListField()), QStringList{"1 = select count(*) from Pumps"});
    // A column without an alias is listed under the text of its expression, here "count(*)".
    EXPECT_EQ(RowsOf(*other->DataListField(), OpenRow(*other->DataListField(), {"Record Number: 1"})),
              QStringList{"count(*) = 8"});
    EXPECT_EQ(history.topLevelItemCount(), 4);

    EXPECT_TRUE(other->actions().contains(FileCloseWindow()));
    EXPECT_TRUE(Menu::Instance().HasWindowHandler(other, QStringLiteral("FileCloseWindow")));
    EXPECT_TRUE(other->FileCloseWindow_Action());
    // Carries out a deletion that was put off, so that the closed window is gone before the open
    // ones are compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenWindows<SQLToolstWindow>(), QList<SQLToolstWindow*>{w});
}

}  // namespace
