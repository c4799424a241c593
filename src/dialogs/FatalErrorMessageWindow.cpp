/*
 * Shows an error modally with a single Exit button, whose ButtonAction shuts the program down
 * through the lifetime object instead of hiding the window and returning an answer.
 */
#include "dialogs/FatalErrorMessageWindow.h"

#include "data/ProgramLifetime.h"

FatalErrorMessageWindow::FatalErrorMessageWindow(const Services& services)
    : MessageWindowBase(services.Loop,
                        NoticeDesign(QStringLiteral("Error"), QStringLiteral("Button1"), QStringLiteral("Exit"))),
      lifetime_(services.Lifetime)
{
}

void FatalErrorMessageWindow::ShowMessage(const QString& message)
{
    SetMessage(message);
    ShowModal();
}

void FatalErrorMessageWindow::ButtonAction()
{
    // Ends the program; the window goes with it.
    lifetime_.ShutDown();
}
