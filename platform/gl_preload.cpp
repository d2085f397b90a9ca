#include "platform/gl_preload.h"

#include "platform/core/background_job.h"
#include "platform/core/page_fill.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace plat {
namespace {

constexpr const char* kSoftwareDriverFile = "swrast_dri.so";

// Mesa's reading of a yes/no variable: only these words say yes.
bool EnvSaysYes(const char* value) {
    if (!value) return false;
    for (const char* yes : {"1", "true", "y", "yes"})
        if (strcasecmp(value, yes) == 0) return true;
    return false;
}

bool Set(const char* value) { return value && *value; }

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool AnyRenderNode() {
    DIR* dir = opendir("/dev/dri");
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = readdir(dir))
        if (std::strncmp(entry->d_name, "renderD", 7) == 0) {
            found = true;
            break;
        }
    closedir(dir);
    return found;
}

bool NvidiaDriverLoaded() {
    struct stat st {};
    return stat("/proc/driver/nvidia", &st) == 0;
}

// The folder of the GL library among the loaded objects, symbolic links
// resolved (so the driver's path is the one Mesa builds).
std::string LoadedGLFolder() {
    std::string found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const char* name = info->dlpi_name;
            if (!name || !*name) return 0;
            const char* base = std::strrchr(name, '/');
            if (!base) return 0;
            ++base;
            if (std::strcmp(base, "libGL.so.1") != 0 && std::strcmp(base, "libGLX.so.0") != 0) return 0;
            *static_cast<std::string*>(out) = std::string(name, static_cast<size_t>(base - 1 - name));
            return 1;
        },
        &found);
    if (found.empty()) return found;
    char real[PATH_MAX];
    return realpath(found.c_str(), real) ? std::string(real) : found;
}

// Pre-faulting the driver's relocated pages.
//
// Why: the loader relocates a library by writing pointers into its data,
// page after page, and every first write to a page of a private file
// mapping is a page fault (a copy of the page). The software driver brings
// LLVM, whose writable data alone is over 2,000 pages; where faults are dear
// (a virtual machine) they are most of the load's time on the path to the
// first window. Asking the kernel to fill those pages in one call
// (MADV_POPULATE_WRITE) costs a fraction of the faults, and a second thread
// can do it while the loader is still mapping the other libraries.
//
// Why it is safe: the loader adds an object to its list (what
// dl_iterate_phdr walks, under the loader's lock) once it is mapped and
// before it relocates it. Filling a page never changes its contents: it
// makes the private copy a write would make and leaves a page already
// written alone. A range the loader has meanwhile made read-only (its
// relocated part, once done) or unmapped (a failed load) only makes the
// call fail, and the error is ignored.

// How often the pre-faulter looks for newly mapped objects.
constexpr useconds_t kPollMicroseconds = 100;

uintptr_t PageSize() { return static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)); }

// The number of objects in the process now.
size_t LoadedObjectCount() {
    size_t count = 0;
    dl_iterate_phdr([](dl_phdr_info*, size_t, void* out) { return ++*static_cast<size_t*>(out), 0; }, &count);
    return count;
}

// Appends the objects past the first `seen` in the loader's list, and moves
// `seen` past them.
void FindNewObjects(size_t& seen, std::vector<PrefaultedLoad::Object>& found) {
    struct Walk {
        size_t index;
        size_t& seen;
        std::vector<PrefaultedLoad::Object>& found;
        uintptr_t page;
    } walk{0, seen, found, PageSize()};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            Walk& w = *static_cast<Walk*>(data);
            if (w.index++ < w.seen) return 0;
            PrefaultedLoad::Object object;
            object.name = info->dlpi_name ? info->dlpi_name : "";
            object.bias = info->dlpi_addr;
            object.pages = RelocatedPages(info->dlpi_addr, info->dlpi_phdr, info->dlpi_phnum, w.page);
            w.found.push_back(std::move(object));
            w.seen = w.index;
            return 0;
        },
        &walk);
}

// A part already read-only or gone fails; the rest is still worth filling.
void FillRelocatedPages(const std::vector<PageRange>& ranges) {
    for (const PageRange& range : ranges) FillPages(range.begin, range.end);
}

// The load ahead: at most one per process; the thread is joined before the
// process ends.
struct Preload {
    std::once_flag started;
    BackgroundJob load;
};

Preload& ThePreload() {
    static Preload preload;
    return preload;
}

}  // namespace

