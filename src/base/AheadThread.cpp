/*
 * Runs one piece of work at a time, each on a fresh QThread that Wait joins and releases.
 */
#include "base/AheadThread.h"

AheadThread::~AheadThread()
{
    Wait();
}

void AheadThread::Start(std::function<void()> work)
{
    // Without this the reset below could destroy a QThread that is still running.
    Wait();
    thread_.reset(QThread::create(std::move(work)));
    thread_->start();
}

void AheadThread::Wait()
{
    if (thread_) thread_->wait();
    thread_.reset();
}
