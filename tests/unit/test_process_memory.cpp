// When the game starts itself again with huge pages for its heap, and with
// which C library tunables; and that freed memory stays in the heap.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/process_memory.h"

namespace {

TEST(HugePages, RestartOnlyWhereItHelpsAndOnlyOnce) {
    const std::string onRequest = "always [madvise] never\n";
    struct Case {
        const char* label;
        const char* tunables;
        std::string kernelMode;
        const char* ownSwitch;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"huge pages on request", nullptr, onRequest, nullptr, std::string("glibc.malloc.hugetlb=1")},
        {"an empty tunables text", "", onRequest, nullptr, std::string("glibc.malloc.hugetlb=1")},
        {"the player's tunables are kept",
         "glibc.malloc.arena_max=2", onRequest, nullptr, std::string("glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1")},
        {"already restarted", "glibc.malloc.hugetlb=1", onRequest, nullptr, std::nullopt},
        {"the player chose otherwise", "glibc.malloc.hugetlb=0", onRequest, nullptr, std::nullopt},
        {"every program gets them anyway", nullptr, "[always] madvise never\n", nullptr, std::nullopt},
        {"no program gets them", nullptr, "always madvise [never]\n", nullptr, std::nullopt},
        {"no such kernel setting", nullptr, "", nullptr, std::nullopt},
        {"switched off", nullptr, onRequest, "0", std::nullopt},
        {"switched on", nullptr, onRequest, "1", std::string("glibc.malloc.hugetlb=1")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::HugePageTunables(c.tunables, c.kernelMode, c.ownSwitch), c.expected) << c.label;
}

// Whether every page of the block is present.
bool AllPresent(const void* block, size_t size) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = reinterpret_cast<uintptr_t>(block) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size + page - 1) / page * page;
    std::vector<unsigned char> present((end - begin) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, present.data()) != 0) return false;
    for (unsigned char p : present)
        if (!(p & 1)) return false;
    return true;
}

TEST(HeapKeeping, AFreedLargeBlockIsTakenAgainWithItsPagesStillThere) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator stands in for the C library's";
#endif
    // The allocator's settings are the process's own: a child of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            plat::KeepFreedHeap();
            const size_t size = 6u << 20;
            void* first = std::malloc(size);
            // Every page written (through volatile: a store to a block about
            // to be freed could otherwise be left out).
            for (size_t at = 0; at < size; at += 4096) static_cast<volatile char*>(first)[at] = 1;
            const void* breakWithBlock = sbrk(0);
            // From the heap (below its break), not a mapping of its own.
            bool ok = reinterpret_cast<uintptr_t>(first) < reinterpret_cast<uintptr_t>(breakWithBlock);
            std::free(first);
            // Freed, it is not handed back...
            ok = ok && sbrk(0) == breakWithBlock;
            // ...so the next block of that size finds its pages there.
            void* second = std::malloc(size);
            ok = ok && AllPresent(second, size);
            std::free(second);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
