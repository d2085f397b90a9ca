// Memory made present ahead of its first use.
//
// On machines whose page faults are dear (virtual machines above all, where
// one costs 10-20 us) the first touch of fresh memory is a large part of
// start-up. The kernel can make a whole range present in one request
// (MADV_POPULATE_WRITE, Linux 5.14) for a fraction of the faults' cost, and
// on whichever thread asks; what the memory holds is left as it is, so other
// threads may use the range meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// A span of memory, [begin, end).
struct AddressRange {
    uintptr_t begin = 0;
    uintptr_t end = 0;
    bool operator==(const AddressRange& other) const { return begin == other.begin && end == other.end; }
};

// Whether this kernel fills pages on request; an older one refuses the
// request at once (EINVAL), and so may a sandbox.
bool KernelFillsPages();

// Makes the whole pages of [begin, end) present for writing, a run of
// pages per request. A part that is read-only or no longer mapped only
// fails; the rest is still filled.
void FillPages(uintptr_t begin, uintptr_t end);

// The System V shared memory segments attached in a process, given the
// text of its /proc/<pid>/maps: each writable mapping of a "/SYSV..."
// object, in the order listed.
std::vector<AddressRange> SharedMemorySegments(const std::string& maps);

// Fills the pages of every System V segment attached in this process on a
// worker thread, and returns at once; nothing where the kernel cannot fill
// pages on request. Mesa's software driver keeps a window's back buffer in
// such a segment, shared with the X server, and makes it when a context is
// first made current on the window: filled ahead, its pages are there when
// the rasteriser first draws the frame instead of being faulted in by the
// rasteriser's threads while the first swap waits. The worker is joined
// before the process ends.
void FillSharedMemoryAhead();

// Waits until a fill started by FillSharedMemoryAhead has ended (at once
// when none runs).
void WaitForSharedMemoryFill();

}  // namespace plat
