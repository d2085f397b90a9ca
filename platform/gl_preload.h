// Loading the system's software OpenGL driver ahead of the window.
//
// Mesa's software rasteriser is a large library (with LLVM behind it) that
// the GL library loads and relocates the moment the first GL window is
// made. The GL backend starts that load on a worker thread before it starts
// SDL, so it runs while the rest of start-up does; when the window is made
// the driver is already in the process and is merely found again.
//
// The guess is cautious: only when Mesa will render in software (asked for
// with LIBGL_ALWAYS_SOFTWARE, or a machine without a GPU render node), only
// beside the GL library actually linked, only when the file is there. A
// wrong guess loads nothing or a library no one uses (kept apart from the
// process's symbols); it never changes which driver GL picks.
//
// While the driver loads, a second thread fills in ahead of the loader the
// pages that relocating each newly mapped library will write (see
// LoadWithPrefault).
#pragma once

#include <link.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// What the choice of driver file looks at, so tests can give every case.
struct DriverPreloadProbe {
    // getenv: the value of a variable, or nullptr when it is not set.
    std::function<const char*(const char*)> env;
    // Whether a regular file is at the path.
    std::function<bool(const std::string&)> fileExists;
    // Whether the machine has a GPU render node (/dev/dri/renderD*).
    std::function<bool()> hasRenderNode;
    // Whether NVIDIA's own driver is loaded (it serves GL without Mesa).
    std::function<bool()> hasNvidiaDriver;
    // The folder of the GL library the program runs with ("" when unknown).
    std::string glLibraryFolder;
};

// The probe of this process and machine.
DriverPreloadProbe SystemDriverPreloadProbe();

// The driver file Mesa will load for a software context, or "" when no
// load ahead should happen (ZARNOK_GL_PRELOAD=0 turns it off).
std::string DriverFileToPreload(const DriverPreloadProbe& probe);

// A span of whole pages of memory, [begin, end).
struct PageRange {
    uintptr_t begin = 0;
    uintptr_t end = 0;
    bool operator==(const PageRange& other) const { return begin == other.begin && end == other.end; }
};

// The pages of a loaded object that relocating it writes: the part of each
// writable loadable segment that comes from the file, rounded out to whole
// pages. `bias` is the object's load offset (dl_phdr_info::dlpi_addr).
std::vector<PageRange> RelocatedPages(uintptr_t bias, const ElfW(Phdr) * headers, size_t count, uintptr_t pageSize);

// What a load with pre-faulting beside it saw.
struct PrefaultedLoad {
    // False when the kernel cannot fill pages on request (before Linux
    // 5.14): then the load ran alone.
    bool prefaulted = false;
    struct Object {
        std::string name;
        uintptr_t bias = 0;
        std::vector<PageRange> pages;
    };
    // Each object that joined the process during the load, in the loader's
    // order, with the pages filled in for it.
    std::vector<Object> objects;
};

// Runs `load` (a dlopen) while a second thread fills in the pages each
// library joining the process will have written by its relocation, so that
// the loader finds them ready instead of faulting on each one; returns once
// both are done. Filling a page never changes what it holds, so a library
// that another thread loads or drops meanwhile costs at most a wasted page.
PrefaultedLoad LoadWithPrefault(const std::function<void()>& load);

// Starts loading that file on a worker thread; at most once per process,
// and nothing at all when there is no file to load.
void StartGLDriverPreload();

// Waits until a load started above has finished (at once when none runs).
void WaitForGLDriverPreload();

}  // namespace plat
