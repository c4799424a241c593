#include "dialogs/FatalErrorMessageWindow.h"

#include "data/ProgramLifetime.h"

#include <QLabel>

FatalErrorMessageWindow::FatalErrorMessageWindow(const Services& services)
    : MessageWindowBase(services.Loop,
                        NoticeDesign(QStringLiteral("Error"), QStringLiteral("Button1"), QStringLiteral("Exit"))),
      lifetime_(services.Lifetime)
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
    lifetime_.ShutDown();
}
