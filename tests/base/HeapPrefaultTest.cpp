#include "base/HeapPrefault.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <vector>

namespace {

// This thread's own: the test program's other threads (the pictures read
// ahead, loading their plugins) fault while this one counts.
long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Small blocks, as the start's own are: the allocator takes them from its
// heap. Returns the page faults they cost.
long FaultsOfBlocks(std::vector<char*>& blocks, std::size_t count)
{
    const long before = PageFaults();
    for (std::size_t i = 0; i < count; ++i) {
        blocks.push_back(new char[1000]);
        blocks.back()[0] = 1;
        blocks.back()[999] = 1;
    }
    return PageFaults() - before;
}

// Each test runs as a program of its own, so the heap here is as fresh as at
// a start.
TEST(HeapPrefault, TheReservedHeapIsTakenWithoutAFaultPerPage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator has no heap to reserve";
#endif
    // Pages of 4 KiB, a fault each, wherever huge pages are on by default.
    prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    const std::size_t reserved = HeapPrefault::Reserve(HeapPrefault::StartBytes);
    ASSERT_GE(reserved, HeapPrefault::StartBytes);
    std::vector<char*> blocks;
    blocks.reserve(4500);
    // 1.5 MB of blocks: some 370 fresh pages, each a fault unless reserved.
    const long faults = FaultsOfBlocks(blocks, 1500);
    EXPECT_LT(faults, 20) << "faults taking 1.5 MB of the reserved heap";
    // Past the reserve, the heap's pages fault as they are first touched:
    // the count above would have seen it. 3 MB, so that what the program
    // freed before the test cannot serve them all.
    const long beyond = FaultsOfBlocks(blocks, 3000);
    EXPECT_GT(beyond, 100) << "faults taking 3 MB more";
    for (char* block : blocks) delete[] block;
}

TEST(HeapPrefault, NothingIsReservedOfNothingOrOfTooMuch)
{
    EXPECT_EQ(HeapPrefault::Reserve(0), 0u);
    EXPECT_EQ(HeapPrefault::Reserve(std::size_t(1) << 40), 0u);
}

}  // namespace
