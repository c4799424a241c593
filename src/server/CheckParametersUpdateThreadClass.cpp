#include "server/CheckParametersUpdateThreadClass.h"

#include "app/App.h"
#include "app/PreferenceClass.h"

void CheckParametersUpdateThreadClass::Event_Run()
{
    CheckParameterUpdates();
}

void CheckParametersUpdateThreadClass::CheckParameterUpdates()
{
    Finished = false;
    Finished = true;
    App& app = App::Instance();
    // Its own hold on what it reads, should the program end under it.
    const std::shared_ptr<PreferenceClass> preferences = app.Preferences;
    if (preferences && preferences->GetPrefBoolean(QStringLiteral("AutoCheckUpdateOnLaunch")))
        app.DoCheckforAppUpdateAuto();
}
