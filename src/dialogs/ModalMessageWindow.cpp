#include "dialogs/ModalMessageWindow.h"

#include <QLabel>

ModalMessageWindow::ModalMessageWindow()
    : MessageWindowBase(NoticeDesign(QStringLiteral(""), QStringLiteral("OK"), QStringLiteral("OK")))
{
}

void ModalMessageWindow::ShowMessage(const QString& message)
{
    Message()->setText(message);
    ShowModal();
}

void ModalMessageWindow::ButtonAction()
{
    CloseWindow();
}
