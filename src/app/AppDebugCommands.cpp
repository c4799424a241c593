/*
 * Opens the developer windows, backs up the database on request and shows a dictionary in a window
 * of its own. The backup asks first and reports its result in a sheet message. Both ShowDictionary
 * overloads end in the longer one, which fills the window before showing it.
 */
#include "app/App.h"

#include "base/AppConstants.h"
#include "data/DatabaseHelperClass.h"
#include "devtools/DeveloperCommands.h"
#include "devtools/DictionaryList.h"
#include "devtools/DictionaryListWindow.h"
#include "devtools/JSONParsingWindow.h"
#include "devtools/SQLToolstWindow.h"
#include "dialogs/WindowRegistry.h"

#include <QLabel>

// The commands of File > Debug and the dictionary report window.

void App::FileDebugOpenSQLUtilityWindow()
{
    WindowRegistry<SQLToolstWindow>::New()->show();
}

void App::FileDebugOpenJSONParsingWindow()
{
    WindowRegistry<JSONParsingWindow>::New()->show();
}

void App::FileDebugBackupDatabase()
{
    // Anything but acceptance leaves here, before the database helper is touched.
    if (!GetAcceptCancelSheetMessage(QStringLiteral("Are you sure you want to backup the database?"),
                                     QStringLiteral("Cancel"), QStringLiteral("Backup")))
        return;
    // The same verified copy that is made before a rebuild; a failure says
    // why on a second line.
    if (databaseHelper_->CopyDatabaseFile()) ShowSheetMessage(QStringLiteral("Database backed up."));
    else
        ShowSheetMessage(AppConstants::WithReason(QStringLiteral("Error. Database not backed up."),
                                                  databaseHelper_->BackupFailure()));
}

void App::FileDebugCreateATestDatabase()
{
    // With the constant false the command does nothing, but this is no template, so the call must
    // still compile. The application object is passed twice because it fills both parameters.
    if constexpr (DeveloperCommands::CreateTestDatabaseEnabled) DeveloperCommands::CreateATestDatabase(*this, *this);
}

void App::ShowDictionary(std::shared_ptr<const RecordDictionary> dictionary, const QString& title,
                         const QString& message, const QVariant& exclude)
{
    auto* window = WindowRegistry<DictionaryListWindow>::New();
    window->setWindowTitle(title);
    window->MessageField()->setText(message);
    // The window shares ownership of the dictionary rather than copying it, and the const type
    // keeps it from changing the records through this pointer. After the move the parameter is
    // empty and must not be used again.
    window->DictionaryListField()->set(std::move(dictionary), exclude);
    window->show();
}

void App::ShowDictionary(std::shared_ptr<const RecordDictionary> dictionary, const QString& title,
                         const QString& message)
{
    // An invalid QVariant takes the place of the exclude value.
    ShowDictionary(std::move(dictionary), title, message, QVariant());
}
