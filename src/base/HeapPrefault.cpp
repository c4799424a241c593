#include "base/HeapPrefault.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__GLIBC__) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

std::size_t HeapPrefault::Reserve(std::size_t bytes)
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    if (bytes == 0 || bytes > (std::size_t(1) << 30)) return 0;
    if (mallopt(M_TOP_PAD, int(bytes)) != 1) return 0;
    char* const before = static_cast<char*>(sbrk(0));
    if (before == reinterpret_cast<char*>(-1)) return 0;
    // Blocks under the allocator's mapping threshold come from its heap: the
    // first that does not fit grows it by itself and the pad, and freed they
    // join the pad, which the allocator keeps.
    constexpr std::size_t block = std::size_t(32) << 10;
    std::vector<void*> held;
    held.reserve(bytes / block + 2);
    while (static_cast<char*>(sbrk(0)) == before && held.size() < bytes / block + 2) {
        void* taken = std::malloc(block);
        if (!taken) break;
        held.push_back(taken);
    }
    for (void* taken : held) std::free(taken);
    char* const end = static_cast<char*>(sbrk(0));
    if (end == before) return 0;
    // The whole free top, the part that was free before it grew included;
    // pages already there are left as they are.
    const std::size_t top = mallinfo2().keepcost;
    if (top == 0 || top > std::size_t(end - before) + bytes) return 0;
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    char* const from = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(end - top) & ~(page - 1));
    const std::size_t length = std::size_t(end - from);
    return madvise(from, length, MADV_POPULATE_WRITE) == 0 ? length : 0;
#else
    (void)bytes;
    return 0;
#endif
}
