#include "app/App.h"

#include "app/Menu.h"
#include "app/PreferencesWindow.h"
#include "devtools/DictionaryListWindow.h"
#include "devtools/JSONParsingWindow.h"
#include "devtools/SQLToolstWindow.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/AcceptCancelSheetWindow.h"
#include "dialogs/FatalErrorMessageWindow.h"
#include "dialogs/GetInputSheetWindow.h"
#include "dialogs/GetNameInfoSheetWindow.h"
#include "dialogs/GetPasswordSheetWindow.h"
#include "dialogs/GetPasswordWindow.h"
#include "dialogs/HTMLViewerWindow.h"
#include "dialogs/LargeMessageWindow.h"
#include "dialogs/MessageSheetWindow.h"
#include "dialogs/MessageWindow.h"
#include "dialogs/ModalMessageWindow.h"
#include "dialogs/OpenByNameInfoWindow.h"
#include "dialogs/WindowRegistry.h"
#include "server/EULAWindow.h"
#include "server/RuntimeExceptionWindow.h"
#include "server/SendUserMessageWindow.h"

// What each window is made with: the roles of the application it uses. The
// windows never look the application up; their Instance() (or, for a window
// made anew at every request, WindowRegistry::New) makes them with what is
// registered here.
void App::RegisterWindows()
{
    // The menu model every window that handles Close Window binds it in.
    Menu& menus = Menu::Instance();

    // Dialogs.
    SingleInstance<AboutWindow>::Register(AboutWindow::Services {*this, *this});
    SingleInstance<AcceptCancelSheetWindow>::Register(AcceptCancelSheetWindow::Services {*this});
    SingleInstance<FatalErrorMessageWindow>::Register(FatalErrorMessageWindow::Services {*this, *this});
    SingleInstance<GetInputSheetWindow>::Register(GetInputSheetWindow::Services {*this});
    SingleInstance<GetNameInfoSheetWindow>::Register(GetNameInfoSheetWindow::Services {*this});
    SingleInstance<GetPasswordSheetWindow>::Register(GetPasswordSheetWindow::Services {*this});
    SingleInstance<GetPasswordWindow>::Register(GetPasswordWindow::Services {*this});
    SingleInstance<ModalMessageWindow>::Register(ModalMessageWindow::Services {*this});
    SingleInstance<OpenByNameInfoWindow>::Register(OpenByNameInfoWindow::Services {*this});
    WindowRegistry<HTMLViewerWindow>::Register(HTMLViewerWindow::Services {*this, menus});
    WindowRegistry<LargeMessageWindow>::Register(LargeMessageWindow::Services {*this, menus});
    WindowRegistry<MessageSheetWindow>::Register(MessageSheetWindow::Services {*this});
    WindowRegistry<MessageWindow>::Register(MessageWindow::Services {*this});

    // The server's windows.
    SingleInstance<EULAWindow>::Register(EULAWindow::Services {*this, *this});
    SingleInstance<RuntimeExceptionWindow>::Register(
        RuntimeExceptionWindow::Services {*this, *this, *this, *this, *this, *this});
    WindowRegistry<SendUserMessageWindow>::Register(SendUserMessageWindow::Services {*this, *this, *this});

    // Developer tools.
    WindowRegistry<DictionaryListWindow>::Register(DictionaryListWindow::Services {menus});
    WindowRegistry<JSONParsingWindow>::Register(JSONParsingWindow::Services {menus});
    WindowRegistry<SQLToolstWindow>::Register(SQLToolstWindow::Services {*this, menus});

    // The application's own.
    SingleInstance<PreferencesWindow>::Register(PreferencesWindow::Services {*this, *this, *this});
}
