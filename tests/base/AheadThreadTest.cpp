#include "base/AheadThread.h"

#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

TEST(AheadThread, WhatTheWorkWroteIsThereOnceWaitedForAndNotBefore)
{
    QSemaphore go;
    int written = 0;
    AheadThread ahead;
    EXPECT_FALSE(ahead.Started());
    ahead.Wait();  // nothing started: returns at once

    ahead.Start([&] {
        go.acquire();
        // Late enough that a wait that did not wait would find nothing.
        QThread::msleep(50);
        written = 7;
    });
    EXPECT_TRUE(ahead.Started());
    // The work is held until released: the thread runs beside this one.
    go.release();
    ahead.Wait();
    EXPECT_EQ(written, 7);
    EXPECT_FALSE(ahead.Started());
}

TEST(AheadThread, ALaterStartAndTheEndWaitForTheWorkBefore)
{
    std::atomic<int> order {0};
    int first = 0, second = 0;
    {
        AheadThread ahead;
        ahead.Start([&] {
            QThread::msleep(50);
            first = ++order;
        });
        ahead.Start([&] { second = ++order; });
        EXPECT_EQ(first, 1) << "the earlier work had ended before the later began";
        ahead.Start([&] {
            QThread::msleep(50);
            ++order;
        });
    }
    EXPECT_EQ(second, 2);
    EXPECT_EQ(order.load(), 3) << "the destructor waited for the running work";
}

}  // namespace
