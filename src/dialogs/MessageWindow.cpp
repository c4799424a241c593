#include "dialogs/MessageWindow.h"

#include <QLabel>

MessageWindow::MessageWindow()
    : MessageWindowBase(NoticeDesign(QStringLiteral("Message"), QStringLiteral("OK"), QStringLiteral("OK")))
{
}

void MessageWindow::ShowMessage(const QString& message)
{
    Message()->setText(message);
}

void MessageWindow::ButtonAction()
{
    CloseWindow();
}