DriverPreloadProbe SystemDriverPreloadProbe() {
    DriverPreloadProbe probe;
    probe.env = [](const char* name) -> const char* { return std::getenv(name); };
    probe.fileExists = IsRegularFile;
    probe.hasRenderNode = AnyRenderNode;
    probe.hasNvidiaDriver = NvidiaDriverLoaded;
    probe.glLibraryFolder = LoadedGLFolder();
    return probe;
}

std::vector<PageRange> RelocatedPages(uintptr_t bias, const ElfW(Phdr) * headers, size_t count, uintptr_t pageSize) {
    std::vector<PageRange> pages;
    for (size_t i = 0; i < count; ++i) {
        const ElfW(Phdr)& h = headers[i];
        // The part past the file (bss) is fresh zeroes that relocation
        // never writes.
        if (h.p_type != PT_LOAD || !(h.p_flags & PF_W) || h.p_filesz == 0) continue;
        const uintptr_t start = bias + h.p_vaddr;
        const uintptr_t end = start + h.p_filesz;
        pages.push_back({start / pageSize * pageSize, (end + pageSize - 1) / pageSize * pageSize});
    }
    return pages;
}

PrefaultedLoad LoadWithPrefault(const std::function<void()>& load) {
    PrefaultedLoad result;
    result.prefaulted = KernelFillsPages();
    if (!result.prefaulted) {
        load();
        return result;
    }
    size_t seen = LoadedObjectCount();
    std::atomic<bool> loaded{false};
    std::thread prefaulter;
    try {
        prefaulter = std::thread([&result, &seen, &loaded] {
            size_t filled = 0;
            for (;;) {
                // One more walk after the load has ended: every object it
                // brought is seen, even one mapped after the last look.
                const bool last = loaded.load(std::memory_order_acquire);
                FindNewObjects(seen, result.objects);
                for (; filled < result.objects.size(); ++filled) FillRelocatedPages(result.objects[filled].pages);
                if (last) return;
                usleep(kPollMicroseconds);
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the load runs alone.
        result.prefaulted = false;
        load();
        return result;
    }
    load();
    loaded.store(true, std::memory_order_release);
    prefaulter.join();
    return result;
}

std::string DriverFileToPreload(const DriverPreloadProbe& probe) {
    const char* setting = probe.env("ZARNOK_GL_PRELOAD");
    if (setting && std::strcmp(setting, "0") == 0) return "";
    // No display to reach: the window will not open.
    if (!Set(probe.env("DISPLAY")) && !Set(probe.env("WAYLAND_DISPLAY"))) return "";
    // Another vendor's GL library serves the display.
    const char* vendor = probe.env("__GLX_VENDOR_LIBRARY_NAME");
    if (Set(vendor) && std::strcmp(vendor, "mesa") != 0) return "";
    if (probe.hasNvidiaDriver()) return "";
    // With a GPU, Mesa picks the hardware driver of that GPU.
    if (!EnvSaysYes(probe.env("LIBGL_ALWAYS_SOFTWARE")) && probe.hasRenderNode()) return "";

    // Where Mesa looks: the folders the player named, else its own folder
    // beside the GL library.
    const char* named = probe.env("LIBGL_DRIVERS_PATH");
    if (Set(named) && getuid() == geteuid()) {
        const std::string list = named;
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            const std::string folder = list.substr(start, end - start);
            if (!folder.empty()) {
                const std::string path = folder + "/" + kSoftwareDriverFile;
                if (probe.fileExists(path)) return path;
            }
            start = end + 1;
        }
        return "";
    }
    if (probe.glLibraryFolder.empty()) return "";
    const std::string path = probe.glLibraryFolder + "/dri/" + kSoftwareDriverFile;
    return probe.fileExists(path) ? path : "";
}

void StartGLDriverPreload() {
    Preload& preload = ThePreload();
    std::call_once(preload.started, [&preload] {
        const std::string path = DriverFileToPreload(SystemDriverPreloadProbe());
        if (path.empty()) return;
        // Kept apart from the process's symbols (RTLD_LOCAL), so that a
        // library GL never asks for cannot stand in for one it does; GL's
        // own load of the same file later finds it and only counts it. The
        // library stays loaded for the life of the process, as GL keeps it.
        preload.load.Start([path] {
            LoadWithPrefault([&path] { dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); });
        });
    });
}

void WaitForGLDriverPreload() {
    ThePreload().load.Wait();
}

}  // namespace plat
