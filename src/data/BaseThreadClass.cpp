#include "data/BaseThreadClass.h"

BaseThreadClass::BaseThreadClass() = default;

void BaseThreadClass::Release(std::unique_ptr<BaseThreadClass>& thread)
{
    if (thread && thread->isRunning()) {
        // It ends with the process.
        (void)thread.release();
        return;
    }
    thread.reset();
}

void BaseThreadClass::run()
{
    try {
        Event_Run();
    } catch (...) {
        // Nothing on this thread can show it; Finished stays as the check left it.
    }
}
