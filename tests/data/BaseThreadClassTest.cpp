/*
 * Runs a thread whose run the test holds open, to check two rules of BaseThreadClass: Finished
 * stays false when an exception leaves the run, and Release empties the owning pointer without
 * destroying a thread that still runs. The test raises release to let the run end, and waits on
 * started where it needs the run to be under way.
 */
#include "data/BaseThreadClass.h"

#include "support/ThreadSignal.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Tells when its run has begun and runs until released.
class WaitingThread : public BaseThreadClass {
public:
    ThreadSignal started;
    ThreadSignal release;
    bool fail = false;

protected:
    void Event_Run() override
    {
        Finished = false;
        started.Raise();
        release.Wait();
        if (fail) throw std::runtime_error("answer without a member");
        Finished = true;
    }
};

TEST(BaseThreadClass, AnErrorLeavingTheRunKeepsTheThreadMarkedBusy)
{
    WaitingThread thread;
    EXPECT_TRUE(thread.Finished);
    thread.fail = true;
    // Raised before start, so the run passes its Wait at once and goes straight to the throw.
    thread.release.Raise();
    thread.start();
    ASSERT_TRUE(thread.wait(5000));
    EXPECT_FALSE(thread.Finished);

    WaitingThread ok;
    ok.release.Raise();
    ok.start();
    ASSERT_TRUE(ok.wait(5000));
    EXPECT_TRUE(ok.Finished);
}

TEST(BaseThreadClass, ARunningThreadIsLetGoNotDestroyed)
{
    auto owner = std::make_unique<WaitingThread>();
    WaitingThread* thread = owner.get();
    std::unique_ptr<BaseThreadClass> base(owner.release());
    thread->start();
    thread->started.Wait();

    BaseThreadClass::Release(base);  // would abort the process if it destroyed the thread
    EXPECT_EQ(base, nullptr);
    thread->release.Raise();
    EXPECT_TRUE(thread->wait(5000));
    // Release gave up the ownership, so the test deletes the thread itself, once wait has seen the
    // run end.
    delete thread;

    std::unique_ptr<BaseThreadClass> idle = std::make_unique<WaitingThread>();
    BaseThreadClass::Release(idle);
    EXPECT_EQ(idle, nullptr);
}

}  // namespace
