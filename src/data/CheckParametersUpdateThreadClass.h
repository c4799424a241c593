#pragma once

#include "data/BaseThreadClass.h"

#include <functional>
#include <memory>

class ConfigurationClass;
class PreferenceClass;
class QString;

// The first link of the launch-time chain: pings the product server's host
// and, when it answers, starts the version check when the preference
// AutoCheckUpdateOnLaunch is "True". The ping runs here, off the
// user-interface thread, so the main window shown just before paints and
// answers the user while it waits.
class CheckParametersUpdateThreadClass : public BaseThreadClass {
    Q_OBJECT

public:
    // What the check holds while it runs, handed over by its starter.
    struct Inputs {
        std::shared_ptr<PreferenceClass> Preferences;
        std::function<void()> StartVersionCheck;
        // Where the host is configured, and the ping; without a ping the
        // chain goes on unasked.
        std::shared_ptr<ConfigurationClass> Configurations;
        std::function<bool(const QString& host)> HostAnswers;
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
