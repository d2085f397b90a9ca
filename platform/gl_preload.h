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
#pragma once

#include <functional>
#include <string>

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

// Starts loading that file on a worker thread; at most once per process,
// and nothing at all when there is no file to load.
void StartGLDriverPreload();

// Waits until a load started above has finished (at once when none runs).
void WaitForGLDriverPreload();

}  // namespace plat
