/*
 * Checks with a thread held at a flag that Finished stays false when an error ends the run, and
 * that Release empties the owner's pointer without destroying a running thread.
 */
#include "server/BaseThreadClass.h"

#include <QPointer>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class WaitingThread : public BaseThreadClass {
public:
    // Atomic because the test sets it while the thread polls it.
    std::atomic<bool> release {false};
    bool fail = false;

protected:
    void Event_Run() override
    {
        Finished = false;
        while (!release) QThread::msleep(1);
        if (fail) throw std::runtime_error("answer without a member");
        Finished = true;
    }
};

TEST(BaseThreadClass, AnErrorLeavingTheRunKeepsTheThreadMarkedBusy)
{
    WaitingThread thread;
    EXPECT_TRUE(thread.Finished);
    thread.fail = true;
    thread.release = true;
    thread.start();
    ASSERT_TRUE(thread.wait(5000));
    EXPECT_FALSE(thread.Finished);

    WaitingThread ok;
    ok.release = true;
    ok.start();
    ASSERT_TRUE(ok.wait(5000));
    EXPECT_TRUE(ok.Finished);
}

TEST(BaseThreadClass, ARunningThreadIsLetGoNotDestroyed)
{
    auto owner = std::make_unique<WaitingThread>();
    WaitingThread* thread = owner.get();
    std::unique_ptr<BaseThreadClass> base(owner.release());
    // Release must meet a running thread, so the test first waits until Event_Run has turned
    // Finished false.
    thread->start();
    while (thread->Finished) QThread::msleep(1);

    BaseThreadClass::Release(base);  // would abort the process if it destroyed the thread
    EXPECT_EQ(base, nullptr);
    thread->release = true;
    EXPECT_TRUE(thread->wait(5000));
    // The raw pointer is the one way left to reach the thread after Release, so the test deletes
    // it itself once the run has ended.
    delete thread;

    std::unique_ptr<BaseThreadClass> idle = std::make_unique<WaitingThread>();
    BaseThreadClass::Release(idle);
    EXPECT_EQ(idle, nullptr);
}

}  // namespace
