#pragma once

#include "dialogs/DialogWindow.h"

class QLabel;
class QLineEdit;

// Asks for a name and a line of information in one step. Save is enabled
// exactly while the name is not empty; the texts follow the fields at every
// change and are kept after Cancel too.
class GetNameInfoSheetWindow : public DialogWindow {
    Q_OBJECT

public:
    using Services = LoopOnly;
    explicit GetNameInfoSheetWindow(const Services& services);
    static GetNameInfoSheetWindow* Instance() { return SingleInstance<GetNameInfoSheetWindow>::Instance(); }
    static GetNameInfoSheetWindow* Existing() { return SingleInstance<GetNameInfoSheetWindow>::Existing(); }

    QString nameStr;
    QString InfoStr;

    QPushButton* SaveButton() const { return saveButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QLabel* Message() const { return message_; }
    QLineEdit* NameField() const { return nameField_; }
    QLabel* Message1() const { return message1_; }
    QLineEdit* InfoField() const { return infoField_; }
    QLabel* Message11() const { return message11_; }

    void GetNameInfo(const QString& message);
    void GetNameInfo(const QString& message, const QString& name, const QString& info);

protected:
    void Released() override;

private:
    void SaveButton_Action();
    void CancelButton_Action();
    void NameField_TextChange();
    void InfoField_TextChange();

    QLabel* message_;
    QLabel* message1_;
    QLineEdit* nameField_;
    QLabel* message11_;
    QLineEdit* infoField_;
    QPushButton* cancelButton_;
    QPushButton* saveButton_;
};
