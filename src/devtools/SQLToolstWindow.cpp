/*
 * Runs a typed SQL statement and shows its outcome, its rows and a history of what was run.
 * SQLExecute does the work in a fixed order: run the statement, note the error state, commit or
 * roll back, then build the report and refill both lists. The history lives only as long as the
 * window; a double click copies an entry back to the statement field without running it.
 * Event_Open must follow CreateControls0, since it sizes a list made there.
 */
#include "devtools/SQLToolstWindow.h"

#include "base/AppConstants.h"
#include "widgets/Menu.h"
#include "data/RecordHelpers.h"
#include "data/DatabaseHelperClass.h"
#include "devtools/DeveloperWindow.h"
#include "devtools/DictionaryList.h"
#include "dialogs/DialogWindow.h"
#include "base/JSONValue.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidgetItem>
#include <stdexcept>

SQLToolstWindow::SQLToolstWindow(const Services& services)
    : records_(services.Records), menus_(services.Menus), anchors_(QSize(763, 587))
{
    DeveloperWindow::SetUpFrame(this, QStringLiteral("SQL Tools"), 763, 587);
    CreateControls0();
    SQLExecutePushButton_Open();
    AddMenuHandlers();
    Event_Open();
}

SQLToolstWindow::~SQLToolstWindow() = default;

void SQLToolstWindow::CreateControls0()
{
    using A = AnchoredLayout;
    namespace W = DeveloperWindow;
    label2_ = W::AddLabel(this, anchors_, QStringLiteral("Label2"),
                          QStringLiteral("Enter SQL Statement to be executed in one operation"),
                          QRect(20, 11, 723, 18), A::Left | A::Top);
    label2_->setEnabled(false);

    sqlStatementTextArea_ = W::AddTextArea(this, anchors_, QStringLiteral("SQLStatementTextArea"),
                                           QRect(20, 31, 723, 60), A::Left | A::Top | A::Right);

    sqlExecutePushButton_ = W::AddButton(this, anchors_, QStringLiteral("SQLExecutePushButton"),
                                         QStringLiteral("Execute"), QRect(663, 103, 80, 20), A::Top | A::Right);

    label5_ = W::AddLabel(this, anchors_, QStringLiteral("Label5"),
                          QStringLiteral("History (double click on line to transfer to SQL statement field)"),
                          QRect(20, 117, 340, 18), A::Left | A::Top);

    historyListField_ = new DictionaryList(this);
    historyListField_->setObjectName(QStringLiteral("HistoryListField"));
    historyListField_->setFont(DialogWindow::DesignFont(10));
    anchors_.Add(historyListField_, QRect(20, 137, 723, 82), A::Left | A::Top | A::Right);

    label4_ = W::AddLabel(this, anchors_, QStringLiteral("Label4"), QStringLiteral("Result Information"),
                          QRect(20, 225, 118, 18), A::Left | A::Top);

    resultInformationTextArea_ = W::AddTextArea(this, anchors_, QStringLiteral("ResultInformationTextArea"),
                                                QRect(20, 245, 723, 115), A::Left | A::Top | A::Right);
    resultInformationTextArea_->setReadOnly(true);

    label3_ = W::AddLabel(this, anchors_, QStringLiteral("Label3"), QStringLiteral("Data Returned"),
                          QRect(20, 366, 187, 18), A::Left | A::Top);

    dataListField_ = new DictionaryList(this);
    dataListField_->setObjectName(QStringLiteral("DataListField"));
    dataListField_->setFont(DialogWindow::DesignFont(10));
    // Tied to top and bottom alike, so this list alone grows in height; at the design size it ends
    // at 386 + 181 = 567, 20 above the lower edge.
    anchors_.Add(dataListField_, QRect(20, 386, 723, 181), A::Left | A::Top | A::Right | A::Bottom);

    setTabOrder(sqlStatementTextArea_, sqlExecutePushButton_);
    setTabOrder(sqlExecutePushButton_, historyListField_);
    setTabOrder(historyListField_, resultInformationTextArea_);
    setTabOrder(resultInformationTextArea_, dataListField_);

    connect(sqlExecutePushButton_, &QPushButton::clicked, this, &SQLToolstWindow::SQLExecutePushButton_Action);
    // The slot takes none of the signal's arguments; CopyToSQLStatementField goes by the selected
    // row instead.
    connect(historyListField_, &QTreeWidget::itemDoubleClicked, this,
            &SQLToolstWindow::HistoryListField_DoubleClick);
}

void SQLToolstWindow::Event_Open()
{
    // SQLExecute writes to the history without a null check, so it has to exist before the first
    // statement is run.
    history = std::make_shared<RecordDictionary>(JSONValue::NewObject());
    // After the list's own opening, so the narrow number column wins.
    historyListField_->setColumnWidth(0, 40);
}

void SQLToolstWindow::AddMenuHandlers()
{
    menus_.BindForWindow(this, QStringLiteral("FileCloseWindow"), [this] { return FileCloseWindow_Action(); });
}

