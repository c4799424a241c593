#pragma once

#include "widgets/AnchoredLayout.h"

#include <QWidget>

class Menu;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class WindowAppearance;

// A long text to read in an ordinary resizable window, with buttons that make
// the text smaller or bigger. A new window for every message; the caller
// does not wait and reads nothing back.
class LargeMessageWindow : public QWidget {
    Q_OBJECT

public:
    struct Services {
        WindowAppearance& Appearance;
        // Where it binds Close Window.
        Menu& Menus;
    };
    explicit LargeMessageWindow(const Services& services);

    QTextEdit* MessageField() const { return messageField_; }
    QTextEdit* InformationField() const { return informationField_; }
    QPushButton* PushButton1() const { return pushButton1_; }
    QPushButton* PushButton2() const { return pushButton2_; }
    QLineEdit* FontSizeField() const { return fontSizeField_; }
    QLabel* Label1() const { return label1_; }

    bool FileCloseWindow_Action();
    void initialize(const QString& title, const QString& information, const QString& message);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PushButton1_Action();
    void PushButton2_Action();
    void Label1_Open();
    void AddMenuHandlers();
    void Event_Open();
    void SetMessageTextSize(int size);
    int MessageTextSize() const;

    WindowAppearance& appearance_;
    Menu& menus_;
    AnchoredLayout anchors_;
    QTextEdit* messageField_;
    QTextEdit* informationField_;
    QPushButton* pushButton1_;
    QPushButton* pushButton2_;
    QLineEdit* fontSizeField_;
    QLabel* label1_;
};
