#include "devtools/DeveloperCommands.h"

#include "app/WindowServices.h"
#include "database/DatabaseHelperClass.h"

namespace DeveloperCommands {

void CreateATestDatabase()
{
    WindowServices& app = WindowServices::Current();
    if (!app.GetDoubleConfirm(
            QStringLiteral("This will delete the current database and create a new test database.  Are you sure?"),
            QStringLiteral("Cancel"), QStringLiteral("Create")))
        return;
    app.Database().DeleteAndCreateNewDatabase();
}

}  // namespace DeveloperCommands
