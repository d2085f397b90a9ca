/*
 * Sets glibc's trim and mmap thresholds once per process, unless a lookup of the environment finds
 * them already chosen.
 */
#include "platform/heap.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plat {

bool HeapChosenByEnvironment(const std::function<const char*(const char*)>& env) {
    for (const char* name : {"MALLOC_TRIM_THRESHOLD_", "MALLOC_MMAP_THRESHOLD_"}) {
        const char* value = env(name);
        // An empty value counts as unset, so the loop goes on to the next name.
        if (value && *value) return true;
    }
    const char* tunables = env("GLIBC_TUNABLES");
    // Other tunables alone, such as glibc.malloc.check=3, leave the choice open.
    return tunables && (std::strstr(tunables, "glibc.malloc.trim_threshold=") ||
                        std::strstr(tunables, "glibc.malloc.mmap_threshold="));
}

bool KeepHeapForFrames() {
    static bool inForce = false;
    static std::once_flag once;
    // Concurrent callers wait here until the first has finished, so each reads the settled result.
    std::call_once(once, [] {
#if defined(__GLIBC__)
        if (HeapChosenByEnvironment([](const char* name) { return std::getenv(name); })) return;
        // Both, since setting either one stops glibc sliding the other.
        inForce = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapOwnPagesFrom)) == 1 &&
                  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapKeptFree)) == 1;
#endif
    });
    return inForce;
}

}  // namespace plat
