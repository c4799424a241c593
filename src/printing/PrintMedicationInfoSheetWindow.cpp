/*
 * Collects three texts in a fixed-size modal form and leaves them in public strings for the caller
 * to read. The overloads that take values fill the fields first, then hand over to the
 * one-argument GetProviderInfo, which shows the window. A change signal on each field copies its
 * text to the matching string, so nothing has to be gathered when the window closes. Print and
 * Cancel hide it with mode 1 and 0.
 */
#include "printing/PrintMedicationInfoSheetWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <limits>

PrintMedicationInfoSheetWindow::PrintMedicationInfoSheetWindow(const Services& services) : DialogWindow(services.Loop)
{
    ApplyFixedFrame(QStringLiteral("Input"), 390, 222);
    message_ = AddLabel(QStringLiteral("Message"), QString(), QRect(20, 14, 350, 40));
    message_->setTextInteractionFlags(Qt::NoTextInteraction);
    message1_ = AddLabel(QStringLiteral("Message1"), QStringLiteral("Name:"), QRect(20, 66, 87, 20));
    nameField_ = AddField(QStringLiteral("NameField"), QRect(106, 66, 264, 18));
    message12_ = AddLabel(QStringLiteral("Message12"), QStringLiteral("ID:"), QRect(20, 90, 87, 20));
    idField_ = AddField(QStringLiteral("IDField"), QRect(106, 90, 264, 18));
    // Name and ID take any length.
    nameField_->setMaxLength(std::numeric_limits<int>::max());
    idField_->setMaxLength(std::numeric_limits<int>::max());
    message11_ = AddLabel(QStringLiteral("Message11"), QStringLiteral("Info:"), QRect(20, 114, 87, 20));
    infoField_ = AddField(QStringLiteral("InfoField"), QRect(106, 114, 264, 54));
    // QLineEdit cuts longer text at the limit, whether typed or set by code, so InfoStr holds at
    // most 1000 characters.
    infoField_->setMaxLength(InfoLimit);
    cancelButton_ = AddButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), QRect(20, 182, 60, 20));
    printButton_ = AddButton(QStringLiteral("PrintButton"), QStringLiteral("Print"), QRect(310, 182, 60, 20));
    SetCancelButton(cancelButton_);
    // Each call links one pair, so the calls follow the chain from the name to the Print button.
    setTabOrder(nameField_, idField_);
    setTabOrder(idField_, infoField_);
    setTabOrder(infoField_, cancelButton_);
    setTabOrder(cancelButton_, printButton_);
    connect(printButton_, &QPushButton::clicked, this, &PrintMedicationInfoSheetWindow::PrintButton_Action);
    connect(cancelButton_, &QPushButton::clicked, this, &PrintMedicationInfoSheetWindow::CancelButton_Action);
    // textChanged also fires on setText. With textEdited, values the caller filled in and the user
    // left alone would not reach the strings.
    connect(nameField_, &QLineEdit::textChanged, this, &PrintMedicationInfoSheetWindow::NameField_TextChange);
    connect(idField_, &QLineEdit::textChanged, this, &PrintMedicationInfoSheetWindow::IDField_TextChange);
    connect(infoField_, &QLineEdit::textChanged, this, &PrintMedicationInfoSheetWindow::InfoField_TextChange);
    nameField_->setFocus();
    Event_Open();
}

void PrintMedicationInfoSheetWindow::Event_Open()
{
    // The same value Cancel passes.
    mode = 0;
}

void PrintMedicationInfoSheetWindow::GetProviderInfo(const QString& message)
{
    message_->setText(message);
    ShowModal();
}

void PrintMedicationInfoSheetWindow::GetProviderInfo(const QString& message, const QString& name, const QString& id)
{
    // Filled before the window is shown, since the call below returns only once the window is
    // hidden again.
    nameField_->setText(name);
    idField_->setText(id);
    GetProviderInfo(message);
}

void PrintMedicationInfoSheetWindow::GetProviderInfo1(const QString& message, const QString& name, const QString& id,
                                                      const QString& info)
{
    nameField_->setText(name);
    idField_->setText(id);
    infoField_->setText(info);
    GetProviderInfo(message);
}

void PrintMedicationInfoSheetWindow::Released()
{
    nameStr.clear();
    InfoStr.clear();
    IDStr.clear();
}

void PrintMedicationInfoSheetWindow::PrintButton_Action()
{
    HideWithMode(1);
}

void PrintMedicationInfoSheetWindow::CancelButton_Action()
{
    HideWithMode(0);
}

void PrintMedicationInfoSheetWindow::NameField_TextChange()
{
    nameStr = nameField_->text();
}

void PrintMedicationInfoSheetWindow::InfoField_TextChange()
{
    InfoStr = infoField_->text();
}

void PrintMedicationInfoSheetWindow::IDField_TextChange()
{
    IDStr = idField_->text();
}