bool SQLToolstWindow::FileCloseWindow_Action()
{
    close();
    return true;
}

void SQLToolstWindow::SQLExecutePushButton_Open() {}

void SQLToolstWindow::SQLExecutePushButton_Action()
{
    SQLExecute();
}

void SQLToolstWindow::HistoryListField_DoubleClick()
{
    CopyToSQLStatementField();
}

void SQLToolstWindow::SQLExecute()
{
    // Made anew for each run, because folder rows in the data list keep reading the dictionary
    // they were filled from.
    auto records = std::make_shared<RecordDictionary>(JSONValue::NewObject());
    const QString statement = DeveloperWindow::TypedText(*sqlStatementTextArea_).trimmed();

    // The shared pointer keeps the helper alive until this method ends. With no helper the method
    // throws before any control or the history has changed.
    const std::shared_ptr<DatabaseHelperClass> helper = records_.DatabaseHelperIfMade();
    if (!helper) throw std::logic_error("there is no database helper");
    DatabaseHelperClass& database = *helper;
    // The developer's statement as typed: running it is what this window is for.
    const std::shared_ptr<RecordSet> rows = database.SQLSelect(statement);
    // The outcome is copied before the commit or rollback below, which work on the same database
    // and could replace its error state. The report is built from these copies.
    bool failed = database.GetDatabaseError();
    const bool outsideTransaction = database.MainDatabase->RanOutsideTransaction();
    int errorCode = database.MainDatabase->ErrorCode();
    QString errorMessage = database.MainDatabase->ErrorMessage();
    // What the window reports is what the file holds: a statement that ran
    // is committed, one that failed is undone whole, so no write waits for
    // some later, unrelated commit.
    if (!failed) {
        database.TransactionCommit();
        // A statement can run and its commit still fail. The result then becomes a failure
        // carrying the commit's own code and message.
        if (database.GetDatabaseError()) {
            failed = true;
            errorCode = database.MainDatabase->ErrorCode();
            errorMessage = database.MainDatabase->ErrorMessage();
        }
    }
    // Tested only after the commit, so that one rollback serves both a failed statement and a
    // failed commit.
    if (failed) database.TransactionRollback();
    const QString eol = AppConstants::CRLF;
    QString result = failed ? QStringLiteral("FAILURE") : QStringLiteral("SUCCESS");
    result += eol;
    result += QStringLiteral("SQL Statement executed: ") + statement + eol;
    if (outsideTransaction) result += QStringLiteral("Run outside a transaction (VACUUM cannot run inside one).") + eol;
    result += eol;
    result += QStringLiteral("Error code: ") + QString::number(errorCode) + eol;
    result += QStringLiteral("Error message: ") + errorMessage + eol;
    // A record set without rows still counts as a result: it reports 0 records and shows an empty
    // list. Only a null pointer leads to "No records returned."
    if (rows) {
        result += QStringLiteral("Number of records returned: ") + QString::number(rows->RecordCount()) + eol;
        int number = 1;
        for (; !rows->AtEnd(); rows->MoveNext()) {
            // Column names, like every name of the program, ignore letter
            // case; a name met twice keeps the later column's value.
            RecordDictionary row;
            // FieldName and IdxField count from 1 and subtract one themselves, so three columns
            // are read as 1 to 3. Starting at 0 would yield an empty name and lose the last
            // column.
            for (int column = 1; column <= rows->FieldCount(); ++column)
                row.SetValue(rows->FieldName(column), rows->IdxField(column));
            // Each row is stored as a JSON object, which makes the list show "Record Number: 1" as
            // a folder with the columns beneath it.
            records->SetValue(QStringLiteral("Record Number: ") + QString::number(number), JSONValue::FromObject(row));
            ++number;
        }
        dataListField_->set(records);
    } else {
        result += QStringLiteral("No records returned.") + eol;
        // Clears the rows of the previous statement, which would otherwise look like the result of
        // this one.
        dataListField_->DeleteAllRows();
    }

    // Entries are not removed, so the count plus one is a fresh key: after two statements the next
    // is "3". Failed and repeated statements are recorded too.
    history->SetValue(QString::number(history->Count() + 1), statement);
    // Refilling replaces the rows, so a selection made in the history before this run does not
    // survive it.
    historyListField_->set(history);
    resultInformationTextArea_->setPlainText(result);
}

void SQLToolstWindow::CopyToSQLStatementField()
{
    if (historyListField_->topLevelItemCount() == 0) return;
    const QList<QTreeWidgetItem*> selected = historyListField_->selectedItems();
    if (selected.isEmpty()) return;
    // Column 0 holds the entry's number and column 1 the statement. The copy replaces whatever was
    // typed in the field.
    sqlStatementTextArea_->setPlainText(selected.first()->text(1));
}

void SQLToolstWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    anchors_.Apply(event->size());
}
