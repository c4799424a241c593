#pragma once

#include "dialogs/DialogWindow.h"

class QLabel;
class QLineEdit;

// The one design of the windows that ask for a line of text: a message, the
// field `DataField`, Cancel (Escape) and OK (Return). `data` follows every
// change of the field, so it holds what the field shows at any moment.
class TextRequestWindowBase : public DialogWindow {
    Q_OBJECT

public:
    // A masked field never shows the typed characters.
    TextRequestWindowBase(ModalLoop& loop, const QString& title, bool masked);

    QString data;

    QPushButton* OK() const { return ok_; }
    QPushButton* Cancel() const { return cancel_; }
    QLabel* Message() const { return message_; }
    QLineEdit* DataField() const { return dataField_; }

    void ShowMessage(const QString& message);
    void ShowMessage(const QString& message, const QString& initialText);

protected:
    void Released() override { data.clear(); }

private:
    void OK_Action();
    void Cancel_Action();
    void DataField_TextChange();

    QPushButton* ok_;
    QPushButton* cancel_;
    QLabel* message_;
    QLineEdit* dataField_;
};
