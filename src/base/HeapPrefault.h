#pragma once

#include <cstddef>

// The heap the start is about to use, made ready in one call. On some
// machines the first touch of each fresh page costs about 10 µs, a trap per
// page; the kernel fills the same pages in one call for about 1 µs each. The
// start touches some 2 MiB of heap before its first paint.
class HeapPrefault {
public:
    // Grows the allocator's heap by at least `bytes` and has the kernel fill
    // the new pages at once. The allocator then grows by as much each time
    // and keeps as much free at its top. Call before any thread exists.
    // Returns the bytes filled: 0 where the allocator or the kernel cannot
    // (another allocator, a sanitizer's, an older kernel).
    static std::size_t Reserve(std::size_t bytes);
    // The amount the start reserves.
    static constexpr std::size_t StartBytes = std::size_t(2) << 20;
};
