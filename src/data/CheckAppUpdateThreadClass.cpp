#include "data/CheckAppUpdateThreadClass.h"

#include "data/ConfigurationClass.h"

#include <utility>

void CheckAppUpdateThreadClass::Event_Run()
{
    CheckAppUpdate(std::exchange(inputs_, {}));
}

void CheckAppUpdateThreadClass::CheckAppUpdate(const Inputs& inputs)
{
    Finished = false;
    // Its own hold on what it reads, should the program end under it.
    const std::shared_ptr<ConfigurationClass>& configurations = inputs.Configurations;
    if (configurations && inputs.HostAnswers
        && inputs.HostAnswers(configurations->GetConfigString(QStringLiteral("ProductServerAddress")))) {
        bool failed = false;
        std::int32_t major = 0, minor = 0, build = 0;
        // A missing member throws out of here: the chain stops with Finished false.
        inputs.AskServerVersion(failed, major, minor, build);
        // Only a difference is told; the user's dismissal comes before the agreement check.
        if (!failed) inputs.TellServerVersion(major, minor, build);
    }
    Finished = true;
    if (inputs.StartAgreementCheck) inputs.StartAgreementCheck();
}
