// settings.ini: read into the settings, then written back over itself,
// from a file of fuzzed bytes in a private game folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/core/stream.h"
#include "shell/display.h"
#include "shell/loaders.h"
#include "shell/settings.h"
#include "app/startup.h"

namespace {

struct Stopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A folder of its own, on memory where there is one (the save flushes).
const std::string& Folder() {
    static const std::string folder = [] {
        const char* shm = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string path = std::string(shm) + "/zarnok-fuzz-settings-" + std::to_string(getpid());
        mkdir(path.c_str(), 0700);
        plat::SetBaseFolder(path);
        SetFatalErrorHandler([](const std::string& message) { throw Stopped(message); });
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Folder() + "/settings.ini";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    ResetSettings();
    DesktopWidth = 1680;
    DesktopHeight = 1050;
    DefaultWideWidth = 1280;
    DefaultWideHeight = 800;
    DefaultStandardWidth = 1024;
    DefaultStandardHeight = 768;
    try {
        LoadSettings();
        SaveSettings();
        LoadSettings();
    } catch (const Stopped&) {
        // A failed save ends the game with its notice; nothing to check here.
    }
    return 0;
}
