#include "platform/gl_preload.h"

#include "platform/core/background_job.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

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
        preload.load.Start([path] { dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); });
    });
}

void WaitForGLDriverPreload() {
    ThePreload().load.Wait();
}

}  // namespace plat
