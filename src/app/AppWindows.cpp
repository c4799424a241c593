#include "app/App.h"

#include "dialogs/AboutWindow.h"

// What each window is made with: the roles of the application it uses. The
// windows never look the application up; their Instance() makes them with
// what is registered here.
void App::RegisterWindows()
{
    // Dialogs.
    SingleInstance<AboutWindow>::Register(AboutWindow::Services {*this, *this});
}
