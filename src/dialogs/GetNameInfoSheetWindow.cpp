/*
 * Lays out a fixed-size form with two text fields and runs it modally. Every change in a field is
 * copied at once into nameStr or InfoStr, so the result is read from these strings and not from
 * the fields. The buttons only hide the window, with mode 1 for Save and 0 for Cancel, which is
 * how the two endings are told apart.
 */
#include "dialogs/GetNameInfoSheetWindow.h"

#include <QLabel>
#include <QLineEdit>

GetNameInfoSheetWindow::GetNameInfoSheetWindow(const Services& services) : DialogWindow(services.Loop)
{
    ApplyFixedFrame(QStringLiteral("Input"), 390, 180);
    message_ = AddLabel(QStringLiteral("Message"), QString(), QRect(20, 14, 350, 20));
    message1_ = AddLabel(QStringLiteral("Message1"), QStringLiteral("Name:"), QRect(20, 46, 86, 20));
    nameField_ = AddField(QStringLiteral("NameField"), QRect(106, 46, 264, 18));
    message11_ = AddLabel(QStringLiteral("Message11"), QStringLiteral("Info:"), QRect(20, 72, 86, 20));
    infoField_ = AddField(QStringLiteral("InfoField"), QRect(106, 72, 264, 54));
    cancelButton_ = AddButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), QRect(20, 140, 60, 20));
    saveButton_ = AddButton(QStringLiteral("SaveButton"), QStringLiteral("Save"), QRect(310, 140, 60, 20), true);
    // The name field is still empty and has sent no change yet, so the button is turned off by
    // hand here; after that NameField_TextChange keeps it in step.
    saveButton_->setEnabled(false);
    SetCancelButton(cancelButton_);
    setTabOrder(nameField_, infoField_);
    setTabOrder(infoField_, cancelButton_);
    setTabOrder(cancelButton_, saveButton_);
    connect(saveButton_, &QPushButton::clicked, this, &GetNameInfoSheetWindow::SaveButton_Action);
    connect(cancelButton_, &QPushButton::clicked, this, &GetNameInfoSheetWindow::CancelButton_Action);
    connect(nameField_, &QLineEdit::textChanged, this, &GetNameInfoSheetWindow::NameField_TextChange);
    connect(infoField_, &QLineEdit::textChanged, this, &GetNameInfoSheetWindow::InfoField_TextChange);
    nameField_->setFocus();
    mode = 0;
}

void GetNameInfoSheetWindow::GetNameInfo(const QString& message)
{
    message_->setText(message);
    ShowModal();
}

void GetNameInfoSheetWindow::GetNameInfo(const QString& message, const QString& name, const QString& info)
{
    // setText sends textChanged when the text differs, so the two slots fill nameStr and InfoStr
    // and enable Save for a proposed name. Nothing has to be copied into the strings here.
    nameField_->setText(name);
    infoField_->setText(info);
    GetNameInfo(message);
}

void GetNameInfoSheetWindow::Released()
{
    nameStr.clear();
    InfoStr.clear();
}

void GetNameInfoSheetWindow::SaveButton_Action()
{
    HideWithMode(1);
}

void GetNameInfoSheetWindow::CancelButton_Action()
{
    HideWithMode(0);
}

void GetNameInfoSheetWindow::NameField_TextChange()
{
    // Not trimmed: a name of blanks is a name.
    nameStr = nameField_->text();
    saveButton_->setEnabled(!nameStr.isEmpty());
}

void GetNameInfoSheetWindow::InfoField_TextChange()
{
    InfoStr = infoField_->text();
}
