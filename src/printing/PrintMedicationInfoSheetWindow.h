#pragma once

#include "dialogs/DialogWindow.h"

class ModalLoop;
class QLabel;
class QLineEdit;

// Asks for the provider's name and ID and a line of patient information
// before the medication report prints. Nothing is checked: Print is always
// there, but it is not the default, so Return in a field does not print. The
// texts follow the fields at every change, the caller's pre-filling included.
class PrintMedicationInfoSheetWindow : public DialogWindow {
    Q_OBJECT

public:
    static constexpr int InfoLimit = 1000;

    struct Services {
        ModalLoop& Loop;
    };
    explicit PrintMedicationInfoSheetWindow(const Services& services);
    static PrintMedicationInfoSheetWindow* Instance()
    {
        return SingleInstance<PrintMedicationInfoSheetWindow>::Instance();
    }
    static PrintMedicationInfoSheetWindow* Existing()
    {
        return SingleInstance<PrintMedicationInfoSheetWindow>::Existing();
    }

    QString nameStr;
    QString InfoStr;
    QString IDStr;

    QPushButton* PrintButton() const { return printButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QLabel* Message() const { return message_; }
    QLineEdit* NameField() const { return nameField_; }
    QLabel* Message1() const { return message1_; }
    QLineEdit* InfoField() const { return infoField_; }
    QLabel* Message11() const { return message11_; }
    QLineEdit* IDField() const { return idField_; }
    QLabel* Message12() const { return message12_; }

    // Show modally until Print or Cancel hides the window.
    void GetProviderInfo(const QString& message);
    // The information field is left as it is.
    void GetProviderInfo(const QString& message, const QString& name, const QString& id);
    void GetProviderInfo1(const QString& message, const QString& name, const QString& id, const QString& info);

protected:
    void Released() override;

private:
    void PrintButton_Action();
    void CancelButton_Action();
    void NameField_TextChange();
    void InfoField_TextChange();
    void IDField_TextChange();
    void Event_Open();

    QLabel* message_;
    QLabel* message1_;
    QLineEdit* nameField_;
    QLabel* message12_;
    QLineEdit* idField_;
    QLabel* message11_;
    QLineEdit* infoField_;
    QPushButton* cancelButton_;
    QPushButton* printButton_;
};
