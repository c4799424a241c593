#pragma once

#include "server/BaseThreadClass.h"

// The first link of the launch-time chain: starts the version check when the
// preference AutoCheckUpdateOnLaunch is "True".
class CheckParametersUpdateThreadClass : public BaseThreadClass {
    Q_OBJECT

public:
    // The check itself; the thread runs it as its whole work.
    void CheckParameterUpdates();

protected:
    void Event_Run() override;
};
