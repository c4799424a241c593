#pragma once

#include "server/BaseThreadClass.h"

// The launch-time version check: tells the user when the product server's
// version differs from the installed one, then starts the agreement update.
// An answer that lacks a version member ends it with Finished false, and the
// agreement update is not started.
class CheckAppUpdateThreadClass : public BaseThreadClass {
    Q_OBJECT

public:
    // The check itself; the thread runs it as its whole work.
    void CheckAppUpdate();

protected:
    void Event_Run() override;
};
