// Huge pages for the game's memory.
//
// On machines whose page faults are dear (virtual machines above all), the
// first touch of fresh memory is a large part of opening the window and
// drawing the first frames: the GL driver's frame and scene memory, its
// rasteriser threads' buffers, our images. The C library can back its heap
// with the kernel's transparent 2 MB pages (one fault where 4 kB pages take
// 512), but only when told so before the program starts. So the launcher
// players start (app/launcher/) sets it before it turns into the game, when
// the kernel offers such pages on request and nobody has said otherwise;
// the game binary started directly starts itself once more with it.
#pragma once

#include <optional>
#include <string>

namespace plat {

// The setting the restart adds: the C library's tunables with huge pages
// for its heap, given the tunables the program was started with (null:
// none), the kernel's transparent huge page mode (the text of
// /sys/kernel/mm/transparent_hugepage/enabled) and the game's own switch
// (ZARNOK_HUGE_PAGES; "0" turns the restart off). Nothing when no restart
// is wanted: the setting is there already, the kernel gives huge pages to
// every program anyway ("[always]") or to none ("[never]"), or it is off.
std::optional<std::string> HugePageTunables(const char* tunables, const std::string& kernelMode, const char* ownSwitch);

// The kernel's transparent huge page mode, the text of
// /sys/kernel/mm/transparent_hugepage/enabled ("always [madvise] never");
// empty where the kernel has no such setting.
std::string KernelHugePageMode();

// HugePageTunables for this process: its environment and this kernel.
std::optional<std::string> HugePageTunablesForThisProcess();

// Starts the program again with the setting when HugePageTunables asks for
// it; returns (and the program goes on as it is) when it does not or when
// the restart fails.
void RestartWithHugePages(char** argv);

// Keeps what is freed in the heap for the next allocation. By default the C
// library hands a freed top of its heap back to the system once it passes
// 128 kB, and serves blocks from 128 kB up (a few MB, once some are freed)
// as mappings of their own, unmapped when they are freed; each time such
// memory is taken again its pages are faulted in anew. Start-up takes and
// frees blocks like that all the time (the GL driver's scene and upload
// buffers, our pixmaps and draw lists). From this call on a freed top of up
// to 64 MB stays in the heap and blocks of up to 32 MB come from it: about
// a tenth fewer page faults on the way to the first frame.
void KeepFreedHeap();

}  // namespace plat
