/*
 * Gives the shared message base a 360 by 160 layout, passes the text on to it and closes the
 * window when the base reports a click through ButtonAction.
 */
#include "dialogs/MessageSheetWindow.h"

MessageSheetWindow::MessageSheetWindow(const Services& services)
    : MessageWindowBase(services.Loop, {QStringLiteral("Message"), QSize(360, 160), QStringLiteral("OK"), QStringLiteral("OK"),
                         QRect(280, 123, 60, 20), QRect(20, 14, 320, 94)})
{
}

void MessageSheetWindow::ShowMessage(const QString& message)
{
    SetMessage(message);
}

void MessageSheetWindow::ButtonAction()
{
    CloseWindow();
}
