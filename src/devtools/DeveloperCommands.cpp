#include "devtools/DeveloperCommands.h"

#include "app/App.h"
#include "database/DatabaseHelperClass.h"

namespace DeveloperCommands {

void CreateATestDatabase()
{
    App& app = App::Instance();
    if (!app.GetDoubleConfirm(
            QStringLiteral("This will delete the current database and create a new test database.  Are you sure?"),
            QStringLiteral("Cancel"), QStringLiteral("Create")))
        return;
    app.DatabaseHelper->DeleteAndCreateNewDatabase();
}

}  // namespace DeveloperCommands
