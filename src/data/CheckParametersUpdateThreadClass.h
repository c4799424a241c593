#pragma once

#include "data/BaseThreadClass.h"

#include <functional>
#include <memory>

class PreferenceClass;

// The first link of the launch-time chain: starts the version check when the
// preference AutoCheckUpdateOnLaunch is "True".
class CheckParametersUpdateThreadClass : public BaseThreadClass {
    Q_OBJECT

public:
    // What the check holds while it runs, handed over by its starter.
    struct Inputs {
        std::shared_ptr<PreferenceClass> Preferences;
        std::function<void()> StartVersionCheck;
    };
    // For the next run; the run lets go of it when it ends.
    void Hold(Inputs inputs) { inputs_ = std::move(inputs); }

    // The check itself; the thread runs it as its whole work.
    void CheckParameterUpdates(const Inputs& inputs);

protected:
    void Event_Run() override;

private:
    Inputs inputs_;
};
