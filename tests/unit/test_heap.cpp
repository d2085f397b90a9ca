// The heap kept for the renderer's frames: what a busy frame frees stays in
// the process for the next one, large blocks come from the heap too, and a
// player's own glibc malloc variables are left to rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ZK_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZK_OWN_ALLOCATOR 1
#endif
#endif

namespace {

TEST(HeapForFrames, ThePlayersOwnMallocVariablesWin) {
    const struct {
        std::map<std::string, std::string> env;
        bool chosen;
    } cases[] = {
        {{}, false},
        {{{"GLIBC_TUNABLES", "glibc.malloc.tcache_count=0"}}, false},
        {{{"GLIBC_TUNABLES", "glibc.malloc.trim_threshold=1048576"}}, true},
        {{{"GLIBC_TUNABLES", "glibc.rtld.nns=2:glibc.malloc.mmap_threshold=65536"}}, true},
        {{{"MALLOC_TRIM_THRESHOLD_", "0"}}, true},
        {{{"MALLOC_MMAP_THRESHOLD_", "131072"}}, true},
        {{{"MALLOC_TRIM_THRESHOLD_", ""}}, false},
    };
    for (const auto& c : cases) {
        const auto env = [&c](const char* name) -> const char* {
            auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        };
        std::string what;
        for (const auto& [k, v] : c.env) what += k + "=" + v + " ";
        EXPECT_EQ(plat::HeapChosenByEnvironment(env), c.chosen) << what;
    }
}

#if defined(__GLIBC__) && !defined(ZK_OWN_ALLOCATOR)
TEST(HeapForFrames, WhatABusyFrameFreesStaysForTheNext) {
    if (plat::HeapChosenByEnvironment([](const char* name) { return std::getenv(name); }))
        GTEST_SKIP() << "the environment sets glibc's malloc thresholds";
    ASSERT_TRUE(plat::KeepHeapForFrames());
    EXPECT_TRUE(plat::KeepHeapForFrames()) << "a second call keeps what the first set";

    // A 4 MB image buffer (asked for before the heap has room to spare)
    // comes from the heap, not from pages of its own that its free would
    // give back.
    const size_t ownPages = mallinfo2().hblks;
    void* big = std::malloc(4u << 20);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(mallinfo2().hblks, ownPages);
    std::free(big);

    // A busy frame's work: 32 MB in the renderer's 64 KB blocks, touched,
    // then all handed back at once, newest first.
    std::vector<void*> blocks;
    for (int i = 0; i < 512; ++i) {
        void* b = std::malloc(64 * 1024);
        ASSERT_NE(b, nullptr);
        std::memset(b, i, 64 * 1024);
        blocks.push_back(b);
    }
    const size_t grown = mallinfo2().arena;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
    // Handed back, the heap would shrink by the 32 MB at its top.
    EXPECT_GE(mallinfo2().arena + (1u << 20), grown);
}
#endif

}  // namespace
