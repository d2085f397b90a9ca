// When the game starts itself again with huge pages for its heap, and with
// which C library tunables.
#include <gtest/gtest.h>

#include <optional>
#include <string>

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

}  // namespace
