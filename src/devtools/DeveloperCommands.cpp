/*
 * Guards the database reset with a confirmation: unless GetDoubleConfirm returns true, the
 * function returns before it asks for the database, which so stays untouched.
 */
#include "devtools/DeveloperCommands.h"

#include "data/RecordHelpers.h"
#include "data/UserMessages.h"
#include "data/DatabaseHelperClass.h"

namespace DeveloperCommands {

void CreateATestDatabase(UserMessages& messages, RecordHelpers& records)
{
    if (!messages.GetDoubleConfirm(
            QStringLiteral("This will delete the current database and create a new test database.  Are you sure?"),
            QStringLiteral("Cancel"), QStringLiteral("Create")))
        return;
    records.Database().DeleteAndCreateNewDatabase();
}

}  // namespace DeveloperCommands
