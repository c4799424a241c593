#include "dialogs/FatalErrorMessageWindow.h"

#include <QLabel>

#include "app/WindowServices.h"

FatalErrorMessageWindow::FatalErrorMessageWindow()
    : MessageWindowBase(NoticeDesign(QStringLiteral("Error"), QStringLiteral("Button1"), QStringLiteral("Exit")))
{
}

void FatalErrorMessageWindow::ShowMessage(const QString& message)
{
    Message()->setText(message);
    ShowModal();
}

void FatalErrorMessageWindow::ButtonAction()
{
    // Ends the program; the window goes with it.
    WindowServices::Current().ShutDown();
}
