#pragma once

#include "app/AppEnvironment.h"
#include "app/MenuEnabling.h"
#include "app/ModalLoop.h"
#include "app/ProgramLifetime.h"
#include "app/RecordHelpers.h"
#include "app/ServerAccess.h"
#include "app/SettingsAccess.h"
#include "app/SystemFacts.h"
#include "app/UserMessages.h"
#include "app/WindowAppearance.h"
#include "printing/PrintServices.h"

// Every role the application plays for the windows, while windows still look
// the application up instead of being handed the roles they use.
class WindowServices : public UserMessages,
                       public AppEnvironment,
                       public ProgramLifetime,
                       public ModalLoop,
                       public WindowAppearance,
                       public RecordHelpers,
                       public SettingsAccess,
                       public ServerAccess,
                       public SystemFacts,
                       public MenuEnabling,
                       public PrintServices {
public:
    // The running application's; throws std::bad_cast while there is none.
    static WindowServices& Current();
    static bool Exists();

    // Named by two roles; the application answers both alike.
    using RecordHelpers::Database;

protected:
    WindowServices() = default;
    WindowServices(const WindowServices&) = default;
    WindowServices& operator=(const WindowServices&) = default;
};
