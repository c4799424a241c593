#include "data/CheckParametersUpdateThreadClass.h"

#include "data/PreferenceClass.h"

#include <utility>

void CheckParametersUpdateThreadClass::Event_Run()
{
    CheckParameterUpdates(std::exchange(inputs_, {}));
}

void CheckParametersUpdateThreadClass::CheckParameterUpdates(const Inputs& inputs)
{
    Finished = false;
    Finished = true;
    // Its own hold on what it reads, should the program end under it.
    const std::shared_ptr<PreferenceClass>& preferences = inputs.Preferences;
    if (preferences && preferences->GetPrefBoolean(QStringLiteral("AutoCheckUpdateOnLaunch")) && inputs.StartVersionCheck)
        inputs.StartVersionCheck();
}
