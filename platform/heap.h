// How much freed memory the C library's heap keeps for the frames to come.
//
// The software renderer builds each frame's work in blocks it takes from the
// heap and hands back once the frame is out: a few hundred kilobytes in a
// quiet arena, tens of megabytes when the stain covers it. glibc returns the
// top of its heap to the system as soon as more than 128 KB lie free there,
// so each busy frame takes its memory back from the kernel a page at a time,
// and keeps doing so until glibc's own sliding threshold happens to rise
// (the first free of a large block of its own pages raises it). Set once for
// the process before the first frame, the heap keeps what the frames use.
// Elsewhere than on glibc, and when the player set glibc's own malloc
// variables, nothing changes.
#pragma once

#include <cstddef>
#include <functional>

namespace plat {

// How much free memory may lie at the top of the heap before it goes back
// to the system, and the size from which a block gets pages of its own.
constexpr size_t kHeapKeptFree = size_t{64} << 20;
constexpr size_t kHeapOwnPagesFrom = size_t{32} << 20;

// Whether the environment already chooses these (GLIBC_TUNABLES naming
// glibc.malloc.trim_threshold or glibc.malloc.mmap_threshold, or
// MALLOC_TRIM_THRESHOLD_ / MALLOC_MMAP_THRESHOLD_); `env` is getenv.
bool HeapChosenByEnvironment(const std::function<const char*(const char*)>& env);

// Sets both thresholds for this process unless the environment chose them;
// at most once. True when they are in force after the call.
bool KeepHeapForFrames();

}  // namespace plat
