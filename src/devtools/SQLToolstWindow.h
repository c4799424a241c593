#pragma once

#include "widgets/AnchoredLayout.h"

#include <QWidget>
#include <memory>

class DictionaryList;
class Menu;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class RecordDictionary;
class RecordHelpers;

// A developer window that runs one typed SQL statement at a time against the
// program's database and shows the outcome, the rows returned and a numbered
// history of every statement run in it. A new window for every opening; the
// window itself never commits or rolls back.
class SQLToolstWindow : public QWidget {
    Q_OBJECT

public:
    struct Services {
        // The database the statements run against.
        RecordHelpers& Records;
        // Where it binds Close Window.
        Menu& Menus;
    };
    explicit SQLToolstWindow(const Services& services);
    ~SQLToolstWindow() override;

    QPlainTextEdit* SQLStatementTextArea() const { return sqlStatementTextArea_; }
    QPushButton* SQLExecutePushButton() const { return sqlExecutePushButton_; }
    DictionaryList* DataListField() const { return dataListField_; }
    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }
    QLabel* Label4() const { return label4_; }
    QPlainTextEdit* ResultInformationTextArea() const { return resultInformationTextArea_; }
    DictionaryList* HistoryListField() const { return historyListField_; }
    QLabel* Label5() const { return label5_; }

    bool FileCloseWindow_Action();
    // Runs the statement field's text, trimmed, through the database helper.
    void SQLExecute();
    // The selected history entry's statement into the statement field.
    void CopyToSQLStatementField();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls0();
    void SQLExecutePushButton_Open();
    void SQLExecutePushButton_Action();
    void HistoryListField_DoubleClick();
    void AddMenuHandlers();
    void Event_Open();

    // Statement by its running number "1", "2", ...
    std::shared_ptr<RecordDictionary> history;

    RecordHelpers& records_;
    Menu& menus_;
    AnchoredLayout anchors_;
    QLabel* label2_ = nullptr;
    QPlainTextEdit* sqlStatementTextArea_ = nullptr;
    QPushButton* sqlExecutePushButton_ = nullptr;
    QLabel* label5_ = nullptr;
    DictionaryList* historyListField_ = nullptr;
    QLabel* label4_ = nullptr;
    QPlainTextEdit* resultInformationTextArea_ = nullptr;
    QLabel* label3_ = nullptr;
    DictionaryList* dataListField_ = nullptr;
};
