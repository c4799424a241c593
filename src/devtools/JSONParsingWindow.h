#pragma once

#include "widgets/AnchoredLayout.h"

#include <QWidget>
#include <memory>

class DictionaryList;
class Menu;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class RecordDictionary;

// A developer window for trying the program's JSON reader and writer: every
// change of the typed text parses it whole, tells whether that succeeded,
// writes the object out again and lists it. A new window for every opening;
// it changes nothing in the program's data.
class JSONParsingWindow : public QWidget {
    Q_OBJECT

public:
    struct Services {
        // Where it binds Close Window.
        Menu& Menus;
    };
    explicit JSONParsingWindow(const Services& services);
    ~JSONParsingWindow() override;

    // The object the window opens with: 18 lines with CR line ends.
    static QString SampleText();

    QPlainTextEdit* JSONTextArea() const { return jsonTextArea_; }
    QPushButton* PushButton1() const { return pushButton1_; }
    DictionaryList* JSONListedField() const { return jsonListedField_; }
    QLabel* StatusField() const { return statusField_; }
    QPlainTextEdit* JSONBeautifyTextArea() const { return jsonBeautifyTextArea_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }
    QCheckBox* CompactCheckBox() const { return compactCheckBox_; }

    bool FileCloseWindow_Action();
    // Parses the whole input text, then shows the outcome, the object written
    // out and the object listed.
    void ParseField();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls0();
    void JSONTextArea_Open();
    void JSONTextArea_TextChange();
    void PushButton1_Open();
    void PushButton1_Action();
    void CompactCheckBox_Action();
    void AddMenuHandlers();

    // The result of the last parse; null after a failed one.
    std::shared_ptr<RecordDictionary> data;

    Menu& menus_;
    AnchoredLayout anchors_;
    QLabel* label2_ = nullptr;
    QPlainTextEdit* jsonTextArea_ = nullptr;
    QLabel* label1_ = nullptr;
    QCheckBox* compactCheckBox_ = nullptr;
    QPlainTextEdit* jsonBeautifyTextArea_ = nullptr;
    QPushButton* pushButton1_ = nullptr;
    QLabel* label3_ = nullptr;
    DictionaryList* jsonListedField_ = nullptr;
    QLabel* statusField_ = nullptr;
};
