/*
 * Asks a question modally and leaves the answer in mode: 1 after OK, 0 after Cancel. Both forms of
 * ShowMessage end in ShowModal, and either button only hides the window, so the caller can still
 * read mode afterwards.
 */
#include "dialogs/AcceptCancelSheetWindow.h"

#include <QLabel>

AcceptCancelSheetWindow::AcceptCancelSheetWindow(const Services& services) : DialogWindow(services.Loop)
{
    ApplyFixedFrame(QStringLiteral("Alert"), 360, 132);
    ok_ = AddButton(QStringLiteral("OK"), QStringLiteral("OK"), QRect(280, 93, 60, 20));
    message_ = AddLabel(QStringLiteral("Message"), QStringLiteral("Label:"), QRect(20, 14, 320, 66));
    cancel_ = AddButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"), QRect(20, 93, 60, 20), true);
    // Escape reaches Cancel_Action through this: reject() clicks the button registered here.
    SetCancelButton(cancel_);
    setTabOrder(cancel_, ok_);
    connect(ok_, &QPushButton::clicked, this, &AcceptCancelSheetWindow::OK_Action);
    connect(cancel_, &QPushButton::clicked, this, &AcceptCancelSheetWindow::Cancel_Action);
    cancel_->setFocus();
    mode = 0;
}

void AcceptCancelSheetWindow::ShowMessage(const QString& message)
{
    message_->setText(message);
    ShowModal();
}

void AcceptCancelSheetWindow::ShowMessage(const QString& message, const QString& cancelCaption,
                                          const QString& okCaption)
{
    // A caption set here stays on the button for later shows of the same window.
    if (!cancelCaption.isEmpty()) cancel_->setText(cancelCaption);
    if (!okCaption.isEmpty()) ok_->setText(okCaption);
    ShowMessage(message);
}

void AcceptCancelSheetWindow::OK_Action()
{
    HideWithMode(1);
}

void AcceptCancelSheetWindow::Cancel_Action()
{
    HideWithMode(0);
}
