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
    if (app.Preferences->GetPrefBoolean(QStringLiteral("AutoCheckUpdateOnLaunch"))) app.DoCheckforAppUpdateAuto();
}
