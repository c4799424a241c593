#include "dialogs/MessageWindow.h"

MessageWindow::MessageWindow(const Services& services)
    : MessageWindowBase(services.Loop, NoticeDesign(QStringLiteral("Message"), QStringLiteral("OK"), QStringLiteral("OK")))
{
    // A modal notice, though its caller goes on without waiting.
    setWindowModality(Qt::ApplicationModal);
}

void MessageWindow::ShowMessage(const QString& message)
{
    SetMessage(message);
}

void MessageWindow::ButtonAction()
{
    CloseWindow();
}
