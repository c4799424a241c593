#include "data/CheckParametersUpdateThreadClass.h"

#include "data/ConfigurationClass.h"
#include "data/PreferenceClass.h"

#include <utility>

void CheckParametersUpdateThreadClass::Event_Run()
{
    CheckParameterUpdates(std::exchange(inputs_, {}));
}

void CheckParametersUpdateThreadClass::CheckParameterUpdates(const Inputs& inputs)
{
    Finished = false;
    // Its own hold on what it reads, should the program end under it.
    const std::shared_ptr<ConfigurationClass>& configurations = inputs.Configurations;
    // A host that does not answer ends the chain here: nothing is asked of the server.
    const bool answers = !inputs.HostAnswers
        || (configurations && inputs.HostAnswers(configurations->GetConfigString(QStringLiteral("ProductServerAddress"))));
    Finished = true;
    const std::shared_ptr<PreferenceClass>& preferences = inputs.Preferences;
    if (answers && preferences && preferences->GetPrefBoolean(QStringLiteral("AutoCheckUpdateOnLaunch"))
        && inputs.StartVersionCheck)
        inputs.StartVersionCheck();
}
