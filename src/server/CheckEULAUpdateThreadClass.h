#pragma once

#include "server/BaseThreadClass.h"

// The launch-time agreement update: installs, without a word, an agreement
// newer than the one on disk and clears its acceptance, so that the next
// start asks for it. An answer that lacks a member ends it with Finished
// false and nothing changed.
class CheckEULAUpdateThreadClass : public BaseThreadClass {
    Q_OBJECT

public:
    // The check itself; the thread runs it as its whole work.
    void CheckEULAUpdate();

protected:
    void Event_Run() override;
};
